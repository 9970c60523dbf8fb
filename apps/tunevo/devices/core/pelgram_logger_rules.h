// What a Pelgram datalogger type decides without the toolkit: the server's
// device-type code for its model, the texts of the "Find Datalogger" page
// (the elapsed time, the reports of each failure), which neighbour the page
// takes, and the server settings it gives the logger once it is added.
#pragma once

#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <vector>

namespace Tev::Tunevo {

// The texts of the section "DevPelgramLogger" that the code names.
enum PelgramLoggerText : uint4 {
    pelgram_find_datalogger = 1,
    pelgram_logger_control = 2,
    pelgram_data_monitor = 3,
    pelgram_searching = 4,
    pelgram_no_devices = 5,
    pelgram_add_failed = 9,
    pelgram_settings_editor = 10,
    pelgram_terminal = 11,
    pelgram_set_address_failed = 12,
    pelgram_comm_failed = 17,
    pelgram_security_rejected = 18,
    pelgram_unrecognised_failure = 19,
    pelgram_no_response = 20,
    pelgram_unknown_device_type = 21,
    pelgram_unknown_major_version = 22,
    pelgram_elapsed_time = 26,
    pelgram_file_control = 27,
    pelgram_data_collection = 28,
    pelgram_neighbour_found = 29,
    pelgram_search_network = 30,
    pelgram_select = 31,
    pelgram_column_address = 33,
    pelgram_column_model = 34,
    pelgram_column_serial_no = 35,
    pelgram_column_station_name = 36,
    pelgram_column_os_version = 37,
};
const LocalStringLoader& pelgram_logger_strings();

// The server's link code of a Pelgram port, after a type's own link codes.
inline constexpr uint4 link_code_pelgram = 36;
// The server device-type code of a model without an entry of its own.
inline constexpr uint4 default_logger_type_code = 44;

// The code of the model text (whole text, letter case ignored).
uint4 get_server_type_code(const StrAsc& model);

// The logger's name in the in-process server: "Logger" once it was added
// there, else the link's end.
StrUni pelgram_server_device_name(bool added_to_server);

// Minutes, a colon and two-digit seconds ("1:05").
StrAsc elapsed_text(uint8 elapsed_msec);

// Whether the find page takes a node the network tracker reports: never the
// router's own, and only the specified address when one is given (not 0).
bool finder_takes_node(bool is_router, uint2 specified_address, uint2 address);

// The HTML of the page once a neighbour is found.
StrAsc neighbour_found_text(uint2 address);

// The report of a settings manager failure on the find page.
struct FinderReport {
    StrAsc text;
    bool security = false;   // the device refused the security code
};
// Failure codes 1 (unknown device type, with the type reported), 2 (unknown
// major version, with the version), 3 (communication), 4 (security); any
// other is unrecognised.
FinderReport settings_failure_report(uint4 failure, uint4 reported_type, uint4 reported_major);

// A server setting given to the logger once the server holds it.
struct LoggerServerSetting {
    enum class Kind { uint2, boolean, uint4, text };
    uint4 id;
    Kind kind;
    uint4 number;   // uint2, boolean and uint4
    StrAsc text;    // text
};
// In this order: the node identifier, tables only in memory, the cache
// size, the station-name selector (for the reported types 12, 15, 18, 55)
// and the security code (when it is not 0).
std::vector<LoggerServerSetting> logger_server_settings(uint2 address, uint4 reported_type, uint4 security_code);

} // namespace Tev::Tunevo
