// DevYv::Deployment: the YV581's "Deployment" page, a notebook of setting
// pages (General, Wi-Fi, then the others) above the help window with the
// problems of all pages in red, and the kit's five buttons. Every edit
// re-checks all pages; Apply is enabled only without problems. While the
// help is on screen and nothing is unsaved, a timer re-reads the settings
// the description marks auto-refresh into copies, which go back only into
// settings without an unsaved edit, and the pages show their new status.
// A poll that fails ends the session through the frame.
#pragma once

#include "apps/tunevo/devices/common/deployment_flow.h"
#include "tunevo/clients/setting_poller.h"

#include <string>
#include <utility>
#include <vector>

#include <wx/timer.h>

class wxNotebook;

namespace DevYv {

class SubPanelBase;
class YvBase;

class Deployment : public DeploymentKit::DeploymentFlow, public Tev::Tunevo::SettingPoller {
public:
    enum ControlId {
        id_focus_first = 7099,
        id_apply = 7100,
        id_cancel = 7101,
        id_factory_defaults = 7102,
        id_read_file = 7103,
        id_summary = 7104,
        id_help = 7105,
        id_notebook = 7106,
        id_poll_timer = 7107,
        id_focus_last = 7108,
        id_previous_page = 10399,
        id_next_page = 10400,
    };

    Deployment(YvBase& device, wxNotebook* parent, DeviceHost& host, const manager_handle& manager);
    ~Deployment() override;

    // A model's own deployment page on the notebook: its window ids, texts
    // and the help of its five buttons (by button id).
    struct Layout {
        DeploymentKit::ButtonIds ids;
        DeploymentKit::PanelTexts texts;
        int notebook_id;
        int timer_id;
        int focus_first, focus_last;
        std::vector<std::pair<int, StrAsc>> button_help;
    };

    // A page wrote an edit into a setting (or none: the notebook changed
    // them all).
    virtual void on_setting_changed(SubPanelBase* page);
    virtual void set_help(const StrAsc& text, bool is_file);
    virtual void add_sub_panel(SubPanelBase* page);
    // Whether this is the YV520/YV580 panel: the pages it shares with the
    // YV581 then show that panel's texts and its Pelgram/TCP password's
    // confirmation.
    virtual bool is_yv5xx_panel() const { return false; }
    // Every page checked again and the red block rebuilt, without an edit
    // (a page's own message came or went).
    void recheck_pages() { update_state(); }

    YvBase& get_device() const { return yv_device; }
    wxNotebook* get_notebook() const { return notebook; }
    const std::vector<SubPanelBase*>& get_pages() const { return pages; }
    const StrAsc& get_message_block() const { return message_block; }
    // What the help window was last given (a page, or a file's name).
    const wxString& get_page_text() const { return page_text; }
    wxTimer& get_poll_timer() { return poll_timer; }
    bool is_poll_running() const { return poll_running; }
    // How many polls completed (any outcome).
    uint4 get_polls_completed() const { return polls_completed; }
    void report_page_error(const std::exception& error);

    // The timer's work, callable by itself.
    void on_poll_timer();

protected:
    // Builds the page without joining the manager: the model's constructor
    // joins once its own part is built.
    Deployment(YvBase& device, wxNotebook* parent, DeviceHost& host, const manager_handle& manager,
               const Layout& layout);

    // SettingPoller
    void on_poll_complete(int4 outcome) override;
    // Whether the model lets this tick's poll run (the notebook's own
    // conditions come first).
    virtual bool may_poll() { return true; }
    // Every page's checks, the red block rebuilt and the help page shown.
    void update_state() override;
    // The folder of the help file shown last (empty before one).
    const std::string& get_help_folder() const { return help_folder; }

private:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;

    void build(const Layout& layout);
    void start_timer();
    void show_help_page();
    void set_page_text(const wxString& text);
    void on_button_focus(wxCommandEvent& event);
    void on_next_page(wxCommandEvent& event);
    void on_previous_page(wxCommandEvent& event);

    YvBase& yv_device;
    wxNotebook* notebook = nullptr;
    std::vector<SubPanelBase*> pages;
    StrAsc message_block;
    StrAsc help_text;
    bool help_is_file = false;
    std::string help_folder;
    std::vector<std::pair<int, StrAsc>> button_help;
    int apply_id, cancel_id;
    wxString page_text;
    wxTimer poll_timer;
    bool poll_running = false;
    uint4 polls_completed = 0;
    // The copies a poll reads into, beside the manager's settings.
    std::vector<std::pair<Tev::SharedPtr<Tev::Tunevo::Setting>, Tev::SharedPtr<Tev::Tunevo::Setting>>> polled;
};

} // namespace DevYv
