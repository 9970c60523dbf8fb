// What the two terminal pages share. A device is reached either through a
// configuration session that lends its link (session_terminal.h) or through
// the server's own terminal emulation (server_terminal.h); each has its own
// control, and both controls show what arrives through a TerminalFeed and
// may echo what is typed. The page around a control offers all-caps typing,
// local echo, pause, export of the received bytes to a file, sending a file
// and, on the server's terminal, clearing the screen.
#pragma once

#include "apps/tunevo/devices/core/terminal_feed.h"
#include "apps/tunevo/devices/device_host.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "gui/terminal_control.h"

#include <wx/panel.h>

#include <ostream>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

class FedTerminalControl : public Tev::Gui::TerminalControlBase {
public:
    // scan_packets: a session's link carries the protocol's frames between
    // the terminal's bytes; they are taken out before anything is shown.
    FedTerminalControl(wxWindow* parent, wxWindowID id, bool scan_packets);

    void set_echo(bool on) { echo = on; }
    bool get_echo() const { return echo; }
    void set_paused(bool paused) { feed.set_paused(paused); }
    bool is_paused() const { return feed.is_paused(); }
    void set_export_stream(const Tev::SharedPtr<std::ostream>& stream) { feed.set_export_stream(stream); }
    uint4 get_bytes_exported() const { return feed.get_bytes_exported(); }
    // Shows a text of the program's own (not exported).
    void show_text(const char* text);

protected:
    bool echo = false;
    Tev::Tunevo::TerminalFeed feed;
};

class TerminalPanelBase : public wxPanel, public OneShotClient, public Tev::EventReceiver {
public:
    // Both pages answer to this one name.
    static constexpr uint4 event_starting = Tev::register_event_type("PanelTermEmu", "event_starting");
    static constexpr uint4 count_interval = 100;
    static constexpr std::size_t send_block = 512;

    // The window ids of a page's tools, in the control's numbering.
    struct Ids {
        int control;
        int all_caps;
        int echo;
        int pause;
        int export_button;
        int count;
        int send_file;
        int clear;   // 0: no Clear button
    };

    ~TerminalPanelBase() override;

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

    wxCheckBox* get_all_caps() const { return all_caps_box; }
    wxCheckBox* get_echo() const { return echo_box; }
    wxCheckBox* get_pause() const { return pause_box; }
    wxButton* get_export_button() const { return export_button; }
    wxButton* get_send_button() const { return send_button; }
    wxButton* get_clear_button() const { return clear_button; }
    wxTextCtrl* get_count() const { return count_text; }

    void on_one_shot_fired(uint4 id) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    TerminalPanelBase(wxWindow* parent, DeviceHost& host, const Ids& ids);
    // Lays the control out above the row of tools and posts event_starting;
    // the subclass calls it once its control exists.
    void build(FedTerminalControl* control, bool show_all_caps, bool show_echo);
    // After the start event has laid the page out.
    virtual void on_starting() {}

    FedTerminalControl* fed_control() const { return control; }

private:
    void on_check(wxCommandEvent& event);
    void on_export(wxCommandEvent& event);
    void on_send_file(wxCommandEvent& event);
    void on_clear(wxCommandEvent& event);
    void on_tab_changed(wxCommandEvent& event);
    void end_export();
    // Where the file dialogs start: the folder of the file chosen last.
    wxString dialog_folder() const;
    void keep_folder(const wxString& path);

    Ids ids;
    Tev::SharedPtr<AppConfig> config;
    StrAsc last_folder;
    FedTerminalControl* control = nullptr;
    wxCheckBox* all_caps_box = nullptr;
    wxCheckBox* echo_box = nullptr;
    wxCheckBox* pause_box = nullptr;
    wxButton* export_button = nullptr;
    wxButton* send_button = nullptr;
    wxButton* clear_button = nullptr;
    wxTextCtrl* count_text = nullptr;
    Tev::SharedPtr<std::ostream> export_stream;
    Tev::SharedPtr<OneShot> timer;
    uint4 timer_id = 0;
    uint4 last_count = 0;
};
