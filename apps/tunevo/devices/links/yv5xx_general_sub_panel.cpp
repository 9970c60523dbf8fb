/*
 * Ties one settings page to the device: settings are fetched by key on loading, shown in the
 * controls, and accepted edits are written back and reported to the deployment. load_controls
 * comes first, because it stores the handles and the major version that the status text, the check
 * and the handlers use; a null handle means there is no such setting. The loading flag is shared
 * by the code that fills the controls and the edit handlers, which ignore events while it is set.
 * check_settings both collects warnings and decides which network controls are enabled.
 */
#include "apps/tunevo/devices/links/yv5xx_general_sub_panel.h"

#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/yv5xx_rules.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;

namespace DevYv {

namespace yv5xx_general {

wxString page_one_text(uint4 id) { return make_wx_string(yv5xx_strings().get_string(id)); }

// Gives 0 for a null setting or an index past its end. With one component held, index 0 reads its
// value and index 1 gives 0, so callers need no size test of their own.
uint4 get_component_uint32(const SubPanelBase::setting_handle& setting, uint4 index = 0)
{
    return setting && setting->size() > index ? setting->get_component(index)->get_uint4() : 0u;
}

// The field's address; false for a text that is no address (get_address
// gives 0xFFFFFFFF then, and for the broadcast address itself).
bool read_address(const Tev::Gui::MyIpAddressCtrl& field, uint4& address)
{
    // The output is written even when the result is false, so callers must test the result before
    // using the address.
    address = field.get_address();
    return address != 0xFFFFFFFFu || field.GetValue().Strip(wxString::both) == wxS("255.255.255.255");
}

// An address row's validity for the settings check: true without a setting
// or with a valid address; the warning's text is the core check's.
bool check_ip_control(const SubPanelBase::setting_handle& setting, const Tev::Gui::MyIpAddressCtrl& control)
{
    // The address itself is dropped here; only whether the text parses matters.
    uint4 address = 0;
    return !setting || read_address(control, address);
}

} // namespace yv5xx_general

// Creates, lays out and binds the controls without reading any setting; the choices stay empty
// until load_controls fills them.
Yv5xxGeneralSubPanel::Yv5xxGeneralSubPanel(Deployment* deployment) : SubPanelBase(deployment)
{
    using namespace Tev::Gui;
    SetId(id_page);
    auto label = [](wxWindow* parent, uint4 id) {
        return new wxStaticText(parent, wxID_ANY, yv5xx_general::page_one_text(id));
    };
    auto row = [](wxFlexGridSizer* grid, wxWindow* name, wxWindow* control) {
        grid->Add(name, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0);
    };
    bridge_mode = new MyChoice(this, id_bridge_mode);
    admin_password = new MyTextCtrl(this, id_admin_password, wxString(), wxDefaultPosition, wxSize(150, -1),
                                    wxTE_PASSWORD);
    admin_confirm = new MyTextCtrl(this, id_admin_confirm, wxString(), wxDefaultPosition, wxSize(150, -1),
                                   wxTE_PASSWORD);
    serial_number = new MyTextCtrl(this, id_serial_number, wxString(), wxDefaultPosition, wxSize(150, -1),
                                   wxTE_READONLY);
    os_version = new MyTextCtrl(this, id_os_version, wxString(), wxDefaultPosition, wxSize(150, -1), wxTE_READONLY);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(10, 10);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Two columns, with 10 pixels between rows and 5 between columns. Each row call adds exactly
    // two windows, which keeps labels and controls in their own columns.
    auto* left = new wxFlexGridSizer(2, 10, 5);
    row(left, label(this, yv5xx_bridge_mode), bridge_mode);
    row(left, label(this, yv5xx_admin_password), admin_password);
    row(left, label(this, yv5xx_admin_confirm), admin_confirm);
    top->Add(left, 0);
    top->Add(10, 10);
    auto* right = new wxFlexGridSizer(2, 10, 5);
    row(right, label(this, yv5xx_serial_number), serial_number);
    row(right, label(this, yv5xx_os_version), os_version);
    top->Add(right, 0);
    sizer->Add(top, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(10, 10);

    auto* network = new wxStaticBoxSizer(wxHORIZONTAL, this, yv5xx_general::page_one_text(yv5xx_network));
    // The controls in this frame are children of the static box rather than of the page, so the
    // label helper takes the parent as an argument.
    wxWindow* box = network->GetStaticBox();
    dhcp = new MyChoice(box, id_dhcp);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    row(grid, label(box, yv5xx_dhcp), dhcp);
    const uint4 address_labels[] = {yv5xx_ip_address, yv5xx_netmask, yv5xx_gateway};
    for (std::size_t index = 0; index < addresses.size(); ++index) {
        // Ids count up from id_ip_address in the order address, netmask, gateway. The labels
        // above, address_settings and the subtraction in on_address all rely on this same order.
        addresses[index] = new MyIpAddressCtrl(box, int(id_ip_address + index));
        row(grid, label(box, address_labels[index]), addresses[index]);
    }
    network->Add(grid, 0, wxALL, 5);
    network->Add(10, 10);
    // Kept as a member because load_controls hides or shows the whole group.
    dns_box = new wxStaticBoxSizer(wxVERTICAL, box, yv5xx_general::page_one_text(yv5xx_dns_servers));
    for (std::size_t index = 0; index < dns.size(); ++index) {
        if (index != 0)
            dns_box->Add(10, 10);
        dns[index] = new MyIpAddressCtrl(dns_box->GetStaticBox(), int(id_dns_first + index));
        dns_box->Add(dns[index], 0, wxALL, 2);
    }
    network->Add(dns_box, 0, wxALL, 5);
    network->Add(10, 10);
    auto* status_box = new wxStaticBoxSizer(wxVERTICAL, box, yv5xx_general::page_one_text(yv5xx_status));
    status = new MyTextCtrl(status_box->GetStaticBox(), id_status, wxString(), wxDefaultPosition, wxSize(220, 80),
                            wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL, wxDefaultValidator, wxS("text"));
    status_box->Add(status, 1, wxEXPAND | wxALL, 2);
    network->Add(status_box, 1, wxEXPAND | wxALL, 5);
    sizer->Add(network, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(10, 10);
    SetSizerAndFit(sizer);

    // The range bindings go by id number: focus help reaches a control only if its id lies from
    // id_serial_number to id_status, so where a new id is placed matters.
    Bind(wxEVT_COMMAND_SET_FOCUS, &Yv5xxGeneralSubPanel::on_control_focus, this, id_serial_number, id_status);
    Bind(wxEVT_CHOICE, &Yv5xxGeneralSubPanel::on_choice, this, id_bridge_mode);
    Bind(wxEVT_CHOICE, &Yv5xxGeneralSubPanel::on_choice, this, id_dhcp);
    Bind(wxEVT_TEXT, &Yv5xxGeneralSubPanel::on_password, this, id_admin_password, id_admin_confirm);
    Bind(wxEVT_TEXT, &Yv5xxGeneralSubPanel::on_address, this, id_ip_address, id_gateway);
    Bind(wxEVT_TEXT, &Yv5xxGeneralSubPanel::on_dns, this, id_dns_first, id_dns_last);
}

wxString Yv5xxGeneralSubPanel::get_title() { return make_wx_string(device->get_model_name()); }

// Keys passed here are offsets; the base yv5xx_own_keys is added before the lookup.
SubPanelBase::setting_handle Yv5xxGeneralSubPanel::own(uint4 key) { return get_setting(yv5xx_own_keys + key); }

void Yv5xxGeneralSubPanel::load_controls()
{
    // Filling the controls can raise the same events as typing, and the handlers would then take
    // loaded values for edits.
    loading = true;
    const uint1 minor = device->get_settings_minor_version();
    const auto& manager = deployment->get_manager();
    // Without a manager the major version is 0, and the status text is built with that.
    major = manager ? manager->get_major_version() : 0;
    bridge_setting = own(yk_bridge_mode);
    password_setting = own(yk_admin_password);
    serial_setting = own(yk_serial_number);
    os_setting = own(yk_os_version);
    dhcp_setting = own(yk_dhcp);
    address_settings = {own(yk_ip_address), own(yk_netmask), own(yk_gateway)};
    dns_setting = own(yk_dns);
    wifi_configuration_setting = own(yk_wifi_configuration);
    wifi_status_setting = own(yk_wifi_status);
    status_v1_setting = own(yk_status_v1);
    status_v2_setting = own(yk_status_v2);

    if (bridge_setting)
        fill_choice_for_minor(*bridge_mode, *bridge_setting, minor);
    if (dhcp_setting)
        fill_choice_for_minor(*dhcp, *dhcp_setting, minor);
    admin_password->ChangeValue(shown_text(password_setting));
    // The confirmation starts from the same setting as the password, so an untouched pair compares
    // equal.
    admin_confirm->ChangeValue(shown_text(password_setting));
    serial_number->ChangeValue(shown_text(serial_setting));
    os_version->ChangeValue(shown_text(os_setting));
    // DHCP, the address rows and the DNS fields are left out here because their state also depends
    // on the rules applied in check_settings.
    for (auto [control, setting] : {std::pair{static_cast<wxWindow*>(bridge_mode), bridge_setting},
                                    std::pair{static_cast<wxWindow*>(admin_password), password_setting},
                                    std::pair{static_cast<wxWindow*>(admin_confirm), password_setting},
                                    std::pair{static_cast<wxWindow*>(serial_number), serial_setting},
                                    std::pair{static_cast<wxWindow*>(os_version), os_setting}})
        control->Enable(!setting.is_null());
    // Fields of a setting the device's system lacks (the YV520's first
    // major version) would stand grey whatever DHCP says: there are none.
    dns_box->GetStaticBox()->Show(!dns_setting.is_null());
    dns_box->ShowItems(!dns_setting.is_null());
    show_addresses();
    // With loading still set, this refreshes just the status text; the addresses were shown by the
    // call before it.
    update_status();
    // Hiding or showing the DNS group changes the space it takes, so the sizers must run again.
    Layout();
    loading = false;
}

void Yv5xxGeneralSubPanel::show_addresses()
{
    // The old flag is restored, not cleared: called from load_controls it must stay true until
    // that method ends, while after a poll it goes back to false.
    const bool was_loading = loading;
    loading = true;
    for (std::size_t index = 0; index < addresses.size(); ++index)
        addresses[index]->set_address(yv5xx_general::get_component_uint32(address_settings[index]));
    // Positions the setting does not hold yet show as 0.0.0.0.
    for (std::size_t index = 0; index < dns.size(); ++index)
        dns[index]->set_address(yv5xx_general::get_component_uint32(dns_setting, uint4(index)));
    loading = was_loading;
}

void Yv5xxGeneralSubPanel::update_status() { update_status_text(); }

void Yv5xxGeneralSubPanel::update_status_text()
{
    const auto& manager = deployment->get_manager();
    // A poll refreshes the addresses only while nothing is edited.
    if (!loading && manager && !manager->has_changes())
        show_addresses();
    status->ChangeValue(make_wx_string(yv5xx_status_text(wifi_status_setting.get_rep(), status_v1_setting.get_rep(),
                                                         major, status_v2_setting.get_rep())));
}

// Passwords are read from the controls, since the confirmation is never stored. Addresses come
// from both sides: validity from the field's text, value from the setting. Warnings are appended,
// so messages already in the list stay.
void Yv5xxGeneralSubPanel::check_settings(SubPanelBase*, std::vector<StrAsc>& messages)
{
    Yv5xxCheckInputs in;
    in.bridge = setting_value(bridge_setting);
    in.dhcp = setting_value(dhcp_setting);
    in.admin_password = to_str_asc(admin_password->GetValue()).to_string();
    in.admin_confirm = to_str_asc(admin_confirm->GetValue()).to_string();
    // Only the configuration's ad-hoc modes matter here; the Wi-Fi page
    // checks its own controls.
    in.has_wifi = !wifi_configuration_setting.is_null();
    in.wifi_configuration = setting_value(wifi_configuration_setting);
    for (std::size_t index = 0; index < addresses.size(); ++index) {
        in.address_valid[index] = yv5xx_general::check_ip_control(address_settings[index], *addresses[index]);
        // A row without a setting gets no name here, and its validity above is true.
        if (address_settings[index])
            in.address_names[index] = address_settings[index]->get_desc().get_name().to_string();
    }
    in.ip = yv5xx_general::get_component_uint32(address_settings[0]);
    in.mask = yv5xx_general::get_component_uint32(address_settings[1]);
    in.gateway = yv5xx_general::get_component_uint32(address_settings[2]);
    in.has_dns = !dns_setting.is_null();
    // This page reads no setting for these three and passes them as present.
    in.has_rs232_modbus = in.has_serial_client = in.has_qrio_modbus = true;
    const Yv5xxCheck check = check_yv5xx(in);
    for (const StrAsc& warning : check.warnings)
        messages.push_back(plain_message(warning));
    // An id missing from the map counts as enabled; only an explicit false turns a control off.
    auto enabled = [&check](int id) {
        const auto found = check.enables.find(id);
        return found == check.enables.end() || found->second;
    };
    // The rule and the setting must both agree: an id the rules allow still stays grey when its
    // setting is null. The address and DNS loops below work the same way.
    dhcp->Enable(enabled(id_dhcp) && dhcp_setting);
    for (std::size_t index = 0; index < addresses.size(); ++index)
        addresses[index]->Enable(enabled(int(id_ip_address + index)) && address_settings[index]);
    for (std::size_t index = 0; index < dns.size(); ++index)
        dns[index]->Enable(enabled(int(id_dns_first + index)) && dns_setting);
}

void Yv5xxGeneralSubPanel::on_choice(wxCommandEvent& event)
{
    // Serves both choices; any id other than id_bridge_mode is taken as DHCP, which holds because
    // just those two are bound here.
    const bool bridge = event.GetId() == id_bridge_mode;
    const setting_handle& setting = bridge ? bridge_setting : dhcp_setting;
    if (loading || !setting)
        return;
    // A text the setting refuses leaves it unchanged; the edit counts.
    store_choice_checked(bridge ? *bridge_mode : *dhcp, *setting);
    deployment->on_setting_changed(this);
}

// Typing in the confirmation also ends up here: it stores the password field's text again and
// reports a change, although the confirmation itself is not stored.
void Yv5xxGeneralSubPanel::on_password(wxCommandEvent&)
{
    if (loading || !password_setting)
        return;
    // The confirmation is only compared.
    store_text(to_str_asc(admin_password->GetValue()), *password_setting);
    deployment->on_setting_changed(this);
}

void Yv5xxGeneralSubPanel::on_address(wxCommandEvent& event)
{
    // An id below id_ip_address would give a negative difference, which turns into a very large
    // unsigned number and is caught by the size test.
    const std::size_t index = std::size_t(event.GetId() - id_ip_address);
    if (loading || index >= addresses.size() || !address_settings[index])
        return;
    uint4 address = 0;
    // A text that is no address keeps the setting's value; the check names it.
    if (yv5xx_general::read_address(*addresses[index], address))
        address_settings[index]->get_component(0)->set_uint4(address);
    // Reported even when the text was refused, because the validity of the field has changed
    // although the setting has not.
    deployment->on_setting_changed(this);
}

void Yv5xxGeneralSubPanel::on_dns(wxCommandEvent& event)
{
    const uint4 index = uint4(event.GetId() - id_dns_first);
    if (loading || !dns_setting || index >= dns.size())
        return;
    uint4 address = 0;
    // check_settings passes on no validity for DNS fields, so here a text that is no address
    // leaves the setting alone and reports nothing.
    if (!yv5xx_general::read_address(*dns[index], address))
        return;
    // The component must exist before it is set. With no positions held and index 1, the loop adds
    // two, then the address goes into the second; with two already held it adds none.
    try {
        // Typing into a later field gives the setting the positions before it.
        while (dns_setting->size() <= index)
            dns_setting->add_repeat();
        dns_setting->get_component(index)->set_uint4(address);
    } catch (const std::exception&) {
        // More positions than the setting may hold: it keeps what it has.
        return;
    }
    deployment->on_setting_changed(this);
}

void Yv5xxGeneralSubPanel::on_control_focus(wxCommandEvent& event)
{
    // Lets the event travel on to other handlers after this one.
    event.Skip();
    const int id = event.GetId();
    setting_handle setting;
    switch (id) {
    case id_bridge_mode: setting = bridge_setting; break;
    case id_admin_password:
    case id_admin_confirm: setting = password_setting; break;
    case id_serial_number: setting = serial_setting; break;
    case id_os_version: setting = os_setting; break;
    case id_dhcp: setting = dhcp_setting; break;
    // The newer-numbered status setting wins when both exist; with neither, the handle stays null.
    case id_status: setting = status_v2_setting ? status_v2_setting : status_v1_setting; break;
    default:
        if (id >= id_ip_address && id <= id_gateway)
            setting = address_settings[std::size_t(id - id_ip_address)];
        else if (id >= id_dns_first && id <= id_dns_last)
            setting = dns_setting;
        break;
    }
    // An id that matches no case arrives here with a null setting, as does a control whose setting
    // is absent, and the help call is still made.
    show_setting_help(setting);
}

} // namespace DevYv
