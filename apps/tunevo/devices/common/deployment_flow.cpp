#include "apps/tunevo/devices/common/deployment_flow.h"

#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/print_html.h"
#include "apps/tunevo/devices/device_error_report.h"
#include "apps/tunevo/devices/summary_file_picker.h"
#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "foundation/html.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/page_events.h"
#include "gui/settings_editor/confirm_commit.h"
#include "gui/settings_editor/core/editor_texts.h"
#include "gui/settings_editor/core/summary_pages.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <sstream>
#include <string>

using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::SettingsManager;

namespace DeploymentKit {

DeploymentFlow::DeploymentFlow(wxWindow* parent, Device& device, DeviceHost& host, const manager_handle& manager,
                     const ButtonIds& ids, PanelTexts texts, ApplySnapshot snapshot)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      device(device), host(host), manager(manager), ids(ids), texts(std::move(texts)), snapshot(snapshot)
{
    if (!manager)
        throw Tev::SharedPtrException<SettingsManager>();
    help_window = new HelpWindow(this, ids.help);
    if (const auto& library = manager->get_library()) {
        StrAsc model_dir;
        if (const auto& desc = device.get_desc()) {
            std::string name(desc->get_file_name().view());
            const auto slash = name.find_last_of("/\\");
            if (slash != std::string::npos)
                name.erase(0, slash + 1);
            const auto dot = name.rfind('.');
            if (dot != std::string::npos)
                name.erase(dot);
            model_dir = StrAsc(name.c_str());
        }
        help_window->set_model_folder(library->get_folder(), model_dir);
    }
    apply_button = new Tev::Gui::MyButton(this, ids.apply, this->texts.apply);
    cancel_button = new Tev::Gui::MyButton(this, ids.cancel, this->texts.cancel);
    defaults_button = new Tev::Gui::MyButton(this, ids.defaults, this->texts.defaults);
    read_file_button = new Tev::Gui::MyButton(this, ids.read_file, this->texts.read_file);
    summary_button = new Tev::Gui::MyButton(this, ids.summary, this->texts.summary);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { apply(); }, ids.apply);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { cancel(); }, ids.cancel);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { factory_defaults(); }, ids.defaults);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { read_file(); }, ids.read_file);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { summary_dialog(); }, ids.summary);
    Bind(EVT_TEV_PRINT, [this](TevPrintEvent& event) { print(event, false); });
    Bind(EVT_TEV_PRINT_PREVIEW, [this](TevPrintEvent& event) { print(event, true); });
    Disable();
}

DeploymentFlow::~DeploymentFlow()
{
    if (joined)
        manager->remove_client(this);
}

void DeploymentFlow::join_manager()
{
    joined = true;
    manager->add_client(this);
}

wxBoxSizer* DeploymentFlow::make_button_row()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    bool first = true;
    for (wxWindow* button : {static_cast<wxWindow*>(apply_button), static_cast<wxWindow*>(cancel_button),
                             static_cast<wxWindow*>(defaults_button), static_cast<wxWindow*>(read_file_button),
                             static_cast<wxWindow*>(summary_button)}) {
        if (!first)
            row->Add(10, 10, 0);
        row->Add(button, 0);
        first = false;
    }
    return row;
}

Tev::Gui::MyButton* DeploymentFlow::get_button(int id) const
{
    if (id == ids.apply)
        return apply_button;
    if (id == ids.cancel)
        return cancel_button;
    if (id == ids.defaults)
        return defaults_button;
    if (id == ids.read_file)
        return read_file_button;
    if (id == ids.summary)
        return summary_button;
    return nullptr;
}

bool DeploymentFlow::reload()
{
    // A device of another type is the frame's to tell, which offers to
    // connect as the type found: its settings fill none of these controls.
    if (const auto& desc = device.get_desc(); desc && desc->get_device_type() != manager->get_device_type()) {
        load_failed = true;
        Disable();
        return false;
    }
    updating = true;
    try {
        Enable();
        load_controls();
        updating = false;
        loaded = true;
        load_failed = false;
        update_state();
        return true;
    } catch (const std::exception& error) {
        updating = false;
        load_failed = true;
        Disable();
        // A failure told in a box runs the box's own loop, in which the
        // frame may let this page go (the connection ended meanwhile).
        const auto alive = life.watch();
        show_load_failure(error);
        if (alive)
            Disable();
        return false;
    }
}

void DeploymentFlow::on_started(SettingsManager*) { reload(); }

void DeploymentFlow::on_reverted(SettingsManager*)
{
    if (!reverting)
        return;
    reverting = false;
    if (reload())
        after_reload();
}

void DeploymentFlow::after_edit()
{
    host.post_delete_pages(this);
    host.enable_connect_button(false);
    manager->set_changed();
    update_state();
}

void DeploymentFlow::apply()
{
    const bool off_line = PanelSettingsEditor2::is_off_line(*manager);
    committed_off_line = off_line;
    if (!IsEnabled())
        return;
    // The question runs its own loop, in which the page may go (the link lost).
    const auto alive = life.watch();
    if (!PanelSettingsEditor2::confirm_settings_commit(this, *manager, off_line) || !alive)
        return;
    Disable();
    summary.bind(new ConfigSummary(*manager, snapshot == ApplySnapshot::include_after_commit));
    manager->start_commit();
}

void DeploymentFlow::cancel()
{
    if (!IsEnabled())
        return;
    if (asks_before_cancel && manager->has_changes()) {
        namespace Texts = PanelSettingsEditor2;
        const auto& said = Texts::editor_strings();
        wxMessageDialog question(this, make_wx_string(said.get_string(Texts::text_confirm_apply_changes)),
                                 make_wx_string(said.get_string(Texts::text_confirm_cancel_title)),
                                 wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION | wxCENTRE);
        const auto alive = life.watch();
        const int answer = Tev::Gui::show_modal(question);
        if (!alive)
            return;
        switch (answer) {
        case wxID_YES:
            // Saved at once, without the apply question; the end report keeps
            // the summary stored last.
            Disable();
            manager->start_commit();
            return;
        case wxID_NO:
            break;
        default:
            return;
        }
    }
    // Asked now: the manager forgets its changes before it reports the end.
    changes_at_cancel = manager->has_changes();
    Disable();
    manager->start_cancel(true);
}

void DeploymentFlow::factory_defaults()
{
    if (!IsEnabled())
        return;
    Disable();
    reverting = true;
    manager->start_revert();
}

void DeploymentFlow::read_file()
{
    const auto alive = life.watch();
    const StrAsc chosen =
        Tev::Tunevo::DeviceHelpers::pick_summary_file(this, host, texts.choose_summary, manager->get_library());
    // Nothing picked, nothing to read (the reader would only say it found
    // no file); a page gone while the browser was up reads nothing either.
    if (chosen.length() == 0 || !alive)
        return;
    SharedPtr<ConfigSummary> read;
    try {
        read = PanelSettingsEditor2::read_summary_file(chosen, manager->get_library());
        read->copy_to_manager(*manager, false);
        summary = read;
    } catch (const std::exception& error) {
        wxMessageDialog failed(this, make_wx_string(StrAsc(error.what())), texts.application_error,
                               wxOK | wxICON_ERROR);
        Tev::Gui::show_modal(failed);
        if (alive)
            after_read_failure();
        return;
    }
    if (reload())
        after_reload();
    if (alive)
        PanelSettingsEditor2::say_values_left_out(this, chosen, *read);
}

void DeploymentFlow::summary_dialog()
{
    summary.bind(new ConfigSummary(*manager, false));
    auto config = host.get_config();
    PanelSettingsEditor2::DlgConfigSummary box(this, texts.summary_title, summary, host.get_printer(),
                                               config ? config->work_dir : StrAsc());
    box.CentreOnParent();
    Tev::Gui::show_modal(box);
}

void DeploymentFlow::print(TevPrintEvent& event, bool preview)
{
    // Asked whether the page prints (the frame's menu): it does once loaded.
    if (!loaded || load_failed)
        return;
    if (event.get_printer() == nullptr || refuse_print())
        return;
    // A fresh summary each time: Apply's snapshot is for the end report.
    ConfigSummary fresh(*manager, false);
    Tev::Html::Document document("");
    fresh.format_html(document);
    std::ostringstream out;
    if (document.format_start(out)) {
        document.format_children(out);
        document.format_end(out);
    }
    const wxString html = wxString::FromUTF8(out.str());
    if (preview)
        preview_html(*event.get_printer(), html);
    else
        print_html(*event.get_printer(), html);
}

void DeploymentFlow::on_commit_failure(SettingsManager*, int4 outcome)
{
    // Why, as the settings editor says it; the edits reached no device, so
    // they are offered as their summary to save.
    std::string text = texts.save_failed.to_string() + "\n";
    text += PanelSettingsEditor2::editor_strings()
                .format(PanelSettingsEditor2::text_commit_failed, {SettingsManager::describe_outcome(outcome).c_str()})
                .to_string();
    end_session(StrAsc(text.c_str()), {}, 0, false, summary);
}

void DeploymentFlow::on_complete(SettingsManager*, bool cancelled)
{
    if (!cancelled) {
        // The device stores what it takes and says which settings it refused:
        // the end report names those rather than only saying all was saved.
        if (summary && manager)
            summary->append_messages(*manager);
        end_session(PanelSettingsEditor2::commit_report(committed_off_line, texts.saved), summary, 0, false);
        return;
    }
    end_session(changes_at_cancel ? texts.cancelled : StrAsc(), {}, 0, false);
}

void DeploymentFlow::on_failure(SettingsManager*, int4 failure)
{
    // The settings editor page, which would tell this, went at the first edit.
    const uint4 code = uint4(failure);
    end_session(PanelSettingsEditor2::session_failure_message(code, manager->get_device_type(),
                                                              manager->get_major_version()),
                {}, code, PanelSettingsEditor2::is_security_failure(code));
}

void DeploymentFlow::end_session(const StrAsc& text, const SharedPtr<ConfigSummary>& ended, uint4 failure,
                            bool security_failure, const SharedPtr<ConfigSummary>& unsaved)
{
    // Through the session's tie to the frame, which takes the first report
    // of an end and ignores the others (the settings editor beside this
    // page reports the same end while it is there).
    const auto& connect = device.get_connect_session();
    if (connect && connect->is_bound()) {
        auto* report = new PanelSettingsEditor2::SessionEndedEvent(connect.get_rep(), nullptr, text, ended,
                                                                   security_failure, false, failure);
        report->unsaved = unsaved;
        report->post();
        return;
    }
    host.show_comm_error(text, ended ? ended : unsaved, security_failure);
}

bool DeploymentFlow::ProcessEvent(wxEvent& event)
{
    try {
        return wxPanel::ProcessEvent(event);
    } catch (const std::exception& error) {
        report_error(error);
        return true;
    }
}

void DeploymentFlow::report_error(const std::exception& error)
{
    show_device_error(this, texts.error_caption, StrAsc(error.what()), device.get_server_device_name(),
                      host.get_server());
}

StrAsc setting_text(const Tev::Tunevo::Setting& setting)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    setting.format(out, false);
    std::string text = out.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return StrAsc(text.c_str(), uint4(text.size()));
}

int4 setting_number(const Tev::Tunevo::Setting& setting)
{
    const std::string text(setting_text(setting).view());
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used, 10);
        return int4(value);
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace DeploymentKit
