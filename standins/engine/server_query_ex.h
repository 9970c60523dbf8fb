// The stand-in's extended logger query: records of a logger table
// (server_queries.h) handed back formatted as a data file, on a device
// session:
//   1071 {tran, wstr table, uint4 mode, int8 begin, int8 end, uint4 count,
//        uint4, uint4, int8 backfill ms, uint4 format, uint4 option, wstr
//        station}
//   1072 {tran, 1, str header, str trailer}, or {tran, outcome} alone: 2 an
//        unknown table, 6 an unknown mode
//   1073 {tran, n, per record: uint4 number, int8 stamp, str bytes}, at most
//        the device's batch size (2 unless scripted) records at a time; the
//        next batch goes once 1074 {tran, newest number} has come
//   1076 {tran, 1} once every record is acknowledged (at once when there
//        are none), or the reason pushed by a script
// Formats: 2 TOA5 text (header naming the station, else the device, and
// the table; no trailer), 3 TOB1 (a text header, records of the stamp's
// seconds and nanoseconds and the number, each a uint4 least significant
// byte first, no trailer), 5 XML (the records
// as elements between a header and a trailer); another format is taken as 2.
// Modes as server_queries.h takes them (1, 2, 5, 7). An outcome fault
// replaces the outcome of 1072. A command too short to read, or on a session
// without a device, is rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_queries.h"

#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 query_ex = 1071;
constexpr uint4 query_ex_started = 1072;
constexpr uint4 query_ex_records = 1073;
constexpr uint4 query_ex_ack = 1074;
constexpr uint4 query_ex_stopped = 1076;
} // namespace MessageType

class ServerQueryEx {
public:
    explicit ServerQueryEx(ServerQueries& queries) : queries(queries) {}

    // Records per 1073 for the device's queries (at least 1).
    void set_batch_size(const StrUni& device, uint4 size);
    // Ends the device's running queries with 1076 {tran, reason}; how many.
    std::size_t stop(ServerCore& core, const StrUni& device, uint4 reason);

    // The header, record bytes and trailer of a data file of that format.
    static std::string file_header(uint4 format, const std::string& station, const std::string& table);
    static std::string record_bytes(uint4 format, const ServerQueries::Record& record);
    static std::string file_trailer(uint4 format);

    void install(ServerCore& core);

private:
    struct Running {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::string device;
        uint4 format = 2;
        std::vector<ServerQueries::Record> records;
        std::size_t next = 0;
        uint4 batch = 2;
    };

    void query(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void acknowledged(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // Sends the next batch, or the end when none is left (and forgets the query).
    void send_next(ServerCore& core, std::size_t index);
    void send_stopped(ServerCore& core, const Running& running, uint4 reason);

    ServerQueries& queries;
    std::map<std::string, uint4> batch_sizes;
    std::vector<Running> running;
};

} // namespace Standin
