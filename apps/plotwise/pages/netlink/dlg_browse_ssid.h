// DlgBrowseSsid: the Wi-Fi network browse that a Wi-Fi page's "..." opens.
// The user cables the real device to a serial port, picks the port and
// presses Start; the steps are BrowseController's (rezevud/live): the
// device's settings read, its type and SSID setting checked, and the
// network picker (DlgTunevoSsid) run over the open session. The dialog ends
// with 5100 and the SSID picked, else 5101; it writes nothing to the device
// and keeps only the port and the local-server account in the planner's
// configuration.
//
// The planner registers the browse at start (register_browse_ssid), which
// sets the pages' seam (apps/plotwise/pages/browse_ssid.h): every page opens
// it through Plotwise::browse_ssid.
#pragma once

#include "apps/plotwise/pages/browse_ssid.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "gui/connect/facilitator_dialog.h"
#include "rezevud/live/browse_controller.h"
#include "tunevo/library/library_manager.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>

class wxButton;
class wxTextCtrl;
class AppConfig;

namespace Tev::Gui::Connect {
class SerialPortSelector;
}

namespace Tev::Rezevud {

// What the dialog takes from the program.
struct BrowseSsidServices {
    std::function<AppConfig*()> config;
    std::function<SharedPtr<OneShot>()> timer;
    std::function<SharedPtr<Tunevo::LibraryManager>()> library;
    std::function<StrAsc()> engine_library;
};

class DlgBrowseSsid : public wxDialog, public BrowseHost {
public:
    enum {
        id_port = 10700,
        id_install_usb_driver = 10701,
        id_start = 5100,
        id_cancel = 5101,
    };

    // std::invalid_argument "unrecognised device type" when the library has
    // no description of the type.
    DlgBrowseSsid(wxWindow* parent, const wxString& ssid, uint2 device_type, uint2 ssid_setting_id,
                  AppConfig& config, const SharedPtr<OneShot>& timer, const SharedPtr<Tunevo::LibraryManager>& library,
                  const StrAsc& engine_library);
    ~DlgBrowseSsid() override;

    // The caller's SSID, or the one picked after 5100.
    const wxString& get_ssid() const { return ssid; }
    BrowseController& get_controller() { return *controller; }
    Gui::Connect::SerialPortSelector* get_port_selector() const { return port; }
    wxTextCtrl* get_status() const { return status; }
    wxButton* get_start_button() const { return start_button; }
    wxButton* get_cancel_button() const { return cancel_button; }
    wxButton* get_install_button() const { return install_button; }
    // How many driver installs were asked for.
    int get_driver_requests() const { return driver_requests; }

    // The host.
    void show_status(const std::string& text) override;
    void enable_start(bool enabled) override;
    bool ask_security_code(uint2& code) override;
    bool pick_network(const SharedPtr<Tunevo::SettingsManager>& manager,
                      const SharedPtr<Tunevo::SettingComp::CompBase>& component, StrAsc& chosen) override;
    void show_failure(const std::string& text, const StrUni& device, Veyra::Harvex::NetworkMapper* mapper) override;
    void on_failed() override;
    void finish(bool picked) override;

private:
    void on_port_changed(wxCommandEvent& event);
    void on_start(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    void on_install_usb_driver(wxCommandEvent& event);
    // The communications-conflict dialog when a local server is known;
    // false when the user did not go on.
    bool facilitate();

    AppConfig& config;
    StrAsc engine_library;
    wxString ssid;
    Gui::Connect::SerialPortSelector* port = nullptr;
    wxTextCtrl* status = nullptr;
    wxButton* start_button = nullptr;
    wxButton* cancel_button = nullptr;
    wxButton* install_button = nullptr;
    int driver_requests = 0;
    SharedPtr<Gui::Connect::DlgLocalCommsFacilitator> facilitator;
    std::unique_ptr<BrowseController> controller;
};

// Shows the dialog centred and modally; the end code and the SSID picked.
// Throws what the dialog's construction throws.
Plotwise::BrowseSsidResult run_browse_ssid(wxWindow* parent, const StrAsc& ssid, uint2 device_type,
                                           uint2 ssid_setting_id, const BrowseSsidServices& services);

// Sets the pages' browse (Plotwise::set_browse_ssid) to this dialog and
// registers its texts; the program calls it at start.
void register_browse_ssid(const BrowseSsidServices& services);

} // namespace Tev::Rezevud
