#include "apps/tunevo/devices/radios/ub760_interface.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/notebook_steps.h"
#include "apps/tunevo/devices/radios/core/ub760_rules.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_base.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingsManager;

namespace Radios {

// Named: the module's files share unity batches, and every type's panel
// is a DeploymentPanel.
namespace ub760_panel {

wxString ub_text(uint4 id) { return make_wx_string(ub760_strings().get_string(id)); }

// The frame's page-step commands (Ctrl+Tab, Ctrl+Shift+Tab).
constexpr int ub760_next_page = 10400;
constexpr int ub760_previous_page = 10399;

DeploymentKit::PanelTexts ub_panel_texts()
{
    DeploymentKit::PanelTexts texts;
    texts.apply = ub_text(ub760_apply);
    texts.cancel = ub_text(ub760_cancel);
    texts.defaults = ub_text(ub760_factory_defaults);
    texts.read_file = ub_text(ub760_read_file);
    texts.summary = ub_text(ub760_summary);
    texts.saved = ub760_strings().get_string(ub760_saved);
    texts.cancelled = ub760_strings().get_string(ub760_cancelled);
    texts.save_failed = ub760_strings().get_string(ub760_save_failed);
    texts.choose_summary = ub_text(ub760_choose_summary);
    texts.application_error = wxS("Settings Application Error");
    texts.summary_title = ub_text(ub760_summary_title);
    texts.error_caption = ub_text(ub760_format_error);
    return texts;
}

// The slot each setting control edits; ub760_slot_count for the others.
uint4 ub_slot_of(int id)
{
    switch (id) {
    case DevUb760::id_os_version: return ub760_slot_os_version;
    case DevUb760::id_serial: return ub760_slot_serial;
    case DevUb760::id_ports: return ub760_slot_ports;
    case DevUb760::id_protocol: return ub760_slot_protocol;
    case DevUb760::id_qrio_mode: return ub760_slot_qrio_mode;
    case DevUb760::id_me_baud: return ub760_slot_me_baud;
    case DevUb760::id_ub5_address: return ub760_slot_ub5_address;
    case DevUb760::id_rs232_baud: return ub760_slot_rs232_baud;
    case DevUb760::id_rs232_parity: return ub760_slot_rs232_parity;
    case DevUb760::id_rs232_length: return ub760_slot_rs232_length;
    case DevUb760::id_rs232_stop: return ub760_slot_rs232_stop;
    case DevUb760::id_power_down: return ub760_slot_power_down;
    case DevUb760::id_rs485_baud: return ub760_slot_rs485_baud;
    case DevUb760::id_rs485_parity: return ub760_slot_rs485_parity;
    case DevUb760::id_rs485_length: return ub760_slot_rs485_length;
    case DevUb760::id_rs485_stop: return ub760_slot_rs485_stop;
    default: return ub760_slot_count;
    }
}

class DeploymentPanel : public DeploymentKit::DeploymentFlow {
public:
    DeploymentPanel(DevUb760& device, wxNotebook* notebook, DeviceHost& host,
                    const SharedPtr<SettingsManager>& manager);

private:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;
    // The kit's hook after every load and edit runs the panel's own checks.
    void update_state() override { update_controls(); }
    void update_controls();

    Setting& slot(uint4 index) const;
    Tev::Gui::MyChoice* choice(int id) const { return static_cast<Tev::Gui::MyChoice*>(FindWindow(id)); }
    void fill_choice(int id);
    void reselect(int id);
    // The stored value of the choice's setting when its enumeration holds
    // it, else -1: what the rules check is what a commit would send.
    int4 stored_choice(int id) const;
    void show_help();
    void set_help_from(uint4 index);

    void on_choice(wxCommandEvent& event);
    void on_protocol(wxCommandEvent& event);
    void on_spin(wxCommandEvent& event);
    void on_focus(wxCommandEvent& event);
    void on_step(wxCommandEvent& event);

    wxNotebook* pages = nullptr;
    Tev::Gui::MyTextCtrl* os_version = nullptr;
    Tev::Gui::MySpinCtrl* serial = nullptr;
    Tev::Gui::MySpinCtrl* ub5_address = nullptr;
    std::array<SharedPtr<Setting>, ub760_slot_count> settings;
    StrAsc help_text;
    StrAsc warning_block;
};

DeploymentPanel::DeploymentPanel(DevUb760& device, wxNotebook* notebook, DeviceHost& host,
                                 const SharedPtr<SettingsManager>& manager)
    : DeploymentFlow(notebook, device, host, manager,
                     {DevUb760::id_help, DevUb760::id_apply, DevUb760::id_cancel, DevUb760::id_defaults,
                      DevUb760::id_read_file, DevUb760::id_summary},
                     ub_panel_texts(), DeploymentKit::ApplySnapshot::all_settings)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    pages = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxS("notebook"));
    // At its own height: the help below takes the rest, so the warnings and
    // the text after them are read without scrolling.
    sizer->Add(pages, 0, wxEXPAND | wxALL, 10);

    // One page: a two-column grid of right-aligned labels and controls.
    wxWindow* page = nullptr;
    wxFlexGridSizer* grid = nullptr;
    auto start_page = [&](uint4 title) {
        page = new wxPanel(pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                           wxS("panel"));
        auto* box = new wxBoxSizer(wxVERTICAL);
        grid = new wxFlexGridSizer(2, 10, 5);
        box->Add(grid, 1, wxEXPAND | wxALL, 10);
        page->SetSizer(box);
        pages->AddPage(page, ub_text(title), pages->GetPageCount() == 0);
    };
    auto row = [&](uint4 label, wxWindow* control) {
        grid->Add(new wxStaticText(page, wxID_ANY, ub_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control);
    };
    auto choice_row = [&](uint4 label, int id) { row(label, new Tev::Gui::MyChoice(page, id)); };

    start_page(ub760_page_ub760);
    os_version = new Tev::Gui::MyTextCtrl(page, DevUb760::id_os_version, wxString(), wxDefaultPosition,
                                          wxDefaultSize, wxTE_READONLY);
    row(ub760_os_version, os_version);
    serial = new Tev::Gui::MySpinCtrl(page, DevUb760::id_serial, 0, 2147483647, 0, wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS);
    row(ub760_serial_no, serial);
    choice_row(ub760_active_ports, DevUb760::id_ports);
    choice_row(ub760_protocol_config, DevUb760::id_protocol);

    start_page(ub760_page_qrio);
    choice_row(ub760_qrio_mode, DevUb760::id_qrio_mode);
    choice_row(ub760_me_baud_rate, DevUb760::id_me_baud);
    ub5_address = new Tev::Gui::MySpinCtrl(page, DevUb760::id_ub5_address, 1, 255, 1, wxDefaultPosition,
                                           wxDefaultSize, wxSP_ARROW_KEYS);
    row(ub760_ub5_address, ub5_address);

    start_page(ub760_page_rs232);
    choice_row(ub760_baud_rate, DevUb760::id_rs232_baud);
    choice_row(ub760_parity, DevUb760::id_rs232_parity);
    choice_row(ub760_char_length, DevUb760::id_rs232_length);
    choice_row(ub760_stop_bits, DevUb760::id_rs232_stop);
    choice_row(ub760_auto_power_down, DevUb760::id_power_down);

    start_page(ub760_page_rs485);
    choice_row(ub760_baud_rate, DevUb760::id_rs485_baud);
    choice_row(ub760_parity, DevUb760::id_rs485_parity);
    choice_row(ub760_char_length, DevUb760::id_rs485_length);
    choice_row(ub760_stop_bits, DevUb760::id_rs485_stop);

    sizer->Add(help_window, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(make_button_row(), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);

    Bind(wxEVT_MENU, &DeploymentPanel::on_step, this, ub760_previous_page, ub760_next_page);
    Bind(wxEVT_COMMAND_SET_FOCUS, &DeploymentPanel::on_focus, this, DevUb760::id_first, DevUb760::id_last);
    Bind(wxEVT_TEXT, &DeploymentPanel::on_spin, this, DevUb760::id_serial);
    Bind(wxEVT_TEXT, &DeploymentPanel::on_spin, this, DevUb760::id_ub5_address);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_protocol, this, DevUb760::id_protocol);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_choice, this, DevUb760::id_ports);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_choice, this, DevUb760::id_qrio_mode, DevUb760::id_me_baud);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_choice, this, DevUb760::id_rs232_baud, DevUb760::id_power_down);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_choice, this, DevUb760::id_rs485_baud, DevUb760::id_rs485_stop);
    join_manager();
}

Setting& DeploymentPanel::slot(uint4 index) const
{
    if (index >= settings.size() || !settings[index])
        throw Tev::SharedPtrException<Setting>();
    return *settings[index];
}

void DeploymentPanel::fill_choice(int id)
{
    Tev::Gui::MyChoice* control = choice(id);
    const Setting& bound = slot(ub_slot_of(id));
    const int4 value = bound.get_component(0)->get_int4();
    // Filled afresh: the choice appends, and keeps an old selection; a
    // value no item holds shows no item, not the one shown before.
    control->Clear();
    control->set_enumeration(bound, 0);
    control->SetSelection(wxNOT_FOUND);
    control->select_by_data(value);
}

void DeploymentPanel::reselect(int id)
{
    Tev::Gui::MyChoice* control = choice(id);
    control->SetSelection(wxNOT_FOUND);
    control->select_by_data(slot(ub_slot_of(id)).get_component(0)->get_int4());
}

int4 DeploymentPanel::stored_choice(int id) const
{
    const uint4 index = ub_slot_of(id);
    if (index >= settings.size() || !settings[index])
        return -1;
    const int4 value = settings[index]->get_component(0)->get_int4();
    const Tev::Gui::MyChoice* control = choice(id);
    for (unsigned item = 0; item < control->GetCount(); ++item)
        if (control->get_data(item) == value)
            return value;
    return -1;
}

void DeploymentPanel::load_controls()
{
    const uint1 major = manager->get_major_version();
    const StrAsc unsupported = ub760_strings().get_string(ub760_unsupported_id);
    settings.fill({});
    for (uint4 index : ub760_slots_for(major)) {
        settings[index] = manager->get_setting(ub760_setting_ids().require(index, major, unsupported));
        if (!settings[index])
            throw Tev::SharedPtrException<Setting>();
    }
    os_version->ChangeValue(make_wx_string(slot(ub760_slot_os_version).get_component(0)->get_formatted()));
    // Shown as stored: a number beyond the control's range stays visible,
    // flagged, rather than an older value.
    serial->show_stored(int8(slot(ub760_slot_serial).get_component(0)->get_uint4()));
    fill_choice(DevUb760::id_ports);
    fill_choice(DevUb760::id_qrio_mode);
    if (settings[ub760_slot_me_baud])
        fill_choice(DevUb760::id_me_baud);
    else
        choice(DevUb760::id_me_baud)->Clear();
    for (int id = DevUb760::id_rs232_baud; id <= DevUb760::id_power_down; ++id)
        fill_choice(id);
    for (int id = DevUb760::id_rs485_baud; id <= DevUb760::id_rs485_stop; ++id)
        fill_choice(id);
    fill_choice(DevUb760::id_protocol);
    ub5_address->show_stored(slot(ub760_slot_ub5_address).get_component(0)->get_int4());
    serial->SetFocus();
    // The focus event may come after the load (or not at all while the
    // window is hidden): the serial number's help is the page now.
    set_help_from(ub760_slot_serial);
}

void DeploymentPanel::show_load_failure(const std::exception&)
{
    wxMessageDialog box(this, make_wx_string(ub760_load_failure(manager->get_major_version())),
                        ub_text(ub760_load_failed), wxOK | wxICON_EXCLAMATION | wxCENTRE);
    Tev::Gui::show_modal(box);
}

void DeploymentPanel::update_controls()
{
    Ub760Inputs in;
    in.ports = stored_choice(DevUb760::id_ports);
    in.protocol = stored_choice(DevUb760::id_protocol);
    in.mode_value = stored_choice(DevUb760::id_qrio_mode);
    in.major = manager->get_major_version();
    in.has_me_baud = bool(settings[ub760_slot_me_baud]);
    const int rs232[] = {DevUb760::id_rs232_parity, DevUb760::id_rs232_length, DevUb760::id_rs232_stop};
    const int rs485[] = {DevUb760::id_rs485_parity, DevUb760::id_rs485_length, DevUb760::id_rs485_stop};
    for (int i = 0; i < 3; ++i) {
        in.rs232[i] = stored_choice(rs232[i]);
        in.rs485[i] = stored_choice(rs485[i]);
    }
    const Ub760State state = ub760_check(in);

    auto enable = [this](const std::optional<bool>& on, std::initializer_list<int> ids) {
        if (!on)
            return;
        for (int id : ids)
            FindWindow(id)->Enable(*on);
    };
    enable(state.qrio_mode, {DevUb760::id_qrio_mode});
    enable(state.rs232, {DevUb760::id_rs232_baud, DevUb760::id_rs232_parity, DevUb760::id_rs232_length,
                         DevUb760::id_rs232_stop, DevUb760::id_power_down});
    enable(state.rs485,
           {DevUb760::id_rs485_baud, DevUb760::id_rs485_parity, DevUb760::id_rs485_length, DevUb760::id_rs485_stop});
    enable(state.protocol, {DevUb760::id_protocol});
    enable(state.ub5_address, {DevUb760::id_ub5_address});
    FindWindow(DevUb760::id_me_baud)->Enable(state.me_baud);
    // Ports 2 show no protocol without writing it; once they leave 2, the
    // choice shows the setting again.
    if (state.protocol_shows_none) {
        choice(DevUb760::id_protocol)->SetSelection(wxNOT_FOUND);
        choice(DevUb760::id_protocol)->select_by_data(0);
    } else if (in.ports >= 0) {
        reselect(DevUb760::id_protocol);
    }

    warning_block = ub760_warning_block(state.warnings);
    show_help();
    const bool changes = loaded && manager->has_changes();
    get_button(DevUb760::id_cancel)->Enable(changes);
    get_button(DevUb760::id_apply)->Enable(changes && state.apply);
}

void DeploymentPanel::show_help()
{
    help_window->SetPage(make_wx_string(DeploymentKit::insert_messages(help_text, warning_block)));
}

void DeploymentPanel::set_help_from(uint4 index)
{
    const Setting& setting = slot(index);
    const auto& library = manager->get_library();
    help_text = DeploymentKit::description_help(setting.get_component_description(0u),
                                                setting.get_component_description_is_file(0u),
                                                library ? library->get_folder() : StrAsc());
}

void DeploymentPanel::on_choice(wxCommandEvent& event)
{
    if (!loaded || updating)
        return;
    const int id = event.GetId();
    slot(ub_slot_of(id)).set_comp_value(int4(choice(id)->get_selected_data()), 0);
    after_edit();
}

void DeploymentPanel::on_protocol(wxCommandEvent&)
{
    if (!loaded || updating)
        return;
    Setting& mode = slot(ub760_slot_qrio_mode);
    const int4 mode_value = mode.get_component(0)->get_int4();
    const int4 protocol = choice(DevUb760::id_protocol)->get_selected_data();
    slot(ub760_slot_protocol).set_comp_value(protocol, 0);
    if (const auto forced = ub760_forced_mode(protocol, mode_value, manager->get_major_version())) {
        mode.set_comp_value(*forced, 0);
        reselect(DevUb760::id_qrio_mode);
    }
    after_edit();
}

void DeploymentPanel::on_spin(wxCommandEvent& event)
{
    if (!loaded || updating)
        return;
    const bool is_serial = event.GetId() == DevUb760::id_serial;
    Tev::Gui::MySpinCtrl* control = is_serial ? serial : ub5_address;
    const uint4 index = is_serial ? ub760_slot_serial : ub760_slot_ub5_address;
    try {
        if (is_serial)
            slot(index).set_comp_value(uint4(control->get_value()), 0);
        else
            slot(index).set_comp_value(int4(control->get_value()), 0);
    } catch (const std::exception& error) {
        if (is_serial) {
            wxMessageDialog box(this,
                                ub_text(ub760_serial_no_error) + make_wx_string(StrAsc(error.what())),
                                ub_text(ub760_format_error), wxOK | wxICON_ERROR | wxCENTRE);
            Tev::Gui::show_modal(box);
        }
        // The setting kept its value: the control shows it again.
        updating = true;
        const auto* stored = slot(index).get_component(0).get();
        control->show_stored(is_serial ? int8(stored->get_uint4()) : int8(stored->get_int4()));
        updating = false;
        return;
    }
    after_edit();
}

void DeploymentPanel::on_focus(wxCommandEvent& event)
{
    event.Skip();
    if (!loaded)
        return;
    switch (event.GetId()) {
    case DevUb760::id_apply: help_text = ub760_strings().get_string(ub760_apply_help); break;
    case DevUb760::id_cancel: help_text = ub760_strings().get_string(ub760_cancel_help); break;
    case DevUb760::id_defaults: help_text = ub760_strings().get_string(ub760_defaults_help); break;
    case DevUb760::id_read_file: help_text = ub760_strings().get_string(ub760_read_file_help); break;
    case DevUb760::id_summary: help_text = ub760_strings().get_string(ub760_summary_help); break;
    default: {
        // The OS version's text keeps the page it follows.
        const uint4 index = ub_slot_of(event.GetId());
        if (index == ub760_slot_os_version || index >= settings.size() || !settings[index])
            return;
        set_help_from(index);
        break;
    }
    }
    show_help();
}

void DeploymentPanel::on_step(wxCommandEvent& event)
{
    Tev::Tunevo::DeviceHelpers::step_notebook_page(*pages, event, event.GetId() == ub760_next_page);
}

} // namespace ub760_panel

void DevUb760::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto* panel = new ub760_panel::DeploymentPanel(*this, notebook, host, connect_session->get_manager());
    notebook->InsertPage(0, panel, ub760_panel::ub_text(ub760_deployment), true);
}

void register_ub760_section() { ub760_strings(); }

} // namespace Radios
