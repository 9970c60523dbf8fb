// What the YV520/YV580 deployment panel decides without the toolkit: its
// logical setting keys and the device's setting for each, the channel the
// Wi-Fi channel dialog suggests from a scan, the cross-setting check with
// its enable rules and warnings, the neighbour ranges' "(b,e)" text, the
// settings one poll re-reads and the Status box's text.
#pragma once

#include "foundation/int_types.h"
#include "foundation/range_list.h"
#include "foundation/strings.h"
#include "tunevo/settings/setting.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace DevYv {

using Tev::StrAsc;

// ---- keys ----

// The panel's keys (the table's rows); 13 and 22 name no setting.
enum Yv5xxKey : uint4 {
    yk_os_version = 1,
    yk_serial_number = 2,
    yk_bridge_mode = 3,
    yk_dhcp = 4,
    yk_icmp = 5,
    yk_ip_address = 6,
    yk_netmask = 7,
    yk_gateway = 8,
    yk_status_v1 = 9,
    yk_pelgram_address = 10,
    yk_pelgram_port = 11,
    yk_pelgram_password = 12,
    yk_client_address_first = 14,   // 14 to 17
    yk_client_port_first = 18,      // 18 to 21
    yk_rs232_configuration = 23,
    yk_rs232_service_port = 24,
    yk_rs232_baud_rate = 25,
    yk_rs232_beacon = 26,
    yk_rs232_verify = 27,
    yk_rs232_neighbours = 28,
    yk_qrio_configuration = 29,
    yk_qrio_service_port = 30,
    yk_qrio_sdc_address = 31,
    yk_qrio_beacon = 32,
    yk_qrio_verify = 33,
    yk_admin_password = 34,
    yk_telnet = 35,
    yk_wifi_configuration = 36,
    yk_ssid = 37,
    yk_wifi_password = 38,
    yk_wifi_channel = 39,
    yk_tx_power = 40,
    yk_low_power_mode = 41,
    yk_low_power_interval = 42,
    yk_low_power_on_time = 43,
    yk_wifi_status = 44,
    yk_scan_results = 45,
    yk_rs232_modbus_timeout = 46,
    yk_qrio_modbus_timeout = 47,
    yk_serial_client_address = 48,
    yk_serial_client_port = 49,
    yk_status_v2 = 50,
    yk_dns = 51,
};

// The device type of the YV580 (the Wi-Fi model); the YV520 Series is 44.
constexpr uint2 yv580_device_type = 51;

// The key's setting identifier at the catalogue major version; 0xFFFF when
// the table has no row for it.
uint2 yv5xx_setting_id(uint4 key, uint1 major);
// Whether the panel looks the key up for a device of that type: the Wi-Fi
// keys 36 to 44 only for the YV580.
bool yv5xx_key_applies(uint4 key, uint2 device_type);

// The YV520/YV580's setting for a key of the network links' notebook
// pages (link_rules.h), which the family shares with the YV581: the panel's
// key for it at that major version, then its identifier; 0xFFFF for a key
// the family has no setting for (the EAP settings, the mode button). The
// Wi-Fi keys apply only to the YV580. Keys from yv5xx_own_keys on are the
// panel's own keys (yv5xx_own_keys + Yv5xxKey).
constexpr uint4 yv5xx_own_keys = 1000;
uint2 yv5xx_link_setting_id(uint4 link_key, uint1 major, uint2 device_type);

// The Wi-Fi page's rules: configuration and low-power mode are the choices'
// selected indices.
struct Yv5xxWifiRules {
    bool password;    // the password and Show
    bool channel;     // the channel and Suggest Channel
    bool low_power;   // the low-power interval and on time
    bool wep_invalid; // an ad-hoc WEP network whose password is no WEP key
    bool operator==(const Yv5xxWifiRules&) const = default;
};
Yv5xxWifiRules yv5xx_wifi_rules(int configuration, int low_power, const std::string& password);

// ---- the Wi-Fi channel dialog ----

constexpr int first_channel = 1;
constexpr int last_channel = 11;
constexpr int channel_count = last_channel - first_channel + 1;
// What a channel where nothing was heard counts as.
constexpr double silent_signal = -120.0;

// One network the device heard: its signal in dBm and its channel.
struct HeardNetwork {
    int signal;
    int channel;
    bool operator==(const HeardNetwork&) const = default;
};

// The scan-result setting's repeats: component 1 of a repeat the signal (a
// 16-bit signed number), component 2 the channel (component 0 names the
// network). A repeat whose two components are not numbers is skipped.
std::vector<HeardNetwork> heard_networks(const Tev::Tunevo::Setting& scan_results);

struct ChannelSuggestion {
    std::array<double, channel_count> strongest;   // index 0 is channel 1
    std::array<double, channel_count> average;     // over the channel and two either side
    int channel = first_channel;
};
// The quietest neighbourhood; networks off channels 1 to 11 are ignored;
// on a tie the lower channel wins.
ChannelSuggestion suggest_channel(const std::vector<HeardNetwork>& heard);

// A signal as its table cell shows it ("-67").
StrAsc channel_cell(double signal);
// The dialog's table, the selected-channel line (text 79 formatted) and
// the dialog's explanation (text 76), as the body of its HTML page.
StrAsc channel_page_html(const ChannelSuggestion& suggestion);

// ---- the settings check ----

// What the check reads: first-component texts (compared ignoring case), the
// address controls and the presence of the optional settings.
struct Yv5xxCheckInputs {
    std::string bridge;
    std::string admin_password;
    std::string admin_confirm;
    std::string pelgram_password;
    std::string pelgram_confirm;
    std::string dhcp;
    // The Wi-Fi settings exist only for the YV580.
    bool has_wifi = false;
    std::string wifi_configuration;
    int wifi_configuration_index = -1;
    int low_power_index = -1;
    std::string wifi_password;
    // IP address, mask, gateway: the controls' validity, the settings'
    // names (for the message) and the values.
    std::array<bool, 3> address_valid = {true, true, true};
    std::array<std::string, 3> address_names;
    uint4 ip = 0;
    uint4 mask = 0;
    uint4 gateway = 0;
    std::string rs232_configuration;
    uint4 rs232_port = 0;
    std::string qrio_configuration;
    uint4 qrio_port = 0;
    uint4 pelgram_port = 0;
    bool has_dns = false;
    bool has_rs232_modbus = false;
    bool has_serial_client = false;
    bool has_qrio_modbus = false;
    // The catalogue's own validation messages.
    std::vector<StrAsc> catalogue_messages;
};

// The serial ports' TLS warnings (RS-232, then QR I/O) and then every pair
// of TCP services on one port (the Pelgram/TCP server, the RS-232 and QR
// I/O serial servers), for the configuration texts (any case) and ports;
// nothing when the bridge is on.
std::vector<StrAsc> yv5xx_service_warnings(const Yv5xxCheckInputs& inputs);

// The text without its HTML tags and with its line breaks as spaces.
StrAsc plain_message(const StrAsc& html);

struct Yv5xxCheck {
    std::vector<StrAsc> warnings;   // in the order they are shown
    std::map<int, bool> enables;    // control id -> enabled, as last decided
    bool passed() const { return warnings.empty(); }
};
Yv5xxCheck check_yv5xx(const Yv5xxCheckInputs& inputs);

// The red block the warnings make at the top of the help page; empty for
// none.
StrAsc warning_block(const std::vector<StrAsc>& warnings);
// The help text with the block inserted after its first "<body>" (at its
// start without one).
StrAsc help_with_warnings(const StrAsc& help, const StrAsc& block);

// ---- neighbour ranges ----

// "(" begin "," end ")" per range, nothing between them.
StrAsc range_pairs_text(const Tev::RangeList& ranges);

// ---- polling ----

struct PollGate {
    int modal_dialogs = 0;
    bool has_manager = true;
    bool cancelling = false;
    bool wifi_status_shown = false;   // key 44 exists and its control is on screen
    bool has_changes = false;
    bool has_dns = false;
    bool has_status_v2 = false;
};
// The keys one poll re-reads, in order; none when the poll is to wait (a
// modal dialog, no manager, a cancel under way).
std::vector<uint4> yv5xx_poll_keys(const PollGate& gate);

// The Status box: key 44's text and CR LF; at major version 1 key 9's name,
// ": " and its text and CR LF; key 50's text. Missing settings give
// nothing.
StrAsc yv5xx_status_text(const Tev::Tunevo::Setting* wifi_status, const Tev::Tunevo::Setting* status_v1, uint1 major,
                         const Tev::Tunevo::Setting* status_v2);

} // namespace DevYv
