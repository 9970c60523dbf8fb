/*
 * Builds the page from one table of rows, each tying a control id to a label, a setting key, a
 * control and a setting handle. load_controls fills the controls from the device's settings. A
 * later edit reaches on_choice or on_spin, which finds the row by control id, tries to store the
 * value, records or clears a refusal and then tells the deployment. check_settings hands the
 * recorded refusals over and works out again which rows are on.
 */
#include "apps/tunevo/devices/links/qrio_sub_panel.h"

#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/port_rules.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

using Tev::Gui::make_wx_string;

namespace DevYv {

QrioSubPanel::QrioSubPanel(Deployment* deployment) : SubPanelBase(deployment)
{
    using namespace Tev::Gui;
    rows = {
        {id_configuration, qrio_configuration, key_qrio_configuration, nullptr, {}},
        {id_service_port, qrio_service_port, key_qrio_service_port, nullptr, {}},
        {id_sdc_address, qrio_sdc_address, key_qrio_sdc_address, nullptr, {}},
        {id_beacon, qrio_beacon, key_qrio_beacon, nullptr, {}},
        {id_verify, qrio_verify, key_qrio_verify, nullptr, {}},
        {id_modbus_timeout, qrio_modbus_timeout, key_qrio_modbus_timeout, nullptr, {}},
    };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    for (SettingRow& row : rows) {
        // The control made here must fit the handler bound to its id below: on_choice and on_spin
        // cast row.control with static_cast, so a row given the other kind of control would be
        // undefined behaviour.
        switch (row.id) {
        case id_configuration:
        case id_sdc_address: row.control = new MyChoice(this, row.id); break;
        case id_service_port: row.control = new MySpinCtrl(this, row.id, 1, 65535, 1); break;
        case id_modbus_timeout: row.control = new MySpinCtrl(this, row.id, 100, 10000, 100); break;
        default: row.control = new MySpinCtrl(this, row.id, 0, 65535, 0); break;
        }
        grid->Add(new wxStaticText(this, wxID_ANY, page_text(SharedPage::qrio, row.label)), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(row.control, 0);
    }
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    Bind(wxEVT_COMMAND_SET_FOCUS, &QrioSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_CHOICE, &QrioSubPanel::on_choice, this, id_configuration);
    Bind(wxEVT_CHOICE, &QrioSubPanel::on_choice, this, id_sdc_address);
    // Spin and choice ids are interleaved (10352 is a choice between the spins 10351 and 10353),
    // so the ids are bound one by one and not as a range.
    for (int id : {id_service_port, id_beacon, id_verify, id_modbus_timeout})
        Bind(wxEVT_TEXT, &QrioSubPanel::on_spin, this, id);
}

wxString QrioSubPanel::get_title() { return page_text(SharedPage::qrio, qrio_title); }

void QrioSubPanel::load_controls()
{
    // Change events raised while the rows are being filled must not be stored back as if the user
    // had typed them; both edit handlers return early while this is set.
    loading = true;
    const uint1 minor = device->get_settings_minor_version();
    load_rows(*this, rows, minor);
    error_text = StrAsc();
    refused.clear();
    loading = false;
    // Runs after load_rows because the configuration row's setting decides which other rows are
    // on.
    update_enabled_controls();
}

void QrioSubPanel::update_enabled_controls()
{
    const QrioEnables enables = qrio_enables(setting_value(get_setting(key_bridge_mode)),
                                             setting_value(find_row(rows, id_configuration)->setting));
    enable_rows(rows, {{id_configuration, enables.configuration},
                       {id_service_port, enables.service_port},
                       {id_sdc_address, enables.sdc_address},
                       {id_beacon, enables.beacon},
                       {id_verify, enables.verify},
                       {id_modbus_timeout, enables.modbus_timeout}});
}

void QrioSubPanel::check_settings(SubPanelBase*, std::vector<StrAsc>& messages)
{
    if (error_text.length() != 0)
        messages.push_back(error_text);
    for (const auto& [id, message] : refused)
        messages.push_back(message);
    // The bridge mode is read here but has no row on this page, so a change made elsewhere takes
    // effect on these controls at this call.
    update_enabled_controls();
}

void QrioSubPanel::on_choice(wxCommandEvent& event)
{
    SettingRow* row = find_row(rows, event.GetId());
    if (loading || row == nullptr || !row->setting)
        return;
    // An empty reason means the setting took the value. Otherwise only the fact of the refusal is
    // used: the message is built from the row's label, and the reason's own text is dropped.
    const StrAsc reason = store_choice_checked(*static_cast<Tev::Gui::MyChoice*>(row->control), *row->setting);
    if (reason.length() != 0)
        refused[row->id] = qrio_strings().format(qrio_value_refused,
                                                 {qrio_strings().get_string(row->label).c_str()});
    else
        refused.erase(row->id);
    deployment->on_setting_changed(this);
}

void QrioSubPanel::on_spin(wxCommandEvent& event)
{
    SettingRow* row = find_row(rows, event.GetId());
    if (loading || row == nullptr || !row->setting)
        return;
    const StrAsc reason = store_spin(*static_cast<Tev::Gui::MySpinCtrl*>(row->control), *row->setting);
    // The time-out has a text of its own and is kept apart from the map, so check_settings can
    // list it before the other refusals.
    if (row->id == id_modbus_timeout)
        error_text = reason.length() != 0 ? qrio_strings().get_string(qrio_modbus_out_of_range) : StrAsc();
    else if (reason.length() != 0)
        refused[row->id] = qrio_strings().format(qrio_value_refused,
                                                 {qrio_strings().get_string(row->label).c_str()});
    else
        refused.erase(row->id);
    deployment->on_setting_changed(this);
}

void QrioSubPanel::on_control_focus(wxCommandEvent& event)
{
    event.Skip();
    if (SettingRow* row = find_row(rows, event.GetId()))
        show_setting_help(row->setting);
}

} // namespace DevYv
