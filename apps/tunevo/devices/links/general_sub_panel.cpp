#include "apps/tunevo/devices/links/general_sub_panel.h"

#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/wx_string.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;

namespace DevYv {

namespace yv_general {

wxString general_text(uint4 id) { return make_wx_string(general_strings().get_string(id)); }

std::string plain(const SubPanelBase::setting_handle& setting)
{
    if (!setting || setting->size() == 0)
        return std::string();
    return std::string(setting->get_component(0)->get_formatted().view());
}

} // namespace yv_general

using yv_general::general_text;

GeneralSubPanel::GeneralSubPanel(Deployment* deployment) : SubPanelBase(deployment)
{
    using namespace Tev::Gui;
    bridge_mode = new MyChoice(this, id_bridge_mode);
    password = new MyPasswordCtrl(this, id_password);
    serial_number = new MyTextCtrl(this, id_serial_number, wxString(), wxDefaultPosition, wxSize(150, -1),
                                   wxTE_READONLY);
    os_version = new MyTextCtrl(this, id_os_version, wxString(), wxDefaultPosition, wxSize(150, -1), wxTE_READONLY);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto label = [this](uint4 id) { return new wxStaticText(this, wxID_ANY, general_text(id)); };
    auto* first = new wxFlexGridSizer(2, 10, 5);
    first->Add(label(general_bridge_mode), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    first->Add(bridge_mode, 0);
    first->Add(label(general_admin_password), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    first->Add(password, 0);
    sizer->Add(first, 0, wxALL, 10);
    auto* second = new wxFlexGridSizer(2, 10, 5);
    second->Add(label(general_serial_number), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    second->Add(serial_number, 0);
    second->Add(label(general_os_version), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    second->Add(os_version, 0);
    sizer->Add(second, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* network = new wxStaticBoxSizer(wxHORIZONTAL, this, general_text(general_network));
    wxWindow* box = network->GetStaticBox();
    auto box_label = [box](uint4 id) { return new wxStaticText(box, wxID_ANY, general_text(id)); };
    dhcp = new MyChoice(box, id_dhcp);
    ip_address = new MyIpAddressCtrl(box, id_ip_address);
    netmask = new MyIpAddressCtrl(box, id_netmask);
    gateway = new MyIpAddressCtrl(box, id_gateway);
    auto* addresses = new wxFlexGridSizer(2, 10, 5);
    addresses->Add(box_label(general_dhcp), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    addresses->Add(dhcp, 0);
    addresses->Add(box_label(general_ip_address), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    addresses->Add(ip_address, 0);
    addresses->Add(box_label(general_netmask), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    addresses->Add(netmask, 0);
    addresses->Add(box_label(general_gateway), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    addresses->Add(gateway, 0);
    network->Add(addresses, 0, wxALL, 5);
    auto* dns_box = new wxStaticBoxSizer(wxVERTICAL, box, general_text(general_dns_servers));
    for (std::size_t index = 0; index < dns.size(); ++index) {
        if (index != 0)
            dns_box->Add(10, 10);
        dns[index] = new MyIpAddressCtrl(dns_box->GetStaticBox(), int(id_dns_first + index));
        dns_box->Add(dns[index], 0, wxALL, 2);
    }
    network->Add(dns_box, 0, wxALL, 5);
    auto* status_box = new wxStaticBoxSizer(wxVERTICAL, box, general_text(general_status));
    status = new MyTextCtrl(status_box->GetStaticBox(), id_status, wxString(), wxDefaultPosition, wxSize(220, 80),
                            wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, wxS("text"));
    status_box->Add(status, 1, wxEXPAND | wxALL, 2);
    network->Add(status_box, 1, wxEXPAND | wxALL, 5);
    sizer->Add(network, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    missing = new wxStaticText(this, id_missing, wxString());
    missing->SetForegroundColour(*wxRED);
    sizer->Add(missing, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    Bind(wxEVT_COMMAND_SET_FOCUS, &GeneralSubPanel::on_control_focus, this, id_focus_first, id_missing);
    Bind(wxEVT_CHOICE, &GeneralSubPanel::on_bridge_mode, this, id_bridge_mode);
    Bind(wxEVT_TEXT, &GeneralSubPanel::on_password_changed, this, id_password);
    Bind(wxEVT_CHOICE, &GeneralSubPanel::on_dhcp, this, id_dhcp);
    Bind(wxEVT_TEXT, &GeneralSubPanel::on_ip_changed, this, id_ip_address);
    Bind(wxEVT_TEXT, &GeneralSubPanel::on_netmask_changed, this, id_netmask);
    Bind(wxEVT_TEXT, &GeneralSubPanel::on_gateway_changed, this, id_gateway);
    Bind(wxEVT_TEXT, &GeneralSubPanel::on_dns_changed, this, id_dns_first, id_dns_last);
}

wxString GeneralSubPanel::get_title()
{
    const auto& manager = deployment->get_manager();
    if (manager && manager->get_description())
        return make_wx_string(manager->get_model_no(true));
    return make_wx_string(device->get_model_name());
}

void GeneralSubPanel::load_controls()
{
    loading = true;
    const uint1 minor = device->get_settings_minor_version();
    std::vector<wxString> absent;
    auto take = [&](uint4 key, wxWindow* control, uint4 label) {
        setting_handle found = get_setting(key);
        control->Enable(!found.is_null());
        if (!found)
            absent.push_back(general_text(label));
        return found;
    };
    bridge_setting = take(key_bridge_mode, bridge_mode, general_bridge_mode);
    if (bridge_setting)
        load_choice_for_minor(*bridge_mode, *bridge_setting, minor);
    password_setting = take(key_admin_password, password, general_admin_password);
    password->get_text_part()->ChangeValue(shown_text(password_setting));
    serial_setting = take(key_serial_number, serial_number, general_serial_number);
    serial_number->ChangeValue(shown_text(serial_setting));
    os_setting = take(key_os_version, os_version, general_os_version);
    os_version->ChangeValue(shown_text(os_setting));
    dhcp_setting = take(key_dhcp, dhcp, general_dhcp);
    if (dhcp_setting)
        load_choice_for_minor(*dhcp, *dhcp_setting, minor);
    ip_setting = take(key_ip_address, ip_address, general_ip_address);
    mask_setting = take(key_netmask, netmask, general_netmask);
    gateway_setting = take(key_gateway, gateway, general_gateway);
    for (auto [field, setting] : {std::pair{ip_address, ip_setting}, std::pair{netmask, mask_setting},
                                  std::pair{gateway, gateway_setting}})
        field->set_address(setting && setting->size() != 0 ? setting->get_component(0)->get_uint4() : 0);
    dns_setting = get_setting(key_dns);
    if (!dns_setting)
        absent.push_back(general_text(general_dns_servers));
    const std::array<uint4, 3> servers = dns_setting ? read_dns_servers(*dns_setting) : std::array<uint4, 3>{};
    for (std::size_t index = 0; index < dns.size(); ++index)
        dns[index]->set_address(servers[index]);
    invalid_fields.clear();
    network_status_setting = get_setting(key_network_status);
    wifi_status_setting = get_setting(key_wifi_status);
    update_status();

    wxString said;
    for (const wxString& name : absent) {
        if (!said.empty())
            said += wxS("\n");
        said += make_wx_string(missing_setting_text(to_str_asc(name)));
    }
    missing->SetLabel(said);
    Layout();
    apply_enable_rules();
    loading = false;
}

void GeneralSubPanel::update_status()
{
    status->ChangeValue(make_wx_string(general_status_text(wifi_status_setting.get_rep(), network_status_setting.get_rep())));
}

void GeneralSubPanel::apply_enable_rules()
{
    const GeneralEnables enables = general_enables(yv_general::plain(bridge_setting), yv_general::plain(dhcp_setting));
    dhcp->Enable(enables.dhcp && dhcp_setting);
    ip_address->Enable(enables.addresses && ip_setting);
    netmask->Enable(enables.addresses && mask_setting);
    gateway->Enable(enables.addresses && gateway_setting);
    for (auto* field : dns)
        field->Enable(enables.addresses && dns_setting);
}

void GeneralSubPanel::check_settings(SubPanelBase*, std::vector<StrAsc>& messages)
{
    auto value = [](const setting_handle& setting) {
        return setting && setting->size() != 0 ? setting->get_component(0)->get_uint4() : 0u;
    };
    if (dhcp_setting && ip_setting && mask_setting && gateway_setting)
        for (uint4 found : check_general(yv_general::plain(dhcp_setting), value(ip_setting), value(mask_setting),
                                         value(gateway_setting)))
            messages.push_back(general_strings().get_string(found));
    for (uint4 label : invalid_fields)
        messages.push_back(general_strings().format(general_address_invalid, {general_strings().get_string(label).c_str()}));
    apply_enable_rules();
}

void GeneralSubPanel::refused(const std::exception& error)
{
    wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), get_title(), wxOK | wxICON_ERROR);
    Tev::Gui::show_modal(box);
}

void GeneralSubPanel::on_bridge_mode(wxCommandEvent&)
{
    if (loading || !bridge_setting)
        return;
    set_setting_from_choice(*bridge_setting, *bridge_mode);
    deployment->on_setting_changed(this);
}

void GeneralSubPanel::on_dhcp(wxCommandEvent&)
{
    if (loading || !dhcp_setting)
        return;
    set_setting_from_choice(*dhcp_setting, *dhcp);
    deployment->on_setting_changed(this);
}

void GeneralSubPanel::on_password_changed(wxCommandEvent&)
{
    if (loading || !password_setting)
        return;
    try {
        password_setting->set_comp_value(to_str_asc(password->get_text_part()->GetValue()), 0, true);
    } catch (const std::exception& error) {
        // The setting keeps its value, and the field shows it again.
        refused(error);
        password->get_text_part()->ChangeValue(shown_text(password_setting));
        return;
    }
    deployment->on_setting_changed(this);
}

bool GeneralSubPanel::read_address(const Tev::Gui::MyIpAddressCtrl& field, uint4& address)
{
    address = field.get_address();
    // get_address gives 0xFFFFFFFF for a text that is no address; the
    // broadcast address itself is one.
    return address != 0xFFFFFFFFu || field.GetValue().Strip(wxString::both) == wxS("255.255.255.255");
}

void GeneralSubPanel::on_ip_changed(wxCommandEvent& event) { on_address_changed(event); }
void GeneralSubPanel::on_netmask_changed(wxCommandEvent& event) { on_address_changed(event); }
void GeneralSubPanel::on_gateway_changed(wxCommandEvent& event) { on_address_changed(event); }

void GeneralSubPanel::on_address_changed(wxCommandEvent& event)
{
    if (loading)
        return;
    Tev::Gui::MyIpAddressCtrl* field = nullptr;
    setting_handle setting;
    uint4 label = 0;
    switch (event.GetId()) {
    case id_ip_address: field = ip_address; setting = ip_setting; label = general_ip_address; break;
    case id_netmask: field = netmask; setting = mask_setting; label = general_netmask; break;
    case id_gateway: field = gateway; setting = gateway_setting; label = general_gateway; break;
    default: return;
    }
    if (!setting)
        return;
    uint4 address = 0;
    if (read_address(*field, address)) {
        invalid_fields.erase(label);
        setting->get_component(0)->set_uint4(address);
    } else {
        invalid_fields.insert(label);
    }
    deployment->on_setting_changed(this);
}

void GeneralSubPanel::on_dns_changed(wxCommandEvent&)
{
    if (loading || !dns_setting)
        return;
    std::array<uint4, 3> fields{};
    bool valid = true;
    for (std::size_t index = 0; index < dns.size(); ++index)
        valid = read_address(*dns[index], fields[index]) && valid;
    if (valid) {
        invalid_fields.erase(general_dns_servers);
        write_dns_servers(*dns_setting, fields);
    } else {
        invalid_fields.insert(general_dns_servers);
    }
    deployment->on_setting_changed(this);
}

void GeneralSubPanel::on_control_focus(wxCommandEvent& event)
{
    event.Skip();
    setting_handle setting;
    switch (event.GetId()) {
    case id_bridge_mode: setting = bridge_setting; break;
    case id_password: setting = password_setting; break;
    case id_serial_number: setting = serial_setting; break;
    case id_os_version: setting = os_setting; break;
    case id_dhcp: setting = dhcp_setting; break;
    case id_ip_address: setting = ip_setting; break;
    case id_netmask: setting = mask_setting; break;
    case id_gateway: setting = gateway_setting; break;
    case id_status: setting = network_status_setting; break;
    default:
        if (event.GetId() >= id_dns_first && event.GetId() <= id_dns_last)
            setting = dns_setting;
        break;
    }
    show_setting_help(setting);
}

} // namespace DevYv
