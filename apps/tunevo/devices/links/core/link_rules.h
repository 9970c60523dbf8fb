// What the network links' deployment notebook decides without the toolkit:
// the logical setting keys of its pages and the device's setting for each,
// the YV520 family's model names, the General page's address checks and
// enable rules, the Wi-Fi page's EAP rule, how the DNS fields become the
// repeats of their setting, and which options of an enumeration or choice
// list a device's catalogue minor version offers.
#pragma once

#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "tunevo/settings/setting.h"

#include <array>
#include <string>
#include <vector>

namespace DevYv {

using Tev::StrAsc;

// The notebook's logical keys that its pages use.
enum LinkKey : uint4 {
    key_bridge_mode = 1,
    key_admin_password = 2,
    key_serial_number = 3,
    key_os_version = 4,
    key_dhcp = 5,
    key_ip_address = 6,
    key_netmask = 7,
    key_gateway = 8,
    key_dns = 9,
    key_network_status = 10,
    key_wifi_status = 11,
    key_wifi_configuration = 12,
    key_network_name = 13,
    key_wifi_password = 14,
    key_eap_user = 22,
    key_eap_password = 23,
    key_eap_method = 24,
    key_mode_button = 25,
    key_rs232_configuration = 26,
    key_rs232_service_port = 27,
    key_rs232_baud_rate = 28,
    key_rs232_beacon = 29,
    key_rs232_verify = 30,
    key_rs232_neighbours = 31,
    key_rs232_modbus_timeout = 32,
    key_serial_client_address = 33,
    key_serial_client_port = 34,
    key_qrio_configuration = 35,
    key_qrio_service_port = 36,
    key_qrio_sdc_address = 37,
    key_qrio_beacon = 38,
    key_qrio_verify = 39,
    key_qrio_modbus_timeout = 40,
    key_pelgram_address = 41,
    key_pelgram_service_port = 42,
    key_pelgram_password = 43,
    key_telnet = 44,
    key_icmp = 45,
    // Client row i (0 to 3) has its port at 46 + i and its address at 50 + i.
    key_client_port_first = 46,
    key_client_address_first = 50,
};

// The 51 rows of the key table (all of catalogue major version 2).
const DeploymentKit::SettingIdTable& link_setting_ids();
// The first row's identifier for the key at that major version; 0xFFFF
// (DeploymentKit::no_setting_id) when there is none.
uint2 link_setting_id(uint4 key, uint1 major);

// The model names of the YV520 family's registration codes: 44 "YV520
// Series", 51 "YV580", any other code an empty name (dropped at binding).
StrAsc yv520_model_name(uint2 code);

// The General page's address checks with DHCP's value text: only "disable"
// (any case) checks, giving the text numbers of the General section in
// order (13 host part zero, 14 network part zero, 15 gateway unreachable).
std::vector<uint4> check_general(const std::string& dhcp, uint4 ip, uint4 mask, uint4 gateway);

// Whether a value text counts as "enable" (any case).
bool is_enable(const std::string& value);

// What the General page enables for the bridge's and DHCP's value texts.
struct GeneralEnables {
    bool dhcp;        // the DHCP choice
    bool addresses;   // address, mask, gateway and the three DNS fields
    bool operator==(const GeneralEnables&) const = default;
};
GeneralEnables general_enables(const std::string& bridge, const std::string& dhcp);

// The Wi-Fi page's EAP user, password and method apply to configuration 0.
inline bool eap_applies(int4 configuration) { return configuration == 0; }

// Writes the three DNS fields into the DNS setting: its repeats emptied,
// then one repeat for each field that is not 0, in order (no gaps). A
// setting without repeats keeps its one value and takes the first field
// that is not 0. The setting is marked changed.
void write_dns_servers(Tev::Tunevo::Setting& setting, const std::array<uint4, 3>& fields);
// The addresses the DNS fields show: the setting's repeats 0, 1 and 2, 0
// where a repeat is missing.
std::array<uint4, 3> read_dns_servers(const Tev::Tunevo::Setting& setting);

// The options a choice control offers for a component.
struct ChoiceOptions {
    enum Kind { other, enumeration, choice_list } kind = other;
    struct Option {
        StrAsc name;
        int data;     // an enumeration's value, a choice list's index
    };
    std::vector<Option> options;   // those whose min_minor is not above the minor
    int selected = -1;             // the data of the component's value; -1 when none
};
ChoiceOptions choice_options(const Tev::Tunevo::SettingComp::CompBase& component, uint1 minor);

// The status text of the General page: key 11's text, CR LF, key 10's; a
// missing setting gives nothing (and no line break when key 11's is the
// missing one).
StrAsc general_status_text(const Tev::Tunevo::Setting* wifi_status, const Tev::Tunevo::Setting* network_status);

// A setting's formatted (plain) text without its trailing line break.
StrAsc setting_plain_text(const Tev::Tunevo::Setting& setting);

// What a page says of a field whose setting the device lacks, the field
// named by its label (without the label's closing colon).
StrAsc missing_setting_text(const StrAsc& label);

} // namespace DevYv
