#include "veyra/device/table_refresh.h"

#include "veyra/device/common_strings.h"

namespace Veyra::Device {

namespace {

namespace RefreshType {
constexpr uint4 refresh = 252;
constexpr uint4 refresh_ack = 253;
constexpr uint4 reset = 354;
constexpr uint4 reset_ack = 355;
} // namespace RefreshType

} // namespace

// ---------------------------------------------------------------- refresher

TableDefsRefresher::~TableDefsRefresher()
{
    TableDefsRefresher::finish();
}

void TableDefsRefresher::start(TableDefsRefresherClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void TableDefsRefresher::on_devicebase_ready()
{
    // A client gone while logging on asked for nothing any more.
    if (!Tev::InstanceValidator::is_valid_instance<TableDefsRefresherClient>(client)) {
        finish();
        return;
    }
    Message command(get_device_session_no(), RefreshType::refresh);
    command.add_uint4(next_transaction_no());
    if (server_from("1.3.4.6"))
        command.add_uint4(action);
    send_command(command);
}

void TableDefsRefresher::on_devicebase_failure(uint4 code)
{
    using C = TableDefsRefresherClient;
    static const uint4 outcomes[6] = {C::outcome_unknown,          C::outcome_invalid_logon,
                                      C::outcome_unknown,          C::outcome_invalid_device_name,
                                      C::outcome_unsupported,      C::outcome_security_blocked};
    post_complete(by_code(outcomes, code));
}

void TableDefsRefresher::on_message(Router* router, Message& message)
{
    if (!is_answer(message, RefreshType::refresh_ack)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    static const uint4 outcomes[] = {0, 1, 11, 5, 2, 3, 0, 12};
    post_complete(message.read_uint4(transaction) && message.read_uint4(outcome) ? by_code(outcomes, outcome) : 0);
}

void TableDefsRefresher::post_complete(uint4 outcome)
{
    post_outcome(TableDefsRefresherHelpers::event_complete,
                 [this, outcome](TableDefsRefresherClient* to) { to->on_complete(this, outcome); });
}

// ---------------------------------------------------------------- resetter

TableResetter::~TableResetter()
{
    TableResetter::finish();
}

void TableResetter::set_table_name(const StrUni& name)
{
    check_setter();
    table_name = name;
}

void TableResetter::start(TableResetterClient* new_client, ClientBase* other_client)
{
    // Lower case: the text this start has always refused with.
    check_start(new_client, "invalid client pointer");
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void TableResetter::on_devicebase_ready()
{
    if (table_name.length() == 0 && !server_from("1.3.3.4")) {
        post_complete(TableResetterClient::outcome_invalid_table_name);
        return;
    }
    Message command(get_device_session_no(), RefreshType::reset);
    command.add_uint4(next_transaction_no());
    if (table_name.length() != 0)
        command.add_wstr(table_name);
    send_command(command);
}

void TableResetter::on_devicebase_failure(uint4 code)
{
    using C = TableResetterClient;
    static const uint4 outcomes[6] = {C::outcome_unknown,         C::outcome_invalid_logon,
                                      C::outcome_unknown,         C::outcome_invalid_device_name,
                                      C::outcome_unsupported,     C::outcome_security_blocked};
    post_complete(by_code(outcomes, code));
}

void TableResetter::on_devicebase_session_failure()
{
    post_complete(TableResetterClient::outcome_session_failed);
}

void TableResetter::on_message(Router* router, Message& message)
{
    if (!is_answer(message, RefreshType::reset_ack)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    static const uint4 outcomes[] = {0, 1, 0, 2, 3, 4, 5};
    post_complete(message.read_uint4(transaction) && message.read_uint4(outcome) ? by_code(outcomes, outcome) : 0);
}

void TableResetter::post_complete(uint4 outcome)
{
    post_outcome(TableResetterHelpers::event_complete,
                 [this, outcome](TableResetterClient* to) { to->on_complete(this, outcome); });
}

void TableResetter::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = TableResetterClient;
    // The device base's texts of the outcomes it causes.
    static const uint4 base_failures[] = {object_failure_security, object_failure_not_found,
                                          object_failure_unsupported, object_failure_logon, object_failure_session};
    if (outcome >= C::outcome_success && outcome <= C::outcome_logger_security_blocked)
        out << section(section_table_resetter).get_string(outcome).c_str();
    else if (outcome >= C::outcome_security_blocked && outcome <= C::outcome_session_failed)
        DeviceBase::format_failure(out, base_failures[outcome - C::outcome_security_blocked]);
    else
        DeviceBase::format_failure(out, object_failure_unknown);
}

} // namespace Veyra::Device
