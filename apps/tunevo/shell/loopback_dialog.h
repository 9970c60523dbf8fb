// LoopbackDialog: checks a serial cable or adapter with no device on it.
// The user bridges the transmit and receive pins; Run opens the chosen port
// at 115200 baud, sends a block of 1024 random bytes and sends it again
// every half second until something comes back, and when the seven-second
// window is over says whether the whole block came back. The port runs on
// its own thread; everything else here runs on the GUI thread.
#pragma once

#include "foundation/event_names.h"
#include "foundation/local_strings.h"
#include "foundation/serial_port.h"
#include "foundation/strings.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <string>

class wxButton;
class wxStaticText;

namespace Tev::Gui {
class MyHtmlWindow;
}
namespace Tev::Gui::Connect {
class SerialPortSelector;
}

class LoopbackDialog : public wxDialog, public Tev::Win32::SerialPortBase {
public:
    static constexpr uint4 port_opened = Tev::register_event_type("LoopbackDialog", "port_opened");
    enum : int { id_run = 6549, id_timer = 6550, id_instructions = 6551, id_outcome = 6552 };

    LoopbackDialog(wxWindow* parent, const wxString& title);
    ~LoopbackDialog() override;

    // Port hooks: on_open on the port's thread (it only posts), the others
    // on the GUI thread.
    void on_open() override;
    void on_read() override;
    void on_error(const char* text) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // Starts a run on the chosen port.
    void run();

    Tev::Gui::MyHtmlWindow* get_outcome() const { return outcome; }
    wxStaticText* get_remaining() const { return remaining; }
    Tev::Gui::Connect::SerialPortSelector* get_port_chooser() const { return port_chooser; }
    wxButton* get_run_button() const { return run_button; }
    const std::string& get_sent() const { return sent; }
    bool is_timing() const { return timer.IsRunning(); }
    // The outcome text shown last (its number in the dialog's section).
    uint4 get_outcome_text() const { return outcome_text; }

private:
    void on_run(wxCommandEvent& event);
    void on_close(wxCommandEvent& event);
    void on_timer(wxTimerEvent& event);
    void show_outcome(uint4 text, const std::string& detail = std::string());
    void set_remaining(uint4 seconds);

    std::string sent;
    std::string received;
    uint4 start_tick = 0;
    uint4 outcome_text = 0;
    wxTimer timer;
    Tev::Gui::MyHtmlWindow* instructions = nullptr;
    Tev::Gui::MyHtmlWindow* outcome = nullptr;
    wxStaticText* remaining = nullptr;
    Tev::Gui::Connect::SerialPortSelector* port_chooser = nullptr;
    wxButton* run_button = nullptr;
    wxButton* close_button = nullptr;
};

// The texts of the dialog (section "LoopbackDialog").
const Tev::LocalStringLoader& loopback_strings();
