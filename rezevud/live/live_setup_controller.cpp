/*
 * Drives one device setup as a chain of callbacks, with the branch's state number as the shared
 * record of progress. connect starts the branch, which calls start_session; the settings manager
 * then reports to on_started, which leads to apply_and_commit directly or by way of on_reverted,
 * and the commit ends in on_complete or on_commit_failure. Each manager callback first compares
 * its sender with the manager held, so a report from one already let go is ignored. Failures end
 * in report_failure, which returns to the idle state; a refused security code instead loops back
 * through start_session.
 */
#include "rezevud/live/live_setup_controller.h"

#include "foundation/event_names.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/live/live_setup_texts.h"
#include "tunevo/sessions/term_emu_driver.h"
#include "tunevo/protocol/session.h"
#include "tunevo/sessions/at_command_session.h"
#include "tunevo/sessions/pelgram_session.h"

#include "foundation/html.h"
#include "platform/last_error.h"
#include "platform/serial_probe.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

constexpr uint4 event_ask_code = Tev::register_event_type("Tev::Rezevud::LiveSetupController", "event_ask_code");

TempServerBranch::Texts branch_texts()
{
    TempServerBranch::Texts texts;
    texts.listing_failed = live_text(LiveText::listing_failed);
    texts.deletion_failed = live_text(LiveText::deletion_failed);
    texts.invalid_state = live_text(LiveText::invalid_state);
    texts.addition_failed = live_text(LiveText::addition_failed);
    texts.settings_failed = live_text(LiveText::settings_failed);
    texts.link_failed = live_text(LiveText::link_failed);
    texts.searching = live_text(LiveText::searching);
    texts.timed_out = live_text(LiveText::timed_out);
    return texts;
}

} // namespace

LiveSetupController::LiveSetupController(LiveSetupHost* host, TunevoTodoItem* item,
                                         const SharedPtr<Tunevo::ConfigSummary>& summary,
                                         const SharedPtr<OneShot>& timer)
    : host(host), item(item), summary(summary), branch(this, timer), timer(timer)
{
    // The null test on the summary comes first because the second test reads through it. With both
    // checks passed here, later steps use summary and desc without testing them again.
    if (!summary.get_rep() || !summary->get_device_desc().get_rep())
        throw std::invalid_argument("the generated summary carries no device description");
    desc = summary->get_device_desc();
    if (desc->get_config_protocol() == Tunevo::DeviceDesc::protocol_none)
        throw std::invalid_argument("the device's description names no configuration protocol");
}

LiveSetupController::~LiveSetupController()
{
    release_session();
    released.release_now();
}

// This split must agree with the switch in start_session: the session built in its default case
// runs behind the port this function asks the branch for.
bool LiveSetupController::needs_pelgram_port(const Tunevo::DeviceDesc& desc)
{
    const auto protocol = desc.get_config_protocol();
    return protocol != Tunevo::DeviceDesc::protocol_tunevo && protocol != Tunevo::DeviceDesc::protocol_at_commands;
}

void LiveSetupController::connect(const Connection& connection)
{
    // A second connect while a branch or session is active does nothing, so the settings of the
    // running attempt are not overwritten.
    if (branch.get_state() != TempServerBranch::state_idle)
        return;
    TempServerBranch::Params params;
    params.library_file = connection.library_file;
    params.work_dir = connection.work_dir;
    params.port_name = connection.port_name;
    params.baud_rate = connection.baud_rate;
    params.computer_id = computer_id;
    params.needs_pelgram_port = needs_pelgram_port(*desc);
    params.sends_key = connection.has_key_field;
    params.key = connection.key;
    params.stops_on_failed_deletion = true;
    params.strict_states = true;
    params.texts = branch_texts();
    // These are set before the branch starts because its callbacks use them. security_code is not
    // reset, so a connect after a failure first tries the last code entered.
    revert = connection.revert;
    port_name = connection.port_name;
    applied.clear();
    branch.start_server_branch(params);
}

void LiveSetupController::on_branch_status(const std::string& text)
{
    if (host != nullptr)
        host->show_status(text);
}

// Both pointers are empty as soon as this returns, though the objects live until the next turn of
// the event loop. The next start_session therefore builds a new manager and session and registers
// again.
void LiveSetupController::release_session()
{
    released.retire(session);
    released.retire(manager);
    registered = false;
}

void LiveSetupController::start_session()
{
    if (host != nullptr)
        host->show_status(live_text(LiveText::loading));
    if (!manager.get_rep())
        manager.bind(new Tunevo::SettingsManager(summary->get_library(), false));
    // Set before the manager starts, since on_started and the posted prompt are ignored in any
    // other state.
    branch.set_state(TempServerBranch::state_session);
    if (!registered) {
        manager->add_client(this);
        registered = true;
    }
    // A retry after a security code keeps the session that is open: a new
    // one would find the device's terminal still held by the last.
    if (session.get_rep()) {
        manager->start(session, security_code);
        return;
    }
    // Null when the branch holds no mapper. The session is built over this pointer, which is why
    // report_failure lets the session go before it ends the branch.
    Veyra::ClientBase* mapper = branch.get_network_mapper().get_rep();
    switch (desc->get_config_protocol()) {
    case Tunevo::DeviceDesc::protocol_tunevo:
        session.bind(new Tunevo::Session(SharedPtr<Tunevo::SessionDriverBase>(new Tunevo::TermEmuDriver(mapper)), timer, -1,
                                         -1));
        break;
    case Tunevo::DeviceDesc::protocol_at_commands:
        session.bind(new Tunevo::AtCommandSession(SharedPtr<Tunevo::SessionDriverBase>(new Tunevo::TermEmuDriver(mapper)),
                                                  timer, desc));
        break;
    default:
        // The router of "pel" goes by the computer's address (see
        // TempServerBranch).
        session.bind(new Tunevo::VeyraPelgramSession(summary->get_library(), mapper,
                                                     StrUni(std::to_string(computer_id).c_str(), true),
                                                     branch.get_device_address()));
        break;
    }
    manager->start(session, security_code);
}

void LiveSetupController::on_failure(Tunevo::SettingsManager* from, int4 failure)
{
    if (from != manager.get_rep())
        return;
    // The manager forgets its clients when an exchange ends: the next start
    // registers again (once, so each callback still comes once).
    registered = false;
    // A locked device ends the attempt, as no code is asked for; only a refused code keeps the
    // manager and session for another try.
    if (failure == Tunevo::SettingsManager::failure_device_locked) {
        report_failure(live_text(LiveText::locked));
        return;
    }
    if (failure == Tunevo::SettingsManager::failure_invalid_security_code) {
        try {
            (new Event(event_ask_code, this))->post();
        } catch (const Event::BadPost&) {
            // With no event loop to take the post, the prompt runs at once, inside the manager's
            // report.
            ask_security_code();
        }
        return;
    }
    // A device the engine reaches through the port itself: a port that
    // cannot be opened is said so, not as a failed conversation.
    if (failure == Tunevo::SettingsManager::failure_communication && !needs_pelgram_port(*desc))
        if (const auto why = serial_port_open_failure(port_name)) {
            // The port name and the system's words are escaped because the status and error texts
            // are HTML.
            report_failure(live_format(LiveText::port_unopenable,
                                       {Html::escape(port_name, false).c_str(), Html::escape(StrAsc(why->c_str()), false).c_str()}));
            return;
        }
    report_failure(
        live_format(LiveText::read_failed, {Tunevo::SettingsManager::describe_failure(failure).c_str()}));
}

std::optional<std::string> serial_port_open_failure(const StrAsc& port)
{
    // The probe gives 0 when the port opens, else a system error number. EBUSY counts as openable,
    // while ENOENT, for example, returns the system's text for a missing file.
    const int error = Platform::probe_serial_port(port.to_string());
    // A port another holder keeps (the engine's own) opens, as far as the
    // user is concerned.
    if (error == 0 || error == EBUSY)
        return std::nullopt;
    return Platform::system_error_text(std::uint32_t(error));
}

void LiveSetupController::receive(SharedPtr<Event>& event)
{
    // A prompt still queued when the attempt has ended finds another state and is dropped.
    if (event->get_type() == event_ask_code && branch.get_state() == TempServerBranch::state_session)
        ask_security_code();
}

void LiveSetupController::ask_security_code()
{
    uint2 code = 0;
    if (host == nullptr || !host->ask_security_code(code)) {
        // The host closes; whatever runs ends with this controller.
        if (host != nullptr)
            host->finish(false);
        return;
    }
    // Kept in the member because start_session takes the code from there, both for this retry and
    // for later connects.
    security_code = code;
    start_session();
}

void LiveSetupController::on_started(Tunevo::SettingsManager* from)
{
    // The state test lets one report through per session: the first moves the state on to
    // state_checked, so a repeat is ignored.
    if (from != manager.get_rep() || branch.get_state() != TempServerBranch::state_session)
        return;
    if (manager->get_device_type() != summary->get_device_type()) {
        // Both by the names the user knows the models by.
        StrAsc connected;
        try {
            connected = manager->get_model_no(true);
        } catch (const std::exception&) {
            // Without a model name the number stands in: a type of 57 is shown as "57".
            connected = StrAsc(std::to_string(manager->get_device_type()).c_str());
        }
        report_failure(
            live_format(LiveText::wrong_type, {connected.c_str(), summary->get_present_model_no().c_str()}));
        return;
    }
    // Must come before start_revert, because on_reverted accepts its report only in this state.
    branch.set_state(state_checked);
    // A revert asked of a device that does not support defaults is skipped without a message, and
    // the summary is applied over the present settings.
    if (revert && manager->get_supports_defaults()) {
        if (host != nullptr)
            host->show_status(live_text(LiveText::reverting));
        manager->start_revert();
        return;
    }
    apply_and_commit();
}

void LiveSetupController::on_reverted(Tunevo::SettingsManager* from)
{
    if (from != manager.get_rep() || branch.get_state() != state_checked)
        return;
    apply_and_commit();
}

void LiveSetupController::apply_and_commit()
{
    if (host != nullptr)
        host->show_status(live_text(LiveText::committing));
    try {
        summary->copy_to_manager(*manager, false);
        // Taken from the manager after the copy, so it holds the values the manager now has, not
        // those of the generated summary. The device model receives it before the commit is
        // started.
        applied.bind(new Tunevo::ConfigSummary(*manager, false));
        if (item != nullptr && item->get_tunevo_device() != nullptr)
            item->get_tunevo_device()->on_settings_read(applied);
        branch.set_state(state_committing);
        manager->start_commit();
    } catch (const std::out_of_range& error) {
        // This handler must stand before the general one, as std::out_of_range is also a
        // std::exception. The message is wrapped twice: first as an invalid value, then as the
        // reason the settings cannot be applied.
        report_failure(live_format(LiveText::cannot_apply,
                                   {live_format(LiveText::invalid_value, {error.what()}).c_str()}));
    } catch (const std::exception& error) {
        report_failure(live_format(LiveText::cannot_apply, {error.what()}));
    }
}

void LiveSetupController::on_commit_failure(Tunevo::SettingsManager* from, int4 outcome)
{
    if (from != manager.get_rep())
        return;
    report_failure(live_text(outcome == Tunevo::SettingsManager::outcome_device_locked ? LiveText::locked
                                                                                        : LiveText::commit_failed));
}

void LiveSetupController::on_complete(Tunevo::SettingsManager* from, bool cancelled)
{
    if (from != manager.get_rep())
        return;
    branch.end();
    // Empties manager, so any further report from it fails the sender test above.
    release_session();
    if (!cancelled) {
        if (applied.get_rep() && host != nullptr)
            host->show_applied(applied);
        if (item != nullptr) {
            // Each success is dated: an item done before takes this date.
            item->reopen();
            item->set_done(true);
        }
    }
    if (host != nullptr)
        host->finish(true);
}

void LiveSetupController::report_failure(const std::string& text)
{
    // The order matters: clients go first, the host's dialog then uses the mapper while the branch
    // still holds it, and only then does the branch end. on_failed comes last, when the state is
    // idle and a new connect is accepted.
    branch.release_clients();
    release_session();
    if (host != nullptr && branch.get_network_mapper().get_rep())
        host->show_failure(text, branch.failed_device_name(), branch.get_network_mapper().get_rep());
    branch.end();
    if (host != nullptr)
        host->on_failed();
}

} // namespace Tev::Rezevud
