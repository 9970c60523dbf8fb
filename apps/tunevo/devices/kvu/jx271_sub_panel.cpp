/*
 * Builds a page of radio controls and keeps them in step with the settings behind them. The
 * constructor creates and binds the controls, but they hold no real values until
 * refresh_from_settings has looked up the setting handles and filled them in. An edit then runs
 * the other way: a handler finds the setting by control id, writes component 0 and tells the
 * deployment. The loading flag, raised while the controls are being filled, makes the edit
 * handlers return early. update_enables runs after a refresh and after a settings change, and
 * reads the settings rather than the controls.
 */
#include "apps/tunevo/devices/kvu/jx271_sub_panel.h"

#include "apps/tunevo/devices/kvu/core/radio_rules.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_enum.h"

#include <sstream>

#include <wx/sizer.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;

namespace DevKvu {

Jx271SubPanel::Jx271SubPanel(Deployment* deployment) : SubPanelBase(deployment, jx271_strings())
{
    using namespace Tev::Gui;
    enabled = new MyCheckBox(this, id_enabled, page_text(8));
    model = new MyTextCtrl(this, id_model, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    network = new MySpinCtrl(this, id_network, 0, 32767, 0);
    // 0 to 9 is just the starting range; refresh_from_settings replaces it with one worked out
    // from the setting.
    hop = new MySpinCtrl(this, id_hop, 0, 9, 0);
    protocol = new MyChoice(this, id_protocol);
    power_mode = new MyChoice(this, id_power_mode);
    retry_level = new MyChoice(this, id_retry_level);
    table = new MyHtmlWindow(this, id_table, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);

    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->Add(enabled);
    // The spacer fills the second column beside the check box. Without it the first label would
    // land there and every later label and control would swap columns.
    grid->Add(10, 10);
    // Pairs the number of a page text with the control it labels; the order here is the order of
    // the rows on the page.
    const std::pair<uint4, wxWindow*> rows[] = {
        {7, model}, {2, network}, {3, hop}, {4, protocol}, {5, power_mode}, {6, retry_level},
    };
    for (const auto& [label, control] : rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, page_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control);
    }
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(grid, 0, wxALL, 10);
    // Proportion 1 gives the table all the spare width, while the grid with proportion 0 keeps its
    // own size.
    columns->Add(table, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);
    SetSizer(columns);

    Bind(wxEVT_CHECKBOX, &Jx271SubPanel::on_radio_enabled_check, this, id_enabled);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &Jx271SubPanel::on_network_id_text, this, id_network);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &Jx271SubPanel::on_hop_sequence_text, this, id_hop);
    Bind(wxEVT_CHOICE, &Jx271SubPanel::on_protocol_choice, this, id_protocol);
    Bind(wxEVT_CHOICE, &Jx271SubPanel::on_power_mode_choice, this, id_power_mode);
    Bind(wxEVT_CHOICE, &Jx271SubPanel::on_retry_level_choice, this, id_retry_level);
    // The range runs from 9099 to 9108, so it takes in every control id from 9100 to 9107. A
    // control numbered outside it would show no description on focus.
    Bind(wxEVT_COMMAND_SET_FOCUS, &Jx271SubPanel::on_control_focus, this, id_focus_first, id_focus_last);
}

// Gives null for an id that is not one of the three choices. on_choice uses the result untested,
// which holds because its handlers are bound to these three ids alone.
Tev::Gui::MyChoice* Jx271SubPanel::get_choice(int id) const
{
    switch (id) {
    case id_protocol: return protocol;
    case id_power_mode: return power_mode;
    case id_retry_level: return retry_level;
    default: return nullptr;
    }
}

void Jx271SubPanel::refresh_from_settings()
{
    model_setting = get_setting(172);
    network_setting = get_setting(173);
    hop_setting = get_setting(177);
    // The hop sequence may be found under either of two common ids, and 178 is asked for only when
    // 177 gives nothing. Edits and focus later go through hop_setting, so they reach whichever one
    // was found.
    if (!hop_setting)
        hop_setting = get_setting(178);
    protocol_setting = get_setting(174);
    power_setting = get_setting(175);
    retry_setting = get_setting(176);
    table_setting = get_setting(179);
    enabled_setting = get_setting(171);
    // From here until the flag is cleared, a change event raised by filling a control is ignored
    // by the edit handlers and cannot be written back as a user's edit.
    loading = true;

    // The check box, the model and the table may be missing, and are then disabled. The other
    // settings go through required_setting.
    if (enabled_setting)
        enabled->SetValue(enabled_setting->get_comp_int4(0) != 0);
    else
        enabled->Disable();
    if (model_setting) {
        std::ostringstream out;
        model_setting->format(out, true);
        // ChangeValue, unlike SetValue, sends no text event.
        model->ChangeValue(wxString::FromUTF8(out.str().c_str()));
    } else {
        model->Disable();
    }
    network->set_value(required_setting(network_setting)->get_comp_int4(0));
    // The range first, so a hop outside the control's first 0 to 9 shows.
    const auto& hop_component = *required_setting(hop_setting)->get_component(0);
    std::ostringstream low, high;
    hop_component.format_min(low);
    hop_component.format_max(high);
    // The limits reach the helper as the text the component writes for them, together with the
    // control's present range. That range is 0 to 9 on the first refresh and afterwards whatever
    // the previous refresh set.
    const auto range = Jx271Helpers::hop_range_from(low.str().c_str(), high.str().c_str(),
                                                    {int(hop->get_min()), int(hop->get_max())});
    hop->set_range(range.minimum, range.maximum);
    hop->set_value(hop_setting->get_comp_int4(0));
    fill_enum_choice(protocol, required_setting(protocol_setting));
    fill_enum_choice(power_mode, required_setting(power_setting));
    fill_enum_choice(retry_level, required_setting(retry_setting));
    build_table_html();
    loading = false;
    update_enables();
}

void Jx271SubPanel::fill_enum_choice(Tev::Gui::MyChoice* choice, const SharedPtr<Setting>& setting)
{
    choice->Clear();
    // The cast is to a reference, so a setting whose first component is not an enumeration throws
    // std::bad_cast instead of giving an empty list.
    const auto& desc =
        dynamic_cast<const Tev::Tunevo::SettingComp::CompEnumDesc&>(*setting->get_component(0)->get_desc());
    const uint1 minor = get_settings_minor_version();
    for (const auto& item : desc.get_items())
        if (item.min_minor <= minor)
            choice->add_choice(make_wx_string(item.name), int(item.value));
    choice->select_by_data(setting->get_comp_int4(0));
}

void Jx271SubPanel::build_table_html()
{
    if (!table_setting) {
        table->Disable();
        return;
    }
    std::vector<StrAsc> headings;
    for (const auto& desc : table_setting->get_desc().get_components())
        headings.push_back(desc->get_name());
    std::vector<StrAsc> cells;
    std::ostringstream out;
    out.imbue(Tev::get_language_locale(-1));
    for (uint4 i = 0; i < table_setting->size(); ++i) {
        // Empties the text from the previous cell; the locale set on the stream before the loop
        // stays in force.
        out.str(std::string());
        // The component writes itself into the user's stream: the setting's
        // own writer would put the classic locale on it.
        table_setting->get_component(i)->format(out, true);
        cells.emplace_back(out.str().c_str());
    }
    auto document = Jx271Helpers::table_document(table_setting->get_desc().get_name(), headings, cells);
    std::ostringstream html;
    document->format_start(html);
    document->format_children(html);
    document->format_end(html);
    // Keeps the markup as a string for get_table_html, apart from what the window is given to
    // show.
    table_html = html.str();
    Tev::Gui::show_html_document(table, *document);
}

void Jx271SubPanel::update_enables()
{
    enabled->Enable(!enabled_setting.is_null());
    if (protocol_setting) {
        const auto retry = Jx271Helpers::retry_level_enabled(protocol_setting->get_comp_int4(0));
        // The helper may give no answer for a protocol value; the retry level then stays enabled.
        retry_level->Enable(retry.value_or(true));
    }
}

void Jx271SubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>&) { update_enables(); }

// Returns the address of the member handle, so a caller can tell an unknown id (null pointer) from
// a setting the logger lacks (pointer to an empty handle).
SharedPtr<Setting>* Jx271SubPanel::setting_of(int id)
{
    switch (id) {
    case id_enabled: return &enabled_setting;
    case id_model: return &model_setting;
    case id_network: return &network_setting;
    case id_hop: return &hop_setting;
    case id_protocol: return &protocol_setting;
    case id_power_mode: return &power_setting;
    case id_retry_level: return &retry_setting;
    case id_table: return &table_setting;
    default: return nullptr;
    }
}

void Jx271SubPanel::on_radio_enabled_check(wxCommandEvent& event)
{
    if (loading)
        return;
    required_setting(enabled_setting)->get_component(0)->set_int4(event.IsChecked() ? 1 : 0);
    deployment->on_sub_panel_changed(this);
}

void Jx271SubPanel::on_spin(wxCommandEvent& event)
{
    if (loading)
        return;
    auto* changed = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
    // An entry the control marks as invalid is dropped, and the setting keeps its last value.
    if (changed != nullptr && !changed->get_valid())
        return;
    // Anything but the network id is taken to be the hop field, so a third spin control bound to
    // this handler would need its own case.
    auto* spin = event.GetId() == id_network ? network : hop;
    required_setting(*setting_of(event.GetId()))->get_component(0)->set_int4(int4(spin->get_value()));
    deployment->on_sub_panel_changed(this);
}

void Jx271SubPanel::on_choice(wxCommandEvent& event)
{
    if (loading)
        return;
    required_setting(*setting_of(event.GetId()))
        ->get_component(0)
        ->set_int4(get_choice(event.GetId())->get_selected_data());
    deployment->on_sub_panel_changed(this);
}

void Jx271SubPanel::on_control_focus(wxCommandEvent& event)
{
    auto* setting = setting_of(event.GetId());
    // Both tests are needed: the id may belong to no control, and the handle may be empty for an
    // optional setting.
    if (setting != nullptr && *setting)
        show_description((*setting)->get_component_description(0), (*setting)->get_component_description_is_file(0));
}

} // namespace DevKvu
