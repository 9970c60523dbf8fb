#include "rezevud/model/protocol_stack.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <stdexcept>

namespace Tev::Rezevud {

namespace {

// The verify interval a stack reports at most: a layer value above the
// first is reported as the second (not as the first).
constexpr uint4 verify_interval_ceiling = 65535000;
constexpr uint4 verify_interval_reported = 65534000;

// Walks two layer lists from the top in step until both run out; step gets
// this stack's layer and the other's (either null once its list ran out).
template <typename Step>
void walk_from_top(const ProtocolStack::members_type& own, const ProtocolStack::members_type& other, Step step)
{
    std::size_t own_count = own.size();
    std::size_t other_count = other.size();
    std::size_t steps = own_count > other_count ? own_count : other_count;
    for (std::size_t i = 0; i < steps; ++i) {
        ProtocolStackMember* mine = i < own_count ? own[own_count - 1 - i].get() : nullptr;
        ProtocolStackMember* theirs = i < other_count ? other[other_count - 1 - i].get() : nullptr;
        step(mine, theirs);
    }
}

} // namespace

void ProtocolStackMember::read_xml(Xml::Element& element)
{
    if (element.has_attr(u"max-packet-size"))
        set_max_packet_size(element.get_attr_uint4(u"max-packet-size"), false);
}

void ProtocolStackMember::write_xml(Xml::Element& element)
{
    uint4 size = get_max_packet_size();
    if (size != no_value)
        element.set_attr_uint4(size, u"max-packet-size");
}

ProtocolStack::ProtocolStack(int4 type_id, int4 id, DeviceBase* device, StrAsc name, int4 link_preference,
                             int4 connector, uint4 activity_interval, uint4 default_beacon_interval)
    : name(std::move(name)),
      device(device),
      link_preference(link_preference),
      type_id(type_id),
      id(id),
      connector(connector),
      activity_interval(activity_interval),
      default_beacon_interval(default_beacon_interval)
{
}

void ProtocolStack::add_member(SharedPtr<ProtocolStackMember> member)
{
    (void)*member;
    // Most ports hold two layers: both in the stack's own room.
    if (members.capacity() == 0)
        members.reserve(Detail::LayerRoom::places);
    members.push_back(std::move(member));
}

StrAsc ProtocolStack::get_device_name() const
{
    return device != nullptr ? device->get_name() : StrAsc();
}

StrAsc ProtocolStack::get_station_name() const
{
    if (device == nullptr || device->get_station() == nullptr)
        return StrAsc();
    return device->get_station()->get_name();
}

Tev::Pictures::Picture ProtocolStack::get_connector_image() const
{
    return device != nullptr ? device->make_connector_image(connector) : Tev::Pictures::Picture();
}

void ProtocolStack::set_activity_interval(uint4 ms)
{
    if (ms == activity_interval)
        return;
    activity_interval = ms;
    if (device != nullptr)
        device->mark_changed(true, true);
}

int4 ProtocolStack::get_attachment_id(bool allocate)
{
    if (attachment_id >= 0 || !allocate)
        return attachment_id;
    Model* model = device != nullptr ? device->get_model() : nullptr;
    if (model == nullptr)
        return -1;
    attachment_id = model->new_attachment_id();
    return attachment_id;
}

bool ProtocolStack::can_join(const ProtocolStack& other) const
{
    if (members.empty() || other.members.empty())
        return false;
    std::size_t own_count = members.size();
    std::size_t other_count = other.members.size();
    for (std::size_t i = 0; i < own_count && i < other_count; ++i)
        if (!members[own_count - 1 - i]->is_compatible(*other.members[other_count - 1 - i]))
            return false;
    return true;
}

void ProtocolStack::join(ProtocolStack& other)
{
    walk_from_top(members, other.members, [](ProtocolStackMember* mine, ProtocolStackMember* theirs) {
        if (mine != nullptr)
            mine->on_join(theirs);
    });
    ++join_count;
    if (device == nullptr)
        return;
    try {
        device->on_stack_joined(*this, other);
    } catch (...) {
        // A device that refuses the join (no address left for its port)
        // leaves the stack as it was.
        walk_from_top(members, other.members, [](ProtocolStackMember* mine, ProtocolStackMember* theirs) {
            if (mine != nullptr)
                mine->on_unjoin(theirs);
        });
        --join_count;
        throw;
    }
}

void ProtocolStack::unjoin(ProtocolStack& other)
{
    walk_from_top(members, other.members, [](ProtocolStackMember* mine, ProtocolStackMember* theirs) {
        if (mine != nullptr)
            mine->on_unjoin(theirs);
    });
    if (join_count > 0)
        --join_count;
    if (device != nullptr)
        device->on_stack_separated(*this, other);
}

bool ProtocolStack::has_room() const
{
    for (const auto& member : members)
        if (member->get_join_count() >= member->get_max_joins())
            return false;
    return true;
}

uint4 ProtocolStack::get_max_links() const
{
    uint4 most = no_value;
    for (const auto& member : members)
        most = std::min(most, member->get_max_joins());
    return most;
}

void ProtocolStack::require_room() const
{
    if (join_count < 0 || uint4(join_count) < get_max_links())
        return;
    throw std::invalid_argument(section(section_model)
                                    .format(model_text_number(ModelText::port_has_all_links),
                                            {name.c_str(), get_station_name().c_str(), get_device_name().c_str()})
                                    .c_str());
}

bool ProtocolStack::is_multipoint() const
{
    for (const auto& member : members)
        if (member->is_multipoint())
            return true;
    return false;
}

bool ProtocolStack::is_foreign_to(const ProtocolStack& other) const
{
    std::size_t own_count = members.size();
    std::size_t other_count = other.members.size();
    for (std::size_t i = 0; i < own_count && i < other_count; ++i)
        if (!members[own_count - 1 - i]->is_foreign_to(*other.members[other_count - 1 - i]))
            return false;
    return true;
}

bool ProtocolStack::can_reach(const ProtocolStack& other) const
{
    if (&other == this)
        return false;
    std::size_t own_count = members.size();
    std::size_t other_count = other.members.size();
    for (std::size_t i = 0; i < own_count && i < other_count; ++i)
        if (!members[own_count - 1 - i]->can_reach(*other.members[other_count - 1 - i]))
            return false;
    return true;
}

uint4 ProtocolStack::get_response_time() const
{
    uint4 largest = 0;
    for (const auto& member : members) {
        uint4 time = member->get_response_time();
        if (time > largest)
            largest = time;
    }
    return largest;
}

uint4 ProtocolStack::get_beacon_interval(bool zero_when_unset) const
{
    uint4 smallest = no_value;
    for (const auto& member : members) {
        uint4 value = member->get_beacon_interval(false);
        if (value < smallest)
            smallest = value;
    }
    if (smallest == no_value && zero_when_unset)
        return 0;
    return smallest;
}

bool ProtocolStack::set_beacon_interval(uint4 ms, bool commit)
{
    for (const auto& member : members)
        if (member->set_beacon_interval(ms, commit))
            return true;
    return false;
}

uint4 ProtocolStack::get_verify_interval(bool zero_when_unset) const
{
    uint4 smallest = no_value;
    for (const auto& member : members) {
        uint4 value = member->get_verify_interval(false);
        if (value < smallest)
            smallest = value;
    }
    if (smallest == no_value)
        return zero_when_unset ? 0 : no_value;
    if (smallest > verify_interval_ceiling)
        return verify_interval_reported;
    return smallest;
}

bool ProtocolStack::set_verify_interval(uint4 ms, bool commit)
{
    for (const auto& member : members)
        if (member->set_verify_interval(ms, commit))
            return true;
    return false;
}

bool ProtocolStack::is_constrained() const
{
    for (const auto& member : members)
        if (member->is_constrained())
            return true;
    return false;
}

bool ProtocolStack::set_constrained(bool value, bool commit)
{
    for (const auto& member : members)
        if (member->set_constrained(value, commit))
            return true;
    return false;
}

bool ProtocolStack::commit_pending()
{
    for (const auto& member : members)
        if (member->commit_pending())
            return true;
    return false;
}

void ProtocolStack::drop_pending()
{
    for (const auto& member : members)
        member->drop_pending();
}

bool ProtocolStack::all_layers_route() const
{
    for (const auto& member : members)
        if (!member->routes_traffic())
            return false;
    return true;
}

uint4 ProtocolStack::get_max_packet_size() const
{
    uint4 smallest = no_value;
    for (const auto& member : members) {
        uint4 value = member->get_max_packet_size();
        if (value < smallest)
            smallest = value;
    }
    return smallest;
}

uint4 ProtocolStack::get_packet_size_limit() const
{
    uint4 smallest = no_value;
    for (const auto& member : members) {
        uint4 value = member->get_packet_size_limit();
        if (value < smallest)
            smallest = value;
    }
    return smallest;
}

void ProtocolStack::set_max_packet_size(uint4 value, bool notify)
{
    for (const auto& member : members)
        member->set_max_packet_size(value, notify);
}

void ProtocolStack::write_xml(Xml::Element& element) const
{
    element.set_attr_str(name, u"name");
    element.set_attr_int4(type_id, u"type-id");
    element.set_attr_int4(id, u"id");
    element.set_attr_uint4(activity_interval, u"activity-interval");
    if (attachment_id != -1)
        element.set_attr_int4(attachment_id, u"attachment-id");
    for (const auto& member : members) {
        auto child = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"member")));
        member->write_xml(*child);
    }
}

void ProtocolStack::read_xml(Xml::Element& element)
{
    if (element.has_attr(u"activity-interval"))
        activity_interval = element.get_attr_uint4(u"activity-interval");
    if (element.has_attr(u"attachment-id"))
        attachment_id = element.get_attr_int4(u"attachment-id");
    // Children pair with the layers in order, as far as both go: a plan
    // written by a model with another number of layers still reads.
    auto child = element.begin();
    for (const auto& member : members) {
        if (child == element.end())
            break;
        member->read_xml(**child);
        ++child;
    }
}

} // namespace Tev::Rezevud
