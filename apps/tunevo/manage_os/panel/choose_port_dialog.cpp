#include "apps/tunevo/manage_os/panel/choose_port_dialog.h"

#include "apps/tunevo/manage_os/manage_os_strings.h"
#include "apps/tunevo/manage_os/panel/panel_texts.h"
#include "apps/tunevo/manage_os/port_choice.h"
#include "foundation/serial_port_list.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace DevKvu::ManageOsHelpers {

using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

DlgChooseSerialPort::DlgChooseSerialPort(wxWindow* parent, const Tev::StrAsc& selector_port)
    : wxDialog(parent, wxID_ANY, wx_text(ManageOsText::port_title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      selector_port(selector_port), timer(this)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, wx_text(ManageOsText::port_explanation)), 0, wxALL, 10);
    list = new Tev::Gui::MyListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    list->SetMinSize(wxSize(500, 300));
    column->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ok = new Tev::Gui::MyButton(this, wxID_OK, make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_ok)));
    auto* cancel =
        new Tev::Gui::MyButton(this, wxID_CANCEL, make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel)));
    refresh = new Tev::Gui::MyButton(this, wxID_REFRESH, wx_text(ManageOsText::refresh));
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(cancel, 0, wxRIGHT, 5);
    buttons->Add(refresh, 0);
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(column);
    ok->SetDefault();

    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ok->Enable(list->GetSelection() != wxNOT_FOUND); });
    list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (list->GetSelection() != wxNOT_FOUND)
            EndModal(wxID_OK);
    });
    refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { refresh_ports(); });
    Bind(wxEVT_TIMER, &DlgChooseSerialPort::on_timer, this);

    refresh_ports();
    timer.Start(refresh_ms);
    Centre(wxBOTH);
}

DlgChooseSerialPort::~DlgChooseSerialPort()
{
    timer.Stop();
    ports.clear();
}

void DlgChooseSerialPort::on_timer(wxTimerEvent&) { refresh_ports(); }

void DlgChooseSerialPort::refresh_ports()
{
    const Tev::StrAsc user_choice = get_port();
    ports.clear();
    Tev::Win32::list_comm_ports(ports);
    list->Clear();
    for (const Tev::StrAsc& port : ports)
        list->Append(make_wx_string(port));
    std::optional<std::size_t> row = port_after_refresh(ports, user_choice, selector_port);
    if (row)
        list->SetSelection(int(*row));
    ok->Enable(row.has_value());
}

Tev::StrAsc DlgChooseSerialPort::get_port() const
{
    int row = list->GetSelection();
    return row == wxNOT_FOUND ? Tev::StrAsc() : make_str_asc(list->GetString(unsigned(row)));
}

} // namespace DevKvu::ManageOsHelpers
