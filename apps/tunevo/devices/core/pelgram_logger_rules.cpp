/*
 * Holds the fixed texts and decisions for finding and adding a logger: model to type code, elapsed
 * time, which node is accepted, how a failure reads and which settings follow. The functions keep
 * no state between calls except the string section, which is built on first use and shared by
 * those that produce messages. Numbers reach the messages through the %1% placeholder, filled in
 * by the section's format call.
 */
#include "apps/tunevo/devices/core/pelgram_logger_rules.h"

#include <string>

namespace Tev::Tunevo {

namespace {

// Each row gives the text's id, the English text and an optional note on its markup or
// placeholder. The row with id 0 and null texts closes the table, so new rows go before it.
const LocalStringLoader::EnglishRow pelgram_logger_table[] = {
    {pelgram_find_datalogger, "Find Datalogger", nullptr},
    {pelgram_logger_control, "Logger Control", nullptr},
    {pelgram_data_monitor, "Data Monitor", nullptr},
    {pelgram_searching,
     "<p>Searching for Pelgram neighbours on the link.  While most loggers can respond very rapidly to the hello "
     "request that is being sent, some will fail to respond to our beacons for some time.  You can abort this "
     "connection attempt by clicking the <b>Disconnect</b> button.</p>",
     "HTML"},
    {pelgram_no_devices, "Could not locate Pelgram devices", nullptr},
    {pelgram_add_failed, "Failed to add the datalogger", nullptr},
    {pelgram_settings_editor, "Setwell", nullptr},
    {pelgram_terminal, "Terminal", nullptr},
    {pelgram_set_address_failed, "Failed to set the datalogger address", nullptr},
    {pelgram_comm_failed, "Communication failed while device settings were being read", nullptr},
    {pelgram_security_rejected, "The device rejected our security code", nullptr},
    {pelgram_unrecognised_failure, "An unrecognised failure has occurred while loading settings", nullptr},
    {pelgram_no_response, "No response from the datalogger", nullptr},
    {pelgram_unknown_device_type,
     "The device type reported, %1%, is not defined in the library.  A newer version of the Tunevo may be "
     "available from the Quorrel web site.",
     "%1% is the device type code"},
    {pelgram_unknown_major_version,
     "The reported major version number, %1%, is not defined in this device's description file.  A newer "
     "version\nof the Tunevo may be available from the Quorrel web site.",
     "%1% is the version number"},
    {pelgram_elapsed_time, "Elapsed Time:", nullptr},
    {pelgram_file_control, "File Control", nullptr},
    {pelgram_data_collection, "Data Collection", nullptr},
    {pelgram_neighbour_found,
     "<p>A Pelgram neighbour with address, %1%, has been found.  We must now load\nthe settings for that "
     "device.  Please wait while this happens ...</p>",
     "HTML; %1% is the address"},
    {pelgram_search_network, "Search Pelgram Network", nullptr},
    {pelgram_select, "Select", nullptr},
    {pelgram_column_address, "Address", nullptr},
    {pelgram_column_model, "Model", nullptr},
    {pelgram_column_serial_no, "Serial No", nullptr},
    {pelgram_column_station_name, "Station Name", nullptr},
    {pelgram_column_os_version, "OS Version", nullptr},
    {0, nullptr, nullptr},
};

struct TypeCode {
    const char* model;
    uint4 code;
};

// Searched from the top for the whole model text, so each spelling needs its own row: "TORVEX 7"
// and "TORVEX7" are both listed, while "KV2700X" without "Series" matches nothing and gets the
// default code 44.
const TypeCode type_codes[] = {
    {"KV560 Series", 43}, {"DX370", 43},     {"KV560x Series", 43}, {"Galecrest", 43},  {"KV36X-PG", 40},
    {"KV830-PG", 41},     {"KV17x-PG", 42},  {"KV2700", 44},        {"KV4700", 52},     {"KV380 Series", 54},
    {"BZ410 Series", 44}, {"UHM40", 44},     {"KV9", 63},           {"KV9 Series", 63}, {"ZJM Series", 64},
    {"KV640 Series", 66}, {"KV690 Series", 66}, {"KV2700X Series", 67}, {"TORVEX 7", 71}, {"TORVEX7", 71},
    {"TORVEX 4", 72},     {"TORVEX4", 72},   {"TORVEX 12", 73},     {"TORVEX12", 73},
};

} // namespace

const LocalStringLoader& pelgram_logger_strings()
{
    // Built once, on the first call, and never deleted, so the returned reference stays valid even
    // while other static objects are being destroyed at exit.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevPelgramLogger", pelgram_logger_table);
    return *section;
}

uint4 get_server_type_code(const StrAsc& model)
{
    for (const TypeCode& entry : type_codes) {
        if (model.compare(entry.model, false) == 0)
            return entry.code;
    }
    return default_logger_type_code;
}

StrUni pelgram_server_device_name(bool added_to_server) { return added_to_server ? u"Logger" : u"link_end"; }

// Part seconds are cut off: 65999 ms is 65 seconds and reads "1:05". Minutes do not roll over into
// hours, so 3600000 ms reads "60:00".
StrAsc elapsed_text(uint8 elapsed_msec)
{
    const uint8 seconds = elapsed_msec / 1000;
    std::string text = std::to_string(seconds / 60) + ":";
    const uint8 rest = seconds % 60;
    if (rest < 10)
        text += "0";
    text += std::to_string(rest);
    return StrAsc(text.c_str());
}

bool finder_takes_node(bool is_router, uint2 specified_address, uint2 address)
{
    // Tested first, so the router is refused even when its address is the one specified.
    if (is_router)
        return false;
    return specified_address == 0 || specified_address == address;
}

StrAsc neighbour_found_text(uint2 address)
{
    // The temporary string behind c_str() lives until the end of this full expression, which
    // covers the format call.
    return pelgram_logger_strings().format(pelgram_neighbour_found, {std::to_string(address).c_str()});
}

// Only failures 1 and 2 use a reported value, each its own; the other codes ignore both. The
// security flag keeps its default of false except for code 4.
FinderReport settings_failure_report(uint4 failure, uint4 reported_type, uint4 reported_major)
{
    const auto& strings = pelgram_logger_strings();
    switch (failure) {
    case 1:
        return {strings.format(pelgram_unknown_device_type, {std::to_string(reported_type).c_str()})};
    case 2:
        return {strings.format(pelgram_unknown_major_version, {std::to_string(reported_major).c_str()})};
    case 3:
        return {strings.get_string(pelgram_comm_failed)};
    case 4:
        return {strings.get_string(pelgram_security_rejected), true};
    default:
        return {strings.get_string(pelgram_unrecognised_failure)};
    }
}

// Builds the list in the order the settings are to be given. Type 12 with security code 1234
// yields ids 55, 92, 91, 126 and 6; type 1 with code 0 yields only the first three. The kind tells
// which of the number and text fields carries the value.
std::vector<LoggerServerSetting> logger_server_settings(uint2 address, uint4 reported_type, uint4 security_code)
{
    using Kind = LoggerServerSetting::Kind;
    std::vector<LoggerServerSetting> settings = {
        {55, Kind::uint2, address, {}},
        {92, Kind::boolean, 1, {}},
        {91, Kind::uint4, 1048567, {}},
    };
    if (reported_type == 12 || reported_type == 15 || reported_type == 18 || reported_type == 55)
        settings.push_back({126, Kind::uint4, 2, {}});
    // Passed as decimal text, so the number field stays 0; a code of 0 adds no entry at all.
    if (security_code != 0)
        settings.push_back({6, Kind::text, 0, StrAsc(std::to_string(security_code).c_str())});
    return settings;
}

} // namespace Tev::Tunevo
