// The tables of the stand-in's data brokers and the broker commands on
// them, on a broker session (one opened by 151 or 149):
//   400 {tran, [uint1 flag]}   401 {tran, 1, count, per table: wstr name,
//        uint4 1}; later tables added (change 1) and deleted (change 2) are
//        pushed to the session until it closes
//   403 / 430 {tran, wstr table}   404 / 431 {tran, outcome (1, or 2 for an
//        unknown table), the table in the layout of the answer's type:
//        int8 0, uint4 0, uint4 0, count, columns: scalars, one-dimensional
//        arrays and strings, each held whole}
//   433 {tran, wstr table, columns, uint4 limit, ..., wstr first name,
//        wstr second name, ...}   434 {tran, 1, str header, str trailer} (2
//        for an unknown table), then one 435 {tran, count, per record: uint4
//        number, uint4 0, int8 stamp, str line} of at most `limit` records;
//        436 {tran, 0} sends the next batch while records remain. The header
//        is a TOA5 header naming the station (the first name, else the
//        broker) and the table (the second name, else the table advised).
//        What each advice asked for (format, format flags, station) is kept
//        by the table it names, for tests to read.
// A definition carries the table's size (the second count) when one was set.
// An outcome fault replaces the outcome of 401, 404/431 and 434.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/name_keys.h"
#include "standins/engine/server_core.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 list_tables = 400;
constexpr uint4 table_list = 401;
constexpr uint4 get_table_def_old = 403;
constexpr uint4 table_def_old = 404;
constexpr uint4 get_table_def = 430;
constexpr uint4 table_def = 431;
constexpr uint4 advise = 433;
constexpr uint4 advise_ack = 434;
constexpr uint4 advise_records = 435;
constexpr uint4 advise_next = 436;
} // namespace MessageType

class ServerTables {
public:
    struct Column {
        std::string name;
        uint4 type = 0;
        // 276 for a settable variable, else 0.
        uint4 modifying_cmd = 0;
        // Elements of a one-dimensional array (1: a scalar); a string's length.
        uint4 count = 1;
        // The column's processing text.
        std::string process{"Smp"};
    };
    struct Row {
        uint4 number = 0;
        int8 stamp = 0;
        std::string line;
        // The file mark the record was logged under (binary advice, indexes).
        uint4 file_mark = 1;
        // A value a test scripted for every column of the record (binary
        // advice), instead of the made-up one.
        std::optional<uint4> value = std::nullopt;
        // A text a test scripted for the record's text columns (type 11).
        std::optional<std::string> text = std::nullopt;
    };
    struct Table {
        std::string name;
        std::vector<Column> columns;
        std::vector<Row> rows;
        // As the logger's table: enabled for collection, and its collect areas.
        bool enabled = true;
        std::vector<std::string> areas;
        // The records the logger's table holds, as its definition gives it.
        uint4 size = 0;
    };
    // What a formatted advice asked for.
    struct Asked {
        uint4 format = 0;
        uint4 flags = 0;
        std::string station;
    };

    // Adds (or replaces) a table and tells the sessions that list the broker.
    void add_table(ServerCore& core, const StrUni& broker, const Table& table);
    bool drop_table(ServerCore& core, const StrUni& broker, const std::string& name);
    // The text of record n of a made-up table, as the server formats it.
    static std::string record_line(uint4 n);
    // Rows 0 to count - 1 of a made-up table (record n stamped n).
    static std::vector<Row> made_up_rows(uint4 count);
    // The TOA5 header of formatted data.
    static std::string toa5_header(const std::string& station, const std::string& table);

    // The broker's table of that name (letter case ignored), or null.
    Table* find_table(const StrUni& broker, const std::string& name) { return find(name_key(broker), name); }
    // The broker's tables (an empty list kept when it has none).
    std::vector<Table>& tables_of(const std::string& broker_key) { return tables[broker_key]; }
    Table* find_table(const std::string& broker_key, const std::string& name) { return find(broker_key, name); }
    // Told of every table added (change 1) or deleted (2).
    using ChangeHook = std::function<void(ServerCore&, const std::string& broker_key, const Table&, uint4 change)>;
    void set_on_change(ChangeHook hook) { on_change = std::move(hook); }

    // The last advice naming that table (its second name, else the table
    // advised; letter case ignored), or null.
    const Asked* asked_for(const StrUni& broker, const std::string& table) const;

    // The trailer that formatted data advice names (none by default).
    void set_trailer(const std::string& bytes) { trailer = bytes; }

    void install(ServerCore& core);

private:
    struct Watcher {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::string broker;
    };
    struct Advice {
        uint4 transaction = 0;
        std::string broker;
        std::string table;
        std::size_t next = 0;
        uint4 limit = 1;
    };

    Table* find(const std::string& broker, const std::string& name);
    void list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void definition(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void advise(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void advise_next(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void send_batch(ServerCore& core, Link& link, uint4 session, Advice& advice);
    void tell_watchers(ServerCore& core, const std::string& broker, const std::string& name, uint4 change);

    std::map<std::string, std::vector<Table>> tables;
    std::vector<Watcher> watchers;
    std::map<std::pair<Link*, uint4>, Advice> advices;
    std::string trailer;
    ChangeHook on_change;
    std::map<std::pair<std::string, std::string>, Asked> asked;
};

} // namespace Standin
