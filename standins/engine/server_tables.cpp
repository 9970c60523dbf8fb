#include "standins/engine/server_tables.h"
#include "standins/engine/name_keys.h"

#include <algorithm>
#include <cctype>

namespace Standin {

namespace {

StrUni wide(const std::string& text)
{
    return StrUni(text.c_str(), true);
}

} // namespace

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

ServerTables::Table* ServerTables::find(const std::string& broker, const std::string& name)
{
    auto found = tables.find(broker);
    if (found == tables.end())
        return nullptr;
    for (Table& table : found->second)
        if (lower_ascii(table.name) == lower_ascii(name))
            return &table;
    return nullptr;
}

void ServerTables::tell_watchers(ServerCore& core, const std::string& broker, const std::string& name,
                                 uint4 change)
{
    watchers.erase(std::remove_if(watchers.begin(), watchers.end(),
                                  [&](const Watcher& watcher) {
                                      std::vector<Link*> open = core.links_with_session(watcher.session);
                                      return std::find(open.begin(), open.end(), watcher.link) == open.end();
                                  }),
                   watchers.end());
    for (const Watcher& watcher : watchers) {
        if (watcher.broker != broker)
            continue;
        Message changed(watcher.session, MessageType::table_list);
        changed.add_uint4(watcher.transaction);
        changed.add_uint4(1);
        changed.add_uint4(1);
        changed.add_wstr(wide(name));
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
}

bool ServerTables::drop_table(ServerCore& core, const StrUni& broker, const std::string& name)
{
    std::vector<Table>& list = tables[name_key(broker)];
    auto known = std::find_if(list.begin(), list.end(), [&](const Table& t) { return lower_ascii(t.name) == lower_ascii(name); });
    if (known == list.end())
        return false;
    std::string dropped = known->name;
    list.erase(known);
    tell_watchers(core, name_key(broker), dropped, 2);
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
            answer.add_wstr(wide(table.name));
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
        answer.add_uint4(0);
        answer.add_uint4(uint4(table->columns.size()));
        for (const Column& column : table->columns) {
            answer.add_wstr(wide(column.name));
            if (!old_layout)
                answer.add_wstr(u"");
            answer.add_uint4(column.type);
            answer.add_uint4(0);
            answer.add_wstr(u"");
            answer.add_wstr(u"Smp");
            answer.add_uint4(0);   // no dimensions
            if (!old_layout) {
                answer.add_uint4(1);   // one run: one element, no subscripts
                answer.add_uint4(1);
                answer.add_uint4(0);
                answer.add_uint4(0);
            }
        }
    }
    core.send(link, answer);
}

void ServerTables::send_batch(ServerCore& core, Link& link, uint4 session, Advice& advice)
{
    const Table* table = find(advice.broker, advice.table);
    uint4 total = table != nullptr ? table->records : 0;
    uint4 count = std::min(advice.limit, total - std::min(total, advice.next));
    Message batch(session, MessageType::advise_records);
    batch.add_uint4(advice.transaction);
    batch.add_uint4(count);
    for (uint4 i = 0; i < count; ++i) {
        uint4 n = advice.next++;
        batch.add_uint4(n);
        batch.add_uint4(0);
        batch.add_int8(n);
        batch.add_str(record_line(n).c_str());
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
    if (!readable || !message.read_uint4(limit)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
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
    answer.add_str(("\"TOA5\",\"station\",\"" + table->name + "\"\r\n\"TIMESTAMP\",\"RECORD\",\"Value\"\r\n").c_str());
    answer.add_str("");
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
    if (table == nullptr || found->second.next >= table->records)
        return;
    send_batch(core, link, session.number, found->second);
}

} // namespace Standin
