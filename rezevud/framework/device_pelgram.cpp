// The device's part in Pelgram routing: its Pelgram links to other Pelgram
// devices (through devices that relay), the route to another device, and
// the addresses and roles the agents ask for.
#include "rezevud/framework/device_base.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"

#include <deque>
#include <ostream>
#include <sstream>
#include <unordered_set>

namespace Tev::Rezevud {

namespace {

// Whether a link's radio segments are sound: where a link enters a shared
// radio network (an "open" stack) and leaves it again, the radio stack it
// left through (the "middle") must be able to talk to the open one.
bool radio_segments_pair(const PelgramLink& link)
{
    const ProtocolStack* open = nullptr;
    const ProtocolStack* middle = nullptr;
    for (const ProtocolStack* stack : link.get_stacks()) {
        if (open != nullptr) {
            if (stack->is_foreign_to(*open)) {
                // The check falls due only when a foreign stack shows that the link has left the
                // network. A null middle means the foreign stack follows the open one directly,
                // with no stack to leave through, so the link fails.
                if (middle == nullptr || !open->can_reach(*middle))
                    return false;
                // The foreign stack may be multipoint itself and then opens the next segment at
                // once. Clearing middle keeps a stack of the old segment from being judged against
                // the new one.
                open = stack->is_multipoint() ? stack : nullptr;
                middle = nullptr;
            } else {
                middle = stack;
            }
        } else if (stack->is_multipoint()) {
            open = stack;
        }
    }
    // A link that ends while still inside a radio network passes, since it never left it.
    return true;
}

} // namespace

uint2 DeviceBase::get_pelgram_address_on(const PelgramLink& link) const
{
    // A link has no fixed direction for its two devices, so the end that belongs to this device is
    // looked up first.
    const ProtocolStack* end = link.last_device() == this ? link.last_stack() : link.first_stack();
    return get_pelgram_address(end);
}

bool DeviceBase::routes_between(const PelgramLink& arriving, const PelgramLink& leaving) const
{
    (void)arriving;
    (void)leaving;
    return is_router();
}

bool DeviceBase::accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const
{
    (void)link;
    (void)own_end;
    return true;
}

void DeviceBase::get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const
{
    (void)stack;
    out << 0;
}

// Walks breadth-first from this device's own stacks, one hop more at each extension, so links
// reach out in order of length. Results are appended: out is not cleared, and with unique set its
// earlier entries count as duplicates too.
void DeviceBase::get_pelgram_neighbours(std::vector<SharedPtr<PelgramLink>>& out, bool unique) const
{
    std::deque<SharedPtr<PelgramLink>> queue;
    // Holding this device from the start keeps the walk from coming back through it.
    std::unordered_set<const DeviceBase*> visited{this};
    if (is_pelgram_node())
        for (const auto& [own, partner] : stack_links)
            queue.push_back(SharedPtr<PelgramLink>::make(PelgramLink::stacks_type{own, partner}));
    while (!queue.empty()) {
        SharedPtr<PelgramLink> link = queue.front();
        queue.pop_front();
        ProtocolStack* end_stack = link->last_stack();
        const DeviceBase* end = end_stack->get_device();
        if (end->is_pelgram_node() && end->accepts_pelgram_link(*link, *end_stack) &&
            accepts_pelgram_link(*link, *link->first_stack())) {
            bool valid = radio_segments_pair(*link);
            if (valid && unique)
                for (const auto& found : out)
                    if (found->same_ends(*link)) {
                        // The link found earlier in this walk stays, and it has no more hops than
                        // this one.
                        valid = false;
                        break;
                    }
            if (valid)
                out.push_back(link);
        }
        for (const auto& [own2, partner2] : end->get_stack_links()) {
            const DeviceBase* next = partner2->get_device();
            if (visited.count(next) != 0)
                continue;
            if (end->relays_between(*end_stack, *own2))
                queue.push_back(link->extended(own2, partner2));
            visited.insert(next);
        }
    }
}

// Each output pointer may be null when the caller doesn't want that value. When the result is
// false, none of them has been written.
bool DeviceBase::get_route_to(StrAsc* port_name, uint2* address, uint2* neighbour_address,
                              const DeviceBase& target) const
{
    Model* model = get_model();
    if (model == nullptr)
        return false;
    const PelgramNetwork& network = model->get_pelgram_network();
    auto found = network.find_route(this, &target);
    if (found == network.get_routes().end())
        return false;
    const PelgramRoute& route = *found->second;
    const PelgramLink* near_hop;
    const PelgramLink* far_hop;
    ProtocolStack* own_end;
    ProtocolStack* next_to_own;
    // The stored route may run from either end, so near and far are settled here once and the code
    // below needs no direction.
    if (route.last_device() == this) {
        near_hop = route.last_link();
        far_hop = route.first_link();
        own_end = route.last_stack();
        next_to_own = route.last_hop_stack();
    } else {
        near_hop = route.first_link();
        far_hop = route.last_link();
        own_end = route.first_stack();
        next_to_own = route.first_hop_stack();
    }
    if (port_name != nullptr) {
        std::ostringstream text;
        get_setting_port_name(text, *own_end);
        *port_name = StrAsc(text.str().c_str());
    }
    if (address != nullptr)
        *address = target.get_pelgram_address_on(*far_hop);
    // The neighbour is the device across the first hop from here, asked for its address on that
    // hop, while the target is asked for its address on the far one.
    if (neighbour_address != nullptr)
        *neighbour_address = next_to_own->get_device()->get_pelgram_address_on(*near_hop);
    return true;
}

} // namespace Tev::Rezevud
