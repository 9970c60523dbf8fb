// Advised table data in binary records, on a broker session (BrokerBase):
//
//   DataAdvisor            405 {tran, wstr table, uint4 column count, per
//                          column: wstr name, uint4 subscript count, the
//                          subscripts; uint4 records per notice, uint4 order
//                          option, uint1 0xFF, uint4 start option, uint4 file
//                          mark, uint4 record number, int8 start time (the
//                          interval for start option 5); servers from
//                          "1.4.14": uint1 0xFF, uint1 0xFF}
//                          406 {tran, outcome, outcome 1: the value
//                          descriptions (RecordDesc::read_values, without
//                          descriptions)} or 439 {tran, outcome, outcome 1:
//                          columns with their array runs}
//                          407 {tran, outcome, outcome 1: uint4 count, the
//                          records with their file marks}
//                          408 {tran of the 405, uint1 0}: the next notice,
//                          sent only once every record received is consumed
//   TableDataIndexGetter   413 {tran, wstr table}
//                          414 {tran, outcome, outcome 1: uint4 count, per
//                          entry: uint4 file mark, uint4 first record, uint4
//                          last record, int8, int8}
//
// Records are recycled: consumed ones wait in a queue of spares (at most the
// cache size) and later notices are read into them in place, so a steady
// advise allocates no record. A spare that anyone else still holds (a client,
// a queued event) is never refilled; a new record is made instead.
#pragma once

#include "datafiles/record.h"
#include "datafiles/value.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "veyra/broker/broker_base.h"
#include "veyra/transaction.h"

#include <ostream>
#include <vector>

namespace Veyra::Broker {

class DataAdvisor;
class TableDataIndexGetter;

// Hands the advisor's texts to the shared sections (programs call it at
// start-up; idempotent).
void supply_advisor_texts();

namespace TableDataIndexGetterHelpers {
struct index_entry_type {
    uint4 file_mark = 0;
    uint4 first_record_no = 0;
    uint4 last_record_no = 0;
    // Sent by the server with each entry and carried as they came.
    int8 value1 = 0;
    int8 value2 = 0;
    bool operator==(const index_entry_type&) const = default;
};
using index_type = std::vector<index_entry_type>;
constexpr uint4 event_complete = Tev::register_event_type("Veyra::Broker::TableDataIndexGetter", "event_complete");
} // namespace TableDataIndexGetterHelpers

class TableDataIndexGetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_unsupported = 3,
        outcome_security_blocked = 4,
        outcome_invalid_broker = 5,
        outcome_invalid_table_name = 6,
        outcome_session_failed = 7,
    };
    virtual void on_complete(TableDataIndexGetter* getter, uint4 outcome,
                             const TableDataIndexGetterHelpers::index_type& index) = 0;
};

class TableDataIndexGetter : public Transaction<BrokerBase, TableDataIndexGetterClient> {
public:
    ~TableDataIndexGetter() override;
    void set_table_name(const StrUni& name) { check_setter(), table_name = name; }
    const StrUni& get_table_name() const { return table_name; }
    void start(TableDataIndexGetterClient* client, ClientBase* other_client) { start_transaction(client, other_client); }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_brokerbase_ready() override;
    void on_brokerbase_failure(uint4 code) override;
    void on_brokerbase_session_failure() override;

private:
    void complete(uint4 outcome, TableDataIndexGetterHelpers::index_type index);

    StrUni table_name;
};

class DataAdvisorClient : public Tev::InstanceValidator {
public:
    enum failure_type {
        failure_unknown = 0,
        failure_session_failed = 1,
        failure_invalid_logon = 2,
        failure_invalid_broker = 3,
        failure_invalid_table_name = 4,
        failure_security_blocked = 5,
        failure_invalid_start_option = 6,
        failure_invalid_order_option = 7,
        failure_table_deleted = 8,
        failure_station_shut_down = 9,
        failure_unsupported = 10,
        failure_invalid_column_name = 11,
        failure_invalid_array_address = 12,
    };
    virtual void on_advise_ready(DataAdvisor*) {}
    virtual void on_advise_failure(DataAdvisor* advisor, uint4 failure) = 0;
    virtual void on_advise_record(DataAdvisor*) {}
};

namespace DataAdvisorHelpers {
constexpr std::string_view class_name = "Veyra::Broker::DataAdvisor";
constexpr uint4 event_advise_record = Tev::register_event_type(class_name, "event_advise_record");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_ready = Tev::register_event_type("Veyra::Broker::DataAdvisorHelpers", "event_ready");
} // namespace DataAdvisorHelpers

class DataAdvisor : public Transaction<BrokerBase, DataAdvisorClient>, public TableDataIndexGetterClient {
public:
    using records_type = std::vector<RecordHandle>;

    enum start_option_type {
        start_at_record = 1,
        start_at_time = 2,
        start_at_newest = 3,
        start_after_newest = 4,
        start_relative_to_newest = 5,
        start_at_offset_from_newest = 6,
    };
    enum order_option_type {
        order_collected = 1,
        order_logged_with_holes = 2,
        order_logged_without_holes = 3,
        order_real_time = 4,
    };

    DataAdvisor();
    ~DataAdvisor() override;

    // Each only in standby, else exc_invalid_state.
    void set_table_name(const StrUni& name) { check_setter(), table_name = name; }
    // Nothing when a column of the same name (letter case ignored) is there.
    void add_column(const StrUni& column);
    // Only in standby: no column named, so every column is advised.
    void clear_columns();
    void set_start_option(uint4 option) { check_setter(), start_option = option; }
    void set_order_option(uint4 option) { check_setter(), order_option = option; }
    void set_cache_size(uint4 size) { check_setter(), cache_size = size; }
    void set_start_file_mark(uint4 mark) { check_setter(), start_file_mark = mark; }
    void set_start_record_no(uint4 number) { check_setter(), start_record_no = number; }
    void set_start_date(int8 date) { check_setter(), start_date = date; }
    void set_start_interval(int8 interval) { check_setter(), start_interval = interval; }
    void set_start_offset(uint4 offset) { check_setter(), start_offset = offset; }
    // An empty factory is replaced by a default one.
    void set_value_factory(const ValueFactoryHandle& factory);

    const StrUni& get_table_name() const { return table_name; }
    const std::vector<StrUni>& get_columns() const { return columns; }
    uint4 get_start_option() const { return start_option; }
    uint4 get_order_option() const { return order_option; }
    uint4 get_cache_size() const { return cache_size; }
    uint4 get_start_file_mark() const { return start_file_mark; }
    uint4 get_start_record_no() const { return start_record_no; }
    int8 get_start_date() const { return start_date; }
    int8 get_start_interval() const { return start_interval; }
    uint4 get_start_offset() const { return start_offset; }

    // exc_invalid_state outside standby; std::invalid_argument "Invalid
    // client pointer" for a client that is not a live DataAdvisorClient. A
    // start the base refuses leaves the advisor in standby.
    void start(DataAdvisorClient* client, Tev::SharedPtr<Router> router);
    void start(DataAdvisorClient* client, ClientBase* other_client);
    void finish() override;

    // The oldest unread record becomes the current one, when there is one;
    // exc_invalid_state before the start acknowledgement.
    RecordHandle get_record();
    // The client is done with the oldest unread record (exc_invalid_state
    // when none is unread).
    void next_record();
    // The client is done with every unread record (exc_invalid_state when
    // none is unread).
    void release_unread_records();
    const records_type& get_unread_records() const { return unread; }
    // The consumed records kept for reuse, oldest first (tests).
    const records_type& get_spare_records() const { return spares; }

    static void format_failure(std::ostream& out, uint4 failure);

    // The current record as one line of quoted items, separated by commas:
    // the station and table names of its description, the stamp, the record
    // number, then for each value its name with "_" before each subscript
    // (Temp_1_2), its SQL type and its text; CR LF. exc_invalid_state, with
    // nothing written, when there is no current record.
    void format_record_csv(std::ostream& out) const;
    // The current record as an indented element "record" (the configured
    // station and table, record-no, time) holding one "field" a value (name,
    // type, units, process and the value's text); CR LF line ends.
    // Tev::SharedPtrException<Record> when there is no current record.
    void format_record_xml(std::ostream& out) const;

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_brokerbase_ready() override;
    void on_brokerbase_failure(uint4 code) override;
    void on_brokerbase_session_failure() override;
    void on_complete(TableDataIndexGetter* getter, uint4 outcome,
                     const TableDataIndexGetterHelpers::index_type& index) override;

private:
    void send_start();
    void on_start_ack(Message& message);
    void on_records(Message& message);
    // A record to read the next notice's record into: a spare nobody else
    // holds, else a copy of the current record.
    RecordHandle take_spare();
    void keep_spare(RecordHandle&& record);
    void acknowledge();
    void post_record_event();
    void fail(uint4 failure);

    StrUni table_name;
    std::vector<StrUni> columns;
    uint4 start_option = start_at_newest;
    uint4 order_option = order_real_time;
    uint4 cache_size = 1;
    uint4 start_file_mark = 0;
    uint4 start_record_no = 0;
    int8 start_date = 0;
    int8 start_interval = 0;
    uint4 start_offset = 0;
    ValueFactoryHandle value_factory;

    uint4 advise_transaction = 0;
    records_type unread;
    records_type spares;
    // A notice is read whole into this before its records join the unread ones.
    records_type incoming;
    bool client_waiting = false;
    RecordHandle current_record;
    Tev::SharedPtr<TableDataIndexGetter> index_getter;
};

} // namespace Veyra::Broker
