// How the Pelgram devices of a plan reach one another. A PelgramLink is a
// path between two Pelgram layers, possibly through devices that carry
// Pelgram traffic without taking part in it; a PelgramRoute is a chain of
// links meeting at routers. PelgramNetwork is the model's agent that
// recomputes links, routes, the messages about unreachable devices and the
// activity intervals of the stacks that activities' traffic crosses, from
// scratch on every change.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/pelgram_agent.h"
#include "rezevud/model/protocol_stack.h"

#include <map>
#include <unordered_map>
#include <vector>

namespace Tev::Rezevud {

class DeviceBase;
class Model;

class PelgramLink {
public:
    using stacks_type = std::vector<ProtocolStack*>;

    explicit PelgramLink(stacks_type stacks);

    // First: the stack of the Pelgram device the link starts at; last: the
    // one it ends at; between them the relaying devices' stacks in order.
    const stacks_type& get_stacks() const { return stacks; }
    ProtocolStack* first_stack() const { return stacks.front(); }
    ProtocolStack* last_stack() const { return stacks.back(); }
    // Kept: routes ask for them at every step of every walk.
    DeviceBase* first_device() const { return first; }
    DeviceBase* last_device() const { return last; }
    // Whether the link has the same two end stacks, in either order.
    bool same_ends(const PelgramLink& other) const;
    // A copy that goes on through two more stacks.
    SharedPtr<PelgramLink> extended(ProtocolStack* leaving, ProtocolStack* partner) const;

    uint2 get_address1() const;
    uint2 get_address2() const;
    bool is_dialed() const;
    bool is_routable() const;
    // The devices that need dialling, in path order, a device met through
    // two stacks in a row once.
    void get_dialed_device_ids(std::vector<uint4>& ids) const;
    // The sum of the stacks' response times (milliseconds, wrapping).
    uint4 cost() const;
    // The smallest packet size limit of its stacks (no_value: none).
    uint4 packet_size_limit() const;
    // Its place in the network's links of the pass that found it
    // (no_position for a link found by itself).
    static constexpr std::size_t no_position = std::size_t(-1);
    std::size_t get_position() const { return position; }
    void set_position(std::size_t value) { position = value; }

private:
    stacks_type stacks;
    DeviceBase* first;
    DeviceBase* last;
    std::size_t position = no_position;
};

class PelgramRoute {
public:
    using links_type = std::vector<PelgramLink*>;
    using owned_links_type = std::vector<SharedPtr<PelgramLink>>;

    PelgramRoute() = default;
    explicit PelgramRoute(SharedPtr<PelgramLink> link);
    // A route of links that owner keeps, whose cost and packet size limit
    // are known already. A plan's routes number up to the square of its
    // devices and run through many links each: sharing the links of the
    // pass that found them spares a count per link and route.
    PelgramRoute(links_type links, SharedPtr<const owned_links_type> owner, uint4 total_cost, uint4 limit)
        : links(std::move(links)), owner(std::move(owner)), total_cost(total_cost), limit(limit)
    {
    }

    const links_type& get_links() const { return links; }
    PelgramLink* first_link() const { return links.front(); }
    PelgramLink* last_link() const { return links.back(); }
    void append(SharedPtr<PelgramLink> link);

    // Every stack of every link in path order: each link's stacks are
    // turned so that they run on from where the previous link ended (a
    // junction device's stacks end one link and start the next).
    std::vector<ProtocolStack*> walk() const;
    // Each link in path order with whether the walk runs it from its last
    // stack to its first: visit(const PelgramLink&, bool backwards).
    template <typename Visit>
    void walk_links(Visit&& visit) const
    {
        // Where the walk left the previous link.
        const DeviceBase* at = nullptr;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const PelgramLink& link = *links[i];
            bool backwards = i == 0 ? first_link_backwards() : link.first_device() != at;
            visit(link, backwards);
            at = backwards ? link.first_device() : link.last_device();
        }
    }
    ProtocolStack* first_stack() const;
    ProtocolStack* last_stack() const;
    DeviceBase* first_device() const;
    DeviceBase* last_device() const;
    // The far end of the first (last) link seen from the route's first
    // (last) stack.
    ProtocolStack* first_hop_stack() const;
    ProtocolStack* last_hop_stack() const;
    // The sum of the links' costs (wrapping).
    uint4 cost() const { return total_cost; }
    // The smallest packet size limit on the way (no_value: none).
    uint4 packet_size_limit() const { return limit; }
    // (smaller << 16) | larger of the two end devices' addresses on their
    // end links.
    uint4 key() const;

private:
    // Whether the first link is walked from its last stack: a route of two
    // or more links whose first link does not end at the second link.
    bool first_link_backwards() const;

    links_type links;
    // What keeps the links alive: the links of the pass that found the
    // route, or those appended one by one.
    SharedPtr<const owned_links_type> owner;
    owned_links_type appended;
    uint4 total_cost = 0;
    uint4 limit = no_value;
};

class PelgramNetwork : public PelgramAgentBase {
public:
    // Key and route, in key order, one route a key.
    using routes_type = std::vector<std::pair<uint4, SharedPtr<PelgramRoute>>>;
    using links_type = std::vector<SharedPtr<PelgramLink>>;
    using devices_type = std::vector<SharedPtr<DeviceBase>>;

    static constexpr uint4 priority = 1;

    explicit PelgramNetwork(Model& model);

    void on_model_changed(Model& model) override;
    void on_load_end(Model& model) override;

    // Recomputes devices, links, routes, messages and activity intervals.
    void analyse();

    // The first route in key order between the two devices (either way
    // round); routes.end() when there is none.
    routes_type::const_iterator find_route(const DeviceBase* a, const DeviceBase* b) const;
    // The route under the key; routes.end() when there is none.
    routes_type::const_iterator find_key(uint4 key) const;
    // How often the stack ends or crosses a link, counting every occurrence.
    uint4 count_link_ends(const ProtocolStack* stack) const;

    const routes_type& get_routes() const { return routes; }
    const links_type& get_links() const { return links; }
    const devices_type& get_pelgram_devices() const { return pelgram_devices; }

private:
    void collect_devices();
    void collect_links();
    void find_routes();
    void report_unrouted_pairs();
    void apply_activity_intervals();

    routes_type routes;
    links_type links;
    devices_type pelgram_devices;
    // Per pass: how often each stack occurs in the links.
    std::unordered_map<const ProtocolStack*, uint4> stack_counts;
    // Per pass: the route ends' numbers, and for an unordered pair of them
    // the first route in key order, under the smaller number: (larger
    // number, position in routes), sorted.
    std::unordered_map<const DeviceBase*, uint4> end_numbers;
    std::vector<std::vector<std::pair<uint4, uint4>>> route_index;
};

} // namespace Tev::Rezevud
