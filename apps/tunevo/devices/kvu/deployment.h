// DevKvu::Deployment: the first page of a connected current-series logger,
// its settings editor. A notebook of setting pages, the description of the
// focused setting below it with the problems of all pages in red above it,
// and the buttons Apply, Cancel, Factory Defaults, Read File and Summary.
// It is a client of the session's settings manager: it builds the pages
// once the settings are read, checks everything after each edit (Apply is
// enabled only without problems), and ends the session through the frame
// when the settings are written, cancelled, or the manager fails.
#pragma once

#include "apps/tunevo/devices/device_host.h"
#include "foundation/shared_ptr.h"
#include "gui/controls_fwd.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/summary/config_summary.h"

#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/utils.h>

class wxNotebook;

namespace DevKvu {

class KvuBase;
class SubPanelBase;

class Deployment : public wxPanel, public Tev::Tunevo::SettingsManagerClient {
public:
    enum ControlId {
        id_focus_first = 7099,
        id_apply = 7100,
        id_cancel = 7101,
        id_factory_defaults = 7102,
        id_read_file = 7103,
        id_summary = 7104,
        id_description = 7105,
        id_notebook = 7106,
        id_focus_last = 7107,
    };

    // Registers with the manager last: a manager that has read the settings
    // already has the pages built before this returns.
    Deployment(KvuBase* device, wxWindow* parent, DeviceHost& host,
               const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager);
    ~Deployment() override;

    virtual void on_sub_panel_changed(SubPanelBase* page);
    virtual void show_description(const wxString& text, bool is_file);
    virtual void add_sub_panel(SubPanelBase* page);
    void update_description_window();

    // SettingsManagerClient
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;
    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_reverted(Tev::Tunevo::SettingsManager* manager) override;
    void on_commit_failure(Tev::Tunevo::SettingsManager* manager, int4 outcome) override;
    void on_complete(Tev::Tunevo::SettingsManager* manager, bool cancelled) override;

    // A page's handler that throws ends here: the user is told in the
    // device-error dialog and the program goes on.
    bool ProcessEvent(wxEvent& event) override;
    void report_page_error(const std::exception& error);

    // The button commands.
    void apply();
    void cancel();
    void factory_defaults();
    void read_file();
    // Reads a summary into the pages; false (the user told) when it cannot.
    bool read_summary_file(const StrAsc& file_name);
    void summary();

    KvuBase* get_device() const { return device; }
    DeviceHost& get_host() const { return host; }
    wxNotebook* get_notebook() const { return notebook; }
    Tev::Gui::MyLinkedHtmlWindow* get_description_window() const { return description_window; }
    Tev::Gui::MyButton* get_button(int id) const;
    const std::vector<SubPanelBase*>& get_pages() const { return pages; }
    const wxString& get_messages_html() const { return messages_html; }
    const wxString& get_description() const { return description; }
    bool get_description_is_file() const { return description_is_file; }
    bool is_loaded() const { return loaded; }
    // What the description window was last given.
    const wxString& get_page_text() const { return page_text; }
    const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& get_manager() const { return manager; }

private:
    void on_button_focus(wxCommandEvent& event);
    void on_next_page(wxCommandEvent& event);
    void on_previous_page(wxCommandEvent& event);
    // The Factory Defaults and Summary buttons' handlers.
    void on_factory_defaults(wxCommandEvent& event);
    void on_summary(wxCommandEvent& event);
    // Builds the pages, or refreshes them when they exist.
    void build_pages();
    // While a commit, cancel or revert runs: no second one can start.
    void set_busy(bool busy);
    void end_session(const StrAsc& text, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& ended_summary,
                     bool cancelled, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& unsaved = {});
    void set_page_text(const wxString& text);

    KvuBase* device;
    DeviceHost& host;
    bool reverting = false;
    // Whether the manager had changes when Cancel was pressed.
    bool changes_at_cancel = false;
    // Whether the last Apply was off line (its session gone by its end).
    bool committed_off_line = false;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    wxNotebook* notebook = nullptr;
    Tev::Gui::MyLinkedHtmlWindow* description_window = nullptr;
    Tev::Gui::MyButton* apply_button = nullptr;
    Tev::Gui::MyButton* cancel_button = nullptr;
    Tev::Gui::MyButton* defaults_button = nullptr;
    Tev::Gui::MyButton* read_file_button = nullptr;
    Tev::Gui::MyButton* summary_button = nullptr;
    wxString messages_html;
    wxString description;
    bool description_is_file = false;
    std::vector<SubPanelBase*> pages;
    Tev::SharedPtr<Tev::Tunevo::ConfigSummary> summary_kept;
    bool loaded = false;
    wxString page_text;
    std::unique_ptr<wxBusyCursor> busy;
};

} // namespace DevKvu
