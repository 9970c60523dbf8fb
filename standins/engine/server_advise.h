// Binary data advice and table indexes on the stand-in's broker tables
// (server_tables.h), on a broker session:
//   405 {tran, wstr table, uint4 column count, per column: wstr name, uint4
//        subscript count, subscripts; uint4 records per notice, uint4 order,
//        uint1, uint4 start option, uint4 file mark, uint4 record number,
//        int8 time or interval, [uint1, uint1]}
//   406 {tran, outcome, outcome 1: uint4 count, per value: wstr name, uint4
//        type, uint4 0, wstr "", wstr "Smp", uint4 0}, or, once the form is
//        set to 439, 439 {tran, outcome, outcome 1: uint4 count, per column:
//        wstr name, type, 0, "", "Smp", wstr "", uint4 0 dimensions, uint4 1
//        element, uint4 1 first}
//   407 {tran, 1, count, per record: uint4 number, uint4 file mark, int8
//        stamp, uint4 length, the bytes}: the first notice right after the
//        acknowledgement, each further one only after 408 {tran, uint1}; with
//        no record left the next notice waits for records to be logged
//   413 {tran, wstr table}   414 {tran, 1, count, per run of one file mark:
//        uint4 mark, uint4 first number, uint4 last number, int8 first
//        stamp, int8 last stamp}; 2 for an unknown table
// Outcomes of 406/439: 2 unknown table, 3 unknown column, 4 an order option
// outside 1 to 4, 5 a start option outside 1 to 5, 7 a subscripted column
// (the stand-in's columns are scalars), 0 a column type the stand-in cannot
// fill. Start options: 1 the first record at or after (file mark, number),
// 2 the first stamped at or after the time, 3 the newest, 4 after the
// newest, 5 the first stamped at or after the newest's stamp plus the
// interval. The order option is checked, not applied: records go out in the
// order they were logged; a notice carries as many records as the advice
// asked, or as set_batch says. Record n of column c holds n + c, as an integer of
// the column's type or, for floating types, (n + c) / 2; a boolean holds
// whether it is odd. A record logged with a value holds that value in every
// column (as it is in a floating column). An outcome fault replaces the
// outcome of 406/439, 407 and 414.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_tables.h"

#include <optional>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 data_advise = 405;
constexpr uint4 data_advise_ack = 406;
constexpr uint4 data_advise_records = 407;
constexpr uint4 data_advise_next = 408;
constexpr uint4 data_advise_ack_columns = 439;
constexpr uint4 table_index = 413;
constexpr uint4 table_index_ack = 414;
} // namespace MessageType

class ServerAdvise {
public:
    explicit ServerAdvise(ServerTables& tables) : tables(tables) {}

    // Appends `count` records to a broker table, numbered on from its newest,
    // under the file mark given (0: the newest record's), holding the value
    // when there is one (the text for its text columns), and sends them to
    // the advice waiting on the table. False for an unknown table.
    bool log_records(ServerCore& core, const StrUni& broker, const std::string& table, uint4 count, uint4 file_mark,
                     std::optional<uint4> value = std::nullopt, std::optional<std::string> text = std::nullopt);
    // Whether the acknowledgement describes columns (439) instead of values (406).
    void set_column_form(bool columns) { column_form = columns; }
    // The most records a notice carries, whatever the advice asked (0: as
    // many as it asked), so a client can be shown several records at once.
    void set_batch(uint4 records) { batch = records; }

    void install(ServerCore& core);

private:
    struct Advice {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::string broker;
        std::string table;
        std::vector<std::size_t> columns;   // positions in the table's columns
        std::size_t next = 0;               // the next row to send
        uint4 per_notice = 1;
        bool awaiting_ack = false;          // a notice went out, 408 not yet in
    };

    void advise(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void advise_next(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void index(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // Sends the next notice when records are there and none is unacknowledged.
    void send_notice(ServerCore& core, Advice& advice);

    ServerTables& tables;
    std::vector<Advice> advices;
    bool column_form = false;
    uint4 batch = 0;
};

} // namespace Standin
