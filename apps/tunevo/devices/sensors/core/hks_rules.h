// What the HKS sensors' deployment panel decides without the toolkit: which
// setting each row shows, what is wrong with the name and address typed,
// which keys each of the two fields takes, the field names a measurement
// configuration gives, and the panel's texts.
#pragma once

#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <optional>
#include <string>
#include <vector>

namespace Sensors {

using Tev::StrAsc;

enum HksText : uint4 {
    hks_deployment = 1,
    hks_os_version = 2,
    hks_radio_address = 3,
    hks_sensor_name = 4,
    hks_base_address = 5,
    hks_measurement = 6,
    hks_factory_defaults = 7,
    hks_read_file = 8,
    hks_summary = 9,
    hks_major_mismatch = 10,
    hks_cannot_read = 11,
    hks_apply_help = 12,
    hks_cancel_help = 13,
    hks_defaults_help = 14,
    hks_read_file_help = 15,
    hks_summary_help = 16,
    hks_fields_help = 18,
    hks_name_too_long = 19,
    hks_name_characters = 20,
    hks_address_characters = 21,
    hks_address_length = 22,
    hks_name_empty = 23,
    hks_save_failed = 24,
    hks_cancelled = 25,
    hks_saved = 26,
    hks_choose_summary = 27,
    hks_application_error = 28,
    hks_excitation_voltage = 30,
    hks_excitation_delay = 31,
};
// The section "HKSxxx".
const Tev::LocalStringLoader& hks_strings();

// The panel's slots (all of major version 0).
enum HksSlot : uint4 {
    hks_slot_os_version = 1,
    hks_slot_radio_address = 3,
    hks_slot_name = 5,
    hks_slot_base_address = 6,
    hks_slot_measurement = 7,
    hks_slot_voltage = 8,
    hks_slot_delay = 9,
};
const DeploymentKit::SettingIdTable& hks_setting_ids();

// The model that has the measurement and excitation rows.
bool hks_has_measurement(const std::string& model);
// Excitation applies to measurement configurations below 4.
inline bool hks_excitation_applies(int measurement) { return measurement >= 0 && measurement < 4; }
// The catalogue entry that lists a configuration's fields: 20 plus the
// selected configuration (no selection is -1), 20 without the control.
inline uint2 hks_field_list_id(std::optional<int> measurement) { return uint2(20 + measurement.value_or(0)); }

// The field names of an entry's "default": one a line, empty lines left out.
std::vector<std::string> hks_field_names(const std::string& default_text);

// The problems of name and address, as text numbers in the order they are
// told: a name too long for one of the fields (19), a character a name may
// not hold (20), no name (23), a character no hex digit (21), an address
// neither empty nor twelve digits (22).
std::vector<uint4> hks_validate(const std::string& name, const std::string& address,
                                const std::vector<std::string>& fields);

// The two typed fields and what a key does in them.
enum class HksField { name, address };
// The characters the field takes (the control's include filter).
std::string hks_field_characters(HksField field);
struct HksKey {
    enum Action { pass, write, refuse } action;
    char written = 0;   // for write: what goes in at the insertion point
};
// A key with that character (0 for keys that type none) and modifiers:
// control keys (Backspace, Tab, Enter, Escape, Delete) and keys with Ctrl
// or Alt (the clipboard's) pass to the control; a character the field
// takes passes, or is written upper-cased for a lower-case hex digit of the
// address; every other character is refused.
HksKey hks_key(HksField field, uint4 character, bool ctrl_or_alt);

} // namespace Sensors
