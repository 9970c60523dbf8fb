/*
 * Runs three kinds of table request on a broker session: watching the list of tables, fetching one
 * table's definition, and receiving formatted records in batches. Each sends its command when the
 * session is ready, reads the replies in on_message and posts BrokerEvents, which receive turns
 * into client calls after checking that the client still exists. transaction_state decides which
 * replies are taken; the others go to the base class. The record advisor also waits for
 * request_next_batch after each batch before it asks the server for more.
 */
#include "veyra/broker/table_clients.h"

#include "datafiles/value_name.h"
#include "foundation/veyratools_strings.h"

namespace Veyra::Broker {

namespace {

namespace Type {
constexpr uint4 list_tables = 400;
constexpr uint4 table_list = 401;
// The older pair of definition messages, used with servers below 1.3.1. The reply is read by the
// same code as the newer one.
constexpr uint4 get_table_def_old = 403;
constexpr uint4 table_def_old = 404;
constexpr uint4 get_table_def = 430;
constexpr uint4 table_def = 431;
constexpr uint4 advise = 433;
constexpr uint4 advise_ack = 434;
constexpr uint4 advise_records = 435;
constexpr uint4 advise_next = 436;
constexpr uint4 advise_stopped = 437;
} // namespace Type

const char* const advisor_section = "Veyra::Broker::FormattedDataAdvisor";

// format_outcome finds a row by subtracting 5 from the outcome, so these ids and the client's
// outcome numbers have to change together.
const Tev::LocalStringLoader::EnglishRow advisor_english[] = {
    {1, "invalid start option", nullptr},
    {2, "invalid order option", nullptr},
    {3, "invalid format option", nullptr},
    {4, "the table was deleted", nullptr},
    {5, "the station was shut down", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

void supply_table_texts()
{
    Tev::Veyratools::supply_texts(advisor_section, advisor_english);
}

// ---------------------------------------------------------------- lister

TableLister::~TableLister()
{
    TableLister::finish();
}

void TableLister::on_brokerbase_ready()
{
    Message command(get_broker_session_no(), Type::list_tables);
    command.add_uint4(next_transaction_no());
    // Older servers get a command that ends after the transaction number, so the option has no
    // effect on them.
    if (server_from("1.3.1.27"))
        command.add_byte(option_flag ? 0xFF : 0x00);
    send_command(command);
}

void TableLister::on_brokerbase_failure(uint4 code)
{
    // Turns the base class's failure code, used as an index, into this client's own outcome
    // number: code 1 gives 2 and code 3 gives 1.
    static const uint4 outcomes[] = {0, 2, 3, 1, 4, 5};
    post(TableListerHelpers::event_failure, by_code(outcomes, code));
}

void TableLister::on_brokerbase_session_failure()
{
    post(TableListerHelpers::event_failure, TableListerClient::outcome_session_failed);
}

void TableLister::on_message(Router* router, Message& message)
{
    // The first list and the later changes come as the same message type, so both the sent and the
    // watching state are accepted.
    if (message.get_message_type() != Type::table_list || (transaction_state != tran_sent && transaction_state != tran_watching)) {
        Transaction::on_message(router, message);
        return;
    }
    // Read whole before anything is reported.
    uint4 transaction = 0;
    uint4 outcome = 0;
    std::vector<std::pair<StrUni, uint4>> changes;
    // The reads stop at the first failure. An outcome other than 1 is reported as a failed
    // session, a list that breaks off after outcome 1 as 0.
    if (!message.read_uint4(transaction) || !message.read_uint4(outcome) || outcome != 1 ||
        !message.read_counted(changes, [&](std::pair<StrUni, uint4>& change) {
            return message.read_wstr(change.first) && message.read_uint4(change.second);
        })) {
        post(TableListerHelpers::event_failure, outcome != 1 ? TableListerClient::outcome_session_failed : 0);
        return;
    }
    // 1 adds a table and 2 deletes one. Any other number is passed over without failing the
    // message.
    for (const auto& [name, change] : changes) {
        if (change == 1)
            post(TableListerHelpers::event_table_added, 0, name);
        else if (change == 2)
            post(TableListerHelpers::event_table_deleted, 0, name);
    }
    // Only the first list gets here in the sent state. Its tables are posted before the started
    // event, so the client has the initial list when on_started comes.
    if (transaction_state == tran_sent) {
        transaction_state = tran_watching;
        post(TableListerHelpers::event_started);
    }
}

// The event keeps the client of the moment of posting, and receive calls that one.
void TableLister::post(uint4 id, uint4 outcome, const StrUni& name)
{
    auto* event = new BrokerEvent(id, this, client);
    event->outcome = outcome;
    event->name = name;
    if (id == TableListerHelpers::event_failure)
        transaction_state = tran_starting;   // nothing more is taken once the failure is known
    post_quietly(event);
}

void TableLister::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* got = dynamic_cast<BrokerEvent*>(event.get_rep());
    if (got == nullptr)
        return;
    auto* to = static_cast<TableListerClient*>(got->client);
    // The transaction ends before the client is told. Finishing after the callback would also end
    // a new transaction that the client started from inside it.
    if (got->get_type() == TableListerHelpers::event_failure)
        finish();
    // The client may have been destroyed while the event waited. The failure has ended the
    // transaction by then either way.
    if (!Tev::InstanceValidator::is_valid_instance<TableListerClient>(to))
        return;
    switch (got->get_type()) {
    case TableListerHelpers::event_started:
        to->on_started(this);
        break;
    case TableListerHelpers::event_failure:
        to->on_failure(this, got->outcome);
        break;
    case TableListerHelpers::event_table_added:
        to->on_table_added(this, got->name);
        break;
    case TableListerHelpers::event_table_deleted:
        to->on_table_deleted(this, got->name);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- definitions

TableDefsGetter::~TableDefsGetter()
{
    TableDefsGetter::finish();
}

void TableDefsGetter::on_brokerbase_ready()
{
    Message command(get_broker_session_no(), server_from("1.3.1") ? Type::get_table_def : Type::get_table_def_old);
    command.add_uint4(next_transaction_no());
    command.add_wstr(table_name);
    send_command(command);
}

void TableDefsGetter::on_brokerbase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 3, 4, 5, 6, 7};
    post_complete(by_code(outcomes, code), TableDescHandle());
}

void TableDefsGetter::on_brokerbase_session_failure()
{
    post_complete(TableDefsGetterClient::outcome_session_failed, TableDescHandle());
}

void TableDefsGetter::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    if ((type != Type::table_def && type != Type::table_def_old) || transaction_state != tran_sent) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    uint4 outcome = 0;
    message.read_uint4(transaction);
    message.read_uint4(outcome);
    TableDescHandle table(new TableDesc(table_name));
    // A definition that cannot be read whole is dropped and reported as 0, so a success never
    // comes with a half-filled table. With other outcomes the client gets the description made
    // from the requested name alone.
    if (outcome == 1 && !table->read(message)) {
        table = TableDescHandle();
        outcome = 0;
    }
    // Only 1 and 2 mean the same to server and client. A 5 from the server becomes 0, as it would
    // otherwise be taken for the client's own outcome 5, which stands for a different failure.
    post_complete(outcome == 1 || outcome == 2 ? outcome : 0, table);
}

// The event takes the client before finish, which may clear the member, and is posted last, when
// the getter is already free for another start.
void TableDefsGetter::post_complete(uint4 outcome, TableDescHandle table)
{
    auto* event = new BrokerEvent(TableDefsGetterHelpers::event_complete, this, client);
    event->outcome = outcome;
    event->table = table;
    finish();
    post_quietly(event);
}

void TableDefsGetter::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* got = dynamic_cast<BrokerEvent*>(event.get_rep());
    // A null client is accepted because post_complete finishes before it posts. A different client
    // means the getter was started again for someone else, so the old result is dropped.
    if (got == nullptr || (client != nullptr && client != got->client))
        return;
    auto* to = static_cast<TableDefsGetterClient*>(got->client);
    if (Tev::InstanceValidator::is_valid_instance<TableDefsGetterClient>(to))
        to->on_complete(this, got->outcome, got->table);
}

// ---------------------------------------------------------------- advisor

FormattedDataAdvisor::~FormattedDataAdvisor()
{
    FormattedDataAdvisor::finish();
}

// Empties the current batch too, so a client must take what it needs from the records first.
// Failure events and the destructor also come through here.
void FormattedDataAdvisor::finish()
{
    advise_transaction = 0;
    records.clear();
    Transaction::finish();
}

void FormattedDataAdvisor::on_brokerbase_ready()
{
    // Checked before anything is sent; the client learns of it through the same event as any other
    // failure.
    if (!server_from("1.3.1.32")) {
        post(FormattedDataAdvisorHelpers::event_failure, FormattedDataAdvisorClient::outcome_unsupported);
        return;
    }
    // Kept in a member because each later request for a batch has to quote the number of this
    // command.
    advise_transaction = next_transaction_no();
    Message command(get_broker_session_no(), Type::advise);
    command.add_uint4(advise_transaction);
    command.add_wstr(table_name);
    command.add_uint4(uint4(selected_columns.size()));
    for (const StrUni& column : selected_columns) {
        // ValueName is built before anything is added, so a name it refuses leaves no partial
        // entry behind and the handler can write a complete one. A column with two subscripts goes
        // out as its name, the count 2 and the two numbers.
        try {
            ValueName name(column);
            command.add_wstr(name.get_column_name());
            command.add_uint4(uint4(name.get_subscripts().size()));
            for (uint4 subscript : name.get_subscripts())
                command.add_uint4(subscript);
        } catch (const std::exception&) {
            // A column that is no value name is sent as it stands, unsubscripted.
            command.add_wstr(column);
            command.add_uint4(0);
        }
    }
    // From here on the order of the calls is the message layout, with option_b ahead of option_a.
    // A swapped pair of the same type would still be sent, but be read as the wrong settings.
    command.add_uint4(record_limit);
    command.add_uint4(order_option);
    command.add_uint4(start_option);
    command.add_uint4(option_b);
    command.add_uint4(option_a);
    // One field serves two settings: the date when the start option is 2, the start number for all
    // others.
    command.add_int8(start_option == 2 ? start_date : start_number);
    command.add_uint4(format_option);
    command.add_uint4(option_c);
    command.add_wstr(first_name_option);
    command.add_wstr(second_name_option);
    command.add_uint4(format_flags);
    send_command(command);
}

void FormattedDataAdvisor::on_brokerbase_failure(uint4 code)
{
    static const uint4 outcomes[] = {0, 2, 1, 3, 11, 5};
    post(FormattedDataAdvisorHelpers::event_failure, by_code(outcomes, code));
}

void FormattedDataAdvisor::on_brokerbase_session_failure()
{
    post(FormattedDataAdvisorHelpers::event_failure, FormattedDataAdvisorClient::outcome_session_failed);
}

// Allowed once per batch: on_records sets the waiting state and this call leaves it, so a second
// call throws exc_invalid_state. The records are cleared at once, so the client has to be done
// with them.
void FormattedDataAdvisor::request_next_batch()
{
    if (transaction_state != tran_batch_waiting)
        throw exc_invalid_state();
    records.clear();
    Message next(get_broker_session_no(), Type::advise_next);
    next.add_uint4(advise_transaction);
    next.add_byte(0);
    transaction_state = tran_watching;
    send_message(next);
}

void FormattedDataAdvisor::on_message(Router* router, Message& message)
{
    uint4 type = message.get_message_type();
    bool ours = type == Type::advise_ack || type == Type::advise_records || type == Type::advise_stopped;
    // Nothing is taken before the command went out, nor after a failure.
    if (!ours || transaction_state < tran_sent) {
        Transaction::on_message(router, message);
        return;
    }
    uint4 transaction = 0;
    if (type == Type::advise_records) {
        on_records(message);
        return;
    }
    uint4 code = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(code)) {
        post(FormattedDataAdvisorHelpers::event_failure, FormattedDataAdvisorClient::outcome_unknown);
        return;
    }
    if (type == Type::advise_stopped) {
        // The server's stop code is the index: 2 gives outcome 10 and 3 gives 9, while 0 and 1 are
        // reported as 0.
        static const uint4 outcomes[] = {0, 0, 10, 9};
        post(FormattedDataAdvisorHelpers::event_failure, by_code(outcomes, code));
        return;
    }
    if (code != 1) {
        // Code 1 is success and does not get here. Of the others, 2 gives outcome 4, 4 gives 7, 5
        // gives 6 and 8 gives 8; the gaps are reported as 0.
        static const uint4 outcomes[] = {0, 0, 4, 0, 7, 6, 0, 0, 8};
        post(FormattedDataAdvisorHelpers::event_failure, by_code(outcomes, code));
        return;
    }
    StrAsc header;
    StrAsc trailer;
    if (!message.read_str(header)) {
        post(FormattedDataAdvisorHelpers::event_failure, FormattedDataAdvisorClient::outcome_unknown);
        return;
    }
    // The trailer is optional. A message that ends after the header leaves it empty, but bytes
    // that remain must form a readable string.
    if (message.get_read_index() < message.length() && !message.read_str(trailer)) {
        post(FormattedDataAdvisorHelpers::event_failure, FormattedDataAdvisorClient::outcome_unknown);
        return;
    }
    transaction_state = tran_watching;
    post(FormattedDataAdvisorHelpers::event_started, 0, header, trailer);
}

void FormattedDataAdvisor::on_records(Message& message)
{
    // A batch cut short fails whole.
    uint4 transaction = 0;
    // Filled apart from the member and moved over only when complete, so a failed read does not
    // mix new records with earlier ones.
    std::vector<formatted_record_type> batch;
    bool whole = message.read_uint4(transaction) && message.read_counted(batch, [&](formatted_record_type& record) {
        // The message carries neither name; they are filled in here so that each record can be
        // understood on its own.
        record.broker_name = get_reported_broker_name();
        record.table_name = table_name;
        return message.read_uint4(record.number1) && message.read_uint4(record.number2) &&
               message.read_int8(record.value) && message.read_bstr(record.formatted);
    });
    if (!whole) {
        post(FormattedDataAdvisorHelpers::event_failure, FormattedDataAdvisorClient::outcome_unknown);
        return;
    }
    // The event carries no records, so they must be in place, and the state must allow
    // request_next_batch, before it is posted.
    records = std::move(batch);
    transaction_state = tran_batch_waiting;
    post(FormattedDataAdvisorHelpers::event_records);
}

void FormattedDataAdvisor::post(uint4 id, uint4 outcome, const StrAsc& header, const StrAsc& trailer)
{
    auto* event = new BrokerEvent(id, this, client);
    event->outcome = outcome;
    event->header = header;
    event->trailer = trailer;
    if (id == FormattedDataAdvisorHelpers::event_failure)
        transaction_state = tran_starting;   // nothing more is taken once the failure is known
    post_quietly(event);
}

void FormattedDataAdvisor::receive(Tev::SharedPtr<Tev::Event>& event)
{
    auto* got = dynamic_cast<BrokerEvent*>(event.get_rep());
    if (got == nullptr)
        return;
    auto* to = static_cast<FormattedDataAdvisorClient*>(got->client);
    // Compared before finish, which may clear the member. An event for an earlier client neither
    // ends the present transaction nor reaches anyone.
    bool current = client == to;
    if (got->get_type() == FormattedDataAdvisorHelpers::event_failure && current)
        finish();
    if (!current || !Tev::InstanceValidator::is_valid_instance<FormattedDataAdvisorClient>(to))
        return;
    switch (got->get_type()) {
    case FormattedDataAdvisorHelpers::event_started:
        to->on_started(this, got->header, got->trailer);
        break;
    case FormattedDataAdvisorHelpers::event_failure:
        to->on_failure(this, got->outcome);
        break;
    case FormattedDataAdvisorHelpers::event_records:
        to->on_records(this);
        break;
    default:
        break;
    }
}

void FormattedDataAdvisor::format_outcome(std::ostream& out, uint4 outcome)
{
    using C = FormattedDataAdvisorClient;
    // Supplied here as well, so the section has its texts even when the program has not called
    // this at start-up.
    supply_table_texts();
    const auto& own = Tev::Veyratools::section(advisor_section);
    switch (outcome) {
    case C::outcome_session_failed:
        BrokerBase::format_failure(out, object_failure_session);
        return;
    case C::outcome_invalid_logon:
        BrokerBase::format_failure(out, object_failure_logon);
        return;
    case C::outcome_invalid_broker:
        BrokerBase::format_failure(out, object_failure_not_found);
        return;
    // A wrong table name and a security block give the same text.
    case C::outcome_invalid_table_name:
    case C::outcome_security_blocked:
        BrokerBase::format_failure(out, object_failure_security);
        return;
    case C::outcome_invalid_start_option:
    case C::outcome_invalid_order_option:
    case C::outcome_invalid_format_option:
    case C::outcome_table_deleted:
    case C::outcome_station_shut_down:
        // The five outcomes in this group must stay consecutive to match the rows: 6 reads row 1
        // and 10 reads row 5.
        out << own.get_string(outcome - 5).c_str();
        return;
    case C::outcome_unsupported:
        BrokerBase::format_failure(out, object_failure_unsupported);
        return;
    default:
        BrokerBase::format_failure(out, object_failure_unknown);
    }
}

} // namespace Veyra::Broker
