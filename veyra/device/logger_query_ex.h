// Veyra::Device::LoggerQueryEx: the server collects data of one logger table
// and hands it back formatted as a data file, on a device session:
//   1071 {tran, wstr table, uint4 mode, int8 begin, int8 end, uint4 record
//        count, uint4 0, uint4 4294967295, int8 backfill ms, uint4 file
//        format, uint4 file option, wstr station name}
//   1072 {tran, outcome, outcome 1: str file header, str file trailer}
//   1073 {tran, count, per record: uint4 record number, int8 stamp, str
//        formatted bytes}; each batch is acknowledged by 1074 {tran, number
//        of its newest record} once the client has had it, and the server
//        sends the next batch only then
//   1076 {tran, reason}: the query has ended
// Modes: 1 a date range, 2 the newest records, 5 all data, 7 the records of
// the backfill interval before now. File formats: 2 TOA5, 3 TOB1, 5 XML.
#pragma once

#include "foundation/event_names.h"
#include "foundation/life_token.h"
#include "foundation/shared_ptr.h"
#include "foundation/zir_date.h"
#include "veyra/device/device_transaction.h"

#include <deque>
#include <ostream>
#include <vector>

namespace Veyra::Device {

class LoggerQueryEx;

namespace LoggerQueryExHelpers {

struct record_type {
    uint4 record_no = 0;
    Tev::ZirDate stamp;
    StrBin bytes;
};
using record_handle = Tev::SharedPtr<record_type>;
using records_type = std::deque<record_handle>;

} // namespace LoggerQueryExHelpers

class LoggerQueryExClient : public Tev::InstanceValidator {
public:
    enum start_outcome_type {
        outcome_unknown = 0,
        outcome_started = 1,
        outcome_invalid_logon = 2,
        outcome_invalid_device_name = 3,
        outcome_security_blocked = 4,
        outcome_session_failed = 5,
        outcome_invalid_table_name = 6,
        outcome_comm_disabled = 7,
        outcome_server_4 = 8,
        outcome_server_6 = 9,
        outcome_bad_answer = 10,
        outcome_unsupported = 11,
    };
    enum stop_reason_type {
        reason_complete = 1,
        reason_aborted = 2,
        reason_invalid_table_definitions = 3,
        reason_comm_failed = 4,
        reason_comm_disabled = 5,
        reason_logger_security_blocked = 6,
        reason_session_failed = 7,
        reason_ack_timed_out = 8,
        reason_unknown = 9,
    };
    // The header and trailer mean something only on outcome 1.
    virtual void on_started(LoggerQueryEx* query, uint4 outcome, const StrAsc& file_header,
                            const StrAsc& file_trailer) = 0;
    // A batch, oldest first. A record the client keeps beyond the call is
    // never filled again by the query.
    virtual void on_records(LoggerQueryEx* query, const LoggerQueryExHelpers::records_type& records) = 0;
    virtual void on_stopped(LoggerQueryEx* query, uint4 reason) = 0;
};

class LoggerQueryEx : public DeviceTransaction<LoggerQueryExClient> {
public:
    enum query_state_type {
        query_standby = 0,
        query_starting = 1,
        query_sent = 2,
        query_collecting = 3,
    };
    enum query_mode_type {
        mode_date_range = 1,
        mode_most_recent = 2,
        mode_all = 5,
        mode_backfill = 7,
    };

    ~LoggerQueryEx() override;

    // Only in standby, else exc_invalid_state.
    void set_table_name(const StrUni& name);
    void set_collect_all();
    // std::invalid_argument "invalid date range" when the end lies before the begin.
    void set_date_range(const Tev::ZirDate& begin, const Tev::ZirDate& end);
    // std::invalid_argument "invalid max records" for 0.
    void set_max_records(uint4 count);
    // std::invalid_argument "invalid backfill interval" unless above 0.
    void set_backfill_interval(int8 milliseconds);
    void set_file_format(uint4 format, uint4 option);
    void set_station_name(const StrUni& name);

    const StrUni& get_table_name() const { return table_name; }
    uint4 get_query_mode() const { return query_mode; }
    const Tev::ZirDate& get_begin_time() const { return begin_time; }
    const Tev::ZirDate& get_end_time() const { return end_time; }
    uint4 get_record_count() const { return record_count; }
    int8 get_backfill_interval() const { return backfill_interval; }
    uint4 get_file_format() const { return file_format; }
    uint4 get_file_option() const { return file_option; }
    const StrUni& get_station_name() const { return station_name; }
    const StrAsc& get_file_header() const { return file_header; }
    const StrAsc& get_file_trailer() const { return file_trailer; }
    std::size_t get_spare_count() const { return spare_records.size(); }

    // exc_invalid_state outside standby; std::invalid_argument "invalid
    // client pointer" unless the client is live. The command is sent before
    // it returns.
    void start(LoggerQueryExClient* client, ClientBase* other_client);
    // Empties both record queues.
    void finish() override;
    // Not supported: false.
    bool cancel() override { return false; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    static void format_start_outcome(std::ostream& out, uint4 outcome);
    static void format_stop_reason(std::ostream& out, uint4 reason);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    using event_started =
        OutcomeEvent<LoggerQueryExClient, Tev::register_event_type("Veyra::Device::LoggerQueryEx", "event_started")>;
    class event_records;
    class event_stopped;

    void on_start_ack(Message& message);
    void on_records_message(Message& message);
    void on_stopped_message(Message& message);
    void post_started(uint4 outcome);
    void post_stopped(uint4 reason);
    void deliver_records(LoggerQueryExClient* to);
    LoggerQueryExHelpers::record_handle take_spare();

    StrUni table_name;
    uint4 query_mode = mode_all;
    Tev::ZirDate begin_time;
    Tev::ZirDate end_time;
    uint4 record_count = 1;
    int8 backfill_interval = 86400000;
    uint4 file_format = 2;
    uint4 file_option = 3;
    StrUni station_name;

    uint4 query_transaction = 0;
    StrAsc file_header;
    StrAsc file_trailer;
    LoggerQueryExHelpers::records_type unread_records;
    std::vector<LoggerQueryExHelpers::record_handle> spare_records;
    Tev::LifeToken life;
};

} // namespace Veyra::Device
