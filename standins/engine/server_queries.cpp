/*
 * Keeps a ring of numbered, stamped records for each logger table and runs queries that copy a
 * selection of them into a new broker table. Records come in through log_records; a query goes
 * through select, stores the chosen rows with the shared ServerTables, and then reports its
 * progress in status messages. A query on a held device stays in the running list until
 * push_status sends it a final status. The select method can also be called directly, and it moves
 * the same mode-3 mark as the queries do.
 */
#include "standins/engine/server_queries.h"

#include "foundation/zir_date.h"
#include "standins/engine/name_keys.h"

#include <algorithm>

namespace Standin {

namespace {

constexpr uint4 status_table_made = 1;
constexpr uint4 status_some_collected = 2;
constexpr uint4 status_all_collected = 3;
constexpr uint4 status_interrupted = 4;

constexpr uint4 reason_unknown_mode = 2;
constexpr uint4 reason_no_table = 3;

} // namespace

void ServerQueries::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::logger_query, std::bind(&ServerQueries::query, this, _1, _2, _3, _4));
}

// The last column is derived from the record number, so a reader can check it: record 100 carries
// 100 % 97 = 3.
std::string ServerQueries::record_line(uint4 number, int8 stamp)
{
    StrAsc when;
    Tev::ZirDate(stamp).format(when, "%Y-%m-%d %H:%M:%S");
    return "\"" + std::string(when.c_str()) + "\"," + std::to_string(number) + "," + std::to_string(number % 97) +
           "\r\n";
}

ServerQueries::LoggerTable* ServerQueries::find(const std::string& device, const std::string& name)
{
    return find_named(loggers, device, name);
}

void ServerQueries::add_table(const StrUni& device, const std::string& name, uint4 capacity, uint4 interval_ms)
{
    LoggerTable table;
    table.name = name;
    // A capacity of 0 becomes 1, so a ring holds at least the newest record.
    table.capacity = std::max<uint4>(capacity, 1);
    table.interval = int8(interval_ms) * Tev::ZirDate::nsec_per_msec;
    // Replacing a known table also restarts its record numbers and its mode-3 mark at 0.
    if (LoggerTable* known = find(name_key(device), name))
        *known = table;
    else
        loggers[name_key(device)].push_back(table);
    objects.add_station_broker(device);
}

bool ServerQueries::log_records(const StrUni& device, const std::string& name, uint4 count)
{
    LoggerTable* table = find(name_key(device), name);
    if (table == nullptr)
        return false;
    Tev::ZirDate now = Tev::ZirDate::now();
    // Stamps count back from now so that the last record gets now itself: with count 3 and an
    // interval of 1000 ms they are now - 2 s, now - 1 s and now.
    for (uint4 i = 0; i < count; ++i) {
        Record record;
        // Numbers run on across calls and are not reused when the ring drops a record. Logging 5
        // records into a new table of capacity 3 leaves numbers 2, 3 and 4.
        record.number = table->next_number++;
        // Date arithmetic wraps rather than overflow, however many records.
        record.stamp = (now - Tev::ZirDate(int8(count - 1 - i)) * Tev::ZirDate(table->interval)).get_count();
        // Stamps never go back, whatever the clock did since the last records.
        if (!table->ring.empty())
            record.stamp = std::max(record.stamp, table->ring.back().stamp);
        table->ring.push_back(record);
        if (table->ring.size() > table->capacity)
            table->ring.pop_front();
    }
    return true;
}

// The flag is read when a query reaches its end, so clearing it does not finish queries already
// held; push_status does that.
void ServerQueries::set_hold(const StrUni& device, bool hold)
{
    held[name_key(device)] = hold;
}

void ServerQueries::send_status(ServerCore& core, const Running& query, uint4 status)
{
    Message answer(query.session, MessageType::logger_query_status);
    answer.add_uint4(query.transaction);
    answer.add_uint4(status);
    answer.add_wstr(StrUni(query.broker_table.c_str(), true));
    // The first status reports 0 although the records are already collected. The zero also keeps
    // front and back from being called on an empty vector.
    uint4 count = status == status_table_made ? 0 : uint4(query.collected.size());
    answer.add_uint4(count);
    if (count != 0) {
        answer.add_uint4(query.collected.front().number);
        answer.add_uint4(query.collected.back().number);
    }
    core.send(*query.link, answer);
}

std::size_t ServerQueries::push_status(ServerCore& core, const StrUni& device, uint4 status)
{
    // A query whose session has gone (or whose link is another now) is dropped.
    core.forget_closed(running);
    std::size_t heard = 0;
    for (auto query = running.begin(); query != running.end();) {
        if (query->device != name_key(device)) {
            ++query;
            continue;
        }
        send_status(core, *query, status);
        ++heard;
        // Statuses 3 and 4 end the query. The iterator comes from erase because the old one is
        // invalid afterwards.
        if (status == status_all_collected || status == status_interrupted)
            query = running.erase(query);
        else
            ++query;
    }
    return heard;
}

bool ServerQueries::select(const StrUni& device, const std::string& name, const Selection& selection,
                           std::vector<Record>& collected, uint4& reason)
{
    LoggerTable* table = find(name_key(device), name);
    if (table == nullptr) {
        reason = reason_no_table;
        return false;
    }
    const std::deque<Record>& ring = table->ring;
    Tev::ZirDate now = Tev::ZirDate::now();
    // This appends, while modes 2 and 5 replace the contents, so the caller should pass an empty
    // vector.
    auto take_if = [&](auto wanted) {
        for (const Record& record : ring)
            if (wanted(record))
                collected.push_back(record);
    };
    switch (selection.mode) {
    case 1:
        take_if([&](const Record& r) { return r.stamp >= selection.begin && r.stamp <= selection.end; });
        break;
    case 2: {
        // Capped at the ring's size, since asking for 10 of 4 records would otherwise put the
        // start before the beginning.
        std::size_t newest = std::min<std::size_t>(selection.newest, ring.size());
        collected.assign(ring.end() - std::ptrdiff_t(newest), ring.end());
        break;
    }
    case 3:
        // Moving the mark makes this mode change the table. After records 0 to 9 the mark is 10,
        // so a repeat takes nothing until record 10 is logged. Records the ring dropped in between
        // are not recovered.
        take_if([&](const Record& r) { return r.number >= table->collected_to; });
        table->collected_to = table->next_number;
        break;
    case 5:
        collected.assign(ring.begin(), ring.end());
        break;
    case 6:
        take_if([&](const Record& r) { return r.number >= selection.from_number; });
        break;
    case 7: {
        Tev::ZirDate since =
            now - Tev::ZirDate(selection.interval_ms) * Tev::ZirDate(Tev::ZirDate::nsec_per_msec);
        take_if([&](const Record& r) { return r.stamp >= since.get_count(); });
        break;
    }
    default:
        reason = reason_unknown_mode;
        return false;
    }
    return true;
}

void ServerQueries::query(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni table_name;
    uint4 mode = 0;
    int8 begin = 0;
    int8 end = 0;
    uint4 parameters[3] = {};
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(table_name) ||
        !message.read_uint4(mode) || !message.read_int8(begin) || !message.read_int8(end) ||
        !message.read_uint4(parameters[0]) || !message.read_uint4(parameters[1]) ||
        !message.read_uint4(parameters[2])) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint1 flag = 0;
    int8 interval_ms = 0;
    // Both trailing fields are optional. The interval is looked for after the flag byte, whose
    // value is not used.
    if (message.read_byte(flag))
        message.read_int8(interval_ms);

    auto ended = [&](uint4 reason) {
        Message answer(session.number, MessageType::logger_query_ended);
        answer.add_uint4(transaction);
        answer.add_uint4(reason);
        core.send(link, answer);
    };
    // Asked before select runs, so a query refused here leaves the mode-3 mark where it was.
    uint4 outcome = core.outcome(1);
    if (outcome != 1) {
        ended(outcome);
        return;
    }
    ServerQueries::Selection selection;
    selection.mode = mode;
    selection.begin = begin;
    selection.end = end;
    selection.newest = parameters[0];
    selection.from_number = parameters[1];
    selection.interval_ms = interval_ms;
    std::vector<Record> collected;
    uint4 reason = 0;
    if (!select(session.object_name, utf8_text(table_name), selection, collected, reason)) {
        ended(reason);
        return;
    }
    // Cannot be null here, because select has just found the same table.
    LoggerTable* table = find(name_key(session.object_name), utf8_text(table_name));

    Running query;
    query.link = &link;
    query.session = session.number;
    query.transaction = transaction;
    query.device = name_key(session.object_name);
    // One counter serves all tables and devices, so names do not repeat: a first query on A makes
    // A_query1, and the next one, on B, makes B_query2.
    query.broker_table = table->name + "_query" + std::to_string(++queries_made);
    query.collected = collected;

    ServerTables::Table stored;
    stored.name = query.broker_table;
    for (const Record& record : collected)
        stored.rows.push_back({record.number, record.stamp, record_line(record.number, record.stamp)});
    // The table is stored before status 1 goes out, so a client can open it as soon as it hears
    // the name.
    tables.add_table(core, session.object_name, stored);

    send_status(core, query, status_table_made);
    if (!collected.empty())
        send_status(core, query, status_some_collected);
    // A device never given a hold reads as false here and its query completes at once.
    if (held[query.device])
        running.push_back(query);
    else
        send_status(core, query, status_all_collected);
}

} // namespace Standin
