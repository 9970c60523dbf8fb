// The vibrating-wire interface's rules as data and small functions: the
// string section "BZ410 Series", the panel-number table that resolves setting
// identifiers, the deployment controls and their enable rules, the text of
// the measurement's start element, the measurement time put into received
// files, the export and the printout's text and font size. The families
// that share this kernel give their own tables and labels.
#pragma once

#include "apps/tunevo/devices/core/vibrating_wire_files.h"

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace Tev::VibratingWire {

inline constexpr uint2 bz410_device_type_code = 22;
inline constexpr const char* bz410_model_name = "BZ410 Series";
inline constexpr uint4 bz410_max_baud_rate = 38400;

// Texts of the section beyond the device's own (ids 1 to 68).
enum Bz410ExtraText : uint4 {
    bz410_poll_waiting = 101,
    bz410_poll_timed_out = 102,
    bz410_program_failed = 103,
    bz410_spectrum_unreadable = 104,
    bz410_series_unreadable = 105,
    bz410_export_failed = 106,
    bz410_save_failed = 107,
    bz410_program_not_started = 108,
};

// The section "BZ410 Series" (registered at program start).
const LocalStringLoader& bz410_strings();
inline const StrAsc& bz410_text(uint4 id) { return bz410_strings().get_string(id); }

// One row of the panel-number table: catalogue major version, panel number
// (1 to 25), setting identifier.
struct SettingNumberRow {
    uint1 major;
    uint1 panel_number;
    uint2 identifier;
};
std::span<const SettingNumberRow> bz410_setting_numbers();
// The identifier of a panel number under a catalogue major version; none for
// a version or number the table lacks.
std::optional<uint2> lookup_setting(std::span<const SettingNumberRow> table, uint4 major, uint4 panel_number);

// How a control writes its setting's first component.
enum class Conversion { text, shown_only, formatted, uint2, int4, uint1, int2, none };
enum class ControlKind { text, read_only_text, choice, spin, none };

// One bound setting of the deployment page: the control's id and label text,
// its page (text id; 0 for the radio setting, which has no control), the
// panel number of its setting and how edits are written.
struct DeploymentControl {
    uint4 control_id;
    uint4 label;
    uint4 page;
    uint4 group; // text id of the channel group, 0 outside one
    ControlKind kind;
    uint1 panel_number;
    Conversion conversion;
    int min_value;
    int max_value;
};
std::span<const DeploymentControl> bz410_deployment_controls();
const DeploymentControl* find_deployment_control(uint4 control_id);

enum Bz410ControlId : uint4 {
    id_station_name = 6008,
    id_os_version = 6009,
    id_protocol = 6010,
    id_pelgram_address = 6011,
    id_baud_rate = 6012,
    id_hop_sequence = 6013,
    id_net_address = 6014,
    id_radio_address = 6015,
    id_power_mode = 6016,
    id_retry_level = 6017,
    id_sdi12_address = 6019,
    id_mux_type = 6020,
    id_ch1_begin = 6021,
    id_ch1_end = 6022,
    id_ch1_excitation = 6023,
    id_ch2_begin = 6024,
    id_ch2_end = 6025,
    id_ch2_excitation = 6026,
    id_radio_setting = 0, // bound without a control
};
inline constexpr uint1 radio_setting_panel_number = 5;

// What the radio setting's text and the selected protocol leave enabled.
struct RadioControlState {
    bool radio_enabled = true;         // hop, net, protocol, retry, power
    bool radio_address_enabled = true;
    int net_address_max = 63;
};
inline constexpr int protocol_without_radio_address = 2;
RadioControlState radio_control_state(const std::string& radio_setting_text, std::optional<int> protocol);
bool is_radio_control(uint4 control_id);

// The value written to element 1 to start a measurement: the channel, then
// the multiplexer channel with at least two digits.
std::string start_element_text(uint4 channel, uint4 mux_channel);

// Puts the measurement time (seconds since 1990, big-endian) where the
// reader finds it: offset 4, or 6 for a time series behind the 2-byte
// prefix. A time series whose header does not verify yet (still arriving)
// is left as it is, so that a later call patches the right place; false
// then and for data too short to hold the field.
bool patch_spectrum_time(std::span<uint1> data, uint4 seconds);
bool patch_time_series_time(std::span<uint1> data, uint4 seconds);

// The export's labels: the common ones with "Channel & Mux:".
const DiagnosticLabels& bz410_diagnostic_labels();
void write_bz410_export(std::ostream& out, const time_series_type& series, const spectrum_type& spectrum);

// The measurement time as the printout shows it.
std::string measurement_time_text(uint4 seconds_since_1990);
// The printout's text block (texts 63, or 64 with a file name).
std::string printout_text(const spectrum_type& spectrum, const std::string& time_text, const std::string& file_name);
// The same from a section's text: placeholders 1 to 9 the time and the
// figures, then the file name (when given) and the thermistor.
std::string printout_text(const LocalStringLoader& section, uint4 text, const spectrum_type& spectrum,
                          const std::string& time_text, const std::string& file_name);

// The printout font: from the start size, reduced by a quarter while the
// text does not fit, never below the floor (drawn there even unfitting).
inline constexpr int printout_font_start = 128;
inline constexpr int printout_font_floor = 4;
int fit_font(int start, const std::function<bool(int points)>& fits, int floor = printout_font_floor);

} // namespace Tev::VibratingWire
