/*
 * Leads the user through recovering data in seven numbered pages: intro, choosing or sending a
 * program, compiling it, collection settings, collection, the choice of how to end, and the final
 * command. Pages find their neighbours by number through the wizard, which also holds what they
 * share: program name, station name, midnight setting, final disposition and progress flags. The
 * program list and the two command pages start their device work when shown and get the answer in
 * on_complete, where an answer from a replaced client is ignored. Next is held or freed according
 * to those answers, and cancelling consults the progress flags.
 */
#include "apps/tunevo/logger/data_recovery_wizard.h"

#include "apps/tunevo/logger/core/logger_page_texts.h"
#include "apps/tunevo/logger/core/recovery_rules.h"
#include "apps/tunevo/logger/core/recovery_strings.h"
#include "apps/tunevo/logger/recovery_collection_page.h"
#include "apps/tunevo/logger/recovery_texts.h"
#include "apps/tunevo/logger/send_program_dialog.h"
#include "apps/tunevo/logger/wizard_parts.h"
#include "apps/tunevo/server/server.h"
#include "foundation/html.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <sstream>

using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
using namespace DataRecoveryHelpers;

namespace {

template <typename Client>
StrAsc client_outcome(uint4 outcome)
{
    std::ostringstream text;
    Client::format_outcome(text, outcome);
    return StrAsc(text.str().c_str());
}

Tev::Gui::MyLinkedHtmlWindow* make_html(wxWindow* parent)
{
    return new Tev::Gui::MyLinkedHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN, "htmlwindow");
}

// What page 6 says when the logger refused its command.
uint4 final_failure_text(const DataRecoveryWizard* wizard)
{
    // Disposition 1 is recompile and anything else counts as resume, matching the order of the
    // radio buttons on page 5.
    return wizard->get_final_disposition() == 1 ? RecoveryText::recompile_failed : RecoveryText::resume_failed;
}

// The local handle ends on return, so the reference relies on the host keeping its config. A
// missing config is thrown, not returned as null.
AppConfig& config_of(DataRecoveryWizard* wizard)
{
    Tev::SharedPtr<AppConfig> config = wizard->get_host().get_config();
    if (!config)
        throw Tev::SharedPtrException<AppConfig>();
    return *config;
}

} // namespace

namespace DataRecoveryWizardHelpers {

// Throws if there is no server or it has no network mapper. The pages here call it inside a try
// block and turn the exception into a failed start.
Veyra::ClientBase* server_router(DeviceHost& host)
{
    Server* server = host.get_server();
    if (server == nullptr || !server->get_network_mapper())
        throw Tev::SharedPtrException<Server>();
    return server->get_network_mapper().get_rep();
}

// Page 0 -----------------------------------------------------------------

intro_page::intro_page(DataRecoveryWizard* wizard) : wxWizardPage(wizard), wizard(wizard)
{
    html = make_html(this);
    html->SetMinSize(wxSize(500, 400));
    html->SetPage(recovery_format(RecoveryText::intro, {wizard->get_logger().get_recovery_conditions().c_str()}));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(html, 1, wxEXPAND | wxALL, 10);
    SetSizer(column);
}

// Looked up on each call: page 1 does not exist yet when this page is constructed.
wxWizardPage* intro_page::GetNext() const { return wizard->get_page(1); }

// Page 1 -----------------------------------------------------------------

select_program_page::select_program_page(DataRecoveryWizard* wizard) : wxWizardPage(wizard), wizard(wizard)
{
    auto* caption = new wxStaticText(this, wxID_ANY, recovery_text(RecoveryText::select_program));
    list = new Tev::Gui::MyListBox(this, id_programs);
    send = new Tev::Gui::MyButton(this, id_send, recovery_text(RecoveryText::send_button));
    status = new wxStaticText(this, wxID_ANY, wxString());
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(caption);
    left->AddSpacer(2);
    left->Add(list, 1, wxEXPAND);
    left->Add(status, 0, wxEXPAND | wxTOP, 5);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->AddStretchSpacer();
    right->Add(send);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 1, wxEXPAND | wxALL, 10);
    row->Add(right, 0, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 10);
    SetSizer(row);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &select_program_page::on_page_changed, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &select_program_page::on_page_changing, this);
    Bind(wxEVT_LISTBOX, &select_program_page::on_selected, this, id_programs);
    Bind(wxEVT_BUTTON, &select_program_page::on_send, this, id_send);
}

// The lister goes before the list and status controls that its answer would write to.
select_program_page::~select_program_page() { lister.clear(); }

wxWizardPage* select_program_page::GetPrev() const { return wizard->get_page(0); }
wxWizardPage* select_program_page::GetNext() const { return wizard->get_page(2); }

// Wrapping puts line breaks into the label itself, so the full text is set anew each time. The
// width is the page's less 20, but at least 200: a 500 wide page wraps at 480, and one not yet
// laid out wraps at 200. The layout follows because the number of lines may have changed.
void select_program_page::show_status(const wxString& text)
{
    status->SetLabel(text);
    status->Wrap(std::max(GetClientSize().x - 20, 200));
    Layout();
}

void select_program_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    if (event.GetPage() != this)
        return;
    list->SetFocus();
    show_status(wxString());
    // Back from a page that held Next: leaving is this page's own rule.
    enable_wizard_next(wizard, true);
    // A new lister for each visit, so the list is asked for again after Back. An answer to the
    // earlier one no longer matches and is dropped in on_complete.
    lister.bind(new Veyra::Device::FileLister);
    // Set before the start, so an answer or an exception that comes during it has the last word.
    listing = true;
    try {
        lister->set_device_name(wizard->get_logger().get_server_device_name());
        lister->start(this, server_router(wizard->get_host()));
    } catch (const std::exception& error) {
        listing = false;
        lister.clear();
        show_status(recovery_format(RecoveryText::listing_failed, {error.what()}));
    }
}

// Fills the list from the files on the logger. The handle is left in place afterwards and is
// replaced on the next visit or cleared by the destructor.
void select_program_page::on_complete(Veyra::Device::FileLister* from, uint4 outcome,
                                      const Veyra::Device::FileListerHelpers::files_type& files)
{
    if (from != lister.get_rep())
        return;
    listing = false;
    if (outcome != Veyra::Device::FileListerClient::outcome_success) {
        // The list stays as it was; a program can still be sent.
        show_status(recovery_format(RecoveryText::listing_failed,
                                    {files_failure(outcome).c_str()}));
        return;
    }
    const DevPelgramLogger& logger = wizard->get_logger();
    // The predicate lets the logger decide which names are programs. The current program name is
    // passed in, so an earlier choice can be found again in the new list.
    ProgramList programs = list_programs(files, wizard->get_program_name(), [&](const StrAsc& name) {
        return logger.is_program_file(StrUni(name.c_str(), true));
    });
    // The wizard takes over the name that goes with the new list. It has to be set by hand, as
    // selecting from code below raises no event for on_selected.
    wizard->set_program_name(programs.program_name);
    list->Clear();
    for (const StrAsc& item : programs.items)
        list->Append(make_wx_string(item));
    // A negative index means that no item is to be selected.
    if (programs.selected >= 0)
        list->SetSelection(programs.selected);
}

void select_program_page::on_selected(wxCommandEvent& event)
{
    if (event.GetSelection() >= 0)
        wizard->set_program_name(make_str_asc(list->GetString(unsigned(event.GetSelection()))));
}

// Next is enabled on this page even with no program chosen, so the empty name is caught here and
// the reason shown in the status line.
void select_program_page::on_page_changing(wxWizardEvent& event)
{
    if (event.GetPage() == this && wizard->get_program_name().empty()) {
        event.Veto();
        show_status(recovery_text(RecoveryText::no_program_chosen));
    }
}

// Sends a program file from the computer and then makes it the chosen one. Leaving either dialog
// early changes neither the list nor the program name. Any exception, a missing config included,
// ends up in the status line.
void select_program_page::on_send(wxCommandEvent&)
{
    try {
        AppConfig& config = config_of(wizard);
        wxString path;
        wxString folder;
        wxString name;
        {
            // The name alone, as the logger control page stores it too (the
            // dialog takes no folder in its file name).
            wxFileDialog dialog(this, recovery_text(RecoveryText::select_program),
                                make_wx_string(config.dialog_folder(config.get_prog_dir())),
                                wxFileName(make_wx_string(config.get_prog_name())).GetFullName(),
                                make_wx_string(wizard->get_logger().get_os_file_filter()),
                                wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            dialog.CentreOnParent();
            if (Tev::Gui::show_modal(dialog) != wxID_OK)
                return;
            path = dialog.GetPath();
            folder = dialog.GetDirectory();
            name = dialog.GetFilename();
        }
        // Stored whatever the send does after.
        config.set_prog_dir(make_str_asc(folder));
        config.set_prog_name(make_str_asc(name));
        show_status(wxString());
        dlg_send_program sender(this, make_str_asc(path), wizard->get_logger(), wizard->get_host());
        int result = wxID_CANCEL;
        {
            result = Tev::Gui::show_modal(sender);
        }
        if (result != wxID_OK) {
            // A send that the user cancelled has no failure text, so the status line stays blank;
            // a send that failed shows its reason.
            if (!sender.get_failure().empty())
                show_status(recovery_format(RecoveryText::send_failed, {sender.get_failure().c_str()}));
            return;
        }
        // The list control is the only store of the items, so they are copied out for
        // select_sent_program to work on.
        ProgramList programs;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            programs.items.push_back(make_str_asc(list->GetString(i)));
        select_sent_program(programs, sender.get_file_name());
        // Only the last item is copied back, so this relies on at most one being added, and at the
        // end. With 3 items in the control and 4 returned, the fourth is appended; with 3
        // returned, the list is left as it is.
        if (programs.items.size() > list->GetCount())
            list->Append(make_wx_string(programs.items.back()));
        list->SetSelection(programs.selected);
        wizard->set_program_name(programs.program_name);
    } catch (const std::exception& error) {
        show_status(recovery_format(RecoveryText::send_failed, {error.what()}));
    }
}

// Pages 2 and 6 ----------------------------------------------------------

program_command_page::program_command_page(DataRecoveryWizard* wizard, bool final_page)
    : wxWizardPage(wizard), wizard(wizard), final_page(final_page)
{
    // One class serves both command pages. final_page decides the neighbours, the command sent,
    // the texts, and whether failed statistics hold the user back.
    text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(text, 1, wxEXPAND | wxALL, 10);
    SetSizer(column);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &program_command_page::on_page_changed, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &program_command_page::on_page_changing, this);
}

program_command_page::~program_command_page()
{
    controller.clear();
    getter.clear();
}

wxWizardPage* program_command_page::GetPrev() const { return wizard->get_page(final_page ? 5 : 1); }
// Having no next page makes the wizard show Finish in place of Next, so enabling Next on the final
// page enables Finish.
wxWizardPage* program_command_page::GetNext() const { return final_page ? nullptr : wizard->get_page(3); }

// Sends the command every time the page is shown, so going Back and forward again repeats it. Next
// stays off until the statistics that follow the command have been handled.
void program_command_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    if (event.GetPage() != this)
        return;
    enable_wizard_next(wizard, false);
    // With getter emptied here and controller replaced below, late answers from an earlier visit
    // match neither handle and are ignored.
    getter.clear();
    controller.bind(new Veyra::Device::FileController);
    const StrAsc& program = wizard->get_program_name();
    // 21 is the command of the compile page. The final page replaces it with 1 to recompile or 12
    // to resume.
    uint4 command = 21;
    if (!final_page) {
        text->ChangeValue(recovery_format(RecoveryText::compiling, {program.c_str()}));
    } else if (wizard->get_final_disposition() == 1) {
        command = 1;
        text->ChangeValue(recovery_text(RecoveryText::recompiling));
    } else {
        command = 12;
        text->ChangeValue(recovery_text(RecoveryText::resuming));
    }
    // The final command is about to be sent again, so an earlier success no longer counts when the
    // user cancels.
    if (final_page)
        wizard->set_final_done(false);
    try {
        controller->set_device_name(wizard->get_logger().get_server_device_name());
        controller->set_command(command);
        controller->set_file_name(program);
        controller->start(this, server_router(wizard->get_host()));
        // From here on the logger may hold its program stopped.
        if (!final_page)
            wizard->set_compile_sent();
    } catch (const std::exception& error) {
        // No answer will come for a command that did not start. The handle is dropped and Next
        // stays off, leaving Back as the way to try again.
        controller.clear();
        text->ChangeValue(recovery_format(final_page ? final_failure_text(wizard) : uint4(RecoveryText::compile_failed),
                                          {program.c_str(), error.what()}));
    }
}

// Second half of both commands: the logger accepted the command, and the statistics tell which
// program runs and how it compiled.
void program_command_page::start_statistics()
{
    getter.bind(new Veyra::Device::ProgramStatsGetter);
    try {
        getter->set_device_name(wizard->get_logger().get_server_device_name());
        getter->set_option_flag(true);
        getter->start(this, server_router(wizard->get_host()));
    } catch (const std::exception&) {
        getter.clear();
        // A start that failed is passed on as an answer. It gets past the sender check because
        // getter was just cleared, so null is compared with null. Without that clear the call
        // would be ignored and the page would wait for ever.
        on_complete(nullptr, Veyra::Device::ProgramStatsGetterClient::outcome_unknown, {});
    }
}

void program_command_page::on_complete(Veyra::Device::FileController* from, uint4 outcome)
{
    if (from != controller.get_rep())
        return;
    const StrAsc message = client_outcome<Veyra::Device::FileController>(outcome);
    controller.clear();
    if (outcome == Veyra::Device::FileControllerClient::outcome_success) {
        // Success alone does not free Next; that is left to the statistics answer.
        start_statistics();
        return;
    }
    // A resume or recompile refused leaves the program stopped: said so, and
    // Finish stays off (Back tries again, Cancel asks).
    text->ChangeValue(recovery_format(final_page ? final_failure_text(wizard) : uint4(RecoveryText::compile_failed),
                                      {wizard->get_program_name().c_str(), message.c_str()}));
}

void program_command_page::on_complete(Veyra::Device::ProgramStatsGetter* from, uint4 outcome,
                                       const Veyra::Device::program_stats_type& stats)
{
    if (from != getter.get_rep())
        return;
    getter.clear();
    const bool read = outcome == Veyra::Device::ProgramStatsGetterClient::outcome_success;
    // By now the resume or recompile has been accepted, so unread statistics do not spoil it: the
    // text is shown with empty fields, final_done is set and Finish is enabled. On the compile
    // page the same failure keeps Next off.
    if (final_page) {
        const Veyra::Device::program_stats_type shown = read ? stats : Veyra::Device::program_stats_type();
        // A resumed program was not compiled: the text says what was done.
        const uint4 done = wizard->get_final_disposition() == 1 ? uint4(RecoveryText::completed)
                                                                : uint4(RecoveryText::resumed);
        text->ChangeValue(recovery_format(done, {shown.running_program.c_str(), shown.compile_result.c_str()}));
        wizard->set_final_done(true);
        enable_wizard_next(wizard, true);
        return;
    }
    if (!read) {
        text->ChangeValue(recovery_format(
            RecoveryText::statistics_failed,
            {wizard->get_program_name().c_str(), client_outcome<Veyra::Device::ProgramStatsGetter>(outcome).c_str()}));
        return;
    }
    text->ChangeValue(recovery_format(RecoveryText::compiled, {stats.running_program.c_str(),
                                                               stats.compile_result.c_str(),
                                                               stats.os_version.c_str()}));
    // Becomes the proposed station name on page 3, where the user can change it. Compiling again
    // replaces such a change.
    wizard->set_station_name(stats.last_text);
    enable_wizard_next(wizard, true);
}

// Next is already off while an answer is pending, so in practice this stops Back. Cancel takes its
// own path through on_cancel.
void program_command_page::on_page_changing(wxWizardEvent& event)
{
    if (event.GetPage() == this && is_busy())
        event.Veto();
}

// Page 3 -----------------------------------------------------------------

configure_tables_page::configure_tables_page(DataRecoveryWizard* wizard) : wxWizardPage(wizard), wizard(wizard)
{
    auto* destination_label = new wxStaticText(this, wxID_ANY, recovery_text(RecoveryText::destination));
    destination = new Tev::Gui::MyTextCtrl(this, id_destination);
    browse = new Tev::Gui::MyButton(this, id_browse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* station_label = new wxStaticText(this, wxID_ANY, recovery_text(RecoveryText::station));
    station = new Tev::Gui::MyTextCtrl(this, id_station);
    midnight = new Tev::Gui::MyCheckBox(this, id_midnight, recovery_text(RecoveryText::midnight));
    help = make_html(this);
    help->SetMinSize(wxSize(-1, 120));
    auto* folder_row = new wxBoxSizer(wxHORIZONTAL);
    folder_row->Add(destination, 1);
    folder_row->AddSpacer(3);
    folder_row->Add(browse, 0, wxALIGN_CENTRE_VERTICAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    grid->Add(destination_label, 0, wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL);
    grid->Add(folder_row, 0, wxEXPAND);
    grid->Add(station_label, 0, wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL);
    grid->Add(station, 0, wxEXPAND);
    // Fills the label column of the third row, so the check box lines up under the text fields.
    grid->AddSpacer(10);
    grid->Add(midnight);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 10);
    column->Add(help, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(column);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &configure_tables_page::on_page_changed, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &configure_tables_page::on_page_changing, this);
    Bind(wxEVT_BUTTON, &configure_tables_page::on_browse, this, id_browse);
    // One handler covers the whole id range and tells the controls apart by id, so a control given
    // help must have an id within it.
    Bind(wxEVT_HELP, &configure_tables_page::on_help, this, id_help_first, id_help_last);
    // GTK sends no help event for F1: each control raises it itself.
    for (wxWindow* control : std::initializer_list<wxWindow*>{destination, browse, station, midnight})
        control->Bind(wxEVT_KEY_DOWN, &configure_tables_page::on_key_down, this);
}

wxWizardPage* configure_tables_page::GetPrev() const { return wizard->get_page(1); }
wxWizardPage* configure_tables_page::GetNext() const { return wizard->get_page(4); }

// Loads the fields on each visit. The folder comes from the config, or is the work folder if none
// was stored; the other two come from the wizard, where leaving the page put them.
void configure_tables_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    if (event.GetPage() != this)
        return;
    AppConfig& config = config_of(wizard);
    const StrAsc folder = config.get_last_collect_dir();
    destination->ChangeValue(make_wx_string(folder.empty() ? config.work_dir : folder));
    station->ChangeValue(make_wx_string(wizard->get_station_name()));
    midnight->SetValue(wizard->get_midnight_is_24());
    destination->SetFocus();
}

// Runs for Back as well as Next, so edits survive in either direction.
void configure_tables_page::on_page_changing(wxWizardEvent& event)
{
    if (event.GetPage() != this)
        return;
    config_of(wizard).set_last_collect_dir(make_str_asc(destination->GetValue()));
    wizard->set_station_name(make_str_asc(station->GetValue()));
    wizard->set_midnight_is_24(midnight->GetValue());
}

// The dialog opens at the folder now in the field, and cancelling leaves the field untouched.
void configure_tables_page::on_browse(wxCommandEvent&)
{
    wxDirDialog dialog(this, recovery_text(RecoveryText::destination), destination->GetValue(),
                       wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    dialog.CentreOnParent();
    if (Tev::Gui::show_modal(dialog) == wxID_OK)
        destination->SetValue(dialog.GetPath());
}

void configure_tables_page::on_help(wxHelpEvent& event)
{
    uint4 text_id = 0;
    switch (event.GetId()) {
    case id_station:
        text_id = RecoveryText::station_help;
        break;
    case id_midnight:
        text_id = RecoveryText::midnight_help;
        break;
    case id_destination:
    // The browse button only fills in the destination, so both show the same help.
    case id_browse:
        text_id = RecoveryText::destination_help;
        break;
    default:
        return;
    }
    help_text = recovery_text(text_id);
    help->SetPage(help_text);
}

// Turns a plain F1 into a help event. Any other key is skipped on, as the text fields would
// otherwise not receive what is typed.
void configure_tables_page::on_key_down(wxKeyEvent& event)
{
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (event.GetKeyCode() != WXK_F1 || event.HasAnyModifiers() || control == nullptr) {
        event.Skip();
        return;
    }
    wxHelpEvent help_event(wxEVT_HELP, control->GetId(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
    help_event.SetEventObject(control);
    // Sent to the control itself: a help event travels up through the parents like a command, and
    // so reaches on_help on this page with the control's id.
    control->GetEventHandler()->ProcessEvent(help_event);
}

// Page 5 -----------------------------------------------------------------

final_config_page::final_config_page(DataRecoveryWizard* wizard) : wxWizardPage(wizard), wizard(wizard)
{
    // The index of a choice is the disposition itself: 0 resumes and 1 recompiles. Changing the
    // order here would change which command page 6 sends.
    const wxString choices[] = {recovery_text(RecoveryText::resume_choice),
                                recovery_text(RecoveryText::recompile_choice)};
    choice = new wxRadioBox(this, id_disposition, recovery_text(RecoveryText::final_disposition), wxDefaultPosition,
                            wxDefaultSize, 2, choices, 2, wxRA_SPECIFY_ROWS);
    choice->SetSelection(wizard->get_final_disposition());
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(choice, 1, wxEXPAND | wxALL, 10);
    SetSizer(column);
    Bind(wxEVT_RADIOBOX, &final_config_page::on_choice, this, id_disposition);
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &final_config_page::on_page_changed, this);
}

void final_config_page::on_page_changed(wxWizardEvent& event)
{
    event.Skip();
    // Back from a command the logger refused, which held Next: choosing is
    // this page's own.
    if (event.GetPage() == this)
        enable_wizard_next(wizard, true);
}

wxWizardPage* final_config_page::GetPrev() const { return wizard->get_page(4); }
wxWizardPage* final_config_page::GetNext() const { return wizard->get_page(6); }

void final_config_page::on_choice(wxCommandEvent& event) { wizard->set_final_disposition(event.GetSelection()); }

} // namespace DataRecoveryWizardHelpers

namespace Pages = DataRecoveryWizardHelpers;

// The config is checked before any window is made, so a wizard without one is refused at once and
// not on a later page.
DataRecoveryWizard::DataRecoveryWizard(DevPelgramLogger& logger, DeviceHost& host) : logger(logger), host(host)
{
    if (!host.get_config())
        throw Tev::SharedPtrException<AppConfig>();
    Create(host.get_window(), id_wizard, recovery_text(RecoveryText::title), make_wizard_bitmap());
    // The keys are the numbers that the pages use in GetPrev and GetNext, so a page moved here
    // must be renumbered there too.
    pages[0] = new Pages::intro_page(this);
    pages[1] = new Pages::select_program_page(this);
    pages[2] = new Pages::compile_page(this);
    pages[3] = new Pages::configure_tables_page(this);
    pages[4] = new Pages::data_collection_page(this);
    pages[5] = new Pages::final_config_page(this);
    pages[6] = new Pages::recompile_page(this);
    // The page area takes its minimum size from the pages added to it, so the wizard is large
    // enough for the biggest from the start.
    for (const auto& [number, page] : pages)
        GetPageAreaSizer()->Add(page);
    Bind(wxEVT_WIZARD_CANCEL, &DataRecoveryWizard::on_cancel, this);
}

// Decides from the progress so far whether leaving needs a question. For example, after a compile
// command was started and before the final one succeeded, compile_sent is true and final_done
// false. A question id of 0 closes without asking; otherwise anything but Yes keeps the wizard
// open, with a running collection undisturbed.
void DataRecoveryWizard::on_cancel(wxWizardEvent& event)
{
    RecoveryProgress progress;
    progress.compile_sent = compile_sent;
    progress.final_done = final_done;
    auto* collection = dynamic_cast<Pages::data_collection_page*>(get_page(4));
    if (collection != nullptr)
        progress.collecting = collection->is_working();
    const uint4 question = cancel_question(progress);
    if (question != 0 && Tev::Gui::message_box(recovery_text(question), recovery_text(RecoveryText::title),
                                               wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES) {
        event.Veto();
        return;
    }
    // Stopped now: the wizard window goes only later, and a table that
    // ended in between would still take its file's name.
    if (collection != nullptr)
        collection->stop();
    event.Skip();
}

// An unknown number gives null, which the wizard takes as no page in that direction.
wxWizardPage* DataRecoveryWizard::get_page(int number) const
{
    auto found = pages.find(number);
    return found == pages.end() ? nullptr : found->second;
}

void run_data_recovery_wizard(DevPelgramLogger& logger, DeviceHost& host) { DataRecoveryWizard::run(logger, host); }

// Shows the wizard and returns once it has closed, whether finished or cancelled. It lives on the
// heap because Destroy() deletes a window in its own time, after events still waiting for it; its
// pages go with it as child windows.
void DataRecoveryWizard::run(DevPelgramLogger& logger, DeviceHost& host)
{
    auto* wizard = new DataRecoveryWizard(logger, host);
    {
        wizard->CentreOnParent(wxBOTH);
        Tev::Gui::run_wizard(*wizard, wizard->get_page(0));
    }
    wizard->Destroy();
}
