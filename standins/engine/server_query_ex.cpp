/*
 * Streams the records of a logger table to a client in batches, each new batch waiting for an
 * acknowledgement. A query has ServerQueries select the records, answers with the file header and
 * trailer for the requested format, and sends the first batch at once. Each matching
 * acknowledgement then sends the next batch, or the stop message when no records are left. The
 * running list holds the queries in progress with their position. Its entries are addressed by
 * index and move when others are erased, so closed ones are dropped before an index is taken.
 */
#include "standins/engine/server_query_ex.h"

#include "foundation/zir_date.h"
#include "standins/engine/name_keys.h"
#include "standins/engine/server_tables.h"

#include <algorithm>

namespace Standin {

namespace {

constexpr uint4 query_ex_format_tob1 = 3;
constexpr uint4 query_ex_format_xml = 5;
constexpr uint4 query_ex_no_table = 2;
constexpr uint4 query_ex_unknown_mode = 6;
constexpr uint4 query_ex_complete = 1;

// The lowest byte comes first whatever the host's byte order: 258 in 2 bytes gives 2, then 1. The
// count must not exceed 8, as a wider shift is undefined.
std::string little_endian(uint8 value, std::size_t bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
    return out;
}

} // namespace

void ServerQueryEx::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::query_ex, std::bind(&ServerQueryEx::query, this, _1, _2, _3, _4));
    core.add_command(MessageType::query_ex_ack, std::bind(&ServerQueryEx::acknowledged, this, _1, _2, _3, _4));
}

void ServerQueryEx::set_batch_size(const StrUni& device, uint4 size)
{
    // At least 1, because a batch of 0 would send empty messages and never advance the query.
    batch_sizes[name_key(device)] = std::max<uint4>(size, 1);
}

// Header, records and trailer are chosen by the same format number and must change together.
// Numbers other than the two named here fall back to the TOA5 header and plain text lines.
std::string ServerQueryEx::file_header(uint4 format, const std::string& station, const std::string& table)
{
    switch (format) {
    case query_ex_format_tob1:
        // The three ULONG columns declared here match the 12 bytes that record_bytes writes for
        // each record.
        return "\"TOB1\",\"" + station + "\",\"Standin\",\"1\",\"Std.32.05\",\"CPU:standin.kv9\",\"1\",\"" + table +
               "\"\r\n\"SECONDS\",\"NANOSECONDS\",\"RECORD\"\r\n\"SECONDS\",\"NANOSECONDS\",\"RN\"\r\n\"\",\"\",\"\"\r\n"
               "\"ULONG\",\"ULONG\",\"ULONG\"\r\n";
    case query_ex_format_xml:
        return "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<tevxml version=\"1.0\">\r\n<head><environment>"
               "<station-name>" +
               station + "</station-name><table-name>" + table + "</table-name></environment></head>\r\n<data>\r\n";
    default:
        return ServerTables::toa5_header(station, table);
    }
}

std::string ServerQueryEx::record_bytes(uint4 format, const ServerQueries::Record& record)
{
    switch (format) {
    // A stamp of 1,500,000,000 ns becomes 1 second and 500,000,000 nanoseconds.
    case query_ex_format_tob1:
        // The stamp as the header's two columns, then the record number.
        return little_endian(uint4(record.stamp / Tev::ZirDate::nsec_per_sec), 4) +
               little_endian(uint4(record.stamp % Tev::ZirDate::nsec_per_sec), 4) + little_endian(record.number, 4);
    case query_ex_format_xml:
        return "<r no=\"" + std::to_string(record.number) + "\"><v1>" + std::to_string(record.number % 97) +
               "</v1></r>\r\n";
    default:
        return ServerQueries::record_line(record.number, record.stamp);
    }
}

std::string ServerQueryEx::file_trailer(uint4 format)
{
    // Closes the data and tevxml elements that the XML header left open.
    return format == query_ex_format_xml ? "</data>\r\n</tevxml>\r\n" : std::string();
}

void ServerQueryEx::query(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni table;
    ServerQueries::Selection selection;
    uint4 spare[2] = {};
    uint4 format = 0;
    uint4 option = 0;
    StrUni station;
    // Fields are read in wire order. The two spare values are not used and are read to reach the
    // interval behind them.
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(table) ||
        !message.read_uint4(selection.mode) || !message.read_int8(selection.begin) ||
        !message.read_int8(selection.end) || !message.read_uint4(selection.newest) ||
        !message.read_uint4(spare[0]) || !message.read_uint4(spare[1]) ||
        !message.read_int8(selection.interval_ms) || !message.read_uint4(format) || !message.read_uint4(option) ||
        !message.read_wstr(station)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Running query;
    query.link = &link;
    query.session = session.number;
    query.transaction = transaction;
    query.device = name_key(session.object_name);
    query.format = format;
    // Uses find because operator[] would yield 0 for a device with no size set, where the default
    // is 2.
    auto batch = batch_sizes.find(query.device);
    query.batch = batch == batch_sizes.end() ? 2 : batch->second;

    uint4 reason = 0;
    uint4 outcome = query_ex_complete;
    // The reasons of select are numbered differently from this message's outcomes: its 2, an
    // unknown mode, becomes 6, and its 3, an unknown table, becomes 2.
    if (!queries.select(session.object_name, utf8_text(table), selection, query.records, reason))
        outcome = reason == 2 ? query_ex_unknown_mode : query_ex_no_table;
    outcome = core.outcome(outcome);
    Message started(session.number, MessageType::query_ex_started);
    started.add_uint4(transaction);
    started.add_uint4(outcome);
    // Any other outcome goes out without header or trailer, and the query does not join the
    // running list.
    if (outcome != query_ex_complete) {
        core.send(link, started);
        return;
    }
    std::string station_text = station.length() != 0 ? utf8_text(station) : utf8_text(session.object_name);
    started.add_str(file_header(format, station_text, utf8_text(table)).c_str());
    started.add_str(file_trailer(format).c_str());
    core.send(link, started);
    // Closed queries go before the new one is added, so that it is the last entry and size() - 1
    // is its index.
    core.forget_closed(running);
    running.push_back(query);
    send_next(core, running.size() - 1);
}

void ServerQueryEx::send_next(ServerCore& core, std::size_t index)
{
    Running& query = running[index];
    // Tested before a batch is built, so an empty selection is stopped at once. With 5 records and
    // a batch of 2, the batches hold 2, 2 and 1, and the third acknowledgement brings the stop.
    if (query.next >= query.records.size()) {
        // Copied first, because the erase invalidates the reference while the stop message still
        // needs its link and numbers.
        Running done = query;
        running.erase(running.begin() + std::ptrdiff_t(index));
        send_stopped(core, done, query_ex_complete);
        return;
    }
    std::size_t count = std::min<std::size_t>(query.batch, query.records.size() - query.next);
    Message batch(query.session, MessageType::query_ex_records);
    batch.add_uint4(query.transaction);
    batch.add_uint4(uint4(count));
    for (std::size_t i = 0; i < count; ++i) {
        // The position advances on sending, not on acknowledgement, so a batch is not sent twice.
        const ServerQueries::Record& record = query.records[query.next++];
        batch.add_uint4(record.number);
        batch.add_int8(record.stamp);
        std::string bytes = record_bytes(query.format, record);
        batch.add_uint4(uint4(bytes.size()));
        batch.add_bytes(bytes.data(), uint4(bytes.size()));
    }
    core.send(*query.link, batch);
}

void ServerQueryEx::acknowledged(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 newest = 0;
    // The record number must be present, but its value does not affect which batch follows.
    if (!message.read_uint4(transaction) || !message.read_uint4(newest)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    core.forget_closed(running);
    // Link, session and transaction must all match. An acknowledgement for a query already
    // finished or stopped finds nothing and gets no answer.
    for (std::size_t i = 0; i < running.size(); ++i)
        if (running[i].link == &link && running[i].session == session.number &&
            running[i].transaction == transaction) {
            // The loop must end here, since send_next may have erased this entry.
            send_next(core, i);
            return;
        }
}

void ServerQueryEx::send_stopped(ServerCore& core, const Running& query, uint4 reason)
{
    Message stopped(query.session, MessageType::query_ex_stopped);
    stopped.add_uint4(query.transaction);
    stopped.add_uint4(reason);
    core.send(*query.link, stopped);
}

// Ends the device's queries early with the caller's reason, whatever records remain, and returns
// how many were told.
std::size_t ServerQueryEx::stop(ServerCore& core, const StrUni& device, uint4 reason)
{
    core.forget_closed(running);
    std::size_t stopped = 0;
    for (auto query = running.begin(); query != running.end();) {
        if (query->device != name_key(device)) {
            ++query;
            continue;
        }
        send_stopped(core, *query, reason);
        query = running.erase(query);
        ++stopped;
    }
    return stopped;
}

} // namespace Standin
