// What the KV5xx logger's deployment panel decides without the toolkit: its
// setting table (major version 0 only), which controls a load leaves on
// when settings are missing (the nested guards: the radio's settings, the
// RF protocol and the maximum packet size each on their own), the radio
// gate (the radio code, or "kv560x" in the identification), the RF
// protocol's hold on the radio address and the network's range, the Ignore
// box, and which files are program files.
#pragma once

#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <array>
#include <optional>
#include <string>

namespace Loggers {

using Tev::StrAsc;

enum Kv5xxText : uint4 {
    kv5xx_deployment = 1,
    kv5xx_send_os = 2,
    kv5xx_program_filter = 3,
    kv5xx_pelgram_address = 7,
    kv5xx_hop_sequence = 8,
    kv5xx_network = 9,
    kv5xx_address = 10,
    kv5xx_combined = 11,
    kv5xx_power_mode = 12,
    kv5xx_ignore = 13,
    kv5xx_apply = 14,
    kv5xx_cancel = 15,
    kv5xx_read_file = 16,
    kv5xx_summary = 17,
    kv5xx_mismatch1 = 18,
    kv5xx_mismatch2 = 19,
    kv5xx_load_failed = 20,
    kv5xx_save_failed = 21,
    kv5xx_cancelled = 22,
    kv5xx_saved = 23,
    kv5xx_validation_error = 24,
    kv5xx_choose_summary = 25,
    kv5xx_application_error = 26,
    kv5xx_summary_title = 27,
    kv5xx_read_file_help = 28,
    kv5xx_apply_help = 29,
    kv5xx_cancel_help = 30,
    kv5xx_summary_help = 31,
    kv5xx_unsupported_id = 32,
    kv5xx_rf_protocol = 33,
    kv5xx_max_packet = 34,
    kv5xx_factory_defaults = 35,
    kv5xx_defaults_help = 36,
};
// The section "DevKV5xx".
const Tev::LocalStringLoader& kv5xx_strings();

// The table's rows (1 to 11).
enum Kv5xxRow : uint4 {
    kv5xx_row_pelgram_address = 1,
    kv5xx_row_radio_code = 2,
    kv5xx_row_hop = 3,
    kv5xx_row_network = 4,
    kv5xx_row_radio_address = 5,
    kv5xx_row_ignore = 6,
    kv5xx_row_power_mode = 7,
    kv5xx_row_rf_protocol = 8,
    kv5xx_row_max_packet = 9,
    kv5xx_row_required = 10,
    kv5xx_row_identification = 11,
    kv5xx_row_count = 12,   // one past the last
};
const DeploymentKit::SettingIdTable& kv5xx_setting_ids();
// The row's identifier at the major version from that table;
// std::invalid_argument with the unsupported text when it has none.
uint2 get_kv5xx_setting_id(uint1 major, uint4 row);

// What a load found: each row's setting there or not, the RF protocol's
// component count, the radio code's text and the identification's text.
struct Kv5xxFound {
    std::array<bool, kv5xx_row_count> rows{};
    bool rf_has_components = true;
    std::string radio_code_text;
    std::string identification;
};

// What the load leaves on.
struct Kv5xxLoadPlan {
    bool radio_present = false;   // the hop, network, address, power and Ignore controls
    uint2 radio_code = 0;
    bool rf_protocol = false;     // the RF protocol choice (filled)
    bool max_packet = false;      // the maximum packet size spin
};

// The radio code of 46144 and above has the RF protocol.
inline constexpr uint2 kv5xx_rf_radio_code = 46144;

// Whether the required rows (1, 10 and 11) are there: without one the load
// fails with the out-of-step text.
bool kv5xx_has_required(const Kv5xxFound& found);
Kv5xxLoadPlan kv5xx_load_plan(const Kv5xxFound& found);

// The RF protocol's value decides the radio address and the network range.
struct Kv5xxRfRule {
    bool radio_address;
    int8 network_max;
};
Kv5xxRfRule kv5xx_rf_rule(int rf_value);

// The Ignore box: its setting's text and whether the power mode applies.
inline const char* kv5xx_ignore_text(bool checked) { return checked ? "1" : "0"; }
inline bool kv5xx_power_mode_applies(bool ignore_checked) { return !ignore_checked; }
// A stored "1" (any case of it) checks the box.
bool kv5xx_ignore_checked(const std::string& stored);

// ".bin" or ".kv5" anywhere in the name, in any letter case.
bool kv5xx_is_program_file(const std::string& name);

// The load failure: texts 18, the major version, 19.
StrAsc kv5xx_load_failure(uint1 major);

} // namespace Loggers
