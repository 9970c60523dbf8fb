// What the JX293 and JX294 multi-point radios' deployment panel decides
// without the toolkit. One panel design serves both: a model's description
// (its slot table, window ids, spin ranges, interface groups, texts and how
// hard it takes a master's receive subnet) is all that differs. The radio
// operation mode lives in two enumeration settings; the checks read the
// controls' values and answer messages and which controls and buttons are on.
#pragma once

#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <optional>
#include <vector>

namespace Tev::Tunevo {
class Setting;
}

namespace Radios {

using Tev::StrAsc;

// The text numbers, the same in the sections "JX293" and "JX294".
enum Jx29xText : uint4 {
    jx29x_deployment = 2,
    jx29x_unsupported_id = 5,
    jx29x_serial_no = 6,
    jx29x_versions = 7,
    jx29x_active_interface = 8,
    jx29x_sdc_address = 9,
    jx29x_baud_rate = 10,
    jx29x_operation_mode = 11,
    jx29x_repeaters_used = 12,
    jx29x_network_id = 13,
    jx29x_frequency_key = 14,
    jx29x_use_repeater_key = 15,
    jx29x_transmit_power = 16,
    jx29x_low_power = 17,
    jx29x_receive_subnet = 18,
    jx29x_transmit_subnet = 19,
    jx29x_radio_id = 20,
    jx29x_apply = 21,
    jx29x_cancel = 22,
    jx29x_factory_defaults = 23,
    jx29x_read_file = 24,
    jx29x_summary = 25,
    jx29x_apply_help = 26,
    jx29x_cancel_help = 27,
    jx29x_defaults_help = 28,
    jx29x_read_file_help = 29,
    jx29x_summary_help = 30,
    jx29x_waiting = 31,
    jx29x_mismatch1 = 32,
    jx29x_mismatch2 = 33,
    jx29x_load_failed = 34,
    jx29x_mode_first = 35,   // 35 to 38, the four operation modes
    jx29x_no_interface = 39,
    jx29x_bad_mode = 40,
    jx29x_read_failed = 41,
    jx29x_choose_file = 42,
    jx29x_save_failed = 43,
    jx29x_cancelled = 44,
    jx29x_saved = 45,
    jx29x_summary_title = 46,
    jx29x_call_book = 47,
    jx29x_slave_subnet = 48,
    jx29x_master_subnet = 49,
    jx29x_validation_error = 50,
    jx29x_print_pending = 51,
    jx29x_module_version = 52,
};

enum Jx29xSlot : uint4 {
    jx29x_slot_serial = 0,
    jx29x_slot_version = 1,
    jx29x_slot_module_version = 2,
    jx29x_slot_interface = 3,
    jx29x_slot_sdc = 4,
    jx29x_slot_baud_low = 5,    // the baud rate of one group of interfaces
    jx29x_slot_baud_high = 6,   // and of the other
    jx29x_slot_mode = 7,
    jx29x_slot_repeaters = 8,
    jx29x_slot_slave_repeater = 9,
    jx29x_slot_frequency_key = 10,
    jx29x_slot_repeater_key = 12,
    jx29x_slot_network = 13,
    jx29x_slot_power = 14,
    jx29x_slot_low_power = 15,
    jx29x_slot_receive_subnet = 16,
    jx29x_slot_transmit_subnet = 17,
    jx29x_slot_radio_id = 18,
    jx29x_slot_count = 19,   // slot 11 has no row
};

// The operation-mode codes the mode choice carries.
enum Jx29xMode : int4 {
    jx29x_master = 2,
    jx29x_slave = 3,
    jx29x_repeater = 7,
    jx29x_slave_repeater = 8,
};
inline constexpr int4 jx29x_modes[4] = {jx29x_master, jx29x_slave, jx29x_repeater, jx29x_slave_repeater};

// The window ids, each the model's base plus the offset.
enum Jx29xControl : int {
    jx29x_id_apply = 0,
    jx29x_id_cancel = 1,
    jx29x_id_defaults = 2,
    jx29x_id_read_file = 3,
    jx29x_id_summary = 4,
    jx29x_id_help = 5,
    jx29x_id_serial = 6,
    jx29x_id_versions = 7,
    jx29x_id_interface = 8,
    jx29x_id_sdc = 9,
    jx29x_id_baud = 10,
    jx29x_id_mode = 11,
    jx29x_id_repeaters = 12,
    jx29x_id_frequency_key = 13,
    jx29x_id_repeater_key = 14,
    jx29x_id_network = 15,
    jx29x_id_power = 16,
    jx29x_id_low_power = 17,
    jx29x_id_receive_subnet = 18,
    jx29x_id_transmit_subnet = 19,
    jx29x_id_radio_id = 20,
};

// What an active-interface value means to a model's panel.
struct InterfaceGroup {
    bool known = false;   // false: text 39, the two choices left as they are
    bool baud = false;    // the Baud Rate choice on
    bool sdc = false;     // the SDC Address choice on
    std::optional<uint4> baud_slot;   // the setting the Baud Rate choice edits
};

struct Jx29xModel {
    const char* name;               // "JX293"
    const char* folder;             // the model's folder in the device library
    const Tev::LocalStringLoader* strings;
    const DeploymentKit::SettingIdTable* ids;
    int id_base;                    // 8299, 8399
    int4 frequency_key_max;
    int4 radio_id_max;
    bool master_subnet_is_error;    // text 49 red (else a blue warning)
    bool summary_always_on;         // else off while changes are pending
    bool baud_help_follows_setting; // the Baud Rate's help: slot 5 for interface 1, else 6
    InterfaceGroup (*group)(std::optional<int4> interface_value);

    int id(Jx29xControl control) const { return id_base + int(control); }
    StrAsc text(uint4 number) const { return strings->get_string(number); }
};

const Jx29xModel& jx293_model();
const Jx29xModel& jx294_model();

// The controls' values the checks read; none where a choice has no selection.
struct Jx29xInputs {
    std::optional<int4> interface_value;
    int4 network = 0;
    std::optional<int4> mode;
    int4 receive_subnet = 0;
    int4 transmit_subnet = 0;
    bool has_changes = false;
};

enum class Severity { error, warning };
struct Jx29xMessage {
    Severity severity;
    uint4 text;
    bool operator==(const Jx29xMessage&) const = default;
};

// What the checks decide: messages in the order of the checks (39, 47, 49 or
// 40, 48), and which controls go on or off (none: left as they are).
struct Jx29xState {
    std::vector<Jx29xMessage> messages;
    std::optional<bool> baud, sdc;
    bool subnets = true;
    std::optional<bool> repeater_key, low_power;
    bool apply = false, cancel = false;
    std::optional<bool> summary;
};

// The checks. Apply goes on only with changes and no error: a warning does
// not make an Apply that would do nothing.
Jx29xState jx29x_validate(const Jx29xInputs& inputs, const Jx29xModel& model);

// The message block: empty without messages; else a red rule, each message
// in red (error) or blue (warning), a closing rule.
StrAsc jx29x_message_block(const Jx29xState& state, const Jx29xModel& model);

// The mode code of the two enumeration settings: the mode, but 7 with the
// slave/repeater flag 1 is 8. std::bad_cast when either is no enumeration.
int4 jx29x_read_operation_mode(const Tev::Tunevo::Setting& mode, const Tev::Tunevo::Setting& slave_repeater);
// Stores a mode code through the settings' own checks: 8 as 7 and 1, any
// other code c as c and 0. A value either enumeration refuses
// (std::out_of_range) leaves both settings as they were.
void jx29x_write_operation_mode(int4 code, Tev::Tunevo::Setting& mode, Tev::Tunevo::Setting& slave_repeater);

// "JX293: " (the model's name), the version, "/ Module: ", the module's
// version: no blank before the slash.
StrAsc jx29x_versions_text(const Jx29xModel& model, const StrAsc& version, const StrAsc& module_version);

// The load failure: texts 32, the major version, 33.
StrAsc jx29x_load_failure(const Jx29xModel& model, uint1 major);

void register_jx29x_sections();

} // namespace Radios
