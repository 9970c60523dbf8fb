// A device's port (ProtocolStack) and the layers it is built of
// (ProtocolStackMember: a serial line, a bus, a radio network, a Pelgram
// node). A link between two devices joins one stack of each; joining pairs
// the two stacks' layers from the top (the last layer of one faces the last
// of the other) so that each layer learns its partner. The model's agents
// read and set values across a stack through its aggregate queries.
//
// Layers are shared: one layer may top several stacks of its device. A
// layer knows its device only; a stack knows its device and its layers.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "pictures/core/picture.h"
#include "rezevud/framework/property_owner.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Tev::Rezevud {

class DeviceBase;

// 4294967295: no value, no limit. Minimum searches compare unsigned, so
// "none" never wins.
inline constexpr uint4 no_value = 0xffffffffu;

class ProtocolStackMember : public PropertyOwnerBase {
public:
    explicit ProtocolStackMember(DeviceBase* device) : device(device) {}

    DeviceBase* get_device() const { return device; }

    // The layer's element ("member" inside a stack element): the base reads
    // and writes "max-packet-size"; kinds add their own child.
    virtual void read_xml(Xml::Element& element);
    virtual void write_xml(Xml::Element& element);

    // Whether this layer can be joined with the other (every kind answers).
    virtual bool is_compatible(const ProtocolStackMember& other) const = 0;
    // Whether the layer is a point-to-multipoint medium.
    virtual bool is_multipoint() const { return false; }
    // Whether the other layer is outside this layer's multipoint medium.
    virtual bool is_foreign_to(const ProtocolStackMember& other) const
    {
        (void)other;
        return true;
    }
    // Whether this layer can talk directly to the other.
    virtual bool can_reach(const ProtocolStackMember& other) const
    {
        (void)other;
        return true;
    }
    // How many joins the layer takes (no_value: no limit) and has.
    virtual uint4 get_max_joins() const = 0;
    virtual uint4 get_join_count() const = 0;
    // Told of a join and its undoing; partner is the other stack's layer at
    // the same distance from the top, or null.
    virtual void on_join(ProtocolStackMember* partner) = 0;
    virtual void on_unjoin(ProtocolStackMember* partner) = 0;
    // Milliseconds a message takes across the layer.
    virtual uint4 get_response_time() const { return 0; }

    // Staged values of the Pelgram layer: a set with commit false only
    // stages the value, commit_pending applies what was staged.
    virtual uint4 get_beacon_interval(bool zero_when_unset) const { return zero_when_unset ? 0 : no_value; }
    virtual bool set_beacon_interval(uint4 ms, bool commit)
    {
        (void)ms;
        (void)commit;
        return false;
    }
    virtual uint4 get_verify_interval(bool zero_when_unset) const { return zero_when_unset ? 0 : no_value; }
    virtual bool set_verify_interval(uint4 ms, bool commit)
    {
        (void)ms;
        (void)commit;
        return false;
    }
    virtual bool is_constrained() const { return false; }
    virtual bool set_constrained(bool value, bool commit)
    {
        (void)value;
        (void)commit;
        return false;
    }
    virtual bool commit_pending() { return false; }
    // Withdraws what was staged, committing nothing.
    virtual void drop_pending() {}

    virtual uint4 get_packet_size_limit() const { return no_value; }
    virtual uint4 get_max_packet_size() const { return get_packet_size_limit(); }
    // Whether the layer keeps the value (the base keeps none).
    virtual bool set_max_packet_size(uint4 value, bool notify)
    {
        (void)value;
        (void)notify;
        return false;
    }
    // Whether the layer holds values of the user's that no link carries
    // now (a link's element carries a linked layer's): its device then
    // writes the layer into its own element, so a save keeps them.
    virtual bool holds_unlinked_values() const { return false; }
    virtual bool routes_traffic() const { return true; }
    // Whether linking this layer to the other (or to nothing) meets an
    // obstacle that the link check should describe.
    virtual bool conflicts_with(const ProtocolStackMember* other) const
    {
        (void)other;
        return false;
    }
    // Appends HTML notes about a link to the other layer (or to nothing).
    virtual void describe_link(Html::Tag& tag, const ProtocolStackMember* other) const
    {
        (void)tag;
        (void)other;
    }

private:
    DeviceBase* device;
};

namespace Detail {

// Room inside a stack for its first layers: most ports hold two, and a
// device of many ports (a plan of a thousand of them) would otherwise make
// an allocation a port for the list alone.
struct LayerRoom {
    static constexpr std::size_t places = 2;
    alignas(SharedPtr<ProtocolStackMember>) unsigned char bytes[places * sizeof(SharedPtr<ProtocolStackMember>)];
    bool used = false;
};

// The layer list's allocator: the stack's room while it is free and big
// enough, else the heap. A copy of a stack's list (a caller's) takes the
// heap only, so that it never shares the stack's room.
template <typename T>
class LayerRoomAllocator {
public:
    using value_type = T;

    LayerRoomAllocator() noexcept = default;
    explicit LayerRoomAllocator(LayerRoom& room) noexcept : room(&room) {}
    template <typename U>
    LayerRoomAllocator(const LayerRoomAllocator<U>& other) noexcept : room(other.room)
    {
    }

    T* allocate(std::size_t n)
    {
        if constexpr (alignof(T) <= alignof(SharedPtr<ProtocolStackMember>)) {
            if (room != nullptr && !room->used && n * sizeof(T) <= sizeof(room->bytes)) {
                room->used = true;
                return reinterpret_cast<T*>(room->bytes);
            }
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (room != nullptr && static_cast<void*>(p) == static_cast<void*>(room->bytes))
            room->used = false;
        else
            std::allocator<T>().deallocate(p, n);
    }
    LayerRoomAllocator select_on_container_copy_construction() const noexcept { return LayerRoomAllocator(); }

    template <typename U>
    bool operator==(const LayerRoomAllocator<U>& other) const noexcept
    {
        return room == other.room;
    }

private:
    template <typename U>
    friend class LayerRoomAllocator;

    LayerRoom* room = nullptr;
};

} // namespace Detail

class ProtocolStack {
public:
    using members_type =
        std::vector<SharedPtr<ProtocolStackMember>, Detail::LayerRoomAllocator<SharedPtr<ProtocolStackMember>>>;

    ProtocolStack(int4 type_id, int4 id, DeviceBase* device, StrAsc name, int4 link_preference,
                  int4 connector, uint4 activity_interval, uint4 default_beacon_interval);
    ProtocolStack(const ProtocolStack&) = delete;
    ProtocolStack& operator=(const ProtocolStack&) = delete;

    const StrAsc& get_name() const { return name; }
    DeviceBase* get_device() const { return device; }
    int4 get_type_id() const { return type_id; }
    int4 get_id() const { return id; }
    int4 get_link_preference() const { return link_preference; }
    int4 get_connector() const { return connector; }
    uint4 get_activity_interval() const { return activity_interval; }
    uint4 get_default_beacon_interval() const { return default_beacon_interval; }
    int4 get_join_count() const { return join_count; }
    bool is_transient() const { return transient; }
    void set_transient(bool value) { transient = value; }
    const members_type& get_members() const { return members; }
    // Appends a layer at the top; an empty pointer throws SharedPtrException.
    void add_member(SharedPtr<ProtocolStackMember> member);

    // The owning device's name; its station's name (empty without one).
    StrAsc get_device_name() const;
    StrAsc get_station_name() const;
    // The picture drawn at the link's end on the canvas: the device's
    // make_connector_image for the stack's connector kind (no picture
    // for a stack without a device).
    Tev::Pictures::Picture get_connector_image() const;

    // Stores a different value and marks the device changed (with to-do
    // notices); an equal value changes nothing.
    void set_activity_interval(uint4 ms);

    // The attachment number of the link's end on the station's shape; -1
    // while unassigned. With allocate, an unassigned one is taken from the
    // model of the device's station (none without a model: -1).
    int4 get_attachment_id(bool allocate);
    // Only what is assigned already (for the model's search of a free number).
    int4 peek_attachment_id() const { return attachment_id; }

    // Whether the aligned layers, from the top, all accept each other;
    // false when either stack has no layer.
    bool can_join(const ProtocolStack& other) const;
    // Join and undo: each own layer is told its partner (from the top), then
    // the count changes and the device is told. A link calls both ways.
    void join(ProtocolStack& other);
    void unjoin(ProtocolStack& other);
    // Whether no layer is full (compared unsigned: no limit never fills).
    bool has_room() const;
    // The links the port takes: the fewest any of its layers takes.
    uint4 get_max_links() const;
    // std::invalid_argument naming the port and its device (model text 5)
    // when the port has all the links it takes. Only the port's own links
    // count: a layer that several ports share is the device's to offer.
    void require_room() const;

    bool is_multipoint() const;
    bool is_foreign_to(const ProtocolStack& other) const;
    bool can_reach(const ProtocolStack& other) const;
    uint4 get_response_time() const;
    uint4 get_beacon_interval(bool zero_when_unset) const;
    bool set_beacon_interval(uint4 ms, bool commit);
    // The smallest layer value; one above 65535000 is reported as 65534000.
    uint4 get_verify_interval(bool zero_when_unset) const;
    bool set_verify_interval(uint4 ms, bool commit);
    bool is_constrained() const;
    bool set_constrained(bool value, bool commit);
    bool commit_pending();
    void drop_pending();
    bool all_layers_route() const;
    uint4 get_max_packet_size() const;
    uint4 get_packet_size_limit() const;
    void set_max_packet_size(uint4 value, bool notify);

    // The stack element (inside a link's "stack1" or "stack2"): "name",
    // "type-id", "id", "activity-interval", "attachment-id" when assigned,
    // and one "member" child per layer, bottom first. Reading takes the
    // interval and attachment when present and hands the children to the
    // layers in order, as far as both go.
    void write_xml(Xml::Element& element) const;
    void read_xml(Xml::Element& element);

private:
    StrAsc name;
    DeviceBase* device;
    // The room before the list that uses it: made first, gone last.
    Detail::LayerRoom layer_room;
    members_type members{Detail::LayerRoomAllocator<SharedPtr<ProtocolStackMember>>(layer_room)};
    int4 link_preference;
    int4 type_id;
    int4 id;
    int4 connector;
    int4 attachment_id = -1;
    uint4 activity_interval;
    uint4 default_beacon_interval;
    int4 join_count = 0;
    bool transient = false;
};

} // namespace Tev::Rezevud
