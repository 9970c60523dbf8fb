// Broker transactions on a station's tables, each on its own broker session
// (BrokerBase):
//   TableLister           400 {tran, servers from "1.3.1.27": uint1 option
//                         flag}; 401 {tran, outcome, count, per table: wstr
//                         name, uint4 change (1 added, 2 deleted)}: the first
//                         is the list, later ones are changes
//   TableDefsGetter       403 (servers below "1.3.1") or 430 {tran, wstr
//                         table}; 404 or 431 {tran, outcome, outcome 1: the
//                         table's description}
//   FormattedDataAdvisor  433 {tran, wstr table, selected columns, record
//                         limit, options, int8 start value, format, option C,
//                         wstr names, uint4 format flags}; 434 {tran,
//                         outcome, outcome 1: str header, [str trailer]};
//                         435 {tran, count, per record: uint4 number 1,
//                         uint4 number 2, int8 value, str formatted record};
//                         436 {tran of the 433, uint1 0} asks for the next
//                         batch, only once the client has had this one; 437
//                         {tran, reason} ends the advice
// Servers below "1.3.1.32" cannot advise formatted data.
#pragma once

#include "datafiles/table_desc.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "veyra/broker/broker_base.h"
#include "veyra/transaction.h"

#include <ostream>
#include <vector>

namespace Veyra::Broker {

class TableLister;
class TableDefsGetter;

// Hands the texts of the formatted data advisor to the shared sections
// (programs call it at start-up; idempotent).
void supply_table_texts();
class FormattedDataAdvisor;

template <typename Client>
using BrokerTransaction = Transaction<BrokerBase, Client>;

// One event class per transaction, told apart by its type id.
class BrokerEvent : public Tev::Event {
public:
    BrokerEvent(uint4 id, Tev::EventReceiver* receiver, void* client) : Event(id, receiver), client(client) {}
    void* client;
    uint4 outcome = 0;
    StrUni name;
    StrAsc header;
    StrAsc trailer;
    TableDescHandle table;
};

class TableListerClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_invalid_broker = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_unsupported = 4,
        outcome_security_blocked = 5,
    };
    virtual void on_started(TableLister*) {}
    virtual void on_failure(TableLister* lister, uint4 outcome) = 0;
    virtual void on_table_added(TableLister*, const StrUni& name) { (void)name; }
    virtual void on_table_deleted(TableLister*, const StrUni& name) { (void)name; }
};

namespace TableListerHelpers {
constexpr std::string_view class_name = "Veyra::Broker::TableLister";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_table_added = Tev::register_event_type(class_name, "event_table_added");
constexpr uint4 event_table_deleted = Tev::register_event_type(class_name, "event_table_deleted");
} // namespace TableListerHelpers

class TableLister : public BrokerTransaction<TableListerClient> {
public:
    ~TableLister() override;
    void set_option_flag(bool flag)
    {
        check_setter();
        option_flag = flag;
    }
    void start(TableListerClient* client, ClientBase* other_client) { start_transaction(client, other_client); }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    void on_brokerbase_ready() override;
    void on_brokerbase_failure(uint4 code) override;
    void on_brokerbase_session_failure() override;

private:
    void post(uint4 id, uint4 outcome = 0, const StrUni& name = StrUni());

    bool option_flag = true;
};

class TableDefsGetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_table_name = 2,
        outcome_invalid_logon = 3,
        outcome_session_failed = 4,
        outcome_invalid_broker = 5,
        outcome_unsupported = 6,
        outcome_security_blocked = 7,
    };
    virtual void on_complete(TableDefsGetter* getter, uint4 outcome, TableDescHandle table) = 0;
};

namespace TableDefsGetterHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::Broker::TableDefsGetter", "event_complete");
} // namespace TableDefsGetterHelpers

class TableDefsGetter : public BrokerTransaction<TableDefsGetterClient> {
public:
    ~TableDefsGetter() override;
    void set_table_name(const StrUni& name)
    {
        check_setter();
        table_name = name;
    }
    void start(TableDefsGetterClient* client, ClientBase* other_client) { start_transaction(client, other_client); }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    void on_brokerbase_ready() override;
    void on_brokerbase_failure(uint4 code) override;
    void on_brokerbase_session_failure() override;

private:
    void post_complete(uint4 outcome, TableDescHandle table);

    StrUni table_name;
};

struct formatted_record_type {
    StrUni broker_name;
    StrUni table_name;
    uint4 number2 = 0;
    uint4 number1 = 0;
    int8 value = 0;
    StrBin formatted;
};

class FormattedDataAdvisorClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_session_failed = 1,
        outcome_invalid_logon = 2,
        outcome_invalid_broker = 3,
        outcome_invalid_table_name = 4,
        outcome_security_blocked = 5,
        outcome_invalid_start_option = 6,
        outcome_invalid_order_option = 7,
        outcome_invalid_format_option = 8,
        outcome_table_deleted = 9,
        outcome_station_shut_down = 10,
        outcome_unsupported = 11,
    };
    virtual void on_started(FormattedDataAdvisor*, const StrAsc& header, const StrAsc& trailer)
    {
        (void)header, (void)trailer;
    }
    virtual void on_failure(FormattedDataAdvisor* advisor, uint4 outcome) = 0;
    virtual void on_records(FormattedDataAdvisor*) {}
};

namespace FormattedDataAdvisorHelpers {
constexpr std::string_view class_name = "Veyra::Broker::FormattedDataAdvisor";
constexpr uint4 event_started = Tev::register_event_type(class_name, "event_started");
constexpr uint4 event_failure = Tev::register_event_type(class_name, "event_failure");
constexpr uint4 event_records = Tev::register_event_type(class_name, "event_records");
} // namespace FormattedDataAdvisorHelpers

class FormattedDataAdvisor : public BrokerTransaction<FormattedDataAdvisorClient> {
public:
    ~FormattedDataAdvisor() override;

    void set_table_name(const StrUni& name) { check_setter(), table_name = name; }
    void set_start_option(uint4 option) { check_setter(), start_option = option; }
    void set_order_option(uint4 option) { check_setter(), order_option = option; }
    // Also sets the format flags: 6619599 for format 5, else 3.
    void set_format(uint4 format)
    {
        check_setter();
        format_option = format;
        format_flags = format == 5 ? 6619599 : 3;
    }
    uint4 get_format() const { return format_option; }
    void set_format_flags(uint4 flags) { check_setter(), format_flags = flags; }
    void set_option_a(uint4 option) { check_setter(), option_a = option; }
    void set_option_b(uint4 option) { check_setter(), option_b = option; }
    void set_start_date(int8 date) { check_setter(), start_date = date; }
    void set_start_number(int8 number) { check_setter(), start_number = number; }
    void set_record_limit(uint4 limit) { check_setter(), record_limit = limit; }
    void set_first_name_option(const StrUni& name) { check_setter(), first_name_option = name; }
    void set_second_name_option(const StrUni& name) { check_setter(), second_name_option = name; }
    void set_selected_columns(const std::vector<StrUni>& columns) { check_setter(), selected_columns = columns; }

    void start(FormattedDataAdvisorClient* client, ClientBase* other_client) { start_transaction(client, other_client); }
    void finish() override;
    // Only while a batch waits for the client (else exc_invalid_state).
    void request_next_batch();
    const std::vector<formatted_record_type>& get_records() const { return records; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void on_brokerbase_ready() override;
    void on_brokerbase_failure(uint4 code) override;
    void on_brokerbase_session_failure() override;

private:
    void post(uint4 id, uint4 outcome = 0, const StrAsc& header = StrAsc(), const StrAsc& trailer = StrAsc());
    void on_records(Message& message);

    StrUni table_name;
    uint4 start_option = 3;
    uint4 order_option = 4;
    uint4 format_option = 2;
    uint4 format_flags = 3;
    uint4 option_a = 0;
    uint4 option_b = 0;
    int8 start_date = 0;
    uint4 option_c = 1;
    int8 start_number = 0;
    uint4 record_limit = 1;
    StrUni first_name_option;
    StrUni second_name_option;
    uint4 advise_transaction = 0;
    std::vector<formatted_record_type> records;
    std::vector<StrUni> selected_columns;
};

} // namespace Veyra::Broker
