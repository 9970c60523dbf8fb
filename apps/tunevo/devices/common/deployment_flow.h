// The deployment-panel kit: what every device type's deployment page does
// the same way. It is a client of the session's settings manager; it fills
// the type's controls when the settings arrive (a failure there shows the
// type's load-failure text and leaves the page disabled, the settings
// editor page still working), holds the session at the first edit (the
// frame's other pages go, Connect goes off), and carries the buttons: Apply
// through the commit question with a snapshot for the end report, Cancel
// without reboot (asking first, for a panel that asks, whether to apply the
// changes instead), Factory Defaults, Read File through the configuration
// browser, Summary; and the frame's print and preview commands, each from a
// fresh summary. The end of the session goes to the frame with the type's
// texts; a failing handler's exception is shown, not thrown through the
// toolkit.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/devices/device_host.h"
#include "foundation/life_token.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <wx/panel.h>

#include <exception>

class TevPrintEvent;
class wxBoxSizer;

namespace Tev::Gui {
class MyButton;
}
namespace Tev::Tunevo {
class ConfigSummary;
}

namespace DeploymentKit {

class HelpWindow;

// The window ids of the help window and the five buttons.
struct ButtonIds {
    int help;
    int apply;
    int cancel;
    int defaults;
    int read_file;
    int summary;
};

// The type's texts for the kit.
struct PanelTexts {
    wxString apply, cancel, defaults, read_file, summary;   // button labels
    Tev::StrAsc saved;              // the end report of a commit
    Tev::StrAsc cancelled;          // of a cancel that dropped changes
    Tev::StrAsc save_failed;        // of a commit that failed
    wxString choose_summary;        // Read File's browser caption
    wxString application_error;     // Read File's failure caption
    wxString summary_title;         // Summary's dialog title
    wxString error_caption;         // a handler's failure caption
};

// What Apply keeps for the end report.
enum class ApplySnapshot { all_settings, include_after_commit };

class DeploymentFlow : public wxPanel, public Tev::Tunevo::SettingsManagerClient {
public:
    using manager_handle = Tev::SharedPtr<Tev::Tunevo::SettingsManager>;

    // Created disabled; the type's constructor builds its controls and then
    // calls join_manager.
    DeploymentFlow(wxWindow* parent, Device& device, DeviceHost& host, const manager_handle& manager,
              const ButtonIds& ids, PanelTexts texts, ApplySnapshot snapshot);
    ~DeploymentFlow() override;

    bool is_loaded() const { return loaded; }
    Tev::Gui::MyButton* get_button(int id) const;
    HelpWindow* get_help_window() const { return help_window; }
    const manager_handle& get_manager() const { return manager; }
    const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& get_summary() const { return summary; }

    bool ProcessEvent(wxEvent& event) override;

    // SettingsManagerClient
    void on_started(Tev::Tunevo::SettingsManager*) override;
    void on_reverted(Tev::Tunevo::SettingsManager*) override;
    void on_commit_failure(Tev::Tunevo::SettingsManager*, int4 outcome) override;
    void on_complete(Tev::Tunevo::SettingsManager*, bool cancelled) override;
    void on_failure(Tev::Tunevo::SettingsManager*, int4 failure) override;

protected:
    // Registers with the manager (which loads at once when it has read the
    // settings already).
    void join_manager();
    // The row of the five buttons, 10 x 10 spacers between them.
    wxBoxSizer* make_button_row();

    // Fills the controls from the manager's settings; throws what fails.
    virtual void load_controls() = 0;
    // The load failed: the type's text (the panel is disabled after it).
    virtual void show_load_failure(const std::exception& error) = 0;
    // After a revert or a summary file the controls were filled again.
    virtual void after_reload() { after_edit(); }
    // A summary file that could not be read or copied was reported; the
    // manager may hold part of it.
    virtual void after_read_failure() {}
    // The panel's checks and its Apply and Cancel buttons, after every
    // load and edit.
    virtual void update_state() {}
    // A print or preview the type refuses in its present state (it says why
    // itself); the frame's question whether the page prints is not asked.
    virtual bool refuse_print() { return false; }

    // Every accepted edit: the frame's other pages go, Connect goes off,
    // the manager is told it has changes, then the checks.
    void after_edit();
    // Fills the controls with the edit handlers quiet; true when it worked.
    bool reload();

    void apply();
    // With changes, a panel that asks before it drops them (ask_before_cancel)
    // offers Yes (apply them instead), No (drop them) and Cancel (keep editing).
    void cancel();
    void ask_before_cancel() { asks_before_cancel = true; }
    void factory_defaults();
    void read_file();
    void summary_dialog();
    void print(TevPrintEvent& event, bool preview);

    Device& device;
    DeviceHost& host;
    manager_handle manager;
    HelpWindow* help_window = nullptr;
    // True while the controls are being filled: their events write nothing.
    bool updating = false;
    bool loaded = false;
    bool load_failed = false;

    // Ends the session through the frame with the text (and the summary to
    // show: what was saved, or the edits no device took, unsaved); failure:
    // the manager's failure code, or 0.
    void end_session(const Tev::StrAsc& text, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& ended,
                     uint4 failure, bool security_failure,
                     const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& unsaved = {});

private:
    void report_error(const std::exception& error);

    ButtonIds ids;
    PanelTexts texts;
    ApplySnapshot snapshot;
    Tev::Gui::MyButton* apply_button = nullptr;
    Tev::Gui::MyButton* cancel_button = nullptr;
    Tev::Gui::MyButton* defaults_button = nullptr;
    Tev::Gui::MyButton* read_file_button = nullptr;
    Tev::Gui::MyButton* summary_button = nullptr;
    Tev::SharedPtr<Tev::Tunevo::ConfigSummary> summary;
    bool reverting = false;
    bool changes_at_cancel = false;
    bool asks_before_cancel = false;
    // Whether the last Apply was off line (its session gone by its end).
    bool committed_off_line = false;
    bool joined = false;
    // The boxes the page shows run loops of their own, in which the frame
    // may delete the page.
    Tev::LifeToken life;
};

// A decimal number as the panels read a setting: its formatted text.
int4 setting_number(const Tev::Tunevo::Setting& setting);
// The setting's formatted text.
Tev::StrAsc setting_text(const Tev::Tunevo::Setting& setting);

} // namespace DeploymentKit
