#include "apps/tunevo/devices/kvu/deployment.h"

#include "apps/tunevo/devices/device_error_report.h"
#include "apps/tunevo/devices/kvu/core/deployment_rules.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "apps/tunevo/devices/notebook_steps.h"
#include "apps/tunevo/devices/summary_file_picker.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/settings_editor/confirm_commit.h"
#include "gui/settings_editor/core/editor_texts.h"
#include "gui/settings_editor/core/summary_pages.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/wx_string.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <list>
#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::SettingsManager;

namespace DevKvu {

namespace {

wxString deployment_text(uint4 id) { return make_wx_string(kvu_deployment_strings().get_string(id)); }

wxString common_text(uint4 id) { return make_wx_string(Tev::Gui::common_strings().get_string(id)); }

} // namespace

Deployment::Deployment(KvuBase* device, wxWindow* parent, DeviceHost& host, const SharedPtr<SettingsManager>& manager)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      device(device), host(host), manager(manager)
{
    if (!manager)
        throw Tev::SharedPtrException<SettingsManager>();
    notebook = new wxNotebook(this, id_notebook, wxDefaultPosition, wxDefaultSize, wxNB_TOP, wxS("notebook"));
    description_window = new Tev::Gui::MyLinkedHtmlWindow(this, id_description, wxDefaultPosition, wxDefaultSize,
                                                          wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER, wxS("htmlwindow"));
    if (const auto& library = manager->get_library())
        description_window->set_fallback_folder(make_wx_string(library->get_folder()));
    apply_button = new Tev::Gui::MyButton(this, id_apply, common_text(Tev::Gui::common_apply));
    cancel_button = new Tev::Gui::MyButton(this, id_cancel, common_text(Tev::Gui::common_cancel));
    defaults_button = new Tev::Gui::MyButton(this, id_factory_defaults, deployment_text(deployment_factory_defaults));
    read_file_button = new Tev::Gui::MyButton(this, id_read_file, deployment_text(deployment_read_file));
    summary_button = new Tev::Gui::MyButton(this, id_summary, deployment_text(deployment_summary));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 7, wxEXPAND | wxALL, 10);
    sizer->Add(description_window, 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    bool first = true;
    for (wxWindow* button : {static_cast<wxWindow*>(apply_button), static_cast<wxWindow*>(cancel_button),
                             static_cast<wxWindow*>(defaults_button), static_cast<wxWindow*>(read_file_button),
                             static_cast<wxWindow*>(summary_button)}) {
        if (!first)
            buttons->Add(10, 10, 0);
        buttons->Add(button, 0);
        first = false;
    }
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);

    Bind(wxEVT_COMMAND_SET_FOCUS, &Deployment::on_button_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { apply(); }, id_apply);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { cancel(); }, id_cancel);
    Bind(wxEVT_BUTTON, &Deployment::on_factory_defaults, this, id_factory_defaults);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { read_file(); }, id_read_file);
    Bind(wxEVT_BUTTON, &Deployment::on_summary, this, id_summary);
    Bind(wxEVT_MENU, &Deployment::on_next_page, this, 10400);
    Bind(wxEVT_MENU, &Deployment::on_previous_page, this, 10399);

    apply_button->Disable();
    cancel_button->Disable();
    manager->add_client(this);
}

Deployment::~Deployment() = default;

Tev::Gui::MyButton* Deployment::get_button(int id) const
{
    switch (id) {
    case id_apply: return apply_button;
    case id_cancel: return cancel_button;
    case id_factory_defaults: return defaults_button;
    case id_read_file: return read_file_button;
    case id_summary: return summary_button;
    default: return nullptr;
    }
}

void Deployment::on_sub_panel_changed(SubPanelBase* page)
{
    std::list<StrAsc> found;
    manager->validate(found);
    std::vector<StrAsc> messages;
    for (const StrAsc& text : found)
        messages.push_back(plain_message(text));
    for (SubPanelBase* each : pages)
        each->on_settings_changed(page, messages);
    messages_html = make_wx_string(messages_block(messages));
    if (!busy) {
        apply_button->Enable(messages_html.empty());
        cancel_button->Enable();
    }
    host.post_delete_pages(this);
    host.enable_connect_button(false);
    update_description_window();
}

void Deployment::show_description(const wxString& text, bool is_file)
{
    description = text;
    description_is_file = is_file;
    update_description_window();
}

void Deployment::add_sub_panel(SubPanelBase* page)
{
    pages.push_back(page);
    // The page's sizer sets its scrolled area, not the least room it takes.
    page->SetMinSize(wxSize(200, 120));
    page->FitInside();
    notebook->AddPage(page, page->get_title(), pages.size() == 1);
    page->refresh_from_settings();
}

void Deployment::set_page_text(const wxString& text)
{
    page_text = text;
    description_window->SetPage(text);
}

void Deployment::update_description_window()
{
    // A description file is named as the library gives it: its folder
    // separators are this system's already. One outside the library's folder
    // is not opened.
    if (description_is_file) {
        const auto& library = manager->get_library();
        if (!library || !description_file_allowed(to_str_asc(description), library->get_folder())) {
            description.clear();
            description_is_file = false;
        }
    }
    if (messages_html.empty()) {
        // A file that cannot be read is named, as behind the red block: the
        // window's own load error would leave the last description showing
        // under the focused setting.
        if (description_is_file && description_file_readable(to_str_asc(description))) {
            page_text = description;
            description_window->LoadPage(description);
        } else {
            set_page_text(description);
        }
        return;
    }
    const StrAsc page = description_is_file ? description_file_text(to_str_asc(description)) : to_str_asc(description);
    set_page_text(make_wx_string(insert_messages(page, to_str_asc(messages_html))));
}

void Deployment::build_pages()
{
    notebook->Freeze();
    try {
        if (pages.empty())
            device->add_deployment_sub_panels(*this);
        else
            for (SubPanelBase* page : pages)
                page->refresh_from_settings();
    } catch (...) {
        notebook->Thaw();
        throw;
    }
    notebook->Thaw();
    loaded = true;
}

void Deployment::on_started(SettingsManager*) { build_pages(); }

void Deployment::on_reverted(SettingsManager*)
{
    if (!reverting)
        return;
    Enable();
    set_busy(false);
    build_pages();
    reverting = false;
    on_sub_panel_changed(nullptr);
}

void Deployment::on_complete(SettingsManager*, bool cancelled)
{
    set_busy(false);
    if (!cancelled) {
        end_session(PanelSettingsEditor2::commit_report(committed_off_line,
                                                        kvu_deployment_strings().get_string(deployment_saved)),
                    summary_kept, false);
        return;
    }
    // Asked at the press: the manager forgets its changes before it reports.
    end_session(cancel_report(changes_at_cancel), {}, true);
}

void Deployment::on_commit_failure(SettingsManager*, int4 outcome)
{
    set_busy(false);
    // Why, as the settings editor says it; the edits reached no device, so
    // they are offered as their summary to save.
    std::string text = kvu_deployment_strings().get_string(deployment_save_failed).to_string() + "\n";
    text += PanelSettingsEditor2::editor_strings()
                .format(PanelSettingsEditor2::text_commit_failed, {SettingsManager::describe_outcome(outcome).c_str()})
                .to_string();
    end_session(StrAsc(text.c_str()), {}, false, summary_kept);
}

void Deployment::on_failure(SettingsManager*, int4 failure)
{
    set_busy(false);
    end_session(failure_report(SettingsManager::describe_failure(failure)), {}, false);
}

void Deployment::end_session(const StrAsc& text, const SharedPtr<ConfigSummary>& ended_summary, bool cancelled,
                             const SharedPtr<ConfigSummary>& unsaved)
{
    // Through the session's tie to the frame, which takes the first report
    // of an end and ignores the others' (the settings editor beside this
    // page reports the same end).
    const auto& connect = device->get_connect_session();
    if (connect && connect->is_bound()) {
        auto* report = new PanelSettingsEditor2::SessionEndedEvent(connect.get_rep(), nullptr, text, ended_summary,
                                                                   false, cancelled, 0);
        report->unsaved = unsaved;
        report->post();
        return;
    }
    host.show_comm_error(text, ended_summary ? ended_summary : unsaved, false);
}

void Deployment::set_busy(bool now_busy)
{
    if (now_busy) {
        if (!busy)
            busy = std::make_unique<wxBusyCursor>();
    } else {
        busy.reset();
    }
    for (Tev::Gui::MyButton* button : {apply_button, cancel_button, defaults_button, read_file_button, summary_button})
        button->Enable(!now_busy);
    if (!now_busy) {
        apply_button->Enable(messages_html.empty() && manager->has_changes());
        cancel_button->Enable(manager->has_changes());
    }
}

void Deployment::apply()
{
    // Off line (the program's only emulated session) no logger takes the settings.
    const bool off_line = PanelSettingsEditor2::is_off_line(*manager);
    committed_off_line = off_line;
    if (busy || !PanelSettingsEditor2::confirm_settings_commit(this, *manager, off_line))
        return;
    summary_kept.bind(new ConfigSummary(*manager, true));
    set_busy(true);
    manager->start_commit();
}

void Deployment::cancel()
{
    if (busy)
        return;
    changes_at_cancel = manager->has_changes();
    Disable();
    set_busy(true);
    manager->start_cancel(true);
}

void Deployment::on_factory_defaults(wxCommandEvent&) { factory_defaults(); }

void Deployment::factory_defaults()
{
    if (busy)
        return;
    Disable();
    set_busy(true);
    reverting = true;
    manager->start_revert();
}

void Deployment::read_file()
{
    const StrAsc chosen = Tev::Tunevo::DeviceHelpers::pick_summary_file(
        this, host, deployment_text(deployment_choose_summary), manager->get_library());
    if (chosen.length() != 0)
        read_summary_file(chosen);
}

bool Deployment::read_summary_file(const StrAsc& file_name)
{
    try {
        SharedPtr<ConfigSummary> read = PanelSettingsEditor2::read_summary_file(file_name, manager->get_library());
        summary_kept = read;
        read->copy_to_manager(*manager, false);
        build_pages();
        on_sub_panel_changed(nullptr);
        PanelSettingsEditor2::say_values_left_out(this, file_name, *read);
        return true;
    } catch (const std::exception& e) {
        wxMessageDialog failed(this, make_wx_string(StrAsc(e.what())), deployment_text(deployment_read_file_failed),
                               wxOK | wxICON_ERROR);
        Tev::Gui::show_modal(failed);
        return false;
    }
}

void Deployment::on_summary(wxCommandEvent&) { summary(); }

void Deployment::summary()
{
    summary_kept.bind(new ConfigSummary(*manager, false));
    auto config = host.get_config();
    PanelSettingsEditor2::DlgConfigSummary box(this,
                                               make_wx_string(Tev::Gui::current_settings_title(
                                                   device->get_model_name().to_utf8())),
                                               summary_kept,
                                               host.get_printer(), config ? config->work_dir : StrAsc());
    box.CentreOnParent();
    Tev::Gui::show_modal(box);
}

void Deployment::on_button_focus(wxCommandEvent& event)
{
    uint4 text = 0;
    switch (event.GetId()) {
    case id_apply: text = deployment_apply_help; break;
    case id_cancel: text = deployment_cancel_help; break;
    case id_factory_defaults: text = deployment_factory_defaults_help; break;
    case id_read_file: text = deployment_read_file_help; break;
    case id_summary: text = deployment_summary_help; break;
    default: return;
    }
    show_description(deployment_text(text), false);
}

void Deployment::on_next_page(wxCommandEvent& event)
{
    Tev::Tunevo::DeviceHelpers::step_notebook_page(*notebook, event, true);
}

void Deployment::on_previous_page(wxCommandEvent& event)
{
    Tev::Tunevo::DeviceHelpers::step_notebook_page(*notebook, event, false);
}

bool Deployment::ProcessEvent(wxEvent& event)
{
    try {
        return wxPanel::ProcessEvent(event);
    } catch (const std::exception& error) {
        report_page_error(error);
        return true;
    }
}

void Deployment::report_page_error(const std::exception& error)
{
    show_device_error(this, make_wx_string(device->get_model_name()), StrAsc(error.what()),
                      device->get_server_device_name(), host.get_server());
}

} // namespace DevKvu
