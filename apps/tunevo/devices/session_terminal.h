// The terminal page of a configuration session. The session owns the link
// and lends it to the terminal while no transaction runs: what the user
// types goes to the device through the session, and what the device sends
// back between the protocol's frames is shown (TerminalFeed takes the
// frames out, holds bytes while paused and exports them). The page's tools:
// all-caps typing, local echo, pause, export of the received bytes to a
// file, and sending a file.
#pragma once

#include "apps/tunevo/devices/core/terminal_feed.h"
#include "apps/tunevo/devices/device_host.h"
#include "foundation/events.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "gui/terminal_control.h"
#include "tunevo/protocol/session.h"

#include <wx/panel.h>

#include <fstream>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

class SessionTerminalControl : public Tev::Gui::TerminalControlBase,
                               public Tev::Tunevo::SessionHelpers::TerminalBase {
public:
    SessionTerminalControl(wxWindow* parent, wxWindowID id, const Tev::SharedPtr<Tev::Tunevo::Session>& session);

    // Typed, pasted and file bytes: echoed when asked, then lent to the
    // session; a refusal (transactions running) is said on the screen.
    void send_bytes(const void* bytes, std::size_t count) override;
    // The session's reports.
    void on_terminal_data(const void* bytes, uint4 length) override;
    void on_session_failure() override;

    void set_echo(bool on) { echo = on; }
    bool get_echo() const { return echo; }
    void set_paused(bool paused) { feed.set_paused(paused); }
    void set_export_stream(const Tev::SharedPtr<std::ostream>& stream) { feed.set_export_stream(stream); }
    uint4 get_bytes_exported() const { return feed.get_bytes_exported(); }
    // Shows a text of the program's own (not exported).
    void show_text(const char* text);

private:
    Tev::SharedPtr<Tev::Tunevo::Session> session;
    bool echo = false;
    Tev::Tunevo::TerminalFeed feed;
};

class PanelSessionTermEmu : public wxPanel, public OneShotClient, public Tev::EventReceiver {
public:
    static constexpr uint4 event_starting = Tev::Event::register_type("PanelTermEmu::event_starting");
    enum : int {
        id_control = 6000,
        id_all_caps = 6001,
        id_echo = 6002,
        id_pause = 6003,
        id_export = 6004,
        id_count = 6005,
        id_send_file = 6006,
    };
    static constexpr uint4 count_interval = 100;
    static constexpr std::size_t send_block = 512;

    PanelSessionTermEmu(wxWindow* parent, DeviceHost& host, const Tev::SharedPtr<Tev::Tunevo::Session>& session,
                        bool show_all_caps, bool show_echo);
    ~PanelSessionTermEmu() override;

    void set_options(bool all_caps, bool all_caps_enabled, bool echo, bool echo_enabled);
    // Bytes from another page, as if typed.
    void send_bytes(const void* bytes, std::size_t count);

    // What the buttons run once their file dialog has a name: the export
    // into the file (replaced), or its end when one runs; the file sent in
    // blocks of 512 bytes. A file that cannot be opened is said on the
    // screen and nothing else happens.
    void toggle_export(const wxString& path);
    void send_file(const wxString& path);
    bool is_exporting() const { return bool(export_stream); }

    SessionTerminalControl* get_control() const { return control; }
    wxCheckBox* get_all_caps() const { return all_caps_box; }
    wxCheckBox* get_echo() const { return echo_box; }
    wxCheckBox* get_pause() const { return pause_box; }
    wxButton* get_export_button() const { return export_button; }
    wxButton* get_send_button() const { return send_button; }
    wxTextCtrl* get_count() const { return count_text; }

    void on_one_shot_fired(uint4 id) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

private:
    void on_check(wxCommandEvent& event);
    void on_export(wxCommandEvent& event);
    void on_send_file(wxCommandEvent& event);
    void on_tab_changed(wxCommandEvent& event);
    void end_export();

    SessionTerminalControl* control = nullptr;
    wxCheckBox* all_caps_box = nullptr;
    wxCheckBox* echo_box = nullptr;
    wxCheckBox* pause_box = nullptr;
    wxButton* export_button = nullptr;
    wxButton* send_button = nullptr;
    wxTextCtrl* count_text = nullptr;
    Tev::SharedPtr<std::ostream> export_stream;
    Tev::SharedPtr<OneShot> timer;
    uint4 timer_id = 0;
    uint4 last_count = 0;
};
