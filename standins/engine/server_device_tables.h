// The tables of the stand-in's loggers as device commands see them: a
// logger's tables are those of the station's broker (the broker named like
// the device), each enabled for collection or not and with its collect
// areas. On a device session:
//   341 {tran, byte}   each table as 344 {tran, wstr name, bool enabled,
//                      count, count wstr areas}, then 342 {tran}; the session
//                      then hears of tables added (344), deleted (345 {tran,
//                      wstr}), enabled or disabled (346 {tran, wstr, bool})
//                      and of changed areas (347 {tran, wstr, count, wstrs})
//                      until it closes; an outcome fault answers 343 {tran}
//   252 {tran, [uint4 action]}  253 {tran, outcome 1}
//   354 {tran, [wstr table]}    355 {tran, outcome}: 1 the table's records
//                      (every table's without a name) dropped, 5 no such table
// An outcome fault replaces the outcome of 253 and 355. A command too short
// to read, or sent on a session without a device, is rejected as unsupported.
#pragma once

#include "foundation/int_types.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_tables.h"

#include <map>
#include <string>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 refresh_table_defs = 252;
constexpr uint4 refresh_table_defs_ack = 253;
constexpr uint4 enumerate_tables = 341;
constexpr uint4 tables_started = 342;
constexpr uint4 tables_failed = 343;
constexpr uint4 logger_table_added = 344;
constexpr uint4 logger_table_deleted = 345;
constexpr uint4 logger_table_enabled = 346;
constexpr uint4 logger_table_areas = 347;
constexpr uint4 reset_table = 354;
constexpr uint4 reset_table_ack = 355;
} // namespace MessageType

class ServerDeviceTables {
public:
    explicit ServerDeviceTables(ServerTables& tables) : tables(tables) {}

    // Tells the device's watchers of a table added (change 1) or deleted (2).
    void table_changed(ServerCore& core, const std::string& broker, const ServerTables::Table& table, uint4 change);
    // False when the broker has no such table.
    bool set_enabled(ServerCore& core, const StrUni& broker, const std::string& name, bool enabled);
    bool set_areas(ServerCore& core, const StrUni& broker, const std::string& name,
                   const std::vector<std::string>& areas);
    // How many times the definitions were refreshed for the device.
    uint4 refresh_count(const StrUni& device) const;

    void install(ServerCore& core);

private:
    struct Watcher {
        Link* link = nullptr;
        uint4 session = 0;
        uint4 transaction = 0;
        std::string device;
    };

    void enumerate(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void refresh(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void reset(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void send_added(ServerCore& core, const Watcher& watcher, const ServerTables::Table& table);
    // A notice {tran, wstr name, ...} of the given type to the device's watchers.
    template <typename Fill>
    void tell(ServerCore& core, const std::string& device, uint4 type, const std::string& name, Fill fill);

    ServerTables& tables;
    std::vector<Watcher> watchers;
    std::map<std::string, uint4> refreshes;
};

} // namespace Standin
