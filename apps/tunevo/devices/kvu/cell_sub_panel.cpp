#include "apps/tunevo/devices/kvu/cell_sub_panel.h"

#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "gui/controls.h"
#include "gui/wx_string.h"

#include <wx/scopeguard.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::Setting;

namespace DevKvu {

void fill_enum_choice_once(Tev::Gui::MyChoice* choice, const SharedPtr<Setting>& setting, uint4 index)
{
    const auto& comp = setting->get_component(index);
    for (const auto& item : fill_once_items(*comp, choice->GetCount()))
        choice->add_choice(make_wx_string(item.name), item.value);
    choice->select_by_data(comp->get_int4());
}

CellSubPanel::CellSubPanel(Deployment* deployment) : StatusSubPanel(deployment, cell_strings(), id_timer, ethernet_poll)
{
    for (int i = 0; i < 5; ++i)
        choices[i] = new Tev::Gui::MyChoice(this, i == 0 ? id_enable : i == 4 ? id_timeout : id_start_time + i - 1);
    texts[0] = new Tev::Gui::MyTextCtrl(this, id_apn);
    texts[1] = new Tev::Gui::MyTextCtrl(this, id_url);
    // The network text last: the poll gate asks about it.
    texts[2] = add_status_text(id_state, state, 0);
    texts[3] = add_status_text(id_strength, strength, 0);
    texts[4] = add_status_text(id_quality, quality, 0);
    texts[5] = add_status_text(id_network, network, wxTE_MULTILINE);

    auto make_grid = [] {
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        grid->AddGrowableCol(1);
        return grid;
    };
    auto add_row = [this](wxFlexGridSizer* grid, uint4 label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, page_text(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxEXPAND);
    };
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* top = make_grid();
    enable_row = top;
    add_row(top, cell_enable, choices[0]);
    add_row(top, cell_apn, texts[0]);
    left->Add(top, 0, wxEXPAND | wxBOTTOM, 10);
    auto* schedule_box = new wxStaticBoxSizer(wxVERTICAL, this, page_text(cell_schedule));
    auto* schedule_grid = make_grid();
    add_row(schedule_grid, cell_start_time, choices[1]);
    add_row(schedule_grid, cell_on_duration, choices[2]);
    add_row(schedule_grid, cell_repeat_cycle, choices[3]);
    schedule_box->Add(schedule_grid, 0, wxEXPAND | wxALL, 5);
    left->Add(schedule_box, 0, wxEXPAND | wxBOTTOM, 10);
    auto* ping_box = new wxStaticBoxSizer(wxVERTICAL, this, page_text(cell_ping));
    auto* ping_grid = make_grid();
    add_row(ping_grid, cell_url, texts[1]);
    add_row(ping_grid, cell_timeout, choices[4]);
    ping_box->Add(ping_grid, 0, wxEXPAND | wxALL, 5);
    left->Add(ping_box, 0, wxEXPAND);
    columns->Add(left, 1, wxALL, 10);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* status_box = new wxStaticBoxSizer(wxVERTICAL, this, page_text(cell_status));
    auto* status_grid = make_grid();
    add_row(status_grid, cell_state, texts[2]);
    add_row(status_grid, cell_signal_strength, texts[3]);
    add_row(status_grid, cell_signal_quality, texts[4]);
    status_box->Add(status_grid, 0, wxEXPAND | wxALL, 5);
    right->Add(status_box, 0, wxEXPAND | wxBOTTOM, 10);
    right->Add(new wxStaticText(this, wxID_ANY, page_text(cell_network_status)), 0, wxBOTTOM, 5);
    right->Add(texts[5], 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);
    SetSizer(columns);

    Bind(wxEVT_COMMAND_SET_FOCUS, &CellSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_CHOICE, &CellSubPanel::on_choice, this, id_enable, id_timeout);
    Bind(wxEVT_TEXT, &CellSubPanel::on_text, this, id_apn);
    Bind(wxEVT_TEXT, &CellSubPanel::on_text, this, id_url);
}

Tev::Gui::MyChoice* CellSubPanel::get_choice(int id) const
{
    switch (id) {
    case id_enable: return choices[0];
    case id_start_time: return choices[1];
    case id_on_duration: return choices[2];
    case id_repeat_cycle: return choices[3];
    case id_timeout: return choices[4];
    default: return nullptr;
    }
}

Tev::Gui::MyTextCtrl* CellSubPanel::get_text(int id) const
{
    switch (id) {
    case id_apn: return texts[0];
    case id_url: return texts[1];
    case id_state: return texts[2];
    case id_strength: return texts[3];
    case id_quality: return texts[4];
    case id_network: return texts[5];
    default: return nullptr;
    }
}

void CellSubPanel::refresh_from_settings()
{
    enable = get_setting(180);
    apn = get_setting(181);
    schedule = get_setting(187);
    ping_url = get_setting(188);
    ping_timeout = get_setting(189);
    state = get_setting(184);
    strength = get_setting(185);
    quality = get_setting(186);
    network = get_setting(190);

    {
        loading = true;
        wxON_BLOCK_EXIT_SET(loading, false);
        choices[0]->Enable(!enable.is_null());
        if (enable)
            fill_enum_choice_once(choices[0], enable, 0);
        else {
            enable_row->Hide(choices[0], true);
            enable_row->Hide(size_t(0));
        }
        texts[0]->ChangeValue(component_text(*required_setting(apn)));
        for (uint4 i = 0; i < 3; ++i)
            fill_enum_choice_once(choices[1 + i], required_setting(schedule), i);
        if (ping_url)
            texts[1]->ChangeValue(component_text(*ping_url));
        texts[1]->Enable(!ping_url.is_null());
        if (ping_timeout)
            fill_enum_choice_once(choices[4], ping_timeout, 0);
        choices[4]->Enable(!ping_timeout.is_null());
        required_setting(state), required_setting(strength), required_setting(quality), required_setting(network);
        show_status();
        update_enables();
    }
    Layout();

    start_timer(get_refresh_interval());
}

void CellSubPanel::update_enables()
{
    if (!schedule)
        return;
    std::optional<int4> modem;
    if (enable)
        modem = enable->get_comp_int4(0);
    std::optional<StrAsc> url;
    if (ping_url) {
        StrAsc text;
        ping_url->format_component(text, 0);
        url = text;
    }
    const auto enables = CellSubPanelHelpers::cell_rule(modem, schedule->get_comp_int4(0), url);
    texts[0]->Enable(enables.apn_and_start_time);
    choices[1]->Enable(enables.apn_and_start_time);
    choices[2]->Enable(enables.duration_and_cycle);
    choices[3]->Enable(enables.duration_and_cycle);
    texts[1]->Enable(enables.url);
    choices[4]->Enable(enables.timeout);
}

void CellSubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>& messages)
{
    for (const StrAsc* text : {&apn_error, &url_error})
        if (!text->empty())
            messages.push_back(*text);
    update_enables();
}

void CellSubPanel::on_choice(wxCommandEvent& event)
{
    if (loading)
        return;
    Tev::Gui::MyChoice* choice = get_choice(event.GetId());
    // No selection stores nothing.
    if (choice == nullptr || choice->get_selected_data() < 0)
        return;
    const int data = choice->get_selected_data();
    try {
        switch (event.GetId()) {
        case id_enable: required_setting(enable)->get_component(0)->set_int4(data); break;
        case id_timeout: required_setting(ping_timeout)->get_component(0)->set_int4(data); break;
        default:
            required_setting(schedule)->get_component(uint4(event.GetId() - id_start_time))->set_int4(data);
            break;
        }
    } catch (const std::out_of_range&) {
        return;   // a value the enumeration does not take: the component keeps its own
    }
    deployment->on_sub_panel_changed(this);
}

void CellSubPanel::on_text(wxCommandEvent& event)
{
    if (loading)
        return;
    const bool is_apn = event.GetId() == id_apn;
    const SharedPtr<Setting>& setting = is_apn ? apn : ping_url;
    if (!setting)
        return;
    // A refusal keeps the component's value and is listed like the other
    // pages' entry errors, never raised per keystroke.
    (is_apn ? apn_error : url_error) =
        store_checked(*setting->get_component(0), to_str_asc(get_text(event.GetId())->GetValue()),
                      CellSubPanelHelpers::entry_error_template(is_apn ? cell_apn : cell_url));
    deployment->on_sub_panel_changed(this);
}

void CellSubPanel::on_control_focus(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case id_enable: show_component_description(enable); break;
    case id_apn: show_component_description(apn); break;
    case id_start_time:
    case id_on_duration:
    case id_repeat_cycle: show_component_description(schedule, uint4(event.GetId() - id_start_time)); break;
    case id_url: show_component_description(ping_url); break;
    case id_timeout: show_component_description(ping_timeout); break;
    default: show_status_description(event.GetId()); break;
    }
}

} // namespace DevKvu
