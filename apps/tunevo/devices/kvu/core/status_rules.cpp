/*
 * Turns setting values into enable flags, choice items and error texts for the PPP, QR I/O IP,
 * cellular and Wi-Fi pages. Choice lists flow from a component's description through
 * enum_choice_items, which the two narrower item functions call with their own accepted kinds and
 * failure handling. Typed text goes through store_checked, whose result is empty on success; the
 * error lists rely on the same convention and drop empty entries. The rule functions depend only
 * on their arguments, and the lazily created string sections are the only state kept between
 * calls.
 */
#include "apps/tunevo/devices/kvu/core/status_rules.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "tunevo/settingcomp/comp_enum.h"

#include <algorithm>
#include <typeinfo>

namespace DevKvu {

using Tev::LocalStringLoader;
using namespace Tev::Tunevo::SettingComp;

namespace {

// Handles one concrete description type. When desc is of another type it returns false and leaves
// items untouched, which lets the caller try the next type with the same vector.
template <class Desc>
bool append_items(const DescBase& desc, std::optional<uint1> minor, std::vector<enum_choice_item>& items)
{
    const auto* typed = dynamic_cast<const Desc*>(&desc);
    if (typed == nullptr)
        return false;
    // An item is kept when its min_minor is at or below the given version: with minor 3, items
    // marked 0 and 3 stay and one marked 4 is left out. Without a version no item is filtered.
    for (const auto& item : typed->get_items())
        if (!minor || item.min_minor <= *minor)
            items.push_back({item.name, int4(item.value)});
    return true;
}

// Empty text means "no error" here, so skipping it keeps blank entries out of the lists that both
// error_list functions build.
void append_nonempty(std::vector<StrAsc>& list, const StrAsc& text)
{
    if (!text.empty())
        list.push_back(text);
}

// Rows are keyed by PppText, not by position. The ids have gaps (6, 14 and 15 are unused), so the
// sixth row, the dial string, carries id 7. The rows with %1% serve as templates for error_text.
const LocalStringLoader::EnglishRow ppp_table[] = {
    {ppp_title, "PPP", nullptr},
    {ppp_config, "Config/Port Used:", nullptr},
    {ppp_ip_address, "IP Address:", nullptr},
    {ppp_user_name, "User Name:", nullptr},
    {ppp_password, "Password:", nullptr},
    {ppp_dial_string, "Modem Dial String:", nullptr},
    {ppp_dial_response, "Modem Dial Response:", nullptr},
    {ppp_confirm_mismatch, "<p>The password does not match its confirmation value.</p>", nullptr},
    {ppp_invalid_user_name, "Invalid user name: %1%", nullptr},
    {ppp_invalid_password, "Invalid password: %1%", nullptr},
    {ppp_invalid_dial_string, "Invalid dial string: %1%", nullptr},
    {ppp_invalid_dial_response, "Invalid dial response: %1%", nullptr},
    {ppp_status, "PPP Network Status", nullptr},
    {0, nullptr, nullptr},
};

const LocalStringLoader::EnglishRow qrio_table[] = {
    {qrio_title, "QR I/O IP", nullptr},
    {qrio_interface, "QR I/O IP #%1%", nullptr},
    {qrio_ip_address, "IP Address:", nullptr},
    {qrio_subnet_mask, "Subnet Mask:", nullptr},
    {qrio_gateway, "Gateway:", nullptr},
    {qrio_enabled, "Enabled", nullptr},
    {0, nullptr, nullptr},
};

// Labels keep their trailing colon because entry_error_template appends the message placeholder
// directly after them.
const LocalStringLoader::EnglishRow cell_table[] = {
    {cell_title, "Cellular", nullptr},
    {cell_enable, "Cell Modem Enable:", nullptr},
    {cell_apn, "APN:", nullptr},
    {cell_schedule, "Automated Power Schedule", nullptr},
    {cell_start_time, "Start (power-on) Time:", nullptr},
    {cell_on_duration, "On Duration:", nullptr},
    {cell_repeat_cycle, "Repeat Cycle:", nullptr},
    {cell_ping, "Ping Keep Alive", nullptr},
    {cell_url, "URL:", nullptr},
    {cell_timeout, "Timeout:", nullptr},
    {cell_status, "Status", nullptr},
    {cell_state, "State:", nullptr},
    {cell_signal_strength, "Signal Strength:", nullptr},
    {cell_signal_quality, "Signal Quality:", nullptr},
    {cell_network_status, "Cellular Network Status", nullptr},
    {0, nullptr, nullptr},
};

// The plain labels and the _error rows are separate entries: only the latter hold a %1% for the
// component's message, so error_text needs an _error id.
const LocalStringLoader::EnglishRow wifi_table[] = {
    {wifi_title, "Wi-Fi", nullptr},
    {wifi_configuration, "Configuration:", nullptr},
    {wifi_ssid, "Network Name (SSID):", nullptr},
    {wifi_password, "Password:", nullptr},
    {wifi_status, "Status", nullptr},
    {wifi_searching, "Searching for Wi-Fi Networks", nullptr},
    {wifi_enterprise, "Enterprise", nullptr},
    {wifi_eap_user, "EAP User:", nullptr},
    {wifi_eap_password, "EAP Password:", nullptr},
    {wifi_eap_method, "EAP Method:", nullptr},
    {wifi_ssid_error, "SSID: %1%", nullptr},
    {wifi_password_error, "Password: %1%", nullptr},
    {wifi_eap_user_error, "EAP User: %1%", nullptr},
    {wifi_eap_password_error, "EAP Password: %1%", nullptr},
    {wifi_eap_method_error, "EAP Method: %1%", nullptr},
    {wifi_ip_address, "IP Address:", nullptr},
    {wifi_subnet_mask, "Subnet Mask:", nullptr},
    {wifi_gateway, "Default Gateway:", nullptr},
    {wifi_no_network_list, "This datalogger offers no list of Wi-Fi networks; type the network name.", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

std::optional<std::vector<enum_choice_item>> enum_choice_items(const CompBase& comp, std::initializer_list<uint4> kinds,
                                                                std::optional<uint1> minor_version)
{
    const auto desc = comp.get_desc();
    // The null test must come first, since the search dereferences desc. A type code outside kinds
    // is refused even if the description would match one of the casts below.
    if (!desc || std::find(kinds.begin(), kinds.end(), desc->get_component_type()) == kinds.end())
        return std::nullopt;
    std::vector<enum_choice_item> items;
    // The chain stops at the first type that matches, so items is filled at most once. No value
    // means "not a usable enumeration"; an empty vector means an enumeration with no item left for
    // this version.
    if (!append_items<CompEnumDesc>(*desc, minor_version, items) &&
        !append_items<CompEnumI2Desc>(*desc, minor_version, items) &&
        !append_items<CompEnumI4Desc>(*desc, minor_version, items))
        return std::nullopt;
    return items;
}

std::vector<enum_choice_item> fill_once_items(const CompBase& comp, std::size_t held_items)
{
    // A choice that already holds items gets an empty result, so a caller that appends whatever is
    // returned does not list entries twice.
    if (held_items != 0)
        return {};
    // An unsuitable component is folded into an empty list here, so the caller cannot tell it from
    // an enumeration without items.
    return enum_choice_items(comp, {type_enum, type_enumi2}).value_or(std::vector<enum_choice_item>());
}

std::vector<enum_choice_item> wifi_choice_items(const CompBase& comp)
{
    // No minor version is passed, so the items are not filtered by version. A refused component
    // raises an exception instead of looking like an empty list.
    auto items = enum_choice_items(comp, {type_enum});
    if (!items)
        throw std::bad_cast();
    return *items;
}

StrAsc store_checked(CompBase& comp, const StrAsc& text, const StrAsc& error_template)
{
    // A refusal reaches this function as an exception, and its what() text becomes the message.
    // Exceptions not derived from std::exception pass through to the caller.
    try {
        comp.set_formatted(text, true);
        return StrAsc();
    } catch (const std::exception& e) {
        return DeploymentKit::page_message(error_template, e.what());
    }
}

const LocalStringLoader& ppp_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevKvu::PppSubPanel", ppp_table);
    return *section;
}

const LocalStringLoader& qrio_ip_strings()
{
    // The section name is spelled "QrioIpSubpanel" with a small p, unlike the helper namespace;
    // the header names it the same way.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevKvu::QrioIpSubpanel", qrio_table);
    return *section;
}

const LocalStringLoader& cell_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevKvu::CellSubPanel", cell_table);
    return *section;
}

const LocalStringLoader& wifi_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevKvu::WifiPanel", wifi_table);
    return *section;
}

namespace PppSubPanelHelpers {

bool fields_enabled(int4 selected_config) { return selected_config > 0; }

std::vector<StrAsc> error_list(const ppp_errors& errors)
{
    // The order comes from these calls, not from the struct, which declares user_name before
    // password.
    std::vector<StrAsc> list;
    append_nonempty(list, errors.password);
    append_nonempty(list, errors.user_name);
    append_nonempty(list, errors.dial_string);
    append_nonempty(list, errors.dial_response);
    return list;
}

StrAsc error_text(PppText format, const StrAsc& message)
{
    return DeploymentKit::page_message(ppp_strings().get_string(format), message);
}

} // namespace PppSubPanelHelpers

namespace QrioIpSubPanelHelpers {

interface_enables interface_rule(std::optional<int4> enable_flag, bool has_address, uint4 address)
{
    // Without an enable setting the interface counts as enabled, but its address setting must
    // still exist. No flag with address 0 gives {false, true, false}; flag 0 gives {true, false,
    // false}; flag 1 with a nonzero address gives all true.
    const bool active = has_address && (!enable_flag || *enable_flag != 0);
    return {enable_flag.has_value(), active, active && address != 0};
}

} // namespace QrioIpSubPanelHelpers

namespace CellSubPanelHelpers {

cell_enables cell_rule(std::optional<int4> modem_enable, int4 start_time, const std::optional<StrAsc>& ping_url)
{
    // A missing enable setting counts as on. With the modem on, start 480 enables duration and
    // cycle while 1440 does not. An empty URL keeps the URL field usable but disables the timeout;
    // ping_url is tested for presence before it is dereferenced.
    const bool enabled = !modem_enable || *modem_enable != 0;
    return {enabled, enabled && start_time < start_time_none, enabled && ping_url.has_value(),
            enabled && ping_url.has_value() && !ping_url->empty()};
}

StrAsc entry_error_template(CellText label)
{
    // Works on a local string: "APN:" becomes "APN: %1%", ready to be the error_template of
    // store_checked.
    StrAsc text = cell_strings().get_string(label);
    text += " %1%";
    return text;
}

} // namespace CellSubPanelHelpers

namespace WifiSubPanelHelpers {

wifi_enables wifi_rule(int4 mode, uint4 ip_address)
{
    const bool on = mode != mode_off;
    // The enterprise flag is tested without on, yet it still implies on, because mode_off (4) is
    // not among 0, 5 and 7. Adding a mode here that equals mode_off would break that.
    return {on, on && ip_address != 0, mode == 0 || mode == 5 || mode == 7};
}

std::vector<StrAsc> error_list(const wifi_errors& errors)
{
    std::vector<StrAsc> list;
    // Pointers avoid copying the five strings, and their sequence in the braces sets the order of
    // the list.
    for (const StrAsc* text : {&errors.ssid, &errors.password, &errors.eap_user, &errors.eap_password, &errors.eap_method})
        append_nonempty(list, *text);
    return list;
}

StrAsc error_text(WifiText format, const StrAsc& message)
{
    return DeploymentKit::page_message(wifi_strings().get_string(format), message);
}

} // namespace WifiSubPanelHelpers

} // namespace DevKvu
