/*
 * Lays out a page of radio parameters, fills it from the settings and writes edits back to them.
 * refresh_from_settings fetches the handles first, and then sets the controls with loading raised
 * so that the edit handlers ignore events meanwhile. Edits are routed by control id: setting_of
 * gives the setting and get_spin the spin control, so one handler serves all check boxes and
 * another all spin controls. The mode has a handler of its own because it changes two settings.
 * Which controls are usable is decided in update_enables from the stored radio and mode values.
 */
#include "apps/tunevo/devices/kvu/jx294_sub_panel.h"

#include "apps/tunevo/devices/kvu/core/radio_rules.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;

namespace DevKvu {

namespace {

// Uses the setting's own formatting of component 0, so the page shows the text form and not a raw
// number. It takes a reference, so the caller must already hold a setting that exists.
wxString text_form(const Setting& setting)
{
    StrAsc text;
    setting.format_component(text, 0);
    return make_wx_string(text);
}

} // namespace

Jx294SubPanel::Jx294SubPanel(Deployment* deployment) : SubPanelBase(deployment, jx294_strings())
{
    using namespace Tev::Gui;
    enabled = new MyCheckBox(this, id_enabled, page_text(2));
    serial = new MyTextCtrl(this, id_serial, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    versions = new MyTextCtrl(this, id_versions, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    mode = new MyChoice(this, id_mode);
    // Each entry carries its mode value as data, which lets select_by_data and get_selected_data
    // work in setting values, whatever the order of the list.
    mode->add_choice(page_text(7), Jx294Helpers::mode_master);
    mode->add_choice(page_text(8), Jx294Helpers::mode_slave);
    mode->add_choice(page_text(9), Jx294Helpers::mode_slave_repeater);
    repeaters_used = new MyCheckBox(this, id_repeaters_used, page_text(10));
    network = new MySpinCtrl(this, id_network, 0, 4095, 0);
    frequency = new MySpinCtrl(this, id_frequency, 0, 14, 0);
    repeater_key = new MyCheckBox(this, id_repeater_key, page_text(13));
    power = new MySpinCtrl(this, id_power, 0, 10, 0);
    low_power = new MySpinCtrl(this, id_low_power, 0, 31, 0);
    receive_subnet = new MySpinCtrl(this, id_receive_subnet, 0, 15, 0);
    transmit_subnet = new MySpinCtrl(this, id_transmit_subnet, 0, 15, 0);

    auto* grid = new wxFlexGridSizer(2, 10, 5);
    // Lets the second column take the spare width, which the serial and version fields then share.
    grid->AddGrowableCol(1);
    auto label = [this](uint4 id) { return new wxStaticText(this, wxID_ANY, page_text(id)); };
    // Controls in a row 10 pixels apart, a label 5 from its control.
    auto row = [&](uint4 first, std::initializer_list<wxWindow*> items) {
        grid->Add(label(first), 0, wxALIGN_CENTER_VERTICAL);
        auto* box = new wxBoxSizer(wxHORIZONTAL);
        wxWindow* previous = nullptr;
        for (wxWindow* item : items) {
            // The gap depends on what came before. In row(3, {serial, label(4), versions}) text 3
            // goes into the left column, then come serial, 10 pixels, label 4, 5 pixels and
            // versions.
            if (previous != nullptr)
                box->AddSpacer(dynamic_cast<wxStaticText*>(previous) != nullptr ? 5 : 10);
            // Only the two read-only texts stretch; the other controls keep their natural width.
            box->Add(item, item == serial || item == versions ? 1 : 0, wxALIGN_CENTER_VERTICAL);
            previous = item;
        }
        grid->Add(box, 0, wxEXPAND);
    };
    grid->Add(enabled, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 30);
    grid->Add(10, 10);
    row(3, {serial, label(4), versions});
    row(6, {mode, repeaters_used});
    row(11, {network, label(12), frequency});
    // Under the key it goes with: beside it the row ran past the page's
    // right at the program's default size.
    grid->Add(10, 10);
    grid->Add(repeater_key, 0, wxALIGN_CENTER_VERTICAL);
    row(14, {power, label(15), low_power});
    row(16, {receive_subnet, label(17), transmit_subnet});
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);

    // Binds the whole id range at once, here and for the spin controls below. The event type picks
    // out the kind of control, and the handler then looks up the id.
    Bind(wxEVT_CHECKBOX, &Jx294SubPanel::on_check, this, id_enabled, id_transmit_subnet);
    Bind(wxEVT_CHOICE, &Jx294SubPanel::on_mode, this, id_mode);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &Jx294SubPanel::on_spin, this, id_enabled, id_transmit_subnet);
    Bind(wxEVT_COMMAND_SET_FOCUS, &Jx294SubPanel::on_focus, this, id_focus_first, id_focus_last);
}

Tev::Gui::MySpinCtrl* Jx294SubPanel::get_spin(int id) const
{
    switch (id) {
    case id_network: return network;
    case id_frequency: return frequency;
    case id_power: return power;
    case id_low_power: return low_power;
    case id_receive_subnet: return receive_subnet;
    case id_transmit_subnet: return transmit_subnet;
    default: return nullptr;
    }
}

void Jx294SubPanel::refresh_from_settings()
{
    enabled_setting = get_setting(155);
    daughter_setting = get_setting(156);
    module_setting = get_setting(157);
    serial_setting = get_setting(158);
    mode_setting = get_setting(159);
    network_setting = get_setting(160);
    receive_setting = get_setting(162);
    transmit_setting = get_setting(163);
    frequency_setting = get_setting(164);
    power_setting = get_setting(165);
    low_power_setting = get_setting(166);
    // No control shows this setting. It is fetched because on_mode has to write it along with the
    // mode.
    repeater_flag_setting = get_setting(168);
    repeaters_used_setting = get_setting(169);
    repeater_key_setting = get_setting(170);

    // Stays raised until the last control is set, so an event sent by filling one of them does not
    // come back as an edit and notify the deployment.
    loading = true;
    enabled->SetValue(required_setting(enabled_setting)->get_comp_int4(0) != 0);
    serial->ChangeValue(text_form(*required_setting(serial_setting)));
    // One field shows two settings, which is why it has no entry in setting_of.
    versions->ChangeValue("Daughter: " + text_form(*required_setting(daughter_setting)) + " / Module: " +
                          text_form(*required_setting(module_setting)));
    mode->select_by_data(required_setting(mode_setting)->get_comp_int4(0));
    repeaters_used->SetValue(required_setting(repeaters_used_setting)->get_comp_int4(0) != 0);
    repeater_key->SetValue(required_setting(repeater_key_setting)->get_comp_int4(0) != 0);
    // Holds pointers to the member handles, so the loop below can treat the six spin controls
    // alike.
    const std::pair<Tev::Gui::MySpinCtrl*, SharedPtr<Setting>*> spins[] = {
        {network, &network_setting},     {frequency, &frequency_setting},      {power, &power_setting},
        {low_power, &low_power_setting}, {receive_subnet, &receive_setting}, {transmit_subnet, &transmit_setting},
    };
    for (const auto& [spin, setting] : spins)
        spin->set_value(required_setting(*setting)->get_comp_int4(0));
    loading = false;
    // Applied at refresh too, so a radio that is off shows its controls off
    // before the first edit.
    update_enables();
}

void Jx294SubPanel::update_enables()
{
    // on_settings_changed can also lead here, so without both handles there is nothing to judge by
    // and the controls stay as they are.
    if (!enabled_setting || !mode_setting)
        return;
    const auto e = Jx294Helpers::jx294_rule(enabled_setting->get_comp_int4(0), mode_setting->get_comp_int4(0));
    // The radio's own check box is left out of this list; if it were disabled with the rest, a
    // radio that is off could not be turned on again from this page.
    for (wxWindow* control : std::initializer_list<wxWindow*>{serial, versions, mode, repeaters_used, network,
                                                               frequency, power, receive_subnet, transmit_subnet})
        control->Enable(e.radio);
    // These two follow a narrower condition than the rest, one that the rule works out from the
    // same two values.
    repeater_key->Enable(e.repeater_key_and_power);
    low_power->Enable(e.repeater_key_and_power);
}

void Jx294SubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>&) { update_enables(); }

// Gives null for an id without a single setting of its own, such as id_versions; the handlers test
// for that before going on.
SharedPtr<Setting>* Jx294SubPanel::setting_of(int id)
{
    switch (id) {
    case id_enabled: return &enabled_setting;
    case id_serial: return &serial_setting;
    case id_mode: return &mode_setting;
    case id_repeaters_used: return &repeaters_used_setting;
    case id_network: return &network_setting;
    case id_frequency: return &frequency_setting;
    case id_repeater_key: return &repeater_key_setting;
    case id_power: return &power_setting;
    case id_low_power: return &low_power_setting;
    case id_receive_subnet: return &receive_setting;
    case id_transmit_subnet: return &transmit_setting;
    default: return nullptr;
    }
}

void Jx294SubPanel::on_check(wxCommandEvent& event)
{
    if (loading)
        return;
    auto* setting = setting_of(event.GetId());
    if (setting == nullptr)
        return;
    // The setting is written before the deployment is told, so whatever reacts to the notice reads
    // the new value.
    required_setting(*setting)->get_component(0)->set_int4(event.IsChecked() ? 1 : 0);
    deployment->on_sub_panel_changed(this);
}

void Jx294SubPanel::on_mode(wxCommandEvent&)
{
    if (loading)
        return;
    required_setting(mode_setting)->get_component(0)->set_int4(mode->get_selected_data());
    // The mode must be stored first, because the flag is worked out from the value read back out
    // of mode_setting. Both are written before the one notice, so the deployment does not see a
    // new mode beside an old flag.
    required_setting(repeater_flag_setting)
        ->get_component(0)
        ->set_int4(Jx294Helpers::repeater_flag(mode_setting->get_comp_int4(0)));
    deployment->on_sub_panel_changed(this);
}

void Jx294SubPanel::on_spin(wxCommandEvent& event)
{
    if (loading)
        return;
    auto* changed = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
    auto* spin = get_spin(event.GetId());
    auto* setting = setting_of(event.GetId());
    // A spin event without the expected type counts as valid; one that reports an invalid entry
    // leaves the setting untouched.
    if (spin == nullptr || setting == nullptr || (changed != nullptr && !changed->get_valid()))
        return;
    required_setting(*setting)->get_component(0)->set_int4(int4(spin->get_value()));
    deployment->on_sub_panel_changed(this);
}

void Jx294SubPanel::on_focus(wxCommandEvent& event)
{
    // Handled ahead of the general case because the field stands for two settings: its description
    // is a text of this page, not one taken from a setting.
    if (event.GetId() == id_versions) {
        show_description(jx294_strings().get_string(5), false);
        return;
    }
    if (auto* setting = setting_of(event.GetId()))
        show_component_description(*setting);
}

} // namespace DevKvu
