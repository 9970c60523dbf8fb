#include "apps/tunevo/devices/kvu/ppp_sub_panel.h"

#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/wx_string.h"

#include <sstream>

#include <wx/sizer.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::Setting;

namespace DevKvu {

PppSubPanel::PppSubPanel(Deployment* deployment) : StatusSubPanel(deployment, ppp_strings(), id_timer, ethernet_poll)
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    config = new Tev::Gui::MyChoice(this, id_config);
    ip_address = new Tev::Gui::MyIpAddressCtrl(this, id_ip_address);
    user_name = new Tev::Gui::MyTextCtrl(this, id_user_name);
    password = new Tev::Gui::MyTextCtrl(this, id_password, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    dial_string = new Tev::Gui::MyTextCtrl(this, id_dial_string);
    dial_response = new Tev::Gui::MyTextCtrl(this, id_dial_response);
    const std::tuple<uint4, wxWindow*, bool> rows[] = {
        {ppp_config, config, false},          {ppp_ip_address, ip_address, false},
        {ppp_user_name, user_name, true},     {ppp_password, password, true},
        {ppp_dial_string, dial_string, true}, {ppp_dial_response, dial_response, true},
    };
    for (const auto& [label, control, expands] : rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, page_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, expands ? wxEXPAND : 0);
    }
    columns->Add(grid, 1, wxEXPAND | wxALL, 10);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, page_text(ppp_status)), 0, wxBOTTOM, 5);
    status = add_status_text(id_status, status_setting, wxTE_MULTILINE);
    right->Add(status, 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);
    SetSizer(columns);

    Bind(wxEVT_COMMAND_SET_FOCUS, &PppSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_CHOICE, &PppSubPanel::on_config_choice, this, id_config);
    Bind(wxEVT_TEXT, &PppSubPanel::on_ip_address_text, this, id_ip_address);
    Bind(wxEVT_TEXT, &PppSubPanel::on_user_name_text, this, id_user_name);
    Bind(wxEVT_TEXT, &PppSubPanel::on_password_text, this, id_password);
    Bind(wxEVT_TEXT, &PppSubPanel::on_dial_string_text, this, id_dial_string);
    Bind(wxEVT_TEXT, &PppSubPanel::on_dial_response_text, this, id_dial_response);
}

Tev::Gui::MyTextCtrl* PppSubPanel::get_text_field(int id) const
{
    switch (id) {
    case id_user_name: return user_name;
    case id_password: return password;
    case id_dial_string: return dial_string;
    case id_dial_response: return dial_response;
    default: return nullptr;
    }
}

int4 PppSubPanel::component_of(int id) const
{
    const PppIndices indices = device->get_ppp_indices();
    switch (id) {
    case id_config: return indices.config;
    case id_ip_address: return indices.ip;
    case id_user_name: return indices.user;
    case id_password: return indices.password;
    case id_dial_string: return indices.dial_string;
    case id_dial_response: return indices.dial_response;
    default: return -1;
    }
}

void PppSubPanel::refresh_from_settings()
{
    loading = true;
    ppp_setting = get_setting(125);
    status_setting = get_setting(126);
    if (!status_setting)
        status_setting = get_setting(115);
    // A missing setting, manager or description ends the filling where it
    // stands; the page goes on with what it has.
    try {
        if (!ppp_setting)
            throw Tev::SharedPtrException<Setting>();
        const PppIndices indices = device->get_ppp_indices();
        config->Clear();
        if (auto items = enum_choice_items(*ppp_setting->get_component(uint4(indices.config)),
                                           {Tev::Tunevo::SettingComp::type_enum, Tev::Tunevo::SettingComp::type_enumi4},
                                           get_settings_minor_version()))
            for (const auto& item : *items)
                config->add_choice(make_wx_string(item.name), item.value);
        const uint4 refresh_interval = get_refresh_interval();
        config->select_by_data(ppp_setting->get_comp_int4(uint4(indices.config)));

        std::ostringstream address;
        ppp_setting->format_component(address, uint4(indices.ip), true);
        ip_address->ChangeValue(wxString::FromUTF8(address.str().c_str()));
        for (int id : {int(id_user_name), int(id_password), int(id_dial_string), int(id_dial_response)}) {
            StrAsc text;
            ppp_setting->format_component(text, uint4(component_of(id)));
            get_text_field(id)->ChangeValue(make_wx_string(text));
        }
        if (!status_setting)
            throw Tev::SharedPtrException<Setting>();
        show_status();
        start_timer(refresh_interval);
    } catch (const std::exception&) {
    }
    loading = false;
    update_enables();
}

void PppSubPanel::update_enables()
{
    const bool enabled = PppSubPanelHelpers::fields_enabled(config->get_selected_data());
    ip_address->Enable(enabled);
    for (int id : {int(id_user_name), int(id_password), int(id_dial_string), int(id_dial_response)})
        get_text_field(id)->Enable(enabled);
}

void PppSubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>& messages)
{
    for (const StrAsc& text : PppSubPanelHelpers::error_list(errors))
        messages.push_back(text);
}

void PppSubPanel::on_config_choice(wxCommandEvent&)
{
    if (!loading) {
        try {
            if (ppp_setting && config->get_selected_data() >= 0) {
                ppp_setting->get_component(uint4(component_of(id_config)))->set_int4(config->get_selected_data());
                deployment->on_sub_panel_changed(this);
            }
        } catch (const std::exception&) {
        }
    }
    update_enables();
}

void PppSubPanel::on_ip_address_text(wxCommandEvent&)
{
    if (loading || !ppp_setting)
        return;
    try {
        ppp_setting->get_component(uint4(component_of(id_ip_address)))->set_uint4(ip_address->get_address());
        deployment->on_sub_panel_changed(this);
    } catch (const std::exception&) {
    }
}

void PppSubPanel::on_entry_text(wxCommandEvent& event)
{
    if (loading || !ppp_setting)
        return;
    const int id = event.GetId();
    StrAsc* error = &errors.user_name;
    PppText format = ppp_invalid_user_name;
    if (id == id_password) {
        error = &errors.password;
        format = ppp_invalid_password;
    } else if (id == id_dial_string) {
        error = &errors.dial_string;
        format = ppp_invalid_dial_string;
    } else if (id == id_dial_response) {
        error = &errors.dial_response;
        format = ppp_invalid_dial_response;
    }
    SharedPtr<Tev::Tunevo::SettingComp::CompBase> comp;
    try {
        comp = ppp_setting->get_component(uint4(component_of(id)));
    } catch (const std::out_of_range&) {
        return;   // a catalogue whose setting lacks the field: nothing to store
    }
    *error = store_checked(*comp, to_str_asc(get_text_field(id)->GetValue()), ppp_strings().get_string(format));
    deployment->on_sub_panel_changed(this);
}

void PppSubPanel::on_control_focus(wxCommandEvent& event)
{
    if (!deployment->is_loaded())
        return;
    const int4 index = component_of(event.GetId());
    if (index >= 0 && ppp_setting)
        show_component_description(ppp_setting, uint4(index));
}

} // namespace DevKvu
