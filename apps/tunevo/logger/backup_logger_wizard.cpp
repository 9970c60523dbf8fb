#include "apps/tunevo/logger/backup_logger_wizard.h"

#include "apps/tunevo/logger/restore_core/backup_strings.h"
#include "apps/tunevo/logger/wizard_parts.h"
#include "foundation/file_system.h"
#include "foundation/html.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::backup_strings;
namespace BackupText = Tev::Tunevo::BackupText;
namespace Palette = Tev::Gui::ToolPalette;

namespace {

wxString backup_text(uint4 id) { return make_wx_string(backup_strings().get_string(id)); }

bool is_a_file(const StrAsc& name)
{
    std::error_code failed;
    return !name.empty() && std::filesystem::exists(std::filesystem::u8path(name.to_string()), failed) && !failed;
}

} // namespace

namespace BackupLoggerWizardHelpers {

intro_page::intro_page(BackupLoggerWizard* wizard) : wxWizardPage(wizard), wizard(wizard)
{
    auto* html = new Tev::Gui::MyLinkedHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                  wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    html->SetMinSize(wxSize(500, 400));
    html->SetPage(backup_text(BackupText::intro));
    auto* label = new wxStaticText(this, wxID_ANY, backup_text(BackupText::output_file_name));
    file_name = new wxTextCtrl(this, id_file_name);
    browse = new wxButton(this, id_browse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTRE_VERTICAL);
    row->AddSpacer(5);
    row->Add(file_name, 1, wxALIGN_CENTRE_VERTICAL);
    row->AddSpacer(3);
    row->Add(browse, 0, wxALIGN_CENTRE_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(html, 1, wxEXPAND | wxALL, 10);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);
    Bind(wxEVT_TEXT, &intro_page::on_text_changed, this, id_file_name);
    Bind(wxEVT_BUTTON, &intro_page::on_browse, this, id_browse);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &intro_page::on_page_changing, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &intro_page::on_page_changed, this);
}

wxWizardPage* intro_page::GetNext() const
{
    return wizard->get_page(is_a_file(make_str_asc(file_name->GetValue())) ? 1 : 2);
}

void intro_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    if (event.GetPage() != this)
        return;
    setting_value = true;
    file_name->ChangeValue(make_wx_string(wizard->get_file_name()));
    setting_value = false;
    file_name->SetFocus();
}

void intro_page::on_text_changed(wxCommandEvent&)
{
    if (!setting_value)
        wizard->set_file_name(make_str_asc(file_name->GetValue()));
}

void intro_page::on_browse(wxCommandEvent&)
{
    StrAsc folder;
    StrAsc name;
    Tev::split_file_path(&folder, &name, make_str_asc(file_name->GetValue()));
    wxFileDialog dialog(this, backup_text(BackupText::select_output_file), make_wx_string(folder),
                        make_wx_string(name), backup_text(BackupText::zip_filter), wxFD_SAVE);
    dialog.CentreOnParent();
    if (Tev::Gui::show_modal(dialog) == wxID_OK)
        file_name->SetValue(dialog.GetPath());
}

void intro_page::on_page_changing(wxWizardEvent& event)
{
    if (event.GetPage() != this || !event.GetDirection())
        return;
    const StrAsc name = wizard->get_file_name();
    if (name.empty()) {
        event.Veto();
        return;
    }
    try {
        Tev::create_dir_for_file(name);
    } catch (const std::exception&) {
        event.Veto();
    }
}

confirm_overwrite_page::confirm_overwrite_page(BackupLoggerWizard* wizard) : wxWizardPage(wizard), wizard(wizard)
{
    html = new Tev::Gui::MyLinkedHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(html, 1, wxEXPAND | wxALL, 10);
    SetSizer(column);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &confirm_overwrite_page::on_page_changed, this);
}

wxWizardPage* confirm_overwrite_page::GetPrev() const { return wizard->get_page(0); }
wxWizardPage* confirm_overwrite_page::GetNext() const { return wizard->get_page(2); }

void confirm_overwrite_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    if (event.GetPage() != this)
        return;
    // The name is the user's: it goes into the page as text, not as mark-up.
    const StrAsc name = Tev::Html::escape(wizard->get_file_name(), false);
    html->SetPage(make_wx_string(backup_strings().format(BackupText::overwrite, {name.c_str()})));
}

logger_files_page::logger_files_page(BackupLoggerWizard* wizard)
    : wxWizardPage(wizard), wizard(wizard), selected_bitmap(wizard_mark(true)), unselected_bitmap(wizard_mark(false)),
      drive_selected_bitmap(wizard_mark(true, 9)), drive_unselected_bitmap(wizard_mark(false, 9))
{
    label = new wxStaticText(this, wxID_ANY, backup_text(BackupText::files_label));
    palette = new Palette::Palette(this, id_palette, 2);
    palette->SetMinSize(wxSize(300, 200));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->AddSpacer(3);
    column->Add(palette, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(column);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &logger_files_page::on_page_changed, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &logger_files_page::on_page_changing, this);
    Bind(Palette::EVT_TOOL_CLICKED, &logger_files_page::on_tool_selected, this, id_palette);
    Bind(Palette::EVT_TOOL_CATEGORY_CLICKED, &logger_files_page::on_category_clicked, this, id_palette);
    palette->Bind(wxEVT_KEY_UP, &logger_files_page::on_key_up, this);
}

logger_files_page::~logger_files_page() { lister.clear(); }

wxWizardPage* logger_files_page::GetPrev() const { return wizard->get_page(0); }
wxWizardPage* logger_files_page::GetNext() const { return wizard->get_page(3); }

void logger_files_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    if (event.GetPage() != this)
        return;
    palette->SetFocus();
    lister.bind(new Veyra::Device::FileLister);
    try {
        Server* server = wizard->get_host().get_server();
        if (server == nullptr)
            throw Tev::SharedPtrException<Server>();
        lister->set_device_name(wizard->get_logger().get_server_device_name());
        lister->start(this, server->get_network_mapper().get_rep());
    } catch (const std::exception&) {
        // As a failed listing: no files, an empty choice may go on.
        on_complete(lister.get_rep(), Veyra::Device::FileListerClient::outcome_unknown, {});
    }
}

void logger_files_page::on_complete(Veyra::Device::FileLister* from, uint4,
                                    const Veyra::Device::FileListerHelpers::files_type& files)
{
    if (from != lister.get_rep())
        return;
    entries = Tev::Tunevo::choose_backup_files(files, wizard->get_selected_files());
    palette->remove_all_categories();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StrAsc& name = entries[i].file.name;
        if (!Tev::Tunevo::offered_for_backup(name))
            continue;
        const wxString drive = make_wx_string(Tev::Tunevo::backup_drive(name));
        palette->add_tool(int(i), make_wx_string(Tev::Tunevo::backup_name_on_drive(name)), make_wx_string(name),
                          entries[i].selected ? selected_bitmap : unselected_bitmap, drive + " Drive", drive,
                          int(palette->get_categories().size()));
    }
    show_marks();
    palette->Refresh();
    lister.clear();
}

void logger_files_page::show_marks()
{
    for (const auto& category : palette->get_categories()) {
        bool all = true;
        for (const auto& tool : category->get_tools()) {
            const bool selected = entries.at(std::size_t(tool->get_id())).selected;
            tool->set_icon(selected ? selected_bitmap : unselected_bitmap);
            all = all && selected;
        }
        const wxBitmap& icon = all ? drive_selected_bitmap : drive_unselected_bitmap;
        category->set_icons(icon, icon);
    }
}

void logger_files_page::toggle(int index)
{
    if (index < 0 || std::size_t(index) >= entries.size())
        return;
    entries[std::size_t(index)].selected = !entries[std::size_t(index)].selected;
    show_marks();
    palette->Refresh();
}

void logger_files_page::on_tool_selected(Palette::ToolSelectedEvent& event)
{
    if (event.get_tool() != nullptr)
        toggle(event.get_tool()->get_id());
    event.Skip();
}

void logger_files_page::on_category_clicked(Palette::ToolCategoryClickedEvent& event)
{
    event.veto = true;
    Palette::Category* category = event.get_category();
    if (category == nullptr)
        return;
    Tev::Tunevo::BackupDrive drive;
    for (const auto& tool : category->get_tools())
        drive.members.push_back(std::size_t(tool->get_id()));
    Tev::Tunevo::click_drive(entries, drive);
    show_marks();
    palette->Refresh();
}

void logger_files_page::on_key_up(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE && palette->get_current_tool() != nullptr)
        toggle(palette->get_current_tool()->get_id());
    else
        event.Skip();
}

void logger_files_page::on_page_changing(wxWizardEvent& event)
{
    if (event.GetPage() != this)
        return;
    if (lister) {
        event.Veto();
        return;
    }
    auto chosen = Tev::Tunevo::chosen_backup_files(entries);
    if (event.GetDirection()) {
        const StrAsc refused = Tev::Tunevo::check_backup_selection(chosen);
        if (!refused.empty()) {
            event.Veto();
            Tev::Gui::HtmlMessageDialog box(this, make_wx_string(Tev::Html::escape(refused, false)), false,
                                            wxString(), wxOK | wxICON_ERROR);
            box.SetTitle(backup_text(BackupText::title));
            box.CentreOnParent();
            Tev::Gui::show_modal(box);
            return;
        }
    }
    wizard->get_selected_files() = std::move(chosen);
}

output_page::output_page(BackupLoggerWizard* wizard) : wxWizardPage(wizard), wizard(wizard)
{
    const WizardRunControls controls = add_wizard_run_controls(this);
    log_box = controls.log;
    files_label = controls.upper_label;
    files_gauge = controls.upper_gauge;
    file_label = controls.lower_label;
    file_gauge = controls.lower_gauge;
    progress.draw_on(controls);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &output_page::on_page_changed, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &output_page::on_page_changing, this);
    Bind(wxEVT_WIZARD_CANCEL, &output_page::on_cancel, this);
}

void output_page::on_cancel(wxWizardEvent& event)
{
    // The wizard window goes only later: the run stops now.
    event.Skip();
    progress.whole.request_cancel();
    // Closing stops the run whatever its state, as the archive must be shut.
    if (run)
        run->cancel();
}

// Closing the wizard lets a run's archive go: the old one stays.
output_page::~output_page() { run.reset(); }

wxWizardPage* output_page::GetPrev() const { return wizard->get_page(2); }

void output_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    if (event.GetPage() != this)
        return;
    enable_wizard_next(wizard, false);
    Tev::Tunevo::BackupRun::Connection connection;
    connection.server = wizard->get_host().get_server();
    connection.manager = wizard->get_manager();
    connection.logger_name = wizard->get_logger().get_server_device_name();
    connection.timer = wizard->get_host().get_timer();
    run.reset();
    progress.restart();
    // Stored before the run, so that the next start finds what a run killed
    // half way left beside the archive.
    wizard->set_file_name(wizard->get_file_name());
    run = std::make_unique<Tev::Tunevo::BackupRun>(*this, connection, wizard->get_file_name(),
                                                   wizard->get_selected_files());
    run->start();
}

void output_page::on_page_changing(wxWizardEvent& event)
{
    if (event.GetPage() == this && is_running())
        event.Veto();
}

void output_page::log(const StrAsc& text)
{
    log_box->AppendText(make_wx_string(text));
    log_box->ShowPosition(log_box->GetLastPosition());
}

void output_page::show_files(const StrAsc& label, uint4 value, uint4 range)
{
    if (!label.empty())
        files_label->SetLabel(make_wx_string(label));
    progress.whole.set_done(value, range);
}

void output_page::show_file(const StrAsc& label, uint8 value, uint8 range)
{
    if (!label.empty())
        file_label->SetLabel(make_wx_string(label));
    progress.part.set_done(value, range);
}

// What failed and what was kept is in the log.
void output_page::run_ended(bool whole)
{
    progress.whole.finish(whole ? Tev::Gui::ProgressEnd::succeeded : Tev::Gui::ProgressEnd::failed);
    enable_wizard_next(wizard, true);
    // The archive just written, also under the name proposed and never
    // typed, is what a restore proposes next; a cut one is not.
    const StrAsc written = wizard->get_file_name();
    std::error_code failed;
    if (whole && std::filesystem::is_regular_file(written.to_string(), failed))
        wizard->set_file_name(written);
}

} // namespace BackupLoggerWizardHelpers

using namespace BackupLoggerWizardHelpers;

BackupLoggerWizard::BackupLoggerWizard(DevPelgramLogger& logger, DeviceHost& host) : logger(logger), host(host)
{
    const auto& connect = logger.get_connect_session();
    if (!connect)
        throw Tev::SharedPtrException<Tev::Tunevo::SessionBase>();
    manager = connect->get_manager();
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    SharedPtr<AppConfig> config = host.get_config();
    if (!config)
        throw Tev::SharedPtrException<AppConfig>();
    const StrAsc model = manager->get_model_no(true);   // throws without a description
    file_name = Tev::Tunevo::default_backup_name(config->get_last_backup(), config->work_dir, model,
                                                 Tev::Tunevo::backup_serial_number(*manager));
    Create(host.get_window(), id_wizard, backup_text(BackupText::title), wizard_side_picture(true));
    pages[0] = new intro_page(this);
    pages[2] = new logger_files_page(this);
    pages[3] = new output_page(this);
    pages[1] = new confirm_overwrite_page(this);
    for (int key : {0, 2, 3, 1})
        GetPageAreaSizer()->Add(pages[key]);
}

wxWizardPage* BackupLoggerWizard::get_page(int key) const
{
    auto found = pages.find(key);
    return found == pages.end() ? nullptr : found->second;
}

void BackupLoggerWizard::set_file_name(const StrAsc& name)
{
    file_name = name;
    if (SharedPtr<AppConfig> config = host.get_config())
        config->set_last_backup(name);
}

void run_backup_logger_wizard(DevPelgramLogger& logger, DeviceHost& host) { BackupLoggerWizard::run(logger, host); }

void BackupLoggerWizard::run(DevPelgramLogger& logger, DeviceHost& host)
{
    auto* wizard = new BackupLoggerWizard(logger, host);
    {
        wizard->CentreOnParent();
        Tev::Gui::run_wizard(*wizard, wizard->get_page(0));
    }
    wizard->Destroy();
}
