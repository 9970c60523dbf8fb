#include "apps/strandview/settings_dialog.h"

#include "apps/strandview/app.h"
#include "apps/strandview/canvas.h"
#include "apps/strandview/core/app_config.h"
#include "apps/strandview/graph_shapes.h"
#include "apps/strandview/main_frame.h"
#include "foundation/registry_manager.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/html_window.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/stop_waiting.h"
#include "gui/wx_string.h"
#include "tunevo/sessions/pelgram_session.h"
#include "tunevo/summary/config_summary.h"
#include "gui/window_placement.h"

#include <wx/html/htmprint.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <sstream>

namespace Strandview {

namespace {

using Tev::Gui::make_wx_string;

constexpr uint4 setting_security_code = 6;

wxString dialog_text(uint4 id) { return make_wx_string(settings_dialog_strings().get_string(id)); }

StrAsc tunevo_work_dir()
{
    StrAsc dir;
    Tev::Win32::RegistryManager("Tunevo", "1.0").read_work_dir(dir);
    return dir;
}

} // namespace

MySettingButton::MySettingButton(wxWindow* parent, int id, const wxString& label)
    : wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("button"))
{
    Bind(wxEVT_LEFT_DOWN, &MySettingButton::on_left_down, this);
}

void MySettingButton::on_left_down(wxMouseEvent& event)
{
    SetFocus();
    event.Skip();
}

Veyra::SettingHandle SecurityCodeSettingFactory::make_setting(uint4 identifier)
{
    if (identifier != setting_security_code)
        return {};
    return DeviceSettingFactory::make_setting(identifier);
}

SettingsDialog::SettingsDialog(MyCanvas* canvas_, uint2 address_, MyNode* node_)
    : wxDialog(canvas_, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxCLIP_CHILDREN, wxS("dialog")),
      canvas(canvas_), address(address_), node(node_), config(canvas_->get_config_handle())
{
    post_start();

    editor = new PanelSettingsEditor2::SettingsEditor(this, {}, this, false, tunevo_work_dir(),
                                                      canvas->get_frame()->get_printing());
    // Other windows reach the node through the server too.
    editor->set_read_again_on_return(true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor, 1, wxEXPAND | wxALL, 5);
    editor->SetMinSize(FromDIP(wxSize(400, 400)));
    auto* grid = new wxGridSizer(2, 3, 10, 10);
    const struct {
        SettingsButton id;
        uint4 text;
    } made[] = {{button_apply_close, settings_apply_close}, {button_cancel, settings_cancel},
                {button_apply, settings_apply}, {button_defaults, settings_factory_defaults},
                {button_read_file, settings_read_file}, {button_summary, settings_summary}};
    for (std::size_t i = 0; i < std::size(made); ++i) {
        buttons[i] = new MySettingButton(this, made[i].id, dialog_text(made[i].text));
        grid->Add(buttons[i], 0, wxEXPAND);
    }
    sizer->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 10);
    // While a request goes unanswered, in the place of the buttons, which are off.
    stop_offer = std::make_unique<PanelSettingsEditor2::StopWaitingButton>(
        this, [this] { return is_waiting(); }, [this] { stop_waiting(); });
    sizer->Add(stop_offer->get_button(), 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 10);
    sizer->Add(10, 10);
    SetSizerAndFit(sizer);
    show_buttons();

    SettingsPlacement remembered;
    remembered.x = config->get_node_int(address, "xpos", SettingsPlacement::not_set);
    remembered.y = config->get_node_int(address, "ypos", SettingsPlacement::not_set);
    remembered.width = config->get_node_int(address, "width", -1);
    remembered.height = config->get_node_int(address, "height", -1);
    remembered.sash = config->get_node_int(address, "sash_pos", -1);
    // A saved place is kept; one that does not fit a display is moved below.
    const SettingsPlacing placing = place_settings_dialog(remembered, true);
    // First shown, the rows get room to read; the sizer's minimum stays the floor.
    wxSize best = GetBestSize();
    best.IncTo(FromDIP(wxSize(560, 620)));
    const wxSize size(placing.width < 0 ? best.x : placing.width, placing.height < 0 ? best.y : placing.height);
    if (placing.centre) {
        SetSize(placing.use_size ? size : best);
        CentreOnParent();
    } else {
        SetSize(Tev::Gui::placed_on_displays(wxRect(placing.x, placing.y, size.x, size.y)));
    }
    Layout();
    editor->set_sash_position(placing.sash > 0 ? placing.sash : (editor->GetSize().y * 3) / 5);

    Bind(wxEVT_BUTTON, &SettingsDialog::on_button, this, button_apply_close, button_summary);
    Bind(wxEVT_CHAR_HOOK, &SettingsDialog::on_char_hook, this);
    Bind(wxEVT_CLOSE_WINDOW, &SettingsDialog::on_close, this);
    set_title();
}

void SettingsDialog::set_title()
{
    NodeRecord record;
    record.address = address;
    if (GraphNode* found = canvas->get_model().find_node(address))
        record = found->record;
    SetTitle(wxString::FromUTF8(settings_dialog_title(record).c_str()));
}

SettingsDialog::~SettingsDialog()
{
    store_placement();
    config->set_node_int(editor->get_sash_position(), address, "sash_pos");
    enumerator.clear();
    editor->set_settings_manager({});
    manager.clear();
    config.clear();
}

void SettingsDialog::post_start()
{
    try {
        (new Tev::Event(event_start_settings_manager, static_cast<Tev::EventReceiver*>(this)))->post();
    } catch (const std::exception&) {
        // No dispatcher: nothing starts.
    }
}

void SettingsDialog::post_closed()
{
    if (node == nullptr)
        return;
    try {
        node->post_event(MyNode::event_setting_dialog_closed);
    } catch (const std::exception&) {
    }
}

wxButton* SettingsDialog::get_button(SettingsButton id) const
{
    const int index = int(id) - int(button_apply_close);
    return index >= 0 && index < 6 ? buttons[index] : nullptr;
}

void SettingsDialog::show_buttons()
{
    enabled.waiting = is_waiting();
    for (int id = button_apply_close; id <= button_summary; ++id)
        get_button(SettingsButton(id))->Enable(enabled.is_on(SettingsButton(id)));
}

bool SettingsDialog::is_waiting() const { return manager != nullptr && manager->is_busy(); }

bool SettingsDialog::is_committing() const
{
    return manager != nullptr && manager->get_state() == Tev::Tunevo::SettingsManager::state_committing;
}

void SettingsDialog::stop_waiting()
{
    if (!is_waiting())
        return;
    stopped = true;
    close_after_commit = false;
    // The manager's reports of the end it makes follow at once.
    manager->give_up();
    show_buttons();
    // The hidden button had the keys: Cancel, which now closes, is what is
    // left to press (and F5 works from there).
    get_button(button_cancel)->SetFocus();
}

void SettingsDialog::start_settings_manager()
{
    const auto& library = static_cast<MyApp&>(*wxTheApp).get_library();
    if (library == nullptr)
        return;   // no device library: no session, the editor stays empty
    // A request still runs: a new session would drop it unseen (Stop
    // Waiting ends it first).
    if (is_waiting())
        return;
    stopped = false;
    NodeRecord record;
    if (GraphNode* found = canvas->get_model().find_node(address))
        record = found->record;
    try {
        if (enumerator == nullptr && security_code == 0 && record.has_device) {
            enumerator.bind(new Veyra::Device::SettingsEnumerator);
            enumerator->set_device_name(StrUni(StrAsc(record.device_name.c_str()), true));
            enumerator->set_setting_factory(Veyra::SettingFactoryHandle(new SecurityCodeSettingFactory));
            enumerator->start(this, canvas->get_routers_client());
            return;
        }
        // Given to the editor first, so that the dialog hears each report after it.
        Tev::SharedPtr<Tev::Tunevo::SettingsManager> made(new Tev::Tunevo::SettingsManager(library, false));
        editor->set_settings_manager(made);
        manager = made;
        manager->add_client(this);
        Tev::SharedPtr<Tev::Tunevo::VeyraPelgramSession> session(new Tev::Tunevo::VeyraPelgramSession(
            library, canvas->get_routers_client(), StrUni(canvas->router_name(), true), address));
        manager->start(session, security_code);
        show_buttons();
    } catch (const std::exception& e) {
        enumerator.clear();
        editor->show_message(Tev::Gui::make_str_asc(Tev::Gui::html_escape(make_wx_string(StrAsc(e.what())))));
    }
}

void SettingsDialog::on_setting_changed(Veyra::Device::SettingsEnumerator*, const Veyra::SettingHandle& setting)
{
    if (setting == nullptr || setting->get_identifier() != setting_security_code)
        return;
    security_code = node_security_code(setting->format_text().c_str());
}

void SettingsDialog::on_started(Veyra::Device::SettingsEnumerator*)
{
    start_settings_manager();
}

void SettingsDialog::on_failure(Veyra::Device::SettingsEnumerator*, uint4)
{
    enumerator.clear();
}

void SettingsDialog::on_started(Tev::Tunevo::SettingsManager*)
{
    enabled.on_started(manager != nullptr && manager->get_supports_defaults());
    show_buttons();
    if (committed_note) {
        committed_note = false;
        editor->show_message(settings_dialog_strings().get_string(settings_commit_succeeded));
    }
}

void SettingsDialog::on_failure(Tev::Tunevo::SettingsManager*, int4)
{
    enabled.on_session_ended();
    show_buttons();
    if (stopped)
        editor->show_message(settings_dialog_strings().get_string(settings_stopped_other));
}

void SettingsDialog::on_commit_failure(Tev::Tunevo::SettingsManager*, int4)
{
    enabled.on_session_ended();
    show_buttons();
    commit_pending = false;
    // Given up, the commit may still have reached the node.
    editor->show_message(
        settings_dialog_strings().get_string(stopped ? settings_stopped_commit : settings_commit_failed));
}

void SettingsDialog::on_complete(Tev::Tunevo::SettingsManager*, bool cancelled)
{
    show_buttons();
    if (cancelled)
        return;
    editor->show_message(settings_dialog_strings().get_string(settings_commit_succeeded));
    enabled.on_commit_reported();
    show_buttons();
    if (commit_pending) {
        commit_pending = false;
        if (!close_after_commit) {
            committed_note = true;
            post_start();   // the settings are read again
        }
    }
}

template <typename Command>
void SettingsDialog::quietly(Command command)
{
    try {
        command();
    } catch (const std::exception&) {
    }
}

void SettingsDialog::on_button(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case button_apply_close:
    case button_apply:
        // Pending only once the commit has started: after a refused entry
        // nothing would ever report, and closing would wait for ever (nor
        // may a later Apply close the dialog).
        quietly([this, &event] {
            if (!editor->apply())
                return;
            commit_pending = true;
            close_after_commit = event.GetId() == button_apply_close;
        });
        break;
    case button_cancel:
        // Without a session to cancel (none yet, or it ended) Cancel leaves.
        if (manager == nullptr || manager->get_state() != Tev::Tunevo::SettingsManager::state_ready)
            Close();
        else
            quietly([this] { editor->cancel(); });
        break;
    case button_defaults: quietly([this] { editor->load_defaults(); }); break;
    case button_read_file: quietly([this] { editor->read_file(); }); break;
    case button_summary: quietly([this] { editor->show_summary(); }); break;
    default: event.Skip(); break;
    }
    show_buttons();
}

void SettingsDialog::on_char_hook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        wxWindow* focus = wxWindow::FindFocus();
        if (focus != nullptr && settings_enter_passes(focus->GetId()) && focus->GetParent() == this)
            event.Skip();
        return;
    }
    if (key == WXK_F5) {
        if (!is_waiting())
            post_start();
        return;
    }
    if (key == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        // While the dialog waits Escape ends the wait, once it is offered;
        // otherwise it closes the dialog as its close box does.
        if (stop_offer->is_offered())
            stop_offer->stop_now();
        else
            Close();
        return;
    }
    event.Skip();
}

void SettingsDialog::receive(Tev::SharedPtr<Tev::Event>& event)
{
    const uint4 type = event->get_type();
    if (type == event_start_settings_manager) {
        start_settings_manager();
        return;
    }
    if (type == PanelSettingsEditor2::event_setting_changed::event_id) {
        enabled.on_setting_changed(editor->can_apply());
        show_buttons();
        return;
    }
    if (type != PanelSettingsEditor2::SessionEndedEvent::event_id)
        return;
    auto* ended = static_cast<PanelSettingsEditor2::SessionEndedEvent*>(event.get_rep());
    enabled.on_session_ended();
    show_buttons();
    if (ended->security_failure) {
        wxWeakRef<SettingsDialog> self(this);
        uint2 code = security_code;
        const bool answered = Tev::Gui::ask_security_code(nullptr, dialog_text(settings_security_caption),
                                                          make_wx_string(ended->message), security_code, code);
        // The dialog may have gone while the question was open.
        if (self.get() == nullptr || !answered)
            return;
        security_code = code;
        post_start();
        return;
    }
    // Closing waited for the commit: a failure stays, and says so.
    const bool saved = ended->summary != nullptr;
    if (ended->cancelled || (close_after_commit && saved)) {
        // The commit may have changed the code: a later session reads it
        // from the server again. (Cleared only now: a dialog that stays
        // after a failed or given-up commit keeps the code that works.)
        if (saved)
            security_code = 0;
        Close(false);
        return;
    }
    close_after_commit = false;
}

void SettingsDialog::on_close(wxCloseEvent& event)
{
    if (event.CanVeto()) {
        // A dialog never hides a session that may still change the node:
        // it stays, offers to stop waiting and closes once the change is
        // taken. Reading, reverting or cancelling changes nothing there.
        if (is_committing()) {
            event.Veto();
            close_after_commit = true;
            editor->show_message(settings_dialog_strings().get_string(settings_closing_after_commit));
            stop_offer->offer_now();
            return;
        }
        if (enabled.is_on(button_apply) && !commit_pending && manager != nullptr) {
            bool abandoned = false;
            quietly([&] { abandoned = editor->cancel(); });
            show_buttons();
            if (abandoned) {
                event.Veto();
                return;
            }
            // "Apply" in the editor's question starts a commit: the dialog
            // waits for it in view.
            if (is_committing()) {
                event.Veto();
                commit_pending = true;
                close_after_commit = true;
                editor->show_message(settings_dialog_strings().get_string(settings_closing_after_commit));
                return;
            }
        }
    }
    Hide();
    store_placement();
    post_closed();
}

void SettingsDialog::store_placement()
{
    const wxRect rect = GetRect();
    config->set_node_int(rect.x, address, "xpos");
    config->set_node_int(rect.y, address, "ypos");
    config->set_node_int(rect.width, address, "width");
    config->set_node_int(rect.height, address, "height");
}

} // namespace Strandview
