/*
 * Keeps a list of devices and a list of brokers, and answers the three commands with which a
 * client opens a session on one of them. A handler reads its fields, looks the object up, passes
 * the natural result through core.outcome and only then attaches the session. Both broker commands
 * go through open, so they share its outcome rules and differ in how the broker is found and what
 * the answer carries. Look-ups return pointers into the vectors, which an addition or removal can
 * leave dangling, so the handlers use them within one call and store none.
 */
#include "standins/engine/server_objects.h"

namespace Standin {

void ServerObjects::add_device(const Device& device)
{
    // The whole record is overwritten in its place, so a device that had a value loses it when it
    // is added again without one.
    for (Device& known : devices)
        if (known.name.compare(device.name, false) == 0) {
            known = device;
            return;
        }
    devices.push_back(device);
}

// Matches by identifier alone. Two brokers of one name may therefore stand in the list under
// different identifiers, and the look-up by name then finds the earlier one.
void ServerObjects::add_broker(const Broker& broker)
{
    for (Broker& known : brokers)
        if (known.id == broker.id) {
            known = broker;
            return;
        }
    brokers.push_back(broker);
}

const ServerObjects::Device* ServerObjects::find_device(const StrUni& name) const
{
    for (const Device& device : devices)
        if (device.name.compare(name, false) == 0)
            return &device;
    return nullptr;
}

void ServerObjects::add_station_broker(const StrUni& device)
{
    if (find_broker(device) != nullptr)
        return;
    Broker broker;
    broker.name = device;
    // With 1000 and 1001 taken the loop stops at 1002. The identifier has to be free, or
    // add_broker would overwrite the broker that holds it.
    for (broker.id = 1000; find_broker(broker.id) != nullptr; ++broker.id)
        ;
    add_broker(broker);
}

const ServerObjects::Broker* ServerObjects::find_broker(const StrUni& name) const
{
    for (const Broker& broker : brokers)
        if (broker.name.compare(name, false) == 0)
            return &broker;
    return nullptr;
}

const ServerObjects::Broker* ServerObjects::find_broker(uint4 id) const
{
    for (const Broker& broker : brokers)
        if (broker.id == id)
            return &broker;
    return nullptr;
}

void ServerObjects::install(ServerCore& core)
{
    using namespace std::placeholders;
    // The bound handlers carry a bare this pointer, so this object must still exist at the same
    // address whenever the core runs one of them.
    core.add_command(MessageType::attach_device, std::bind(&ServerObjects::attach_device, this, _1, _2, _3, _4));
    core.add_command(MessageType::open_broker, std::bind(&ServerObjects::open_broker, this, _1, _2, _3, _4));
    core.add_command(MessageType::open_broker_by_id,
                     std::bind(&ServerObjects::open_broker_by_id, this, _1, _2, _3, _4));
}

void ServerObjects::attach_device(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    StrUni name;
    uint4 number = 0;
    if (!message.read_wstr(name) || !message.read_uint4(number)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    const Device* device = find_device(name);
    // Declared outside the block below because device may point to it until the end of the method.
    Device elsewhere;
    if (device == nullptr && more_devices && more_devices(name)) {
        elsewhere.name = name;
        device = &elsewhere;
    }
    ServerCore::Session* attached = nullptr;
    // The outcome can be replaced by 1 although the device is unknown, so the pointer is tested as
    // well before a session is attached.
    if (core.outcome(device != nullptr ? outcome_opened : 0) == outcome_opened && device != nullptr)
        attached = core.attach_session(link, number, session);
    if (attached == nullptr) {
        // Closed before it was ever open: the client hears that the object
        // does not exist, or that the link has no room for another session.
        Message closed(number, MessageType::session_closed_reason);
        closed.add_uint4(device != nullptr && core.link_full(link) ? Tev::Messaging::CloseReason::insufficient_resources
                                                                   : Tev::Messaging::CloseReason::object_missing);
        core.send(link, closed);
        return;
    }
    attached->object_name = device->name;
    // The value goes out on the newly attached session, not on the one that carried the command.
    if (device->pushes_value) {
        Message value(number, MessageType::device_value);
        value.add_uint4(device->value);
        core.send(link, value);
    }
}

uint4 ServerObjects::open(ServerCore& core, Link& link, ServerCore::Session& session, const Broker* broker,
                          uint4 number)
{
    // A replaced outcome is returned as it is, with nothing attached. Only a 1 without a broker
    // becomes 2 again, since there is no object to open.
    uint4 outcome = core.outcome(broker != nullptr ? outcome_opened : outcome_no_broker);
    if (outcome != outcome_opened || broker == nullptr)
        return outcome == outcome_opened ? outcome_no_broker : outcome;
    ServerCore::Session* attached = core.attach_session(link, number, session);
    if (attached == nullptr)
        return outcome_no_broker;
    attached->object_name = broker->name;
    attached->object_id = broker->id;
    return outcome_opened;
}

void ServerObjects::open_broker(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    StrUni name;
    uint4 number = 0;
    if (!message.read_uint4(transaction) || !message.read_wstr(name) || !message.read_uint4(number)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    Message answer(session.number, MessageType::open_broker_ack);
    answer.add_uint4(transaction);
    // The session is attached while the answer is being built, so it already exists when the
    // client reads outcome 1.
    answer.add_uint4(open(core, link, session, find_broker(name), number));
    core.send(link, answer);
}

void ServerObjects::open_broker_by_id(ServerCore& core, Link& link, ServerCore::Session& session, Message& message)
{
    uint4 transaction = 0;
    uint4 id = 0;
    uint4 number = 0;
    uint1 trailer = 0;
    // The last byte must be present for the command to count as complete; its value does not
    // influence the answer.
    if (!message.read_uint4(transaction) || !message.read_uint4(id) || !message.read_uint4(number) ||
        !message.read_byte(trailer)) {
        core.reject(link, message, RejectReason::unsupported);
        return;
    }
    const Broker* broker = find_broker(id);
    uint4 outcome = open(core, link, session, broker, number);
    Message answer(session.number, MessageType::open_broker_by_id_ack);
    answer.add_uint4(transaction);
    answer.add_uint4(outcome);
    // The name follows only an opened broker; with another outcome the answer ends after the
    // outcome.
    if (outcome == outcome_opened && broker != nullptr)
        answer.add_wstr(broker->name);
    core.send(link, answer);
}

void ServerObjects::remove_broker(uint4 id)
{
    // Sessions already open on the broker stay open, and an unknown identifier changes nothing.
    std::erase_if(brokers, [id](const Broker& broker) { return broker.id == id; });
}

} // namespace Standin
