// Changes to the server's network map: a device added at a place named
// relative to an existing device (DeviceAdder), a device deleted with
// everything below it (BranchDeleter), a device moved with everything below
// it (BranchMover), and custom modem types added or changed
// (ModemTypeAdder, ModemTypeChanger). Each shares a running client's log-on
// and reports once, with an outcome.
//
// Messages (numbers big-endian, wstr = uint4 count and UTF-16 units, str =
// uint4 length and bytes):
//   106 to server   uint4 transaction, uint4 map version, wstr anchor name,
//                   uint4 anchor code, uint4 device type, wstr device name
//   107 from server uint4 transaction, uint4 server outcome
//   112 to server   uint4 transaction, uint4 map version, wstr device name
//   113 from server uint4 transaction, uint4 server outcome
//   119 to server   uint4 transaction, uint4 map version, wstr device name,
//                   wstr anchor name, uint4 anchor code
//   120 from server uint4 transaction, uint4 server outcome
//   135/132 to server  uint4 transaction, wstr name, str reset, str init
//                   (add, change)
//   136/134 from server  uint4 transaction, uint4 result (1 success)
// Servers from interface version "1.3.1.31" take map version 0; older ones
// check it against their map, so the add, delete and move wait for the
// version of the first map notice (104/105). An acknowledgement cut before its outcome is
// failure 0.
#pragma once

#include "foundation/event_names.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/harvex/network_mapper.h"
#include "veyra/transaction.h"

#include <cstddef>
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
    // The same on a router of its own, logging on with the name, password
    // and application set before.
    void start(Client* new_client, Tev::SharedPtr<ClientBase::Router> router)
    {
        this->check_start(new_client, "Invalid client pointer specified");
        this->begin_transaction(new_client, [&] { ClientBase::start(router); });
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
    : public MapChange<DeviceAdder, DeviceAdderClient,
                       Tev::register_event_type("Veyra::Harvex::DeviceAdder", "event_complete")>,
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

// The acknowledgement of a change read through a table of the server's
// outcomes to the operation's; 0 for one cut before its outcome or an
// outcome not in the table.
uint4 acknowledged_outcome(ClientBase::Message& message, const uint4 (*table)[2], std::size_t rows);

// A change of the device tree that an older server checks against its map
// version: on such a server the map is advised first (104) and the change
// carries the version of the first notice (105); later notices are ignored.
// `Operation` sends its command (send_change) and reads its
// acknowledgement (outcome_of).
template <typename Operation, typename Client, uint4 complete_id>
class VersionedMapChange : public MapChange<Operation, Client, complete_id> {
public:
    enum change_state_type {
        change_standby = 0,
        change_starting = 1,
        change_awaiting_version = 2,   // 104 sent, waiting for the first notice
        change_sent = 3,
    };

    void on_message(ClientBase::Router* router, ClientBase::Message& message) override
    {
        uint4 const type = message.get_message_type();
        uint4 const state = this->transaction_state;
        if (type == NetworkMapper::notice_type && state == change_awaiting_version) {
            uint4 version = 0;
            if (message.read_uint4(version))
                sent(version);
            else
                this->post_complete(MapChangeOutcomes::outcome_unknown);
        } else if (type == NetworkMapper::notice_type && state == change_sent) {
            // Later notices of the advise the version was read from.
        } else if (type == acknowledgement_type() && (state == change_awaiting_version || state == change_sent)) {
            this->post_complete(outcome_of(message));
        } else {
            MapChange<Operation, Client, complete_id>::on_message(router, message);
        }
    }

protected:
    // The first interface version that takes map version 0 and checks nothing.
    static constexpr const char* unversioned_changes = "1.3.1.31";

    void on_clientbase_ready() override
    {
        if (this->server_from(unversioned_changes)) {
            sent(0);
            return;
        }
        ClientBase::Message advise(this->get_session_no(), NetworkMapper::advise_type);
        this->transaction_state = change_awaiting_version;
        this->send_message(advise);
    }
    void on_clientbase_session_failure() override { this->post_complete(MapChangeOutcomes::outcome_session_failed); }

    virtual void send_change(uint4 map_version) = 0;
    virtual uint4 acknowledgement_type() const = 0;
    virtual uint4 outcome_of(ClientBase::Message& acknowledgement) = 0;

private:
    void sent(uint4 map_version)
    {
        this->transaction_state = change_sent;
        send_change(map_version);
    }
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

class BranchDeleter
    : public VersionedMapChange<BranchDeleter, BranchDeleterClient,
                                Tev::register_event_type("Veyra::Harvex::BranchDeleter", "event_complete")> {
public:
    enum deleter_state_type {
        deleter_standby = change_standby,
        deleter_starting = change_starting,
        deleter_awaiting_version = change_awaiting_version,
        deleter_sent = change_sent,
    };

    BranchDeleter() = default;
    ~BranchDeleter() override;

    // Only in standby, else exc_invalid_state.
    void set_device_name(const StrUni& name);
    const StrUni& get_device_name() const { return device_name; }

protected:
    void send_change(uint4 map_version) override;
    uint4 acknowledgement_type() const override;
    uint4 outcome_of(Message& acknowledgement) override;

private:
    StrUni device_name;
};

class BranchMover;

class BranchMoverClient : public Tev::InstanceValidator, public MapChangeOutcomes {
public:
    enum outcome_type {
        outcome_invalid_device = 6,
        outcome_invalid_anchor = 7,
        outcome_cannot_attach = 8,
        outcome_network_busy = 9,
        outcome_network_locked = 10,
    };
    virtual void on_complete(BranchMover* mover, uint4 outcome) = 0;
};

// Moves a device with everything below it before (0), as the last child of
// (1) or after (2) an anchor device.
class BranchMover
    : public VersionedMapChange<BranchMover, BranchMoverClient,
                                Tev::register_event_type("Veyra::Harvex::BranchMover", "event_complete")> {
public:
    static constexpr uint4 anchor_before = 0;
    static constexpr uint4 anchor_child = 1;
    static constexpr uint4 anchor_after = 2;

    BranchMover() = default;
    ~BranchMover() override;

    // Each only in standby, else exc_invalid_state.
    void set_device_name(const StrUni& name);
    void set_anchor_name(const StrUni& name);
    void set_anchor_type(uint4 type);
    const StrUni& get_device_name() const { return device_name; }
    const StrUni& get_anchor_name() const { return anchor_name; }
    uint4 get_anchor_type() const { return anchor_type; }

    // Its texts are the section "Veyra::Harvex::BranchMover" (harvex_strings.h).
    static void format_outcome(std::ostream& out, uint4 outcome);

protected:
    void send_change(uint4 map_version) override;
    uint4 acknowledgement_type() const override;
    uint4 outcome_of(Message& acknowledgement) override;

private:
    StrUni device_name;
    StrUni anchor_name;
    uint4 anchor_type = anchor_after;
};

namespace BranchDeleterHelpers {
using event_complete = BranchDeleter::event_complete;
} // namespace BranchDeleterHelpers

} // namespace Veyra::Harvex
