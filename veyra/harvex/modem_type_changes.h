// Adds a custom modem type to the server (ModemTypeAdder, 135 -> 136) or
// replaces the reset and init commands of one (ModemTypeChanger, 132 ->
// 134), on a running client's log-on; the messages are in map_changes.h.
// The server's result 1 is success; the others map to each operation's own
// outcomes below (any result not listed: 0). The commands travel as 8-bit
// strings, an empty one as length 0.
#pragma once

#include "foundation/event_names.h"
#include "foundation/strings.h"
#include "veyra/harvex/map_changes.h"

namespace Veyra::Harvex {

class ModemTypeAdder;
class ModemTypeChanger;

struct ModemTypeOutcomes {
    enum common_outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_unsupported = 4,
        outcome_security_blocked = 5,
        outcome_invalid_name = 6,
    };
};

class ModemTypeAdderClient : public Tev::InstanceValidator, public ModemTypeOutcomes {
public:
    enum outcome_type {
        outcome_server_3 = 7,   // a refusal the server does not explain
        outcome_network_locked = 8,
    };
    virtual void on_complete(ModemTypeAdder* adder, uint4 outcome) = 0;
};

class ModemTypeChangerClient : public Tev::InstanceValidator, public ModemTypeOutcomes {
public:
    enum outcome_type {
        outcome_built_in = 7,
        outcome_invalid_characters = 8,
        outcome_network_locked = 9,
    };
    virtual void on_complete(ModemTypeChanger* changer, uint4 outcome) = 0;
};

// What the two share: the name and commands, the one command and its result.
template <typename Operation, typename Client, uint4 complete_id>
class ModemTypeChange : public MapChange<Operation, Client, complete_id> {
public:
    // Each only in standby, else exc_invalid_state.
    void set_name(const StrUni& new_name)
    {
        this->check_setter();
        name = new_name;
    }
    void set_reset(const StrAsc& command)
    {
        this->check_setter();
        reset = command;
    }
    void set_init(const StrAsc& command)
    {
        this->check_setter();
        init = command;
    }
    const StrUni& get_name() const { return name; }
    const StrAsc& get_reset() const { return reset; }
    const StrAsc& get_init() const { return init; }

    // Throws exc_invalid_state outside standby, std::invalid_argument
    // "invalid client pointer" unless the client is live.
    void start(Client* new_client, ClientBase* other_client)
    {
        this->check_start(new_client, "invalid client pointer");
        this->begin_transaction(new_client, [&] { ClientBase::start(other_client); });
    }

    void on_message(ClientBase::Router* router, ClientBase::Message& message) override
    {
        if (!this->is_answer(message, Operation::result_type)) {
            MapChange<Operation, Client, complete_id>::on_message(router, message);
            return;
        }
        this->post_complete(acknowledged_outcome(message, Operation::results, std::size(Operation::results)));
    }

protected:
    ~ModemTypeChange() override = default;

    void on_clientbase_ready() override
    {
        ClientBase::Message command(this->get_session_no(), Operation::command_type);
        command.add_uint4(this->next_transaction_no());
        command.add_wstr(name);
        command.add_str(reset);
        command.add_str(init);
        this->send_command(command);
    }

private:
    StrUni name;
    StrAsc reset;
    StrAsc init;
};

class ModemTypeAdder
    : public ModemTypeChange<ModemTypeAdder, ModemTypeAdderClient,
                             Tev::register_event_type("Veyra:::Harvex::ModemTypeAdder", "event_complete")> {
public:
    static constexpr uint4 command_type = 135;
    static constexpr uint4 result_type = 136;
    // The server's results and the adder's outcomes.
    static constexpr uint4 results[][2] = {{1, 1}, {2, 6}, {3, 7}, {4, 8}};
    ~ModemTypeAdder() override;
};

class ModemTypeChanger
    : public ModemTypeChange<ModemTypeChanger, ModemTypeChangerClient,
                             Tev::register_event_type("Veyra:::Harvex::ModemTypeChanger", "event_complete")> {
public:
    static constexpr uint4 command_type = 132;
    static constexpr uint4 result_type = 134;
    static constexpr uint4 results[][2] = {{1, 1}, {2, 6}, {3, 7}, {4, 8}, {5, 9}};
    ~ModemTypeChanger() override;
};

} // namespace Veyra::Harvex
