// The panel with which a user names the connection to a device: a port name
// (or, in IP mode, a host address) in a text field, a button that offers the
// computer's serial ports or the devices that answer discovery, and an
// optional "Use IP Connection" box. Every change of the text reaches the
// parent as a text-updated command event with the panel's id.
#pragma once

#include "foundation/shared_ptr.h"
#include "gui/connect/connect_rules.h"
#include "gui/controls.h"

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <deque>
#include <functional>
#include <utility>

namespace Tev::Tunevo {
class LibraryManager;
}

namespace Tev::Gui::Connect {

class DlgTunevoDiscover;

class SerialPortSelector : public wxPanel {
public:
    using ports_type = std::deque<std::pair<wxString, wxString>>;   // {port name, friendly name}

    enum : int { id_text = 6999, id_button = 7000, id_check = 7001 };

    SerialPortSelector(wxWindow* parent, wxWindowID id, const wxString& initial_text = wxString(),
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       bool with_check = false);

    wxString get_port() const;
    // Sets the text (which reports the change); notify reports it once more.
    void set_port(const wxString& port_name, bool notify);
    bool get_check_state() const;
    // Switches the button's face only when the state changes.
    void set_check_state(bool checked);
    // Disabling unchecks the box first.
    void enable_check(bool enable);
    void enable_button(bool enable);
    void hide_check(bool hide);
    void refresh_ports();

    // The owner's settings for discovery (port 0: the button lists serial ports).
    SharedPtr<Tunevo::LibraryManager> library;
    uint2 discovery_port = 0;
    uint2 device_type = 0xFFFF;
    // Called on the discovery dialog before it starts: where a caller narrows
    // the addresses discovery listens on and asks (the tests keep it on
    // loopback). Empty: every interface, by broadcast.
    std::function<void(DlgTunevoDiscover&)> before_discovery;

    MyTextCtrl* get_text() const { return text; }
    MyButton* get_button() const { return button; }
    wxCheckBox* get_check() const { return check; }
    const ports_type& get_ports() const { return ports; }
    // Whether the IP face shows a picture because the fonts lack its glyph.
    bool ip_face_is_picture() const { return ip_picture; }

private:
    void on_text(wxCommandEvent& event);
    void on_check(wxCommandEvent& event);
    void on_button(wxCommandEvent& event);
    void on_child_focus(wxCommandEvent& event);
    void notify_change();
    void set_face(bool ip);
    void drop_picture();
    void update_tooltip();
    void choose_serial_port();
    void choose_device();

    MyTextCtrl* text = nullptr;
    MyButton* button = nullptr;
    wxCheckBox* check = nullptr;
    ports_type ports;
    bool with_check = false;
    bool ip_picture = false;
    wxBoxSizer* main_sizer = nullptr;
    wxBoxSizer* check_sizer = nullptr;
};

namespace SerialPortSelectorHelpers {

// The modal list of the ports, by friendly name (the port name when there is
// none); OK (or a double click) hands the chosen port to the selector.
class DlgSelectSerialPort : public wxDialog {
public:
    enum : int { id_list = 6000 };

    explicit DlgSelectSerialPort(SerialPortSelector* selector);

    wxListBox* get_list() const { return list; }
    wxButton* get_ok() const { return ok; }

private:
    void on_select(wxCommandEvent& event);
    void on_ok(wxCommandEvent& event);

    SerialPortSelector* selector;
    // The ports as listed when the dialog was made: a list refreshed meanwhile
    // changes nothing the user chose from.
    SerialPortSelector::ports_type ports;
    wxListBox* list = nullptr;
    wxButton* ok = nullptr;
};

} // namespace SerialPortSelectorHelpers

} // namespace Tev::Gui::Connect
