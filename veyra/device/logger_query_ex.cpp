#include "veyra/device/logger_query_ex.h"

#include "foundation/event_names.h"
#include "veyra/device/common_strings.h"

#include <stdexcept>

namespace Veyra::Device {

namespace {

namespace QueryExType {
constexpr uint4 query = 1071;
constexpr uint4 start_ack = 1072;
constexpr uint4 records = 1073;
constexpr uint4 records_ack = 1074;
constexpr uint4 stopped = 1076;
} // namespace QueryExType

using QueryExClient = LoggerQueryExClient;

} // namespace

class LoggerQueryEx::event_records : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Device::LoggerQueryEx", "event_records");
    event_records(LoggerQueryEx* query, QueryExClient* client) : Event(event_id, query), client(client) {}
    QueryExClient* client;
};

class LoggerQueryEx::event_stopped : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Device::LoggerQueryEx", "event_stopped");
    event_stopped(LoggerQueryEx* query, QueryExClient* client, uint4 reason)
        : Event(event_id, query), client(client), reason(reason)
    {
    }
    QueryExClient* client;
    uint4 reason;
};

LoggerQueryEx::~LoggerQueryEx()
{
    LoggerQueryEx::finish();
}

void LoggerQueryEx::set_table_name(const StrUni& name)
{
    check_setter();
    table_name = name;
}

void LoggerQueryEx::set_collect_all()
{
    check_setter();
    query_mode = mode_all;
}

void LoggerQueryEx::set_date_range(const Tev::ZirDate& begin, const Tev::ZirDate& end)
{
    check_setter();
    if (end < begin)
        throw std::invalid_argument("invalid date range");
    query_mode = mode_date_range;
    begin_time = begin;
    end_time = end;
}

void LoggerQueryEx::set_max_records(uint4 count)
{
    check_setter();
    if (count == 0)
        throw std::invalid_argument("invalid max records");
    query_mode = mode_most_recent;
    record_count = count;
}

void LoggerQueryEx::set_backfill_interval(int8 milliseconds)
{
    check_setter();
    if (milliseconds <= 0)
        throw std::invalid_argument("invalid backfill interval");
    query_mode = mode_backfill;
    backfill_interval = milliseconds;
}

void LoggerQueryEx::set_file_format(uint4 format, uint4 option)
{
    check_setter();
    file_format = format;
    file_option = option;
}

void LoggerQueryEx::set_station_name(const StrUni& name)
{
    check_setter();
    station_name = name;
}

void LoggerQueryEx::start(LoggerQueryExClient* new_client, ClientBase* other_client)
{
    check_start(new_client, "invalid client pointer");
    begin_transaction(new_client, [&] { DeviceBase::start(other_client); });
}

void LoggerQueryEx::finish()
{
    unread_records.clear();
    spare_records.clear();
    Transaction::finish();
}

void LoggerQueryEx::on_devicebase_ready()
{
    query_transaction = next_transaction_no();
    Message command(get_device_session_no(), QueryExType::query);
    command.add_uint4(query_transaction);
    command.add_wstr(table_name);
    command.add_uint4(query_mode);
    command.add_int8(begin_time.get_count());
    command.add_int8(end_time.get_count());
    command.add_uint4(record_count);
    command.add_uint4(0);
    command.add_uint4(0xFFFFFFFF);
    command.add_int8(backfill_interval);
    command.add_uint4(file_format);
    command.add_uint4(file_option);
    command.add_wstr(station_name);
    transaction_state = query_sent;
    send_message(command);
}

void LoggerQueryEx::on_devicebase_failure(uint4 code)
{
    if (transaction_state == query_sent) {
        static const uint4 outcomes[] = {10, 2, 5, 3, 11, 4};
        post_started(by_code(outcomes, code, QueryExClient::outcome_bad_answer));
    } else if (transaction_state == query_collecting) {
        post_stopped(code == object_failure_session ? QueryExClient::reason_session_failed : QueryExClient::reason_unknown);
    }
}

void LoggerQueryEx::on_message(Router* router, Message& message)
{
    if (transaction_state == query_sent || transaction_state == query_collecting) {
        switch (message.get_message_type()) {
        case QueryExType::start_ack:
            on_start_ack(message);
            return;
        case QueryExType::records:
            on_records_message(message);
            return;
        case QueryExType::stopped:
            on_stopped_message(message);
            return;
        default:
            break;
        }
    }
    Transaction::on_message(router, message);
}

void LoggerQueryEx::on_start_ack(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome) || transaction != query_transaction) {
        post_started(QueryExClient::outcome_bad_answer);
        return;
    }
    if (outcome != 1) {
        static const uint4 outcomes[] = {10, 10, 6, 7, 4, 8, 9};
        post_started(by_code(outcomes, outcome, QueryExClient::outcome_bad_answer));
        return;
    }
    StrAsc header;
    StrAsc trailer;
    if (!message.read_str(header) || !message.read_str(trailer)) {
        post_started(QueryExClient::outcome_bad_answer);
        return;
    }
    file_header = header;
    file_trailer = trailer;
    transaction_state = query_collecting;
    post_started(QueryExClient::outcome_started);
}

LoggerQueryExHelpers::record_handle LoggerQueryEx::take_spare()
{
    if (spare_records.empty())
        return LoggerQueryExHelpers::record_handle(new LoggerQueryExHelpers::record_type);
    LoggerQueryExHelpers::record_handle record = spare_records.back();
    spare_records.pop_back();
    return record;
}

void LoggerQueryEx::on_records_message(Message& message)
{
    uint4 transaction = 0;
    uint4 count = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(count) || transaction != query_transaction) {
        post_stopped(QueryExClient::reason_unknown);
        return;
    }
    // The whole batch is read before any of it counts: a batch cut short
    // ends the query, and its count alone reserves nothing.
    LoggerQueryExHelpers::records_type batch;
    for (uint4 i = 0; i < count; ++i) {
        LoggerQueryExHelpers::record_handle record = take_spare();
        int8 stamp = 0;
        record->bytes.clear();
        bool read = message.read_uint4(record->record_no) && message.read_int8(stamp) &&
                    message.read_bstr(record->bytes);
        record->stamp = Tev::ZirDate(stamp);
        batch.push_back(record);
        if (!read) {
            for (auto& taken : batch)
                spare_records.push_back(taken);
            post_stopped(QueryExClient::reason_unknown);
            return;
        }
    }
    for (auto& record : batch)
        unread_records.push_back(record);
    post_quietly(new event_records(this, client));
}

void LoggerQueryEx::on_stopped_message(Message& message)
{
    uint4 transaction = 0;
    uint4 reason = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(reason) || transaction != query_transaction) {
        post_stopped(QueryExClient::reason_unknown);
        return;
    }
    static const uint4 reasons[] = {9, 1, 2, 3, 4, 5, 6, 8};
    post_stopped(by_code(reasons, reason, QueryExClient::reason_unknown));
}

void LoggerQueryEx::post_started(uint4 outcome)
{
    // A start that failed takes nothing more.
    if (outcome != QueryExClient::outcome_started)
        transaction_state = query_starting;
    post_quietly(new event_started(this, client, outcome));
}

void LoggerQueryEx::post_stopped(uint4 reason)
{
    // Nothing more is taken once the end is known.
    transaction_state = query_starting;
    post_quietly(new event_stopped(this, client, reason));
}

void LoggerQueryEx::receive(Tev::SharedPtr<Tev::Event>& event)
{
    Tev::Event* posted = event.get_rep();
    if (auto* started = dynamic_cast<event_started*>(posted)) {
        bool live = Tev::InstanceValidator::is_valid_instance<QueryExClient>(started->client);
        if (!live || started->outcome != QueryExClient::outcome_started)
            finish();
        if (live)
            started->client->on_started(this, started->outcome, file_header, file_trailer);
    } else if (auto* stopped = dynamic_cast<event_stopped*>(posted)) {
        finish();
        if (Tev::InstanceValidator::is_valid_instance<QueryExClient>(stopped->client))
            stopped->client->on_stopped(this, stopped->reason);
    } else if (auto* records = dynamic_cast<event_records*>(posted)) {
        if (records->client != client || transaction_state == query_standby)
            return;   // from a query that has ended since
        if (!Tev::InstanceValidator::is_valid_instance<QueryExClient>(records->client)) {
            finish();
            return;
        }
        deliver_records(records->client);
    }
}

void LoggerQueryEx::deliver_records(LoggerQueryExClient* to)
{
    if (unread_records.empty())
        return;
    Message ack(get_device_session_no(), QueryExType::records_ack);
    ack.add_uint4(query_transaction);
    ack.add_uint4(unread_records.back()->record_no);
    auto alive = life.watch();
    to->on_records(this, unread_records);
    // The client may have finished, restarted or deleted the query.
    if (!alive || transaction_state != query_collecting || client != to)
        return;
    send_message(ack);
    // A record the client still holds is left to it: refilling it would
    // change what the client kept.
    for (auto& record : unread_records)
        if (record.use_count() == 1)
            spare_records.push_back(record);
    unread_records.clear();
}

void LoggerQueryEx::format_start_outcome(std::ostream& out, uint4 outcome)
{
    format_outcome_text(out, outcome,
                        {{1, section_common, CommonStrings::success},
                         {2, nullptr, object_failure_logon},
                         {3, nullptr, object_failure_not_found},
                         {4, nullptr, object_failure_security},
                         {5, nullptr, object_failure_session},
                         {6, section_logger_query, 4},
                         {7, section_common, CommonStrings::comm_disabled},
                         {11, nullptr, object_failure_unsupported}});
}

void LoggerQueryEx::format_stop_reason(std::ostream& out, uint4 reason)
{
    format_outcome_text(out, reason,
                        {{1, section_common, CommonStrings::success},
                         {2, section_common, CommonStrings::aborted_by_user},
                         {3, section_common, CommonStrings::invalid_table_definitions},
                         {4, section_common, CommonStrings::comm_failed},
                         {5, section_common, CommonStrings::comm_disabled},
                         {6, section_common, CommonStrings::logger_security_blocked},
                         {7, nullptr, object_failure_session},
                         {8, section_logger_query_ex, 1}});
}

} // namespace Veyra::Device
