// The Wi-Fi network picker that an SSID row's "..." opens: it asks the device
// to scan (through the settings manager), reads the component's pick setting
// once a second over the open session, and lists the networks with their
// strength and whether they are encrypted. OK (or a double click) hands the
// chosen name back; Cancel changes nothing. Closing it while a scan or poll
// runs leaves no late callback: the manager and the session only call live
// clients.
#pragma once

#include "gui/settings_editor/core/network_list.h"
#include "gui/settings_editor/wifi_scan_loop.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class wxButton;
class wxGridEvent;

namespace Tev::Gui {
class MyGrid;
}

namespace PanelSettingsEditor2 {

class DlgTunevoSsid : public wxDialog, public WifiScanLoop {
public:
    enum ControlId { id_grid = 10699, id_timer = 10700, id_refresh = 10701 };

    // std::bad_cast for a component that is no SSID; std::invalid_argument
    // "Invalid setting identifier" when the manager has no pick setting of
    // the description's identifier.
    DlgTunevoSsid(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager,
                  const Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component, wxWindow* parent, wxWindowID id,
                  const wxString& title, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    ~DlgTunevoSsid() override;

    // The name chosen (read after OK).
    const StrAsc& get_chosen() const { return chosen; }
    const NetworkList& get_networks() const { return networks; }
    Tev::Gui::MyGrid* get_grid() const { return grid; }
    wxButton* get_ok() const { return ok_button; }
    wxButton* get_refresh() const { return refresh_button; }

    // Refresh: the list emptied and a new scan.
    void refresh();
    // The user chose a row.
    void choose(int row);

protected:
    // WifiScanLoop
    void scan_state_changed(bool running) override;
    void results_read() override { rebuild(); }

private:
    void on_timer(wxTimerEvent& event);
    void on_select(wxGridEvent& event);
    void on_double_click(wxGridEvent& event);
    void rebuild();

    Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase> component;
    StrAsc chosen;
    NetworkList networks;
    bool rebuilding = false;
    bool choosing = false;
    wxTimer timer;
    Tev::Gui::MyGrid* grid = nullptr;
    wxButton* refresh_button = nullptr;
    wxButton* ok_button = nullptr;
    wxButton* cancel_button = nullptr;
};

} // namespace PanelSettingsEditor2
