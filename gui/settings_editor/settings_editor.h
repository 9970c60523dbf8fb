// The editor panel over one device's settings: every displayable setting as
// rows on pages named by the settings' tab names, a help window below that
// shows the focused row's description with the current validation
// messages, and (when asked for) the buttons that apply, cancel and load the
// factory defaults. The owner learns of the session's end, of every change
// and of sash moves through posted events; what it does with them is its own
// business, as is starting the manager.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "transport/scheduler.h"
#include "tunevo/clients/setting_poller.h"
#include "tunevo/summary/config_summary.h"
#include "gui/settings_editor/settings_panel.h"

#include <wx/panel.h>
#include <wx/weakref.h>

#include <list>
#include <map>
#include <utility>
#include <vector>

class wxBoxSizer;
class wxActivateEvent;
class wxButton;
class wxHtmlEasyPrinting;
class wxNotebook;
class wxSplitterWindow;
class wxSplitterEvent;

namespace Tev::Gui {
class MyLinkedHtmlWindow;
class MySearchCtrl;
class MySearchEvent;
}

namespace Tev::Tunevo {
class ConfigSummary;
}

namespace PanelSettingsEditor2 {

class SettingsEditor;

// The end of the session: saved, cancelled, refused or failed.
class SessionEndedEvent : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("PanelSettingsEditor2", "event_session_ended");
    SessionEndedEvent(Tev::EventReceiver* receiver, SettingsEditor* editor_, const StrAsc& message_,
                      const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary_, bool security_failure_,
                      bool cancelled_, uint4 failure_)
        : Event(event_id, receiver), editor(editor_), message(message_), summary(summary_),
          security_failure(security_failure_), cancelled(cancelled_), failure(failure_)
    {
    }
    SettingsEditor* editor;
    StrAsc message;
    Tev::SharedPtr<Tev::Tunevo::ConfigSummary> summary;
    // A commit that failed: its edits, which reached no device, for the
    // owner to offer as a summary to save (summary itself means saved).
    Tev::SharedPtr<Tev::Tunevo::ConfigSummary> unsaved;
    bool security_failure;
    bool cancelled;
    uint4 failure;
};

class event_setting_changed : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("PanelSettingsEditor2", "event_setting_changed");
    event_setting_changed(Tev::EventReceiver* receiver, SettingsEditor* editor_)
        : Event(event_id, receiver), editor(editor_)
    {
    }
    SettingsEditor* editor;
};

class event_sash_pos_changed : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("PanelSettingsEditor2", "sash_pos_changed");
    event_sash_pos_changed(Tev::EventReceiver* receiver, SettingsEditor* editor_, int4 position_)
        : Event(event_id, receiver), editor(editor_), position(position_)
    {
    }
    SettingsEditor* editor;
    int4 position;
};

// A summary as the HTML document that is printed and shown (secrets masked).
wxString summary_document(const Tev::Tunevo::ConfigSummary& summary);

class SettingsEditor : public wxPanel,
                       public SettingsEditorBase,
                       public Tev::Tunevo::SettingsManagerClient,
                       public Tev::Tunevo::SettingPoller,
                       public SchedulerClient,
                       public Tev::EventReceiver {
public:
    enum ControlId {
        id_previous_page = 10399,
        id_next_page = 10400,
        id_refresh = 10401,
        id_alt_apply = 10402,
        id_alt_cancel = 10403,
        id_alt_defaults = 10404,
        id_alt_read_file = 10405,
        id_alt_summary = 10406,
        id_splitter = 10408,
        id_apply = 10409,
        id_defaults = 10410,
        id_cancel = 10411,
        id_help = 10412,
        id_read_file = 10413,
        id_summary = 10414,
        id_notebook = 10416,
        id_search = 10418,
    };
    static constexpr uint4 set_focus_event_id = Tev::register_event_type("PanelSettingsEditor2", "event_set_focus");

    SettingsEditor(wxWindow* parent, const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager,
                   Tev::EventReceiver* owner, bool show_buttons, const StrAsc& work_folder,
                   wxHtmlEasyPrinting* printer);
    ~SettingsEditor() override;

    // Back on after a wait, Tab goes through the rows again: what was
    // opened or shut over the panel while it was off leaves its fields out
    // of the toolkit's order otherwise (gui/toolkit_focus.h).
    bool Enable(bool enable = true) override;

    void set_sash_position(int4 position);
    int4 get_sash_position() const;
    // Takes another manager (the held one is let go, with the rows built on
    // it); the rows follow once it has read the settings.
    void set_settings_manager(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& new_manager);
    // A text (HTML) of the owner's in the message pane.
    void show_message(const StrAsc& html);

    // SettingsEditorBase
    void show_description(const StrAsc& text, bool is_file) override;
    void on_value_changed(CompEditorBase* editor) override;
    bool can_apply() override;
    Tev::SharedPtr<CompEditorBase> make_editor(const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                                               const Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component,
                                               int4 position) override;
    void revalidate() override;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> get_manager() override { return manager; }
    bool set_polling_enabled(bool enabled) override;
    bool get_polling_enabled() override { return polling_enabled; }
    StrAsc get_file_folder() override { return file_folder.length() != 0 ? file_folder : work_folder; }
    void keep_file_folder(const StrAsc& folder) override { file_folder = folder; }
    bool is_refresh_scheduled() const { return schedule_id != 0; }
    // Whether a read of the automatically refreshed rows is under way.
    bool is_polling() const { return polling; }

    // SettingsManagerClient
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;
    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_reverted(Tev::Tunevo::SettingsManager* manager) override;
    void on_commit_failure(Tev::Tunevo::SettingsManager* manager, int4 outcome) override;
    void on_complete(Tev::Tunevo::SettingsManager* manager, bool cancelled) override;

    // SchedulerClient: a tick of the automatic refresh.
    void on_schedule_expired(uint4 schedule_id) override;

    // EventReceiver
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // Off line (a saved configuration edited without its device): Apply
    // asks no device's question and ends in the summary to save.
    void set_off_line(bool value) { off_line = value; }
    // For a device other clients reach too (through a server): when the user
    // comes back to the editor's window from another one, the settings are
    // read again unless there are unsaved changes or a request runs, and
    // what changed meanwhile is said. A direct link, which nobody else
    // shares, leaves it off.
    void set_read_again_on_return(bool value);

    // The user's commands (also what the buttons and keys run). apply: true
    // when the commit started. cancel: true when the user abandoned it
    // (the session goes on as it was).
    bool apply();
    bool cancel();
    // Factory Defaults: once the user agrees, the device's defaults replace
    // every value shown (not sent until Apply).
    void load_defaults();
    void refresh();
    void step_page(bool forward);
    // Read File: a summary file chosen in the browser is copied into the
    // settings (not sent); a failure is shown as "Settings Application Error".
    void read_file();
    // Summary: the current settings in the summary dialog.
    void show_summary();
    // A print or preview request of the program's frame. Without a printer
    // it only asks whether the panel prints (it does); with one, the summary
    // held is printed or previewed. Returns whether the request was handled.
    bool print_summary(wxHtmlEasyPrinting* printer, bool preview);
    // The printing the owner gave (null when none).
    wxHtmlEasyPrinting* get_printer() const { return printer; }
    // The summary held as the HTML document the printer gets (empty without one).
    wxString summary_document() const;
    // The rows whose names are near the pattern (enabled rows only), in row
    // order; the first is brought into view when `show_first`.
    void find(const StrAsc& pattern, bool show_first);

    // What tests and owners look at.
    const std::list<SettingsPanel*>& get_pages() const { return pages; }
    const std::deque<Tev::SharedPtr<CompEditorBase>>& get_editors() const { return editors; }
    wxNotebook* get_notebook() const { return notebook; }
    wxSplitterWindow* get_splitter() const { return splitter; }
    Tev::Gui::MyLinkedHtmlWindow* get_help() const { return help; }
    wxButton* get_button(ControlId id) const;
    const wxString& get_help_page() const { return help_page; }
    const std::list<StrAsc>& get_messages() const { return messages; }
    const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& get_summary() const { return summary; }
    Tev::Gui::MySearchCtrl* get_search() const { return search; }
    const std::deque<Tev::SharedPtr<CompEditorBase>>& get_matches() const { return matches; }

protected:
    // SettingPoller: the end of an automatic refresh.
    void on_poll_complete(int4 outcome) override;

private:
    void build_pages();
    // Starts the automatic refresh once, when the device asks for it.
    void schedule_refresh(bool any_auto_refresh);
    void release_editors();
    void show_help_page();
    void show_help_text(const StrAsc& text);
    void show_error_text(const std::exception& error);
    // Disables the panel while the device works, keeping where the keyboard
    // focus was; wake_up enables it and puts the focus back.
    void make_busy(const StrAsc& text);
    void wake_up();
    void enable_buttons(bool apply, bool cancel, bool defaults, bool read_file, bool summary);
    // Whether the manager's session is there and idle, ready for a command.
    bool takes_commands() const;
    void post_to_owner(Tev::Event* event);
    void on_button(wxCommandEvent& event);
    void on_accelerator(wxCommandEvent& event);
    void on_sash_changed(wxSplitterEvent& event);
    void on_button_focus(wxCommandEvent& event);
    // Runs a user's command; a refusal (a manager in the wrong state, say)
    // is shown in the help window rather than leaving the handler.
    template <typename Command>
    void run_command(Command command);
    void on_search_text(wxCommandEvent& event);
    void on_search_chosen(Tev::Gui::MySearchEvent& event);
    // Selects the page that shows the row and gives the row the focus.
    void show_row(CompEditorBase& row);
    // Lets input reach the rows of the selected page only (see
    // SettingsPanel::set_reachable).
    void reach_selected_page();
    // The window's activation: a return after the user was elsewhere reads
    // the settings again (set_read_again_on_return).
    void on_window_activated(wxActivateEvent& event);
    // The copies read on a return came in: the rows are read again when
    // the device holds other values.
    void read_again_after_return(int4 outcome);
    // After the read again: says what changed, or puts the help back.
    void tell_read_again();

    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    Tev::SharedPtr<Tev::Tunevo::ConfigSummary> summary;
    std::deque<Tev::SharedPtr<CompEditorBase>> editors;
    wxBoxSizer* main_sizer = nullptr;
    wxSplitterWindow* splitter = nullptr;
    std::list<SettingsPanel*> pages;
    SettingsPanel* single_page = nullptr;
    wxNotebook* notebook = nullptr;
    Tev::Gui::MySearchCtrl* search = nullptr;
    std::deque<Tev::SharedPtr<CompEditorBase>> matches;
    wxButton* apply_button = nullptr;
    wxButton* defaults_button = nullptr;
    wxButton* cancel_button = nullptr;
    wxButton* read_file_button = nullptr;
    wxButton* summary_button = nullptr;
    wxBoxSizer* button_sizer = nullptr;
    Tev::Gui::MyLinkedHtmlWindow* help = nullptr;
    Tev::EventReceiver* owner;
    bool show_buttons;
    bool use_tabs = true;
    StrAsc work_folder;
    StrAsc file_folder;   // of the file a row's dialog chose last
    wxHtmlEasyPrinting* printer;
    bool reverting = false;
    bool apply_on_cancel = false;
    bool off_line = false;
    bool polling_enabled = true;
    Tev::SharedPtr<Scheduler> scheduler;
    uint4 schedule_id = 0;
    bool polling = false;
    bool read_again_on_return = false;
    // The user went to another window (not to one of ours opened over this).
    bool away = false;
    // The values read on a return, beside the manager's settings they are
    // copies of, while that read runs.
    bool checking_return = false;
    const Tev::Tunevo::SettingsManager* checked_manager = nullptr;   // compared only, never called
    std::vector<std::pair<Tev::SharedPtr<Tev::Tunevo::Setting>, Tev::SharedPtr<Tev::Tunevo::Setting>>> returned_values;
    // A read again on return is under way: the values and help it started from.
    bool reading_again = false;
    std::map<uint2, StrAsc> values_before;
    StrAsc help_text_before;
    StrAsc help_folder_before;
    wxWeakRef<wxWindow> busy_focus;
    // What the last read on return found changed, until the user edits.
    StrAsc read_again_banner;
    StrAsc help_text;
    StrAsc help_folder;
    // The pane shows the owner's word (show_message), not the panel's own.
    bool owner_message = false;
    // The row the panel itself gave the focus after a rebuild, until a
    // description is asked for.
    CompEditorBase* auto_focused = nullptr;
    wxString help_page;
    std::list<StrAsc> messages;
};

} // namespace PanelSettingsEditor2
