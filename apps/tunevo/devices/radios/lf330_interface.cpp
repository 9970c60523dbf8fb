/*
 * Builds the deployment page that opens an LF330 session and keeps its controls and the manager's
 * settings in step. load_controls looks up the settings of the connected major version, keeps them
 * by slot and fills the controls from them. An edit travels the other way: the event's window id
 * picks the slot, write_control stores the value, and after_edit follows only when that went
 * through; a refused value is reported and the control shown again from its setting. The loaded
 * and updating flags keep the page's own filling from counting as edits. Focus moves choose the
 * text in the help window.
 */
#include "apps/tunevo/devices/radios/lf330_interface.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/radios/core/lf330_rules.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_base.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <array>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingsManager;

namespace Radios {

// Named: the module's files share unity batches, and every type's panel
// is a DeploymentPanel.
namespace lf330_panel {

wxString lf_text(uint4 id) { return make_wx_string(lf330_strings().get_string(id)); }

// An edit lands in the manager's setting at once, with no copy held by the page; has_changes on
// the manager then decides whether Apply and Cancel are on.
class DeploymentPanel : public DeploymentKit::DeploymentFlow {
public:
    DeploymentPanel(DevLf330& device, wxNotebook* notebook, DeviceHost& host,
                    const SharedPtr<SettingsManager>& manager);

private:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;
    void update_state() override;

    Setting& slot(uint4 index);
    void load_choice(Tev::Gui::MyChoice* choice, uint4 index);
    // Each enumeration's loader; load_choice does the work.
    void load_qrio_mode();
    void load_baud_rate();
    void load_me_baud_rate();
    void load_parity();
    void load_stop_bits();
    void load_data_bits();
    void load_rs232_mode();
    // Turns parity, stop bits and data bits on or off together; the baud rate is not part of it.
    void enable_framing(bool enable);
    // The serial number's text and the choices' selections: their control
    // id goes to on_control_changed.
    void on_choice_changed(wxCommandEvent& event);
    void on_control_changed(int id);
    void write_control(int id);
    void restore_control(int id);
    void on_control_focus(wxCommandEvent& event);
    void show_text(const StrAsc& html);
    void show_description(const Setting& setting);

    Tev::Gui::MySpinCtrl* serial = nullptr;
    Tev::Gui::MyChoice* qrio_mode = nullptr;
    Tev::Gui::MyChoice* me_baud = nullptr;
    Tev::Gui::MyChoice* rs232_mode = nullptr;
    Tev::Gui::MyChoice* baud = nullptr;
    Tev::Gui::MyChoice* parity = nullptr;
    Tev::Gui::MyChoice* stop_bits = nullptr;
    Tev::Gui::MyChoice* data_bits = nullptr;
    // Indexed by the lf330_slot values. A slot the loaded major version lacks stays null, so read
    // it through slot(), which throws, or test it first.
    std::array<SharedPtr<Setting>, lf330_slot_count> settings;
};

DeploymentKit::PanelTexts lf_panel_texts()
{
    DeploymentKit::PanelTexts texts;
    texts.apply = lf_text(lf330_apply);
    texts.cancel = lf_text(lf330_cancel);
    texts.defaults = lf_text(lf330_factory_defaults);
    texts.read_file = lf_text(lf330_read_file);
    texts.summary = lf_text(lf330_summary);
    // This text and the two below are passed as the string table holds them; the labels and
    // captions are converted for wx first.
    texts.saved = lf330_strings().get_string(lf330_saved);
    texts.cancelled = lf330_strings().get_string(lf330_cancelled);
    texts.save_failed = lf330_strings().get_string(lf330_save_failed);
    texts.choose_summary = lf_text(lf330_choose_summary);
    texts.application_error = lf_text(lf330_application_error);
    texts.summary_title = lf_text(lf330_summary_title);
    texts.error_caption = lf_text(lf330_validation_error);
    return texts;
}

// The setting each control edits.
uint4 slot_of(int id)
{
    switch (id) {
    case DevLf330::id_serial: return lf330_slot_serial;
    case DevLf330::id_qrio_mode: return lf330_slot_qrio_mode;
    case DevLf330::id_rs232_mode: return lf330_slot_rs232_mode;
    case DevLf330::id_baud: return lf330_slot_baud;
    case DevLf330::id_me_baud: return lf330_slot_me_baud;
    case DevLf330::id_parity: return lf330_slot_parity;
    case DevLf330::id_stop_bits: return lf330_slot_stop_bits;
    case DevLf330::id_data_bits: return lf330_slot_data_bits;
    // One past the last slot, so an id without a setting fails the bounds test in slot() and in
    // on_control_focus instead of reaching a wrong setting.
    default: return lf330_slot_count;
    }
}

DeploymentPanel::DeploymentPanel(DevLf330& device, wxNotebook* notebook, DeviceHost& host,
                                 const SharedPtr<SettingsManager>& manager)
    : DeploymentFlow(notebook, device, host, manager,
                     {DevLf330::id_help, DevLf330::id_apply, DevLf330::id_cancel, DevLf330::id_defaults,
                      DevLf330::id_read_file, DevLf330::id_summary},
                     lf_panel_texts(), DeploymentKit::ApplySnapshot::all_settings)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, lf_text(lf330_settings_box));
    // The upper limit is the largest signed 32-bit number, so the cast to int4 in write_control
    // loses nothing.
    serial = new Tev::Gui::MySpinCtrl(this, DevLf330::id_serial, 0, 2147483647, 0, wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS);
    qrio_mode = new Tev::Gui::MyChoice(this, DevLf330::id_qrio_mode);
    me_baud = new Tev::Gui::MyChoice(this, DevLf330::id_me_baud);
    rs232_mode = new Tev::Gui::MyChoice(this, DevLf330::id_rs232_mode);
    baud = new Tev::Gui::MyChoice(this, DevLf330::id_baud);
    parity = new Tev::Gui::MyChoice(this, DevLf330::id_parity);
    stop_bits = new Tev::Gui::MyChoice(this, DevLf330::id_stop_bits);
    data_bits = new Tev::Gui::MyChoice(this, DevLf330::id_data_bits);

    auto label = [this](uint4 id) { return new wxStaticText(this, wxID_ANY, lf_text(id)); };
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    // Two spacers fill the first row of the two-column grid. They have to come in a pair, or each
    // label after them would land in the control column.
    grid->Add(10, 10);
    grid->Add(10, 10);
    // Takes a wxObject because windows and sizers have no closer common base. What is not a window
    // is cast to a sizer unchecked, so pass nothing else.
    auto row = [&](uint4 id, wxObject* control) {
        grid->Add(label(id), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        if (auto* window = dynamic_cast<wxWindow*>(control))
            grid->Add(window);
        else
            grid->Add(static_cast<wxSizer*>(control));
    };
    row(lf330_serial_no, serial);
    row(lf330_qrio_mode, qrio_mode);
    row(lf330_me_baud_rate, me_baud);
    row(lf330_rs232_mode, rs232_mode);
    // Puts two settings into one grid row: the row's own label names the first control, and the
    // second gets its label within the line.
    auto pair = [&](wxWindow* first, uint4 second_label, wxWindow* second) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(first);
        line->Add(10, 10);
        line->Add(label(second_label), 0, wxALIGN_CENTER_VERTICAL);
        line->Add(5, 10);
        line->Add(second);
        return line;
    };
    row(lf330_baud_rate, pair(baud, lf330_parity, parity));
    row(lf330_stop_bits, pair(stop_bits, lf330_data_bits, data_bits));
    box->Add(grid, 0, wxLEFT | wxRIGHT, 5);
    // The only part of the box with a proportion, so the help text takes the spare height while
    // the grid keeps its own.
    box->Add(help_window, 1, wxEXPAND | wxALL, 10);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(10, 10);
    sizer->Add(box, 1, wxEXPAND);
    sizer->Add(make_button_row(), 0, wxALL, 10);
    SetSizer(sizer);
    sizer->SetSizeHints(this);

    // Binds the id range 6000 to 6012, which covers the five buttons and the eight setting
    // controls but not the help window at 6013. A new control gets focus help only if its id falls
    // inside the range.
    Bind(wxEVT_COMMAND_SET_FOCUS, &DeploymentPanel::on_control_focus, this, DevLf330::id_apply,
         DevLf330::id_data_bits);
    Bind(wxEVT_TEXT, &DeploymentPanel::on_choice_changed, this, DevLf330::id_serial);
    // Relies on the choices having consecutive ids, 6006 to 6012. The serial number at 6005
    // reports its edits as text events and is bound separately above.
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_choice_changed, this, DevLf330::id_qrio_mode, DevLf330::id_data_bits);
    // Comes last because load_controls and update_state use the controls without a null check, so
    // they must exist before the manager is joined.
    join_manager();
}

// Turns a bad index or an empty slot into an exception. During an edit, on_control_changed shows a
// standard exception to the user and puts the control back.
Setting& DeploymentPanel::slot(uint4 index)
{
    if (index >= settings.size() || !settings[index])
        throw Tev::SharedPtrException<Setting>();
    return *settings[index];
}

void DeploymentPanel::load_choice(Tev::Gui::MyChoice* choice, uint4 index)
{
    // Read before the choice is touched, so a missing setting throws while the old items are still
    // in place.
    const int4 value = slot(index).get_component(0)->get_int4();
    // Filled afresh: the choice appends, and keeps an old selection.
    choice->Clear();
    choice->set_enumeration(slot(index), 0);
    int selected = wxNOT_FOUND;
    // Matches on the item's data, not its position. With items holding 0, 1 and 2 and a stored 7,
    // nothing matches and the choice is left without a selection, which shows the odd value as
    // blank and leaves the setting alone.
    for (unsigned item = 0; item < choice->GetCount(); ++item)
        if (choice->get_data(item) == value)
            selected = int(item);
    choice->SetSelection(selected);
}

void DeploymentPanel::load_qrio_mode() { load_choice(qrio_mode, lf330_slot_qrio_mode); }
void DeploymentPanel::load_baud_rate() { load_choice(baud, lf330_slot_baud); }
void DeploymentPanel::load_me_baud_rate() { load_choice(me_baud, lf330_slot_me_baud); }
void DeploymentPanel::load_parity() { load_choice(parity, lf330_slot_parity); }
void DeploymentPanel::load_stop_bits() { load_choice(stop_bits, lf330_slot_stop_bits); }
void DeploymentPanel::load_data_bits() { load_choice(data_bits, lf330_slot_data_bits); }

void DeploymentPanel::enable_framing(bool enable)
{
    parity->Enable(enable);
    stop_bits->Enable(enable);
    data_bits->Enable(enable);
}

void DeploymentPanel::load_rs232_mode()
{
    // Filled only once, since these three texts do not depend on the settings. Their order
    // matters: the selected position is what lf330_rs232_shown returns and what lf330_rs232_write
    // takes.
    if (rs232_mode->GetCount() == 0)
        for (uint4 id : {lf330_rs232_modem, lf330_rs232_pc, lf330_rs232_custom})
            rs232_mode->add_choice(lf_text(id));
    // The row shown depends on three settings together, the mode and the two custom ones, so all
    // three must be present in the loaded version.
    const Lf330Rs232Shown shown = lf330_rs232_shown(slot(lf330_slot_rs232_mode).get_component(0)->get_int4(),
                                                    slot(lf330_slot_custom_a).get_component(0)->get_int4(),
                                                    slot(lf330_slot_custom_b).get_component(0)->get_int4());
    rs232_mode->SetSelection(shown.item ? *shown.item : wxNOT_FOUND);
    // Without a framing answer the three controls stay as they were, on or off.
    if (shown.framing)
        enable_framing(*shown.framing);
}

void DeploymentPanel::load_controls()
{
    const uint1 major = manager->get_major_version();
    // Emptied first, so a slot that the present version lacks does not keep a setting from an
    // earlier load.
    settings.fill({});
    for (uint4 index : lf330_slots_for(major))
        settings[index] = manager->get_setting(get_lf330_setting_id(major, index));

    serial->show_stored(slot(lf330_slot_serial).get_component(0)->get_int4());
    // Must run before the ME baud rate is enabled below, because that rule reads the mode from the
    // control rather than from the setting.
    load_qrio_mode();
    load_rs232_mode();
    load_baud_rate();
    // The one slot tested before use here; a missing setting behind the other controls makes
    // slot() throw and ends the load.
    if (settings[lf330_slot_me_baud])
        load_me_baud_rate();
    else
        me_baud->Clear();
    // The same rule as an edit of the mode: a reload after a summary file
    // or a revert shows what the settings now hold.
    me_baud->Enable(lf330_me_baud_applies(bool(settings[lf330_slot_me_baud]), qrio_mode->get_selected_data()));
    load_parity();
    load_stop_bits();
    load_data_bits();
    serial->SetFocus();
}

void DeploymentPanel::update_state()
{
    // The loaded test comes first, so the manager is not asked about changes before the page is
    // filled.
    const bool changes = loaded && manager->has_changes();
    get_button(DevLf330::id_apply)->Enable(changes);
    get_button(DevLf330::id_cancel)->Enable(changes);
}

// The exception's own text is not shown; the message is built from the major version alone.
void DeploymentPanel::show_load_failure(const std::exception&)
{
    wxMessageDialog box(this, make_wx_string(lf330_load_failure(manager->get_major_version())),
                        lf_text(lf330_load_failed), wxOK | wxICON_WARNING | wxCENTRE);
    Tev::Gui::show_modal(box);
}

// Stores what the control shows now. It throws when the setting is missing or refuses the value,
// and leaves the reporting and the way back to on_control_changed.
void DeploymentPanel::write_control(int id)
{
    switch (id) {
    case DevLf330::id_serial:
        slot(lf330_slot_serial).set_comp_value(int4(serial->get_value()), 0);
        return;
    case DevLf330::id_qrio_mode:
        slot(lf330_slot_qrio_mode).set_comp_value(int4(qrio_mode->get_selected_data()), 0);
        // Follows the write on purpose: if the mode is refused, the throw skips this line and the
        // ME baud rate stays enabled or disabled as the old mode had it.
        me_baud->Enable(lf330_me_baud_applies(bool(settings[lf330_slot_me_baud]), qrio_mode->get_selected_data()));
        return;
    case DevLf330::id_rs232_mode: {
        // No result means the selection stands for no mode, and the settings keep what they hold.
        const auto written = lf330_rs232_write(rs232_mode->GetSelection());
        if (!written)
            return;
        // The mode is written in each case, the custom settings only where the chosen row gives
        // them a value; otherwise they keep their old one.
        slot(lf330_slot_rs232_mode).set_comp_value(written->mode, 0);
        if (written->custom_a)
            slot(lf330_slot_custom_a).set_comp_value(*written->custom_a, 0);
        if (written->custom_b)
            slot(lf330_slot_custom_b).set_comp_value(*written->custom_b, 0);
        enable_framing(written->framing);
        return;
    }
    case DevLf330::id_baud:
    case DevLf330::id_me_baud:
    case DevLf330::id_parity:
    case DevLf330::id_stop_bits:
    case DevLf330::id_data_bits: {
        // The cast holds because the constructor creates a MyChoice for each of these five ids.
        // Give a new id here only to the same kind of control.
        auto* choice = static_cast<Tev::Gui::MyChoice*>(FindWindow(id));
        slot(slot_of(id)).set_comp_value(int4(choice->get_selected_data()), 0);
        return;
    }
    default: return;
    }
}

void DeploymentPanel::restore_control(int id)
{
    // Shown again from the setting, which kept its value.
    updating = true;
    // The updating flag makes on_control_changed ignore events raised by this refill, so the old
    // value is not written back as a new edit. Standard exceptions are swallowed so that the flag
    // is still cleared at the end.
    try {
        switch (id) {
        case DevLf330::id_serial: serial->show_stored(slot(lf330_slot_serial).get_component(0)->get_int4()); break;
        case DevLf330::id_rs232_mode: load_rs232_mode(); break;
        case DevLf330::id_qrio_mode:
        case DevLf330::id_baud:
        case DevLf330::id_me_baud:
        case DevLf330::id_parity:
        case DevLf330::id_stop_bits:
        case DevLf330::id_data_bits:
        {
            auto* choice = static_cast<Tev::Gui::MyChoice*>(FindWindow(id));
            // Deselected before the setting is read, so if that read throws the control shows
            // nothing rather than the refused item.
            choice->SetSelection(wxNOT_FOUND);
            choice->select_by_data(slot(slot_of(id)).get_component(0)->get_int4());
            break;
        }
        default: break;
        }
    } catch (const std::exception&) {
    }
    updating = false;
}

void DeploymentPanel::on_choice_changed(wxCommandEvent& event) { on_control_changed(event.GetId()); }

void DeploymentPanel::on_control_changed(int id)
{
    // Filling the controls can raise the same events as the user does, and these must not reach
    // the settings.
    if (!loaded || updating)
        return;
    try {
        write_control(id);
    } catch (const std::exception& error) {
        {
            // The inner block destroys the message box before the control is refilled. Until it is
            // closed, the control still shows the refused value beside the message.
            wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), lf_text(lf330_validation_error),
                                wxOK | wxICON_ERROR | wxCENTRE);
            Tev::Gui::show_modal(box);
        }
        restore_control(id);
        return;
    }
    // Reached only after write_control returned normally; a refused edit has left above.
    after_edit();
}

void DeploymentPanel::show_text(const StrAsc& html) { help_window->SetPage(make_wx_string(html)); }

void DeploymentPanel::show_description(const Setting& setting)
{
    // A setting without a description leaves the previous help page standing.
    const StrAsc& text = setting.get_component_description(0u);
    if (text.length() == 0)
        return;
    const auto& library = manager->get_library();
    show_text(DeploymentKit::description_help(text, setting.get_component_description_is_file(0u),
                                              library ? library->get_folder() : StrAsc()));
}

void DeploymentPanel::on_control_focus(wxCommandEvent& event)
{
    // Skipped before the early returns, so that wx goes on handling the focus change in each case.
    event.Skip();
    if (!loaded)
        return;
    switch (event.GetId()) {
    case DevLf330::id_apply: show_text(lf330_strings().get_string(lf330_apply_help)); return;
    case DevLf330::id_cancel: show_text(lf330_strings().get_string(lf330_cancel_help)); return;
    case DevLf330::id_defaults: show_text(lf330_strings().get_string(lf330_defaults_help)); return;
    case DevLf330::id_read_file: show_text(lf330_strings().get_string(lf330_read_file_help)); return;
    case DevLf330::id_summary: show_text(lf330_strings().get_string(lf330_summary_help)); return;
    default: break;
    }
    // Ids without a setting give the slot count and fail the test below; a slot empty in this
    // version is passed over too.
    const uint4 index = slot_of(event.GetId());
    if (index < settings.size() && settings[index])
        show_description(*settings[index]);
}

} // namespace lf330_panel

void DevLf330::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    // The generic pages are created first, so that the deployment page can then be put in front of
    // them, and the session is checked only afterwards.
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    // The notebook is the panel's wx parent and destroys it, so nothing here deletes it.
    auto* panel = new lf330_panel::DeploymentPanel(*this, notebook, host, connect_session->get_manager());
    // Position 0 puts the page in front, and the last argument selects it.
    notebook->InsertPage(0, panel, lf330_panel::lf_text(lf330_deployment), true);
}

// Called for its effect alone; the returned string table is dropped.
void register_lf330_section() { lf330_strings(); }

} // namespace Radios
