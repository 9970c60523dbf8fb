// The terminal page of a configuration session. The session owns the link
// and lends it to the terminal while no transaction runs: what the user
// types goes to the device through the session, and what the device sends
// back between the protocol's frames is shown (the feed takes the frames
// out). The page's tools are those of every terminal page (terminal_panel.h).
#pragma once

#include "apps/tunevo/devices/terminal_panel.h"
#include "tunevo/protocol/session.h"

class SessionTerminalControl : public FedTerminalControl, public Tev::Tunevo::SessionHelpers::TerminalBase {
public:
    SessionTerminalControl(wxWindow* parent, wxWindowID id, const Tev::SharedPtr<Tev::Tunevo::Session>& session);

    // Typed, pasted and file bytes: echoed when asked, then lent to the
    // session; a refusal (transactions running) is said on the screen.
    void send_bytes(const void* bytes, std::size_t count) override;
    // The session's reports.
    void on_terminal_data(const void* bytes, uint4 length) override;
    void on_session_failure() override;

private:
    Tev::SharedPtr<Tev::Tunevo::Session> session;
};

class PanelSessionTermEmu : public TerminalPanelBase {
public:
    enum : int {
        id_control = 6000,
        id_all_caps = 6001,
        id_echo = 6002,
        id_pause = 6003,
        id_export = 6004,
        id_count = 6005,
        id_send_file = 6006,
    };

    PanelSessionTermEmu(wxWindow* parent, DeviceHost& host, const Tev::SharedPtr<Tev::Tunevo::Session>& session,
                        bool show_all_caps, bool show_echo);

    SessionTerminalControl* get_control() const { return control; }

private:
    SessionTerminalControl* control = nullptr;
};
