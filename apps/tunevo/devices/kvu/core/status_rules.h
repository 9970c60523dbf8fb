// What the deployment notebook's status pages (PPP, QR I/O IP, Cellular and
// Wi-Fi) decide without the toolkit: their texts, which controls take input
// from the settings' values, the order their entry errors are listed in,
// and which items an enumeration choice gets.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"
#include "tunevo/settingcomp/comp_base.h"

#include <optional>
#include <vector>

namespace DevKvu {

using Tev::StrAsc;

// One item of a choice filled from an enumeration component.
struct enum_choice_item {
    StrAsc name;
    int4 value;
};

// The items of an enumeration component, in its description's order, when
// its kind (type code) is one of the kinds; otherwise none. With a minor
// version, items newer than it are left out.
std::optional<std::vector<enum_choice_item>> enum_choice_items(const Tev::Tunevo::SettingComp::CompBase& comp,
                                                                std::initializer_list<uint4> kinds,
                                                                std::optional<uint1> minor_version = {});

// What a choice that fills once gets: nothing when it holds items already or
// the component is no 8- or 16-bit enumeration, else the items.
std::vector<enum_choice_item> fill_once_items(const Tev::Tunevo::SettingComp::CompBase& comp, std::size_t held_items);

// The Wi-Fi page's refill on every refresh: the items of an 8-bit
// enumeration; any other kind is std::bad_cast.
std::vector<enum_choice_item> wifi_choice_items(const Tev::Tunevo::SettingComp::CompBase& comp);

// Stores the typed text into the component, checked. Empty when it took
// it; else the error template (a %1% where the component's message goes,
// escaped) filled in, and the component keeps its previous value.
StrAsc store_checked(Tev::Tunevo::SettingComp::CompBase& comp, const StrAsc& text, const StrAsc& error_template);

// --- PPP ---
enum PppText : uint4 {
    ppp_title = 1,
    ppp_config = 2,
    ppp_ip_address = 3,
    ppp_user_name = 4,
    ppp_password = 5,
    ppp_dial_string = 7,
    ppp_dial_response = 8,
    ppp_confirm_mismatch = 9,
    ppp_invalid_user_name = 10,
    ppp_invalid_password = 11,
    ppp_invalid_dial_string = 12,
    ppp_invalid_dial_response = 13,
    ppp_status = 16,
};
// The section "DevKvu::PppSubPanel".
const Tev::LocalStringLoader& ppp_strings();

namespace PppSubPanelHelpers {

// The five value fields take input only for a chosen configuration above 0
// (-1: nothing chosen).
bool fields_enabled(int4 selected_config);

// The entry errors (markup, empty: none).
struct ppp_errors {
    StrAsc user_name;
    StrAsc password;
    StrAsc dial_string;
    StrAsc dial_response;
};
// Password first, then user name, dial string and dial response.
std::vector<StrAsc> error_list(const ppp_errors& errors);
// The field's format (texts 10 to 13) with the component's message.
StrAsc error_text(PppText format, const StrAsc& message);

} // namespace PppSubPanelHelpers

// --- QR I/O IP ---
enum QrioIpText : uint4 {
    qrio_title = 1,
    qrio_interface = 2,
    qrio_ip_address = 3,
    qrio_subnet_mask = 4,
    qrio_gateway = 5,
    qrio_enabled = 6,
};
// The section "DevKvu::QrioIpSubpanel".
const Tev::LocalStringLoader& qrio_ip_strings();

namespace QrioIpSubPanelHelpers {

// The common identifiers of interface n's address, mask and gateway.
struct interface_ids {
    int4 address, mask, gateway;
};
constexpr interface_ids interfaces[2] = {{116, 117, 118}, {122, 123, 124}};
constexpr int4 enable_flags = 119;
// The status setting: 120, else 115.
constexpr int4 status_ids[2] = {120, 115};

struct interface_enables {
    bool check;
    bool address;
    bool mask_and_gateway;
};
// From whether the enable setting is there and its flag for the interface
// (none without the setting), whether the address setting is there and its
// value.
interface_enables interface_rule(std::optional<int4> enable_flag, bool has_address, uint4 address);

} // namespace QrioIpSubPanelHelpers

// --- Cellular ---
enum CellText : uint4 {
    cell_title = 1,
    cell_enable = 2,
    cell_apn = 3,
    cell_schedule = 4,
    cell_start_time = 5,
    cell_on_duration = 6,
    cell_repeat_cycle = 7,
    cell_ping = 8,
    cell_url = 9,
    cell_timeout = 10,
    cell_status = 11,
    cell_state = 12,
    cell_signal_strength = 13,
    cell_signal_quality = 14,
    cell_network_status = 15,
};
// The section "DevKvu::CellSubPanel".
const Tev::LocalStringLoader& cell_strings();

namespace CellSubPanelHelpers {

// A start time of a day's minutes or more means no schedule.
constexpr int4 start_time_none = 1440;

struct cell_enables {
    bool apn_and_start_time;
    bool duration_and_cycle;
    bool url;
    bool timeout;
};
// From the modem enable value (none without setting 180: enabled), the
// start time, and the ping URL's text form (none without setting 188).
cell_enables cell_rule(std::optional<int4> modem_enable, int4 start_time, const std::optional<StrAsc>& ping_url);

// The template for a text the APN or URL component refuses: the field's
// label, then the component's message ("APN: too long").
StrAsc entry_error_template(CellText label);

} // namespace CellSubPanelHelpers

// --- Wi-Fi ---
enum WifiText : uint4 {
    wifi_title = 1,
    wifi_configuration = 2,
    wifi_ssid = 3,
    wifi_password = 4,
    wifi_status = 10,
    wifi_searching = 12,
    wifi_enterprise = 13,
    wifi_eap_user = 14,
    wifi_eap_password = 15,
    wifi_eap_method = 16,
    wifi_ssid_error = 17,
    wifi_password_error = 18,
    wifi_eap_user_error = 19,
    wifi_eap_password_error = 20,
    wifi_eap_method_error = 21,
    wifi_ip_address = 22,
    wifi_subnet_mask = 23,
    wifi_gateway = 24,
    wifi_no_network_list = 25,
};
// The section "DevKvu::WifiPanel".
const Tev::LocalStringLoader& wifi_strings();

namespace WifiSubPanelHelpers {

// The mode that leaves the interface without a network of its own.
constexpr int4 mode_off = 4;
constexpr uint4 status_period_ms = 15000;

struct wifi_enables {
    bool network_and_address;   // network name, password, IP address
    bool mask_and_gateway;
    bool enterprise;            // EAP user, password and method
};
wifi_enables wifi_rule(int4 mode, uint4 ip_address);

struct wifi_errors {
    StrAsc ssid;
    StrAsc password;
    StrAsc eap_user;
    StrAsc eap_password;
    StrAsc eap_method;
};
// Network name, password, EAP user, EAP password, EAP method.
std::vector<StrAsc> error_list(const wifi_errors& errors);
// The entry's format (texts 17 to 21) with the component's message.
StrAsc error_text(WifiText format, const StrAsc& message);

} // namespace WifiSubPanelHelpers

} // namespace DevKvu
