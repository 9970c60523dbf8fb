#include "veyra/device/logger_query.h"

#include "datafiles/data_file_kind.h"
#include "foundation/event_names.h"
#include "foundation/file_system.h"
#include "veyra/device/common_strings.h"

#include <stdexcept>

namespace Veyra::Device {

namespace {

namespace Type {
constexpr uint4 query = 310;
constexpr uint4 status = 311;
constexpr uint4 ended = 313;
} // namespace Type

} // namespace

// ---------------------------------------------------------------- the query

LoggerQuery::~LoggerQuery()
{
    LoggerQuery::finish();
}

void LoggerQuery::on_devicebase_ready()
{
    transaction_no = next_transaction_no();
    if (query_mode == 6 && !server_from("1.3.8.7")) {
        query_mode = 3;
        mode_parameter_3 = -1;
    } else if (query_mode == 7 && !server_from("1.12.6")) {
        query_mode = 1;
        end_date = Tev::ZirDate::now();
        // Date arithmetic wraps rather than overflow, whatever interval was set.
        begin_date = end_date - Tev::ZirDate(interval) * Tev::ZirDate(Tev::ZirDate::nsec_per_msec);
    }
    Message command(get_device_session_no(), Type::query);
    command.add_uint4(transaction_no);
    command.add_wstr(table_name);
    command.add_uint4(query_mode);
    command.add_int8(begin_date.get_count());
    command.add_int8(end_date.get_count());
    command.add_uint4(mode_parameter_1);
    command.add_uint4(mode_parameter_2);
    command.add_uint4(uint4(mode_parameter_3));
    if (server_from("1.3.9.11")) {
        command.add_byte(option_flag ? 0xFF : 0x00);
        if (server_from("1.12.6"))
            command.add_int8(interval);
    } else {
        option_flag = false;
    }
    send_command(command);
}

void LoggerQuery::on_devicebase_failure(uint4 code)
{
    // The device base's codes 1 to 5 are the query's outcomes of the same numbers.
    post_failure(code <= LoggerQueryClient::outcome_security_blocked ? code : 0u);
}

void LoggerQuery::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if ((type != Type::status && type != Type::ended) || transaction_state != tran_sent) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    if (type == Type::ended) {
        uint4 reason = 0;
        static const uint4 outcomes[] = {0, 0, 0, 9, 10, 11, 8, 7};
        post_failure(message.read_uint4(transaction) && message.read_uint4(reason) ? by_code(outcomes, reason)
                                                                                 : 0u);
        return;
    }
    auto* event = new LoggerQueryHelpers::event_status(this, client);
    if (!message.read_uint4(transaction) || !message.read_uint4(event->status) ||
        !message.read_wstr(event->status_table) || !message.read_uint4(event->record_count) ||
        (event->record_count != 0 && (!message.read_uint4(event->value1) || !message.read_uint4(event->value2)))) {
        // A status cut short says nothing sure of the query's progress.
        delete event;
        post_failure(LoggerQueryClient::outcome_unknown);
        return;
    }
    status_table_name = event->status_table;
    post_quietly(event);
}

void LoggerQuery::post_failure(uint4 outcome)
{
    // Nothing more is taken once the failure is known.
    transaction_state = tran_starting;
    post_quietly(new LoggerQueryHelpers::event_failure(this, client, outcome));
}

void LoggerQuery::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (auto* failure = dynamic_cast<LoggerQueryHelpers::event_failure*>(event.get_rep())) {
        if (failure->client != client)
            return;   // an earlier start's, already ended
        finish();
        if (Tev::InstanceValidator::is_valid_instance<LoggerQueryClient>(failure->client))
            failure->client->on_failure(this, failure->outcome);
    } else if (auto* status = dynamic_cast<LoggerQueryHelpers::event_status*>(event.get_rep())) {
        if (status->client == client && Tev::InstanceValidator::is_valid_instance<LoggerQueryClient>(client))
            client->on_status(this, status->status, status->status_table, status->record_count, status->value1,
                              status->value2);
    }
}

void LoggerQuery::format_outcome(std::ostream& out, uint4 outcome)
{
    if (outcome >= LoggerQueryClient::outcome_invalid_security_code &&
        outcome <= LoggerQueryClient::outcome_insufficient_resources)
        out << section(section_logger_query).get_string(outcome - 5).c_str();
    else if (outcome <= LoggerQueryClient::outcome_security_blocked)
        DeviceBase::format_failure(out, outcome);
    else
        DeviceBase::format_failure(out, object_failure_unknown);
}

// ---------------------------------------------------------------- the file query

class LoggerQueryFile::event_status : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Device::LoggerQueryFile", "event_status");
    event_status(LoggerQueryFile* receiver, LoggerQueryFileClient* client) : Event(event_id, receiver), client(client)
    {
    }
    LoggerQueryFileClient* client;
    uint4 status = 0;
    uint4 record_count = 0;
    uint4 value1 = 0;
    uint4 value2 = 0;
};

LoggerQueryFile::LoggerQueryFile() : query(new LoggerQuery), advisor(new Broker::FormattedDataAdvisor) {}

LoggerQueryFile::~LoggerQueryFile()
{
    LoggerQueryFile::finish();
}

void LoggerQueryFile::set_file_name(const StrAsc& name)
{
    if (state != state_standby)
        throw ClientBase::exc_invalid_state();
    file_name = name;
}

void LoggerQueryFile::set_append(bool new_append)
{
    if (state != state_standby)
        throw ClientBase::exc_invalid_state();
    append = new_append;
}

void LoggerQueryFile::start(LoggerQueryFileClient* new_client, ClientBase* other_client)
{
    if (state != state_standby)
        throw ClientBase::exc_invalid_state();
    if (!Tev::InstanceValidator::is_valid_instance<LoggerQueryFileClient>(new_client))
        throw std::invalid_argument("invalid client pointer");
    client = new_client;
    state = state_started;
    expected_records = 0;
    records_written = 0;
    advisor_started = false;
    completed = false;
    header = StrAsc();
    trailer = StrAsc();
    try {
        query->start(this, other_client);
    } catch (...) {
        // A start the query refuses leaves the file query in standby.
        client = nullptr;
        state = state_standby;
        throw;
    }
}

void LoggerQueryFile::finish()
{
    query->finish();
    advisor->finish();
    client = nullptr;
    state = state_standby;
    close_output();
}

void LoggerQueryFile::close_output()
{
    if (output != nullptr)
        std::fclose(output);
    output = nullptr;
}

void LoggerQueryFile::on_status(LoggerQuery*, uint4 status, const StrUni& status_table, uint4 record_count,
                                uint4 value1, uint4 value2)
{
    if (completed)
        return;
    try {
        expected_records = record_count;
        if (status < 1 || status > 5)
            return;
        if (status == 4) {
            complete(LoggerQueryFileClient::outcome_interrupted);
            return;
        }
        if (status == 3) {
            state = state_all_collected;
            if (records_written == record_count) {
                complete(LoggerQueryFileClient::outcome_success);
                return;
            }
        } else if (!advisor_started) {
            advisor->set_broker_name(query->get_device_name());
            advisor->set_table_name(status_table);
            advisor->set_order_option(1);
            advisor->set_start_option(1);
            advisor->set_option_a(0);
            advisor->set_option_b(0);
            advisor->set_record_limit(1024);
            advisor->set_second_name_option(query->get_table_name());
            advisor->start(this, query.get());
            advisor_started = true;
        }
        auto* event = new event_status(this, client);
        event->status = status;
        event->record_count = record_count;
        event->value1 = value1;
        event->value2 = value2;
        post_quietly(event);
    } catch (const std::exception&) {
        complete(LoggerQueryFileClient::outcome_unknown);
    }
}

void LoggerQueryFile::on_failure(LoggerQuery*, uint4 outcome)
{
    if (outcome == LoggerQueryClient::outcome_invalid_logon)
        complete(LoggerQueryFileClient::outcome_invalid_logon);
    else if (outcome <= LoggerQueryClient::outcome_insufficient_resources)
        complete(outcome);
    else
        complete(LoggerQueryFileClient::outcome_unknown);
}

void LoggerQueryFile::on_started(Broker::FormattedDataAdvisor*, const StrAsc& new_header, const StrAsc& new_trailer)
{
    header = new_header;
    trailer = new_trailer;
}

void LoggerQueryFile::on_failure(Broker::FormattedDataAdvisor*, uint4 outcome)
{
    static const uint4 outcomes[] = {0, 2, 14, 3, 9, 5, 0, 0, 15, 0, 13, 4};
    complete(by_code(outcomes, outcome));
}

bool LoggerQueryFile::open_output()
{
    bool appending = false;
    uint8 position = 0;
    if (append && Tev::file_exists(file_name)) {
        StrAsc description;
        int4 result = Broker::check_data_file_header(file_name, int4(advisor->get_format()), header.c_str(),
                                                     header.length(), &position, &description, -1);
        if (!Tev::InstanceValidator::is_valid_instance<LoggerQueryFileClient>(client)) {
            complete(LoggerQueryFileClient::outcome_interrupted);
            return false;
        }
        if (result != 1 && !client->on_append_mismatch(this, result, description)) {
            complete(LoggerQueryFileClient::outcome_append_refused);
            return false;
        }
        appending = true;
    }
    output = Tev::open_file(file_name, StrAsc(appending ? "ab" : "wb"));
    if (output == nullptr) {
        complete(LoggerQueryFileClient::outcome_file_open_failed);
        return false;
    }
    if (appending) {
        if (Tev::file_seek64(output, int8(position), SEEK_SET) != 0)
            throw std::runtime_error("cannot move to the end of the data");
    } else {
        Tev::write_checked(header.c_str(), 1, header.length(), output);
    }
    return true;
}

void LoggerQueryFile::on_records(Broker::FormattedDataAdvisor*)
{
    if (completed)
        return;
    try {
        if (output == nullptr && !open_output())
            return;
        for (const Broker::formatted_record_type& record : advisor->get_records()) {
            Tev::write_checked(record.formatted.data(), 1, record.formatted.length(), output);
            ++records_written;
        }
        advisor->request_next_batch();
        if (state == state_all_collected && records_written == expected_records)
            complete(LoggerQueryFileClient::outcome_success);
    } catch (const std::exception&) {
        complete(LoggerQueryFileClient::outcome_write_failed);
    }
}

void LoggerQueryFile::complete(uint4 outcome)
{
    // Reports that were under way when the outcome became known change nothing.
    if (completed)
        return;
    completed = true;
    if (output != nullptr) {
        bool written = true;
        try {
            if (trailer.length() != 0)
                Tev::write_checked(trailer.c_str(), 1, trailer.length(), output);
        } catch (const std::exception&) {
            written = false;
        }
        // A file whose last bytes never reached the disk was not written.
        written = std::fclose(output) == 0 && written;
        output = nullptr;
        if (!written && outcome == LoggerQueryFileClient::outcome_success)
            outcome = LoggerQueryFileClient::outcome_write_failed;
    }
    post_quietly(new event_complete(this, client, outcome));
}

void LoggerQueryFile::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (state == state_standby)
        return;
    if (auto* status = dynamic_cast<event_status*>(event.get_rep())) {
        if (!Tev::InstanceValidator::is_valid_instance<LoggerQueryFileClient>(client))
            finish();
        else if (status->client == client)
            client->on_status(this, status->status, status->record_count, status->value1, status->value2);
    } else if (auto* done = dynamic_cast<event_complete*>(event.get_rep())) {
        if (done->client != client)
            return;
        finish();
        if (Tev::InstanceValidator::is_valid_instance<LoggerQueryFileClient>(done->client))
            done->client->on_complete(this, done->outcome);
    }
}

void LoggerQueryFile::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = LoggerQueryFileClient;
    const auto& own = section(section_logger_query_file);
    switch (outcome) {
    case C::outcome_success:
        out << own.get_string(1).c_str();
        return;
    case C::outcome_file_open_failed:
        out << own.get_string(2).c_str();
        return;
    case C::outcome_interrupted:
        out << own.get_string(3).c_str();
        return;
    case C::outcome_invalid_logon:
        LoggerQuery::format_outcome(out, LoggerQueryClient::outcome_invalid_logon);
        return;
    case C::outcome_invalid_format:
        Broker::FormattedDataAdvisor::format_outcome(out, Broker::FormattedDataAdvisorClient::outcome_invalid_format_option);
        return;
    case C::outcome_append_refused:
        out << own.get_string(4).c_str();
        return;
    case C::outcome_write_failed:
        out << own.get_string(5).c_str();
        return;
    default:
        LoggerQuery::format_outcome(out, outcome <= LoggerQueryClient::outcome_insufficient_resources ? outcome : 0);
    }
}

} // namespace Veyra::Device
