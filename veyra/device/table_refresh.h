// Device transactions on a logger's tables as a whole:
//   TableDefsRefresher  252 {tran, servers from "1.3.4.6": uint4 action 1}
//                       -> 253 {tran, outcome}: the server reads the
//                       logger's table definitions again
//   TableResetter       354 {tran, [wstr table]} -> 355 {tran, outcome}: the
//                       table's records are discarded on the logger; without
//                       a name all tables, which servers below "1.3.3.4"
//                       cannot do
// Each finishes when its outcome is known and then calls its client.
#pragma once

#include "foundation/event_names.h"
#include "veyra/device/device_transaction.h"

#include <ostream>

namespace Veyra::Device {

class TableDefsRefresher;
class TableResetter;

class TableDefsRefresherClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_server_4 = 2,
        outcome_server_5 = 3,
        outcome_server_3 = 5,
        outcome_security_blocked = 6,
        outcome_invalid_device_name = 7,
        outcome_unsupported = 8,
        outcome_invalid_logon = 9,
        outcome_server_2 = 11,
        outcome_server_7 = 12,
    };
    virtual void on_complete(TableDefsRefresher* refresher, uint4 outcome) = 0;
};

namespace TableDefsRefresherHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::Device::TableDefsRefresher", "event_complete");
} // namespace TableDefsRefresherHelpers

class TableDefsRefresher : public DeviceTransaction<TableDefsRefresherClient> {
public:
    ~TableDefsRefresher() override;
    // std::invalid_argument "Invalid client pointer" for a client that is
    // not live.
    void start(TableDefsRefresherClient* client, ClientBase* other_client);
    uint4 get_action() const { return action; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;

private:
    void post_complete(uint4 outcome);

    uint4 action = 1;
};

class TableResetterClient : public Tev::InstanceValidator {
public:
    enum outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_comm_failed = 2,
        outcome_comm_disabled = 3,
        outcome_invalid_table_name = 4,
        outcome_logger_security_blocked = 5,
        outcome_security_blocked = 6,
        outcome_invalid_device_name = 7,
        outcome_unsupported = 8,
        outcome_invalid_logon = 9,
        outcome_session_failed = 10,
    };
    virtual void on_complete(TableResetter* resetter, uint4 outcome) = 0;
};

namespace TableResetterHelpers {
constexpr uint4 event_complete = Tev::register_event_type("Veyra::Device::TableResetter", "event_complete");
} // namespace TableResetterHelpers

class TableResetter : public DeviceTransaction<TableResetterClient> {
public:
    ~TableResetter() override;
    // Only in standby; empty: every table.
    void set_table_name(const StrUni& name);
    const StrUni& get_table_name() const { return table_name; }
    // std::invalid_argument "invalid client pointer" for a client that is
    // not live.
    void start(TableResetterClient* client, ClientBase* other_client);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override { deliver(event); }

    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void on_devicebase_ready() override;
    void on_devicebase_failure(uint4 code) override;
    void on_devicebase_session_failure() override;

private:
    void post_complete(uint4 outcome);

    StrUni table_name;
};

} // namespace Veyra::Device
