/*
 * Runs one clock command for each start: set_should_set picks it, start logs on, and
 * on_devicebase_ready sends it once there is a device session. The answer, a failed log-on and a
 * cancelled start meet in post_complete, which finishes the transaction and then posts an event;
 * receive later hands that event to the client. The command's number is kept from sending to
 * finish, because cancel must name it to the server.
 */
#include "veyra/device/clock_setter.h"

#include "veyra/device/common_strings.h"

namespace Veyra::Device {

namespace {

namespace Type {
constexpr uint4 check_clock = 255;
constexpr uint4 check_answer = 256;
constexpr uint4 set_clock = 206;
constexpr uint4 set_answer = 208;
constexpr uint4 cancel_check = 360;
constexpr uint4 cancel_set = 361;
} // namespace Type

const char* const cancel_version = "1.3.1";

} // namespace

ClockSetter::~ClockSetter()
{
    ClockSetter::finish();
}

void ClockSetter::set_should_set(bool should)
{
    check_setter();
    should_set = should;
}

void ClockSetter::start(ClockSetterClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void ClockSetter::finish()
{
    command_transaction = 0;
    Transaction::finish();
}

void ClockSetter::on_devicebase_ready()
{
    // The state is set by hand here; on_message and cancel both test for tran_sent.
    transaction_state = tran_sent;
    Message command(get_device_session_no(), should_set ? Type::set_clock : Type::check_clock);
    command_transaction = next_transaction_no();
    command.add_uint4(command_transaction);
    send_message(command);
}

bool ClockSetter::cancel()
{
    // Tested first, so with an older server even a start that has sent nothing yet gives false.
    if (!server_from(cancel_version))
        return false;
    if (transaction_state == tran_sent) {
        Message command(get_device_session_no(), should_set ? Type::cancel_set : Type::cancel_check);
        command.add_uint4(command_transaction);
        send_message(command);
        return true;
    }
    if (transaction_state == tran_starting) {
        post_complete(ClockSetterClient::outcome_cancelled);
        return true;
    }
    return false;
}

void ClockSetter::on_devicebase_failure(uint4 code)
{
    // Indexed by failure code: code 1 gives 4 (invalid logon), code 3 gives 9 (invalid device
    // name).
    static const uint4 outcomes[] = {0, 4, 3, 9, 10, 5};
    post_complete(by_code(outcomes, code));
}

void ClockSetter::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if (transaction_state != tran_sent || (type != Type::check_answer && type != Type::set_answer)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 server_outcome = 0;
    message.read_uint4(transaction);
    if (!message.read_uint4(server_outcome)) {
        post_complete(ClockSetterClient::outcome_unknown);
        return;
    }
    // Indexed by the server's outcome: 3 becomes 6 (comm failed), 7 becomes 11 (cancelled), and 5
    // becomes 0 (unknown).
    static const uint4 outcomes[] = {0, 1, 2, 6, 8, 0, 7, 11, 12};
    uint4 outcome = by_code(outcomes, server_outcome);
    int8 logger_time = 0;
    int8 difference = 0;
    if (server_outcome == 1 || server_outcome == 2) {
        // Times cut short are no check: the client would take zero for the
        // logger's clock.
        if (!message.read_int8(logger_time) || !message.read_int8(difference)) {
            post_complete(ClockSetterClient::outcome_unknown);
            return;
        }
    }
    post_complete(outcome, Tev::ZirDate(logger_time), difference);
}

void ClockSetter::post_complete(uint4 outcome, const Tev::ZirDate& logger_time, int8 difference)
{
    // Copied before finish(), so the event's target does not depend on what finishing does to the
    // member.
    ClockSetterClient* to = client;
    finish();
    post_quietly(new ClockSetterHelpers::event_complete(this, to, outcome, logger_time, difference));
}

void ClockSetter::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<ClockSetterHelpers::event_complete*>(event.get_rep());
    // The event waits in a queue, and the client may be destroyed meanwhile; its pointer is
    // checked before the call.
    if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<ClockSetterClient>(complete->client))
        complete->client->on_complete(this, complete->outcome, complete->logger_time, complete->difference);
}

void ClockSetter::format_outcome(std::ostream& out, uint4 outcome)
{
    const char* const own = section_clock_setter;
    // A row with a null section names an object failure instead of a text of its own: outcome 4
    // gives object_failure_logon, the way back from code 1 in on_devicebase_failure.
    format_outcome_text(out, outcome,
                        {{1, own, 1},
                         {2, own, 2},
                         {3, nullptr, object_failure_session},
                         {4, nullptr, object_failure_logon},
                         {5, nullptr, object_failure_security},
                         {6, own, 3},
                         {7, own, 4},
                         {8, own, 5},
                         {9, nullptr, object_failure_not_found},
                         {10, nullptr, object_failure_unsupported},
                         {11, section_common, CommonStrings::aborted_by_user}});
}

} // namespace Veyra::Device
