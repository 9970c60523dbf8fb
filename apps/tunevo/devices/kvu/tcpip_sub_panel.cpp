/*
 * Builds the Ethernet controls and moves values between them and settings 110 to 113, while
 * setting 115 is shown as polled status text. refresh_from_settings has to run before any edit,
 * because it fetches the settings the handlers write into. A change handler stores its value and
 * tells the deployment, whose round comes back through on_settings_changed to check the address
 * texts and set the enables.
 */
#include "apps/tunevo/devices/kvu/tcpip_sub_panel.h"

#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_enum.h"

#include <sstream>

#include <wx/scopeguard.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;

namespace DevKvu {

TcpipSubPanel::TcpipSubPanel(Deployment* deployment)
    : StatusSubPanel(deployment, tcpip_strings(), id_timer, ethernet_poll)
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    // Tab order follows the order of creation, so the controls are made in the order of their
    // rows.
    power_choice = new Tev::Gui::MyChoice(this, id_power);
    ip_address = new Tev::Gui::MyIpAddressCtrl(this, id_ip_address);
    subnet_mask = new Tev::Gui::MyIpAddressCtrl(this, id_subnet_mask);
    gateway = new Tev::Gui::MyIpAddressCtrl(this, id_gateway);
    const std::pair<uint4, wxWindow*> rows[] = {
        {tcpip_power, power_choice},
        {tcpip_ip_address, ip_address},
        {tcpip_subnet_mask, subnet_mask},
        {tcpip_gateway, gateway},
    };
    for (const auto& [label, control] : rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, page_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control);
    }
    left->Add(grid, 0, wxBOTTOM, 10);
    columns->Add(left, 0, wxALL, 10);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // The information member is still empty here; its address is registered, and
    // refresh_from_settings fills it later.
    info = add_status_text(id_info, information, wxTE_MULTILINE);
    right->Add(info, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);
    columns->Add(right, 1, wxEXPAND);
    SetSizer(columns);

    Bind(wxEVT_CHOICE, &TcpipSubPanel::on_power_choice, this, id_power);
    Bind(wxEVT_TEXT, &TcpipSubPanel::on_ip_address_text, this, id_ip_address);
    Bind(wxEVT_TEXT, &TcpipSubPanel::on_subnet_mask_text, this, id_subnet_mask);
    Bind(wxEVT_TEXT, &TcpipSubPanel::on_gateway_text, this, id_gateway);
    Bind(wxEVT_COMMAND_SET_FOCUS, &TcpipSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
}

void TcpipSubPanel::refresh_from_settings()
{
    // Read first, so that a missing manager or description throws before any setting or control
    // has been touched.
    const uint4 refresh_interval = get_refresh_interval();

    power = get_setting(110);
    address = get_setting(111);
    mask = get_setting(112);
    gateway_setting = get_setting(113);
    information = get_setting(115);

    loading = true;
    wxON_BLOCK_EXIT_SET(loading, false);
    if (power) {
        // The choices are filled once, and later refreshes just select. Each entry carries its
        // enum value as data, so the selection goes by value and not by position. The reference
        // cast throws if component 0 is not an enum.
        if (power_choice->GetCount() == 0) {
            const auto& desc =
                dynamic_cast<const Tev::Tunevo::SettingComp::CompEnumDesc&>(*power->get_component(0)->get_desc());
            for (const auto& item : desc.get_items())
                power_choice->add_choice(make_wx_string(item.name), int(item.value));
        }
        power_choice->select_by_data(power->get_comp_int4(0));
    }
    power_choice->Enable(!power.is_null());

    // Power may be absent, but the three addresses and the information may not. An empty one
    // throws here, before start_timer, so this refresh does not start the polling; the exit guard
    // still clears loading.
    ip_address->ChangeValue(readable_component_text(*required_setting(address)));
    subnet_mask->ChangeValue(readable_component_text(*required_setting(mask)));
    gateway->ChangeValue(readable_component_text(*required_setting(gateway_setting)));
    // show_status dereferences the setting unchecked, so it is tested first.
    required_setting(information);
    show_status();

    start_timer(refresh_interval);
    update_enables();
}

void TcpipSubPanel::update_enables()
{
    const uint4 ip = required_setting(address)->get_component(0)->get_uint4();
    std::optional<int4> power_value;
    if (power)
        power_value = power->get_comp_int4(0);
    const auto enables = TcpipSubPanelHelpers::ethernet_rule(power_value, ip);
    power_choice->Enable(enables.power);
    ip_address->Enable(enables.address);
    subnet_mask->Enable(enables.mask_and_gateway);
    gateway->Enable(enables.mask_and_gateway);
}

void TcpipSubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>& messages)
{
    // A text that is no address is named, and Apply waits until it reads.
    check_ip_address_field(messages, address, ip_address);
    check_ip_address_field(messages, mask, subnet_mask);
    check_ip_address_field(messages, gateway_setting, gateway);
    // Before the first refresh there is no address, and update_enables would throw.
    if (address)
        update_enables();
}

void TcpipSubPanel::on_power_choice(wxCommandEvent&)
{
    if (loading)
        return;
    required_setting(power)->get_component(0)->set_int4(power_choice->get_selected_data());
    deployment->on_sub_panel_changed(this);
}

void TcpipSubPanel::on_address_text(wxCommandEvent& event)
{
    if (loading)
        return;
    Tev::Gui::MyIpAddressCtrl* field = ip_address;
    const SharedPtr<Setting>* setting = &address;
    if (event.GetId() == id_subnet_mask) {
        field = subnet_mask;
        setting = &mask;
    } else if (event.GetId() == id_gateway) {
        field = gateway;
        setting = &gateway_setting;
    }
    // A text that is no whole address (a part typed, or "300.1.2.3") reads
    // as 255.255.255.255: the setting keeps its value until the text reads,
    // and the notebook's round names the field meanwhile.
    const uint4 typed = field->get_address();
    if (typed != 0xFFFFFFFF || field->GetValue().Trim().Trim(false) == "255.255.255.255")
        required_setting(*setting)->get_component(0)->set_uint4(typed);
    // Told even when nothing was stored, so that the message for an unreadable text appears, and
    // goes again once the text reads.
    deployment->on_sub_panel_changed(this);
}

void TcpipSubPanel::on_control_focus(wxCommandEvent& event)
{
    if (!deployment->is_loaded())
        return;
    switch (event.GetId()) {
    case id_power: show_component_description(power); break;
    case id_ip_address: show_component_description(address); break;
    case id_subnet_mask: show_component_description(mask); break;
    case id_gateway: show_component_description(gateway_setting); break;
    default: show_status_description(event.GetId()); break;
    }
}

} // namespace DevKvu
