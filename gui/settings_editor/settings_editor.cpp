/*
 * Runs the panel that shows a settings manager's settings as rows and carries out the apply,
 * cancel, defaults, read-file, summary and refresh commands. Apply, cancel, defaults and refresh
 * disable the panel and start work on the manager; on_started, on_reverted, on_failure,
 * on_commit_failure and on_complete take the result, rebuild or release the rows and post events
 * to the owner. An edit arrives in on_value_changed, which validates before it decides what Apply
 * may do. Background reads share the polling flag and end in on_poll_complete. The rows in editors
 * serve the pages, the validation, the search and the window's event handler chain alike.
 */
#include "gui/settings_editor/settings_editor.h"

#include "gui/modal.h"
#include "gui/settings_editor/confirm_commit.h"
#include "foundation/html.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/file_questions.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/search_ctrl.h"
#include "gui/toolkit_focus.h"
#include "gui/settings_editor/core/editor_texts.h"
#include "gui/settings_editor/core/pages.h"
#include "gui/settings_editor/core/search_score.h"
#include "gui/settings_editor/core/summary_pages.h"
#include "gui/settings_editor/make_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/wx_string.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/settings/manager/validate_factory.h"
#include "tunevo/summary/config_summary.h"

#include <wx/accel.h>
#include <wx/toplevel.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/wupdlock.h>

#include <fstream>
#include <map>
#include <sstream>

namespace PanelSettingsEditor2 {

using Tev::Gui::make_wx_string;

namespace {

wxString editor_text(uint4 id)
{
    return make_wx_string(editor_strings().get_string(id));
}

wxString common_text(uint4 id)
{
    return make_wx_string(Tev::Gui::common_strings().get_string(id));
}

} // namespace

// Builds the controls first and joins the manager last, so a callback finds them in place. No rows
// exist yet: build_pages makes them once on_started arrives. The buttons start disabled for the
// same reason and are made only when show_buttons is set, so code that touches them must check
// that flag.
SettingsEditor::SettingsEditor(wxWindow* parent, const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager_,
                               Tev::EventReceiver* owner_, bool show_buttons_, const StrAsc& work_folder_,
                               wxHtmlEasyPrinting* printer_)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS("panel")),
      manager(manager_), owner(owner_), show_buttons(show_buttons_), work_folder(work_folder_), printer(printer_)
{
    main_sizer = new wxBoxSizer(wxVERTICAL);
    splitter = new wxSplitterWindow(this, id_splitter, wxDefaultPosition, wxDefaultSize,
                                    wxSP_3D | wxSP_BORDER, wxS("splitter"));
    splitter->SetMinimumPaneSize(150);
    // With a gravity of 1.0 the upper pane takes the whole change when the window is resized, and
    // the help pane keeps its height.
    splitter->SetSashGravity(1.0);
    notebook = new wxNotebook(splitter, id_notebook, wxDefaultPosition, wxDefaultSize, 0, wxS("notebook"));
    help = new Tev::Gui::MyLinkedHtmlWindow(splitter, id_help, wxDefaultPosition, wxDefaultSize,
                                            wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER, wxS("htmlwindow"));
    splitter->SplitHorizontally(notebook, help);
    search = new Tev::Gui::MySearchCtrl(this, id_search);
    search->SetToolTip(editor_text(text_search_tip));
    main_sizer->Add(search, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    main_sizer->Add(splitter, 1, wxEXPAND | wxALL, 10);
    if (show_buttons) {
        button_sizer = new wxBoxSizer(wxHORIZONTAL);
        // Makes one disabled button and puts a 10 pixel gap after it, except after the last, where
        // the gap would only widen the row.
        auto add = [this](wxWindowID id, const wxString& caption, bool last) {
            auto* button = new Tev::Gui::MyButton(this, id, caption);
            button->Disable();
            button_sizer->Add(button, 0);
            if (!last)
                button_sizer->Add(10, 10);
            return button;
        };
        apply_button = add(id_apply, common_text(Tev::Gui::common_apply), false);
        cancel_button = add(id_cancel, common_text(Tev::Gui::common_cancel), false);
        defaults_button = add(id_defaults, editor_text(text_defaults_button), false);
        read_file_button = add(id_read_file, editor_text(text_read_file_button), false);
        summary_button = add(id_summary, editor_text(text_summary_button), true);
        main_sizer->Add(button_sizer, 0, wxALL, 10);
        // Both binds cover a range of ids, so the five button ids must lie between id_apply and
        // id_summary. A button id outside it would never reach the handlers.
        Bind(wxEVT_BUTTON, &SettingsEditor::on_button, this, id_apply, id_summary);
        Bind(wxEVT_COMMAND_SET_FOCUS, &SettingsEditor::on_button_focus, this, id_apply, id_summary);
    }
    // The Alt keys have ids of their own, apart from the buttons', because a key arrives even
    // while its button is disabled. on_accelerator checks the button before it acts.
    wxAcceleratorEntry keys[] = {
        {wxACCEL_ALT, 'A', id_alt_apply},
        {wxACCEL_ALT, 'T', id_alt_defaults},
        {wxACCEL_ALT, 'C', id_alt_cancel},
        {wxACCEL_ALT, 'R', id_alt_read_file},
        {wxACCEL_ALT, 'S', id_alt_summary},
        {wxACCEL_NORMAL, WXK_F5, id_refresh},
        {wxACCEL_CTRL, WXK_TAB, id_next_page},
        {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_TAB, id_previous_page},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
    // The range must span the ids of all eight keys above, with id_previous_page lowest and
    // id_alt_summary highest.
    Bind(wxEVT_MENU, &SettingsEditor::on_accelerator, this, id_previous_page, id_alt_summary);
    Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &SettingsEditor::on_sash_changed, this, id_splitter);
    // Covers page changes the user makes on the tabs themselves; step_page and show_row call
    // reach_selected_page on their own. Skip lets the notebook's other handlers see the event.
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        reach_selected_page();
        event.Skip();
    });
    Bind(wxEVT_TEXT, &SettingsEditor::on_search_text, this, id_search);
    Bind(Tev::Gui::EVT_MY_SEARCH, &SettingsEditor::on_search_chosen, this, id_search);
    SetSizer(main_sizer);
    if (manager != nullptr)
        manager->add_client(this);
}

// The timer and the manager are cut off before the rows go, so neither can call into a panel that
// is half gone. The rows must be released here, because they are pushed as event handlers and
// wxWidgets requires a window's pushed handlers to be removed before the window is destroyed.
SettingsEditor::~SettingsEditor()
{
    if (scheduler != nullptr && schedule_id != 0)
        scheduler->cancel(schedule_id);
    if (manager != nullptr)
        manager->remove_client(this);
    release_editors();
}

// Returns what wxWindow::Enable returns: true only when the state changed. The tab order is
// renewed only on a real change from disabled to enabled, so repeated calls cost nothing.
bool SettingsEditor::Enable(bool enable)
{
    const bool changed = wxPanel::Enable(enable);
    if (changed && enable)
        Tev::Gui::renew_tab_order(this);
    return changed;
}

void SettingsEditor::set_sash_position(int4 position)
{
    splitter->SetSashPosition(position);
    Refresh();
}

int4 SettingsEditor::get_sash_position() const
{
    return splitter->GetSashPosition();
}

// Moves the panel to another manager, or to none. Giving it the same manager again changes nothing
// and keeps the rows. Otherwise the old manager is left first, then the rows that refer to its
// settings go, and only then is the new one joined.
void SettingsEditor::set_settings_manager(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& new_manager)
{
    if (new_manager.get_rep() == manager.get_rep())
        return;
    if (manager != nullptr)
        manager->remove_client(this);
    release_editors();
    // A read started for the old manager must not make the new manager's first on_started announce
    // changed values.
    reading_again = false;
    manager = new_manager;
    if (manager != nullptr)
        manager->add_client(this);
}

void SettingsEditor::show_message(const StrAsc& html)
{
    show_help_text(html);
    // Set after show_help_text, which clears the flag. In the other order the owner's message
    // would lose its protection against the next row description.
    owner_message = true;
}

// Shows a row's help. With is_file the text is a path and the file's content becomes the help;
// otherwise the text is the help itself. An empty text leaves the pane as it is.
void SettingsEditor::show_description(const StrAsc& text, bool is_file)
{
    // The focus the panel gave its first row after a rebuild moves no user:
    // an owner's word shown then (a commit's result) stays.
    if (auto_focused != nullptr) {
        // The message is kept only if the row focused by receive still has the focus. auto_focused
        // is cleared either way, so at most one description is held back, and the next row the
        // user visits shows its help.
        const bool kept = owner_message && auto_focused->has_focus();
        auto_focused = nullptr;
        if (kept)
            return;
    }
    if (text.empty())
        return;
    if (is_file) {
        std::string path(text.c_str());
        help_text = StrAsc();
        // The folder is what stands before the last slash: "help/en/mode.htm" gives "help/en",
        // while "mode.htm" has no slash and gives an empty folder.
        help_folder = StrAsc(path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/')).c_str());
        // When the file cannot be opened, help_text stays empty, so the pane does not go on
        // showing the help of the row left before.
        std::ifstream file(path, std::ios::binary);
        if (file) {
            std::ostringstream whole;
            whole << file.rdbuf();
            help_text = StrAsc(whole.str().c_str());
        }
        help->set_fallback_folder(make_wx_string(help_folder));
    } else {
        if (manager != nullptr && manager->get_library() != nullptr)
            help_folder = manager->get_library()->get_folder();
        help_text = text;
    }
    show_help_page();
}

// Validation comes first because can_apply reads the messages it leaves. Cancel and Read file are
// turned on without asking can_apply, since a user with invalid values still needs a way out. The
// owner hears of the edit even when the panel has no buttons.
void SettingsEditor::on_value_changed(CompEditorBase*)
{
    revalidate();
    if (show_buttons && takes_commands()) {
        apply_button->Enable(can_apply());
        cancel_button->Enable();
        read_file_button->Enable();
    }
    post_to_owner(new event_setting_changed(owner, this));
}

// Every state but ready refuses commands, and so does having no manager. Callers can use the
// manager without a null check once this returns true.
bool SettingsEditor::takes_commands() const
{
    return manager != nullptr && manager->get_state() == Tev::Tunevo::SettingsManager::state_ready;
}

// Apply needs a ready manager, at least one change, no validation message and no row in error. The
// messages are those of the last revalidate, so that must run before this after an edit. A row's
// own error counts apart from them: one faulty row is enough to refuse.
bool SettingsEditor::can_apply()
{
    // A session that ended (failed, or given up) applies nothing more.
    if (!takes_commands() || !manager->has_changes() || !messages.empty())
        return false;
    for (auto& editor : editors)
        if (editor->has_error())
            return false;
    return true;
}

// Stores the new row in editors, in the order of creation, which is also the order of the rows on
// the pages. A null result means that the component gets no row, and build_pages then goes on to
// the next.
Tev::SharedPtr<CompEditorBase> SettingsEditor::make_editor(
    const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
    const Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component, int4 position)
{
    auto editor = make_component_editor(this, setting, component, position);
    if (editor != nullptr)
        editors.push_back(editor);
    return editor;
}

// Refreshes the messages, sets each row's enabled state again from its own is_enabled, and redraws
// the help page. Because of that redraw, a caller with a text of its own to show must show it
// afterwards.
void SettingsEditor::revalidate()
{
    if (manager != nullptr)
        manager->validate(messages);
    for (auto& editor : editors)
        editor->enable(editor->is_enabled());
    show_help_page();
}

// Returns the previous setting so that a caller can switch polling off around a question and put
// back what was there. Restoring a plain true instead would restart polling that on_poll_complete
// had stopped after a failure.
bool SettingsEditor::set_polling_enabled(bool enabled)
{
    const bool was = polling_enabled;
    polling_enabled = enabled;
    return was;
}

// Composes the page from help_text, the read-again banner and the validation messages. Each is
// inserted right after the body tag, so the one inserted last stands on top: messages, then
// banner, then help. help_text itself is not changed, so the page can be composed again at any
// time.
void SettingsEditor::show_help_page()
{
    owner_message = false;
    // Validation messages come from the device's description: escaped, so
    // only our own markup is markup.
    wxString page = make_wx_string(help_text);
    // The banner is dropped for good here, not just hidden: once the user has edited something,
    // undoing the edit does not bring it back.
    if (read_again_banner.length() != 0 && (manager == nullptr || manager->has_changes()))
        read_again_banner = StrAsc();
    if (read_again_banner.length() != 0) {
        const wxString banner = wxS("<p><b>") + Tev::Gui::html_escape(make_wx_string(read_again_banner)) + wxS("</b></p><hr>");
        // The added 6 is the length of the body tag. In "<html><body>Text" the tag is found at 6,
        // so the banner goes in at 12, just before "Text". Help without that exact tag gets the
        // banner in front of everything.
        const int body = page.Find(wxS("<body>"));
        if (body == wxNOT_FOUND)
            page = banner + page;
        else
            page.insert(static_cast<std::size_t>(body) + 6, banner);
    }
    if (!messages.empty()) {
        wxString fragment = wxS("<font color=\"red\"><hr>");
        for (auto& message : messages)
            fragment += Tev::Gui::html_escape(make_wx_string(message)) + wxS("<br>");
        fragment += wxS("<hr></font><br>");
        const int body = page.Find(wxS("<body>"));
        if (body == wxNOT_FOUND)
            page = fragment + page;
        else
            page.insert(static_cast<std::size_t>(body) + 6, fragment);
    }
    help_page = page;
    help->SetPage(page);
}

// Shows a passing text as HTML without storing it in help_text. The next show_help_page therefore
// brings back the row help that was there before.
void SettingsEditor::show_help_text(const StrAsc& text)
{
    owner_message = false;
    help_page = make_wx_string(text);
    help->SetPage(help_page);
}

void SettingsEditor::show_error_text(const std::exception& error)
{
    owner_message = false;
    // An error's text may quote what a device or a file held.
    help_page = Tev::Gui::html_escape(make_wx_string(StrAsc(error.what())));
    help->SetPage(help_page);
}

// Disables the panel for a longer request and remembers where the focus was. The focus must be
// read before Disable, which can move it. The walk up the parents makes sure that only a focus
// inside this panel is remembered, so wake_up never takes it from another window.
void SettingsEditor::make_busy(const StrAsc& text)
{
    busy_focus = nullptr;
    for (wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent())
        if (w == this) {
            busy_focus = wxWindow::FindFocus();
            break;
        }
    Disable();
    show_help_text(text);
}

// Enables the panel first, because a window inside a disabled parent cannot take the focus. The
// old focus comes back only if that control is still on screen and enabled; a control hidden or
// disabled in the meantime is passed over.
void SettingsEditor::wake_up()
{
    Enable();
    wxWindow* was = busy_focus.get();
    busy_focus = nullptr;
    if (was != nullptr && was->IsShownOnScreen() && was->IsEnabled() && wxWindow::FindFocus() != was)
        was->SetFocus();
}

void SettingsEditor::enable_buttons(bool apply_on, bool cancel_on, bool defaults_on, bool read_file_on,
                                    bool summary_on)
{
    if (!show_buttons)
        return;
    apply_button->Enable(apply_on);
    cancel_button->Enable(cancel_on);
    defaults_button->Enable(defaults_on);
    read_file_button->Enable(read_file_on);
    summary_button->Enable(summary_on);
}

wxButton* SettingsEditor::get_button(ControlId id) const
{
    switch (id) {
    case id_apply: return apply_button;
    case id_cancel: return cancel_button;
    case id_defaults: return defaults_button;
    case id_read_file: return read_file_button;
    case id_summary: return summary_button;
    default: return nullptr;
    }
}

// Takes over the event: callers allocate it and must not touch it afterwards. Without an owner it
// is deleted here, so callers can post without asking whether there is one.
void SettingsEditor::post_to_owner(Tev::Event* event)
{
    if (owner == nullptr) {
        delete event;
        return;
    }
    try {
        event->post(true);
    } catch (Tev::Event::BadPost&) {
        // No dispatcher (the program is going): nobody is left to tell.
    }
}

// Takes the rows out of the panel's handler chain in the reverse order of pushing, then lets the
// pages forget them, and only then drops the references. Dropping them first could leave the chain
// or a page with a row that is gone. auto_focused is cleared first because it is a plain pointer
// to one of the rows.
void SettingsEditor::release_editors()
{
    auto_focused = nullptr;
    for (auto it = editors.rbegin(); it != editors.rend(); ++it)
        RemoveEventHandler(it->get_rep());
    for (auto* page : pages)
        page->clear_rows();
    while (!editors.empty())
        editors.pop_back();
}

// Matches the rows to the manager's present settings. Rows that exist are reused with their
// controls, and missing ones are made. If nothing new was needed the rows just show their values;
// otherwise the pages are laid out again from the start.
void SettingsEditor::build_pages()
{
    const bool was_tabbed = use_tabs;
    use_tabs = manager->has_tab_names();
    // The layout counts as changed from the outset when the tabs come or go, or on the first
    // build, when there is neither a page nor a single panel.
    bool layout_changed = use_tabs != was_tabbed || (pages.empty() && single_page == nullptr);
    bool any_auto_refresh = false;

    // Rows are found again by setting identifier and component position. A setting 7 with three
    // components has the keys (7,0), (7,1) and (7,2); a repeating setting has one key with
    // position 0.
    std::map<std::pair<uint2, int4>, Tev::SharedPtr<CompEditorBase>> kept;
    for (auto& editor : editors)
        kept[{editor->get_setting()->get_desc().get_identifier(), editor->get_position()}] = editor;
    auto visit = [&](const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                     const Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component, int4 position) {
        auto found = kept.find({setting->get_desc().get_identifier(), position});
        if (found != kept.end()) {
            // The row is pointed at the manager's present objects, which may differ from those it
            // was built on, while its controls stay.
            found->second->set_objects(setting, component);
            return;
        }
        auto editor = make_editor(setting, component, position);
        if (editor == nullptr)
            return;
        // Makes the row part of the panel's event handling. Each push must be matched by the
        // removal in release_editors.
        PushEventHandler(editor.get_rep());
        layout_changed = true;
    };
    for (auto& setting : manager->get_settings()) {
        if (!setting->get_desc().get_displayable())
            continue;
        any_auto_refresh = any_auto_refresh || setting->get_desc().get_auto_refresh();
        // A setting that does not repeat gets one row per component, and the position counts on
        // even when a component gets no row, so it stays the component's index. Any other repeat
        // count gives a single row for the whole setting, without a component.
        if (setting->get_desc().get_repeat_count() == 1) {
            int4 position = 0;
            for (auto& component : setting->get_components())
                visit(setting, component, position++);
        } else {
            visit(setting, {}, 0);
        }
    }
    schedule_refresh(any_auto_refresh);
    // The same rows show their new values unfrozen: a frozen text view
    // shows a stand-in buffer, and so cannot say or keep where its reader
    // had scrolled to.
    if (!layout_changed) {
        for (auto& editor : editors)
            editor->show_value();
        return;
    }
    wxWindowUpdateLocker frozen(this);

    // The rows let go of the old pages before DeleteAllPages destroys those pages with their
    // controls. The rows themselves live on and are placed again below.
    for (auto* page : pages)
        page->clear_rows();
    if (notebook->GetPageCount() > 0)
        notebook->DeleteAllPages();
    pages.clear();
    wxWindow* top = use_tabs ? static_cast<wxWindow*>(notebook) : nullptr;
    if (!use_tabs) {
        // The single panel is made once, as a child of the splitter, and reused. It is no notebook
        // page, so DeleteAllPages does not touch it.
        if (single_page == nullptr)
            single_page = new SettingsPanel(splitter, StrAsc());
        top = single_page;
        pages.push_back(single_page);
    }
    if (splitter->GetWindow1() != top) {
        // ReplaceWindow neither deletes nor hides the window it takes out, so the two Show calls
        // must leave only the one in use visible.
        splitter->ReplaceWindow(splitter->GetWindow1(), top);
        notebook->Show(use_tabs);
        if (single_page != nullptr)
            single_page->Show(!use_tabs);
    }

    // Collected in the order of editors, because plan.page_of_row is read below with the same row
    // number. Changing either order alone would put rows on the wrong tabs.
    std::vector<StrAsc> tab_names;
    for (auto& editor : editors)
        tab_names.push_back(editor->get_setting()->get_desc().get_tab_name());
    const PagePlan plan = plan_pages(tab_names, editor_strings().get_string(text_main));
    std::vector<SettingsPanel*> by_plan;
    if (use_tabs)
        for (auto& name : plan.names) {
            auto* page = new SettingsPanel(notebook, name);
            notebook->AddPage(page, make_wx_string(name), false);
            pages.push_back(page);
            by_plan.push_back(page);
        }
    // Before the rows are placed, so that none is visited twice.
    reach_selected_page();
    // For example, with page_of_row {0, 1, 0} the first and third rows go to the first tab and the
    // second row to the second.
    std::size_t row = 0;
    for (auto& editor : editors) {
        SettingsPanel* page = use_tabs ? by_plan[plan.page_of_row[row]] : single_page;
        page->place(editor);
        ++row;
    }
    for (auto* page : pages) {
        // The scrollable area is worked out again now that the rows are in; before they were
        // placed the page had nothing to measure.
        page->FitInside();
        page->Layout();
    }
    splitter->Layout();
    Layout();
    // The focus is posted, not set at once. on_started and on_reverted call wake_up only after
    // this method returns, and until then the panel is disabled and could not take it. receive
    // does the work when the event arrives.
    if (IsShown()) {
        auto* focus = new Tev::Event(set_focus_event_id, this);
        try {
            focus->post(true);
        } catch (Tev::Event::BadPost&) {
            // No dispatcher: the focus stays where it is.
        }
    }
}

// Starts the refresh timer at most once: a schedule_id other than 0 means that it has been
// started, so later calls from build_pages do nothing. No timer is made when no shown setting asks
// for automatic refresh or when the interval is 0.
void SettingsEditor::schedule_refresh(bool any_auto_refresh)
{
    const auto& description = manager->get_description();
    if (schedule_id != 0 || !any_auto_refresh || description == nullptr || description->get_refresh_interval() == 0)
        return;
    scheduler.bind(new Scheduler());
    schedule_id = scheduler->start(this, Tev::ZirDate(), description->get_refresh_interval());
}

// Starts a background read of the auto-refresh settings. A tick is passed over while another read
// runs, while there are unsaved edits that a read could overwrite, during a cancel, while the
// panel is off screen, and while a modal dialog holds the polls.
void SettingsEditor::on_schedule_expired(uint4 id)
{
    if (id != schedule_id || polling || manager == nullptr || manager->has_changes() || manager->is_cancelling() ||
        !polling_enabled || !IsShownOnScreen() || manager->get_session() == nullptr || modal_dialog_holds_polls())
        return;
    bool any = false;
    for (auto& setting : manager->get_settings())
        if (setting->get_desc().get_auto_refresh()) {
            add_setting(setting);
            any = true;
        }
    // Returns before polling is set. With nothing to read there would be no completion to clear
    // the flag, and every later tick would be refused.
    if (!any)
        return;
    polling = true;
    start(manager->get_session(), manager->get_security_code());
}

// Both kinds of background read end here: the timer's and the check after the user's return.
// checking_return tells them apart and must be tested first, since a failed check stays silent
// while a failed timer read ends the session.
void SettingsEditor::on_poll_complete(int4 outcome)
{
    polling = false;
    if (checking_return) {
        read_again_after_return(outcome);
        return;
    }
    if (outcome == outcome_success) {
        // Only the auto-refresh rows were read, so only they are shown again.
        for (auto& editor : editors)
            if (editor->get_setting()->get_desc().get_auto_refresh())
                editor->show_value();
        return;
    }
    // Polling stops before the owner is told, so that later ticks do not repeat the same failure.
    polling_enabled = false;
    StrAsc message;
    describe_failure(message, outcome);
    post_to_owner(new SessionEndedEvent(owner, this, message, {}, false, false, 0));
}

// Handles the focus event posted by build_pages. The panel may have been hidden or its rows
// released since the posting, so both are checked again.
void SettingsEditor::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() != set_focus_event_id || !IsShown() || editors.empty())
        return;
    // Set before the row gets the focus, because taking it may call show_description, which reads
    // this pointer to decide whether an owner's message stays.
    auto_focused = editors.front().get_rep();
    show_row(*editors.front());
}

// Brings the row's page to the front before it sets the focus, since a control on a hidden page
// cannot take it. Without tabs only the focus is needed.
void SettingsEditor::show_row(CompEditorBase& row)
{
    if (use_tabs)
        for (auto* page : pages)
            if (page->shows(&row)) {
                const int index = notebook->FindPage(page);
                if (index != wxNOT_FOUND)
                    notebook->SetSelection(static_cast<std::size_t>(index));
                reach_selected_page();
                break;
            }
    row.set_focus();
}

// Marks the selected page as reachable and the others as not. Every path that changes the
// selection has to end here, or the page in front would stay unreachable. The single panel is left
// alone.
void SettingsEditor::reach_selected_page()
{
    if (!use_tabs)
        return;
    wxWindow* selected = notebook->GetCurrentPage();
    for (auto* page : pages)
        page->set_reachable(page == selected);
}

// Fills matches with the enabled rows whose names fit the pattern, in row order. A disabled row is
// left out because it could not take the focus. With show_first the first match is brought into
// view.
void SettingsEditor::find(const StrAsc& pattern, bool show_first)
{
    matches.clear();
    for (auto& editor : editors)
        if (editor->is_enabled() && search_matches(editor->get_name(), pattern))
            matches.push_back(editor);
    if (show_first && !matches.empty())
        show_row(*matches.front());
}

// While the user types, the matches are only offered as items and the focus stays in the search
// box. The jump to a row waits for on_search_chosen.
void SettingsEditor::on_search_text(wxCommandEvent& event)
{
    find(Tev::Gui::make_str_asc(event.GetString()), false);
    search->clear_items();
    for (auto& match : matches)
        search->add_item(make_wx_string(match->get_name()));
}

void SettingsEditor::on_search_chosen(Tev::Gui::MySearchEvent& event)
{
    find(Tev::Gui::make_str_asc(event.get_text()), true);
}

// Runs after a first load and after a refresh alike. The rows are built while the panel is still
// disabled; then it is woken, validated and its help cleared.
void SettingsEditor::on_started(Tev::Tunevo::SettingsManager*)
{
    summary.bind(new Tev::Tunevo::ConfigSummary(*manager, false));
    build_pages();
    wake_up();
    revalidate();
    help_text = StrAsc();
    show_help_page();
    // Must follow the clearing of help_text above, since tell_read_again puts back the help that
    // the user was reading.
    if (reading_again)
        tell_read_again();
    if (show_buttons) {
        enable_buttons(false, false, manager->get_supports_defaults(), true, true);
        const auto& description = manager->get_description();
        if (description != nullptr && !description->get_factory_defaults_button().empty())
            defaults_button->SetLabel(make_wx_string(description->get_factory_defaults_button()));
        // The label may have become wider or narrower, so the button row is laid out again.
        Layout();
    }
}

// Answers only a revert that load_defaults started; without the flag the call is ignored. The
// defaults are now unsaved edits, so Cancel is enabled and the owner is told of a change, while
// Apply still depends on validation.
void SettingsEditor::on_reverted(Tev::Tunevo::SettingsManager*)
{
    if (!reverting)
        return;
    reverting = false;
    build_pages();
    wake_up();
    revalidate();
    // Comes after revalidate, which redraws the help page and would wipe this text.
    show_help_text(editor_strings().get_string(text_defaults_loaded));
    if (show_buttons) {
        apply_button->Enable(can_apply());
        cancel_button->Enable();
    }
    post_to_owner(new event_setting_changed(owner, this));
}

// Ends the session after a failure of the manager. The owner gets the same message that the panel
// shows, the code itself, and whether the code is a security failure.
void SettingsEditor::on_failure(Tev::Tunevo::SettingsManager*, int4 failure)
{
    reading_again = false;
    // The session is over: no button may offer what it can no longer do.
    enable_buttons(false, false, false, false, false);
    const uint4 code = static_cast<uint4>(failure);
    const StrAsc message = session_failure_message(code, manager->get_device_type(), manager->get_major_version());
    show_help_text(message);
    post_to_owner(new SessionEndedEvent(owner, this, message, {}, is_security_failure(code), false, code));
}

// The commit did not go through. The panel is enabled again so that the values can still be read,
// but with every button off. The summary bound by apply goes along as unsaved, so the owner still
// has what the user meant to save.
void SettingsEditor::on_commit_failure(Tev::Tunevo::SettingsManager*, int4 outcome)
{
    const StrAsc message = editor_strings().format(
        text_commit_failed, {Tev::Tunevo::SettingsManager::describe_outcome(outcome).c_str()});
    enable_buttons(false, false, false, false, false);
    Enable();
    show_help_text(message);
    auto* ended = new SessionEndedEvent(owner, this, message, {}, false, false, 0);
    ended->unsaved = summary;
    post_to_owner(ended);
}

// Ends the session in one of two ways. A plain commit posts the saved text with the summary. A
// cancel, or a commit chosen in the cancel question, posts an event without a summary and with the
// second flag true. The rows are released first in both cases.
void SettingsEditor::on_complete(Tev::Tunevo::SettingsManager*, bool cancelled)
{
    release_editors();
    if (!cancelled) {
        // Off line nothing reached a device: what is left is the summary.
        const StrAsc saved = editor_strings().get_string(off_line ? text_offline_saved : text_saved);
        show_help_text(saved);
        if (!apply_on_cancel) {
            // The summary shares the manager's settings; what the commit
            // added is its time and the device's messages.
            if (summary != nullptr) {
                summary->set_timestamp(Tev::ZirDate::now());
                summary->append_messages(*manager);
            }
            post_to_owner(new SessionEndedEvent(owner, this, saved, summary, false, false, 0));
            return;
        }
    } else {
        show_help_text(editor_strings().get_string(text_cancelled));
    }
    // The message is empty when no changes are left, as when the user cancels without having
    // edited anything.
    const StrAsc message = manager->has_changes() ? editor_strings().get_string(text_cancelled) : StrAsc();
    post_to_owner(new SessionEndedEvent(owner, this, message, {}, false, true, 0));
}

// Returns false when the user declines the confirmation, and then nothing has changed. True means
// only that the commit has started: its result comes later through on_complete or
// on_commit_failure.
bool SettingsEditor::apply()
{
    if (!confirm_settings_commit(this, *manager, off_line))
        return false;
    Disable();
    show_help_text(editor_strings().get_string(text_saving));
    // Bound before the commit starts, because both outcomes use it: on_complete adds the time and
    // messages, and on_commit_failure hands it over as unsaved.
    summary.bind(new Tev::Tunevo::ConfigSummary(*manager, true));
    manager->start_commit();
    return true;
}

// Returns true when the user answers that they want to go on editing, and false otherwise. Polling
// is off while the question is open and is put back if the user stays. Without edits there is no
// question and the cancel starts at once.
bool SettingsEditor::cancel()
{
    const bool was_polling = set_polling_enabled(false);
    if (manager == nullptr) {
        polling_enabled = was_polling;
        post_to_owner(new SessionEndedEvent(owner, this, editor_strings().get_string(text_cancelled_short), {},
                                            false, false, 0));
        return false;
    }
    if (manager->has_changes()) {
        std::list<StrAsc> found;
        // Valid edits can still be saved, so the question offers three ways: save, discard or
        // stay. Invalid edits cannot be applied, so only discarding or staying is offered.
        if (manager->validate(found)) {
            // Enter keeps the edits and writes nothing: the safe answer.
            wxMessageDialog question(this, editor_text(text_confirm_apply_changes),
                                     editor_text(text_confirm_cancel_title),
                                     wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxCENTRE);
            const int answer = Tev::Gui::show_modal(question);
            if (answer == wxID_YES) {
                // Set before apply, because on_complete reads it to report this commit as the end
                // of a cancel.
                apply_on_cancel = true;
                apply();
                return false;
            }
            if (answer != wxID_NO) {
                polling_enabled = was_polling;
                return true;
            }
        } else {
            wxMessageDialog question(this, editor_text(text_confirm_cancel_changes),
                                     editor_text(text_confirm_cancel_title), wxYES_NO | wxNO_DEFAULT | wxCENTRE);
            if (Tev::Gui::show_modal(question) != wxID_YES) {
                polling_enabled = was_polling;
                return true;
            }
        }
    }
    Disable();
    show_help_text(editor_strings().get_string(text_cancelling));
    manager->start_cancel(false);
    return false;
}

void SettingsEditor::load_defaults()
{
    // Every value shown is replaced: a stray key on the button must not do
    // it (No is the default).
    {
        wxMessageDialog question(this, editor_text(text_confirm_defaults), editor_text(text_confirm_defaults_title),
                                 wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION | wxCENTRE);
        const bool was_polling = set_polling_enabled(false);
        const int answer = Tev::Gui::show_modal(question);
        set_polling_enabled(was_polling);
        if (answer != wxID_YES)
            return;
    }
    // Must be set before the revert starts, or on_reverted would ignore the answer and leave the
    // panel disabled.
    reverting = true;
    make_busy(editor_strings().get_string(text_reverting));
    manager->start_revert();
}

void SettingsEditor::set_read_again_on_return(bool value)
{
    if (value && !read_again_on_return) {
        // Activation events go to the top-level window and do not travel down to its children, so
        // the handler is bound there.
        if (wxWindow* top = wxGetTopLevelParent(this))
            top->Bind(wxEVT_ACTIVATE, &SettingsEditor::on_window_activated, this);
    }
    read_again_on_return = value;
}

// Notices the user coming back from another window and starts a silent check of the device. Losing
// activation sets away, and the next activation uses it up, so one return starts at most one
// check.
void SettingsEditor::on_window_activated(wxActivateEvent& event)
{
    event.Skip();
    if (!read_again_on_return)
        return;
    // A question of ours over the window takes it away and back: no return.
    if (!event.GetActive()) {
        if (!modal_dialog_holds_polls())
            away = true;
        return;
    }
    if (!away)
        return;
    away = false;
    // The user's edits are never read over; nor does a read cross a request.
    if (!takes_commands() || !IsEnabled() || polling || manager->has_changes() || manager->get_session() == nullptr)
        return;
    // Read into copies first, out of sight: the rows are read again (and
    // the panel busy for it) only when the device holds other values.
    returned_values.clear();
    for (auto& setting : manager->get_settings()) {
        // Each pair holds the setting on show and its copy. Only the copy is given to the read, so
        // the rows keep their values whatever the device answers.
        returned_values.emplace_back(setting, setting->clone());
        add_setting(returned_values.back().second);
    }
    // The same flag the timer uses, so no tick can start a second read before on_poll_complete
    // clears it.
    polling = true;
    checking_return = true;
    // Kept only to be compared: if the panel has another manager when the answer comes, the answer
    // is dropped.
    checked_manager = manager.get_rep();
    start(manager->get_session(), manager->get_security_code());
}

void SettingsEditor::read_again_after_return(int4 outcome)
{
    checking_return = false;
    std::vector<std::pair<Tev::SharedPtr<Tev::Tunevo::Setting>, Tev::SharedPtr<Tev::Tunevo::Setting>>> read;
    // Empties returned_values on every path, including the early returns below, so no copies
    // outlive the check.
    read.swap(returned_values);
    // A check that failed says nothing: the session's own next request
    // meets whatever went wrong.
    if (outcome != outcome_success || manager.get_rep() != checked_manager)
        return;
    bool differs = false;
    for (auto& [shown, device] : read)
        differs = differs || Tev::Tunevo::plain_setting_text(*shown) != Tev::Tunevo::plain_setting_text(*device);
    // The state is tested again because the user may have edited or started a command while the
    // check was running.
    if (!differs || !takes_commands() || !IsEnabled() || manager->has_changes())
        return;
    values_before.clear();
    // The texts are noted before the refresh replaces the values; tell_read_again compares with
    // them. The help is saved as well, because on_started clears it.
    for (auto& setting : manager->get_settings())
        values_before[setting->get_desc().get_identifier()] = Tev::Tunevo::plain_setting_text(*setting);
    help_text_before = help_text;
    help_folder_before = help_folder;
    read_again_banner = StrAsc();
    reading_again = true;
    refresh();
    // A refresh under way leaves the panel disabled, so an enabled panel here means that it did
    // not start.
    if (IsEnabled())
        reading_again = false;   // refused: nothing is under way
}

// Names in the banner each setting that is new or whose text differs from the one noted before. A
// setting that read "10" and now reads "12" is listed; one that still reads "10" is not.
void SettingsEditor::tell_read_again()
{
    reading_again = false;
    std::vector<StrAsc> changed;
    for (auto& setting : manager->get_settings()) {
        auto before = values_before.find(setting->get_desc().get_identifier());
        if (before == values_before.end() || before->second != Tev::Tunevo::plain_setting_text(*setting))
            changed.push_back(setting->get_desc().get_name());
    }
    values_before.clear();
    // What changed heads the help pane until the user edits: the rows'
    // focus, which the rebuilt panel and the desktop move as they please,
    // changes only the help below it.
    read_again_banner = read_again_note(changed);
    // The help the user was reading comes back below it.
    help_text = help_text_before;
    help_folder = help_folder_before;
    show_help_page();
}

// Reads the settings from the device again, but never over unsaved edits. On success the panel
// stays disabled until on_started wakes it. If the start throws, it is woken here and shows the
// error.
void SettingsEditor::refresh()
{
    if (manager->has_changes())
        return;
    make_busy(editor_strings().get_string(text_reloading));
    try {
        manager->start_refresh();
    } catch (std::exception& error) {
        wake_up();
        show_error_text(error);
    }
}

wxString summary_document(const Tev::Tunevo::ConfigSummary& summary)
{
    Tev::Html::Document document(editor_strings().get_string(text_summary_title).c_str());
    summary.format_html(document);
    return document_text(document);
}

wxString SettingsEditor::summary_document() const
{
    if (summary == nullptr)
        return wxString();
    // The qualified name is needed: inside the class the plain name finds this member, which takes
    // no arguments, and not the function above.
    return PanelSettingsEditor2::summary_document(*summary);
}

// False means that there is no summary to print. Without a printer the answer is true and nothing
// happens.
bool SettingsEditor::print_summary(wxHtmlEasyPrinting* printer, bool preview)
{
    if (printer == nullptr)
        return true;
    if (summary == nullptr)
        return false;
    const wxString document = summary_document();
    if (preview) {
        printer->PreviewText(document);
    } else {
        // The file printer writes where the program's file questions start.
        Tev::Gui::PrintFileFolder folder(*printer->GetPrintData());
        Tev::Gui::counted_modal([&] { printer->PrintText(document); });
    }
    return true;
}

// page_step decides between turning a page and leaving the panel. A page of 0 or more is selected,
// and pass_on moves the focus on to the next or previous control outside the pages. Without tabs
// the current page is given as -1.
void SettingsEditor::step_page(bool forward)
{
    const int current = use_tabs ? notebook->GetSelection() : -1;
    const PageStep step = page_step(use_tabs, current, static_cast<int>(notebook->GetPageCount()), forward);
    if (step.page >= 0) {
        notebook->SetSelection(static_cast<std::size_t>(step.page));
        reach_selected_page();
    }
    if (step.pass_on)
        Navigate(forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward);
}

// Runs a command so that an exception ends as a text in the help pane and not in the event loop.
// wake_up matters here because a command such as apply disables the panel before the manager gets
// the chance to refuse.
template <typename Command>
void SettingsEditor::run_command(Command command)
{
    try {
        command();
    } catch (std::exception& error) {
        // A command met the manager in a state that refuses it (after a
        // failure the owner has not acted on yet): say so, keep running.
        wake_up();
        show_error_text(error);
    }
}

void SettingsEditor::on_button(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case id_apply: run_command([this] { apply(); }); break;
    case id_cancel: run_command([this] { cancel(); }); break;
    case id_defaults: run_command([this] { load_defaults(); }); break;
    // Reading a file and showing the summary catch their own exceptions, so they run without
    // run_command.
    case id_read_file: read_file(); break;
    case id_summary: show_summary(); break;
    default: event.Skip(); break;
    }
}

// Shows a help text for the button that has just taken the focus. It does not replace help_text,
// so the row's own help comes back with the next help page. An id without a text leaves the pane
// alone.
void SettingsEditor::on_button_focus(wxCommandEvent& event)
{
    uint4 text = 0;
    switch (event.GetId()) {
    case id_apply: text = text_apply_help; break;
    case id_defaults: text = text_defaults_help; break;
    case id_cancel: text = text_cancel_help; break;
    case id_read_file: text = text_read_file_help; break;
    case id_summary: text = text_summary_help; break;
    default: break;
    }
    if (text != 0)
        show_help_text(editor_strings().get_string(text));
    event.Skip();
}

void SettingsEditor::on_accelerator(wxCommandEvent& event)
{
    // An Alt key acts only while its button is there and on.
    auto button_on = [this](wxButton* button) { return button != nullptr && button->IsShown() && button->IsEnabled(); };
    switch (event.GetId()) {
    case id_next_page: step_page(true); break;
    case id_previous_page: step_page(false); break;
    case id_refresh:
        // Refresh has no button whose state could be asked, so the panel's own state decides.
        // While a request is running the panel is disabled and the key does nothing.
        if (IsEnabled())
            run_command([this] { refresh(); });
        break;
    case id_alt_apply:
        if (button_on(apply_button))
            run_command([this] { apply(); });
        break;
    case id_alt_cancel:
        if (button_on(cancel_button))
            run_command([this] { cancel(); });
        break;
    case id_alt_defaults:
        if (button_on(defaults_button))
            run_command([this] { load_defaults(); });
        break;
    case id_alt_read_file:
        if (button_on(read_file_button))
            read_file();
        break;
    case id_alt_summary:
        if (button_on(summary_button))
            show_summary();
        break;
    default: break;
    }
}

// Loads the values of a saved summary into the manager as unsaved edits. A missing manager, an
// unreadable file or another device type all end in the message box at the bottom, before anything
// is copied. Cancelling the file dialog changes nothing.
void SettingsEditor::read_file()
{
    try {
        if (manager == nullptr)
            throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
        // Declared outside the block because it must outlive the dialog, which is gone before the
        // file is read.
        StrAsc chosen;
        {
            const bool was_polling = set_polling_enabled(false);
            // The folder read from or saved to last (where the summaries'
            // Save starts too), else the working folder when it is one
            // here, else the documents folder.
            DlgConfigBrowser browser(this, make_wx_string(editor_strings().get_string(text_choose_summary)),
                                     manager->get_library(), DlgConfigBrowser::pick_mode, nullptr,
                                     Tev::Gui::make_str_asc(Tev::Gui::question_folder(make_wx_string(work_folder))));
            browser.CentreOnParent(wxBOTH);
            const int result = Tev::Gui::show_modal(browser);
            set_polling_enabled(was_polling);
            if (result != wxID_OK)
                return;
            chosen = browser.get_selected_file();
        }
        Tev::Gui::remember_question_file(make_wx_string(chosen));
        Tev::SharedPtr<Tev::Tunevo::ConfigSummary> read = read_summary_file(chosen, manager->get_library());
        // Said with both models (the copy's own refusal names neither).
        if (read->get_device_type() != manager->get_device_type())
            throw std::invalid_argument(other_model_refusal(chosen, read->get_model_no(), read->get_device_type(),
                                                            manager->get_model_no(false),
                                                            manager->get_device_type())
                                            .c_str());
        read->copy_to_manager(*manager, false);
        // Replaced only after the copy has succeeded, so a refused file leaves the earlier summary
        // in place.
        summary = read;
        build_pages();
        // build_pages shows the values itself only when the layout is unchanged; this loop also
        // covers the case where it laid the pages out again.
        for (auto& editor : editors)
            editor->show_value();
        if (show_buttons) {
            apply_button->Enable(can_apply());
            cancel_button->Enable();
        }
        post_to_owner(new event_setting_changed(owner, this));
        say_values_left_out(this, chosen, *read);
    } catch (const std::exception& e) {
        wxMessageDialog failed(this, make_wx_string(StrAsc(e.what())),
                               make_wx_string(editor_strings().get_string(text_settings_application_error)),
                               wxOK | wxICON_ERROR);
        Tev::Gui::show_modal(failed);
    }
}

// Builds a new summary from the manager's present settings, unsaved edits included, and shows it
// with polling held while the dialog is open. The new summary also replaces the one that
// print_summary uses.
void SettingsEditor::show_summary()
{
    try {
        if (manager == nullptr)
            return;
        summary.bind(new Tev::Tunevo::ConfigSummary(*manager, false));
        const bool was_polling = set_polling_enabled(false);
        {
            DlgConfigSummary dialog(
                this, make_wx_string(Tev::Gui::current_settings_title(summary->get_present_model_no())), summary,
                printer, work_folder);
            dialog.CentreOnParent(wxBOTH);
            Tev::Gui::show_modal(dialog);
        }
        set_polling_enabled(was_polling);
    } catch (const std::exception&) {
        // Nothing to show: the panel stays as it is.
    }
}

void SettingsEditor::on_sash_changed(wxSplitterEvent& event)
{
    // Tells the owner the new position of the sash; the owner can read the same value with
    // get_sash_position and set it with set_sash_position.
    post_to_owner(new event_sash_pos_changed(owner, this, event.GetSashPosition()));
    event.Skip();
}

} // namespace PanelSettingsEditor2
