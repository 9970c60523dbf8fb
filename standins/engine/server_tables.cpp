#include "standins/engine/server_tables.h"
#include "standins/engine/name_keys.h"

#include <algorithm>
#include <cctype>

namespace Standin {

void ServerTables::install(ServerCore& core)
{
    using namespace std::placeholders;
    core.add_command(MessageType::list_tables, std::bind(&ServerTables::list, this, _1, _2, _3, _4));
    core.add_command(MessageType::get_table_def_old, std::bind(&ServerTables::definition, this, _1, _2, _3, _4));
    core.add_command(MessageType::get_table_def, std::bind(&ServerTables::definition, this, _1, _2, _3, _4));
    core.add_command(MessageType::advise, std::bind(&ServerTables::advise, this, _1, _2, _3, _4));
    core.add_command(MessageType::advise_next, std::bind(&ServerTables::advise_next, this, _1, _2, _3, _4));
}

std::string ServerTables::record_line(uint4 n)
{
    return "\"2026-01-01 00:00:" + std::to_string(10 + n % 50) + "\"," + std::to_string(n) + "," +
           std::to_string(n * 0.5) + "\r\n";
}

std::vector<ServerTables::Row> ServerTables::made_up_rows(uint4 count)
{
    std::vector<Row> rows;
    for (uint4 n = 0; n < count; ++n)
        rows.push_back({n, int8(n), record_line(n)});
    return rows;
}

std::string ServerTables::toa5_header(const std::string& station, const std::string& table)
{
    return "\"TOA5\",\"" + station + "\",\"Standin\",\"1\",\"Std.32.05\",\"CPU:standin.kv9\",\"1\",\"" + table +
           "\"\r\n\"TIMESTAMP\",\"RECORD\",\"Value\"\r\n\"TS\",\"RN\",\"\"\r\n\"\",\"\",\"Smp\"\r\n";
}

const ServerTables::Asked* ServerTables::asked_for(const StrUni& broker, const std::string& table) const
{
    auto found = asked.find({name_key(broker), name_key(StrUni(table.c_str(), true))});
    return found == asked.end() ? nullptr : &found->second;
}

ServerTables::Table* ServerTables::find(const std::string& broker, const std::string& name)
{
    return find_named(tables, broker, name);
}

void ServerTables::tell_watchers(ServerCore& core, const std::string& broker, const std::string& name,
                                 uint4 change)
{
    core.forget_closed(watchers);
    for (const Watcher& watcher : watchers) {
        if (watcher.broker != broker)
            continue;
        Message changed(watcher.session, MessageType::table_list);
        changed.add_uint4(watcher.transaction);
        changed.add_uint4(1);
        changed.add_uint4(1);
        changed.add_wstr(wide_text(name));
        changed.add_uint4(change);
        core.send(*watcher.link, changed);
    }
}

void ServerTables::add_table(ServerCore& core, const StrUni& broker, const Table& table)
{
    if (Table* known = find(name_key(broker), table.name)) {
        *known = table;
        return;
    }
    tables[name_key(broker)].push_back(table);
    tell_watchers(core, name_key(broker), table.name, 1);
    if (on_change)
        on_change(core, name_key(broker), table, 1);
}

bool ServerTables::drop_table(ServerCore& core, const StrUni& broker, const std::string& name)
{
    Table* known = find(name_key(broker), name);
    if (known == nullptr)
        return false;
    Table dropped = *known;
    std::vector<Table>& list = tables[name_key(broker)];
    list.erase(list.begin() + (known - list.data()));
    tell_watchers(core, name_key(broker), dropped.name, 2);
    if (on_change)
        on_change(core, name_key(broker), dropped, 2);
    return true;
}

void ServerTables::list(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Watcher watcher{&link, session.number, transaction, name_key(session.object_name)};
    Message answer(session.number, MessageType::table_list);
    answer.add_uint4(transaction);
    uint4 outcome = core.outcome(1);
    answer.add_uint4(outcome);
    const std::vector<Table>& list = tables[watcher.broker];
    answer.add_uint4(outcome == 1 ? uint4(list.size()) : 0);
    if (outcome == 1) {
        for (const Table& table : list) {
            answer.add_wstr(wide_text(table.name));
            answer.add_uint4(1);
        }
        watchers.push_back(watcher);
    }
    core.send(link, answer);
}

void ServerTables::definition(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni name;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(name)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    bool old_layout = message.get_message_type() == MessageType::get_table_def_old;
    const Table* table = find(name_key(session.object_name), name_key(name));
    Message answer(session.number, old_layout ? MessageType::table_def_old : MessageType::table_def);
    answer.add_uint4(transaction);
    uint4 outcome = core.outcome(table != nullptr ? 1 : 2);
    answer.add_uint4(outcome);
    if (outcome == 1 && table != nullptr) {
        answer.add_int8(0);
        answer.add_uint4(0);
        answer.add_uint4(table->size);
        answer.add_uint4(uint4(table->columns.size()));
        for (const Column& column : table->columns) {
            answer.add_wstr(wide_text(column.name));
            if (!old_layout)
                answer.add_wstr(u"");
            answer.add_uint4(column.type);
            answer.add_uint4(column.modifying_cmd);
            answer.add_wstr(u"");
            answer.add_wstr(wide_text(column.process));
            // A string's length stands as its one size, like an array's.
            bool sized = column.count > 1 || column.type == 11;
            answer.add_uint4(sized ? 1 : 0);
            if (old_layout) {
                if (sized) {
                    answer.add_uint4(column.count);
                    answer.add_uint4(1);
                }
                continue;
            }
            if (sized)
                answer.add_uint4(column.count);
            answer.add_uint4(1);   // one run of every element, from the first
            answer.add_uint4(sized ? column.count : 1);
            answer.add_uint4(sized ? 1 : 0);
            if (sized)
                answer.add_uint4(1);
            answer.add_uint4(0);
        }
    }
    core.send(link, answer);
}

void ServerTables::send_batch(ServerCore& core, Link& link, uint4 session, Advice& advice)
{
    const Table* table = find(advice.broker, advice.table);
    std::size_t total = table != nullptr ? table->rows.size() : 0;
    uint4 count = uint4(std::min<std::size_t>(advice.limit, total - std::min(total, advice.next)));
    Message batch(session, MessageType::advise_records);
    batch.add_uint4(advice.transaction);
    batch.add_uint4(count);
    for (uint4 i = 0; i < count; ++i) {
        const Row& row = table->rows[advice.next++];
        batch.add_uint4(row.number);
        batch.add_uint4(0);
        batch.add_int8(row.stamp);
        batch.add_str(row.line.c_str());
    }
    core.send(link, batch);
}

void ServerTables::advise(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni name;
    uint4 columns = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_wstr(name) ||
        !message.read_uint4(columns)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    bool readable = true;
    for (uint4 i = 0; i < columns && readable; ++i) {
        StrUni column;
        uint4 subscripts = 0;
        readable = message.read_wstr(column) && message.read_uint4(subscripts) &&
                   message.skip_bytes(subscripts > 0xFFFFFFFFu / 4 ? 0xFFFFFFFFu : subscripts * 4);
    }
    uint4 limit = 0;
    uint4 options[4] = {};   // order, start, B, A
    int8 start = 0;
    uint4 format = 0;
    uint4 option_c = 0;
    StrUni first_name;
    StrUni second_name;
    uint4 flags = 0;
    // The fields after the limit are optional here: a shorter command names
    // neither station nor table.
    if (readable && message.read_uint4(limit)) {
        for (uint4& option : options)
            message.read_uint4(option);
        message.read_int8(start) && message.read_uint4(format) && message.read_uint4(option_c) &&
            message.read_wstr(first_name) && message.read_wstr(second_name) && message.read_uint4(flags);
    } else {
        readable = false;
    }
    if (!readable) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    asked[{name_key(session.object_name), name_key(second_name.length() != 0 ? second_name : name)}] =
        Asked{format, flags, utf8_text(first_name)};
    Advice advice;
    advice.transaction = transaction;
    advice.broker = name_key(session.object_name);
    advice.table = name_key(name);
    advice.limit = std::max<uint4>(limit, 1);
    const Table* table = find(advice.broker, advice.table);
    Message answer(session.number, MessageType::advise_ack);
    answer.add_uint4(transaction);
    uint4 outcome = core.outcome(table != nullptr ? 1 : 2);
    answer.add_uint4(outcome);
    if (outcome != 1 || table == nullptr) {
        core.send(link, answer);
        return;
    }
    std::string station = first_name.length() != 0 ? utf8_text(first_name) : utf8_text(session.object_name);
    std::string header = toa5_header(station, second_name.length() != 0 ? utf8_text(second_name) : table->name);
    answer.add_str(header.c_str());
    answer.add_str(StrAsc(trailer.data(), uint4(trailer.size())));
    core.send(link, answer);
    Advice& kept = advices[{&link, session.number}];
    kept = advice;
    send_batch(core, link, session.number, kept);
}

void ServerTables::advise_next(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint1 action = 0;
    if (!message.read_uint4(transaction) || !message.read_byte(action)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    auto found = advices.find({&link, session.number});
    if (found == advices.end() || found->second.transaction != transaction)
        return;
    const Table* table = find(found->second.broker, found->second.table);
    // Nothing left: the next batch goes once records are added.
    if (table == nullptr || found->second.next >= table->rows.size())
        return;
    send_batch(core, link, session.number, found->second);
}

} // namespace Standin
