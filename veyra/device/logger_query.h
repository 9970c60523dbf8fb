// Logger queries: the server collects data of one logger table into a table
// of the station's data broker and reports its progress.
//   LoggerQuery      310 {tran, wstr table, uint4 mode, int8 begin, int8 end,
//                    uint4 parameter 1, uint4 parameter 2, uint4 parameter 3,
//                    servers from "1.3.9.11": uint1 option flag, servers from
//                    "1.12.6" also int8 interval ms}; 311 {tran, status, wstr
//                    status table, uint4 count, when the count is not 0:
//                    uint4 value 1, uint4 value 2}; 313 {tran, reason} ends it.
//                    Mode 6 goes to servers below "1.3.8.7" as mode 3, mode 7
//                    to servers below "1.12.6" as mode 1 over the interval
//                    before now. The query has no end of its own: its caller
//                    finishes it.
//   LoggerQueryFile  a logger query whose collected records are read back
//                    formatted by a FormattedDataAdvisor and written to a
//                    local data file, new or appended to after the append
//                    check of its header.
#pragma once

#include "foundation/event_names.h"
#include "foundation/shared_ptr.h"
#include "foundation/zir_date.h"
#include "veyra/broker/table_clients.h"
#include "veyra/device/device_transaction.h"

#include <cstdio>
#include <ostream>

namespace Veyra::Device {

class LoggerQuery;
class LoggerQueryFile;

class LoggerQueryClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_invalid_logon = 1,
        outcome_session_failed = 2,
        outcome_invalid_device_name = 3,
        outcome_unsupported = 4,
        outcome_security_blocked = 5,
        outcome_invalid_security_code = 6,
        outcome_comm_failed = 7,
        outcome_comm_disabled = 8,
        outcome_invalid_table_name = 9,
        outcome_table_definitions_changed = 10,
        outcome_insufficient_resources = 11,
    };
    virtual void on_status(LoggerQuery*, uint4 status, const StrUni& status_table, uint4 record_count,
                           uint4 value1, uint4 value2)
    {
        (void)status, (void)status_table, (void)record_count, (void)value1, (void)value2;
    }
    virtual void on_failure(LoggerQuery* query, uint4 outcome) = 0;
};

namespace LoggerQueryHelpers {

class event_status : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Device::LoggerQuery", "event_status");
    event_status(Tev::EventReceiver* receiver, LoggerQueryClient* client) : Event(event_id, receiver), client(client)
    {
    }
    LoggerQueryClient* client;
    uint4 status = 0;
    StrUni status_table;
    uint4 record_count = 0;
    uint4 value1 = 0;
    uint4 value2 = 0;
};

using event_failure =
    OutcomeEvent<LoggerQueryClient, Tev::register_event_type("Veyra::Device::LoggerQuery", "event_failure")>;

} // namespace LoggerQueryHelpers

class LoggerQuery : public DeviceTransaction<LoggerQueryClient> {
public:
    ~LoggerQuery() override;

    // Only in standby, else exc_invalid_state.
    void set_table_name(const StrUni& name) { check_setter(), table_name = name; }
    void set_query_mode(uint4 mode) { check_setter(), query_mode = mode; }
    void set_begin_date(const Tev::ZirDate& date) { check_setter(), begin_date = date; }
    void set_end_date(const Tev::ZirDate& date) { check_setter(), end_date = date; }
    void set_mode_parameter_1(uint4 value) { check_setter(), mode_parameter_1 = value; }
    void set_mode_parameter_2(uint4 value) { check_setter(), mode_parameter_2 = value; }
    void set_mode_parameter_3(int4 value) { check_setter(), mode_parameter_3 = value; }
    void set_option_flag(bool flag) { check_setter(), option_flag = flag; }
    void set_interval(int8 milliseconds) { check_setter(), interval = milliseconds; }

    const StrUni& get_table_name() const { return table_name; }
    uint4 get_query_mode() const { return query_mode; }
    const Tev::ZirDate& get_begin_date() const { return begin_date; }
    const Tev::ZirDate& get_end_date() const { return end_date; }
    uint4 get_mode_parameter_1() const { return mode_parameter_1; }
    uint4 get_mode_parameter_2() const { return mode_parameter_2; }
    int4 get_mode_parameter_3() const { return mode_parameter_3; }
    bool get_option_flag() const { return option_flag; }
    int8 get_interval() const { return interval; }
    const StrUni& get_status_table_name() const { return status_table_name; }
    uint4 get_transaction_no() const { return transaction_no; }

    void start(LoggerQueryClient* client, ClientBase* other_client) { start_transaction(client, other_client); }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_failure(uint4 outcome);

    StrUni table_name;
    uint4 query_mode = 2;
    Tev::ZirDate begin_date;
    Tev::ZirDate end_date;
    uint4 mode_parameter_1 = 1;
    uint4 mode_parameter_2 = 0;
    int4 mode_parameter_3 = -1;
    bool option_flag = false;
    int8 interval = 0;
    StrUni status_table_name;
    uint4 transaction_no = 0;
};

class LoggerQueryFileClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        // 2 to 11: the logger query's outcomes of the same numbers.
        outcome_file_open_failed = 12,
        outcome_interrupted = 13,
        outcome_invalid_logon = 14,
        outcome_invalid_format = 15,
        outcome_append_refused = 16,
        outcome_write_failed = 17,
    };
    virtual void on_status(LoggerQueryFile*, uint4 status, uint4 record_count, uint4 value1, uint4 value2)
    {
        (void)status, (void)record_count, (void)value1, (void)value2;
    }
    // The existing file's header does not match the new data (the check's
    // result and its messages): append all the same?
    virtual bool on_append_mismatch(LoggerQueryFile*, int4 check_result, const StrAsc& description)
    {
        (void)check_result, (void)description;
        return false;
    }
    virtual void on_complete(LoggerQueryFile* query, uint4 outcome) = 0;
};

class LoggerQueryFile : public LoggerQueryClient,
                        public Broker::FormattedDataAdvisorClient,
                        public Tev::EventReceiver {
public:
    enum state_type {
        state_standby = 0,
        state_started = 1,
        state_all_collected = 2,
    };

    LoggerQueryFile();
    ~LoggerQueryFile() override;

    // Through these the caller names the device and table, the mode and the
    // advisor's format before starting.
    LoggerQuery& get_query() { return *query; }
    Broker::FormattedDataAdvisor& get_advisor() { return *advisor; }

    // Only in standby, else exc_invalid_state.
    void set_file_name(const StrAsc& name);
    void set_append(bool append);

    // exc_invalid_state unless in standby; std::invalid_argument "invalid
    // client pointer" unless the client is live.
    void start(LoggerQueryFileClient* client, ClientBase* other_client);
    // Ends the query and the advisor and closes the file without its trailer.
    virtual void finish();

    uint4 get_state() const { return state; }
    const StrAsc& get_file_name() const { return file_name; }
    bool get_append() const { return append; }
    uint4 get_expected_records() const { return expected_records; }
    uint4 get_records_written() const { return records_written; }
    const StrAsc& get_header() const { return header; }
    const StrAsc& get_trailer() const { return trailer; }

    static void format_outcome(std::ostream& out, uint4 outcome);

    // The query's and the advisor's reports.
    void on_status(LoggerQuery* query, uint4 status, const StrUni& status_table, uint4 record_count, uint4 value1,
                   uint4 value2) override;
    void on_failure(LoggerQuery* query, uint4 outcome) override;
    void on_started(Broker::FormattedDataAdvisor* advisor, const StrAsc& header, const StrAsc& trailer) override;
    void on_failure(Broker::FormattedDataAdvisor* advisor, uint4 outcome) override;
    void on_records(Broker::FormattedDataAdvisor* advisor) override;

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

private:
    class event_status;
    using event_complete = OutcomeEvent<LoggerQueryFileClient,
                                        Tev::register_event_type("Veyra::Device::LoggerQueryFile", "event_complete")>;

    void complete(uint4 outcome);
    // Opens the file before the first records: false when the query ended.
    bool open_output();
    void close_output();

    Tev::SharedPtr<LoggerQuery> query;
    Tev::SharedPtr<Broker::FormattedDataAdvisor> advisor;
    StrAsc header;
    StrAsc trailer;
    std::FILE* output = nullptr;
    uint4 state = state_standby;
    StrAsc file_name;
    bool append = false;
    LoggerQueryFileClient* client = nullptr;
    uint4 expected_records = 0;
    uint4 records_written = 0;
    bool advisor_started = false;
    // The outcome is known and the completion posted: later reports change nothing.
    bool completed = false;
};

} // namespace Veyra::Device
