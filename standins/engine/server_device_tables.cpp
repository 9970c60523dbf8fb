/*
 * Serves the table commands of sessions attached to an object of the server: listing its tables,
 * counting refreshes of their definitions and emptying their rows. A successful listing also
 * leaves a watcher behind, and later changes to the tables are sent to the watchers of that device
 * under the transaction number of their listing. Tables, watchers and refresh counts are all found
 * by the key that name_key() makes of the object's name, so whoever passes a device as a plain
 * string must pass that key.
 */
#include "standins/engine/server_device_tables.h"

#include "standins/engine/name_keys.h"

namespace Standin {

namespace {

// The count goes first, so an empty list is a single 0.
void add_name_list(Message& message, const std::vector<std::string>& names)
{
    message.add_uint4(uint4(names.size()));
    for (const std::string& name : names)
        message.add_wstr(wide_text(name));
}

} // namespace

void ServerDeviceTables::install(ServerCore& core)
{
    using namespace std::placeholders;
    // The bound commands keep `this`, so this object must live as long as the core may call them.
    core.add_command(MessageType::enumerate_tables, std::bind(&ServerDeviceTables::enumerate, this, _1, _2, _3, _4));
    core.add_command(MessageType::refresh_table_defs, std::bind(&ServerDeviceTables::refresh, this, _1, _2, _3, _4));
    core.add_command(MessageType::reset_table, std::bind(&ServerDeviceTables::reset, this, _1, _2, _3, _4));
}

// Used both for the listing and for a table added later, so the client reads one layout in both
// cases.
void ServerDeviceTables::send_added(ServerCore& core, const Watcher& watcher, const ServerTables::Table& table)
{
    Message added(watcher.session, MessageType::logger_table_added);
    added.add_uint4(watcher.transaction);
    added.add_wstr(wide_text(table.name));
    added.add_byte(table.enabled ? 0xFF : 0);
    add_name_list(added, table.areas);
    core.send(*watcher.link, added);
}

// `fill` appends what the type carries after the transaction and the name. The entries are copies,
// and watchers of closed sessions are dropped on the way.
template <typename Fill>
void ServerDeviceTables::tell(ServerCore& core, const std::string& device, uint4 type, const std::string& name,
                              Fill fill)
{
    for (const Watcher& watcher : core.open_entries_of(watchers, device)) {
        Message notice(watcher.session, type);
        notice.add_uint4(watcher.transaction);
        notice.add_wstr(wide_text(name));
        fill(notice);
        core.send(*watcher.link, notice);
    }
}

void ServerDeviceTables::table_changed(ServerCore& core, const std::string& broker, const ServerTables::Table& table,
                                       uint4 change)
{
    // Change 1 is an addition and sends the whole table; any other value is told as a deletion,
    // with the name alone.
    if (change == 1) {
        for (const Watcher& watcher : core.open_entries_of(watchers, broker))
            send_added(core, watcher, table);
        return;
    }
    tell(core, broker, MessageType::logger_table_deleted, table.name, [](Message&) {});
}

bool ServerDeviceTables::set_enabled(ServerCore& core, const StrUni& broker, const std::string& name, bool enabled)
{
    // An unknown table changes nothing and tells nobody.
    ServerTables::Table* table = tables.find_table(name_key(broker), name);
    if (table == nullptr)
        return false;
    table->enabled = enabled;
    // The notice carries the name as the table stores it, and goes out even when the state was
    // already the same.
    tell(core, name_key(broker), MessageType::logger_table_enabled, table->name,
         [enabled](Message& notice) { notice.add_byte(enabled ? 0xFF : 0); });
    return true;
}

bool ServerDeviceTables::set_areas(ServerCore& core, const StrUni& broker, const std::string& name,
                                   const std::vector<std::string>& areas)
{
    ServerTables::Table* table = tables.find_table(name_key(broker), name);
    if (table == nullptr)
        return false;
    // The new list replaces the old one whole, and the notice carries all of it.
    table->areas = areas;
    tell(core, name_key(broker), MessageType::logger_table_areas, table->name,
         [&areas](Message& notice) { add_name_list(notice, areas); });
    return true;
}

uint4 ServerDeviceTables::refresh_count(const StrUni& device) const
{
    auto found = refreshes.find(name_key(device));
    return found == refreshes.end() ? 0 : found->second;
}

void ServerDeviceTables::enumerate(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint1 flag = 0;
    // The session must be attached to an object, and both fields must be present, before anything
    // is sent.
    if (session.object_name.length() == 0 || !message.read_uint4(transaction) || !message.read_byte(flag)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Watcher watcher{&link, session.number, transaction, name_key(session.object_name)};
    // 1 is success. An outcome fault with another value gives the failure message alone: no tables
    // and no watcher.
    if (core.outcome(1) != 1) {
        Message failed(session.number, MessageType::tables_failed);
        failed.add_uint4(transaction);
        core.send(link, failed);
        return;
    }
    // The present tables go first, then the message that ends the listing, and only then is the
    // watcher stored. Each listing adds its own watcher, so a session that lists twice is told of
    // a change twice, once under each transaction.
    for (const ServerTables::Table& table : tables.tables_of(watcher.device))
        send_added(core, watcher, table);
    Message started(session.number, MessageType::tables_started);
    started.add_uint4(transaction);
    core.send(link, started);
    watchers.push_back(watcher);
}

void ServerDeviceTables::refresh(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    uint4 const outcome = core.outcome(1);
    // Only successful refreshes count: two with outcome 1 and one with 5 leave refresh_count() at
    // 2.
    if (outcome == 1)
        ++refreshes[name_key(session.object_name)];
    Message answer(session.number, MessageType::refresh_table_defs_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    core.send(link, answer);
}

void ServerDeviceTables::reset(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    if (session.object_name.length() == 0 || !message.read_uint4(transaction)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    StrUni name;
    // A message that ends after the transaction means all tables of the device; if anything
    // follows, it must read as a name.
    bool const named = message.whats_left() > 0;
    if (named && !message.read_wstr(name)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    std::string const device = name_key(session.object_name);
    ServerTables::Table* table = named ? tables.find_table(device, utf8_text(name)) : nullptr;
    // Without a name, or with a known one, the normal result is 1; an unknown name gives 5. An
    // outcome fault replaces either.
    uint4 const outcome = core.outcome(!named || table != nullptr ? 1 : 5);
    if (outcome == 1) {
        // A fault can turn the 5 of an unknown name into 1. Asking for `!named` here keeps that
        // case from emptying every table. Only rows go; the tables stay, and watchers are not
        // told.
        if (table != nullptr)
            table->rows.clear();
        else if (!named)
            for (ServerTables::Table& each : tables.tables_of(device))
                each.rows.clear();
    }
    Message answer(session.number, MessageType::reset_table_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    core.send(link, answer);
}

} // namespace Standin
