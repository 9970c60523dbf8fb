// The operations every datalogger model shares, written once: the Pelgram
// role answers and the router flag, the activities a datalogger makes,
// accepts and proposes and the list of those it takes part in, the check of
// a file-send destination and its help texts, the element of the server's
// network map with the family's server settings, and the traffic passed
// between two of its own ports. What differs from model to model is the
// model's row (DataloggerRow); a model derives from DataloggerDevice (no
// IP) or DataloggerHost (an IP host) and overrides only what its row cannot
// say.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/framework/activity.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/model/tcpip_host.h"

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tev::Rezevud {

class PelgramRoute;
class TcpStackMember;

// The numbers under which a model's section keeps the texts of a file-send
// destination: the help pages of its name and count, and the messages of
// its check (a device not named, nothing after the colon, a reserved name).
struct DataloggerTextIds {
    uint4 name_help = 3;
    uint4 count_help = 4;
    uint4 bad_device = 5;
    uint4 no_name = 7;
    uint4 reserved = 8;
};

// The English texts the operations fetch by number from the model's
// section, added under the ids to the section unless it has its own.
void add_datalogger_texts(const char* section, const DataloggerTextIds& ids = {});

// The stack types through which an element already in the map gives the
// branch it was asked under rather than the element found: those listed,
// or every port of the device.
class BranchPorts {
public:
    constexpr BranchPorts() = default;
    template <std::size_t N>
    constexpr BranchPorts(const int4 (&types)[N]) : types(types)
    {
    }
    static constexpr BranchPorts every_port()
    {
        BranchPorts ports;
        ports.every = true;
        return ports;
    }

    bool contains(int4 type) const;

private:
    std::span<const int4> types;
    bool every = false;
};

struct DataloggerRow {
    // The model's string section (texts 3 to 8).
    const char* section;
    // Kinds the device accepts as a target, in any order.
    std::span<const uint4> accepted_kinds;
    // Kinds create_activity makes (2, 3, 4, 6 of the generic kinds).
    std::span<const uint4> made_kinds;
    // Kinds proposed towards a peer, in this order.
    std::span<const uint4> proposal_order;
    // Whether the device keeps only the activities it is the source of.
    bool source_only_list;
    // The file devices a file-send destination may name ("CPU", "USR",
    // "CRD"); empty: the device takes no files (the base's answers).
    std::span<const char* const> file_devices;
    bool has_encryption_key;
    bool has_security_codes;
    bool can_route;
    // Stack type pairs between which Pelgram traffic passes, either order.
    std::span<const std::pair<int4, int4>> relay_pairs;
    // The server's device type of the map element.
    uint4 map_type;
    BranchPorts found_gives_branch;
    // Where the section keeps texts 3 to 8 when it numbers them otherwise.
    DataloggerTextIds text_ids = {};
};

// What the datalogger models answer alike unless their row says otherwise:
// the kinds they accept as a target (all but the callback), the data kinds
// they make, the order in which they propose those to a peer, and the file
// devices a file-send destination may name.
inline constexpr uint4 datalogger_accepted_kinds[] = {
    activity_scheduled_poll, activity_set_variable, activity_get_variable, activity_one_way_data, 5,
    activity_file_send};
inline constexpr uint4 datalogger_made_kinds[] = {activity_set_variable, activity_get_variable, activity_one_way_data,
                                                  activity_callback};
inline constexpr uint4 datalogger_proposal_order[] = {activity_callback, activity_set_variable, activity_get_variable,
                                                      activity_one_way_data};
inline constexpr const char* datalogger_file_devices[] = {"CPU", "USR", "CRD"};

// The map's collection schedule that is switched off (setting 5).
inline constexpr const char* disabled_collect_schedule = "false 19900101 300000 120000 3 300000";

// The checks and texts of a row as plain functions (the device class
// below forwards to them; the tests call them too).
bool validate_datalogger_file_name(const DataloggerRow& row, const StrAsc& file_name, StrAsc& message);
// id in the common numbering (3 to 8), read from the row's own numbers.
StrAsc datalogger_text(const DataloggerRow& row, uint4 id);

// The map name of the device: [model prefix "_"] station ["-" device
// unless it is the first of its station]. Fails naming the device when it
// has no station.
StrAsc network_map_name(const DeviceBase& device);
// The map name of a device alone at its station: [model prefix "_"]
// station (empty without a station).
StrAsc station_map_name(const DeviceBase& device);

// Keeps the plan's own handle of an activity added to the device, once, so
// the device can read its activities; lets it go when it is removed.
void hold_activity(std::vector<SharedPtr<ActivityBase>>& held, const DeviceBase& device, ActivityBase& activity);
void release_activity(std::vector<SharedPtr<ActivityBase>>& held, const ActivityBase& activity);

// The "device" element below root, at any depth, with the name and type
// (the first in document order); null when none. While a NetworkMapIndex
// of that root is open on this thread, it answers from the index.
SharedPtr<Xml::Element> find_device_element(Xml::Element& root, const StrAsc& name, uint4 type);

// The map's "device" elements by name and type (letter case folded as
// the search folds it), made once by a walk that
// exports many devices into one map, so that each device's search is a
// look-up instead of a walk of the whole map. Open for the walk's length
// on the walk's thread; the devices' exports keep it in step with the
// elements they add and take out. Whatever else adds a "device" element to
// the map while it is open tells it with added.
class NetworkMapIndex {
public:
    explicit NetworkMapIndex(Xml::Element& root);
    ~NetworkMapIndex();
    NetworkMapIndex(const NetworkMapIndex&) = delete;
    NetworkMapIndex& operator=(const NetworkMapIndex&) = delete;

    // The open index of that root, or null.
    static NetworkMapIndex* open_for(const Xml::Element& root);
    SharedPtr<Xml::Element> find(const StrUni& name, const StrUni& type) const;
    // The same for a name of plain ASCII and a type number, without making
    // texts of them: found is set when the index holds one. False, and
    // nothing looked up, for any other name.
    bool find_ascii(const StrAsc& name, uint4 type, SharedPtr<Xml::Element>& found) const;
    // A device element now in the map; an earlier one of the same name and
    // type stays the one found.
    void added(const SharedPtr<Xml::Element>& device);
    // Also forgets every hop that gave the element or started at it.
    void removed(const Xml::Element& device);

    // A model's hop of the walk: the device, its stack (null for the
    // server's branch element), the parent the hop started at, the server
    // and the route's link at the server. A model whose element for a hop depends
    // on nothing else (the plan unchanged for the walk) asks for it again
    // by recall before it searches for it.
    struct Hop {
        const void* device;
        const void* stack;
        const Xml::Element* parent;
        const void* server;
        const void* link;
        bool operator==(const Hop& other) const = default;
    };
    // What remember kept for the hop, or null.
    const SharedPtr<Xml::Element>* recall(const Hop& hop) const;
    void remember(const Hop& hop, const SharedPtr<Xml::Element>& element);

private:
    struct HopHash {
        std::size_t operator()(const Hop& hop) const noexcept;
    };
    // A device element under its key: the type's text, a NUL (an XML text
    // never holds one) and the name, letters folded as the search folds
    // them, kept in keys from start for length units. A removed element's
    // entry stays, with a null element, so that the search goes past it.
    struct Entry {
        std::size_t hash;
        uint4 start;
        uint4 length;
        SharedPtr<Xml::Element> element;
    };
    // The entry under the key in scratch, or null.
    const Entry* find_key(std::size_t hash) const;
    // Adds the key in scratch for the element unless the key is there.
    void add_key(const SharedPtr<Xml::Element>& element);
    void place(uint4 entry);

    Xml::Element& root;
    NetworkMapIndex* outer;
    // The devices' keys one after another, so that a map of thousands of
    // devices makes a few allocations rather than one for each key; slots
    // finds the entries by open addressing on the key's hash (a power of
    // two of them, at most half taken; 0 empty, else the entry's place + 1).
    std::vector<char16_t> keys;
    std::vector<Entry> entries;
    std::vector<uint4> slots;
    std::unordered_map<Hop, SharedPtr<Xml::Element>, HopHash> hops;
    // The key of the last look-up, its room kept from one to the next.
    mutable std::vector<char16_t> scratch;
};

// Appends a "setting" with the id and text to the element's "settings"
// child (made when missing).
void add_map_setting(Xml::Element& device_element, uint4 id, const StrAsc& value);

// Adds element to branch (and to root's open NetworkMapIndex), then the
// device's settings with partner into it. All or nothing: when the settings
// fail, the element goes again and the failure passes on.
void add_network_map_entry(Xml::Element& root, Xml::Element& branch, const SharedPtr<Xml::Element>& element,
                           DeviceBase& device, DeviceBase& partner);

// The plan's first Pelgram route between device and target (either way
// round); null when the device is in no plan or there is no route. A route
// entry that holds no route throws SharedPtrException<PelgramRoute>.
const PelgramRoute* find_pelgram_route(const DeviceBase& device, const DeviceBase& target);

// The data activity of the kind from source to target as the family's class
// of it; null for a kind that is no data activity.
template <typename SetVariable, typename GetVariable, typename OneWayData, typename Callback>
SharedPtr<ActivityBase> make_data_activity(DeviceBase& source, DeviceBase& target, uint4 kind)
{
    switch (kind) {
    case activity_set_variable:
        return SharedPtr<ActivityBase>(new SetVariable(&source, &target));
    case activity_get_variable:
        return SharedPtr<ActivityBase>(new GetVariable(&source, &target));
    case activity_one_way_data:
        return SharedPtr<ActivityBase>(new OneWayData(&source, &target));
    case activity_callback:
        return SharedPtr<ActivityBase>(new Callback(&source, &target));
    default:
        return {};
    }
}

// Whether the plan holds a scheduled poll aimed at the device (the device
// alone, never placed: its own list).
bool is_polled(const DeviceBase& device, const std::vector<SharedPtr<ActivityBase>>& own_list);

// The shared part of the datalogger models over Base (DeviceBase, or
// TcpIpHost for the models with IP).
template <typename Base>
class DataloggerDevice : public Base {
public:
    DataloggerDevice(uint4 type_code, uint4 id, const DataloggerRow& row) : Base(type_code, id), row(row) {}

    const DataloggerRow& get_row() const { return row; }
    const std::vector<SharedPtr<ActivityBase>>& get_activities() const { return activities; }

    bool is_pelgram_device() const override { return true; }
    bool has_encryption_key() const override { return row.has_encryption_key; }
    bool has_security_codes() const override { return row.has_security_codes; }
    bool can_be_router() const override { return row.can_route; }
    bool is_router() const override { return router; }
    // A different value is stored and marks the device changed; accepted.
    bool set_router(bool value) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;

    SharedPtr<ActivityBase> create_activity(DeviceBase& target, uint4 kind) override;
    bool supports_activity(uint4 kind) const override;
    // In the row's order, each kind the peer accepts and that no activity
    // of the list already aims at the peer with.
    void make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& target) override;
    void on_activity_added(ActivityBase& activity) override;
    void on_activity_removed(ActivityBase& activity) override;
    bool can_source_activities(bool flag) const override
    {
        (void)flag;
        return true;
    }

    bool validate_file_name(const StrAsc& file_name, StrAsc& message) const override;
    StrAsc get_file_name_help() const override;
    StrAsc get_file_count_help() const override;

    // The element of the row's type, named network_map_name, under the
    // server's branch: made with settings 55, 80, 90, 130, 6 (and 3 when the
    // port has a packet size) and the family's server settings when the map
    // has none yet; else the one found (or the branch, for the row's
    // stack types). All or nothing: a failure takes the new element out.
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;
    // The plan's activities' settings, then the switched-off collection
    // schedule unless a poll aims at the device.
    void make_network_map_settings(Xml::Element& device_element, DeviceBase& partner) override;

protected:
    const DataloggerRow& row;
    bool router = false;
    std::vector<SharedPtr<ActivityBase>> activities;
};

// The datalogger models that are IP hosts.
class DataloggerHost : public DataloggerDevice<TcpIpHost> {
public:
    DataloggerHost(uint4 type_code, uint4 id, const DataloggerRow& row) : DataloggerDevice(type_code, id, row) {}

    // The name of the layer's interface (SharedPtrException for
    // IpInterface when it has none).
    StrAsc get_tcp_member_name(const TcpStackMember& member) const override;
    // The dataloggers take a TCP layer's change as it stands.
    void on_tcp_member_changed(TcpStackMember& member) override { (void)member; }
};

extern template class DataloggerDevice<DeviceBase>;
extern template class DataloggerDevice<TcpIpHost>;

} // namespace Tev::Rezevud
