/*
 * Runs a three-page wizard that picks a backup archive, lets the user choose among its files, and
 * restores them to the logger. The pages share their state through the wizard: the first sets the
 * archive name, the second reads the archive and cuts the file list down to the choice, and the
 * third hands backup and list to RestoreClients. While that works, the last page passes it timer
 * and commit callbacks and shows its progress. Over an IP connection the first page shows a text
 * and leads nowhere. The outcome is left on the wizard, where run() picks it up after the dialog
 * closes.
 */
#include "apps/tunevo/logger/restore_logger_wizard.h"

#include "apps/tunevo/logger/restore_core/restore_plan.h"
#include "apps/tunevo/logger/restore_core/restore_strings.h"
#include "apps/tunevo/logger/wizard_parts.h"
#include "foundation/file_system.h"
#include "foundation/html.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

using Tev::SharedPtr;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::restore_strings;
namespace RestoreText = Tev::Tunevo::RestoreText;
namespace Palette = Tev::Gui::ToolPalette;

namespace {

// One value for the whole process, read when the restore page is shown. A change through
// set_reboot_wait therefore affects restores started afterwards, not one already running.
uint4 reboot_wait = Tev::Tunevo::RestoreClients::default_reboot_wait;

wxString restore_text(uint4 id) { return make_wx_string(restore_strings().get_string(id)); }

// Whether the name (UTF-8) is an existing file; a test that fails says no.
bool names_a_file(const StrAsc& name)
{
    if (name.empty())
        return false;
    std::error_code failed;
    // u8path is needed because the name is UTF-8, whatever the locale. The error_code form makes a
    // path that cannot be examined a plain no, not an exception. A folder also gives no.
    return std::filesystem::is_regular_file(std::filesystem::u8path(name.to_string()), failed) && !failed;
}

} // namespace

namespace RestoreLoggerWizardHelpers {

// The name box and browse button, with their events, are made only without an IP connection. That
// is why on_text_changed and on_browse use name_box untested, while on_page_changed, bound in both
// cases, tests it first.
intro_page::intro_page(RestoreLoggerWizard* wizard)
    : wxWizardPage(wizard), wizard(wizard), over_ip(wizard->get_host().uses_ip_connection())
{
    auto* html = new Tev::Gui::MyLinkedHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                  wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN);
    html->SetMinSize(wxSize(500, 400));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(html, 1, wxEXPAND | wxALL, 10);
    if (over_ip) {
        html->SetPage(restore_text(RestoreText::intro_over_ip));
    } else {
        html->SetPage(restore_text(RestoreText::intro));
        label = new wxStaticText(this, wxID_ANY, restore_text(RestoreText::input_file_name));
        name_box = new wxTextCtrl(this, id_name_box);
        browse = new wxButton(this, id_browse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(label, 0, wxALIGN_CENTRE_VERTICAL);
        row->AddSpacer(5);
        row->Add(name_box, 1, wxALIGN_CENTRE_VERTICAL);
        row->AddSpacer(3);
        row->Add(browse, 0, wxALIGN_CENTRE_VERTICAL);
        column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        Bind(wxEVT_TEXT, &intro_page::on_text_changed, this, id_name_box);
        Bind(wxEVT_BUTTON, &intro_page::on_browse, this, id_browse);
    }
    SetSizerAndFit(column);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &intro_page::on_page_changed, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &intro_page::on_page_changing, this);
}

// With no next page, the wizard shows Finish in place of Next.
wxWizardPage* intro_page::GetNext() const { return over_ip ? nullptr : wizard->get_page(1); }

void intro_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    if (name_box == nullptr)
        return;
    // SetValue sends its text event at once, so on_text_changed runs inside this call. With
    // loading still set, it does not store back the name that was just taken from the wizard. On
    // later visits the box keeps its text.
    if (loading)
        name_box->SetValue(make_wx_string(wizard->get_archive_name()));
    loading = false;
    // Needed on every visit, since the button may still be in the state another page gave it.
    wizard->enable_forward(names_a_file(make_str_asc(name_box->GetValue())));
    name_box->SetFocus();
}

void intro_page::on_text_changed(wxCommandEvent&)
{
    const StrAsc name = make_str_asc(name_box->GetValue());
    wizard->enable_forward(names_a_file(name));
    if (loading)
        return;
    // Stored at every edit, even when no such file exists, so the wizard's name always follows the
    // box. The configuration remembers it for the next run.
    wizard->set_archive_name(name);
    if (SharedPtr<AppConfig> config = wizard->get_host().get_config())
        config->set_last_backup(name);
}

void intro_page::on_browse(wxCommandEvent&)
{
    StrAsc folder;
    StrAsc file;
    Tev::split_file_path(&folder, &file, make_str_asc(name_box->GetValue()));
    if (SharedPtr<AppConfig> config = wizard->get_host().get_config())
        folder = config->dialog_folder(folder);
    wxFileDialog dialog(this, restore_text(RestoreText::select_input_file), make_wx_string(folder),
                        make_wx_string(file), restore_text(RestoreText::zip_filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dialog.CentreOnParent();
    // SetValue triggers on_text_changed, which stores the chosen name and updates the Next button,
    // so nothing more is needed here.
    if (Tev::Gui::show_modal(dialog) == wxID_OK)
        name_box->SetValue(dialog.GetPath());
}

void intro_page::on_page_changing(wxWizardEvent& event)
{
    // Over IP only Finish is offered, which ends the wizard untouched.
    if (!over_ip && !names_a_file(wizard->get_archive_name()))
        event.Veto();
}

choose_restore_files_page::choose_restore_files_page(RestoreLoggerWizard* wizard)
    : wxWizardPage(wizard), wizard(wizard), selected_mark(wizard_mark(true)), cleared_mark(wizard_mark(false)),
      drive_selected_mark(wizard_mark(true, 9)), drive_cleared_mark(wizard_mark(false, 9))
{
    label = new wxStaticText(this, wxID_ANY, restore_text(RestoreText::files_to_restore));
    palette = new Palette::Palette(this, id_palette, 2);
    palette->SetMinSize(wxSize(300, 200));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->AddSpacer(3);
    column->Add(palette, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(column);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &choose_restore_files_page::on_page_changed, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &choose_restore_files_page::on_page_changing, this);
    Bind(Palette::EVT_TOOL_CLICKED, &choose_restore_files_page::on_tool_selected, this, id_palette);
    Bind(Palette::EVT_TOOL_CATEGORY_CLICKED, &choose_restore_files_page::on_category_clicked, this, id_palette);
    // Key events do not travel up to the parent window, so this handler has to be bound on the
    // palette itself.
    palette->Bind(wxEVT_KEY_UP, &choose_restore_files_page::on_key_up, this);
}

wxWizardPage* choose_restore_files_page::GetPrev() const { return wizard->get_page(0); }
wxWizardPage* choose_restore_files_page::GetNext() const { return wizard->get_page(2); }

// Reads the archive anew on every visit. This brings back the files that on_page_changing dropped
// when the page was last left, and picks up a changed archive name.
void choose_restore_files_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    // Emptied before reading, so a failure leaves no tools whose ids point into a list that is no
    // longer there.
    palette->remove_all_categories();
    StrAsc failure;
    if (!wizard->read_archive(failure)) {
        wizard->enable_forward(false);
        // The box shows HTML, so the failure text is escaped; a "<" in a member's name would
        // otherwise be taken for markup.
        Tev::Gui::HtmlMessageDialog box(this, make_wx_string(Tev::Html::escape(failure, false)), false, wxString(),
                                        wxOK | wxICON_ERROR);
        box.SetTitle(restore_text(RestoreText::title));
        box.CentreOnParent();
        Tev::Gui::show_modal(box);
        return;
    }
    fill_palette();
    wizard->enable_forward(true);
    palette->SetFocus();
}

// Shows one tool per file under a category per drive. A tool's id is the file's index in the
// wizard's list, so that list must not change order or length while the tools are in use.
void choose_restore_files_page::fill_palette()
{
    int order = 0;
    std::map<std::string, int> drive_order;   // by the drive's UTF-8
    const auto& files = wizard->get_file_list();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const StrUni remote = Tev::Tunevo::backup_remote_name(*files[i]);
        const auto parts = Tev::Tunevo::split_remote_name(remote);
        if (!parts)
            continue;   // restored, but not offered for choice
        // Drives are numbered in the order they first appear. Files on drives A, B, A get the
        // orders 0, 1, 0, so both files of A land in one category.
        auto known = drive_order.find(parts->drive.to_utf8().to_string());
        if (known == drive_order.end())
            known = drive_order.emplace(parts->drive.to_utf8().to_string(), order++).first;
        const bool selected = Tev::Tunevo::backup_selected(*files[i]);
        palette->add_tool(int(i), make_wx_string(parts->name), make_wx_string(remote),
                          selected ? selected_mark : cleared_mark, make_wx_string(parts->drive),
                          make_wx_string(parts->drive), known->second);
    }
    // Done once all tools are in place, because a drive's mark depends on every file under it.
    for (const auto& category : palette->get_categories())
        mark_category(*category);
    palette->Refresh();
}

// Shows the selected mark only when every file of the drive is selected; with two of three
// selected the drive shows as cleared.
void choose_restore_files_page::mark_category(Palette::Category& category)
{
    bool all = true;
    for (const auto& tool : category.get_tools())
        all = all && Tev::Tunevo::backup_selected(*wizard->get_file_list().at(std::size_t(tool->get_id())));
    const wxBitmap& icon = all ? drive_selected_mark : drive_cleared_mark;
    category.set_icons(icon, icon);
}

// Flips one file. The choice itself is kept with the file's element, and the icons merely follow
// it, so the file's tool and its drive's mark are updated right after. An index outside the list
// is ignored.
void choose_restore_files_page::toggle(int index)
{
    auto& files = wizard->get_file_list();
    if (index < 0 || std::size_t(index) >= files.size())
        return;
    auto& element = *files[std::size_t(index)];
    const bool selected = !Tev::Tunevo::backup_selected(element);
    Tev::Tunevo::set_backup_selected(element, selected);
    for (const auto& category : palette->get_categories())
        for (const auto& tool : category->get_tools())
            if (tool->get_id() == index) {
                tool->set_icon(selected ? selected_mark : cleared_mark);
                mark_category(*category);
            }
}

void choose_restore_files_page::on_tool_selected(Palette::ToolSelectedEvent& event)
{
    if (event.get_tool() != nullptr)
        toggle(event.get_tool()->get_id());
    event.Skip();
}

void choose_restore_files_page::on_category_clicked(Palette::ToolCategoryClickedEvent& event)
{
    Palette::Category* category = event.get_category();
    event.veto = true;
    if (category == nullptr)
        return;
    auto& files = wizard->get_file_list();
    // A click on a drive clears all its files if any is selected, and selects them all otherwise.
    // With one of three selected, the first click clears that one and the second selects all
    // three. The drive's mark, by contrast, asks whether all are selected.
    bool any = false;
    for (const auto& tool : category->get_tools())
        any = any || Tev::Tunevo::backup_selected(*files.at(std::size_t(tool->get_id())));
    for (const auto& tool : category->get_tools()) {
        Tev::Tunevo::set_backup_selected(*files.at(std::size_t(tool->get_id())), !any);
        tool->set_icon(any ? cleared_mark : selected_mark);
    }
    mark_category(*category);
}

void choose_restore_files_page::on_key_up(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE && palette->get_current_tool() != nullptr)
        toggle(palette->get_current_tool()->get_id());
    else
        event.Skip();
}

// Cuts the wizard's list down to the selected files, which is what the restore page works on. This
// happens in both directions; going back loses nothing, as the next visit reads the archive again.
void choose_restore_files_page::on_page_changing(wxWizardEvent& event)
{
    auto& files = wizard->get_file_list();
    std::deque<SharedPtr<Tev::Xml::Element>> kept;
    for (const auto& element : files)
        if (Tev::Tunevo::backup_selected(*element))
            kept.push_back(element);
    // A skipped event's veto goes unheard: the wizard takes it only when handled.
    if (event.GetDirection() && wizard->get_backup() && !confirm_missing(*wizard->get_backup(), kept)) {
        event.Veto();
        return;
    }
    event.Skip();
    // Swapped only once the move is accepted. After a refusal the page stays up, and its tool ids
    // still have to match the full list.
    files.swap(kept);
}

bool choose_restore_files_page::confirm_missing(const Tev::Tunevo::BackupArchive& backup,
                                                const std::deque<SharedPtr<Tev::Xml::Element>>& chosen)
{
    const StrAsc question = Tev::Tunevo::missing_files_question(Tev::Tunevo::missing_listed_files(backup, chosen));
    // No question means that nothing is missing, so the page may be left without asking.
    if (question.empty())
        return true;
    // Escaping has to come before the line breaks are put in, or the <br> tags would be escaped as
    // well.
    std::string html = Tev::Html::escape(question, false).to_string();
    // The search goes on after the four characters of "<br>". In "a\nb" the break is found at 1,
    // the text becomes "a<br>b", and the search continues at 5.
    for (std::size_t at = html.find('\n'); at != std::string::npos; at = html.find('\n', at + 4))
        html.replace(at, 1, "<br>");
    // No is the default button, so pressing Enter without reading does not start the restore.
    Tev::Gui::HtmlMessageDialog box(this, make_wx_string(StrAsc(html.c_str())), false, wxString(),
                                    wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    box.SetTitle(restore_text(RestoreText::title));
    box.CentreOnParent();
    return Tev::Gui::show_modal(box) == wxID_YES;
}

restore_page::restore_page(RestoreLoggerWizard* wizard) : wxWizardPage(wizard), wizard(wizard)
{
    const WizardRunControls controls = add_wizard_run_controls(this);
    log_box = controls.log;
    step_label = controls.upper_label;
    step_bar = controls.upper_gauge;
    detail_label = controls.lower_label;
    file_bar = controls.lower_gauge;
    progress.draw_on(controls);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &restore_page::on_page_changed, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &restore_page::on_page_changing, this);
    Bind(wxEVT_WIZARD_CANCEL, &restore_page::on_cancel, this);
}

restore_page::~restore_page() = default;

// Back leads to the first page, so the choice page is reached only by going forward, and it reads
// the archive again on the way.
wxWizardPage* restore_page::GetPrev() const { return wizard->get_page(0); }

// Showing the page starts the restore at once. Both buttons are disabled first, and restore_done
// enables Next again after a complete restore.
void restore_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    log_box->Clear();
    wizard->enable_forward(false);
    wizard->enable_backward(false);
    DevPelgramLogger& logger = wizard->get_logger();
    DeviceHost& host = wizard->get_host();
    Tev::Tunevo::RestoreClients::Connection connection;
    connection.server = host.get_server();
    // Without a connect session the manager keeps its initial value; likewise the reboot limit
    // below when there is no configuration.
    if (const auto& connect = logger.get_connect_session())
        connection.manager = connect->get_manager();
    connection.library = host.get_library();
    connection.timer = host.get_timer();
    connection.logger_name = logger.get_server_device_name();
    connection.reboot_wait = RestoreLoggerWizard::get_reboot_wait();
    if (SharedPtr<AppConfig> config = host.get_config())
        connection.reboot_limit = config->restore_reboot_limit_ms;
    progress.restart();
    // Stored in clients before start() is called, so a commit or timer callback that arrives
    // during the start already finds it. Any earlier run is replaced.
    clients.reset(new Tev::Tunevo::RestoreClients(*this, connection, wizard->get_backup(), wizard->get_file_list()));
    clients->start();
}

void restore_page::log(const StrAsc& text) { log_box->AppendText(make_wx_string(text)); }

void restore_page::show_step(const StrAsc& label, uint4 value, uint4 range)
{
    const wxString shown = make_wx_string(label);
    // Setting the label and laying out the page only on a real change spares the work when just
    // the numbers move.
    if (step_label->GetLabel() != shown) {
        step_label->SetLabel(shown);
        // A label of two lines takes its room from the log.
        Layout();
    }
    progress.whole.set_done(value, range);
}

void restore_page::show_file(const StrAsc& detail, uint4 value, uint4 range)
{
    detail_label->SetLabel(make_wx_string(detail));
    progress.part.set_done(value, range);
}

// Marks the restore as done in both cases, so run() also tells the host after a failure. Next
// stays disabled after a failure, which leaves Cancel as the way out.
void restore_page::restore_done(bool complete)
{
    progress.whole.finish(complete ? Tev::Gui::ProgressEnd::succeeded : Tev::Gui::ProgressEnd::failed);
    wizard->set_restore_done();
    if (complete)
        wizard->enable_forward(true);
}

// This and the next two handlers hand the event on to the running restore. One that comes before
// the page has been shown finds no clients and is dropped.
void restore_page::on_commit_complete(Tev::Tunevo::SettingsManager* manager, bool cancelled)
{
    if (clients)
        clients->on_complete(manager, cancelled);
}

void restore_page::on_commit_failed(Tev::Tunevo::SettingsManager* manager, int4 outcome)
{
    if (clients)
        clients->on_commit_failure(manager, outcome);
}

void restore_page::on_timer(uint4 id)
{
    if (clients)
        clients->on_one_shot_fired(id);
}

void restore_page::on_page_changing(wxWizardEvent& event)
{
    // Refuses to leave while the restore does not allow it, whatever state the buttons are in.
    if (!clients || !clients->may_leave())
        event.Veto();
}

void restore_page::on_cancel(wxWizardEvent& event)
{
    event.Skip();
    progress.whole.request_cancel();
    if (clients) {
        using State = Tev::Tunevo::RestoreSequence::State;
        // Taken before cancel(), which may change the state; the test below needs to know what was
        // interrupted.
        const State was = clients->state();
        clients->cancel();
        // A restore stopped by a failure has said so on this page already.
        if (was != State::ready && was != State::stopped && was != State::complete)
            wizard->set_cut_report(clients->report());
    }
    // Set even when the restore was cut short, so run() still calls the host afterwards.
    wizard->set_restore_done();
}

} // namespace RestoreLoggerWizardHelpers

using namespace RestoreLoggerWizardHelpers;

void RestoreLoggerWizard::set_reboot_wait(uint4 milliseconds) { reboot_wait = milliseconds; }
uint4 RestoreLoggerWizard::get_reboot_wait() { return reboot_wait; }

RestoreLoggerWizard::RestoreLoggerWizard(DevPelgramLogger& logger, DeviceHost& host) : logger(logger), host(host)
{
    Create(host.get_window(), id_wizard, restore_text(RestoreText::title), wizard_side_picture(false));
    if (SharedPtr<AppConfig> config = host.get_config()) {
        archive_name = config->get_last_backup();
        // Without a remembered backup, a name in the work folder is offered. Both "/data" and
        // "/data/" give "/data/logger-backup.zip", and an empty folder gives just
        // "logger-backup.zip".
        if (archive_name.empty()) {
            std::string folder = config->work_dir.to_string();
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            archive_name = StrAsc((folder + "logger-backup.zip").c_str());
        }
    }
    // The pages are child windows of the wizard and ask it for its host while being built, so
    // Create and the host member must come first.
    pages[0] = new intro_page(this);
    pages[1] = new choose_restore_files_page(this);
    pages[2] = new restore_page(this);
    // Adding all pages to the sizer makes the wizard large enough for the biggest of them, so it
    // need not grow between pages.
    for (const auto& [number, page] : pages)
        GetPageAreaSizer()->Add(page);
}

wxWizardPage* RestoreLoggerWizard::get_page(int number) const
{
    auto found = pages.find(number);
    return found == pages.end() ? nullptr : found->second;
}

// Drops the old backup and list before trying the new archive. After a failure the backup is
// unbound and the list empty, so nothing of an earlier archive can be restored by mistake; failure
// then holds the text for the user.
bool RestoreLoggerWizard::read_archive(StrAsc& failure)
{
    backup.clear();
    file_list.clear();
    try {
        backup.bind(new Tev::Tunevo::BackupArchive(archive_name.to_string()));
        file_list = backup->file_list();
        return true;
    } catch (const std::exception& e) {
        backup.clear();
        failure = StrAsc(e.what());
        return false;
    }
}

const Tev::Tunevo::ZipEntry* RestoreLoggerWizard::find_entry(const StrUni& name) const
{
    return backup ? backup->find_entry(name) : nullptr;
}

// False means that no such member exists or no archive is loaded, and bytes is then empty. The
// member's declared size is passed as the limit for reading it.
bool RestoreLoggerWizard::read_entry(std::string& bytes, const StrUni& name) const
{
    bytes.clear();
    const Tev::Tunevo::ZipEntry* entry = find_entry(name);
    if (entry == nullptr)
        return false;
    bytes = backup->read_all(*entry, entry->size);
    return true;
}

void RestoreLoggerWizard::enable_forward(bool enable) { enable_wizard_next(this, enable); }

void RestoreLoggerWizard::enable_backward(bool enable)
{
    // The button is looked up by its id, and nothing happens if it is not found.
    if (wxWindow* button = FindWindow(wxID_BACKWARD))
        button->Enable(enable);
}

void RestoreLoggerWizard::run(DevPelgramLogger& logger, DeviceHost& host)
{
    auto* wizard = new RestoreLoggerWizard(logger, host);
    {
        wizard->CentreOnParent();
        Tev::Gui::run_wizard(*wizard, wizard->get_page(0));
    }
    // Both results are copied before Destroy, after which the wizard must not be touched.
    const bool done = wizard->get_restore_done();
    const StrAsc cut = wizard->cut_report;
    wizard->Destroy();
    if (!cut.empty()) {
        // Shown after the wizard has been given up, so its parent is the host's window.
        wxMessageDialog told(host.get_window(), make_wx_string(cut), restore_text(RestoreText::title),
                             wxOK | wxICON_WARNING | wxCENTRE);
        Tev::Gui::show_modal(told);
    }
    // Comes last, so the host acts after the user has closed the report of a cut restore. A wizard
    // cancelled on an earlier page does not set the flag through on_cancel, which belongs to the
    // restore page.
    if (done)
        host.show_comm_error(StrAsc(), SharedPtr<Tev::Tunevo::ConfigSummary>(), false);
}
