#include "gui/connect/discover_dialog.h"

#include "gui/common_strings.h"
#include "gui/connect/connect_rules.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>

namespace Tev::Gui::Connect {

DlgTunevoDiscover::DlgTunevoDiscover(const SharedPtr<Tunevo::LibraryManager>& library, uint2 discovery_port,
                                     wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& position, const wxSize& size)
    : wxDialog(parent, id, title, position, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("dialog"))
{
    // Enter and Escape act as OK and Cancel wherever the focus is: the grid
    // would take Enter for itself, so the keys are caught before it sees them.
    Bind(wxEVT_CHAR_HOOK, &DlgTunevoDiscover::on_char_hook, this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    grid = new MyGrid(this, id_grid, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_SUNKEN, wxS("panel"));
    grid->SetMinSize(wxSize(600, 300));
    grid->CreateGrid(0, 2);
    grid->EnableEditing(false);
    grid->SetCellHighlightPenWidth(0);
    grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    grid->SetRowLabelSize(0);
    grid->SetColLabelValue(0, wxS("IP Address"));
    grid->SetColLabelValue(1, wxS("Model No"));
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);

    const auto& common = common_strings();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ok = new wxButton(this, wxID_OK, make_wx_string(common.get_string(common_ok)));
    ok->SetDefault();
    ok->Disable();
    buttons->Add(ok);
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, wxID_CANCEL, make_wx_string(common.get_string(common_cancel))));
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    discoverer = SharedPtr<Tunevo::UdpDiscoverer>(new Tunevo::UdpDiscoverer);
    discoverer->set_library(library);
    discoverer->set_discovery_port(discovery_port);

    grid->Bind(wxEVT_GRID_SELECT_CELL, &DlgTunevoDiscover::on_select_cell, this);
    grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &DlgTunevoDiscover::on_double_click, this);
}

DlgTunevoDiscover::~DlgTunevoDiscover()
{
    // Stops the sweeps before the window they report to goes.
    discoverer = SharedPtr<Tunevo::UdpDiscoverer>();
}

void DlgTunevoDiscover::set_device_type(uint2 device_type) { discoverer->set_device_type(int2(device_type)); }

void DlgTunevoDiscover::select_address(const SocketAddress& address)
{
    selected = address;
    for (std::size_t row = 0; row < row_addresses.size(); ++row) {
        if (row_addresses[row] == address) {
            updating = true;
            select_row(int(row));
            updating = false;
            return;
        }
    }
}

int DlgTunevoDiscover::ShowModal()
{
    discoverer->start(this);
    return wxDialog::ShowModal();
}

int DlgTunevoDiscover::column_for(int& column, uint4 title_id)
{
    if (column < 0) {
        column = grid->GetNumberCols();
        grid->AppendCols(1);
        grid->SetColLabelValue(column, make_wx_string(discover_strings().get_string(title_id)));
    }
    return column;
}

void DlgTunevoDiscover::on_device(Tunevo::UdpDiscoverer*, SharedPtr<Device> device)
{
    updating = true;
    const int row = grid->GetNumberRows();
    grid->AppendRows(1);
    row_addresses.push_back(device->address);
    grid->SetCellValue(row, 0, make_wx_string(device->address.format_address()));
    grid->SetCellValue(row, 1, make_wx_string(device->model_name));
    if (device->has_mac_address)
        grid->SetCellValue(row, column_for(mac_column, 1), make_wx_string(device->mac_address));
    if (device->has_station_name)
        grid->SetCellValue(row, column_for(station_column, 2), make_wx_string(device->station_name));
    if (device->has_serial_no)
        grid->SetCellValue(row, column_for(serial_column, 3), make_wx_string(device->serial_no));
    if (device->has_os_version)
        grid->SetCellValue(row, column_for(os_column, 4), make_wx_string(device->os_version));
    if (device->has_encrypted) {
        const auto& common = common_strings();
        grid->SetCellValue(row, column_for(encrypted_column, 5),
                           make_wx_string(common.get_string(device->encrypted ? common_true : common_false)));
    }
    grid->AutoSizeColumns(true);
    if (device->address == selected) {
        selected = device->address;
        select_row(row);
    }
    updating = false;
}

void DlgTunevoDiscover::on_char_hook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_NONE && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
        if (ok->IsEnabled())
            EndModal(wxID_OK);
        return;
    }
    if (event.GetModifiers() == wxMOD_NONE && key == WXK_ESCAPE) {
        EndModal(wxID_CANCEL);
        return;
    }
    event.Skip();
}

void DlgTunevoDiscover::select_row(int row)
{
    grid->SelectRow(row);
    grid->SetGridCursor(row, 0);
    ok->Enable();
}

void DlgTunevoDiscover::on_select_cell(wxGridEvent& event)
{
    event.Skip();
    if (updating)
        return;
    const int row = event.GetRow();
    if (row < 0 || std::size_t(row) >= row_addresses.size())
        return;
    updating = true;
    selected = row_addresses[std::size_t(row)];
    select_row(row);
    updating = false;
}

void DlgTunevoDiscover::on_double_click(wxGridEvent& event)
{
    if (!IsModal())
        return;
    const int row = event.GetRow();
    if (row < 0 || std::size_t(row) >= row_addresses.size())
        return;
    updating = true;
    selected = row_addresses[std::size_t(row)];
    grid->SelectRow(row);
    updating = false;
    EndModal(wxID_OK);
}

} // namespace Tev::Gui::Connect
