/*
 * Carries out each step the restore sequence asks for as an asynchronous operation and feeds its
 * outcome back to the sequence. A step binds a client to its own handle and starts it; the
 * matching callback empties the handle and reports to the sequence, which may begin the next step
 * within that call. The handles therefore tell both what is running and whose callback still
 * counts. Failures differ by step: settings that cannot be written let the restore go on, while a
 * file or program command that cannot start is reported through a posted event. The reboot wait
 * alternates between a timer and a probe of the logger.
 */
#include "apps/tunevo/logger/restore_run/restore_clients.h"
#include "foundation/event_names.h"

#include "apps/tunevo/logger/restore_core/restore_plan.h"
#include "apps/tunevo/logger/restore_core/restore_strings.h"
#include "apps/tunevo/logger/restore_run/zip_source.h"
#include "tunevo/summary/config_summary.h"
#include "veyra/settings/simple_settings.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Tev::Tunevo {

namespace {

// A step that failed outside its client's own report: a client that could
// not start, a member found damaged while it is read. `send` is the send's
// number, 0 for a program command.
class StepFailed : public Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Tev::Tunevo::RestoreClients", "StepFailed");
    StepFailed(EventReceiver* receiver, uint4 send, StrAsc text)
        : Event(event_id, receiver), send(send), text(std::move(text))
    {
    }
    uint4 send;
    StrAsc text;
};

// The number of a uint2 setting has to fit that type, since the cast keeps only its low part.
Veyra::SettingHandle server_setting(const ServerSettingWrite& write)
{
    using Kind = ServerSettingWrite::Kind;
    switch (write.kind) {
    case Kind::uint2:
        return Veyra::SettingHandle(new Veyra::SettingUInt2(write.identifier, uint2(write.number)));
    case Kind::uint4:
        return Veyra::SettingHandle(new Veyra::SettingUInt4(write.identifier, write.number));
    case Kind::text:
        break;
    }
    return Veyra::SettingHandle(new Veyra::SettingStrAsc(write.identifier, write.text));
}

// Suits clients whose format_outcome takes just the stream and the outcome. FileSender's also
// takes an extra failure, so its callback builds the text itself.
template <typename Client>
StrAsc outcome_text(uint4 outcome)
{
    std::ostringstream out;
    Client::format_outcome(out, outcome);
    return StrAsc(out.str().c_str());
}

} // namespace

// The sequence made here has an empty plan. It lets state(), report() and may_leave() work before
// start(), and takes the refusal if the preparation fails. The plan is read through this->backup
// because the parameter of that name has already been moved from; this relies on the member backup
// being declared before sequence.
RestoreClients::RestoreClients(RestoreView& view, Connection connection, SharedPtr<BackupArchive> backup,
                               std::deque<SharedPtr<Xml::Element>> chosen)
    : view(view), connection(std::move(connection)), backup(std::move(backup)), chosen(std::move(chosen)),
      sequence(new RestoreSequence(*this, RestorePlan(*this->backup, {}, RestoreTargets{})))
{
}

// The manager handle is set only while a commit runs, so an idle object has no registration to
// take back.
RestoreClients::~RestoreClients()
{
    if (connection.timer)
        connection.timer->disarm(reboot_timer);
    if (manager)
        manager->remove_client(this);
}

// Throws instead of returning null. The steps call it inside their try blocks, next to the
// client's start.
Veyra::ClientBase* RestoreClients::mapper() const
{
    if (connection.server == nullptr)
        throw SharedPtrException<Server>();
    return connection.server->get_network_mapper().get_rep();
}

void RestoreClients::start()
{
    if (sequence->state() != RestoreSequence::State::ready)
        return;
    // Held by pointer so that it can be built inside the try block and still be used after it.
    std::unique_ptr<RestorePlan> plan;
    try {
        if (!connection.manager || !connection.manager->is_loaded() || connection.server == nullptr)
            throw std::runtime_error(restore_strings().get_string(RestoreText::no_connection).c_str());
        ConfigSummary summary(*backup->settings_root(), connection.library);
        // Has to come before the plan is built: restore_targets reads the manager's settings,
        // which by then must be those of the backup.
        summary.copy_to_manager(*connection.manager, false);
        plan.reset(new RestorePlan(*backup, chosen, restore_targets(connection.manager->get_settings())));
    } catch (const std::exception& e) {
        sequence->refuse(StrAsc(e.what()));
        return;
    }
    // The empty sequence is replaced only once the whole plan exists, so a refusal above still has
    // a sequence to go to.
    sequence.reset(new RestoreSequence(*this, std::move(*plan)));
    sequence->start();
}

bool RestoreClients::is_busy() const
{
    return manager || file_sender || file_controller || settings_setter || prober || reboot_timer != 0;
}

void RestoreClients::start_commit()
{
    manager = connection.manager;
    // Comes before add_client, so that clearing the list cannot take this object off it again.
    manager->remove_all_clients();
    try {
        manager->add_client(this);
        manager->start_commit();
    } catch (const std::exception& e) {
        manager->remove_client(this);
        manager.clear();
        sequence->on_commit_failed(StrAsc(e.what()));
    }
}

void RestoreClients::on_commit_failure(SettingsManager* from, int4 outcome)
{
    // The handle is empty once the commit has ended or was cancelled, so a late report from the
    // same manager matches nothing and is dropped.
    if (from != manager.get_rep())
        return;
    manager.clear();
    sequence->on_commit_failed(SettingsManager::describe_outcome(outcome));
}

void RestoreClients::on_complete(SettingsManager* from, bool cancelled)
{
    if (from != manager.get_rep())
        return;
    // Copied while the manager is still held, so the sequence works on a list of its own.
    std::vector<StrAsc> messages(from->messages.begin(), from->messages.end());
    manager.clear();
    // A cancelled commit counts as a failed one, with an empty text for the reason.
    if (cancelled)
        sequence->on_commit_failed(StrAsc());
    else
        sequence->on_commit_complete(messages);
}

void RestoreClients::on_failure(SettingsManager* from, int4 failure)
{
    if (from != manager.get_rep())
        return;
    manager.clear();
    sequence->on_commit_failed(SettingsManager::describe_failure(failure));
}

void RestoreClients::close_link()
{
    link_closer.bind(new Veyra::Device::LinkCloser);
    try {
        link_closer->set_device_name(connection.logger_name);
        link_closer->set_flag(true);
        link_closer->start(this, mapper());
    } catch (const std::exception&) {
        // Nothing waits for it: the logger reboots either way.
        link_closer.clear();
    }
}

void RestoreClients::on_complete(Veyra::Device::LinkCloser* closer, uint4)
{
    if (closer == link_closer.get_rep())
        link_closer.clear();
    sequence->on_link_closed();
}

void RestoreClients::write_server_settings(const std::vector<ServerSettingWrite>& settings)
{
    settings_setter.bind(new Veyra::Device::SettingsSetter);
    try {
        // The first setting alone decides the device for the whole list, so one call must not mix
        // settings for the port and for the logger. An empty list goes to the logger's name.
        bool on_port = !settings.empty() && settings.front().device == ServerSettingWrite::Device::pelgram_port;
        settings_setter->set_device_name(on_port ? connection.server->get_pelgram_port_name()
                                                 : connection.logger_name);
        for (const ServerSettingWrite& write : settings)
            settings_setter->add_setting(server_setting(write));
        settings_setter->start(this, mapper());
    } catch (const std::exception&) {
        // Its outcome is not looked at either: the restore goes on.
        settings_setter.clear();
        sequence->on_settings_written();
    }
}

void RestoreClients::on_complete(Veyra::Device::SettingsSetter* setter, uint4)
{
    if (setter != settings_setter.get_rep())
        return;
    settings_setter.clear();
    sequence->on_settings_written();
}

void RestoreClients::start_reboot_wait()
{
    // Without a timer service there is neither a wait nor a probe: the step counts as done at
    // once.
    if (!connection.timer) {
        sequence->on_reboot_waited();
        return;
    }
    // Taken once, before the first arming, so the time-out covers the fixed wait and all the
    // probes after it.
    wait_started = connection.timer->get_clock()->now();
    reboot_timer = connection.timer->arm(this, connection.reboot_wait);
}

void RestoreClients::on_one_shot_fired(uint4 id)
{
    if (id != reboot_timer)
        return;
    // Zeroed before the probe, because a probe that cannot start arms the timer again within this
    // call; zeroing afterwards would lose the new id.
    reboot_timer = 0;
    probe_logger();
}

void RestoreClients::probe_logger()
{
    prober.bind(new Veyra::Device::ProgramStatsGetter);
    try {
        prober->set_device_name(connection.logger_name);
        prober->start(this, mapper());
    } catch (const std::exception& e) {
        // A probe that cannot start is treated like one the logger did not answer, so it is tried
        // again while time remains.
        prober.clear();
        probe_failed(StrAsc(e.what()));
    }
}

void RestoreClients::on_complete(Veyra::Device::ProgramStatsGetter* getter, uint4 outcome,
                                 const Veyra::Device::program_stats_type&)
{
    if (getter != prober.get_rep())
        return;
    prober.clear();
    if (outcome == Veyra::Device::ProgramStatsGetterClient::outcome_success) {
        sequence->on_reboot_waited();
        return;
    }
    std::ostringstream why;
    Veyra::Device::ProgramStatsGetter::format_outcome(why, outcome);
    probe_failed(StrAsc(why.str().c_str()));
}

// The elapsed time is an unsigned 32-bit difference, so it stays right when the clock wraps: from
// 4294967000 to 704 is 1000 ms.
void RestoreClients::probe_failed(const StrAsc& why)
{
    // Time on the timers' own clock, which tests may move on.
    const uint8 waited = uint4(connection.timer->get_clock()->now() - wait_started);
    // A limit shorter than the fixed wait is raised to it: a wait of 15000 with a limit of 10000
    // gives 15000.
    const uint8 limit = std::max(connection.reboot_limit, connection.reboot_wait);
    // Tries again only if the next probe would still start within the limit. With the defaults, a
    // failure at 118000 ms arms another probe for 120000, while one at 118001 ends the wait.
    if (waited + probe_interval <= limit) {
        reboot_timer = connection.timer->arm(this, probe_interval);
        return;
    }
    // Rounded up to whole seconds, so 1500 ms reads as 2. The text names the limit, not the time
    // that actually passed.
    const std::string seconds = std::to_string((limit + 999) / 1000);
    sequence->on_reboot_failed(restore_strings().format(RestoreText::wait_failed, {seconds.c_str(), why.c_str()}));
}

void RestoreClients::send_file(const FileToSend& file)
{
    // Numbers start at 1, which leaves 0 to mean a program command. The source's callback keeps
    // its own copy of the number, so damage reported late still names the send it belongs to.
    ++send_number;
    file_sender.bind(new Veyra::Device::FileSender);
    try {
        const uint4 number = send_number;
        auto* source = new zip_source_type(backup, *file.entry, [this, number](const StrAsc& text) {
            (new StepFailed(this, number, text))->post();
        });
        file_sender->set_source(Veyra::Device::FileSender::send_source_handle(source));
        file_sender->set_device_name(connection.logger_name);
        file_sender->set_file_name(file.remote);
        file_sender->start(this, mapper());
    } catch (const std::exception& e) {
        // The sender stays bound until receive() handles the event, so is_busy() holds in between.
        post_failure(send_number, StrAsc(e.what()));
    }
}

void RestoreClients::post_failure(uint4 send, const StrAsc& text)
{
    (new StepFailed(this, send, text))->post();
}

void RestoreClients::on_progress(Veyra::Device::FileSender* sender, uint4 bytes_sent)
{
    if (sender != file_sender.get_rep())
        return;
    sequence->on_send_progress(bytes_sent);
}

void RestoreClients::on_complete(Veyra::Device::FileSender* sender, uint4 outcome)
{
    if (sender != file_sender.get_rep())
        return;
    std::ostringstream text;
    // Formatted before the handle is emptied, since the extra failure is asked of the sender and
    // releasing it may destroy it.
    Veyra::Device::FileSender::format_outcome(text, outcome, sender->get_extra_failure());
    file_sender.clear();
    sequence->on_send_complete(outcome, StrAsc(text.str().c_str()));
}

// Takes up posted failures outside the step that found them. One is passed on only if its step is
// still current: a failure of send 3 that arrives when send 4 has begun is dropped.
void RestoreClients::receive(SharedPtr<Event>& event)
{
    auto* failed = dynamic_cast<StepFailed*>(event.get_rep());
    if (failed == nullptr)
        return;
    if (failed->send == 0) {
        // A bound controller means a newer command is already running, so the failure of the
        // earlier one must not end it.
        if (sequence->state() == RestoreSequence::State::program && !file_controller)
            sequence->on_command_complete(Veyra::Device::FileControllerClient::outcome_unknown, failed->text);
        return;
    }
    // Only for the send still running: a later one has its own.
    if (failed->send != send_number || sequence->state() != RestoreSequence::State::sending)
        return;
    // The sender goes without its last fragment, so the logger keeps no
    // part of the member as if it were the file.
    file_sender.clear();
    sequence->on_send_complete(Veyra::Device::FileSenderClient::outcome_unknown, failed->text);
}

void RestoreClients::run_program_command(const ProgramCommand& command)
{
    file_controller.bind(new Veyra::Device::FileController);
    try {
        file_controller->set_device_name(connection.logger_name);
        file_controller->set_file_name(command.file_name);
        file_controller->set_command(command.command);
        file_controller->start(this, mapper());
    } catch (const std::exception& e) {
        // Emptied at once, because receive() accepts a command's failure only while no controller
        // is bound.
        file_controller.clear();
        // The sequence is inside its own step: tell it once that returned.
        post_failure(0, StrAsc(e.what()));
    }
}

void RestoreClients::on_complete(Veyra::Device::FileController* controller, uint4 outcome)
{
    if (controller != file_controller.get_rep())
        return;
    file_controller.clear();
    sequence->on_command_complete(outcome, outcome_text<Veyra::Device::FileController>(outcome));
}

// The handles are emptied and the timer id zeroed before the sequence is told, so a callback from
// a released operation no longer matches.
void RestoreClients::cancel()
{
    if (manager)
        manager->remove_client(this);
    manager.clear();
    file_sender.clear();
    file_controller.clear();
    settings_setter.clear();
    prober.clear();
    if (connection.timer)
        connection.timer->disarm(reboot_timer);
    reboot_timer = 0;
    sequence->cancel();
}

} // namespace Tev::Tunevo
