// The tables of the stand-in's loggers, each a ring of the most recent
// records, and the logger query that collects them into a table of the
// station's data broker (the broker named like the device), on a device
// session:
//   310 {tran, wstr table, uint4 mode, int8 begin, int8 end, uint4 p1,
//        uint4 p2, uint4 p3, [uint1 flag, [int8 interval ms]]}
//   311 {tran, status, wstr broker table, uint4 count, when count is not 0:
//        uint4 first record number, uint4 last record number}
//   313 {tran, reason}: the query ended without collecting
// The query answers 311 status 1 (its broker table made, count 0), status 2
// (records collected) when there are any, and status 3 (all collected); a
// device whose queries are held leaves them running before status 3 until
// push_status ends them. Each query fills a table of its own,
// "TABLE_queryN", read back through formatted data advice.
//
// Modes as this server takes them: 1 the records stamped from begin to end;
// 2 the newest p1; 3 the records logged since the table's last mode-3 query
// (all the first time); 5 all the ring holds; 6 those numbered p2 or above; 7 those
// stamped within the interval before now. Another mode, an unknown table,
// and an outcome fault N answer 313 (reasons 2, 3 and N). A command too
// short to read, or on a session without a device, is rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_objects.h"
#include "standins/engine/server_tables.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 logger_query = 310;
constexpr uint4 logger_query_status = 311;
constexpr uint4 logger_query_ended = 313;
} // namespace MessageType

class ServerQueries {
public:
    ServerQueries(ServerObjects& objects, ServerTables& tables) : objects(objects), tables(tables) {}

    // Adds (or empties) a logger table whose ring keeps `capacity` records
    // logged `interval_ms` apart; the station's broker is added when missing.
    void add_table(const StrUni& device, const std::string& name, uint4 capacity, uint4 interval_ms);
    // The logger logs `count` records, the newest stamped now; false when the
    // table is unknown.
    bool log_records(const StrUni& device, const std::string& name, uint4 count);
    // Whether the device's queries stop short of status 3.
    void set_hold(const StrUni& device, bool hold);
    // Sends a 311 with the status and the collected count to each held
    // query of the device; 3 and 4 end them. How many heard it.
    std::size_t push_status(ServerCore& core, const StrUni& device, uint4 status);

    // The text of a logged record as the server formats it.
    static std::string record_line(uint4 number, int8 stamp);

    struct Record {
        uint4 number = 0;
        int8 stamp = 0;
    };
    // What a query asks for: the mode and the parameters it uses.
    struct Selection {
        uint4 mode = 5;
        int8 begin = 0;
        int8 end = 0;
        uint4 newest = 0;        // mode 2
        uint4 from_number = 0;   // mode 6
        int8 interval_ms = 0;    // mode 7
    };
    // The records of the device's table that a query of the selection takes,
    // oldest first; false with the reason 313 gives (2 an unknown mode, 3 an
    // unknown table).
    bool select(const StrUni& device, const std::string& table, const Selection& selection,
                std::vector<Record>& collected, uint4& reason);

    void install(ServerCore& core);

private:
    struct LoggerTable {
        std::string name;
        uint4 capacity = 1;
        int8 interval = 0;   // nanoseconds
        std::deque<Record> ring;
        uint4 next_number = 0;
        // The first record the next mode-3 query takes.
        uint4 collected_to = 0;
    };
    struct Running {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::string device;
        std::string broker_table;
        std::vector<Record> collected;
    };

    LoggerTable* find(const std::string& device, const std::string& name);
    void query(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void send_status(ServerCore& core, const Running& running, uint4 status);

    ServerObjects& objects;
    ServerTables& tables;
    std::map<std::string, std::vector<LoggerTable>> loggers;
    std::map<std::string, bool> held;
    std::vector<Running> running;
    uint4 queries_made = 0;
};

} // namespace Standin
