// Changes to the server's network map: a device added at a place named
// relative to an existing device (DeviceAdder), and a device deleted with
// everything below it (BranchDeleter). Both share a running client's log-on
// and report once, with an outcome.
//
// Messages (numbers big-endian, wstr = uint4 count and UTF-16 units):
//   106 to server   uint4 transaction, uint4 map version, wstr anchor name,
//                   uint4 anchor code, uint4 device type, wstr device name
//   107 from server uint4 transaction, uint4 server outcome
//   112 to server   uint4 transaction, uint4 map version, wstr device name
//   113 from server uint4 transaction, uint4 server outcome
// Servers from interface version "1.3.1.31" take map version 0; older ones
// check it against their map, so the command waits for the version of the
// first map notice (104/105). An acknowledgement cut before its outcome is
// failure 0.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/harvex/network_mapper.h"
#include "veyra/transaction.h"

#include <ostream>

namespace Veyra::Harvex {

// Whether a server device-type code is a datalogger's: a path built to such
// a device ends in "logger", to any other in "link_end".
bool is_station_type(uint4 device_type);

// The outcomes the adder and the deleter have in common: 0 to 5 from the
// base's failures and a success, 6 the server's "invalid device name".
struct MapChangeOutcomes {
    enum common_outcome_type {
        outcome_unknown = 0,
        outcome_success = 1,
        outcome_invalid_logon = 2,
        outcome_session_failed = 3,
        outcome_unsupported = 4,
        outcome_security_blocked = 5,
        outcome_invalid_device_name = 6,
    };
};

class DeviceAdder;

class DeviceAdderClient : public Tev::InstanceValidator, public MapChangeOutcomes {
public:
    enum outcome_type {
        outcome_invalid_location = 7,
        outcome_unsupported_device_type = 8,
        outcome_network_locked = 9,
    };
    virtual void on_complete(DeviceAdder* adder, uint4 outcome) = 0;
};

// The client's outcome of a base failure for both operations: 1 to 4 become
// 2 to 5, anything else 0.
uint4 map_change_failure(uint4 client_base_failure);

// What the adder and the deleter share: the start on a running client's
// log-on, and one outcome, known once, posted in an event that carries the
// client it was for (the operation has finished by then, so the client may
// start it again from its callback).
template <typename Operation, typename Client, uint4 complete_id>
class MapChange : public Transaction<ClientBase, Client> {
public:
    using event_complete = OutcomeEvent<Client, complete_id>;

    // Throws exc_invalid_state outside standby, std::invalid_argument
    // "Invalid client pointer specified" unless the client is live.
    void start(Client* new_client, ClientBase* other_client)
    {
        this->check_start(new_client, "Invalid client pointer specified");
        this->begin_transaction(new_client, [&] { ClientBase::start(other_client); });
    }

    void receive(Tev::SharedPtr<Tev::Event>& event) override
    {
        auto* complete = dynamic_cast<event_complete*>(event.get_rep());
        if (complete != nullptr && Tev::InstanceValidator::is_valid_instance<Client>(complete->client))
            complete->client->on_complete(static_cast<Operation*>(this), complete->outcome);
    }

protected:
    void post_complete(uint4 outcome)
    {
        Client* to = this->client;
        this->finish();
        post_quietly(new event_complete(static_cast<Operation*>(this), to, outcome));
    }
    void on_clientbase_failure(uint4 code) override { post_complete(map_change_failure(code)); }
};

class DeviceAdder
    : public MapChange<DeviceAdder, DeviceAdderClient, Tev::Event::register_type("Veyra::Harvex::event_complete")>,
      public NetworkMapperClient {
public:
    // Anchor codes the system's callers use.
    static constexpr uint4 anchor_none = 0;    // with an empty anchor name: a new root
    static constexpr uint4 anchor_child = 1;   // the last child of the anchor

    DeviceAdder() = default;
    ~DeviceAdder() override;

    // Each only in standby, else exc_invalid_state.
    void set_device_type(uint4 type);
    void set_device_name(const StrUni& name);
    void set_anchor_name(const StrUni& name);
    void set_anchor_code(uint4 code);
    uint4 get_device_type() const { return device_type; }
    const StrUni& get_device_name() const { return device_name; }
    const StrUni& get_anchor_name() const { return anchor_name; }
    uint4 get_anchor_code() const { return anchor_code; }

    void finish() override;

    // Its texts are the section "Veyra::Harvex::DeviceAdder" (harvex_strings.h).
    static void format_outcome(std::ostream& out, uint4 outcome);

    void on_message(Router* router, Message& message) override;

    // The map notices of its own mapper, on servers that check the version.
    void on_failure(NetworkMapper* mapper, uint4 failure) override;
    void on_notify(NetworkMapper* mapper, uint4 version, uint4 second_value, bool first, uint4 count) override;

protected:
    void on_clientbase_ready() override;

private:
    void send_add(uint4 map_version);

    uint4 device_type = 0;
    StrUni device_name;
    StrUni anchor_name;
    uint4 anchor_code = anchor_none;
    Tev::SharedPtr<NetworkMapper> mapper;
    bool command_sent = false;
};

class BranchDeleter;

class BranchDeleterClient : public Tev::InstanceValidator, public MapChangeOutcomes {
public:
    // Outcome 6 stands for the server's outcomes 102 and 103.
    enum outcome_type {
        outcome_server_104 = 7,
        outcome_server_105 = 8,
    };
    virtual void on_complete(BranchDeleter* deleter, uint4 outcome) = 0;
};

class BranchDeleter : public MapChange<BranchDeleter, BranchDeleterClient,
                                       Tev::Event::register_type("Veyra::Harvex::BranchDeleter::event_complete")> {
public:
    enum deleter_state_type {
        deleter_standby = 0,
        deleter_starting = 1,
        deleter_awaiting_version = 2,   // 104 sent, waiting for the first notice
        deleter_sent = 3,               // 112 sent
    };

    BranchDeleter() = default;
    ~BranchDeleter() override;

    // Only in standby, else exc_invalid_state.
    void set_device_name(const StrUni& name);
    const StrUni& get_device_name() const { return device_name; }

    void on_message(Router* router, Message& message) override;

protected:
    void on_clientbase_ready() override;
    void on_clientbase_session_failure() override;

private:
    void send_delete(uint4 map_version);

    StrUni device_name;
};

namespace BranchDeleterHelpers {
using event_complete = BranchDeleter::event_complete;
} // namespace BranchDeleterHelpers

} // namespace Veyra::Harvex
