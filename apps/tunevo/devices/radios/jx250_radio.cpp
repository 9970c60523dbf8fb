/*
 * Builds the JX250 deployment tab and keeps its controls in step with the session's settings.
 * DevJx250 creates the panel with the manager of its connected session; the constructor lays out
 * the controls, binds the handlers and then joins the manager. load_controls fetches the settings
 * into one array and shows their values, and the edit handlers write back through that same array
 * before calling after_edit. The inherited flags loaded and updating keep the edit handlers quiet
 * while the controls are not the user's to change. Power mode and retry level are each one choice
 * that stands for a whole row of settings.
 */
#include "apps/tunevo/devices/radios/jx250_radio.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/radios/core/jx250_rules.h"
#include "apps/tunevo/devices/radios/core/jx29x_rules.h"
#include "apps/tunevo/devices/radios/core/jx2xx_rules.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/comp_enum.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>
#include <sstream>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingsManager;

namespace Radios {

// Named: the module's files share unity batches, and every type's panel
// is a DeploymentPanel.
namespace jx250_panel {

wxString jx_text(uint4 id) { return make_wx_string(jx250_strings().get_string(id)); }

// The control pointers are not deleted here: the controls are created with this panel as their
// parent, and wxWidgets destroys children with the parent.
class DeploymentPanel : public DeploymentKit::DeploymentFlow {
public:
    DeploymentPanel(DevJx250& device, wxNotebook* notebook, DeviceHost& host,
                    const SharedPtr<SettingsManager>& manager);

private:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;
    void update_state() override;

    // The setting identifier of a panel slot at that major version (throws
    // the unsupported text for a slot the version lacks).
    static uint2 lookup_setting_id(uint1 major, uint4 index);
    Setting& slot(uint4 index);
    void fill_choice(Tev::Gui::MyChoice* choice, uint4 index);
    void load_power_mode();
    void load_retry_level();
    void show_combined_address();
    void on_spin_changed(wxCommandEvent& event);
    void on_interface_changed(wxCommandEvent& event);
    void on_baud_changed(wxCommandEvent& event);
    void on_power_changed(wxCommandEvent& event);
    void on_retry_changed(wxCommandEvent& event);
    void write_row(uint4 first_slot, const std::vector<int4>& values);
    void on_focus(wxCommandEvent& event);
    void show_description(const Setting& setting, const StrAsc& component);
    void show_text(const StrAsc& html);

    Tev::Gui::MySpinCtrl* serial = nullptr;
    Tev::Gui::MyChoice* interface_choice = nullptr;
    Tev::Gui::MySpinCtrl* qrdc = nullptr;
    Tev::Gui::MyChoice* baud = nullptr;
    Tev::Gui::MySpinCtrl* hop = nullptr;
    Tev::Gui::MySpinCtrl* net = nullptr;
    Tev::Gui::MySpinCtrl* radio = nullptr;
    wxStaticText* combined = nullptr;
    Tev::Gui::MyChoice* power = nullptr;
    Tev::Gui::MyChoice* retry = nullptr;
    // Indexed by panel slot. The entries are empty until load_controls has fetched them, so access
    // goes through slot(), which checks.
    std::array<SharedPtr<Setting>, jx250_slot_count> settings;
};

// A free function because its result is an argument to the base class constructor, which runs
// before the panel's own members exist.
DeploymentKit::PanelTexts jx_panel_texts(const StrAsc& model)
{
    DeploymentKit::PanelTexts texts;
    texts.apply = jx_text(jx250_apply);
    texts.cancel = jx_text(jx250_cancel);
    texts.defaults = jx_text(jx250_factory_defaults);
    texts.read_file = jx_text(jx250_read_file);
    texts.summary = jx_text(jx250_summary);
    texts.saved = jx250_strings().get_string(jx250_saved);
    texts.cancelled = jx250_strings().get_string(jx250_cancelled);
    texts.save_failed = jx250_strings().get_string(jx250_save_failed);
    texts.choose_summary = jx_text(jx250_choose_summary);
    texts.application_error = jx_text(jx250_application_error);
    texts.summary_title = make_wx_string(Tev::Gui::current_settings_title(model));
    texts.error_caption = jx_text(jx250_validation_error);
    return texts;
}

DeploymentPanel::DeploymentPanel(DevJx250& device, wxNotebook* notebook, DeviceHost& host,
                                 const SharedPtr<SettingsManager>& manager)
    : DeploymentFlow(notebook, device, host, manager,
                {DevJx250::id_help, DevJx250::id_apply, DevJx250::id_cancel, DevJx250::id_defaults,
                 DevJx250::id_read_file, DevJx250::id_summary},
                jx_panel_texts(device.get_model_name().to_utf8()), DeploymentKit::ApplySnapshot::all_settings)
{
    // The upper limit is the largest int4, so the cast in on_spin_changed cannot overflow.
    serial = new Tev::Gui::MySpinCtrl(this, DevJx250::id_serial, 0, 2147483647, 0, wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS);
    interface_choice = new Tev::Gui::MyChoice(this, DevJx250::id_interface);
    qrdc = new Tev::Gui::MySpinCtrl(this, DevJx250::id_qrdc, 7, 8, 7, wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS);
    baud = new Tev::Gui::MyChoice(this, DevJx250::id_baud);
    hop = new Tev::Gui::MySpinCtrl(this, DevJx250::id_hop, 0, 6, 0, wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS);
    net = new Tev::Gui::MySpinCtrl(this, DevJx250::id_net, 0, 63, 0, wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS);
    radio = new Tev::Gui::MySpinCtrl(this, DevJx250::id_radio, 0, 1023, 0, wxDefaultPosition, wxDefaultSize,
                                     wxSP_ARROW_KEYS);
    combined = new wxStaticText(this, DevJx250::id_combined, make_wx_string(jx250_combined_address(0, 0)));
    power = new Tev::Gui::MyChoice(this, DevJx250::id_power);
    // An item's position is also its row number in the table behind it: load_power_mode selects by
    // row and on_power_changed indexes the table by position. The texts from jx250_power_first on
    // must therefore stay in table order. The retry choice below works the same way.
    for (uint4 i = 0; i < jx250_power_rows; ++i)
        power->add_choice(jx_text(jx250_power_first + i), int(i));
    retry = new Tev::Gui::MyChoice(this, DevJx250::id_retry);
    for (uint4 i = 0; i < jx250_retry_rows; ++i)
        retry->add_choice(jx_text(jx250_retry_first + i), int(i));

    auto* grid = new wxFlexGridSizer(2, 10, 5);
    // Two spacers, one for each column, fill the first grid row; a single one would shift the
    // labels into the control column.
    grid->Add(10, 10);
    grid->Add(10, 10);
    auto label = [this](uint4 id) { return new wxStaticText(this, wxID_ANY, jx_text(id)); };
    // Takes either a single control or a sizer holding several; the sizer is used when control is
    // null, so one of the two must be given.
    auto row = [&](uint4 id, wxWindow* control, wxSizer* group) {
        grid->Add(label(id), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        if (control != nullptr)
            grid->Add(control, 0);
        else
            grid->Add(group, 0);
    };
    row(jx250_serial_no, serial, nullptr);
    auto* interface_row = new wxBoxSizer(wxHORIZONTAL);
    interface_row->Add(interface_choice, 0);
    interface_row->Add(10, 10);
    interface_row->Add(label(jx250_qrdc_address), 0, wxALIGN_CENTER_VERTICAL);
    interface_row->Add(5, 5);
    interface_row->Add(qrdc, 0);
    row(jx250_active_interface, nullptr, interface_row);
    row(jx250_baud, baud, nullptr);
    row(jx250_hop, hop, nullptr);
    auto* address_row = new wxBoxSizer(wxHORIZONTAL);
    address_row->Add(net, 0);
    address_row->Add(10, 10);
    address_row->Add(label(jx250_radio_address), 0, wxALIGN_CENTER_VERTICAL);
    address_row->Add(5, 5);
    address_row->Add(radio, 0);
    address_row->Add(10, 10);
    address_row->Add(combined, 0, wxALIGN_CENTER_VERTICAL);
    row(jx250_net_address, nullptr, address_row);
    row(jx250_power_mode, power, nullptr);
    row(jx250_retry_level, retry, nullptr);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(10, 10);
    sizer->Add(grid, 0, wxLEFT, 10);
    sizer->Add(help_window, 1, wxEXPAND | wxALL, 10);
    sizer->Add(make_button_row(), 0, wxALL, 10);
    SetSizerAndFit(sizer);

    // Binds a whole range of ids. A control gets its help text from on_focus just when its id lies
    // between id_apply and id_baud, so a new id must be placed inside that range.
    Bind(wxEVT_COMMAND_SET_FOCUS, &DeploymentPanel::on_focus, this, DevJx250::id_apply, DevJx250::id_baud);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_interface_changed, this, DevJx250::id_interface);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_baud_changed, this, DevJx250::id_baud);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_power_changed, this, DevJx250::id_power);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_retry_changed, this, DevJx250::id_retry);
    for (int id : {DevJx250::id_serial, DevJx250::id_hop, DevJx250::id_net, DevJx250::id_radio, DevJx250::id_qrdc})
        Bind(wxEVT_TEXT, &DeploymentPanel::on_spin_changed, this, id);
    // Comes last because load_controls and update_state dereference the controls, which are null
    // until they are created above.
    join_manager();
}

uint2 DeploymentPanel::lookup_setting_id(uint1 major, uint4 index)
{
    return jx250_setting_ids().require(index, major, jx250_strings().get_string(jx250_unsupported_id));
}

// Turns an empty entry into an exception instead of a null dereference. The index itself is not
// checked by the array, so it must be below jx250_slot_count.
Setting& DeploymentPanel::slot(uint4 index)
{
    if (!settings[index])
        throw Tev::SharedPtrException<Setting>();
    return *settings[index];
}

void DeploymentPanel::fill_choice(Tev::Gui::MyChoice* choice, uint4 index)
{
    // The choice appends and keeps an old selection: filled afresh.
    choice->Clear();
    choice->set_enumeration(slot(index), 0);
    // Starts from no selection, so that the item is chosen by the setting's number and not left
    // over from filling the list.
    choice->SetSelection(wxNOT_FOUND);
    choice->select_by_data(DeploymentKit::setting_number(slot(index)));
}

void DeploymentPanel::load_controls()
{
    // Shuts the edit handlers off, so that showing a stored value is not taken for an edit and
    // written back. If a fetch below throws, the flag stays false.
    loaded = false;
    const uint1 major = manager->get_major_version();
    // The settings are all fetched before the first control is touched, so a slot the version
    // lacks throws while the controls still show their former values.
    for (uint4 index = 0; index < jx250_slot_count; ++index)
        settings[index] = manager->get_setting(lookup_setting_id(major, index));

    serial->show_stored(slot(jx250_slot_serial).get_component(0)->get_int4());
    hop->show_stored(slot(jx250_slot_hop).get_component(0)->get_int4());
    // One setting holds both addresses: component 0 is the net, component 1 the radio.
    // on_spin_changed writes them back by the same numbers.
    net->show_stored(slot(jx250_slot_addresses).get_component(0)->get_int4());
    radio->show_stored(slot(jx250_slot_addresses).get_component(1)->get_int4());
    qrdc->show_stored(slot(jx250_slot_qrdc).get_component(0)->get_int4());

    fill_choice(interface_choice, jx250_slot_interface);
    const int4 active = DeploymentKit::setting_number(slot(jx250_slot_interface));
    baud->Enable(jx250_baud_applies(active));
    fill_choice(baud, jx250_slot_baud);
    load_power_mode();
    load_retry_level();
    show_combined_address();
    // By the value, as an edit decides it (not by the item's position).
    qrdc->Enable(jx250_qrdc_applies(active));
    serial->SetFocus();
}

void DeploymentPanel::update_state()
{
    const bool changes = manager->has_changes();
    get_button(DevJx250::id_cancel)->Enable(changes);
    // Apply also needs a known power mode. If the stored power values match no table row, the
    // choice is empty and Apply stays off until the user picks one, even when other settings have
    // changed. The retry level is not tested.
    get_button(DevJx250::id_apply)->Enable(changes && power->GetSelection() != wxNOT_FOUND);
}

// The error's own text is not shown; the message is built from the major version instead.
void DeploymentPanel::show_load_failure(const std::exception&)
{
    wxMessageDialog box(this, make_wx_string(jx250_load_failure(manager->get_major_version())),
                        jx_text(jx250_load_failed), wxOK | wxICON_WARNING | wxCENTRE);
    Tev::Gui::show_modal(box);
}

void DeploymentPanel::load_power_mode()
{
    PowerRow values{};
    // Reads as many consecutive slots as a PowerRow has values, starting at jx250_slot_power_a, so
    // those slots must stay adjacent and in the row's order. The values are then matched as a set
    // of columns: row 2 of the table selects item 2, and no match clears the selection.
    for (uint4 i = 0; i < values.size(); ++i)
        values[i] = DeploymentKit::setting_number(slot(jx250_slot_power_a + i));
    const auto row = jx250_power_row(values);
    power->SetSelection(row ? int(*row) : wxNOT_FOUND);
}

void DeploymentPanel::load_retry_level()
{
    RetryRow values{};
    // The same scheme as for the power mode, with the slots that start at jx250_slot_retry_a.
    for (uint4 i = 0; i < values.size(); ++i)
        values[i] = DeploymentKit::setting_number(slot(jx250_slot_retry_a + i));
    const auto row = jx250_retry_row(values);
    retry->SetSelection(row ? int(*row) : wxNOT_FOUND);
}

void DeploymentPanel::show_combined_address()
{
    // Reads the spin controls, not the settings, so it has to run after both show their new
    // values. The new text can differ in width, hence the Layout call.
    combined->SetLabel(make_wx_string(jx250_combined_address(int4(net->get_value()), int4(radio->get_value()))));
    Layout();
}

void DeploymentPanel::on_spin_changed(wxCommandEvent& event)
{
    if (!loaded || updating)
        return;
    try {
        switch (event.GetId()) {
        case DevJx250::id_serial: slot(jx250_slot_serial).set_comp_value(int4(serial->get_value()), 0); break;
        case DevJx250::id_hop: slot(jx250_slot_hop).set_comp_value(int4(hop->get_value()), 0); break;
        // Net and radio write different components of one setting and then refresh the combined
        // address, which depends on both.
        case DevJx250::id_net:
            slot(jx250_slot_addresses).set_comp_value(int4(net->get_value()), 0);
            show_combined_address();
            break;
        case DevJx250::id_radio:
            slot(jx250_slot_addresses).set_comp_value(int4(radio->get_value()), 1);
            show_combined_address();
            break;
        case DevJx250::id_qrdc: slot(jx250_slot_qrdc).set_comp_value(int4(qrdc->get_value()), 0); break;
        default: return;
        }
    } catch (const std::exception& error) {
        // A value the setting refuses ends here with a message. The return skips after_edit, so a
        // refused value is not treated as a completed edit.
        wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), jx_text(jx250_validation_error),
                            wxOK | wxICON_ERROR | wxCENTRE);
        Tev::Gui::show_modal(box);
        return;
    }
    after_edit();
}

void DeploymentPanel::on_interface_changed(wxCommandEvent&)
{
    if (!loaded || updating)
        return;
    const int4 value = interface_choice->get_selected_data();
    slot(jx250_slot_interface).set_comp_value(value, 0);
    // The command character has no control of its own on this panel. It is derived from the
    // interface, so the two must be written together.
    slot(jx250_slot_command_char).get_component(0)->set_uint1(jx250_command_char(value));
    qrdc->Enable(jx250_qrdc_applies(value));
    baud->Enable(jx250_baud_applies(value));
    after_edit();
}

void DeploymentPanel::on_baud_changed(wxCommandEvent&)
{
    if (!loaded || updating)
        return;
    slot(jx250_slot_baud).set_comp_value(int4(baud->get_selected_data()), 0);
    after_edit();
}

void DeploymentPanel::write_row(uint4 first_slot, const std::vector<int4>& values)
{
    // The row becomes one text, and the slots read from it in turn: each read_formatted continues
    // where the one before stopped. With three values, first_slot, first_slot + 1 and first_slot +
    // 2 take them in that order, so the slots must be adjacent.
    std::istringstream in(jx250_row_text(values));
    // A new stream takes the global locale, whose digit grouping could change how the numbers are
    // read; the classic locale rules that out.
    in.imbue(std::locale::classic());
    for (uint4 i = 0; i < values.size(); ++i)
        slot(first_slot + i).read_formatted(in, false);
}

void DeploymentPanel::on_power_changed(wxCommandEvent&)
{
    // wxNOT_FOUND is -1 and would become a huge index once cast to std::size_t, so it must be
    // turned away before the table is read.
    if (!loaded || updating || power->GetSelection() == wxNOT_FOUND)
        return;
    const PowerRow& row = jx250_power_table()[std::size_t(power->GetSelection())];
    write_row(jx250_slot_power_a, std::vector<int4>(row.begin(), row.end()));
    after_edit();
}

void DeploymentPanel::on_retry_changed(wxCommandEvent&)
{
    if (!loaded || updating || retry->GetSelection() == wxNOT_FOUND)
        return;
    // The position is the row number, as load_retry_level assumes when it selects an item.
    const RetryRow& row = jx250_retry_table()[std::size_t(retry->GetSelection())];
    write_row(jx250_slot_retry_a, std::vector<int4>(row.begin(), row.end()));
    after_edit();
}

void DeploymentPanel::show_text(const StrAsc& html) { help_window->SetPage(make_wx_string(html)); }

void DeploymentPanel::show_description(const Setting& setting, const StrAsc& component)
{
    // An empty component name means the setting's first component, addressed by number; otherwise
    // the component is looked up by name.
    const StrAsc& text = component.length() == 0 ? setting.get_component_description(0u)
                                                  : setting.get_component_description(component);
    const bool is_file = component.length() == 0 ? setting.get_component_description_is_file(0u)
                                                  : setting.get_component_description_is_file(component);
    // Without a description the help window keeps the text it already shows.
    if (text.length() == 0)
        return;
    // The library pointer may be null; an empty folder is then passed on.
    const auto& library = manager->get_library();
    show_text(DeploymentKit::description_help(text, is_file, library ? library->get_folder() : StrAsc()));
}

void DeploymentPanel::on_focus(wxCommandEvent& event)
{
    // Skipped before any return, so that the event goes on to other handlers whatever happens
    // here.
    event.Skip();
    // Before loading, the slots are empty and slot() would throw.
    if (!loaded)
        return;
    switch (event.GetId()) {
    case DevJx250::id_apply: show_text(jx250_strings().get_string(jx250_apply_help)); return;
    case DevJx250::id_cancel: show_text(jx250_strings().get_string(jx250_cancel_help)); return;
    case DevJx250::id_defaults: show_text(jx250_strings().get_string(jx250_defaults_help)); return;
    case DevJx250::id_read_file: show_text(jx250_strings().get_string(jx250_read_file_help)); return;
    case DevJx250::id_summary: show_text(jx250_strings().get_string(jx250_summary_help)); return;
    case DevJx250::id_serial: show_description(slot(jx250_slot_serial), {}); return;
    case DevJx250::id_interface: show_description(slot(jx250_slot_interface), {}); return;
    case DevJx250::id_hop: show_description(slot(jx250_slot_hop), {}); return;
    // The two address controls share a setting, so they name the component whose description they
    // want. The names must match those the setting uses.
    case DevJx250::id_net: show_description(slot(jx250_slot_addresses), "RF Net"); return;
    case DevJx250::id_radio: show_description(slot(jx250_slot_addresses), "RF Address"); return;
    // The first slot of the row speaks for the whole power mode; the retry level does the same.
    case DevJx250::id_power: show_description(slot(jx250_slot_power_a), {}); return;
    case DevJx250::id_retry: show_description(slot(jx250_slot_retry_a), {}); return;
    case DevJx250::id_qrdc: show_description(slot(jx250_slot_qrdc), {}); return;
    case DevJx250::id_baud: show_description(slot(jx250_slot_baud), {}); return;
    default: return;
    }
}

} // namespace jx250_panel

using jx250_panel::DeploymentPanel;
using jx250_panel::jx_text;

void DevJx250::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    // Runs first, because connect_session is read right after it and must be set by then.
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto* panel = new DeploymentPanel(*this, notebook, host, connect_session->get_manager());
    // Inserted in front of the pages already there and, through the last argument, selected at
    // once. The notebook is the panel's parent and so destroys it.
    notebook->InsertPage(0, panel, jx_text(jx250_deployment), true);
}

void register_radio_sections()
{
    // The returned section is dropped; the call is made for its effect.
    jx250_strings();
    register_jx29x_sections();
    register_jx2xx_sections();
}

} // namespace Radios
