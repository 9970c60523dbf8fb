/*
 * Carries out the parts of an operating system update that deal with the logger, its settings
 * session and its serial port, and turns a plan's steps into runnable objects. A step logs what it
 * is about to do in start(), starts a client with itself as the listener, and finishes in that
 * client's callback by logging the outcome and calling complete(). Steps that need no client
 * finish inside start(). The host may drop a step during complete(), so that call comes last.
 * Steps share results only through the host: the program query stores a summary there, and the
 * restore step reads it later.
 */
#include "apps/tunevo/manage_os/operations/logger_operations.h"

#include "apps/tunevo/manage_os/manage_os_strings.h"
#include "apps/tunevo/manage_os/operations/service_operations.h"
#include "veyra/settings/simple_settings.h"

#include <exception>
#include <sstream>

namespace DevKvu::ManageOsHelpers {

using Tev::SharedPtr;
using Tev::StrAsc;
namespace Json = Tev::Json;
namespace Device = Veyra::Device;
namespace Text = ManageOsText;

namespace {

StrAsc text(uint4 id) { return manage_os_strings().get_string(id); }

// The line a logger step ends with: " done" on its client's success (1),
// else the client's own text for the outcome.
template <typename Transaction>
StrAsc outcome_line(uint4 outcome)
{
    if (outcome == 1)
        return done_text();
    // Other outcomes are worded by the client type itself, which is why it is a template
    // parameter. The line end is added here to close the log line that start() left open.
    std::ostringstream out;
    Transaction::format_outcome(out, outcome);
    out << "\n";
    return StrAsc(out.str().c_str());
}

// Runs a callback's work; an exception ends the step with its text, since
// nothing above a client callback could take it.
template <typename Work, typename Fail>
void guarded(Work work, Fail fail)
{
    // Only exceptions derived from std::exception are turned into a failure. The fail function
    // runs outside the try block, so an exception it throws itself is not caught here.
    try {
        work();
    } catch (const std::exception& failure) {
        fail(StrAsc(failure.what()) + "\n");
    }
}

} // namespace

// --- cancel the settings session ----------------------------------------------

OpCancelSettings::OpCancelSettings(OperationHost* host, const LoggerAccess& access)
    : OperationBase(host), manager(access.settings_manager)
{
    // Without a manager no callback could ever end the step, so it is refused at construction,
    // before the plan can run it.
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
}

OpCancelSettings::~OpCancelSettings()
{
    // The manager holds this object as a client, so it is removed before the object goes away;
    // otherwise a later notification would reach a destroyed step.
    if (manager)
        manager->remove_client(this);
}

void OpCancelSettings::start()
{
    host->log(text(Text::cancelling_settings));
    manager->add_client(this);
}

void OpCancelSettings::on_started(Tev::Tunevo::SettingsManager*)
{
    // A repeated start notice must not ask for a second cancel, and one that comes after the end
    // must not ask for any.
    if (cancelling || ended)
        return;
    // Set before the request, so that a completion delivered from within start_cancel() is not
    // ignored by on_complete().
    cancelling = true;
    guarded([&] { manager->start_cancel(false); }, [&](const StrAsc& why) { end(false, why); });
}

void OpCancelSettings::on_complete(Tev::Tunevo::SettingsManager*, bool cancelled)
{
    // A completion that arrives before this step has asked for the cancel is not the answer to it.
    if (!cancelling)
        return;
    end(cancelled, done_text());
}

// The manager's failures would otherwise leave the run waiting for ever.
void OpCancelSettings::on_commit_failure(Tev::Tunevo::SettingsManager*, int4 outcome)
{
    end(false, manage_os_text(Text::settings_cancel_failed,
                              {Tev::Tunevo::SettingsManager::describe_outcome(outcome).c_str()}));
}

void OpCancelSettings::on_failure(Tev::Tunevo::SettingsManager*, int4 failure)
{
    end(false, manage_os_text(Text::settings_cancel_failed,
                              {Tev::Tunevo::SettingsManager::describe_failure(failure).c_str()}));
}

void OpCancelSettings::end(bool succeeded, const StrAsc& line)
{
    // Several manager callbacks can lead here. The first one decides the result and later ones are
    // dropped, which keeps the report to the host to a single one.
    if (ended)
        return;
    ended = true;
    host->log(line);
    complete(succeeded);
}

// --- the USB driver ------------------------------------------------------------

void OpInstallUsbDrivers::start()
{
    host->log(text(Text::no_usb_installer));
    host->log(done_text());
    complete(true);
}

// --- the program's state ---------------------------------------------------------

OpGetCurrentProgram::OpGetCurrentProgram(OperationHost* host, const LoggerAccess& access)
    : OperationBase(host), access(access)
{
}

void OpGetCurrentProgram::start()
{
    host->log(text(Text::getting_program));
    getter.bind(new Device::ProgramStatsGetter);
    getter->set_device_name(access.device_name);
    getter->start(this, access.other_client);
}

void OpGetCurrentProgram::on_complete(Device::ProgramStatsGetter*, uint4 outcome, const Device::program_stats_type& stats)
{
    host->log(outcome_line<Device::ProgramStatsGetter>(outcome));
    // The summary is stored before the step completes, because completing may let the host move on
    // to a step that reads it. After a failure the host keeps the summary it had.
    if (outcome == outcome_success)
        host->set_program({stats.running_program, stats.power_up_program, stats.compile_result});
    complete(outcome == outcome_success);
}

// --- file commands ------------------------------------------------------------------

OpFileCommand::OpFileCommand(OperationHost* host, const LoggerAccess& access, bool expect_link_loss)
    : OperationBase(host), access(access), expect_link_loss(expect_link_loss)
{
}

void OpFileCommand::start()
{
    // The list is built when the step starts, not in the constructor. A virtual call there would
    // not reach the derived class, and the restore step needs the program summary that an earlier
    // step may have stored by then.
    to_run = commands();
    run(0);
}

void OpFileCommand::run(std::size_t index)
{
    // Remembered so that on_complete() can tell which command has just ended and whether another
    // follows.
    running = index;
    const Command& command = to_run.at(index);
    host->log(command.line);
    controller.bind(new Device::FileController);
    controller->set_device_name(access.device_name);
    controller->set_command(command.code);
    controller->set_file_name(command.file_name);
    controller->start(this, access.other_client);
}

void OpFileCommand::on_complete(Device::FileController*, uint4 outcome)
{
    // When the caller expects the link to drop, a communication failure counts as success and is
    // logged as " done". Any other failure still ends the step.
    const bool lost_as_expected = expect_link_loss && outcome == outcome_comm_failed;
    host->log(outcome_line<Device::FileController>(lost_as_expected ? uint4(outcome_success) : outcome));
    if (outcome != outcome_success && !lost_as_expected)
        return complete(false);
    // With two commands, the end of index 0 gives 1 < 2 and starts the second; the end of index 1
    // gives 2 < 2, which is false, and the step completes.
    if (running + 1 < to_run.size()) {
        return guarded([&] { run(running + 1); },
                       [&](const StrAsc& why) {
                           // A throw while starting the next command happens inside a client
                           // callback, so it is logged and ends the step here. A throw from the
                           // first command leaves through start() instead.
                           host->log(why);
                           complete(false);
                       });
    }
    complete(true);
}

std::vector<OpFileCommand::Command> OpStopProgram::commands()
{
    return {{8, StrAsc(), text(Text::stopping_program)}};
}

std::vector<OpFileCommand::Command> OpStartOs::commands()
{
    return {{1, image_path, manage_os_text(Text::starting_os, {image_path.c_str()})}};
}

std::vector<OpFileCommand::Command> OpRestoreProgram::commands()
{
    const ProgramSummary& program = host->get_program();
    // The commands run in list order, and a failure of the first means the second is not sent.
    return {{2, program.power_up_program, manage_os_text(Text::restoring_power_up, {program.power_up_program.c_str()})},
            {6, program.current_program, manage_os_text(Text::restoring_program, {program.current_program.c_str()})}};
}

// --- sending the image ------------------------------------------------------------------

OpSendFile::OpSendFile(OperationHost* host, const LoggerAccess& access, const SharedPtr<OsState>& state,
                       const SharedPtr<Json::Object>& version)
    : OperationBase(host), access(access), state(state), version(version)
{
    // Checked before the version is dereferenced for the file name below.
    if (!version)
        throw Tev::SharedPtrException<Json::Object>();
    file_name = state->os_file_name(*version);
    local_path = image_cache_path(access.work_dir, file_name);
}

void OpSendFile::start()
{
    host->log(manage_os_text(Text::sending_file, {file_name.c_str()}));
    // The name comes from the version's data, so it is checked before the local file is opened or
    // anything is sent. An empty answer means the name is accepted; otherwise the answer is the
    // reason, which goes to the log.
    StrAsc refused = refuse_cache_file_name(file_name);
    if (!refused.empty()) {
        host->log(manage_os_text(Text::image_name_refused, {refused.c_str()}));
        return complete(false);
    }
    sender.bind(new Device::FileSender);
    sender->set_device_name(access.device_name);
    sender->set_file_name(StrAsc("CPU:") + file_name);
    sender->set_source(Device::FileSender::send_source_handle(
        new Device::FileSenderHelpers::file_send_source(local_path)));
    sender->start(this, access.other_client);
}

void OpSendFile::on_progress(Device::FileSender*, uint4 bytes_sent)
{
    // The total comes from the version's "file_size" entry. If that is missing, not a number or
    // not above zero, the gauge stays at 0, which also avoids a division by zero. With 250000 of
    // 1000000 bytes sent the gauge shows 25. The product is taken in double because it could
    // overflow a uint4.
    auto size = version->find("file_size");
    auto number = size == version->end() ? nullptr : dynamic_cast<Json::Number*>(size->second.get());
    double total = number ? number->get_value() : 0.0;
    host->set_operation_gauge(total > 0 ? int(double(bytes_sent) * 100 / total) : 0);
}

void OpSendFile::on_complete(Device::FileSender*, uint4 outcome)
{
    host->log(outcome_line<Device::FileSender>(outcome));
    complete(outcome == outcome_success);
}

// --- the daughter board ------------------------------------------------------------------

OpCheckDaughterOs::OpCheckDaughterOs(OperationHost* host, const LoggerAccess& access, const OsRecord& record,
                                     const Tev::VersionNumber& expected)
    : OperationBase(host), access(access), record(record), expected(expected)
{
}

OpCheckDaughterOs::~OpCheckDaughterOs()
{
    // Timers still armed would fire into a destroyed object, so they are disarmed first; an id of
    // 0 means that none is armed.
    if (access.timer) {
        if (poll_timer)
            access.timer->disarm(poll_timer);
        if (deadline_timer)
            access.timer->disarm(deadline_timer);
    }
    poller.clear();
    advisor.clear();
}

void OpCheckDaughterOs::start()
{
    host->log(text(Text::waiting_daughter));
    // Two clients work together here: the advisor delivers records of the Status table, and the
    // poller repeatedly asks for that table to be collected. Polling begins once the advisor
    // reports that it is ready.
    advisor.bind(new Veyra::Broker::DataAdvisor);
    advisor->set_broker_name(access.device_name);
    advisor->set_table_name(u"Status");
    advisor->set_start_option(3);
    advisor->set_order_option(4);
    advisor->add_column(u"OSVersion");
    advisor->start(this, access.other_client);
    // The deadline covers the whole wait, including the time before the advisor is ready.
    deadline_timer = access.timer->arm(this, access.daughter_timeout_ms);
}

void OpCheckDaughterOs::on_advise_ready(Veyra::Broker::DataAdvisor*)
{
    guarded([&] { poll(); }, [&](const StrAsc& why) { end(false, why); });
}

void OpCheckDaughterOs::poll()
{
    ++polls;
    poller.bind(new Device::CollectAreaPoller);
    poller->set_device_name(access.device_name);
    poller->set_collect_area_name(u"Status");
    poller->start(this, access.other_client);
}

void OpCheckDaughterOs::on_complete(Device::CollectAreaPoller*, uint4)
{
    if (ended)
        return;
    // The outcome of a poll is not looked at: a failed one is followed by another after the same
    // delay, until a matching record or the deadline ends the wait.
    poller.clear();
    poll_timer = access.timer->arm(this, access.daughter_poll_ms);
}

void OpCheckDaughterOs::on_one_shot_fired(uint4 id)
{
    if (ended)
        return;
    if (id == poll_timer) {
        // The timer has fired, so its id is cleared before anything else; end() and the destructor
        // then do not disarm a spent timer.
        poll_timer = 0;
        guarded([&] { poll(); }, [&](const StrAsc& why) { end(false, why); });
    } else if (id == deadline_timer) {
        deadline_timer = 0;
        // The limit is shown in whole seconds: 90500 ms is reported as 90.
        end(false, manage_os_text(Text::daughter_timed_out,
                                  {expected.to_str(true).c_str(),
                                   std::to_string(access.daughter_timeout_ms / 1000).c_str()}));
    }
}

void OpCheckDaughterOs::on_advise_record(Veyra::Broker::DataAdvisor*)
{
    if (ended)
        return;
    guarded(
        [&] {
            // Each unread record in turn; the first that reports the
            // expected version (or a newer one) ends the wait.
            while (!advisor->get_unread_records().empty()) {
                Veyra::Broker::RecordHandle current = advisor->get_record();
                std::ostringstream version_text;
                if (!current.is_null() && !current->get_values().empty())
                    current->get_values().front()->format(version_text, true);
                // The version has been copied to text by now, so the advisor can move on. Moving
                // on before the test also lets the loop reach the next record when this one does
                // not match.
                advisor->next_record();
                // Returns at once after the end, since the host may have dropped this step and the
                // advisor with it.
                if (reports_expected(StrAsc(version_text.str().c_str())))
                    return end(true, done_text());
            }
        },
        [&](const StrAsc& why) { end(false, why); });
}

bool OpCheckDaughterOs::reports_expected(const StrAsc& version_text) const
{
    // Without a parser no record can match, so the wait runs until the deadline or a failure ends
    // it.
    if (!access.parse_os_records)
        return false;
    for (const OsRecord& found : access.parse_os_records(version_text)) {
        // The first entry with the same name decides. With 3.2 expected, 3.1 keeps the wait going,
        // while 3.2 and 3.3 end it. Entries under other names are passed over.
        if (found.name.length() == record.name.length() && found.name.compare(record.name, false) == 0)
            return !(found.version < expected);
    }
    return false;
}

void OpCheckDaughterOs::on_advise_failure(Veyra::Broker::DataAdvisor*, uint4 failure)
{
    std::ostringstream out;
    Veyra::Broker::DataAdvisor::format_failure(out, failure);
    end(false, StrAsc(out.str().c_str()));
}

void OpCheckDaughterOs::end(bool succeeded, const StrAsc& line)
{
    if (ended)
        return;
    ended = true;
    if (poll_timer)
        access.timer->disarm(poll_timer);
    if (deadline_timer)
        access.timer->disarm(deadline_timer);
    host->log(line);
    complete(succeeded);
}

// --- the new serial port --------------------------------------------------------------------

void OpChooseSerialPort::start()
{
    // A logger reached over IP has no serial port to pick, so the step succeeds without asking.
    if (access.uses_ip_connection && access.uses_ip_connection())
        return complete(true);
    std::optional<StrAsc> port = access.choose_serial_port ? access.choose_serial_port() : std::nullopt;
    // No value means that no choice was made, or that there is no way to ask; the step fails
    // without a log line.
    if (!port)
        return complete(false);
    // The server would take an empty name as no port at all.
    if (port->empty()) {
        host->log(text(Text::no_port_chosen));
        return complete(false);
    }
    // The choice is passed on before the setter starts, so it does not depend on the setter's
    // outcome.
    if (access.keep_serial_port)
        access.keep_serial_port(*port);
    setter.bind(new Device::SettingsSetter);
    // The setting goes to the device that owns the port, which has a name of its own in the access
    // data, not to the logger's device name.
    setter->set_device_name(access.port_device_name);
    setter->add_setting(Veyra::SettingHandle(new Veyra::SettingStrAsc(15, *port)));
    host->log(text(Text::picking_port));
    setter->start(this, access.other_client);
}

void OpChooseSerialPort::on_complete(Device::SettingsSetter*, uint4 outcome)
{
    host->log(outcome_line<Device::SettingsSetter>(outcome));
    complete(outcome == outcome_success);
}

// --- the plan's steps ---------------------------------------------------------------------------

SharedPtr<OperationBase> make_update_step(OperationHost& host, const UpdateStep& step, const LoggerAccess& logger,
                                          const ServiceAccess& service)
{
    // Each case builds a new step that keeps a plain pointer to the host, so the host has to
    // outlive the steps. A kind without a case falls through to the exception below instead of
    // giving an empty pointer.
    switch (step.kind) {
    case StepKind::cancel_settings: return SharedPtr<OperationBase>(new OpCancelSettings(&host, logger));
    case StepKind::install_usb_drivers: return SharedPtr<OperationBase>(new OpInstallUsbDrivers(&host));
    case StepKind::get_current_program: return SharedPtr<OperationBase>(new OpGetCurrentProgram(&host, logger));
    case StepKind::stop_program: return SharedPtr<OperationBase>(new OpStopProgram(&host, logger));
    case StepKind::retrieve_os:
        return SharedPtr<OperationBase>(new OpRetrieveOs(&host, step.state, step.version, service));
    case StepKind::send_file: return SharedPtr<OperationBase>(new OpSendFile(&host, logger, step.state, step.version));
    case StepKind::start_os:
        return SharedPtr<OperationBase>(new OpStartOs(&host, logger, step.image_path, step.new_usb_driver));
    case StepKind::check_daughter_os:
        return SharedPtr<OperationBase>(new OpCheckDaughterOs(&host, logger, step.state->get_record(), step.expected));
    case StepKind::choose_serial_port: return SharedPtr<OperationBase>(new OpChooseSerialPort(&host, logger));
    case StepKind::restore_program: return SharedPtr<OperationBase>(new OpRestoreProgram(&host, logger));
    }
    throw std::invalid_argument("unknown update step");
}

} // namespace DevKvu::ManageOsHelpers
