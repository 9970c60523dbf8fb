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
    transaction_state = tran_sent;
    Message command(get_device_session_no(), should_set ? Type::set_clock : Type::check_clock);
    command_transaction = next_transaction_no();
    command.add_uint4(command_transaction);
    send_message(command);
}

bool ClockSetter::cancel()
{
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
    ClockSetterClient* to = client;
    finish();
    post_quietly(new ClockSetterHelpers::event_complete(this, to, outcome, logger_time, difference));
}

void ClockSetter::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* complete = dynamic_cast<ClockSetterHelpers::event_complete*>(event.get_rep());
    if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<ClockSetterClient>(complete->client))
        complete->client->on_complete(this, complete->outcome, complete->logger_time, complete->difference);
}

void ClockSetter::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = ClockSetterClient;
    switch (outcome) {
    case C::outcome_checked:
        out << section(section_clock_setter).get_string(1).c_str();
        return;
    case C::outcome_set:
        out << section(section_clock_setter).get_string(2).c_str();
        return;
    case C::outcome_comm_failed:
        out << section(section_clock_setter).get_string(3).c_str();
        return;
    case C::outcome_comm_disabled:
        out << section(section_clock_setter).get_string(4).c_str();
        return;
    case C::outcome_logger_security_blocked:
        out << section(section_clock_setter).get_string(5).c_str();
        return;
    case C::outcome_session_failed:
        DeviceBase::format_failure(out, object_failure_session);
        return;
    case C::outcome_invalid_logon:
        DeviceBase::format_failure(out, object_failure_logon);
        return;
    case C::outcome_server_security_blocked:
        DeviceBase::format_failure(out, object_failure_security);
        return;
    case C::outcome_invalid_device_name:
        DeviceBase::format_failure(out, object_failure_not_found);
        return;
    case C::outcome_unsupported:
        DeviceBase::format_failure(out, object_failure_unsupported);
        return;
    case C::outcome_cancelled:
        CommonStrings::format(out, CommonStrings::aborted_by_user);
        return;
    default:
        DeviceBase::format_failure(out, object_failure_unknown);
    }
}

} // namespace Veyra::Device
