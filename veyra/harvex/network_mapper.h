// The server's network map, followed two ways. NetworkMapper hands every
// map notice to its client record by record; DeviceMapper keeps a model of
// the map (one Device per device, with its parent and children) and reports
// what changed between two notices.
//
// Messages (numbers big-endian, wstr = uint4 count and UTF-16 units):
//   104 to server, own session   (empty) advise the network map
//   105 from server, repeated    uint4 map version, uint4 second value, uint4
//                                count, then count records {uint4 device
//                                type, uint4 identifier, wstr name, uint4
//                                level (0 for a root)}, in tree order: a
//                                device follows its parent, a branch's
//                                devices follow one another. Every notice
//                                carries the whole map.
//   969 from server              a snapshot of the server was restored
//
// A notice is read whole before anything of it is reported: one cut short
// is failure 0 and changes nothing. The second header value is the
// server's; it is passed on unread.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "veyra/client_base.h"
#include "veyra/transaction.h"

#include <list>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veyra::Harvex {

// One device record of a map notice.
struct MapRecord {
    uint4 device_type = 0;
    uint4 identifier = 0;
    StrUni name;
    uint4 level = 0;
};

// A map notice read whole; false when it is cut short (the records are
// then left empty). No room is taken on the word of its count alone.
struct MapNotice {
    uint4 version = 0;
    uint4 second_value = 0;
    std::vector<MapRecord> records;
    bool read(Tev::Messaging::Message& message);
};

class NetworkMapper;

class NetworkMapperClient : public Tev::InstanceValidator {
public:
    virtual void on_failure(NetworkMapper* mapper, uint4 failure) = 0;
    virtual void on_notify(NetworkMapper* mapper, uint4 version, uint4 second_value, bool first, uint4 count)
    {
        (void)mapper, (void)version, (void)second_value, (void)first, (void)count;
    }
    virtual void on_device(NetworkMapper* mapper, uint4 device_type, uint4 identifier, const StrUni& name,
                           uint4 level, bool last)
    {
        (void)mapper, (void)device_type, (void)identifier, (void)name, (void)level, (void)last;
    }
    virtual void on_snapshot_restored(NetworkMapper* mapper) { (void)mapper; }
};

// The events a mapper posts to itself carry the client and the run they
// were posted for: an event of an earlier run (the mapper finished and
// started again meanwhile) is dropped.
template <typename Mapper, typename Client>
class MapperEvent : public Tev::Event {
public:
    MapperEvent(uint4 type, Mapper* mapper, Client* client, uint4 run)
        : Event(type, mapper), mapper(mapper), client(client), run(run)
    {
    }
    Mapper* const mapper;
    Client* const client;
    const uint4 run;
};

namespace NetworkMapperHelpers {

using base_event = MapperEvent<NetworkMapper, NetworkMapperClient>;

struct event_failure : base_event {
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Harvex::NetworkMapper", "event_failure");
    event_failure(NetworkMapper* mapper, NetworkMapperClient* client, uint4 run, uint4 failure)
        : base_event(event_id, mapper, client, run), failure(failure)
    {
    }
    uint4 failure;
};
struct event_notify : base_event {
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Harvex::NetworkMapper", "event_notify");
    event_notify(NetworkMapper* mapper, NetworkMapperClient* client, uint4 run)
        : base_event(event_id, mapper, client, run)
    {
    }
    uint4 version = 0;
    uint4 second_value = 0;
    bool first = false;
    uint4 count = 0;
};
struct event_device : base_event {
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Harvex::NetworkMapper", "event_device");
    event_device(NetworkMapper* mapper, NetworkMapperClient* client, uint4 run, const MapRecord& record, bool last)
        : base_event(event_id, mapper, client, run), record(record), last(last)
    {
    }
    MapRecord record;
    bool last;
};
struct event_snapshot_restored : base_event {
    static constexpr uint4 event_id =
        Tev::register_event_type("Veyra::Harvex::NetworkMapper", "event_snapshot_restored");
    event_snapshot_restored(NetworkMapper* mapper, NetworkMapperClient* client, uint4 run)
        : base_event(event_id, mapper, client, run)
    {
    }
};

} // namespace NetworkMapperHelpers

// The failure a mapper reports for a client-base failure: the base's own
// codes, 0 for any other.
inline uint4 mapper_failure(uint4 code)
{
    return code <= ClientBase::failure_plain_logon_refused ? code : uint4(ClientBase::failure_unknown);
}

// What both mappers share: the advise sent once the log-on is ready,
// failures of the base posted as the mapper's own, and the run their events
// belong to.
template <typename Client>
class MapFollower : public Transaction<ClientBase, Client> {
public:
    static constexpr uint4 advise_type = 104;
    static constexpr uint4 notice_type = 105;
    static constexpr uint4 state_advised = 2;

protected:
    // Posts the mapper's failure event; nothing more is taken meanwhile.
    virtual void post_failure(uint4 failure) = 0;

    // Checks the client, then starts a new run by `start_base`.
    template <typename StartBase>
    void start_run(Client* new_client, const char* invalid_client_text, StartBase start_base)
    {
        this->check_start(new_client, invalid_client_text);
        ++run;
        this->begin_transaction(new_client, start_base);
    }
    void on_clientbase_ready() override
    {
        ClientBase::Message advise(this->get_session_no(), advise_type);
        this->transaction_state = state_advised;
        this->send_message(advise);
    }
    void on_clientbase_failure(uint4 code) override { post_failure(mapper_failure(code)); }
    void on_clientbase_session_failure() override { post_failure(ClientBase::failure_session_broken); }

    uint4 run = 0;
};

// Advises the map and hands each notice to its client as it comes: on_notify
// (first true for the first notice of a run), then on_device for each
// record in the server's order.
class NetworkMapper : public MapFollower<NetworkMapperClient> {
public:
    // Its transaction states.
    enum mapper_state_type {
        map_standby = 0,
        map_starting = 1,   // logging on
        map_advised = 2,    // 104 sent, no notice yet
        map_notified = 3,   // a notice seen
        map_failed = 4,     // a failure posted, waiting for its delivery
    };

    NetworkMapper() = default;
    ~NetworkMapper() override;

    // Throw exc_invalid_state outside standby, std::invalid_argument
    // "Invalid client pointer" unless the client is live; then log on over
    // the router, or share the other client's log-on.
    void start(NetworkMapperClient* client, Tev::SharedPtr<Router> router);
    void start(NetworkMapperClient* client, ClientBase* other_client);

    // The base text of failures 0 to 5; nothing for other codes.
    static void format_failure(std::ostream& out, uint4 failure);

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    void on_snapshot_restored() override;
    void post_failure(uint4 failure) override;
};

namespace DeviceMapperHelpers {

// A device of the mirrored map, shared with the mapper's clients.
class Device {
public:
    Device(uint4 identifier, uint4 device_type) : identifier(identifier), device_type(device_type) {}
    virtual ~Device() = default;
    virtual void set_name(const StrUni& new_name) { name = new_name; }
    virtual void set_level(uint4 new_level) { level = new_level; }
    virtual void set_parent_id(uint4 new_parent_id) { parent_id = new_parent_id; }
    virtual void clear_children() { children.clear(); }
    virtual void add_child(uint4 child_id) { children.push_back(child_id); }

    uint4 get_identifier() const { return identifier; }
    uint4 get_device_type() const { return device_type; }
    const StrUni& get_name() const { return name; }
    uint4 get_level() const { return level; }
    // 0 for the first device of the map, which has none.
    uint4 get_parent_id() const { return parent_id; }
    const std::list<uint4>& get_children() const { return children; }
    uint4 get_version_mark() const { return version_mark; }
    void set_version_mark(uint4 version) { version_mark = version; }

private:
    const uint4 identifier;
    const uint4 device_type;
    StrUni name;
    uint4 level = 0;
    uint4 parent_id = 0;
    std::list<uint4> children;
    uint4 version_mark = 0;
};

} // namespace DeviceMapperHelpers

class DeviceMapper;

class DeviceMapperClient : public Tev::InstanceValidator {
public:
    using device_handle = Tev::SharedPtr<DeviceMapperHelpers::Device>;
    virtual void on_change_start(DeviceMapper* mapper) { (void)mapper; }
    virtual void on_change_complete(DeviceMapper* mapper) { (void)mapper; }
    virtual void on_device_added(DeviceMapper* mapper, const device_handle& device) { (void)mapper, (void)device; }
    virtual void on_device_deleted(DeviceMapper* mapper, const device_handle& device) { (void)mapper, (void)device; }
    virtual void on_device_renamed(DeviceMapper* mapper, const device_handle& device, const StrUni& old_name)
    {
        (void)mapper, (void)device, (void)old_name;
    }
    virtual void on_device_parent_change(DeviceMapper* mapper, const device_handle& device, uint4 old_parent_id)
    {
        (void)mapper, (void)device, (void)old_parent_id;
    }
    virtual void on_failure(DeviceMapper* mapper, uint4 failure) = 0;
    virtual void on_snapshot_restored(DeviceMapper* mapper) { (void)mapper; }
};

namespace DeviceMapperHelpers {

using base_event = MapperEvent<DeviceMapper, DeviceMapperClient>;

// One class for the kinds that carry nothing more than the mapper.
template <uint4 id>
struct plain_event : base_event {
    static constexpr uint4 event_id = id;
    plain_event(DeviceMapper* mapper, DeviceMapperClient* client, uint4 run) : base_event(id, mapper, client, run)
    {
    }
};
using event_change_start = plain_event<Tev::register_event_type("Veyra::Harvex::DeviceMapper", "event_change_start")>;
using event_change_complete =
    plain_event<Tev::register_event_type("Veyra::Harvex::DeviceMapper", "event_change_complete")>;
using event_snapshot_restored =
    plain_event<Tev::register_event_type("Veyra::Harvex::DeviceMapper", "event_snapshot_restored")>;

// The kinds about one device.
template <uint4 id>
struct device_event : base_event {
    static constexpr uint4 event_id = id;
    device_event(DeviceMapper* mapper, DeviceMapperClient* client, uint4 run, const Tev::SharedPtr<Device>& device)
        : base_event(id, mapper, client, run), device(device)
    {
    }
    Tev::SharedPtr<Device> device;
    StrUni old_name;            // renamed
    uint4 old_parent_id = 0;    // parent change
};
using event_device_added = device_event<Tev::register_event_type("Veyra::Harvex::DeviceMapper", "event_device_added")>;
using event_device_deleted =
    device_event<Tev::register_event_type("Veyra::Harvex::DeviceMapper", "event_device_deleted")>;
using event_device_renamed =
    device_event<Tev::register_event_type("Veyra::Harvex::DeviceMapper", "event_device_renamed")>;
using event_device_parent_change =
    device_event<Tev::register_event_type("Veyra::Harvex::DeviceMapper", "event_device_parent_change")>;

struct event_failure : base_event {
    static constexpr uint4 event_id = Tev::register_event_type("Veyra::Harvex::DeviceMapper", "event_failure");
    event_failure(DeviceMapper* mapper, DeviceMapperClient* client, uint4 run, uint4 failure)
        : base_event(event_id, mapper, client, run), failure(failure)
    {
    }
    uint4 failure;
};

} // namespace DeviceMapperHelpers

// Mirrors the map. Each notice is reported as: change start; for each record
// in order, renamed (a name that differs in more than letter case) or added;
// deleted for each known device the notice leaves out, in identifier order;
// a parent change for each device whose derived parent moved; change
// complete. A device's parent is the nearest device before it with a lower
// level; a device with none before it other than the first device hangs
// under the first device, and the first device has no parent (0). The
// devices stay after finish, so a mapper started again reports only what
// changed meanwhile.
class DeviceMapper : public MapFollower<DeviceMapperClient> {
public:
    using device_handle = Tev::SharedPtr<DeviceMapperHelpers::Device>;

    // Its transaction states.
    enum mapper_state_type {
        map_standby = 0,
        map_starting = 1,
        map_advised = 2,
        map_failed = 3,   // a failure posted, waiting for its delivery
    };

    DeviceMapper() = default;
    ~DeviceMapper() override;

    // Shares the log-on of a running client. Throws exc_invalid_state
    // outside standby, std::invalid_argument "Invalid client pointer
    // specified" unless the client is live.
    void start(DeviceMapperClient* client, ClientBase* other_client);

    // False, and the pointer emptied, when there is no such device.
    bool find_device(device_handle& device, uint4 identifier) const;
    // The first device in the map's order whose name (as the last notice
    // gave it) equals the name but for letter case; looked up, not searched.
    bool find_device_by_name(device_handle& device, const StrUni& name) const;
    // The devices in the order of the last notice.
    const std::vector<device_handle>& get_devices() const { return ordered; }

    void on_message(Router* router, Message& message) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

protected:
    // Every device of the map is made here, so a derived mapper can keep
    // devices of its own class.
    virtual device_handle make_device(uint4 identifier, uint4 device_type);

    void on_snapshot_restored() override;
    void post_failure(uint4 failure) override;

private:
    void on_notice(const MapNotice& notice);
    void derive_tree();
    template <typename Event>
    Event* event_for() { return new Event(this, client, run); }

    std::map<uint4, device_handle> devices;
    std::vector<device_handle> ordered;
    // The first device of each name in upper case (a tracker asks for every
    // node of a list by name, thousands of them every few seconds).
    std::unordered_map<std::u16string, device_handle> by_name;
};

} // namespace Veyra::Harvex
