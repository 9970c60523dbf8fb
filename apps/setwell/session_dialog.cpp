#include "apps/setwell/session_dialog.h"

#include "apps/setwell/app.h"
#include "apps/setwell/core/setwell_strings.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/stop_waiting.h"
#include "tunevo/summary/config_summary.h"
#include "gui/wx_string.h"
#include "transport/socket_address.h"
#include "transport/socket_connection.h"
#include "gui/window_placement.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <algorithm>
#include <vector>

namespace Setwell {

namespace {

using Tev::Gui::make_wx_string;

wxString session_text(uint4 id) { return make_wx_string(session_strings().get_string(id)); }

} // namespace

DlgSession::DlgSession(MyApp& app_, const SessionHandle& session_)
    : wxDialog(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX,
               wxS("dialog")),
      app(app_), session(session_)
{
    AppConfigHelpers::SessionParams params;
    if (auto found = app.get_config()->find_session_params(session->key))
        params = *found;
    const StrAsc station = session->station.to_utf8_joined();
    SetTitle(make_wx_string(session_title_text(station, session->server_address, session->server_port)));

    editor = new PanelSettingsEditor2::SettingsEditor(this, {}, this, true, app.get_config()->get_work_dir(),
                                                       app.get_printing());
    // Other windows reach the station through the server too.
    editor->set_read_again_on_return(true);
    // A session that failed has no editor buttons to end it with: this one
    // shows then.
    close_button = new wxButton(this, wxID_CLOSE);
    close_button->Hide();
    try_again_button = new wxButton(this, wxID_RETRY, session_text(session_try_again));
    try_again_button->Hide();
    // While the editor waits for a server that does not answer, this ends
    // the wait.
    stop_offer = std::make_unique<PanelSettingsEditor2::StopWaitingButton>(
        this, [this] { return is_waiting(); }, [this] { stop_waiting(); });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(stop_offer->get_button(), 0, wxRIGHT, 10);
    buttons->Add(try_again_button, 0, wxRIGHT, 10);
    buttons->Add(close_button, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(editor, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    SetMinSize(FromDIP(wxSize(480, 420)));
    wxSize best = GetBestSize();
    best.IncTo(FromDIP(wxSize(760, 600)));

    // A saved place is kept; one that does not fit a display is moved below.
    const bool on_display = params.x != -1 && params.y != -1;
    const wxRect area = wxDisplay(0u).GetClientArea();
    Rect placed = place_dialog(params, on_display, Rect{area.x, area.y, area.width, area.height}, best.x, best.y);
    placed.width = placed.width < 0 ? best.x : placed.width;
    placed.height = placed.height < 0 ? best.y : placed.height;
    // Not exactly over another station's window, where it would hide it
    // (a closed one waits for the toolkit to delete it, still shown).
    std::vector<Point> taken;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* other = dynamic_cast<DlgSession*>(window);
            other != nullptr && other != this && other->IsShown() && !other->destroying)
            taken.push_back(Point{other->GetPosition().x, other->GetPosition().y});
    const int display = wxDisplay::GetFromPoint(wxPoint(placed.x, placed.y));
    const wxRect work = wxDisplay(unsigned(std::max(0, display))).GetClientArea();
    placed = cascade_dialog(placed, taken, Rect{work.x, work.y, work.width, work.height}, FromDIP(30));
    const wxRect given = Tev::Gui::placed_on_displays(wxRect(placed.x, placed.y, placed.width, placed.height));
    SetSize(given);
    if (!params.maximised)
        given_place = given;
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && !shown_at)
            shown_at = std::chrono::steady_clock::now();
    });
    if (params.maximised)
        Maximize(true);
    // The rows get the larger part of the editor until the user moves the sash.
    editor->set_sash_position(params.sash_pos > 0 ? params.sash_pos : (GetClientSize().y * 3) / 5);

    Bind(wxEVT_CLOSE_WINDOW, &DlgSession::on_close_window, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { try_again(); }, wxID_RETRY);
    // Escape closes the dialog as its close box does (asking first about
    // changes), wherever the focus is in it; while the dialog waits for the
    // server, it ends the wait.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
            if (stop_offer->is_offered())
                stop_offer->stop_now();
            else
                Close();
            return;
        }
        event.Skip();
    });
    logon_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &DlgSession::on_logon_timer, this, logon_timer.GetId());
    Bind(wxEVT_SIZE, &DlgSession::on_size, this);
    Bind(wxEVT_MOVE, &DlgSession::on_move, this);

    // The launcher's link, when the environment names its port; the server
    // is reached once the launcher accepts. A link that cannot be made is
    // left as far as it came.
    uint2 port = 0;
    if (Tev::toolbar_port_from_environment(port)) {
        try {
            toolbar.bind(new Tev::ToolbarCommunicator);
            toolbar_router = Tev::join_toolbar(*toolbar, this, "setwell", port);
        } catch (const std::exception&) {
        }
    }
    if (toolbar == nullptr)
        connect();
}

DlgSession::~DlgSession()
{
    logon_timer.Stop();
    toolbar.clear();
    toolbar_router.clear();
    starter.reset();
    if (session != nullptr && session->dialog == this)
        session->dialog = nullptr;
}

void DlgSession::show_text(const StrAsc& text)
{
    editor->show_message(Tev::Gui::make_str_asc(Tev::Gui::html_escape(make_wx_string(text))));
}

void DlgSession::connect()
{
    try {
        show_text(session_strings().get_string(session_connecting));
        auto* link = new Tev::Win32::SocketConnection(session->server_address, session->server_port);
        // A server that sends nothing, not even its heart beat, has stopped answering.
        link->set_silence_limit(app.session_limits.silence_limit_ms);
        Tev::SharedPtr<Tev::Messaging::Router> router(new Tev::Messaging::Router(link));
        starter = std::make_unique<StationStarter>(*this, app.get_library(), *session);
        starter->start(router);
        if (starter->is_logging_on())
            logon_timer.StartOnce(int(app.session_limits.logon_timeout_ms));
    } catch (const std::exception& e) {
        on_station_failure(StationStarter::failure_text(Tev::connection_failure_text(e, session->server_address)));
    }
}

void DlgSession::on_logon_timer(wxTimerEvent&)
{
    if (starter != nullptr)
        starter->log_on_timed_out();
}

void DlgSession::on_station_failure(const StrAsc& text)
{
    show_text(wait_ended ? session_strings().get_string(session_stopped_waiting) : text);
    show_close_button();
}

bool DlgSession::is_waiting() const
{
    return offers_stop_waiting(starter != nullptr && editor->get_manager() != nullptr, !editor->IsEnabled(),
                               close_button->IsShown(), closing || destroying);
}

void DlgSession::stop_waiting()
{
    if (starter == nullptr)
        return;
    auto manager = editor->get_manager();
    if (manager != nullptr && manager->has_changes())
        unsaved_edits = true;
    wait_ended = true;
    logon_timer.Stop();
    // The link's end reaches every client on it: the failure comes back
    // through on_station_failure and the editor's own report.
    starter->give_up();
    show_text(session_strings().get_string(session_stopped_waiting));
    show_close_button();
}

void DlgSession::show_close_button()
{
    if (!close_button->IsShown()) {
        close_button->Show();
        try_again_button->Show();
        // Once the session failed, Enter in a field tries again.
        try_again_button->SetDefault();
        Layout();
        // A session that failed while the editor waited leaves it off:
        // the keys come to the dialog's own buttons.
        if (!editor->IsEnabled())
            try_again_button->SetFocus();
    }
}

EditsState DlgSession::edits_state() const
{
    auto manager = editor->get_manager();
    EditsState state;
    state.manager_has_changes = manager != nullptr && manager->has_changes();
    state.lost_edits = unsaved_edits && !state.manager_has_changes;
    state.can_save = manager != nullptr && manager->get_state() == Tev::Tunevo::SettingsManager::state_ready;
    state.closing = closing;
    return state;
}

bool DlgSession::agree_to_lose_edits()
{
    wxMessageDialog question(this, session_text(session_confirm_lose), session_text(session_confirm_close_caption),
                             wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE);
    if (Tev::Gui::show_modal(question) != wxID_YES)
        return false;
    unsaved_edits = false;
    return true;
}

void DlgSession::try_again()
{
    if (retry_question(edits_state()) == EditsQuestion::lose_or_keep && !agree_to_lose_edits())
        return;
    unsaved_edits = false;
    wait_ended = false;
    logon_timer.Stop();
    committed_note = false;
    if (auto old = editor->get_manager())
        old->remove_client(this);
    editor->set_settings_manager({});
    starter.reset();
    connect();
}

void DlgSession::on_station_manager(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager)
{
    if (close_button->IsShown()) {
        close_button->Hide();
        try_again_button->Hide();
        Layout();
    }
    editor->set_settings_manager(manager);
    if (manager != nullptr)
        manager->add_client(this);
}

void DlgSession::on_started(Tev::Tunevo::SettingsManager*)
{
    if (!committed_note)
        return;
    committed_note = false;
    editor->show_message(session_strings().get_string(session_committed));
}

void DlgSession::on_failure(Tev::Tunevo::SettingsManager*, int4)
{
    committed_note = false;
}

void DlgSession::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() == PanelSettingsEditor2::event_sash_pos_changed::event_id) {
        auto* moved = static_cast<PanelSettingsEditor2::event_sash_pos_changed*>(event.get_rep());
        app.get_config()->set_sash_pos(moved->position, session->key);
        return;
    }
    if (event->get_type() == PanelSettingsEditor2::event_setting_changed::event_id) {
        auto manager = editor->get_manager();
        unsaved_edits = manager != nullptr && manager->has_changes();
        return;
    }
    if (event->get_type() != PanelSettingsEditor2::SessionEndedEvent::event_id)
        return;
    auto* ended = static_cast<PanelSettingsEditor2::SessionEndedEvent*>(event.get_rep());
    if (wait_ended) {
        // The editor's account of the link it lost: the user ended it.
        show_text(session_strings().get_string(session_stopped_waiting));
        show_close_button();
        return;
    }
    const bool was_closing = closing;
    closing = false;
    const bool saved = ended->summary != nullptr;
    if (saved || ended->cancelled)
        unsaved_edits = false;
    if (was_closing && !saved && !ended->cancelled) {
        // The save asked for on closing failed: the changes stay, and so
        // does the dialog, with the editor's account of the failure.
        Show();
        raise();
        return;
    }
    if (was_closing || ended->cancelled) {
        // Closing, or the user's own Cancel: this session is over.
        if (app.on_session_closed(*session))
            Close(false);
        return;
    }
    // Saved with the editor's Apply: the station's settings are read again.
    if (saved && starter != nullptr) {
        committed_note = starter->restart_manager();
        return;
    }
    // The session failed (the station did not answer, refused the code...):
    // the editor's buttons are off, so the dialog's own closes it.
    if (!saved && ended->failure != 0)
        show_close_button();
}

void DlgSession::on_close_window(wxCloseEvent& event)
{
    if (destroying)
        return;
    const EditsQuestion question = close_question(edits_state());
    if (question == EditsQuestion::wait) {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    if (event.CanVeto() && question == EditsQuestion::save_discard_or_keep) {
        Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager = editor->get_manager();
        int answer = wxID_CANCEL;
        {
            wxMessageDialog asked(this, session_text(session_confirm_close), session_text(session_confirm_close_caption),
                                  wxYES_NO | wxCANCEL | wxCENTRE);
            answer = Tev::Gui::show_modal(asked);
        }
        if (answer == wxID_YES || answer == wxID_NO) {
            closing = true;
            try {
                if (answer == wxID_YES)
                    manager->start_commit();
                else
                    manager->start_cancel(false);
                Hide();
            } catch (const std::exception& e) {
                closing = false;
                show_text(e.what());
            }
        }
        event.Veto();
        return;
    }
    if (event.CanVeto() && question == EditsQuestion::lose_or_keep && !agree_to_lose_edits()) {
        event.Veto();
        return;
    }
    destroying = true;
    app.on_session_closed(*session);
    Destroy();
}

void DlgSession::store_placement(const wxSize& size)
{
    if (destroying || app.get_config_handle() == nullptr)
        return;
    const wxPoint at = GetPosition();
    app.get_config()->set_session_params(at.x, at.y, size.x, size.y, IsMaximized(), session->key);
}

void DlgSession::keep_given_place()
{
    if (!given_place || !shown_at)
        return;
    const wxRect wanted = *given_place;
    given_place.reset();
    if (GetRect() != wanted && std::chrono::steady_clock::now() - *shown_at < placing_time && !IsMaximized())
        SetSize(wanted);
}

void DlgSession::on_size(wxSizeEvent& event)
{
    keep_given_place();
    store_placement(GetSize());
    event.Skip();
}

void DlgSession::on_move(wxMoveEvent& event)
{
    keep_given_place();
    store_placement(GetSize());
    event.Skip();
}

void DlgSession::raise()
{
    Show();
    if (IsIconized())
        Iconize(false);
    Raise();
    RequestUserAttention();
}

void DlgSession::on_started(Tev::ToolbarCommunicator*)
{
    if (starter == nullptr)
        connect();
}

bool DlgSession::on_hide(Tev::ToolbarCommunicator*)
{
    const bool was = IsShown();
    Hide();
    return was;
}

bool DlgSession::on_show(Tev::ToolbarCommunicator*)
{
    const bool was = IsShown();
    Show();
    return !was;
}

bool DlgSession::on_restore(Tev::ToolbarCommunicator*)
{
    raise();
    return true;
}

bool DlgSession::on_close(Tev::ToolbarCommunicator*)
{
    // A close under a running question (the save question among them) would
    // ask again over it or destroy the dialog it belongs to: the launcher
    // hears no until it has ended.
    if (is_modal_dialog_open())
        return false;
    Close(false);
    return true;
}

} // namespace Setwell
