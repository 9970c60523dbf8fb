// The terminal page over the server's own terminal emulation: a transparent
// byte link to one device of the server's network map ("link_end" for the
// end of the path), for device types whose link is not held by a
// configuration session. The control starts an emulator when the user
// first types (or at once when it keeps running), sends what was typed once
// it has started, and lets it go when it loses the keyboard focus unless it
// keeps running, so that other work may use the device. A failed emulator
// is said on the screen; the next key starts a new one with what was kept.
#pragma once

#include "apps/tunevo/devices/terminal_panel.h"
#include "apps/tunevo/server/server.h"
#include "foundation/strings.h"
#include "veyra/device/terminal_emulator.h"

class TerminalControl : public FedTerminalControl, public Veyra::Device::TerminalEmulatorClient {
public:
    TerminalControl(wxWindow* parent, wxWindowID id, const Tev::SharedPtr<Server>& server, const StrUni& device_name,
                    bool keep_running);
    ~TerminalControl() override;

    // Typed, pasted and file bytes: kept, then sent once an emulator runs
    // and the screen is not paused (echoed when asked as they go).
    void send_bytes(const void* bytes, std::size_t count) override;

    void on_started(Veyra::Device::TerminalEmulator* emulator) override;
    void on_received(Veyra::Device::TerminalEmulator* emulator, bool flag, const StrBin& bytes) override;
    void on_failure(Veyra::Device::TerminalEmulator* emulator, uint4 failure) override;

    // Whether an emulator exists (starting or started); whether it started.
    bool has_emulator() const { return emulator.get_rep() != nullptr; }
    bool is_started() const { return started; }
    bool get_keep_running() const { return keep_running; }
    // Typed bytes not yet sent.
    const StrBin& get_outgoing() const { return outgoing; }

private:
    void start_emulator();
    void release_emulator();
    void flush();
    void on_kill_focus(wxFocusEvent& event);

    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Veyra::Device::TerminalEmulator> emulator;
    bool started = false;
    StrUni device_name;
    StrBin outgoing;
    bool keep_running;
};

class PanelTermEmu : public TerminalPanelBase {
public:
    enum : int {
        id_control = 11500,
        id_all_caps = 11501,
        id_echo = 11502,
        id_pause = 11503,
        id_export = 11504,
        id_count = 11505,
        id_send_file = 11506,
        id_clear = 11507,
    };

    PanelTermEmu(wxWindow* parent, DeviceHost& host, const Tev::SharedPtr<Server>& server, const StrUni& device_name,
                 bool keep_running);

    TerminalControl* get_control() const { return control; }

protected:
    void on_starting() override;

private:
    TerminalControl* control = nullptr;
};
