// What the JX250's deployment panel decides without the toolkit: its slots
// and their settings at major version 7, the rows of the power-mode and
// retry-level choices, the combined address text, and what the active
// interface decides (the command character, the QRDC address and baud-rate
// controls).
#pragma once

#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Radios {

using Tev::StrAsc;

enum Jx250Text : uint4 {
    jx250_deployment = 1,
    jx250_unsupported_id = 3,
    jx250_power_first = 4,    // 4 to 9, the power-mode rows
    jx250_retry_first = 10,   // 10 to 13, the retry-level rows
    jx250_serial_no = 14,
    jx250_active_interface = 15,
    jx250_qrdc_address = 16,
    jx250_baud = 17,
    jx250_hop = 18,
    jx250_net_address = 19,
    jx250_radio_address = 20,
    jx250_power_mode = 21,
    jx250_retry_level = 22,
    jx250_apply = 23,
    jx250_cancel = 24,
    jx250_factory_defaults = 25,
    jx250_read_file = 26,
    jx250_summary = 27,
    jx250_mismatch1 = 28,
    jx250_mismatch2 = 29,
    jx250_load_failed = 30,
    jx250_save_failed = 31,
    jx250_cancelled = 32,
    jx250_saved = 33,
    jx250_apply_help = 34,
    jx250_cancel_help = 35,
    jx250_read_file_help = 36,
    jx250_summary_help = 37,
    jx250_defaults_help = 38,
    jx250_combined = 39,
    jx250_validation_error = 40,
    jx250_choose_summary = 41,
    jx250_application_error = 42,
};
// The section "JX250".
const Tev::LocalStringLoader& jx250_strings();

enum Jx250Slot : uint4 {
    jx250_slot_serial = 0,
    jx250_slot_interface = 1,
    jx250_slot_qrdc = 2,
    jx250_slot_hop = 3,
    jx250_slot_addresses = 4,
    jx250_slot_power_a = 5,   // 5 to 8
    jx250_slot_retry_a = 9,   // 9 to 11
    jx250_slot_command_char = 12,
    jx250_slot_baud = 13,
    jx250_slot_count = 14,
};
const DeploymentKit::SettingIdTable& jx250_setting_ids();

inline constexpr std::size_t jx250_power_rows = 6;
inline constexpr std::size_t jx250_retry_rows = 4;
using PowerRow = std::array<int4, 4>;
using RetryRow = std::array<int4, 3>;
const std::array<PowerRow, jx250_power_rows>& jx250_power_table();
const std::array<RetryRow, jx250_retry_rows>& jx250_retry_table();

// The first row equal to the values; none when no row is.
std::optional<std::size_t> jx250_power_row(const PowerRow& values);
std::optional<std::size_t> jx250_retry_row(const RetryRow& values);
// A row as the settings read it: each value followed by a space.
std::string jx250_row_text(const std::vector<int4>& values);

// The number a setting's formatted text starts with (leading digits, an
// optional sign; none gives 0), as the panel reads an enumeration's value.
int4 jx250_leading_number(const std::string& text);

// The label beside the addresses: text 39 and network × 1024 + radio in
// lower-case hexadecimal, at least four digits.
StrAsc jx250_combined_address(int4 network, int4 radio);

// The command character the interface needs: "=" for interface 5, else "+".
inline uint1 jx250_command_char(int4 interface_value) { return interface_value == 5 ? uint1('=') : uint1('+'); }
// The QRDC address applies to interface 4 alone, the baud rate to 0 and 1.
inline bool jx250_qrdc_applies(int4 interface_value) { return interface_value == 4; }
inline bool jx250_baud_applies(int4 interface_value) { return interface_value == 0 || interface_value == 1; }

// The load failure: texts 28, the major version, 29.
StrAsc jx250_load_failure(uint1 major);

} // namespace Radios
