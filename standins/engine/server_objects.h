// The objects of the stand-in server that clients open sessions on, and the
// commands that open them:
//   114 {wstr device name, uint4 device session} on a logged-on session: a
//       known device gets the session attached (and, when the device has a
//       value, 392 {uint4 value} pushed on it); an unknown one gets the
//       session closed at once (type 3, reason 1). No other answer.
//   151 {uint4 transaction, wstr broker name, uint4 broker session} and
//   149 {uint4 transaction, uint4 broker id, uint4 broker session, uint1}
//       open a broker: 152 {transaction, outcome} and 150 {transaction,
//       outcome, wstr broker name}; outcome 1 opened (the session attached),
//       2 no such broker.
// The list of brokers (146, 147) is server_brokers.h's.
// Names compare without letter case. A command too short to read is
// rejected as unsupported (type 4, reason 1).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"

#include <functional>
#include <vector>

namespace Standin {

namespace MessageType {
constexpr uint4 attach_device = 114;
constexpr uint4 list_brokers = 146;
constexpr uint4 broker_list = 147;
constexpr uint4 open_broker_by_id = 149;
constexpr uint4 open_broker_by_id_ack = 150;
constexpr uint4 open_broker = 151;
constexpr uint4 open_broker_ack = 152;
constexpr uint4 device_value = 392;
} // namespace MessageType

class ServerObjects {
public:
    static constexpr uint4 outcome_opened = 1;
    static constexpr uint4 outcome_no_broker = 2;

    struct Device {
        StrUni name;
        bool pushes_value = false;
        uint4 value = 0;
    };
    struct Broker {
        uint4 id = 0;
        StrUni name;
        uint4 type = 0;
    };

    // A known name is replaced.
    void add_device(const Device& device);
    void add_broker(const Broker& broker);
    // The station's data broker, named like its device: added with the first
    // free identifier from 1000 when missing.
    void add_station_broker(const StrUni& device);

    // Registers the commands above with the core (it must outlive neither).
    void install(ServerCore& core);
    // Further devices, known elsewhere (the network map), that 114 attaches
    // as devices without a value.
    void set_more_devices(std::function<bool(const StrUni& name)> known) { more_devices = std::move(known); }

    const Device* find_device(const StrUni& name) const;
    const Broker* find_broker(const StrUni& name) const;
    const Broker* find_broker(uint4 id) const;
    const std::vector<Broker>& get_brokers() const { return brokers; }
    void remove_broker(uint4 id);

private:

    void attach_device(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void open_broker(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void open_broker_by_id(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // Attaches the broker session when the outcome says opened; the outcome.
    uint4 open(ServerCore& core, Link& link, ServerCore::Session& session, const Broker* broker, uint4 number);

    std::vector<Device> devices;
    std::vector<Broker> brokers;
    std::function<bool(const StrUni&)> more_devices;
};

} // namespace Standin
