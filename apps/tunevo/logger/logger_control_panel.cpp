/*
 * Runs the control page of a logger: it compares and sets the clock, sends and retrieves the
 * program, changes the station name, formats the CPU drive and shows program statistics. Each task
 * has its own client, started over the server's mapper, and a non-null client marks that task as
 * running. A one-second schedule starts clock checks, which give way to a send and to open dialogs
 * through checks_allowed. Settings notices start the statistics reads. The start of a send,
 * retrieve or format narrows the operation buttons, and its completion releases the client and
 * opens them again.
 */
#include "apps/tunevo/logger/logger_control_panel.h"

#include "apps/tunevo/logger/core/logger_page_rules.h"
#include "apps/tunevo/logger/core/logger_page_texts.h"
#include "apps/tunevo/logger/server_mapper.h"
#include "apps/tunevo/server/server.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/message_box.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"
#include "veyra/harvex/network_mapper.h"
#include "veyra/settings/device_record_settings.h"
#include "veyra/settings/simple_settings.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <sstream>

using namespace Tev::Tunevo;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_str_uni;
using Tev::Gui::make_wx_string;

namespace {

wxString control_text(uint4 id)
{
    return make_wx_string(logger_control_strings().get_string(id));
}

// The program information setting of the logger (its compile time tells a
// new program).
constexpr uint4 program_info_setting = 13;
// The server's clock reference.
constexpr uint4 clock_reference_setting = 9;
// The file command that formats a drive.
constexpr uint4 format_command = 5;

} // namespace

// Builds the boxes that the options and the logger allow, then binds the events, then starts the
// clients, so that the controls exist before an answer can arrive. The pointers of controls that
// were not built are tested for null later.
PanelLoggerControl::PanelLoggerControl(wxWindow* parent, const DevPelgramLoggerHelpers::PageContext& context,
                                       const StrUni& device_name, const Options& options,
                                       const Tev::SharedPtr<Tev::Tunevo::SessionBase>& session)
    : wxPanel(parent), context(context), device_name(device_name), options(options),
      programs(context.logger.supports_logger_program()), session(session)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (options.show_clock)
        build_clock_box(top);
    if (programs)
        build_program_box(top);
    SetSizer(top);
    // Until the first clock result the page shows nothing it could act on.
    if (options.show_clock)
        Disable();

    Bind(wxEVT_BUTTON, &PanelLoggerControl::on_set_clock, this, id_set_clock);
    Bind(wxEVT_BUTTON, &PanelLoggerControl::on_send, this, id_send);
    Bind(wxEVT_BUTTON, &PanelLoggerControl::on_retrieve, this, id_retrieve);
    Bind(wxEVT_BUTTON, &PanelLoggerControl::on_format, this, id_format);
    Bind(wxEVT_BUTTON, &PanelLoggerControl::on_change_station, this, id_change);
    Bind(wxEVT_CHOICE, &PanelLoggerControl::on_reference_chosen, this, id_reference_choice);
    Bind(wxEVT_TEXT, &PanelLoggerControl::on_station_edited, this, id_station_name);
    Bind(Tev::Gui::EVT_MODELESS_MESSAGE_BOX, &PanelLoggerControl::on_cancel_answer, this, id_cancel_question);

    scheduler.bind(new Scheduler(context.host.get_timer()));
    // The schedule fires every 1000 milliseconds. The id returned here is what on_schedule_expired
    // compares with and cancels by.
    schedule_id = scheduler->start(this, Tev::ZirDate(), 1000);
    // Reports the server's settings, from which on_setting_changed takes the clock reference. It
    // is started for loggers without program support too.
    server_settings.bind(new Veyra::Harvex::SettingsEnumerator);
    server_settings->start(this, mapper());
    if (!programs)
        return;
    // From here on the clients serve the program box, which exists only when the logger supports a
    // program.
    device_settings.bind(new Veyra::Device::SettingsEnumerator);
    device_settings->set_device_name(device_name);
    device_settings->start(this, mapper());
    resources.bind(new Veyra::Device::CommResourceManager);
    resources->set_device_name(device_name);
    resources->start(this, mapper());
    // Started without a new name, the identifier serves to read the current one; on_change_station
    // starts another with a name set.
    if (options.show_station_name && station_name != nullptr) {
        station_identifier.bind(new Veyra::Device::Bmp3Identifier);
        station_identifier->set_device_name(device_name);
        station_identifier->start(this, mapper());
    }
}

PanelLoggerControl::~PanelLoggerControl()
{
    // Every client goes (abandoning what runs) before the controls its
    // answers would reach; a retrieve cut off leaves no file behind.
    scheduler.clear();
    clock_setter.clear();
    sender.clear();
    receiver.clear();
    // Reset after the receiver has gone, since the receiver may still have the target's temporary
    // file open.
    retrieve_target.reset();
    stats_getter.clear();
    file_controller.clear();
    station_identifier.clear();
    setting_setter.clear();
    device_settings.clear();
    server_settings.clear();
    resources.clear();
    if (cancel_question != nullptr)
        cancel_question->Destroy();
}

// The single source of the connection that the page's clients are started on, apart from the
// statistics getter, which runs over the settings enumerator.
Veyra::ClientBase* PanelLoggerControl::mapper() const
{
    return server_mapper(context);
}

// The controls are created as children of the static box, not of the panel. Their command events
// still reach the panel's handlers, as these events travel up through the parents.
void PanelLoggerControl::build_clock_box(wxSizer* top)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, control_text(control_clock_box));
    wxWindow* owner = box->GetStaticBox();
    auto* fields = new wxFlexGridSizer(2, 10, 5);
    fields->AddGrowableCol(1);
    // Adds a label and its control as one grid row; the second column takes the spare width.
    auto row = [&](uint4 label, wxWindow* control) {
        fields->Add(new wxStaticText(owner, wxID_ANY, control_text(label)), 0,
                    wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL);
        fields->Add(control, 1, wxEXPAND);
    };
    auto read_only = [&](int id) {
        return new wxTextCtrl(owner, id, wxString(), wxDefaultPosition, wxSize(260, -1), wxTE_READONLY);
    };
    reference_time = read_only(id_reference_time);
    station_time = read_only(id_station_time);
    difference = read_only(id_difference);
    row(control_reference_time, reference_time);
    row(control_station_time, station_time);
    row(control_difference, difference);
    reference_choice = new wxChoice(owner, id_reference_choice);
    // The entries' positions matter: clock_reference_entry and clock_reference_value translate
    // between this index and the setting's value, so the order here must agree with theirs.
    for (uint4 id : {control_local_standard, control_local_daylight, control_utc})
        reference_choice->Append(control_text(id));
    row(control_reference_setting, reference_choice);
    set_clock = new wxButton(owner, id_set_clock, control_text(control_set_clock));
    // Fills the label column so that the button lands in the second one, under the fields.
    fields->Add(10, 10);
    fields->Add(set_clock, 0);
    box->Add(fields, 0, wxEXPAND | wxALL, 5);
    top->Add(box, 0, wxEXPAND | wxALL, 5);
}

// Optional parts leave their pointers null when not built, which is why code outside this method
// tests the name field and the Retrieve and Format buttons before use.
void PanelLoggerControl::build_program_box(wxSizer* top)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, control_text(control_program_box));
    wxWindow* owner = box->GetStaticBox();
    if (options.show_station_name) {
        auto* name_row = new wxFlexGridSizer(4, 0, 0);
        name_row->AddGrowableCol(1);
        name_row->Add(new wxStaticText(owner, wxID_ANY, control_text(control_station_name)), 0,
                      wxALIGN_CENTRE_VERTICAL | wxRIGHT, 5);
        station_name = new wxTextCtrl(owner, id_station_name);
        // Limits the name to eight characters; whether they fit the logger's code page is checked
        // separately by station_name_bytes.
        station_name->SetMaxLength(8);
        name_row->Add(station_name, 1, wxEXPAND);
        name_row->AddSpacer(10);
        change = new wxButton(owner, id_change, control_text(control_change));
        // There is nothing to change until the user edits the name, which on_station_edited
        // watches for.
        change->Disable();
        name_row->Add(change, 0);
        box->Add(name_row, 0, wxEXPAND | wxALL, 5);
    }
    // Until the logger reports a program the box says so.
    statistics = new wxTextCtrl(owner, id_statistics, control_text(control_no_statistics), wxDefaultPosition,
                                wxSize(-1, 120), wxTE_MULTILINE | wxTE_READONLY);
    box->Add(statistics, 1, wxEXPAND | wxALL, 5);
    box->Add(new wxStaticText(owner, wxID_ANY, control_text(control_send_status)), 0, wxLEFT | wxRIGHT, 5);
    status = new wxTextCtrl(owner, id_status, control_text(control_send_hint), wxDefaultPosition, wxDefaultSize,
                            wxTE_READONLY);
    box->Add(status, 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    send_button = new wxButton(owner, id_send, control_text(control_send_program));
    buttons->Add(send_button, 0);
    if (options.show_retrieve) {
        retrieve_button = new wxButton(owner, id_retrieve, control_text(control_retrieve_program));
        buttons->AddSpacer(10);
        buttons->Add(retrieve_button, 0);
    }
    if (options.show_format) {
        format_button = new wxButton(owner, id_format, control_text(control_format_cpu));
        buttons->AddSpacer(10);
        buttons->Add(format_button, 0);
    }
    box->Add(buttons, 0, wxALL, 5);
    // The program box takes the height left over by the clock box, and passes it on to the
    // statistics.
    top->Add(box, 1, wxEXPAND | wxALL, 5);
}

// Sets the four buttons in one call so that the start and end of an operation cannot leave one
// behind. A running send or retrieve keeps its own button enabled, because that button then serves
// to stop it.
void PanelLoggerControl::set_operation_buttons(bool send, bool retrieve, bool format, bool clock)
{
    if (send_button != nullptr)
        send_button->Enable(send);
    if (retrieve_button != nullptr)
        retrieve_button->Enable(retrieve);
    if (format_button != nullptr)
        format_button->Enable(format);
    if (set_clock != nullptr)
        set_clock->Enable(clock);
}

void PanelLoggerControl::set_status(const wxString& text)
{
    // SetValue, not ChangeValue: whoever watches the line hears each text.
    status->SetValue(text);
}

// Shows a modal error dialog for the device. Completion handlers release their client before
// calling this, so events handled while the dialog is open find the operation ended.
void PanelLoggerControl::show_failure(uint4 caption, const StrAsc& html)
{
    Tev::Gui::Connect::DlgDeviceCommError dialog(this, control_text(caption), make_wx_string(html), device_name,
                                                 mapper(), false, "%H:%M:%S%x", true);
    dialog.CentreOnParent();
    Tev::Gui::show_modal(dialog);
}

// The clock.

void PanelLoggerControl::on_schedule_expired(uint4 id)
{
    // A send needs the link to itself, and a clock check still running is left to finish: one that
    // takes three seconds makes the page skip the ticks in between.
    if (id != schedule_id || sender || clock_setter)
        return;
    // A hidden page, an open file dialog or another modal dialog also skips the tick. The schedule
    // goes on, so the check is made at a later tick once the condition ends.
    if (!IsShownOnScreen() || !checks_allowed || modal_dialog_holds_polls())
        return;
    // The session is asked to give up the link before the check uses it.
    if (session) {
        try {
            session->suspend();
        } catch (const std::exception&) {
            // A session with work pending keeps the link this second.
            return;
        }
    }
    start_clock_setter(false);
    ++clock_checks;
    // Without a clock box the result would not be shown, so one check is enough and the schedule
    // is ended. Clearing the id keeps a late tick from matching it.
    if (!options.show_clock) {
        scheduler->cancel(schedule_id);
        schedule_id = 0;
    }
}

// Both the regular check and the button come here; set decides whether the logger's clock is only
// read or also changed.
void PanelLoggerControl::start_clock_setter(bool set)
{
    // A new setter abandons a check still running: only its answer counts.
    clock_setter.bind(new Veyra::Device::ClockSetter);
    clock_setter->set_device_name(device_name);
    clock_setter->set_should_set(set);
    clock_setter->start(this, mapper());
}

void PanelLoggerControl::on_set_clock(wxCommandEvent& event)
{
    (void)event;
    // The user's request does not wait for a running check but replaces it.
    start_clock_setter(true);
}

// Handles checks and sets alike. The client is released first, so that the next tick can start
// another check whatever the outcome was.
void PanelLoggerControl::on_complete(Veyra::Device::ClockSetter* setter, uint4 outcome,
                                     const Tev::ZirDate& logger_time, int8 nanoseconds)
{
    (void)setter;
    clock_setter.clear();
    if (!options.show_clock)
        return;
    if (outcome == ClockSetterClient::outcome_checked || outcome == ClockSetterClient::outcome_set) {
        StrAsc logger_text;
        logger_time.format(logger_text, "%c%x");
        station_time->ChangeValue(make_wx_string(logger_text));
        StrAsc reference_text;
        (logger_time + Tev::ZirDate(nanoseconds)).format(reference_text, "%c%x");
        reference_time->ChangeValue(make_wx_string(reference_text));
        difference->ChangeValue(make_wx_string(
            clock_difference_text(logger_control_strings().get_string(control_difference_format), nanoseconds)));
        // The first answer ends the disabled state set in the constructor. This happens once, so
        // later answers do not touch the page's enabled state.
        if (!enabled_once) {
            enabled_once = true;
            Enable();
            // Enabling the page must not offer a name change that has not been typed, so Change is
            // put back to disabled.
            if (change != nullptr && !station_modified)
                change->Disable();
        }
        // A retrieve lets checks go on, but not a set of the clock.
        if (!sender && !receiver && !file_controller)
            set_clock->Enable();
        checks_allowed = true;
    } else if (outcome == ClockSetterClient::outcome_comm_failed) {
        // Only a communication failure is reported here; the times of the last good check stay in
        // their fields.
        context.host.show_comm_error(logger_control_strings().get_string(control_clock_failed), {}, false);
    }
}

// A failure is not reported; the reference choice keeps the entry it has.
void PanelLoggerControl::on_failure(Veyra::Harvex::SettingsEnumerator* enumerator, uint4 failure)
{
    (void)enumerator, (void)failure;
}

// The enumerator passes on many settings, and the clock reference alone matters here. Without a
// clock box there is no choice control to update.
void PanelLoggerControl::on_setting_changed(Veyra::Harvex::SettingsEnumerator* enumerator,
                                            const Veyra::SettingHandle& setting)
{
    (void)enumerator;
    if (!options.show_clock || !setting || setting->get_identifier() != clock_reference_setting)
        return;
    // The value may come as an enumeration or as a plain number, so both types are tried; a
    // setting of another type leaves it at zero.
    uint4 value = 0;
    if (auto* enumeration = dynamic_cast<Veyra::SettingEnumeration*>(setting.get()))
        value = enumeration->get_value();
    else if (auto* number = dynamic_cast<Veyra::SettingUInt4*>(setting.get()))
        value = number->get_value();
    // A value with no matching entry leaves the selection as it was.
    if (auto entry = clock_reference_entry(value))
        reference_choice->SetSelection(*entry);
}

// Writes the chosen reference to the server. A second choice made before the first is answered
// binds a new setter in its place.
void PanelLoggerControl::on_reference_chosen(wxCommandEvent& event)
{
    (void)event;
    const int entry = reference_choice->GetSelection();
    if (entry == wxNOT_FOUND)
        return;
    setting_setter.bind(new Veyra::Harvex::SettingSetter);
    setting_setter->set_setting(
        Veyra::SettingHandle(new Veyra::SettingUInt4(clock_reference_setting, clock_reference_value(entry))));
    setting_setter->start(this, mapper());
}

// The setter is released with any outcome. The choice is not touched here; it follows the server
// through on_setting_changed.
void PanelLoggerControl::on_complete(Veyra::Harvex::SettingSetter* setter, uint4 outcome)
{
    (void)setter, (void)outcome;
    setting_setter.clear();
}

// The station name.

void PanelLoggerControl::on_complete(Veyra::Device::Bmp3Identifier* identifier, uint4 outcome, uint1 flag,
                                     uint4 first_value, uint4 second_value, const StrAsc& text)
{
    (void)identifier, (void)outcome, (void)flag, (void)first_value, (void)second_value;
    if (station_name != nullptr) {
        // The guard makes on_station_edited ignore text written by the page, so that only the
        // user's typing marks the name as modified.
        station_guard = true;
        station_name->ChangeValue(make_wx_string(StrUni(text.c_str(), false)));
        station_guard = false;
        station_modified = false;
        // on_change_station disabled the field while the name was on its way. Change stays off
        // until the next edit.
        station_name->Enable();
        change->Disable();
    }
    station_identifier.clear();
}

// Filters the field as the user types and turns Change on at the first accepted edit.
void PanelLoggerControl::on_station_edited(wxCommandEvent& event)
{
    (void)event;
    if (station_guard)
        return;
    // The logger keeps its name in its own code page: what it cannot hold
    // is refused as typed.
    const StrUni typed = make_str_uni(station_name->GetValue());
    // An empty result means that the text cannot be put into the logger's code page. Each
    // character is then tested alone and the ones that pass are kept in order, which also handles
    // pasted text with several bad characters.
    if (!station_name_bytes(typed)) {
        const long at = station_name->GetInsertionPoint();
        wxString kept;
        for (wxUniChar c : station_name->GetValue())
            if (station_name_bytes(make_str_uni(wxString(c))))
                kept += c;
        station_guard = true;
        station_name->ChangeValue(kept);
        // Puts the cursor back by the one character just refused. Typing a bad character after AB
        // gives length 3 and cursor 3, and ends with AB and cursor 2. The limits keep it between 0
        // and the new length.
        station_name->SetInsertionPoint(std::min<long>(at > 0 ? at - 1 : 0, long(kept.length())));
        station_guard = false;
        wxBell();
        return;
    }
    // Change is enabled once; further edits find the flag already set until an answer from the
    // logger clears it.
    if (!station_modified) {
        station_modified = true;
        change->Enable();
    }
}

// Sends the edited name to the logger. Change goes off first, so a second click cannot start
// another request while this one runs.
void PanelLoggerControl::on_change_station(wxCommandEvent& event)
{
    (void)event;
    change->Disable();
    if (!station_modified)
        return;
    const auto bytes = station_name_bytes(make_str_uni(station_name->GetValue()));
    if (!bytes)
        return;
    // The field is locked so that the answer, which overwrites its text, cannot wipe out newer
    // typing. The completion handler unlocks it.
    station_name->Disable();
    // Binding replaces an identifier still reading the old name, whose late answer would overwrite
    // the new one.
    station_identifier.bind(new Veyra::Device::Bmp3Identifier);
    station_identifier->set_device_name(device_name);
    station_identifier->set_station_name(*bytes);
    station_identifier->start(this, mapper());
}

// The program.

void PanelLoggerControl::on_failure(Veyra::Device::SettingsEnumerator* enumerator, uint4 failure)
{
    (void)enumerator, (void)failure;
}

// A failure is not reported; the page's other clients carry on.
void PanelLoggerControl::on_failure(Veyra::Device::CommResourceManager* manager, uint4 failure)
{
    (void)manager, (void)failure;
}

// Starts a statistics read when the logger reports a program compiled at another time than the one
// last read. Notices that repeat the same compile time cause no traffic, and those that arrive
// during a read are passed over.
void PanelLoggerControl::on_setting_changed(Veyra::Device::SettingsEnumerator* enumerator,
                                            const Veyra::SettingHandle& setting)
{
    if (!setting || setting->get_identifier() != program_info_setting || stats_getter)
        return;
    // The cast gives null if the setting is not of the expected type, and the notice is then
    // ignored.
    auto* info = dynamic_cast<Veyra::Device::LoggerProgramInfo*>(setting.get());
    if (info == nullptr || info->when_compiled == last_stats.compile_time)
        return;
    stats_getter.bind(new Veyra::Device::ProgramStatsGetter);
    stats_getter->set_device_name(enumerator->get_device_name());
    // The getter runs over the enumerator that brought the notice, for the device that it names.
    stats_getter->start(this, enumerator);
    ++statistics_reads;
}

void PanelLoggerControl::on_complete(Veyra::Device::ProgramStatsGetter* getter, uint4 outcome,
                                     const Veyra::Device::program_stats_type& stats)
{
    (void)getter;
    // A failed read leaves both the text and last_stats as they were, so the next notice with a
    // new compile time tries again.
    if (outcome == ProgramStatsGetterClient::outcome_success) {
        std::ostringstream report;
        Veyra::Device::ProgramStatsGetter::format_report(report, stats);
        statistics->ChangeValue(wxString::FromUTF8(report.str()));
        // Kept for two later uses: the compile time is compared in on_setting_changed, and the
        // running program's name is suggested by on_retrieve.
        last_stats = stats;
    }
    stats_getter.clear();
}

// The button has two meanings. With no sender it chooses a file and starts a send; while one runs
// it asks whether to abort.
void PanelLoggerControl::on_send(wxCommandEvent& event)
{
    (void)event;
    if (sender) {
        // The question is modeless so that the transfer goes on and reports progress while it is
        // open. It is created at the first need and then hidden and shown again.
        if (cancel_question == nullptr)
            cancel_question = new Tev::Gui::ModelessMessageBox(
                this, id_cancel_question, control_text(control_cancel_question), control_text(control_cancel_caption),
                wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        cancel_question->CentreOnParent();
        cancel_question->Show();
        return;
    }
    // Clock checks stop while the user chooses a file, when there is no sender yet to hold them
    // back. Each way out of this method allows them again.
    checks_allowed = false;
    AppConfig& config = *context.host.get_config();
    wxString path;
    {
        wxFileDialog dialog(this, control_text(control_choose_program),
                            make_wx_string(config.dialog_folder(config.get_prog_dir())),
                            make_wx_string(config.get_prog_name()), make_wx_string(context.logger.get_os_file_filter()),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        dialog.CentreOnParent();
        if (Tev::Gui::show_modal(dialog) != wxID_OK) {
            checks_allowed = true;
            return;
        }
        path = dialog.GetPath();
    }
    const wxFileName chosen(path);
    // The folder and name are remembered for the next dialog, and on_retrieve starts from them
    // too.
    config.set_prog_dir(make_str_asc(chosen.GetPath()));
    config.set_prog_name(make_str_asc(chosen.GetFullName()));
    const StrAsc file = make_str_asc(path);

    sender.bind(new Veyra::Device::ProgramFileSender);
    sender->set_device_name(device_name);
    sender->set_program_file_name(file);
    send_button->SetLabel(control_text(control_abort_program));
    // Send stays enabled as the abort button, while the other operations wait for the end of the
    // transfer.
    set_operation_buttons(true, false, false, false);
    sender->start(this, mapper());
    // The statistics shown describe the program about to be replaced, so they are taken away at
    // once.
    statistics->ChangeValue(control_text(control_no_statistics));
    set_status(control_text(control_preparing_send));
    close_after_send = closes_after_send(file);
    // For such files the host is told to delete pages already at the start of the send. The flag
    // stays set for the completion handler, which then reports through the host.
    if (close_after_send)
        context.host.post_delete_pages(this);
    // Checks are still held back after this, by the test for a sender in on_schedule_expired.
    checks_allowed = true;
}

void PanelLoggerControl::on_cancel_answer(wxCommandEvent& event)
{
    // The send may have ended before the user answered, so the sender is tested again. cancel only
    // asks for the end: the client is released in its completion handler, and the disabled button
    // prevents a second request.
    if (event.GetInt() == Tev::Gui::ModelessMessageBox::yes_id && sender) {
        send_button->Disable();
        sender->cancel();
    }
    cancel_question->Hide();
}

void PanelLoggerControl::on_progress(Veyra::Device::ProgramFileSender* done, uint4 bytes_sent, uint4 total_bytes)
{
    (void)done;
    // The two numbers fill the text's places in this order, such as 512 sent out of 2048.
    set_status(make_wx_string(logger_control_strings().format(
        control_send_progress, {std::to_string(bytes_sent).c_str(), std::to_string(total_bytes).c_str()})));
}

void PanelLoggerControl::on_compiling(Veyra::Device::ProgramFileSender* done)
{
    (void)done;
    set_status(control_text(control_compiling));
}

void PanelLoggerControl::on_waiting_for_table_defs(Veyra::Device::ProgramFileSender* done)
{
    (void)done;
    set_status(control_text(control_waiting_for_tables));
}

// Ends a send in any case: success, failure or cancel. An open abort question is hidden, as there
// is nothing left to abort.
void PanelLoggerControl::on_complete(Veyra::Device::ProgramFileSender* done, uint4 outcome)
{
    if (cancel_question != nullptr)
        cancel_question->Hide();
    // The client's reason, with the logger's compile error when it sent one.
    std::ostringstream reason;
    // The reason is put into text before the sender is released, because the extended failure is
    // read from it.
    Veyra::Device::ProgramFileSender::format_outcome(reason, outcome, done->get_extended_failure());
    sender.clear();
    if (outcome != ProgramFileSenderClient::outcome_success)
        show_failure(control_send_failed_caption, control_failure_text(control_send_failed, reason.str().c_str()));
    set_status(control_text(control_send_hint));
    send_button->SetLabel(control_text(control_send_program));
    set_operation_buttons(true, true, true, true);
    checks_allowed = true;
    // The flag is cleared before the host is called. An empty text goes along after a failure,
    // which show_failure has already explained.
    if (close_after_send) {
        close_after_send = false;
        context.host.show_comm_error(outcome == ProgramFileSenderClient::outcome_success
                                         ? logger_control_strings().get_string(control_os_sent)
                                         : StrAsc(),
                                     {}, false);
    }
}

// Like Send, the button has two meanings, but a second click aborts at once, without a question.
void PanelLoggerControl::on_retrieve(wxCommandEvent& event)
{
    (void)event;
    if (receiver) {
        // The receiver goes before the target, so the temporary file is no longer in use when the
        // target is dropped. As the receiver is gone, no completion will follow, and the buttons
        // and texts are reset here.
        receiver.clear();
        retrieve_target.reset();
        set_operation_buttons(true, true, true, true);
        retrieve_button->SetLabel(control_text(control_retrieve_program));
        set_status(control_text(control_send_hint));
        return;
    }
    AppConfig& config = *context.host.get_config();
    wxString path;
    {
        wxFileDialog dialog(this, control_text(control_choose_retrieve),
                            make_wx_string(config.dialog_folder(config.get_prog_dir())),
                            make_wx_string(retrieve_file_name(last_stats.running_program, config.get_prog_name())),
                            make_wx_string(context.logger.get_os_file_filter()), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        dialog.CentreOnParent();
        if (Tev::Gui::show_modal(dialog) != wxID_OK)
            return;
        path = dialog.GetPath();
    }
    // The program is received into a temporary file and takes the chosen name only on success, so
    // an existing file there survives an aborted or failed retrieve.
    retrieve_target = std::make_unique<RetrieveTarget>(make_str_asc(path));
    receiver.bind(new Veyra::Device::ProgramFileReceiver);
    receiver->set_device_name(device_name);
    receiver->set_file_name(retrieve_target->get_temporary());
    retrieve_button->SetLabel(control_text(control_abort_retrieve));
    // Only Retrieve stays enabled, as the way to abort.
    set_operation_buttons(false, true, false, false);
    set_status(control_text(control_preparing_retrieve));
    receiver->start(this, mapper());
}

void PanelLoggerControl::on_progress(Veyra::Device::ProgramFileReceiver* done, uint4 bytes_received)
{
    (void)done;
    set_status(make_wx_string(
        logger_control_strings().format(control_retrieve_progress, {std::to_string(bytes_received).c_str()})));
}

// Ends a retrieve that ran to its end; one aborted by the user is cleaned up in on_retrieve.
void PanelLoggerControl::on_complete(Veyra::Device::ProgramFileReceiver* done, uint4 outcome)
{
    (void)done;
    // The file is closed with the receiver, before it takes the chosen name.
    receiver.clear();
    // Moving the target into a local leaves the member empty for the next retrieve. The chosen
    // name is copied now, as the status line needs it after the target is gone.
    std::unique_ptr<RetrieveTarget> target = std::move(retrieve_target);
    const StrAsc chosen = target ? target->get_chosen() : StrAsc();
    std::optional<StrAsc> failure;
    if (outcome == ProgramFileReceiverClient::outcome_success) {
        // A transfer can succeed and the file still not be kept, for instance when it cannot be
        // renamed. That error is shown like a failed transfer.
        if (target)
            if (const auto error = target->keep())
                failure = StrAsc(error->message().c_str());
    } else {
        std::ostringstream reason;
        Veyra::Device::ProgramFileReceiver::format_outcome(reason, outcome);
        failure = StrAsc(reason.str().c_str());
    }
    // Dropped before the failure dialog opens, so no temporary file lingers while the user reads
    // the message.
    target.reset();
    if (failure)
        show_failure(control_retrieve_failed_caption, control_failure_text(control_retrieve_failed, *failure));
    // A retrieve that ended well says where the program went.
    set_status(failure || chosen.length() == 0
                   ? control_text(control_send_hint)
                   : make_wx_string(logger_control_strings().format(control_retrieved, {chosen.c_str()})));
    set_operation_buttons(true, true, true, true);
    retrieve_button->SetLabel(control_text(control_retrieve_program));
    checks_allowed = true;
}

// Starts the format at once, without a question. Retrieve keeps its present state, while the other
// operations and the clock checks are held until the answer.
void PanelLoggerControl::on_format(wxCommandEvent& event)
{
    (void)event;
    set_operation_buttons(false, retrieve_button != nullptr && retrieve_button->IsEnabled(), false, false);
    checks_allowed = false;
    file_controller.bind(new Veyra::Device::FileController);
    file_controller->set_device_name(device_name);
    file_controller->set_command(format_command);
    // The command applies to a whole drive, so the file name is just the drive's name.
    file_controller->set_file_name("CPU:");
    file_controller->start(this, mapper());
}

void PanelLoggerControl::on_complete(Veyra::Device::FileController* controller, uint4 outcome)
{
    (void)controller, (void)outcome;
    // Mirrors on_format: Send, Format and the clock button come back and Retrieve is again left as
    // it is.
    set_operation_buttons(true, retrieve_button != nullptr && retrieve_button->IsEnabled(), true, true);
    checks_allowed = true;
    file_controller.clear();
}
