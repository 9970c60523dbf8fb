// The cellular modems' description page: the model's connect instructions,
// a note, and the Find Baud Rate button. The button runs the baud-rate
// finder over a terminal emulation of the server's path to the serial
// port, at each rate of the frame's baud-rate choice in turn, on the frame's
// timer; the rate the modem answers at stays selected and remembered.
// Pressed again (Cancel) it stops the search for good.
#pragma once

#include "apps/tunevo/devices/modems/core/baud_finder.h"
#include "foundation/events.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/device/terminal_emulator.h"

#include <wx/panel.h>

class DeviceHost;
class Server;
class wxButton;

namespace Tev::Gui {
class MyHtmlWindow;
}

namespace Modems {

class description_panel : public wxPanel,
                          public Tev::EventReceiver,
                          public Veyra::Device::TerminalEmulatorClient,
                          public OneShotClient,
                          private BaudFinderHost {
public:
    enum : int {
        id_instructions = 6100,
        id_message = 6101,
        id_finder = 6102,
    };

    description_panel(wxWindow* parent, DeviceHost& host, Server* server, const StrAsc& instructions_path);
    ~description_panel() override;

    void receive(Tev::SharedPtr<Tev::Event>& event) override;
    void on_started(Veyra::Device::TerminalEmulator* emulator) override;
    void on_received(Veyra::Device::TerminalEmulator* emulator, bool flag, const StrBin& bytes) override;
    void on_failure(Veyra::Device::TerminalEmulator* emulator, uint4 failure) override;
    void on_one_shot_fired(uint4 id) override;

    bool is_searching() const { return finder.is_searching(); }
    const BaudFinder& get_finder() const { return finder; }
    wxButton* get_button() const { return button; }
    Tev::Gui::MyHtmlWindow* get_instructions() const { return instructions; }
    // What the message window shows (its page's text as set).
    const wxString& get_message() const { return message_text; }
    const StrAsc& get_instructions_path() const { return instructions_path; }

private:
    void on_button(wxCommandEvent& event);
    void show_message(const wxString& text);
    void set_label(const wxString& label);
    // Ends a search for good and gives the controls back (Cancel).
    void stop();
    // The page's server, else the frame's.
    Server* path_server() const;

    // The finder's host.
    void request_path() override;
    void start_emulation(uint4 rate) override;
    void finish_emulation() override;
    void send_bytes(std::string_view bytes) override;
    void arm_timer(uint4 milliseconds) override;
    void disarm_timer() override;
    void rate_changed(uint4 rate) override;
    void trying(uint4 rate) override;
    void found(uint4 rate) override;

    StrAsc instructions_path;
    Tev::Gui::MyHtmlWindow* instructions = nullptr;
    Tev::Gui::MyHtmlWindow* message = nullptr;
    wxButton* button = nullptr;
    DeviceHost& host;
    Server* server;
    Tev::SharedPtr<Veyra::Device::TerminalEmulator> emulator;
    uint4 timer = 0;
    bool failed_start = false;   // the armed timer ends an attempt whose emulation did not start
    Tev::SharedPtr<OneShot> timer_service;
    BaudFinder finder{*this};
    wxString message_text;
};

} // namespace Modems
