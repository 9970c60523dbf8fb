#include "apps/tunevo/devices/kvu/qrio_ip_sub_panel.h"

#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/wx_string.h"

#include <sstream>

#include <wx/scopeguard.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Tunevo::Setting;

namespace DevKvu {

QrioIpSubPanel::QrioIpSubPanel(Deployment* deployment)
    : StatusSubPanel(deployment, qrio_ip_strings(), id_timer, qrio_ip_poll)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* boxes = new wxFlexGridSizer(2, 10, 10);
    for (int n = 0; n < 2; ++n) {
        const int base = n == 0 ? id_enabled_1 : id_enabled_2;
        wxString title = page_text(qrio_interface);
        title.Replace("%1%", wxString::Format("%d", n + 1));
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        Interface& port = ports[n];
        port.enabled = new Tev::Gui::MyCheckBox(box->GetStaticBox(), base, page_text(qrio_enabled));
        port.address = new Tev::Gui::MyIpAddressCtrl(box->GetStaticBox(), base + 1);
        port.mask = new Tev::Gui::MyIpAddressCtrl(box->GetStaticBox(), base + 2);
        port.gateway = new Tev::Gui::MyIpAddressCtrl(box->GetStaticBox(), base + 3);
        grid->Add(port.enabled, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(10, 10);
        const std::pair<uint4, wxWindow*> rows[] = {
            {qrio_ip_address, port.address}, {qrio_subnet_mask, port.mask}, {qrio_gateway, port.gateway}};
        for (const auto& [label, control] : rows) {
            grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, page_text(label)), 0,
                      wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
            grid->Add(control);
        }
        box->Add(grid, 0, wxALL, 5);
        boxes->Add(box, 0, wxALL, 10);
    }
    column->Add(boxes, 0);
    status = add_status_text(id_status, status_setting, wxTE_MULTILINE);
    column->Add(status, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(column);

    Bind(wxEVT_COMMAND_SET_FOCUS, &QrioIpSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_CHECKBOX, &QrioIpSubPanel::on_enabled, this, id_enabled_1);
    Bind(wxEVT_CHECKBOX, &QrioIpSubPanel::on_enabled, this, id_enabled_2);
    Bind(wxEVT_TEXT, &QrioIpSubPanel::on_address_text, this, id_address_1, id_gateway_1);
    Bind(wxEVT_TEXT, &QrioIpSubPanel::on_address_text, this, id_address_2, id_gateway_2);
}

void QrioIpSubPanel::refresh_from_settings()
{
    using namespace QrioIpSubPanelHelpers;
    const uint4 refresh_interval = get_refresh_interval();

    loading = true;
    wxON_BLOCK_EXIT_SET(loading, false);
    enable_setting = get_setting(enable_flags);
    status_setting = get_setting(status_ids[0]);
    if (!status_setting)
        status_setting = get_setting(status_ids[1]);
    required_setting(status_setting);
    show_status();
    for (int n = 0; n < 2; ++n) {
        Interface& port = ports[n];
        if (enable_setting)
            port.enabled->SetValue(enable_setting->get_comp_int4(uint4(n + 1)) != 0);
        port.address_setting = get_setting(interfaces[n].address);
        port.mask_setting = get_setting(interfaces[n].mask);
        port.gateway_setting = get_setting(interfaces[n].gateway);
        if (port.address_setting) {
            port.address->ChangeValue(readable_component_text(*port.address_setting));
            port.mask->ChangeValue(readable_component_text(*required_setting(port.mask_setting)));
            port.gateway->ChangeValue(readable_component_text(*required_setting(port.gateway_setting)));
        }
    }
    start_timer(refresh_interval);
    update_enables();
}

void QrioIpSubPanel::update_enables()
{
    for (int n = 0; n < 2; ++n) {
        Interface& port = ports[n];
        std::optional<int4> flag;
        if (enable_setting)
            flag = enable_setting->get_comp_int4(uint4(n + 1));
        const uint4 address = port.address_setting ? port.address_setting->get_component(0)->get_uint4() : 0;
        const auto enables = QrioIpSubPanelHelpers::interface_rule(flag, !port.address_setting.is_null(), address);
        port.enabled->Enable(enables.check);
        port.address->Enable(enables.address);
        port.mask->Enable(enables.mask_and_gateway);
        port.gateway->Enable(enables.mask_and_gateway);
    }
}

void QrioIpSubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>&) { update_enables(); }

void QrioIpSubPanel::on_enabled(wxCommandEvent& event)
{
    if (loading || !enable_setting)
        return;
    const int n = event.GetId() == id_enabled_1 ? 0 : 1;
    enable_setting->get_component(uint4(n + 1))->set_int4(ports[n].enabled->GetValue() ? 1 : 0);
    deployment->on_sub_panel_changed(this);
}

void QrioIpSubPanel::on_address_text(wxCommandEvent& event)
{
    const int id = event.GetId();
    const int n = id >= id_enabled_2 ? 1 : 0;
    Interface& port = ports[n];
    const int field = id - (n == 0 ? id_enabled_1 : id_enabled_2);
    if (field == 1) {
        const uint4 typed = port.address->get_address();
        if (!loading && port.address_setting) {
            port.address_setting->get_component(0)->set_uint4(typed);
            deployment->on_sub_panel_changed(this);
        }
        // At once while typing, before the notebook's round.
        const bool on = port.address->IsEnabled() && typed != 0;
        port.mask->Enable(on);
        port.gateway->Enable(on);
        return;
    }
    if (loading)
        return;
    const SharedPtr<Setting>& setting = field == 2 ? port.mask_setting : port.gateway_setting;
    Tev::Gui::MyIpAddressCtrl* control = field == 2 ? port.mask : port.gateway;
    if (!setting)
        return;
    setting->get_component(0)->set_uint4(control->get_address());
    deployment->on_sub_panel_changed(this);
}

void QrioIpSubPanel::on_control_focus(wxCommandEvent& event)
{
    if (!deployment->is_loaded())
        return;
    const int id = event.GetId();
    if (show_status_description(id))
        return;
    if (id < id_enabled_1 || id > id_gateway_2)
        return;
    const int n = id >= id_enabled_2 ? 1 : 0;
    const int field = id - (n == 0 ? id_enabled_1 : id_enabled_2);
    const Interface& port = ports[n];
    switch (field) {
    case 0: show_component_description(enable_setting, uint4(n + 1)); break;
    case 1: show_component_description(port.address_setting); break;
    case 2: show_component_description(port.mask_setting); break;
    default: show_component_description(port.gateway_setting); break;
    }
}

} // namespace DevKvu
