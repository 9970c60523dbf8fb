// The dialog that asks for the logger's serial port after its new USB
// driver: the computer's ports, read again every five seconds and on
// Refresh; OK (or a double click) takes the selected one.
#pragma once

#include "foundation/strings.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <deque>

namespace Tev::Gui {
class MyButton;
class MyListBox;
} // namespace Tev::Gui

namespace DevKvu::ManageOsHelpers {

class DlgChooseSerialPort : public wxDialog {
public:
    // selector_port: the port the connection controls name now, preselected
    // while it is listed.
    DlgChooseSerialPort(wxWindow* parent, const Tev::StrAsc& selector_port);
    ~DlgChooseSerialPort() override;

    // Reads the ports again, keeping the user's selection while its port is
    // listed.
    void refresh_ports();
    // The selected port; empty when none.
    Tev::StrAsc get_port() const;

    Tev::Gui::MyListBox* get_list() const { return list; }
    wxButton* get_ok() const { return ok; }
    Tev::Gui::MyButton* get_refresh() const { return refresh; }
    static constexpr int refresh_ms = 5000;

private:
    void on_timer(wxTimerEvent& event);

    Tev::StrAsc selector_port;
    std::deque<Tev::StrAsc> ports;
    Tev::Gui::MyListBox* list = nullptr;
    wxButton* ok = nullptr;
    Tev::Gui::MyButton* refresh = nullptr;
    wxTimer timer;
};

} // namespace DevKvu::ManageOsHelpers
