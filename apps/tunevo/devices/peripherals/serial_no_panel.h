// Peripherals::SerialNoPanel: the DX370's only page while its serial number
// reads as reset. Apply writes the number into the manager's own setting and
// commits; once the commit is done the page says so, reads the settings
// again over a new session and lets the type build the pages of the number
// read, then leaves the notebook (posted: never inside its own call). Every
// failure ends the session through the frame with its text.
#pragma once

#include "foundation/shared_ptr.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/settings/setting.h"

#include <wx/panel.h>

class DeviceHost;
class Server;
class wxButton;
class wxNotebook;
namespace Tev::Gui {
class MyHtmlWindow;
class MySpinCtrl;
}

namespace Peripherals {

class DevDx370;

class SerialNoPanel : public wxPanel, public Tev::Tunevo::SettingsManagerClient {
public:
    enum ControlId : int { id_html = 6000, id_serial = 6001, id_apply = 6002 };

    SerialNoPanel(DevDx370* device, uint2 address, wxNotebook* notebook, DeviceHost& host,
                  const Tev::SharedPtr<Server>& server, const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager,
                  const Tev::SharedPtr<Tev::Tunevo::Setting>& serial_no);
    ~SerialNoPanel() override;

    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;
    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_commit_failure(Tev::Tunevo::SettingsManager* manager, int4 outcome) override;
    void on_complete(Tev::Tunevo::SettingsManager* manager, bool cancelled) override;

    bool is_reloading() const { return reloading; }
    Tev::Gui::MyHtmlWindow* get_html() const { return html; }
    Tev::Gui::MySpinCtrl* get_serial() const { return spin; }
    wxButton* get_apply() const { return apply_button; }
    const wxString& get_shown() const { return shown; }

private:
    void on_apply(wxCommandEvent& event);
    void show(const wxString& page);
    // Ends the session through the frame once this callback has returned.
    void end_with(const StrAsc& reason);

    DevDx370* device;
    uint2 address;
    wxNotebook* notebook;
    DeviceHost& host;
    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    Tev::SharedPtr<Tev::Tunevo::Setting> serial_no;
    bool reloading = false;
    bool ended = false;
    wxString shown;
    Tev::Gui::MyHtmlWindow* html = nullptr;
    Tev::Gui::MySpinCtrl* spin = nullptr;
    wxButton* apply_button = nullptr;
};

} // namespace Peripherals
