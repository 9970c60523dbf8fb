#include "veyra/broker/broker_base.h"

#include "foundation/local_strings.h"

#include <stdexcept>

namespace Veyra::Broker {

namespace {

namespace Type {
constexpr uint4 list_brokers = 146;
constexpr uint4 broker_list = 147;
constexpr uint4 open_by_id = 149;
constexpr uint4 open_by_id_ack = 150;
constexpr uint4 open_by_name = 151;
constexpr uint4 open_by_name_ack = 152;
constexpr uint4 broker_rejected = 427;
constexpr uint4 broker_value = 438;
} // namespace Type

constexpr uint4 outcome_opened = 1;
constexpr uint4 change_added = 1;
// Sent as it stands at the end of 149; its meaning is the server's.
constexpr uint1 open_by_id_trailer = 255;

const Tev::LocalStringLoader::EnglishRow english[] = {
    {1, "The specified data broker does not exist", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader& strings()
{
    static const auto* section =
        new Tev::LocalStringLoader("veyratools", "1.38", "Veyra::Broker::BrokerBase", english);
    return *section;
}

} // namespace

BrokerBase::BrokerBase()
    : broker_id(0),
      broker_server_value(default_server_value),
      broker_state(broker_standby),
      broker_session_no(0),
      start_failed(false),
      awaiting_list(false)
{
}

BrokerBase::~BrokerBase()
{
    BrokerBase::finish();
}

void BrokerBase::set_broker_name(const StrUni& name)
{
    if (broker_state != broker_standby)
        throw exc_invalid_state();
    broker_name = name;
    if (name.length() != 0)
        broker_id = 0;
}

void BrokerBase::set_broker_id(uint4 id, const StrUni& name)
{
    if (broker_state != broker_standby)
        throw exc_invalid_state();
    broker_id = id;
    if (id != 0) {
        broker_name = name;
        reported_broker_name = name;
    }
}

void BrokerBase::check_start()
{
    if (broker_state != broker_standby)
        throw exc_invalid_state();
    if (broker_name.length() == 0 && broker_id == 0)
        throw std::invalid_argument("Broker identifier not specified");
    broker_state = broker_starting;
    start_failed = false;
    awaiting_list = false;
}

void BrokerBase::start(Tev::SharedPtr<Router> router)
{
    check_start();
    ClientBase::start(router);
}

void BrokerBase::start(ClientBase* other_client)
{
    check_start();
    ClientBase::start(other_client);
}

void BrokerBase::finish()
{
    if (broker_session_no != 0) {
        close_session(broker_session_no);
        broker_session_no = 0;
    }
    broker_state = broker_standby;
    awaiting_list = false;
    ClientBase::finish();
}

void BrokerBase::on_clientbase_ready()
{
    broker_state = broker_opening;
    broker_session_no = open_session();
    if (broker_session_no == 0) {
        // The router has lost its connection in the meantime.
        fail_start(object_failure_session);
        return;
    }
    if (broker_name.length() != 0) {
        Message open(get_session_no(), Type::open_by_name);
        open.add_uint4(next_transaction_no());
        open.add_wstr(broker_name);
        open.add_uint4(broker_session_no);
        send_message(open);
    } else {
        Message open(get_session_no(), Type::open_by_id);
        open.add_uint4(next_transaction_no());
        open.add_uint4(broker_id);
        open.add_uint4(broker_session_no);
        open.add_byte(open_by_id_trailer);
        send_message(open);
    }
}

void BrokerBase::on_clientbase_failure(uint4 code)
{
    on_brokerbase_failure(object_failure(code));
}

void BrokerBase::on_clientbase_session_failure()
{
    if (broker_state == broker_starting || broker_state == broker_opening)
        fail_start(object_failure_session);
}

void BrokerBase::fail_start(uint4 code)
{
    if (start_failed)
        return;
    start_failed = true;
    on_brokerbase_failure(code);
}

void BrokerBase::on_session_closed(Router* router, uint4 session_no, uint4 reason, const StrAsc& text)
{
    if (session_no != 0 && session_no == broker_session_no) {
        broker_session_no = 0;
        if (broker_state == broker_open)
            on_brokerbase_session_failure();
        else
            fail_start(object_failure_session);
        return;
    }
    ClientBase::on_session_closed(router, session_no, reason, text);
}

void BrokerBase::on_message(Router* router, Message& message)
{
    switch (message.get_message_type()) {
    case Type::open_by_id_ack:
    case Type::open_by_name_ack:
        if (broker_state == broker_opening && !awaiting_list)
            on_open_answer(message);
        return;
    case Type::broker_list:
        if (broker_state == broker_opening && awaiting_list)
            on_broker_list(message);
        return;
    case Type::broker_rejected: {
        uint4 reason = 0;
        message.read_uint4(reason);
        if (reason == 2 || reason == 4)
            on_brokerbase_failure(object_failure_unsupported);
        else if (reason == 3)
            on_brokerbase_failure(object_failure_security);
        else
            on_brokerbase_failure(object_failure_unknown);
        return;
    }
    case Type::broker_value: {
        uint4 value = 0;
        if (message.read_uint4(value))
            broker_server_value = value;
        return;
    }
    default:
        ClientBase::on_message(router, message);
    }
}

void BrokerBase::on_open_answer(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        on_brokerbase_failure(object_failure_unknown);
        return;
    }
    if (outcome != outcome_opened) {
        on_brokerbase_failure(object_failure_not_found);
        return;
    }
    bool by_name = message.get_message_type() == Type::open_by_name_ack;
    if (by_name || reported_broker_name.length() != 0) {
        reported_broker_name = broker_name;
    } else {
        StrUni name;
        if (message.whats_left() <= 4 || !message.read_wstr(name) || name.length() == 0) {
            // An older server names nothing here: the broker list does.
            awaiting_list = true;
            Message list(get_session_no(), Type::list_brokers);
            list.add_uint4(next_transaction_no());
            send_message(list);
            return;
        }
        reported_broker_name = name;
    }
    opened();
}

void BrokerBase::on_broker_list(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    uint4 count = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome) || !message.read_uint4(count)) {
        on_brokerbase_failure(object_failure_unknown);
        return;
    }
    for (uint4 i = 0; i < count; ++i) {
        uint4 change = 0;
        uint4 id = 0;
        uint4 type = 0;
        StrUni name;
        if (!message.read_uint4(change) || !message.read_uint4(id) || !message.read_uint4(type) ||
            !message.read_wstr(name)) {
            on_brokerbase_failure(object_failure_unknown);
            return;
        }
        if (change == change_added && id == broker_id) {
            reported_broker_name = name;
            awaiting_list = false;
            opened();
            return;
        }
    }
    on_brokerbase_failure(object_failure_not_found);
}

void BrokerBase::opened()
{
    broker_state = broker_open;
    on_brokerbase_ready();
}

void BrokerBase::format_failure(std::ostream& out, uint4 code)
{
    StrAsc text = object_failure_text(code, strings().get_string(1));
    if (code > object_failure_plain_logon_refused)
        text = failure_text(failure_unknown);
    out << text.c_str();
}

} // namespace Veyra::Broker
