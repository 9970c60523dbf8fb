#include "veyra/broker/data_advisor.h"

#include "datafiles/data_file_reader.h"
#include "datafiles/value_name.h"
#include "foundation/number_format.h"
#include "foundation/veyratools_strings.h"
#include "transport/messaging_message.h"

#include <algorithm>

namespace Veyra::Broker {

namespace {

namespace AdviseType {
constexpr uint4 start = 405;
constexpr uint4 start_ack = 406;
constexpr uint4 records = 407;
constexpr uint4 records_ack = 408;
constexpr uint4 start_ack_columns = 439;
constexpr uint4 get_index = 413;
constexpr uint4 index = 414;
} // namespace AdviseType

const char* const data_advisor_section = "Veyra::Broker::DataAdvisor";

const Tev::LocalStringLoader::EnglishRow data_advisor_english[] = {
    {1, "The specified table does not exist", nullptr},
    {2, "An invalid start option was specified", nullptr},
    {3, "An invalid order option was specified", nullptr},
    {4, "The table was deleted", nullptr},
    {5, "The data broker was shut down", nullptr},
    {6, "An invalid column name was specified", nullptr},
    {7, "An invalid column array address was specified", nullptr},
    {0, nullptr, nullptr},
};

// Both optional bytes of the start command are sent as they stand; their
// meaning is the server's.
constexpr uint1 start_filler = 0xFF;

using Client = DataAdvisorClient;
using IndexClient = TableDataIndexGetterClient;

// Reads the columns of a 439 into descriptions: each column's run of
// elements, with the array address of each element. False for a message cut
// short, a data type not in the table, or a run that lies outside its array
// or would make more descriptions than a record may hold.
bool read_column_runs(Tev::Messaging::Message& message, RecordDesc& desc)
{
    uint4 count = 0;
    if (!message.read_uint4(count))
        return false;
    for (uint4 c = 0; c < count; ++c) {
        ValueDesc column;
        uint4 dimension_count = 0;
        if (!message.read_wstr(column.name) || !message.read_uint4(column.data_type) ||
            !message.read_uint4(column.modifying_cmd) || !message.read_wstr(column.units) ||
            !message.read_wstr(column.process) || !message.read_wstr(column.description) ||
            !message.read_uint4(dimension_count) || !Tev::is_data_type(column.data_type))
            return false;
        std::vector<uint4> dimensions;
        uint8 elements = 1;
        for (uint4 d = 0; d < dimension_count; ++d) {
            uint4 size = 0;
            if (!message.read_uint4(size))
                return false;
            if (size == 0)
                continue;
            dimensions.push_back(size);
            elements = std::min<uint8>(elements * size, uint8(1) << 40);
        }
        uint4 n = 0;
        uint4 first = 0;
        if (!message.read_uint4(n) || !message.read_uint4(first))
            return false;
        if (desc.values.size() + n > DataFileReader::max_descriptions)
            return false;
        if (!dimensions.empty() && n != 0 && (first == 0 || uint8(first) - 1 + n > elements))
            return false;
        for (uint4 k = 0; k < n; ++k) {
            ValueDescHandle value(new ValueDesc(column));
            if (!dimensions.empty()) {
                uint8 position = uint8(first) + k - 1;
                std::vector<uint4>& subscripts = value->subscripts;
                subscripts.resize(dimensions.size());
                for (std::size_t d = dimensions.size(); d-- > 0;) {
                    subscripts[d] = uint4(position % dimensions[d]) + 1;
                    position /= dimensions[d];
                }
            }
            desc.values.push_back(value);
        }
    }
    return true;
}

} // namespace

void supply_advisor_texts()
{
    Tev::Veyratools::supply_texts(data_advisor_section, data_advisor_english);
}

// ---------------------------------------------------------------- index getter

TableDataIndexGetter::~TableDataIndexGetter()
{
    TableDataIndexGetter::finish();
}

void TableDataIndexGetter::on_brokerbase_ready()
{
    Message request(get_broker_session_no(), AdviseType::get_index);
    request.add_uint4(next_transaction_no());
    request.add_wstr(table_name);
    send_command(request);
}

void TableDataIndexGetter::on_brokerbase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 2, 7, 5, 3, 4};
    complete(by_code(outcomes, code), {});
}

void TableDataIndexGetter::on_brokerbase_session_failure()
{
    complete(IndexClient::outcome_session_failed, {});
}

void TableDataIndexGetter::on_message(Router* router, Message& message)
{
    if (!is_answer(message, AdviseType::index)) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        complete(IndexClient::outcome_unknown, {});
        return;
    }
    if (outcome != 1) {
        complete(outcome == 2 ? IndexClient::outcome_invalid_table_name : IndexClient::outcome_unknown, {});
        return;
    }
    // An index cut short is no index.
    TableDataIndexGetterHelpers::index_type index;
    bool whole = message.read_counted(index, [&](TableDataIndexGetterHelpers::index_entry_type& entry) {
        return message.read_uint4(entry.file_mark) && message.read_uint4(entry.first_record_no) &&
               message.read_uint4(entry.last_record_no) && message.read_int8(entry.value1) &&
               message.read_int8(entry.value2);
    });
    if (!whole)
        complete(IndexClient::outcome_unknown, {});
    else
        complete(IndexClient::outcome_success, std::move(index));
}

void TableDataIndexGetter::complete(uint4 outcome, TableDataIndexGetterHelpers::index_type index)
{
    post_outcome(TableDataIndexGetterHelpers::event_complete,
                 [this, outcome, index = std::move(index)](IndexClient* to) { to->on_complete(this, outcome, index); });
}

// ---------------------------------------------------------------- advisor

DataAdvisor::DataAdvisor() : value_factory(new ValueFactory) {}

DataAdvisor::~DataAdvisor()
{
    DataAdvisor::finish();
}

void DataAdvisor::add_column(const StrUni& column)
{
    check_setter();
    for (const StrUni& known : columns)
        if (known.length() == column.length() && known.compare(column, false) == 0)
            return;
    columns.push_back(column);
}

void DataAdvisor::clear_columns()
{
    check_setter();
    columns.clear();
}

void DataAdvisor::set_value_factory(const ValueFactoryHandle& factory)
{
    check_setter();
    value_factory = factory.is_null() ? ValueFactoryHandle(new ValueFactory) : factory;
}

void DataAdvisor::start(DataAdvisorClient* new_client, Tev::SharedPtr<Router> router)
{
    check_start(new_client);
    finish();
    begin_transaction(new_client, [&] { BrokerBase::start(router); });
}

void DataAdvisor::start(DataAdvisorClient* new_client, ClientBase* other_client)
{
    check_start(new_client);
    finish();
    begin_transaction(new_client, [&] { BrokerBase::start(other_client); });
}

void DataAdvisor::finish()
{
    advise_transaction = 0;
    unread.clear();
    spares.clear();
    incoming.clear();
    client_waiting = false;
    index_getter.clear();
    current_record.clear();
    Transaction::finish();
}

RecordHandle DataAdvisor::get_record()
{
    if (current_record.is_null())
        throw exc_invalid_state();
    if (!unread.empty())
        current_record = unread.front();
    return current_record;
}

void DataAdvisor::next_record()
{
    if (unread.empty())
        throw exc_invalid_state();
    keep_spare(std::move(unread.front()));
    unread.erase(unread.begin());
    if (!unread.empty()) {
        post_record_event();
        return;
    }
    client_waiting = true;
    acknowledge();
}

void DataAdvisor::release_unread_records()
{
    if (unread.empty())
        throw exc_invalid_state();
    for (RecordHandle& record : unread)
        keep_spare(std::move(record));
    unread.clear();
    client_waiting = true;
    acknowledge();
}

void DataAdvisor::keep_spare(RecordHandle&& record)
{
    spares.push_back(std::move(record));
    if (spares.size() > cache_size)
        spares.erase(spares.begin(), spares.end() - cache_size);
}

RecordHandle DataAdvisor::take_spare()
{
    for (auto spare = spares.begin(); spare != spares.end(); ++spare) {
        // Held by the spare queue alone (the current record being the
        // advisor's own): a client or a queued event holding it would see
        // its values change under it.
        int4 holders = spare->use_count() - (*spare == current_record ? 1 : 0);
        if (holders == 1) {
            RecordHandle record = std::move(*spare);
            spares.erase(spare);
            return record;
        }
    }
    return RecordHandle(new Record(*current_record));
}

void DataAdvisor::acknowledge()
{
    Message ack(get_broker_session_no(), AdviseType::records_ack);
    ack.add_uint4(advise_transaction);
    ack.add_byte(0);
    send_message(ack);
}

void DataAdvisor::post_record_event()
{
    post_report(DataAdvisorHelpers::event_advise_record, [this](Client* to) { to->on_advise_record(this); });
}

void DataAdvisor::fail(uint4 failure)
{
    post_outcome(DataAdvisorHelpers::event_failure,
                 [this, failure](Client* to) { to->on_advise_failure(this, failure); });
}

void DataAdvisor::on_brokerbase_ready()
{
    transaction_state = tran_sent;
    if (start_option != start_at_offset_from_newest) {
        send_start();
        return;
    }
    try {
        index_getter.bind(new TableDataIndexGetter);
        if (get_reported_broker_name().length() != 0)
            index_getter->set_broker_name(get_reported_broker_name());
        else
            index_getter->set_broker_id(get_broker_id());
        index_getter->set_table_name(table_name);
        index_getter->start(this, this);
    } catch (const std::exception&) {
        fail(Client::failure_unknown);
    }
}

void DataAdvisor::on_complete(TableDataIndexGetter* getter, uint4 outcome,
                              const TableDataIndexGetterHelpers::index_type& index)
{
    if (getter != index_getter.get() || transaction_state != tran_sent)
        return;
    // The getter has finished and calls nothing after this callback.
    index_getter.clear();
    if (outcome != IndexClient::outcome_success) {
        static const uint4 failures[] = {0, 0, 2, 10, 5, 3, 4, 1};
        fail(by_code(failures, outcome));
        return;
    }
    // Walk back from the newest entry until the entries passed hold the
    // offset; offset 0 starts after the newest record.
    start_file_mark = 0;
    start_record_no = 0;
    if (!index.empty()) {
        uint8 total = 0;
        std::size_t at = index.size();
        bool found = start_offset == 0;
        if (found)
            at = index.size() - 1;
        while (!found && at > 0) {
            --at;
            const auto& entry = index[at];
            uint8 held = entry.last_record_no >= entry.first_record_no
                             ? uint8(entry.last_record_no) - entry.first_record_no + 1
                             : 0;
            if (total + held >= start_offset)
                found = true;
            else
                total += held;
        }
        if (found) {
            start_file_mark = index[at].file_mark;
            start_record_no = uint4(total + index[at].last_record_no - start_offset + 1);
        }
    }
    send_start();
}

void DataAdvisor::send_start()
{
    Message command(get_broker_session_no(), AdviseType::start);
    uint4 transaction = next_transaction_no();
    command.add_uint4(transaction);
    command.add_wstr(table_name);
    command.add_uint4(uint4(columns.size()));
    try {
        for (const StrUni& column : columns) {
            ValueName name(column);
            command.add_wstr(name.get_column_name());
            command.add_uint4(uint4(name.get_subscripts().size()));
            for (uint4 subscript : name.get_subscripts())
                command.add_uint4(subscript);
        }
    } catch (const ValueName::exc_invalid_syntax&) {
        fail(Client::failure_invalid_column_name);
        return;
    }
    command.add_uint4(order_option == order_real_time || cache_size < 2 ? 1 : cache_size);
    command.add_uint4(order_option);
    command.add_byte(start_filler);
    command.add_uint4(start_option == start_at_offset_from_newest ? uint4(start_at_record) : start_option);
    command.add_uint4(start_file_mark);
    command.add_uint4(start_record_no);
    command.add_int8(start_option == start_relative_to_newest ? start_interval : start_date);
    if (server_from("1.4.14")) {
        command.add_byte(start_filler);
        command.add_byte(start_filler);
    }
    advise_transaction = transaction;
    send_command(command);
}

void DataAdvisor::on_brokerbase_failure(uint4 code)
{
    static const uint4 failures[] = {0, 2, 1, 3, 10, 5};
    fail(by_code(failures, code));
}

void DataAdvisor::on_brokerbase_session_failure()
{
    fail(Client::failure_session_failed);
}

void DataAdvisor::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if ((type == AdviseType::start_ack || type == AdviseType::start_ack_columns) &&
        (transaction_state == tran_sent || transaction_state == tran_watching)) {
        on_start_ack(message);
        return;
    }
    if (type == AdviseType::records && transaction_state == tran_watching) {
        on_records(message);
        return;
    }
    Transaction::on_message(router, message);
}

void DataAdvisor::on_start_ack(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        fail(Client::failure_unknown);
        return;
    }
    if (outcome != 1) {
        uint4 failure = Client::failure_unknown;
        switch (outcome) {
        case 2:
            failure = Client::failure_invalid_table_name;
            break;
        case 3:
            failure = Client::failure_invalid_column_name;
            break;
        case 4:
            failure = server_from("1.3.4.68") ? Client::failure_invalid_order_option
                                              : Client::failure_invalid_column_name;
            break;
        case 5:
            failure = Client::failure_invalid_start_option;
            break;
        case 7:
            failure = Client::failure_invalid_array_address;
            break;
        default:
            break;
        }
        fail(failure);
        return;
    }
    RecordDescHandle desc(new RecordDesc(get_reported_broker_name(), table_name));
    bool read = message.get_message_type() == AdviseType::start_ack ? desc->read_values(message, false)
                                                                     : read_column_runs(message, *desc);
    if (!read) {
        fail(Client::failure_unknown);
        return;
    }
    try {
        current_record.bind(new Record(desc, *value_factory));
    } catch (const std::exception&) {
        // Values that have no class, or that do not fill the record.
        fail(Client::failure_unknown);
        return;
    }
    // Spares of an earlier description cannot take the new records.
    spares.clear();
    transaction_state = tran_watching;
    client_waiting = true;
    post_report(DataAdvisorHelpers::event_ready, [this](Client* to) { to->on_advise_ready(this); });
}

void DataAdvisor::on_records(Message& message)
{
    uint4 transaction = 0;
    uint4 outcome = 0;
    uint4 count = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome)) {
        fail(Client::failure_unknown);
        return;
    }
    if (outcome != 1) {
        fail(outcome == 3   ? Client::failure_table_deleted
             : outcome == 4 ? Client::failure_station_shut_down
                            : Client::failure_unknown);
        return;
    }
    if (!message.read_uint4(count)) {
        fail(Client::failure_unknown);
        return;
    }
    // The notice is read whole before any record joins the unread ones: a
    // notice cut short is the failure, not a shorter notice. Each record is
    // taken only once its bytes are there, so a count alone makes nothing.
    incoming.clear();
    for (uint4 i = 0; i < count; ++i) {
        if (message.get_read_index() >= message.length()) {
            incoming.clear();
            fail(Client::failure_unknown);
            return;
        }
        RecordHandle record = take_spare();
        if (!record->read(message, true)) {
            incoming.clear();
            fail(Client::failure_unknown);
            return;
        }
        incoming.push_back(std::move(record));
    }
    for (RecordHandle& record : incoming)
        unread.push_back(std::move(record));
    incoming.clear();
    if (unread.empty()) {
        acknowledge();
        return;
    }
    if (client_waiting) {
        current_record = unread.front();
        client_waiting = false;
        post_record_event();
    }
}

void DataAdvisor::format_failure(std::ostream& out, uint4 failure)
{
    supply_advisor_texts();
    switch (failure) {
    case Client::failure_session_failed:
        ClientBase::format_failure(out, failure_session_broken);
        return;
    case Client::failure_invalid_logon:
        ClientBase::format_failure(out, failure_invalid_logon);
        return;
    case Client::failure_invalid_broker:
        BrokerBase::format_failure(out, object_failure_not_found);
        return;
    case Client::failure_security_blocked:
        ClientBase::format_failure(out, failure_security);
        return;
    case Client::failure_unsupported:
        ClientBase::format_failure(out, failure_unsupported);
        return;
    default:
        break;
    }
    // Entries 1 to 7 of the section are the codes 4, 6, 7, 8, 9, 11 and 12.
    static const uint4 entries[] = {0, 0, 0, 0, 1, 0, 2, 3, 4, 5, 0, 6, 7};
    uint4 entry = by_code(entries, failure);
    if (entry == 0) {
        ClientBase::format_failure(out, failure_unknown);
        return;
    }
    out << Tev::Veyratools::section(data_advisor_section).get_string(entry).c_str();
}

} // namespace Veyra::Broker
