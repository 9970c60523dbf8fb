// MyApp: Setwell's application object. It shows no main window: every
// station being edited has a session dialog of its own, and one running
// instance of a working folder serves them all. A start with a station
// appends its request to the folder's hand-off file and takes the folder's
// single-instance guard; a later start ends there, and the running instance
// reads every request, opening one dialog
// per server and station or raising the one already open. The program ends
// when its last dialog closes.
#pragma once

#include "apps/setwell/core/app_config.h"
#include "apps/setwell/core/session.h"
#include "apps/setwell/core/station_starter.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "gui/app_base.h"
#include "transport/app_excluder.h"
#include "transport/socket_connection.h"
#include "transport/winsock.h"
#include "tunevo/library/library_manager.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>

class wxHtmlEasyPrinting;

namespace Setwell {

class MyApp : public Tev::Gui::AppBase, public Tev::EventReceiver {
public:
    // With run_at_init false, OnInit only starts the services: tests start
    // the program themselves (start_program).
    explicit MyApp(bool run_at_init = true);
    ~MyApp() override;

    // The start-up after the services: false when the program must end (a
    // message box said why, another instance took the request, or the
    // string files were written).
    bool start_program(const char* command_line);
    // Releases what start_program built (the configuration saves its file).
    void release_program();

    // A session dialog is done with its session: false when that was the
    // last one and the program is ending.
    bool on_session_closed(const Session& session);

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    const Tev::SharedPtr<AppConfig>& get_config() const;
    // The configuration, empty once the program has let it go.
    const Tev::SharedPtr<AppConfig>& get_config_handle() const { return config; }
    const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& get_library() const { return library; }
    wxHtmlEasyPrinting* get_printing() const { return printing.get(); }
    // The socket start-up, held from the start to the exit.
    const Tev::Win32::WinsockInitialisor* get_winsock() const { return winsock.get_rep(); }
    const SessionTable& get_sessions() const { return sessions; }
    wxFrame* get_frame() const { return frame; }

    // Start-up ended without a failure (the strings written, or the request
    // handed to the running instance): the process ends with 0.
    static inline bool ended_as_asked = false;
    // How the last closed session ends the main loop; tests record it instead.
    std::function<void()> end_loop;
    // The program's part of the single-instance guard's name (the working
    // folder's digest follows it); empty: the program file's name. Tests,
    // whose program is another, name the program's.
    StrAsc guard_name;
    // How long a session waits for the answer to its log-on, and for any
    // word of the server once connected, before it gives up.
    struct SessionLimits {
        uint4 logon_timeout_ms = StationStarter::logon_timeout_ms;
        uint4 silence_limit_ms = Tev::Win32::SocketConnection::default_silence_limit;
    };
    SessionLimits session_limits;

protected:
    bool on_init() override;
    void on_exit() override;
    void show_event_error(const StrAsc& text) override;

private:
    void read_requests();

    bool run_at_init;
    Tev::SharedPtr<AppConfig> config;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    SessionTable sessions;
    Tev::SharedPtr<Tev::Win32::AppExcluder> excluder;
    // The toolkit deletes what is left of its windows at the end: watched, not owned.
    wxWeakRef<wxFrame> frame;
    std::unique_ptr<wxHtmlEasyPrinting> printing;
    Tev::SharedPtr<Tev::Win32::WinsockInitialisor> winsock;
};

} // namespace Setwell
