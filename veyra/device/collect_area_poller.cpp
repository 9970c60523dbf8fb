/*
 * Polls one collect area: start logs on, on_devicebase_ready sends the command, and on_message
 * turns what comes back into client calls. Progress notices are posted as they arrive and leave
 * the poll running. The answer or a failed log-on goes through post_complete, which closes the
 * poll to further answers before the final event is delivered. cancel just asks the server, so a
 * cancelled poll still ends by its answer.
 */
#include "veyra/device/collect_area_poller.h"

#include "veyra/device/common_strings.h"

namespace Veyra::Device {

namespace {

namespace PollType {
constexpr uint4 poll = 332;
constexpr uint4 cancel = 333;
constexpr uint4 poll_ack = 334;
constexpr uint4 progress = 1008;
} // namespace PollType

} // namespace

CollectAreaPoller::~CollectAreaPoller()
{
    CollectAreaPoller::finish();
}

void CollectAreaPoller::set_collect_area_name(const StrUni& name)
{
    check_setter();
    // The name is read when the command is built, after the log-on and not at start; check_setter
    // keeps it from changing in between.
    area_name = name;
}

void CollectAreaPoller::start(CollectAreaPollerClient* new_client, ClientBase* other_client)
{
    check_start(new_client, "Invalid client pointer specified");
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void CollectAreaPoller::on_devicebase_ready()
{
    // Kept because cancel must send the same number again.
    poll_transaction = next_transaction_no();
    Message command(get_device_session_no(), PollType::poll);
    command.add_uint4(poll_transaction);
    command.add_wstr(area_name);
    command.add_uint4(poll_option);
    command.add_byte(255);
    send_command(command);
}

bool CollectAreaPoller::cancel()
{
    // A poll still logging on has no command to stop: it gives false and goes on.
    if (transaction_state != tran_sent)
        return false;
    Message command(get_device_session_no(), PollType::cancel);
    command.add_uint4(poll_transaction);
    send_message(command);
    return true;
}

void CollectAreaPoller::on_devicebase_failure(uint4 code)
{
    // Each failure code moves up by one, as outcome 1 is success: code 3 becomes 4 (invalid device
    // name). format_outcome takes the one off again.
    static const uint4 outcomes[6] = {0, 2, 3, 4, 5, 6};
    post_complete(by_code(outcomes, code));
}

void CollectAreaPoller::on_message(Router* router, Message& message)
{
    uint4 const type = message.get_message_type();
    if (transaction_state != tran_sent || (type != PollType::progress && type != PollType::poll_ack)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 first = 0;
    uint4 second = 0;
    if (type == PollType::progress) {
        // A notice cut short tells no progress.
        if (message.read_uint4(transaction) && message.read_uint4(first) && message.read_uint4(second))
            post_report(CollectAreaPollerHelpers::event_status_not, [this, first, second](CollectAreaPollerClient* to) {
                to->on_status_notification(this, first, second);
            });
        return;
    }
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        post_complete(CollectAreaPollerClient::outcome_unknown);
        return;
    }
    // Cleared first, so values of an earlier poll do not remain. The pair needs eight bytes: with
    // four left, both stay 0.
    answer_first = answer_second = 0;
    if (message.whats_left() > 7)
        message.read_uint4(answer_first) && message.read_uint4(answer_second);
    using C = CollectAreaPollerClient;
    static const uint4 outcomes[] = {
        C::outcome_unknown,                   C::outcome_success,          C::outcome_unknown,
        C::outcome_invalid_collect_area,      C::outcome_unknown,          C::outcome_comm_disabled,
        C::outcome_comm_failed,               C::outcome_comm_failed,      C::outcome_aborted,
        C::outcome_invalid_table_definitions, C::outcome_logger_locked,    C::outcome_file_io_failed,
        C::outcome_logger_security_blocked,   C::outcome_logger_locked,
    };
    // Several server outcomes share one of the client's: 6 and 7 are both comm failed, 10 and 13
    // both logger locked, and 0, 2 and 4 unknown.
    post_complete(by_code(outcomes, outcome));
}

void CollectAreaPoller::post_complete(uint4 outcome)
{
    // The progress notices before the answer are delivered before it.
    transaction_state = tran_completing;
    // From tran_completing on, cancel gives false and a second answer goes to the base class, so
    // one poll does not complete twice.
    post_final(CollectAreaPollerHelpers::event_complete,
               [this, outcome](CollectAreaPollerClient* to) { to->on_complete(this, outcome); });
}

void CollectAreaPoller::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = CollectAreaPollerClient;
    using S = CommonStrings;
    // The common texts of the server's outcomes, by outcome from 7 on.
    static const uint4 common[] = {S::logger_security_blocked,   S::comm_failed,    S::comm_disabled,
                                   S::invalid_table_definitions, S::invalid_collect_area, S::file_io_failed,
                                   S::logger_locked,             S::aborted_by_user};
    // The table must keep the order of the enum from 7 to 14: outcome 9 reads common[2],
    // comm_disabled, and 14 the last entry. Outcome 0 and those above 14 get the unknown failure's
    // text.
    if (outcome == C::outcome_success)
        S::format(out, S::success);
    else if (outcome >= C::outcome_logger_security_blocked && outcome <= C::outcome_aborted)
        S::format(out, common[outcome - C::outcome_logger_security_blocked]);
    else if (outcome >= C::outcome_invalid_logon && outcome <= C::outcome_security_blocked)
        // Outcomes 2 to 6 are the device base's failures 1 to 5.
        DeviceBase::format_failure(out, outcome - 1);
    else
        DeviceBase::format_failure(out, object_failure_unknown);
}

} // namespace Veyra::Device
