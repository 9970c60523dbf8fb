#include "gui/connect/serial_port_selector.h"

#include "foundation/serial_port_list.h"
#include "gui/common_strings.h"
#include "gui/connect/discover_dialog.h"
#include "gui/modal.h"
#include "gui/wx_string.h"

#include <wx/display.h>

#include <sstream>

namespace Tev::Gui::Connect {

namespace {

const wchar_t serial_glyph[] = L"\u25BC";

wxRect to_wx(const Rect& r) { return wxRect(r.left, r.top, r.width, r.height); }
Rect from_wx(const wxRect& r) { return Rect{r.x, r.y, r.width, r.height}; }

} // namespace

SerialPortSelector::SerialPortSelector(wxWindow* parent, wxWindowID id, const wxString& initial_text,
                                       const wxPoint& position, const wxSize& size, bool with_check_box)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER), with_check(with_check_box)
{
    const auto& common = common_strings();
    text = new MyTextCtrl(this, id_text, initial_text);
    button = new MyButton(this, id_button, serial_glyph, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetToolTip(make_wx_string(common.get_string(common_choose_serial_port)));
    refresh_ports();

    main_sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text, 1, wxTOP, 1);
    row->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    main_sizer->Add(row, 0, wxEXPAND);
    if (with_check) {
        text->SetMinSize(wxSize(150, -1));
        check = new wxCheckBox(this, id_check, make_wx_string(common.get_string(common_use_ip_connection)));
        check->SetToolTip(make_wx_string(common.get_string(common_use_ip_connection_tip)));
        check_sizer = new wxBoxSizer(wxHORIZONTAL);
        check_sizer->Add(check, 0, wxTOP, 5);
        main_sizer->Add(check_sizer, 0, wxEXPAND);
        check->Bind(wxEVT_CHECKBOX, &SerialPortSelector::on_check, this);
    }
    SetSizerAndFit(main_sizer);

    text->Bind(wxEVT_TEXT, &SerialPortSelector::on_text, this);
    button->Bind(wxEVT_BUTTON, &SerialPortSelector::on_button, this);
    Bind(wxEVT_COMMAND_SET_FOCUS, &SerialPortSelector::on_child_focus, this);
    Bind(wxEVT_COMMAND_KILL_FOCUS, &SerialPortSelector::on_child_focus, this);
}

wxString SerialPortSelector::get_port() const { return text->GetValue(); }

void SerialPortSelector::set_port(const wxString& port_name, bool notify)
{
    text->SetValue(port_name);
    update_tooltip();
    if (notify)
        notify_change();
}

bool SerialPortSelector::get_check_state() const { return check != nullptr && check->GetValue(); }

void SerialPortSelector::set_check_state(bool checked)
{
    if (check == nullptr || check->GetValue() == checked)
        return;
    set_face(checked);
    check->SetValue(checked);
}

void SerialPortSelector::enable_check(bool enable)
{
    if (check == nullptr)
        return;
    if (!enable && check->GetValue()) {
        check->SetValue(false);
        set_face(false);
    }
    check->Enable(enable);
}

void SerialPortSelector::enable_button(bool enable) { button->Enable(enable); }

void SerialPortSelector::hide_check(bool hide)
{
    if (main_sizer == nullptr || check_sizer == nullptr)
        return;
    main_sizer->Show(check_sizer, !hide, true);
    Layout();
    Fit();
}

void SerialPortSelector::refresh_ports()
{
    ports.clear();
    std::deque<std::pair<StrAsc, StrAsc>> listed;
    Win32::list_comm_ports(listed);
    const wxString current = text->GetValue();
    for (const auto& [name, friendly] : listed) {
        ports.emplace_back(make_wx_string(name), make_wx_string(friendly));
        if (ports.back().first == current)
            text->SetToolTip(ports.back().second);
    }
}

void SerialPortSelector::update_tooltip()
{
    const wxString current = text->GetValue();
    for (const auto& port : ports) {
        if (port.first == current) {
            text->SetToolTip(port.second);
            return;
        }
    }
    text->SetToolTip(wxString());
}

void SerialPortSelector::on_text(wxCommandEvent& event)
{
    update_tooltip();
    notify_change();
    event.Skip();
}

void SerialPortSelector::on_check(wxCommandEvent&)
{
    set_face(check->GetValue());
    notify_change();
}

void SerialPortSelector::notify_change()
{
    if (GetParent() == nullptr)
        return;
    wxCommandEvent notice(wxEVT_COMMAND_TEXT_UPDATED, GetId());
    notice.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(notice);
}

void SerialPortSelector::on_child_focus(wxCommandEvent& event)
{
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    const bool relabel = (event.GetEventType() == wxEVT_COMMAND_SET_FOCUS && event.GetId() == id_text) ||
                         (event.GetEventType() == wxEVT_COMMAND_KILL_FOCUS && event.GetId() == id_button);
    wxCommandEvent passed(event);
    if (relabel) {
        passed.SetId(GetId());
        passed.SetEventObject(this);
    }
    parent->GetEventHandler()->ProcessEvent(passed);
}

void SerialPortSelector::set_face(bool ip)
{
    const auto& common = common_strings();
    ip_picture = false;
    if (ip) {
        ip_picture = show_find_face(button);
        button->SetToolTip(make_wx_string(common.get_string(common_choose_lan_device)));
    } else {
        drop_picture();
        button->SetLabel(serial_glyph);
        button->SetToolTip(make_wx_string(common.get_string(common_choose_serial_port)));
    }
    Layout();
}

void SerialPortSelector::drop_picture() { drop_button_picture(button); }

void SerialPortSelector::on_button(wxCommandEvent&)
{
    if (check != nullptr && check->GetValue() && discovery_port != 0)
        choose_device();
    else
        choose_serial_port();
}

void SerialPortSelector::choose_serial_port()
{
    refresh_ports();
    SerialPortSelectorHelpers::DlgSelectSerialPort dialog(this);
    Rect r = from_wx(dialog.GetScreenRect());
    int display = wxDisplay::GetFromWindow(this);
    if (display == wxNOT_FOUND)
        display = 0;
    const Rect work = from_wx(wxDisplay(unsigned(display)).GetClientArea());
    const Rect parent = GetParent() != nullptr ? from_wx(GetParent()->GetScreenRect()) : work;
    r = place_list_dialog(r, work, parent);
    dialog.SetSize(to_wx(r));
    Tev::Gui::show_modal(dialog);
}

void SerialPortSelector::choose_device()
{
    DlgTunevoDiscover dialog(library, discovery_port, this, wxID_ANY, wxString());
    dialog.CentreOnParent();
    try {
        dialog.select_address(SocketAddress(discovery_host(make_str_asc(text->GetValue())), discovery_port));
    } catch (const std::exception&) {
        // A text that names no host only goes without a preselection.
    }
    dialog.set_device_type(device_type);
    if (before_discovery)
        before_discovery(dialog);
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return;
    const auto& devices = dialog.get_discoverer()->get_devices();
    const auto found = devices.find(dialog.get_selected_address());
    if (found == devices.end())
        return;
    // "[host]:port" for IPv6, so that the cut at the last ':' finds the port again.
    std::ostringstream address;
    address << found->second->address;
    text->SetValue(wxString::FromUTF8(address.str()));
}

namespace SerialPortSelectorHelpers {

DlgSelectSerialPort::DlgSelectSerialPort(SerialPortSelector* owner)
    : wxDialog(nullptr, wxID_ANY, wxString(), owner->GetScreenPosition()), selector(owner), ports(owner->get_ports())
{
    const auto& common = common_strings();
    list = new wxListBox(this, id_list, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    list->SetMinSize(wxSize(300, 150));
    int selected = wxNOT_FOUND;
    for (const auto& [name, friendly] : ports) {
        const int at = list->Append(friendly.empty() ? name : friendly);
        if (selected == wxNOT_FOUND && name == selector->get_port())
            selected = at;
    }
    if (selected != wxNOT_FOUND)
        list->SetSelection(selected);

    ok = new wxButton(this, wxID_OK, make_wx_string(common.get_string(common_ok)));
    ok->SetDefault();
    ok->Enable(selected != wxNOT_FOUND);
    auto* cancel = new wxButton(this, wxID_CANCEL, make_wx_string(common.get_string(common_cancel)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok);
    buttons->AddSpacer(10);
    buttons->Add(cancel);
    sizer->Add(buttons, 0, wxALL, 10);
    SetSizerAndFit(sizer);
    list->SetFocus();

    list->Bind(wxEVT_LISTBOX, &DlgSelectSerialPort::on_select, this);
    list->Bind(wxEVT_LISTBOX_DCLICK, &DlgSelectSerialPort::on_ok, this);
    ok->Bind(wxEVT_BUTTON, &DlgSelectSerialPort::on_ok, this);
}

void DlgSelectSerialPort::on_select(wxCommandEvent&) { ok->Enable(list->GetSelection() != wxNOT_FOUND); }

void DlgSelectSerialPort::on_ok(wxCommandEvent&)
{
    // Enter in the list both activates its row and presses the default button.
    if (!IsModal())
        return;
    const int at = list->GetSelection();
    if (at == wxNOT_FOUND || std::size_t(at) >= ports.size())
        return;
    selector->set_port(ports[std::size_t(at)].first, true);
    EndModal(wxID_OK);
}

} // namespace SerialPortSelectorHelpers

} // namespace Tev::Gui::Connect
