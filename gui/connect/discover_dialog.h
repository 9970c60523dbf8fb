// The devices that answer UDP discovery on the local networks, one grid row
// each, from which the user picks the one to connect to over IP. Optional
// columns (MAC address, station name ...) appear when a device first has them.
#pragma once

#include "gui/controls.h"
#include "transport/socket_address.h"
#include "tunevo/clients/udp_discoverer.h"

#include <wx/button.h>
#include <wx/dialog.h>

#include <vector>

namespace Tev::Gui::Connect {

class DlgTunevoDiscover : public wxDialog, public Tunevo::UdpDiscovererClient {
public:
    enum : int { id_grid = 10599 };

    DlgTunevoDiscover(const SharedPtr<Tunevo::LibraryManager>& library, uint2 discovery_port, wxWindow* parent,
                      wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                      const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~DlgTunevoDiscover() override;

    // Only devices of that type are listed; before the modal run.
    void set_device_type(uint2 device_type);
    // The address to select; a device that answers there later is selected then.
    void select_address(const SocketAddress& address);
    // Starts discovery, then runs the dialog.
    int ShowModal() override;

    const SocketAddress& get_selected_address() const { return selected; }
    const SharedPtr<Tunevo::UdpDiscoverer>& get_discoverer() const { return discoverer; }
    MyGrid* get_grid() const { return grid; }
    wxButton* get_ok() const { return ok; }

    void on_device(Tunevo::UdpDiscoverer* discoverer, SharedPtr<Device> device) override;

private:
    void on_char_hook(wxKeyEvent& event);
    void on_select_cell(wxGridEvent& event);
    void on_double_click(wxGridEvent& event);
    void select_row(int row);
    // The optional column of that field, made (titled with that text id) when first needed.
    int column_for(int& column, uint4 title_id);

    SharedPtr<Tunevo::UdpDiscoverer> discoverer;
    MyGrid* grid = nullptr;
    wxButton* ok = nullptr;
    SocketAddress selected;
    // The address each row was made from: rebuilding it from the grid's text
    // would split an IPv6 host at one of its colons.
    std::vector<SocketAddress> row_addresses;
    int mac_column = -1;
    int station_column = -1;
    int serial_column = -1;
    int os_column = -1;
    int encrypted_column = -1;
    bool updating = false;
};

} // namespace Tev::Gui::Connect
