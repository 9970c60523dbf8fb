// What the UB760's deployment panel decides without the toolkit: its texts
// (section "UB760"), its controls' settings at major versions 2 and 3, the
// QR I/O mode codes, which controls the active ports leave on, the mode a
// protocol choice forces, and the warnings that keep Apply off.
#pragma once

#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <optional>
#include <vector>

namespace Radios {

using Tev::StrAsc;

enum Ub760Text : uint4 {
    ub760_deployment = 1,
    ub760_unsupported_id = 3,
    ub760_settings_title = 4,
    ub760_serial_no = 5,
    ub760_active_ports = 6,
    ub760_protocol_config = 7,
    ub760_qrio_mode = 8,
    ub760_ub5_address = 11,
    ub760_apply = 13,
    ub760_cancel = 14,
    ub760_factory_defaults = 15,
    ub760_read_file = 16,
    ub760_summary = 17,
    ub760_mismatch1 = 18,
    ub760_mismatch2 = 19,
    ub760_load_failed = 20,
    ub760_save_failed = 21,
    ub760_cancelled = 22,
    ub760_saved = 23,
    ub760_serial_no_error = 24,
    ub760_format_error = 25,
    ub760_choose_summary = 26,
    ub760_me_baud_rate = 27,
    ub760_apply_help = 28,
    ub760_cancel_help = 29,
    ub760_read_file_help = 30,
    ub760_summary_help = 31,
    ub760_defaults_help = 32,
    ub760_pelgram_mode_warning = 33,
    ub760_ub5_mode_warning = 34,
    ub760_link_rs232_warning = 35,
    ub760_page_ub760 = 36,
    ub760_page_qrio = 37,
    ub760_page_rs232 = 38,
    ub760_page_rs485 = 39,
    ub760_os_version = 40,
    ub760_baud_rate = 41,
    ub760_parity = 42,
    ub760_char_length = 43,
    ub760_stop_bits = 44,
    ub760_auto_power_down = 45,
    ub760_rs232_framing_warning = 46,
    ub760_rs485_framing_warning = 47,
    ub760_summary_title = 48,
};
// The section "UB760".
const Tev::LocalStringLoader& ub760_strings();

// The panel's controls, each bound to one setting, in the order the panel
// fetches them.
enum Ub760Slot : uint4 {
    ub760_slot_os_version = 0,
    ub760_slot_serial = 1,
    ub760_slot_ports = 2,
    ub760_slot_qrio_mode = 3,
    ub760_slot_rs232_baud = 4,
    ub760_slot_rs232_parity = 5,
    ub760_slot_rs232_length = 6,
    ub760_slot_rs232_stop = 7,
    ub760_slot_power_down = 8,
    ub760_slot_rs485_baud = 9,
    ub760_slot_rs485_parity = 10,
    ub760_slot_rs485_length = 11,
    ub760_slot_rs485_stop = 12,
    ub760_slot_protocol = 13,
    ub760_slot_ub5_address = 14,
    ub760_slot_me_baud = 15,   // major 3 and above
    ub760_slot_count = 16,
};
const DeploymentKit::SettingIdTable& ub760_setting_ids();

// The slots a device of that major version must have, in fetch order.
std::vector<uint4> ub760_slots_for(uint1 major);

// The QR I/O mode code of a device value at that major version (the codes
// do not depend on the version); -1 for an unknown value or version.
int4 map_qrio_mode(int4 value, uint1 major);

// What the rules read: setting values, -1 for one the enumeration does not
// hold.
struct Ub760Inputs {
    int4 ports = -1;
    int4 protocol = -1;
    int4 mode_value = -1;
    uint1 major = 0;
    bool has_me_baud = false;
    int4 rs232[3] = {-1, -1, -1};   // parity, character length, stop bits
    int4 rs485[3] = {-1, -1, -1};
};

// What the rules decide. An absent enable leaves the control as it is.
struct Ub760State {
    std::optional<bool> qrio_mode;
    std::optional<bool> rs232;        // baud rate, framing, auto power down
    std::optional<bool> rs485;        // baud rate and framing
    std::optional<bool> protocol;
    std::optional<bool> ub5_address;
    bool protocol_shows_none = false;   // the choice shows its value-0 item
    bool me_baud = false;
    std::vector<uint4> warnings;        // text ids in the order added
    // A value the ports put in use holds no item of its enumeration.
    bool invalid = false;
    bool apply = false;
};
Ub760State ub760_check(const Ub760Inputs& in);

// The QR I/O mode value a protocol choice writes (none: left alone), from
// the mode's stored value.
std::optional<int4> ub760_forced_mode(int4 protocol, int4 mode_value, uint1 major);

// The warnings block (red, between rules) of the check's warnings.
StrAsc ub760_warning_block(const std::vector<uint4>& warnings);

// The load failure: texts 18, the major version, 19.
StrAsc ub760_load_failure(uint1 major);

} // namespace Radios
