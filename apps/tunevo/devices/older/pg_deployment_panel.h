// Older::DeploymentPanel: the "Deployment" page of the older loggers that
// run the Pelgram operating system. It edits working copies of the logger's
// serial number, Pelgram address and the hello settings of its ports (the
// type's PgDeploymentFacts say which, under which labels) and ends the
// session: Apply (after the logger restored its defaults, when its
// description allows it) writes the copies and commits, Cancel cancels
// without a reboot; the frame gets the outcome. The first accepted edit
// leaves this page alone in the notebook and turns Connect off. A "No" to
// the description's apply message gives the page and Connect back.
#pragma once

#include "apps/tunevo/devices/older/core/older_rules.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/settings/setting.h"

#include <wx/panel.h>

#include <array>
#include <vector>

class DeviceHost;
class PanelPortSettings;
class wxButton;
class wxNotebook;
namespace Tev::Gui {
class MyChoice;
class MySpinCtrl;
}
namespace Tev::Tunevo {
class ConfigSummary;
}
namespace DeploymentKit {
class HelpWindow;
}

namespace Older {

class DeploymentPanel : public wxPanel, public Tev::Tunevo::SettingsManagerClient, public Tev::EventReceiver {
public:
    using setting_handle = Tev::SharedPtr<Tev::Tunevo::Setting>;
    using manager_handle = Tev::SharedPtr<Tev::Tunevo::SettingsManager>;

    enum ControlId : int {
        id_serial = 1,
        id_address = 5,
        id_port = 7,
        id_ports = 14,
        id_apply = 23,
        id_cancel = 24,
        id_help = 25,
    };

    // Lays the page out and joins the manager's clients (a loaded manager
    // loads the page at once).
    DeploymentPanel(wxNotebook* parent, DeviceHost& host, const manager_handle& manager,
                    const PgDeploymentFacts& facts);
    ~DeploymentPanel() override;

    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;
    void on_reverted(Tev::Tunevo::SettingsManager* manager) override;
    void on_commit_failure(Tev::Tunevo::SettingsManager* manager, int4 outcome) override;
    void on_complete(Tev::Tunevo::SettingsManager* manager, bool cancelled) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    bool is_loaded() const { return loaded; }
    bool is_committing() const { return apply_requested; }
    Tev::Gui::MySpinCtrl* get_serial() const { return serial_spin; }
    Tev::Gui::MySpinCtrl* get_address() const { return address_spin; }
    Tev::Gui::MyChoice* get_port_choice() const { return port_choice; }
    PanelPortSettings* get_port_settings() const { return port_settings; }
    DeploymentKit::HelpWindow* get_help() const { return help; }
    wxButton* get_apply() const { return apply_button; }
    wxButton* get_cancel() const { return cancel_button; }
    const setting_handle& get_port_setting(std::size_t port) const { return ports.at(port); }

private:
    wxString text(uint4 id) const;
    void on_serial_number_changed(wxCommandEvent& event);
    void on_pelgram_address_changed(wxCommandEvent& event);
    void on_port_selected(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);
    void on_apply(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    // Stores the spin's value into the setting's first component; a value
    // it refuses is said in a box with the caption, and nothing changes.
    void store_number(const setting_handle& setting, Tev::Gui::MySpinCtrl* spin, uint4 caption);
    void mark_changed();
    // The working copy of the setting of that name.
    const setting_handle& copy_of(const StrAsc& name) const;
    // The page's settings into the manager, then the commit.
    void write_and_commit();
    // Puts the number the setting holds into the spin (kept when it is
    // outside the spin's range).
    void show_number(const setting_handle& setting, Tev::Gui::MySpinCtrl* spin);
    void show_port(std::size_t port);
    void show_setting_help(const setting_handle& setting);
    void show_help(const StrAsc& help, bool is_file);
    // Ends the session through the frame (after the current event).
    void end_with(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary);

    DeviceHost& host;
    manager_handle manager;
    const PgDeploymentFacts& facts;
    bool loaded = false;
    bool apply_requested = false;
    bool reverting = false;   // the logger is restoring its defaults for Apply
    bool cancelled_with_changes = false;
    bool ended = false;
    setting_handle serial_no;
    setting_handle address;
    std::vector<setting_handle> ports;
    Tev::SharedPtr<Tev::Tunevo::ConfigSummary> summary;
    Tev::Gui::MySpinCtrl* serial_spin = nullptr;
    Tev::Gui::MySpinCtrl* address_spin = nullptr;
    Tev::Gui::MyChoice* port_choice = nullptr;
    PanelPortSettings* port_settings = nullptr;
    DeploymentKit::HelpWindow* help = nullptr;
    wxButton* apply_button = nullptr;
    wxButton* cancel_button = nullptr;
};

} // namespace Older
