#include "apps/tunevo/devices/radios/jx29x_panel.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_base.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <tuple>
#include <utility>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingsManager;

namespace Radios {

namespace {

DeploymentKit::PanelTexts panel_texts(const Jx29xModel& model)
{
    auto text = [&](uint4 id) { return make_wx_string(model.text(id)); };
    DeploymentKit::PanelTexts texts;
    texts.apply = text(jx29x_apply);
    texts.cancel = text(jx29x_cancel);
    texts.defaults = text(jx29x_factory_defaults);
    texts.read_file = text(jx29x_read_file);
    texts.summary = text(jx29x_summary);
    texts.saved = model.text(jx29x_saved);
    texts.cancelled = model.text(jx29x_cancelled);
    texts.save_failed = model.text(jx29x_save_failed);
    texts.choose_summary = text(jx29x_choose_file);
    texts.application_error = text(jx29x_read_failed);
    texts.summary_title = text(jx29x_summary_title);
    texts.error_caption = text(jx29x_validation_error);
    return texts;
}

DeploymentKit::ButtonIds button_ids(const Jx29xModel& model)
{
    return {model.id(jx29x_id_help),     model.id(jx29x_id_apply),     model.id(jx29x_id_cancel),
            model.id(jx29x_id_defaults), model.id(jx29x_id_read_file), model.id(jx29x_id_summary)};
}

StrAsc setting_text(const Setting& setting)
{
    return DeploymentKit::setting_text(setting);
}

} // namespace

Jx29xPanel::Jx29xPanel(const Jx29xModel& model, Device& device, wxNotebook* notebook, DeviceHost& host,
                       const SharedPtr<SettingsManager>& manager)
    : DeploymentFlow(notebook, device, host, manager, button_ids(model), panel_texts(model),
                     DeploymentKit::ApplySnapshot::all_settings),
      model(model)
{
    auto text = [&](uint4 id) { return make_wx_string(model.text(id)); };
    auto spin = [&](Jx29xControl id, int4 maximum) {
        return new Tev::Gui::MySpinCtrl(this, model.id(id), 0, maximum, 0, wxDefaultPosition, wxDefaultSize,
                                        wxSP_ARROW_KEYS);
    };
    serial = new Tev::Gui::MyTextCtrl(this, model.id(jx29x_id_serial), wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxTE_READONLY);
    versions = new Tev::Gui::MyTextCtrl(this, model.id(jx29x_id_versions), wxString(), wxDefaultPosition,
                                        wxDefaultSize, wxTE_READONLY);
    interface_choice = new Tev::Gui::MyChoice(this, model.id(jx29x_id_interface));
    sdc = new Tev::Gui::MyChoice(this, model.id(jx29x_id_sdc));
    baud = new Tev::Gui::MyChoice(this, model.id(jx29x_id_baud));
    mode = new Tev::Gui::MyChoice(this, model.id(jx29x_id_mode));
    for (uint4 i = 0; i < 4; ++i)
        mode->add_choice(text(jx29x_mode_first + i), jx29x_modes[i]);
    repeaters = new Tev::Gui::MyCheckBox(this, model.id(jx29x_id_repeaters), text(jx29x_repeaters_used));
    network = spin(jx29x_id_network, 4095);
    frequency_key = spin(jx29x_id_frequency_key, model.frequency_key_max);
    repeater_key = new Tev::Gui::MyCheckBox(this, model.id(jx29x_id_repeater_key), text(jx29x_use_repeater_key));
    power = spin(jx29x_id_power, 10);
    low_power = spin(jx29x_id_low_power, 31);
    receive_subnet = spin(jx29x_id_receive_subnet, 15);
    transmit_subnet = spin(jx29x_id_transmit_subnet, 15);
    radio_id = spin(jx29x_id_radio_id, model.radio_id_max);
    status_line = new wxStaticText(this, wxID_ANY, wxString());

    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    auto label = [&](uint4 id) { return new wxStaticText(this, wxID_ANY, text(id)); };
    // Rows with fixed spacers between their cells.
    auto spaced = [&](uint4 id, std::initializer_list<std::pair<wxWindow*, int>> cells, bool expand = false) {
        grid->Add(label(id), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        auto* cell = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& [window, space_before] : cells) {
            if (space_before > 0)
                cell->Add(space_before, 0);
            cell->Add(window, window == versions ? 1 : 0, wxALIGN_CENTER_VERTICAL);
        }
        grid->Add(cell, expand ? 1 : 0, expand ? wxEXPAND : 0);
    };
    spaced(jx29x_serial_no, {{serial, 0}, {label(jx29x_versions), 10}, {versions, 10}}, true);
    spaced(jx29x_active_interface, {{interface_choice, 0}, {label(jx29x_sdc_address), 10}, {sdc, 5}});
    spaced(jx29x_baud_rate, {{baud, 0}});
    spaced(jx29x_operation_mode, {{mode, 0}, {repeaters, 10}});
    spaced(jx29x_network_id,
           {{network, 0}, {label(jx29x_frequency_key), 10}, {frequency_key, 5}, {repeater_key, 10}});
    spaced(jx29x_transmit_power, {{power, 0}, {label(jx29x_low_power), 10}, {low_power, 5}});
    spaced(jx29x_receive_subnet, {{receive_subnet, 0}, {label(jx29x_transmit_subnet), 10}, {transmit_subnet, 5}});
    spaced(jx29x_radio_id, {{radio_id, 0}});

    auto* buttons = make_button_row();
    buttons->Add(10, 10, 0);
    buttons->Add(status_line, 1, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(help_window, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);

    Bind(wxEVT_COMMAND_SET_FOCUS, &Jx29xPanel::on_focus, this, model.id(jx29x_id_apply), model.id(jx29x_id_radio_id));
    Bind(wxEVT_CHOICE, &Jx29xPanel::on_interface, this, model.id(jx29x_id_interface));
    Bind(wxEVT_CHOICE, &Jx29xPanel::on_sdc, this, model.id(jx29x_id_sdc));
    Bind(wxEVT_CHOICE, &Jx29xPanel::on_baud, this, model.id(jx29x_id_baud));
    Bind(wxEVT_CHOICE, &Jx29xPanel::on_mode, this, model.id(jx29x_id_mode));
    Bind(wxEVT_CHECKBOX, &Jx29xPanel::on_check, this, model.id(jx29x_id_repeaters));
    Bind(wxEVT_CHECKBOX, &Jx29xPanel::on_check, this, model.id(jx29x_id_repeater_key));
    for (Jx29xControl id : {jx29x_id_network, jx29x_id_frequency_key, jx29x_id_power, jx29x_id_low_power,
                            jx29x_id_receive_subnet, jx29x_id_transmit_subnet, jx29x_id_radio_id})
        Bind(wxEVT_TEXT, &Jx29xPanel::on_spin, this, model.id(id));
    help_window->SetPage(text(jx29x_waiting));
    join_manager();
}

uint2 Jx29xPanel::lookup_setting_id(uint4 index) const
{
    return model.ids->require(index, manager->get_major_version(), model.text(jx29x_unsupported_id));
}

Tev::SharedPtr<Setting> Jx29xPanel::get_panel_setting(uint4 index) const
{
    return manager->get_setting(lookup_setting_id(index));
}

Setting& Jx29xPanel::slot(uint4 index) const
{
    if (index >= settings.size() || !settings[index])
        throw Tev::SharedPtrException<Setting>();
    return *settings[index];
}

int4 Jx29xPanel::slot_value(uint4 index) const { return slot(index).get_component(0)->get_int4(); }

void Jx29xPanel::fill_enum_choice(Tev::Gui::MyChoice* choice, uint4 index)
{
    // The choice appends and keeps an old selection: filled afresh.
    choice->Clear();
    choice->set_enumeration(slot(index), 0);
    choice->SetSelection(wxNOT_FOUND);
    choice->select_by_data(slot_value(index));
}

void Jx29xPanel::fill_baud()
{
    const InterfaceGroup group = model.group(interface_choice->GetSelection() == wxNOT_FOUND
                                                 ? std::nullopt
                                                 : std::optional<int4>(interface_choice->get_selected_data()));
    if (group.baud_slot)
        fill_enum_choice(baud, *group.baud_slot);
}

void Jx29xPanel::show_mode()
{
    // A stored mode the panel does not offer shows no mode (text 40), not
    // the one shown before.
    mode->SetSelection(wxNOT_FOUND);
    mode->select_by_data(read_operation_mode(slot(jx29x_slot_mode), slot(jx29x_slot_slave_repeater)));
}

void Jx29xPanel::load_controls()
{
    for (uint4 index = 0; index < jx29x_slot_count; ++index) {
        if (index == 11)
            continue;
        settings[index] = get_panel_setting(index);
        if (!settings[index])
            throw Tev::SharedPtrException<Setting>();
    }
    serial->ChangeValue(make_wx_string(slot(jx29x_slot_serial).get_component(0)->get_formatted()));
    versions->ChangeValue(make_wx_string(jx29x_versions_text(model, setting_text(slot(jx29x_slot_version)),
                                                              setting_text(slot(jx29x_slot_module_version)))));
    fill_enum_choice(interface_choice, jx29x_slot_interface);
    fill_enum_choice(sdc, jx29x_slot_sdc);
    fill_baud();
    show_mode();
    repeaters->SetValue(slot(jx29x_slot_repeaters).get_component(0)->get_uint1() != 0);
    network->show_stored(slot_value(jx29x_slot_network));
    frequency_key->show_stored(slot_value(jx29x_slot_frequency_key));
    repeater_key->SetValue(slot(jx29x_slot_repeater_key).get_component(0)->get_uint1() != 0);
    power->show_stored(slot_value(jx29x_slot_power));
    low_power->show_stored(slot_value(jx29x_slot_low_power));
    receive_subnet->show_stored(slot_value(jx29x_slot_receive_subnet));
    transmit_subnet->show_stored(slot_value(jx29x_slot_transmit_subnet));
    radio_id->show_stored(slot_value(jx29x_slot_radio_id));
    interface_choice->SetFocus();
}

void Jx29xPanel::show_load_failure(const std::exception&)
{
    wxMessageDialog box(this, make_wx_string(jx29x_load_failure(model, manager->get_major_version())),
                        make_wx_string(model.text(jx29x_load_failed)), wxOK | wxICON_EXCLAMATION | wxCENTRE);
    Tev::Gui::show_modal(box);
}

void Jx29xPanel::update_state()
{
    Jx29xInputs inputs;
    if (interface_choice->GetSelection() != wxNOT_FOUND)
        inputs.interface_value = interface_choice->get_selected_data();
    if (mode->GetSelection() != wxNOT_FOUND)
        inputs.mode = mode->get_selected_data();
    inputs.network = int4(network->get_value());
    inputs.receive_subnet = int4(receive_subnet->get_value());
    inputs.transmit_subnet = int4(transmit_subnet->get_value());
    inputs.has_changes = manager->has_changes();
    const Jx29xState state = jx29x_validate(inputs, model);
    if (state.baud)
        baud->Enable(*state.baud);
    if (state.sdc)
        sdc->Enable(*state.sdc);
    receive_subnet->Enable(state.subnets);
    transmit_subnet->Enable(state.subnets);
    if (state.repeater_key)
        repeater_key->Enable(*state.repeater_key);
    if (state.low_power)
        low_power->Enable(*state.low_power);
    get_button(model.id(jx29x_id_apply))->Enable(state.apply);
    get_button(model.id(jx29x_id_cancel))->Enable(state.cancel);
    if (state.summary)
        get_button(model.id(jx29x_id_summary))->Enable(*state.summary);
    status_line->SetLabel(wxString());
    message_block = jx29x_message_block(state, model);
    show_help_page();
}

bool Jx29xPanel::refuse_print()
{
    // The summary printed is the one a Summary would show: not while the
    // panel holds changes the radio does not have.
    if (get_button(model.id(jx29x_id_summary))->IsEnabled())
        return false;
    status_line->SetLabel(make_wx_string(model.text(jx29x_print_pending)));
    Layout();
    return true;
}

void Jx29xPanel::show_help_page()
{
    help_window->SetPage(make_wx_string(DeploymentKit::insert_messages(help_text, message_block)));
}

void Jx29xPanel::refused(const std::exception& error)
{
    wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), make_wx_string(model.text(jx29x_validation_error)),
                        wxOK | wxICON_ERROR | wxCENTRE);
    Tev::Gui::show_modal(box);
}

template <typename Write, typename Restore>
void Jx29xPanel::edit(Write write, Restore restore)
{
    if (!loaded || updating)
        return;
    try {
        write();
    } catch (const std::exception& error) {
        refused(error);
        updating = true;
        restore();
        updating = false;
        update_state();
        return;
    }
    after_edit();
}

void Jx29xPanel::on_interface(wxCommandEvent&)
{
    edit(
        [&] {
            slot(jx29x_slot_interface).get_component(0)->set_int4(interface_choice->get_selected_data());
            fill_baud();
        },
        [&] {
            interface_choice->SetSelection(wxNOT_FOUND);
            interface_choice->select_by_data(slot_value(jx29x_slot_interface));
        });
}

void Jx29xPanel::on_sdc(wxCommandEvent&)
{
    edit([&] { slot(jx29x_slot_sdc).get_component(0)->set_int4(sdc->get_selected_data()); },
         [&] {
             sdc->SetSelection(wxNOT_FOUND);
             sdc->select_by_data(slot_value(jx29x_slot_sdc));
         });
}

void Jx29xPanel::on_baud(wxCommandEvent&)
{
    // The setting of the interface the choice shows; none for the others.
    const InterfaceGroup group = model.group(interface_choice->GetSelection() == wxNOT_FOUND
                                                 ? std::nullopt
                                                 : std::optional<int4>(interface_choice->get_selected_data()));
    const uint4 target = group.baud_slot.value_or(jx29x_slot_count);
    edit(
        [&] {
            if (target != jx29x_slot_count)
                slot(target).set_comp_value(int4(baud->get_selected_data()), 0);
        },
        [&] {
            baud->SetSelection(wxNOT_FOUND);
            if (target != jx29x_slot_count)
                baud->select_by_data(slot_value(target));
        });
}

void Jx29xPanel::on_mode(wxCommandEvent&)
{
    edit(
        [&] {
            write_operation_mode(mode->get_selected_data(), slot(jx29x_slot_mode), slot(jx29x_slot_slave_repeater));
        },
        [&] { show_mode(); });
}

void Jx29xPanel::on_check(wxCommandEvent& event)
{
    const bool repeaters_box = event.GetId() == model.id(jx29x_id_repeaters);
    Tev::Gui::MyCheckBox* box = repeaters_box ? repeaters : repeater_key;
    const uint4 index = repeaters_box ? jx29x_slot_repeaters : jx29x_slot_repeater_key;
    edit([&] { slot(index).get_component(0)->set_int4(box->GetValue() ? 1 : 0); },
         [&] { box->SetValue(slot(index).get_component(0)->get_uint1() != 0); });
}

void Jx29xPanel::on_spin(wxCommandEvent& event)
{
    Tev::Gui::MySpinCtrl* control = nullptr;
    uint4 index = 0;
    const int id = event.GetId();
    for (const auto& [which, spin, bound] :
         {std::tuple{jx29x_id_network, network, jx29x_slot_network},
          std::tuple{jx29x_id_frequency_key, frequency_key, jx29x_slot_frequency_key},
          std::tuple{jx29x_id_power, power, jx29x_slot_power},
          std::tuple{jx29x_id_low_power, low_power, jx29x_slot_low_power},
          std::tuple{jx29x_id_receive_subnet, receive_subnet, jx29x_slot_receive_subnet},
          std::tuple{jx29x_id_transmit_subnet, transmit_subnet, jx29x_slot_transmit_subnet},
          std::tuple{jx29x_id_radio_id, radio_id, jx29x_slot_radio_id}})
        if (model.id(which) == id) {
            control = spin;
            index = bound;
        }
    if (control == nullptr)
        return;
    edit([&] { slot(index).get_component(0)->set_int4(int4(control->get_value())); },
         [&] { control->show_stored(slot_value(index)); });
}

void Jx29xPanel::on_focus(wxCommandEvent& event)
{
    event.Skip();
    if (!loaded) {
        help_window->SetPage(make_wx_string(model.text(jx29x_waiting)));
        return;
    }
    const int id = event.GetId();
    StrAsc chosen;
    bool is_file = false;
    const std::pair<Jx29xControl, uint4> buttons[] = {
        {jx29x_id_apply, jx29x_apply_help},         {jx29x_id_cancel, jx29x_cancel_help},
        {jx29x_id_defaults, jx29x_defaults_help},   {jx29x_id_read_file, jx29x_read_file_help},
        {jx29x_id_summary, jx29x_summary_help},
    };
    bool found = false;
    for (const auto& [which, text] : buttons)
        if (model.id(which) == id) {
            chosen = model.text(text);
            found = true;
        }
    if (!found) {
        uint4 index = 0;
        const std::pair<Jx29xControl, uint4> controls[] = {
            {jx29x_id_serial, jx29x_slot_serial},
            {jx29x_id_versions, jx29x_slot_version},
            {jx29x_id_interface, jx29x_slot_interface},
            {jx29x_id_sdc, jx29x_slot_sdc},
            {jx29x_id_baud, jx29x_slot_baud_low},
            {jx29x_id_mode, jx29x_slot_mode},
            {jx29x_id_repeaters, jx29x_slot_repeaters},
            {jx29x_id_frequency_key, jx29x_slot_frequency_key},
            {jx29x_id_repeater_key, jx29x_slot_repeater_key},
            {jx29x_id_network, jx29x_slot_network},
            {jx29x_id_power, jx29x_slot_power},
            {jx29x_id_low_power, jx29x_slot_low_power},
            {jx29x_id_receive_subnet, jx29x_slot_receive_subnet},
            {jx29x_id_transmit_subnet, jx29x_slot_transmit_subnet},
            {jx29x_id_radio_id, jx29x_slot_radio_id},
        };
        for (const auto& [which, bound] : controls)
            if (model.id(which) == id) {
                index = bound;
                found = true;
            }
        if (!found)
            return;
        // The JX294's baud help follows the interface the setting holds.
        if (index == jx29x_slot_baud_low && model.baud_help_follows_setting &&
            slot(jx29x_slot_interface).get_comp_value(0) != 1)
            index = jx29x_slot_baud_high;
        chosen = slot(index).get_component_description(0u);
        is_file = slot(index).get_component_description_is_file(0u);
    }
    if (chosen.length() == 0)
        return;
    const auto& library = manager->get_library();
    help_text = DeploymentKit::description_help(chosen, is_file, library ? library->get_folder() : StrAsc());
    show_help_page();
}

} // namespace Radios
