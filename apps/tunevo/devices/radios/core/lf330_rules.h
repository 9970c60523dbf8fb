// What the LF330's deployment panel decides without the toolkit: its slots
// and their settings at major versions 2 and 3, which slots a major version
// needs, the RS-232 mode choice over the three settings it stands for, and
// when the QR I/O ME baud rate applies.
#pragma once

#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <optional>
#include <vector>

namespace Radios {

using Tev::StrAsc;

enum Lf330Text : uint4 {
    lf330_deployment = 1,
    lf330_send_os = 2,
    lf330_unsupported_id = 3,
    lf330_settings_box = 4,
    lf330_serial_no = 5,
    lf330_qrio_mode = 6,
    lf330_rs232_mode = 7,
    lf330_baud_rate = 8,
    lf330_parity = 9,
    lf330_stop_bits = 10,
    lf330_data_bits = 11,
    lf330_apply = 12,
    lf330_cancel = 13,
    lf330_factory_defaults = 14,
    lf330_read_file = 15,
    lf330_summary = 16,
    lf330_mismatch1 = 17,
    lf330_mismatch2 = 18,
    lf330_load_failed = 19,
    lf330_save_failed = 20,
    lf330_cancelled = 21,
    lf330_saved = 22,
    lf330_validation_error = 23,
    lf330_choose_summary = 24,
    lf330_application_error = 25,
    lf330_summary_title = 26,
    lf330_apply_help = 27,
    lf330_cancel_help = 28,
    lf330_read_file_help = 29,
    lf330_summary_help = 30,
    lf330_defaults_help = 31,
    lf330_rs232_modem = 32,   // 32 to 34, the RS-232 mode's items
    lf330_rs232_pc = 33,
    lf330_rs232_custom = 34,
    lf330_me_baud_rate = 35,
};
// The section "LF330".
const Tev::LocalStringLoader& lf330_strings();

enum Lf330Slot : uint4 {
    lf330_slot_serial = 0,
    lf330_slot_qrio_mode = 1,
    lf330_slot_rs232_mode = 2,
    lf330_slot_custom_a = 3,   // 200 in the Custom mode
    lf330_slot_custom_b = 4,   // 10 in the Custom mode
    lf330_slot_required = 5,
    lf330_slot_baud = 6,
    lf330_slot_parity = 7,
    lf330_slot_stop_bits = 8,
    lf330_slot_data_bits = 9,
    lf330_slot_me_baud = 10,   // major 3 and above
    lf330_slot_count = 11,
};
const DeploymentKit::SettingIdTable& lf330_setting_ids();
// The row's identifier at the major version from that table;
// std::invalid_argument with text 3 when it has none.
uint2 get_lf330_setting_id(uint1 major, uint4 row);

// The slots a device of that major version must have, in lookup order.
std::vector<uint4> lf330_slots_for(uint1 major);

// The RS-232 mode choice's items, in order.
enum Lf330Rs232Item : int { rs232_modem = 0, rs232_pc = 1, rs232_custom = 2 };

// What the stored RS-232 mode shows: the item (none when the stored values
// are no item: a mode 2 whose framing is not 200/10 clears the choice, so
// what the rules act on is what the device holds), and whether parity, stop
// bits and data bits apply (none: leave them as they are).
struct Lf330Rs232Shown {
    std::optional<int> item;
    std::optional<bool> framing;
};
Lf330Rs232Shown lf330_rs232_shown(int4 mode, int4 custom_a, int4 custom_b);

// What picking an item writes: the mode, the Custom framing values when the
// item sets them, and whether the framing choices apply.
struct Lf330Rs232Write {
    int4 mode;
    std::optional<int4> custom_a;
    std::optional<int4> custom_b;
    bool framing;
};
std::optional<Lf330Rs232Write> lf330_rs232_write(int item);

inline constexpr int4 lf330_custom_a_value = 200;
inline constexpr int4 lf330_custom_b_value = 10;

// The ME baud rate applies when the device has the setting and the QR I/O
// mode's value is 0.
inline bool lf330_me_baud_applies(bool has_setting, int4 qrio_mode) { return has_setting && qrio_mode == 0; }

// The load failure: texts 17, the major version, 18.
StrAsc lf330_load_failure(uint1 major);

} // namespace Radios
