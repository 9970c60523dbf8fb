// What the JX263 and JX281 radios' deployment panels decide without the
// toolkit: their texts (sections "JX263" and "JX281", numbered alike where
// they share a text), their slots and settings by major version, the
// power-mode and retry-level rows, and the checks after every load and edit:
// which controls the active interface and protocol leave on, the network
// address's range, and the warnings that keep Apply off.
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

// The numbers both sections give the same text (or the same role).
enum Jx2xxText : uint4 {
    jx2xx_deployment = 1,
    jx2xx_unsupported_id = 3,
    jx2xx_power_first = 4,    // 4 to 9, the power-mode rows
    jx2xx_retry_first = 10,   // 10 to 13, the retry-level rows
    jx2xx_serial_no = 14,
    jx2xx_active_interface = 15,
    jx2xx_hop = 18,
    jx2xx_net_address = 19,
    jx2xx_radio_address = 20,
    jx2xx_power_mode = 21,
    jx2xx_retry_level = 22,
    jx2xx_apply = 23,
    jx2xx_cancel = 24,
    jx2xx_factory_defaults = 25,
    jx2xx_read_file = 26,
    jx2xx_summary = 27,
    jx2xx_mismatch1 = 28,
    jx2xx_mismatch2 = 29,
    jx2xx_load_failed = 30,
    jx2xx_save_failed = 31,
    jx2xx_cancelled = 32,
    jx2xx_saved = 33,
    jx2xx_apply_help = 34,
    jx2xx_cancel_help = 35,
    jx2xx_read_file_help = 36,
    jx2xx_summary_help = 37,
    jx2xx_defaults_help = 38,
    jx2xx_validation_error = 39,
    jx2xx_choose_summary = 40,
    jx2xx_application_error = 41,
    jx2xx_summary_title = 42,
    jx2xx_radio_page = 43,
    jx2xx_pelgram_page = 44,
    jx2xx_protocol = 45,
    jx2xx_pelgram_address = 46,
    jx2xx_beacon_interval = 47,
    jx2xx_verify_interval = 48,
    jx2xx_central_router = 49,
    jx2xx_allowed_neighbours = 50,
    jx2xx_begin = 51,
    jx2xx_end = 52,
    jx2xx_add_range = 53,
    jx2xx_remove_range = 54,
    jx2xx_waiting = 55,
    jx2xx_protocol_warning = 56,
    jx2xx_retries_warning = 57,
    jx2xx_networks_warning = 58,
    jx2xx_power_warning = 59,
    jx2xx_retry_warning = 60,
    jx2xx_pelgram_interface_warning = 61,
    jx2xx_neighbours_help = 62,
    // A description that lacks a component the panel names: said in the
    // help instead of the lookup's failure escaping the focus handler.
    jx2xx_incomplete_description = 90,
};
// The JX263's own numbers.
enum Jx263Text : uint4 {
    jx263_sdc_address = 16,
    jx263_baud = 17,
    jx263_me_baud = 63,
    jx263_os_version = 64,
    jx263_sdc9_warning = 65,
};
// The JX281's own numbers.
enum Jx281Text : uint4 {
    jx281_old_baud = 16,   // "RS-232 Baud Rate:", below settings version 1.2
    jx281_baud = 17,
    jx281_os_version = 63,
};
const Tev::LocalStringLoader& jx263_strings();
const Tev::LocalStringLoader& jx281_strings();
void register_jx2xx_sections();

enum Jx263Slot : uint4 {
    jx263_slot_serial = 0,
    jx263_slot_interface = 1,
    jx263_slot_sdc = 2,
    jx263_slot_hop = 3,
    jx263_slot_addresses = 4,
    jx263_slot_power_a = 5,   // 5 to 8
    jx263_slot_retry_a = 9,   // 9 to 11
    jx263_slot_command_char = 12,
    jx263_slot_baud = 13,
    jx263_slot_protocol = 14,
    jx263_slot_pelgram_address = 15,
    jx263_slot_beacon = 16,
    jx263_slot_verify = 17,
    jx263_slot_router = 18,
    jx263_slot_neighbours = 19,
    jx263_slot_me_baud = 20,   // major 8 and above
    jx263_slot_os_version = 21,
    jx263_slot_count = 22,
};
const DeploymentKit::SettingIdTable& jx263_setting_ids();
// The slots a JX263 of that major version binds, in fetch order.
std::vector<uint4> jx263_slots_for(uint1 major);

enum Jx281Slot : uint4 {
    jx281_slot_serial = 0,
    jx281_slot_interface = 1,
    jx281_slot_hop = 2,
    jx281_slot_addresses = 3,
    jx281_slot_power_a = 4,   // 4 to 7
    jx281_slot_retry_a = 8,   // 8 to 10
    jx281_slot_command_char = 11,
    jx281_slot_baud = 12,
    jx281_slot_protocol = 13,
    jx281_slot_pelgram_address = 14,
    jx281_slot_beacon = 15,
    jx281_slot_verify = 16,
    jx281_slot_router = 17,
    jx281_slot_neighbours = 18,
    jx281_slot_os_version = 19,
    jx281_slot_count = 20,
};
const DeploymentKit::SettingIdTable& jx281_setting_ids();
// The JX281's slots in fetch order (one major version).
std::vector<uint4> jx281_slots();

// Both radios' power-mode and retry-level rows.
inline constexpr std::size_t jx2xx_power_rows = 6;
inline constexpr std::size_t jx2xx_retry_rows = 4;
using Jx2xxPowerRow = std::array<int4, 4>;
using Jx2xxRetryRow = std::array<int4, 3>;
const std::array<Jx2xxPowerRow, jx2xx_power_rows>& jx2xx_power_table();
const std::array<Jx2xxRetryRow, jx2xx_retry_rows>& jx2xx_retry_table();
std::optional<std::size_t> jx2xx_power_row(const Jx2xxPowerRow& values);
std::optional<std::size_t> jx2xx_retry_row(const Jx2xxRetryRow& values);
// A power row as its settings read it (each value followed by a space), a
// retry row (single spaces between).
std::string jx2xx_power_text(const Jx2xxPowerRow& row);
std::string jx2xx_retry_text(const Jx2xxRetryRow& row);
// The retry row "Low" that Pelgram forces when the choice shows "None" or
// nothing (a selection below 1).
inline constexpr int jx2xx_retry_low = 1;
inline bool jx2xx_retry_forced(int retry_selection) { return retry_selection < 1; }

// The interface that carries the Pelgram settings, and the protocol it needs.
inline constexpr int4 jx2xx_pelgram_interface = 6;
inline constexpr int4 jx2xx_pelgram_protocol = 2;
// The network address an edit keeps under a protocol other than 0: at most 3.
std::optional<int8> jx2xx_net_correction(int4 protocol, int8 net);
// The JX263's command character: "-" for interface 5, else "+".
inline uint1 jx263_command_char(int4 interface_value) { return interface_value == 5 ? uint1('-') : uint1('+'); }

// What the checks read. Choices' values are their selected items' data (-1
// for none); selections are the positions (-1 for none).
struct Jx2xxInputs {
    int4 interface_value = -1;
    int4 protocol = -1;
    int4 sdc = -1;              // JX263
    uint1 major = 0;            // JX263
    bool has_me_baud = false;   // JX263
    bool newer_version = false; // JX281
    int power_selection = -1;
    int retry_selection = -1;
    int8 net = 0;
    bool has_changes = false;
};

// What the checks decide.
struct Jx2xxState {
    bool sdc = false;               // JX263
    bool baud = false;
    bool me_baud = false;           // JX263
    bool pelgram_controls = false;  // router, neighbours, beacon, verify
    bool pelgram_address = false;
    bool radio_address = false;
    int8 net_max = 63;
    std::vector<uint4> warnings;    // text ids in order
    bool apply = false;
    bool cancel = false;
};
Jx2xxState jx263_validate(const Jx2xxInputs& in);
Jx2xxState jx281_validate(const Jx2xxInputs& in);

// The JX281's settings version counts as newer when its major or minor is
// above 1.
inline bool jx281_newer_version(uint1 major, uint1 minor) { return major > 1 || minor > 1; }

// The warnings' block (red, between rules) from that section's texts.
StrAsc jx2xx_warning_block(const Tev::LocalStringLoader& section, const std::vector<uint4>& warnings);
// The load failure: texts 28, the major version, 29.
StrAsc jx2xx_load_failure(const Tev::LocalStringLoader& section, uint1 major);
// The help of a description that lacks a component, naming what failed.
StrAsc jx2xx_incomplete_help(const Tev::LocalStringLoader& section, const StrAsc& failure);

} // namespace Radios
