// DlgSession: the window of one editing session. It logs on to the server
// with the session's user name and password, takes the station as a
// communication resource, reads the station's Pelgram address, router and
// security code from the server, and shows the station's settings in the
// settings editor over a configuration session carried by the server's
// Pelgram router (StationStarter). With "ToolbarPort" set it first
// registers with the launcher and connects once the launcher accepts; the
// launcher may then hide, show, raise and close it. Its placement and the
// editor's sash are remembered per server and station. Closing with unsaved
// changes asks whether to save them, discard them or go on editing (or,
// once the session cannot save them, whether to lose them, as Try Again
// does). While the editor waits for a server that does not answer, Stop
// Waiting (Escape) ends the wait and the session, the edits left in view.
#pragma once

#include "apps/setwell/core/edit_questions.h"
#include "apps/setwell/core/session.h"
#include "apps/setwell/core/station_starter.h"
#include "foundation/shared_ptr.h"
#include "transport/messaging_router.h"
#include "transport/toolbar_client.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <optional>

namespace PanelSettingsEditor2 {
class SettingsEditor;
class StopWaitingButton;
}

class wxButton;

namespace Setwell {

class MyApp;

class DlgSession : public wxDialog,
                   public StationStarter::Owner,
                   public Tev::ToolbarCommunicatorClient,
                   public Tev::Tunevo::SettingsManagerClient {
public:
    DlgSession(MyApp& app, const SessionHandle& session);
    ~DlgSession() override;

    // Brings the dialog to the front: shown, restored, raised and flagged
    // for the user's attention (the desktop decides about the focus).
    void raise();

    // StationStarter::Owner
    void on_station_failure(const StrAsc& text) override;
    void on_station_manager(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager) override;

    // The editor's events.
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // The settings manager's: heard after the editor's, so that a commit's
    // note outlasts the editor's fresh rows.
    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;

    // The launcher's requests.
    void on_started(Tev::ToolbarCommunicator* communicator) override;
    bool on_hide(Tev::ToolbarCommunicator* communicator) override;
    bool on_show(Tev::ToolbarCommunicator* communicator) override;
    bool on_restore(Tev::ToolbarCommunicator* communicator) override;
    bool on_close(Tev::ToolbarCommunicator* communicator) override;

private:
    void connect();
    void on_close_window(wxCloseEvent& event);
    void on_size(wxSizeEvent& event);
    void on_move(wxMoveEvent& event);
    void on_logon_timer(wxTimerEvent& event);
    void store_placement(const wxSize& size);
    // Puts the dialog back at the place it was given when the window
    // manager's first report after the showing says it is elsewhere.
    void keep_given_place();
    void show_text(const StrAsc& text);
    void show_close_button();
    // What the closing and Try Again rules see (edit_questions.h).
    EditsState edits_state() const;
    // Asks whether the edits that cannot be saved may go; true when the
    // user agreed.
    bool agree_to_lose_edits();
    // Connects again after a failure, the edits' loss agreed first.
    void try_again();
    // Whether the editor waits for the server (edit_questions.h): Stop
    // Waiting is offered while it lasts.
    bool is_waiting() const;
    // Ends the wait: the link goes, the session fails, the edits stay shown.
    void stop_waiting();

    MyApp& app;
    SessionHandle session;
    PanelSettingsEditor2::SettingsEditor* editor = nullptr;
    std::unique_ptr<StationStarter> starter;
    // Apply committed and the settings are being read again: once they are,
    // the dialog says that the commit succeeded.
    bool committed_note = false;
    // The log-on's time-out: a server that takes the connection and never
    // answers does not leave the dialog connecting for good.
    wxTimer logon_timer;
    bool closing = false;
    bool destroying = false;
    // The place and size the dialog was given, until the window manager has
    // reported where it shows it: a window manager may place a program's
    // first window itself, and the toolkit learns its frame only then. How
    // long after the showing a report counts as that one (later moves are
    // the user's).
    std::optional<wxRect> given_place;
    std::optional<std::chrono::steady_clock::time_point> shown_at;
    static constexpr std::chrono::seconds placing_time{10};
    wxButton* close_button = nullptr;
    wxButton* try_again_button = nullptr;
    std::unique_ptr<PanelSettingsEditor2::StopWaitingButton> stop_offer;
    // The user stopped waiting: the failures that follow are that.
    bool wait_ended = false;
    // The user changed settings that have not been saved or discarded: a
    // failed commit or a lost link leaves the manager without them.
    bool unsaved_edits = false;
    Tev::SharedPtr<Tev::ToolbarCommunicator> toolbar;
    Tev::SharedPtr<Tev::Messaging::Router> toolbar_router;
};

} // namespace Setwell
