#include "veyra/device/connection_manager.h"

namespace Veyra::Device {

namespace {

namespace ConnectionType {
constexpr uint4 start = 273;
constexpr uint4 state_notice = 274;
constexpr uint4 start_answer = 278;
} // namespace ConnectionType

constexpr uint1 connection_flag_byte(bool flag)
{
    return flag ? 0xFF : 0;
}

} // namespace

using ConnClient = ConnectionManagerClient;
namespace ConnEvents = ConnectionManagerHelpers;

ConnectionManager::~ConnectionManager()
{
    ConnectionManager::finish();
}

void ConnectionManager::set_resource_value(uint4 value)
{
    check_setter();
    resource_value = value;
}

void ConnectionManager::set_first_flag(bool flag)
{
    check_setter();
    first_flag = flag;
}

void ConnectionManager::set_second_flag(bool flag)
{
    check_setter();
    second_flag = flag;
}

void ConnectionManager::start(ConnectionManagerClient* new_client, ClientBase* other_client)
{
    start_transaction(new_client, other_client);
}

void ConnectionManager::on_devicebase_ready()
{
    Message command(get_device_session_no(), ConnectionType::start);
    command.add_uint4(next_transaction_no());
    command.add_uint4(resource_value);
    command.add_byte(connection_flag_byte(first_flag));
    command.add_byte(connection_flag_byte(second_flag));
    send_message(command);
    transaction_state = tran_sent;
}

void ConnectionManager::on_devicebase_failure(uint4 code)
{
    static const uint4 failures[] = {ConnClient::failure_unknown, ConnClient::failure_logon, ConnClient::failure_session,
                                     ConnClient::failure_not_defined};
    post_failure(by_code(failures, code));
}

void ConnectionManager::post_failure(uint4 failure, const StrUni& text)
{
    post_final(ConnEvents::event_on_failure_id,
                               [this, failure, text](ConnClient* to) { to->on_failure(this, failure, text); });
}

void ConnectionManager::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if (transaction_state != tran_sent || (type != ConnectionType::start_answer && type != ConnectionType::state_notice)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    if (type == ConnectionType::start_answer) {
        uint4 outcome = 0;
        if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
            post_failure(ConnClient::failure_unknown);
            return;
        }
        switch (outcome) {
        case 1:
            post_report(ConnEvents::event_on_started_id, [this](ConnClient* to) { to->on_started(this); });
            return;
        case 2:
            post_failure(ConnClient::failure_refused);
            return;
        case 3:
            post_failure(ConnClient::failure_refused_3);
            return;
        case 4: {
            StrUni text;
            message.read_wstr(text);   // a refusal without its text is still one
            post_failure(ConnClient::failure_refused_text, text);
            return;
        }
        default:
            post_failure(ConnClient::failure_unknown);
            return;
        }
    }
    bool ended = false;
    bool connected = false;
    if (!message.read_uint4(transaction) || !message.read_bool(ended) || !message.read_bool(connected)) {
        post_failure(ConnClient::failure_unknown);
        return;
    }
    post_report(ConnEvents::event_on_state_change_id, [this, connected](ConnClient* to) { to->on_state_change(this, connected); });
    if (ended)
        post_failure(ConnClient::failure_path_ended);
}

void ConnectionManager::receive(Tev::SharedPtr<Tev::Event>& event)
{
    deliver(event);
}

} // namespace Veyra::Device
