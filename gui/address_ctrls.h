// The IP address fields (IPv4, IPv6, either) and the password field with a
// show box.
//
// The address fields are text fields that take only the characters of
// their kind and check their text when they lose the focus
// (gui/core/address_text.h): the IPv4 field completes a partial address
// ("192.168.1" becomes "192.168.1.0") and reports the change to its parent
// as a wxEVT_TEXT; the IPv6 field makes an empty text "::0"; all of them
// beep at a text that cannot be an address and leave it for the user to
// mend. Reading the value is the owner's business: the IPv4 field gives its
// address as a number, the IPv6 field resolves its text (numerically only:
// typing into a field never starts a name lookup).
//
// MyPasswordCtrl shows its text masked until its show box is checked. The
// toolkit cannot unmask a live entry, so the control holds a masked and a
// plain text part and shows one of them: read the text through
// get_text_part(), which is the one shown, and do not keep the pointer.
// The parts' text changes reach the parent with the control's id.
#pragma once

#include "foundation/int_types.h"
#include "gui/controls.h"
#include "transport/socket_address.h"

#include <wx/panel.h>

namespace Tev::Gui {

class MyIpAddressCtrl : public MyTextCtrl {
public:
    MyIpAddressCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                    const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                    const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTextCtrlNameStr);

    // The address in host order: 0 for an empty text, 0xFFFFFFFF for a text
    // that is no address.
    uint4 get_address() const;
    // That address in dotted decimal.
    wxString get_address_text() const;
    // Shows the address; no change is reported.
    void set_address(uint4 address);
    // Whether the text can still become an address (the partial check).
    bool is_valid() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void on_kill_focus(wxFocusEvent& event);
};

class MyIp6AddressCtrl : public MyTextCtrl {
public:
    MyIp6AddressCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                     const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTextCtrlNameStr);

    // The address of the text before any "/" (numeric only); an empty
    // address (length 0) when it is none.
    void get_address(SocketAddress& address) const;
    // Whether the text is a complete IPv6 address.
    bool is_valid() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void on_kill_focus(wxFocusEvent& event);
};

class MyIpAnyAddressCtrl : public MyTextCtrl {
public:
    MyIpAnyAddressCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = 0, const wxValidator& validator = wxDefaultValidator,
                       const wxString& name = wxTextCtrlNameStr);

private:
    void on_kill_focus(wxFocusEvent& event);
};

class MyPasswordCtrl : public wxPanel {
public:
    MyPasswordCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    // The text part shown now (masked or plain).
    MyTextCtrl* get_text_part() const { return shown; }
    MyCheckBox* get_show_box() const { return show_box; }
    // Whether the text is shown unmasked.
    bool is_unmasked() const { return shown == plain; }

private:
    void on_show_box(wxCommandEvent& event);
    void on_text(wxCommandEvent& event);

    FocusWithin focus;
    MyTextCtrl* masked = nullptr;
    MyTextCtrl* plain = nullptr;
    MyTextCtrl* shown = nullptr;
    MyCheckBox* show_box = nullptr;
};

} // namespace Tev::Gui
