/*
 * Runs a device's deployment page: a notebook of sub-panels, a help window below it and a row of
 * buttons. The first load fills the notebook, and each load then tries to start the poll timer. An
 * edit leads to update_state, which gathers the messages of the manager, the pages and the device,
 * sets Apply and Cancel and redraws the help. The help window shows a combination of the current
 * help text or file and the current message block, so a change to either goes through
 * show_help_page. Polls read into copies, which are moved into the live settings only on success.
 */
#include "apps/tunevo/devices/links/deployment.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/device_error_report.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/sub_panel_base.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "apps/tunevo/devices/notebook_steps.h"
#include "gui/core/common_texts.h"
#include "gui/modal.h"
#include "tunevo/summary/config_summary.h"
#include "foundation/html.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/wx_string.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>
#include <list>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::Setting;

namespace DevYv {

namespace yv_deployment {

wxString deployment_text(uint4 id) { return make_wx_string(deployment_strings().get_string(id)); }
wxString common_text(uint4 id) { return make_wx_string(Tev::Gui::common_strings().get_string(id)); }

// The name is used only for the summary's title. The read-file failure text serves both as the
// application error and as the caption.
DeploymentKit::PanelTexts panel_texts(const StrAsc& shown_name)
{
    DeploymentKit::PanelTexts texts;
    texts.apply = common_text(Tev::Gui::common_apply);
    texts.cancel = common_text(Tev::Gui::common_cancel);
    texts.defaults = deployment_text(deployment_factory_defaults);
    texts.read_file = deployment_text(deployment_read_file);
    texts.summary = deployment_text(deployment_summary);
    texts.saved = deployment_strings().get_string(deployment_saved);
    texts.cancelled = deployment_strings().get_string(deployment_cancelled);
    texts.save_failed = deployment_strings().get_string(deployment_save_failed);
    texts.choose_summary = deployment_text(deployment_choose_summary);
    texts.application_error = deployment_text(deployment_read_file_failed);
    texts.summary_title = make_wx_string(Tev::Gui::current_settings_title(shown_name));
    texts.error_caption = deployment_text(deployment_read_file_failed);
    return texts;
}

} // namespace yv_deployment

namespace yv_deployment {

// A free function because its result is an argument of the delegated constructor, evaluated before
// any member of the panel exists.
Deployment::Layout notebook_layout(const StrAsc& shown_name)
{
    Deployment::Layout layout{{Deployment::id_help, Deployment::id_apply, Deployment::id_cancel,
                               Deployment::id_factory_defaults, Deployment::id_read_file, Deployment::id_summary},
                              panel_texts(shown_name),
                              Deployment::id_notebook,
                              Deployment::id_poll_timer,
                              Deployment::id_focus_first,
                              Deployment::id_focus_last,
                              {}};
    // The enumerators are cast to int so that the pairs share one type, which the braced list
    // needs. on_button_focus searches the resulting list by control id.
    for (auto [id, text] : {std::pair{int(Deployment::id_apply), deployment_apply_help},
                            std::pair{int(Deployment::id_cancel), deployment_cancel_help},
                            std::pair{int(Deployment::id_factory_defaults), deployment_defaults_help},
                            std::pair{int(Deployment::id_read_file), deployment_read_file_help},
                            std::pair{int(Deployment::id_summary), deployment_summary_help}})
        layout.button_help.emplace_back(id, deployment_strings().get_string(text));
    return layout;
}

} // namespace yv_deployment

Deployment::Deployment(YvBase& device, wxNotebook* parent, DeviceHost& host, const manager_handle& manager)
    : Deployment(device, parent, host, manager, yv_deployment::notebook_layout(device.get_model_name().to_utf8()))
{
    // Runs after the delegated constructor has finished, when the notebook, buttons and timer
    // exist. The constructor taking a layout does not join the manager itself.
    join_manager();
}

Deployment::Deployment(YvBase& device, wxNotebook* parent, DeviceHost& host, const manager_handle& manager,
                       const Layout& layout)
    : DeploymentFlow(parent, device, host, manager, layout.ids, layout.texts,
                     DeploymentKit::ApplySnapshot::all_settings),
      yv_device(device), button_help(layout.button_help), apply_id(layout.ids.apply), cancel_id(layout.ids.cancel),
      poll_timer(this, layout.timer_id)
{
    notebook = new wxNotebook(this, layout.notebook_id, wxDefaultPosition, wxDefaultSize, wxNB_TOP, wxS("notebook"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Spare height is shared 5 to 2 between notebook and help; the button row, with proportion 0,
    // keeps its own height.
    sizer->Add(notebook, 5, wxEXPAND | wxALL, 10);
    sizer->Add(help_window, 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(make_button_row(), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);

    // Bound to a range of ids, so one handler serves all the buttons between the first and the
    // last.
    Bind(wxEVT_COMMAND_SET_FOCUS, &Deployment::on_button_focus, this, layout.focus_first, layout.focus_last);
    Bind(wxEVT_MENU, &Deployment::on_next_page, this, id_next_page);
    Bind(wxEVT_MENU, &Deployment::on_previous_page, this, id_previous_page);
    // The id has to match the one given to poll_timer, which sends its events to this window.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { on_poll_timer(); }, layout.timer_id);
    // Nothing has been edited yet; from here on update_state decides on both buttons.
    get_button(layout.ids.apply)->Disable();
    get_button(layout.ids.cancel)->Disable();
}

// Stopped before the members go, so that no tick reaches a window being destroyed.
Deployment::~Deployment() { poll_timer.Stop(); }

// The notebook owns the page as a window; the pages list holds plain pointers for the loops over
// it. The size is tested after the push, so 1 means the first page, which becomes the selected
// one.
void Deployment::add_sub_panel(SubPanelBase* page)
{
    pages.push_back(page);
    notebook->AddPage(page, page->get_title(), pages.size() == 1);
}

void Deployment::load_controls()
{
    // Freezing avoids redrawing for each page. Every Freeze needs its Thaw, hence the catch that
    // thaws and rethrows; the timer is not started in that case.
    notebook->Freeze();
    try {
        // The sub-panels are created on the first load only; a later load fills the existing pages
        // again and adds no duplicates.
        if (pages.empty())
            yv_device.add_deployment_sub_panels(*this);
        for (SubPanelBase* page : pages)
            page->load_controls();
    } catch (...) {
        notebook->Thaw();
        throw;
    }
    notebook->Thaw();
    start_timer();
}

// Can be called repeatedly: a running timer is left alone and does not have its interval
// restarted.
void Deployment::start_timer()
{
    // A device without a description counts as having an interval of 0. wxTimer takes the interval
    // in milliseconds.
    const auto& desc = yv_device.get_desc();
    const uint4 interval = desc ? desc->get_refresh_interval() : 0;
    // Without an interval the description asks for no polling.
    if (interval == 0 || poll_timer.IsRunning() || manager->has_changes())
        return;
    poll_timer.Start(int(interval), wxTIMER_CONTINUOUS);
}

void Deployment::show_load_failure(const std::exception& error)
{
    wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), make_wx_string(yv_device.get_model_name()),
                        wxOK | wxICON_EXCLAMATION);
    Tev::Gui::show_modal(box);
}

void Deployment::on_setting_changed(SubPanelBase*)
{
    // The frame's other pages go, Connect goes off, the manager has changes,
    // then every page's checks (update_state).
    after_edit();
}

void Deployment::update_state()
{
    std::list<StrAsc> found;
    manager->validate(found);
    std::vector<StrAsc> messages;
    // The messages end up inside an HTML page, so characters such as < in a name or value must not
    // be read as markup.
    for (const StrAsc& each : found)
        messages.push_back(Tev::Html::escape(each, false));
    // Collected in a list of their own because they still need escaping; adding them straight to
    // messages would mix them with texts already escaped.
    std::vector<StrAsc> page_messages;
    for (SubPanelBase* page : pages)
        page->check_settings(nullptr, page_messages);
    yv_device.check_deployment(page_messages);
    for (const StrAsc& each : page_messages)
        messages.push_back(Tev::Html::escape(each, false));
    message_block = DeploymentKit::messages_block(messages);
    const bool changes = manager->has_changes();
    // While the panel is disabled the buttons keep their state, but the messages and the help page
    // are still updated.
    if (IsEnabled()) {
        // Apply needs changes and no messages. Cancel needs only changes, so invalid edits can
        // always be withdrawn.
        get_button(apply_id)->Enable(message_block.length() == 0 && changes);
        get_button(cancel_id)->Enable(changes);
    }
    show_help_page();
}

void Deployment::set_help(const StrAsc& text, bool is_file)
{
    help_text = text;
    help_is_file = is_file;
    if (is_file) {
        // The library joins its folder and a description's file name with
        // either separator; here a path has only "/".
        std::string name(text.view());
        // For example "help\page.htm" becomes "help/page.htm". Plain help text is left untouched,
        // since a backslash there is content.
        std::replace(name.begin(), name.end(), '\\', '/');
        help_text = StrAsc(name.c_str(), uint4(name.size()));
    }
    show_help_page();
}

// Keeps page_text in step with the window; for a file loaded directly it holds the path instead of
// the HTML.
void Deployment::set_page_text(const wxString& text)
{
    page_text = text;
    help_window->SetPage(text);
}

void Deployment::show_help_page()
{
    // A description file outside the library's folder is not opened.
    if (help_is_file) {
        const auto& library = manager->get_library();
        // Without a library there is no folder to compare with, so the file is refused as well.
        // The stored help is cleared, not just skipped, so later redraws do not try it again.
        if (!library || !DeploymentKit::description_file_allowed(help_text, library->get_folder())) {
            help_text = StrAsc();
            help_is_file = false;
        }
    }
    if (help_is_file) {
        const std::string name(help_text.view());
        // Either separator ends the folder: "lib/help/a.htm" gives "lib/help", and a bare file
        // name gives an empty folder.
        const auto slash = name.find_last_of("/\\");
        help_folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
    }
    // Without messages a readable file is loaded by its path, which lets the window resolve
    // relative links and images in it.
    if (message_block.length() == 0) {
        if (help_is_file && DeploymentKit::description_file_readable(help_text)) {
            page_text = make_wx_string(help_text);
            help_window->LoadPage(page_text);
        } else {
            set_page_text(make_wx_string(help_text));
        }
        return;
    }
    // The block can only be inserted into text, so a file's content is read into memory here and
    // not loaded by path.
    const StrAsc content = help_is_file ? DeploymentKit::description_file_text(help_text) : help_text;
    set_page_text(make_wx_string(DeploymentKit::insert_messages(content, message_block)));
}

void Deployment::on_button_focus(wxCommandEvent& event)
{
    // Skipped first so that the normal focus handling still takes place. A control without an
    // entry in button_help leaves the help as it is.
    event.Skip();
    for (const auto& [id, text] : button_help)
        if (id == event.GetId()) {
            set_help(text, false);
            return;
        }
}

void Deployment::on_next_page(wxCommandEvent& event)
{
    Tev::Tunevo::DeviceHelpers::step_notebook_page(*notebook, event, true);
}

void Deployment::on_previous_page(wxCommandEvent& event)
{
    Tev::Tunevo::DeviceHelpers::step_notebook_page(*notebook, event, false);
}

void Deployment::on_poll_timer()
{
    // The timer is continuous, so a tick can arrive while the previous poll still runs;
    // poll_running turns it away. Unsaved changes, a cancel under way or a hidden help window also
    // skip the tick, and the next one tests again.
    if (poll_running || !manager || !is_loaded() || manager->has_changes() || manager->is_cancelling() ||
        !IsEnabled() || !help_window->IsShownOnScreen() || !may_poll())
        return;
    const auto& session = manager->get_session();
    if (!session)
        return;
    // Each pair holds the live setting and the copy the device's answer goes into;
    // on_poll_complete needs both to bring the values back.
    polled.clear();
    for (const auto& setting : manager->get_settings()) {
        if (!setting->get_desc().get_auto_refresh())
            continue;
        // Read into a copy: an edit made while the poll runs is not
        // overwritten by the device's old value.
        SharedPtr<Setting> copy = setting->clone();
        polled.emplace_back(setting, copy);
        add_setting(copy);
    }
    if (polled.empty())
        return;
    // Set before start, so that a completion arriving before start returns would still leave the
    // flag cleared.
    poll_running = true;
    start(session, manager->get_security_code());
}

void Deployment::on_poll_complete(int4 outcome)
{
    // Cleared before the outcome is looked at, so a failure does not block later polls. The
    // counter below includes failed polls.
    poll_running = false;
    ++polls_completed;
    // The pairs move to a local that keeps them alive through this function, and the member is
    // emptied for the next poll. On failure they are dropped and the live settings stay as they
    // were.
    auto read = std::move(polled);
    polled.clear();
    if (outcome != outcome_success) {
        // A device that no longer answers: the session ends, and no poll
        // follows.
        poll_timer.Stop();
        StrAsc reason;
        describe_failure(reason, outcome);
        end_session(deployment_strings().format(deployment_poll_failed, {reason.c_str()}), {}, 0, false);
        return;
    }
    for (auto& [setting, copy] : read) {
        // The setting was edited after the poll began, so the user's value wins over the one read.
        if (setting->get_has_changed())
            continue;
        setting->copy(*copy);
        // Must follow the copy: a value that came from the device is not an edit and must not
        // count as an unsaved change.
        setting->clear_has_changed();
    }
    // Runs after all the settings are updated, so a page whose status draws on several of them
    // sees one consistent poll.
    for (SubPanelBase* page : pages)
        page->update_status();
}

void Deployment::report_page_error(const std::exception& error)
{
    show_device_error(this, make_wx_string(yv_device.get_model_name()), StrAsc(error.what()),
                      yv_device.get_server_device_name(), host.get_server());
}

} // namespace DevYv
