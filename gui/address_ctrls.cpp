#include "gui/address_ctrls.h"

#include "gui/common_strings.h"
#include "gui/core/address_text.h"
#include "gui/wx_string.h"
#include "platform/text.h"
#include "transport/winsock.h"

#include <wx/sizer.h>

#include <algorithm>

namespace Tev::Gui {

namespace {

std::string address_text_of(const wxTextCtrl& field) { return make_str_asc(field.GetValue()).to_string(); }

// Wide enough for the longest address of the kind: its text and 25 pixels,
// or more where the toolkit's entry needs more around its text.
wxSize address_best_size(const wxTextCtrl& field, wxSize best, const wxString& longest)
{
    int width = 0;
    field.GetTextExtent(longest, &width, nullptr);
    best.x = std::max({best.x, width + 25, field.GetSizeFromTextSize(width).x});
    return best;
}

// Tells the field's parent that the field changed its own text.
void report_text_change(MyTextCtrl& field)
{
    wxWindow* parent = field.GetParent();
    if (parent == nullptr)
        return;
    wxCommandEvent event(wxEVT_TEXT, field.GetId());
    event.SetEventObject(&field);
    event.SetString(field.GetValue());
    parent->GetEventHandler()->ProcessEvent(event);
}

// Writes a completed text unless it is the typed one (letter case aside).
void write_completion(MyTextCtrl& field, const std::string& typed, const std::string& completed)
{
    if (Platform::equal_no_case(typed, completed))
        return;
    field.ChangeValue(make_wx_string(completed.c_str()));
    field.SetInsertionPointEnd();
    report_text_change(field);
}

} // namespace

// ---- IPv4 -----------------------------------------------------------------------

MyIpAddressCtrl::MyIpAddressCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& position,
                                 const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : MyTextCtrl(parent, id, value, position, size, style, validator, name)
{
    set_char_filter("0123456789.", FilterMode::include);
    InvalidateBestSize();
    Bind(wxEVT_KILL_FOCUS, &MyIpAddressCtrl::on_kill_focus, this);
}

uint4 MyIpAddressCtrl::get_address() const
{
    std::string text = address_text_of(*this);
    // The reader takes a C string: a NUL would hide what follows it.
    if (text.find('\0') != std::string::npos)
        return 0xFFFFFFFF;
    return Win32::inet_address_value(text.c_str());
}

wxString MyIpAddressCtrl::get_address_text() const
{
    return make_wx_string(Win32::format_ipv4_address(get_address()));
}

void MyIpAddressCtrl::set_address(uint4 address) { ChangeValue(make_wx_string(Win32::format_ipv4_address(address))); }

bool MyIpAddressCtrl::is_valid() const { return ipv4_field_text_valid(address_text_of(*this)); }

wxSize MyIpAddressCtrl::DoGetBestSize() const
{
    return address_best_size(*this, MyTextCtrl::DoGetBestSize(), "255.255.255.255");
}

void MyIpAddressCtrl::on_kill_focus(wxFocusEvent& event)
{
    std::string typed = address_text_of(*this);
    if (auto completed = complete_ipv4_text(typed))
        write_completion(*this, typed, *completed);
    else
        beep();
    // On to the wrapper's own report of the focus loss.
    event.Skip();
}

// ---- IPv6 -----------------------------------------------------------------------

MyIp6AddressCtrl::MyIp6AddressCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& position,
                                   const wxSize& size, long style, const wxValidator& validator,
                                   const wxString& name)
    : MyTextCtrl(parent, id, value, position, size, style, validator, name)
{
    set_char_filter("0123456789abcdefABCDEF:/", FilterMode::include);
    InvalidateBestSize();
    SetMinSize(wxSize(200, -1));
    Bind(wxEVT_KILL_FOCUS, &MyIp6AddressCtrl::on_kill_focus, this);
}

void MyIp6AddressCtrl::get_address(SocketAddress& address) const
{
    address = SocketAddress();
    std::string text = address_text_of(*this);
    text = text.substr(0, text.find('/'));
    if (text.empty() || text.find('\0') != std::string::npos)
        return;
    try {
        Win32::address_list found;
        // Numeric only: a settings field never starts a name lookup.
        Win32::resolve_address(found, StrAsc(text.c_str()), 0, false, true);
        if (!found.empty())
            address = found.front();
    } catch (const std::exception&) {
        address = SocketAddress();
    }
}

bool MyIp6AddressCtrl::is_valid() const { return check_ipv6_text(address_text_of(*this), AddressCheck::complete); }

wxSize MyIp6AddressCtrl::DoGetBestSize() const
{
    return address_best_size(*this, MyTextCtrl::DoGetBestSize(), "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF");
}

void MyIp6AddressCtrl::on_kill_focus(wxFocusEvent& event)
{
    std::string typed = address_text_of(*this);
    if (auto completed = complete_ipv6_text(typed))
        write_completion(*this, typed, *completed);
    else
        beep();
    event.Skip();
}

// ---- Either ---------------------------------------------------------------------

MyIpAnyAddressCtrl::MyIpAnyAddressCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                       const wxPoint& position, const wxSize& size, long style,
                                       const wxValidator& validator, const wxString& name)
    : MyTextCtrl(parent, id, value, position, size, style, validator, name)
{
    set_char_filter("0123456789abcdefABCDEF:.", FilterMode::include);
    SetMinSize(wxSize(200, -1));
    Bind(wxEVT_KILL_FOCUS, &MyIpAnyAddressCtrl::on_kill_focus, this);
}

void MyIpAnyAddressCtrl::on_kill_focus(wxFocusEvent& event)
{
    if (!any_address_acceptable(address_text_of(*this)))
        beep();
    event.Skip();
}

// ---- Password -------------------------------------------------------------------

MyPasswordCtrl::MyPasswordCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"), focus(this)
{
    masked = new MyTextCtrl(this, 1, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD,
                            wxDefaultValidator, "text");
    plain = new MyTextCtrl(this, 1, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "text");
    plain->Hide();
    shown = masked;
    show_box = new MyCheckBox(this, 2, make_wx_string(common_strings().get_string(common_show)), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, "MyCheckBox");

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(masked, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(plain, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(show_box, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    SetSizerAndFit(row);

    show_box->Bind(wxEVT_CHECKBOX, &MyPasswordCtrl::on_show_box, this);
    masked->Bind(wxEVT_TEXT, &MyPasswordCtrl::on_text, this);
    plain->Bind(wxEVT_TEXT, &MyPasswordCtrl::on_text, this);
}

void MyPasswordCtrl::on_show_box(wxCommandEvent&)
{
    MyTextCtrl* now = show_box->GetValue() ? plain : masked;
    if (now == shown)
        return;
    bool had_focus = focus.holds_focus() && wxWindow::FindFocus() == shown;
    long at = shown->GetInsertionPoint();
    now->ChangeValue(shown->GetValue());
    now->SetInsertionPoint(at);
    // The hidden part keeps no copy of the secret.
    shown->ChangeValue(wxString());
    shown->Hide();
    now->Show();
    shown = now;
    Layout();
    if (had_focus)
        shown->SetFocus();
    Refresh();
}

void MyPasswordCtrl::on_text(wxCommandEvent& event)
{
    // The parts' changes go on as this control's.
    if (auto* part = dynamic_cast<wxTextCtrl*>(event.GetEventObject()))
        event.SetString(part->GetValue());
    event.SetId(GetId());
    event.SetEventObject(this);
    event.Skip();
}

} // namespace Tev::Gui
