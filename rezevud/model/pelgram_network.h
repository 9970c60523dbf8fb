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
#include "platform/memory.h"
#include "rezevud/model/pelgram_agent.h"
#include "rezevud/model/protocol_stack.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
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
    bool is_dialed() const { return dialed; }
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
    // Whether a device must be dialled is its type's: asked once, as a
    // router asks it of both links for every pair of them each search.
    bool dialed;
    std::size_t position = no_position;
};

// The links of routes found together, as a tree: a node is a route's last
// link and the node of the route it extends, so that routes with a common
// start share it. A plan's routes number up to the square of its devices
// and run through many links each; a route is one node, its links are
// followed back when asked for. Nodes are only ever added, so that a
// route's node stays valid whatever is added after it.
struct PelgramRouteTree {
    static constexpr uint4 root = no_value;
    struct Node {
        PelgramLink* link;
        // The node of the route this one extends; root: the first link.
        uint4 parent;
    };
    std::vector<Node, Platform::LargeBlockAllocator<Node>> nodes;
    // The links the tree keeps alive: those of routes made link by link
    // (the network keeps the links of its pass itself).
    std::vector<SharedPtr<PelgramLink>> kept;
};

class PelgramRoute {
public:
    using links_type = std::vector<PelgramLink*>;

    PelgramRoute() = default;
    explicit PelgramRoute(SharedPtr<PelgramLink> link);
    // The route of the tree's node, whose first two links (second: null
    // for a route of one link), length, cost and packet size limit are
    // known already. The tree outlives the route.
    PelgramRoute(const PelgramRouteTree& tree, uint4 node, uint4 length, PelgramLink* first, PelgramLink* second,
                 uint4 total_cost, uint4 limit)
        : tree(&tree), node(node), length(length), first(first), second(second), total_cost(total_cost), limit(limit)
    {
    }

    // The links in path order, followed back through the tree.
    links_type get_links() const;
    PelgramLink* first_link() const { return first; }
    PelgramLink* last_link() const { return tree->nodes[node].link; }
    void append(SharedPtr<PelgramLink> link);

    // Every stack of every link in path order: each link's stacks are
    // turned so that they run on from where the previous link ended (a
    // junction device's stacks end one link and start the next).
    std::vector<ProtocolStack*> walk() const;
    // The same into path, for a caller walking many routes: path's and
    // links' room is used again (links is left holding the route's links).
    void walk(std::vector<ProtocolStack*>& path, links_type& links) const;
    // Each link in path order with whether the walk runs it from its last
    // stack to its first: visit(const PelgramLink&, bool backwards).
    template <typename Visit>
    void walk_links(Visit&& visit) const
    {
        const links_type path = get_links();
        // Where the walk left the previous link.
        const DeviceBase* at = nullptr;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const PelgramLink& link = *path[i];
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
    // The number of links, as get_links().size() without making the list.
    std::size_t link_count() const { return length; }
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
    // The link before the last; null for a route of one link.
    PelgramLink* link_before_last() const;

    const PelgramRouteTree* tree = nullptr;
    // The tree of a route made link by link, which it shares with its
    // copies.
    std::shared_ptr<PelgramRouteTree> own;
    uint4 node = PelgramRouteTree::root;
    uint4 length = 0;
    PelgramLink* first = nullptr;
    PelgramLink* second = nullptr;
    uint4 total_cost = 0;
    uint4 limit = no_value;
};

class PelgramNetwork : public PelgramAgentBase {
public:
    // Key and route, in key order, one route a key. The routes are the
    // network's: they live until its next pass. They are made when first
    // asked for (on the model's thread, as every analysis).
    using routes_type = std::vector<std::pair<uint4, const PelgramRoute*>>;
    using links_type = std::vector<SharedPtr<PelgramLink>>;
    using devices_type = std::vector<SharedPtr<DeviceBase>>;

    static constexpr uint4 priority = 1;

    explicit PelgramNetwork(Model& model);

    void on_model_changed(Model& model) override;
    void on_load_end(Model& model) override;
    // A rename changes no route: the messages that name the renamed
    // devices are written again, without a pass.
    void on_station_renamed(Model& model, const SharedPtr<Station>& station, const StrAsc& old_name) override;
    void on_device_renamed(Model& model, const SharedPtr<Station>& station, const SharedPtr<DeviceBase>& device,
                           const StrAsc& old_name) override;
    // An activity moves no device, link or route: of the analysis only the
    // activity intervals can differ (activity_changed); an activity added
    // raises those on its own route alone.
    void on_activity_added(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_removed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_changed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    // Runs nothing, as before; the next activity notice then runs the whole
    // analysis, which sees what the properties changed.
    void on_properties_applied(Model& model) override;

    // Recomputes devices, links, routes, messages and activity intervals.
    void analyse();

    // Whether the notice of the activity (added, or else removed or
    // changed) finds the last pass's devices, links and routes those of the
    // plan, so that only activity intervals can differ: asked by the agents
    // that read no intervals (the roles, before this one hears it), which
    // then sit the notice out.
    bool activity_notice_is_local(const ActivityBase& activity, bool added) const;
    // What the last activity notice made of the analysis: a whole pass,
    // changed activity intervals (which the discovery values read), or
    // nothing.
    enum class NoticeOutcome { pass, intervals, none };
    NoticeOutcome get_activity_notice_outcome() const { return notice_outcome; }

    // The first route in key order between the two devices (either way
    // round); routes.end() when there is none.
    routes_type::const_iterator find_route(const DeviceBase* a, const DeviceBase* b) const;
    // The route under the key; routes.end() when there is none.
    routes_type::const_iterator find_key(uint4 key) const;
    // How often the stack ends or crosses a link, counting every occurrence.
    uint4 count_link_ends(const ProtocolStack* stack) const;
    // For each link, by position in get_links(): the smallest packet size
    // limit of the routes that cross it (no_value: none of them has one);
    // empty when no route crosses it.
    const std::vector<std::optional<uint4>>& get_crossing_limits() const { return crossing_limits; }

    const routes_type& get_routes() const
    {
        make_routes();
        return routes;
    }
    const links_type& get_links() const { return links; }
    // The routes that start or end at the device, in key order: searched
    // for once a pass (routes_at_addresses with the device's addresses on
    // the links it ends), then kept for the pass.
    const std::vector<const PelgramRoute*>& routes_at(const DeviceBase& device) const;
    // The routes of routes_at, in its order, each walked outward from the
    // device (a route that ends there walked backwards), kept for the pass
    // with it: every route's stacks in one array, so that a walk of
    // thousands of routes reads them in a row.
    struct WalkedRoute {
        const PelgramRoute* route;
        DeviceBase* first;
        DeviceBase* last;
        uint4 cost;
        uint4 link_count;
        // The route's link at the device.
        const PelgramLink* own_end;
        // Its stacks and their devices: [begin, end) of the walks' hops.
        std::size_t begin;
        std::size_t end;
    };
    struct Walks {
        std::vector<WalkedRoute> routes;
        std::vector<ProtocolStack*> hops;
        std::vector<DeviceBase*> devices;
    };
    const Walks& walks_from(const DeviceBase& device) const;
    const devices_type& get_pelgram_devices() const { return pelgram_devices; }

    // Each device is told of every device no route reaches (its warnings,
    // texts of one table). A list of the plan's faults says each such fault
    // once instead, with what it touches counted. The plan's Pelgram
    // devices fall into islands, each of devices that route to one another;
    // an island whose devices all reach each other lacks routes to exactly
    // the devices outside: each such island but the largest is said as one
    // line, by its devices in device-list order, with how many Pelgram
    // devices lie outside and in how many stations (island_text).
    struct Island {
        std::vector<const DeviceBase*> devices;
        std::size_t outside = 0;
        std::size_t outside_stations = 0;
        // The one device outside, or the one station of those outside
        // (null when there are more).
        const DeviceBase* the_other = nullptr;
        const Station* the_other_station = nullptr;
    };
    const std::vector<Island>& get_islands() const { return islands; }
    // Every other unreached device is said once (unreached_text): how many
    // Pelgram devices outside those islands reach it by no route, and in
    // how many stations; asked for when a list is made.
    struct Unreached {
        const DeviceBase* device = nullptr;
        std::size_t from = 0;
        std::size_t from_stations = 0;
        // The one device or station it is not reached from (null: more).
        const DeviceBase* the_one = nullptr;
        const Station* the_station = nullptr;
    };
    std::vector<Unreached> find_unreached() const;
    static StrAsc unreached_text(const Unreached& unreached);
    // Whether the warning is one of the texts about an unreached device,
    // which the island and unreached lines say.
    bool is_no_route_text(const StrAsc* warning) const;
    // "No Pelgram route joins Lone:KV9_1 with any of the other 1760
    // Pelgram devices of the plan (in 1760 stations)", or the text that
    // names the one device or station outside (plain text).
    static StrAsc island_text(const Island& island);

private:
    // The activity intervals made again on the last pass's routes while its
    // Pelgram devices are still the plan's; the whole analysis otherwise.
    void activity_changed(Model& model, const ActivityBase& activity, bool added);
    // The intervals on the activity's route raised to its own.
    void add_activity_interval(const ActivityBase& activity);
    bool devices_unchanged() const;
    bool analysed = false;
    void collect_devices();
    void collect_links();
    void find_routes();
    void report_unrouted_pairs();
    void apply_activity_intervals();
    // The messages naming the devices again, after a rename.
    void rename_texts(const std::vector<const DeviceBase*>& renamed);
    // The routes and their index from what the pass found, once a pass.
    void make_routes() const;

public:
    // A route as the pass finds it: its node in the tree, first two links
    // (by position; second none for one link) and end devices (by number).
    struct FoundRoute {
        uint4 key;
        uint4 cost;
        uint4 limit;
        uint4 length;
        uint4 first_link;
        uint4 second_link;
        uint4 node;
        uint4 first;
        uint4 last;
    };
    // A pass finds up to the square of the plan's devices.
    using found_type = std::vector<FoundRoute, Platform::LargeBlockAllocator<FoundRoute>>;
    using positions_type = std::vector<uint4, Platform::LargeBlockAllocator<uint4>>;

private:
    // Each activity's route as found (null: none), in the model's order.
    std::vector<const FoundRoute*> activity_routes() const;
    // The pair's route, the first in key order (as find_route gives it),
    // found among the chosen by the keys the two devices' addresses on
    // their links make, without the routes made; null when none.
    const FoundRoute* chosen_route(const DeviceBase* a, const DeviceBase* b) const;
    // Per pass, made when first asked for: each link end's addresses on
    // the links it ends (the halves of its routes' keys).
    mutable std::unordered_map<const DeviceBase*, std::vector<uint2>> end_addresses;
    mutable bool end_addresses_made = false;
    // Per pass, made with those: the chosen routes' keys in their order, and
    // every 64th of them, so that a search of a plan of millions of routes
    // reads a few cache lines rather than one a step.
    mutable std::vector<uint4, Platform::LargeBlockAllocator<uint4>> chosen_keys;
    mutable std::vector<uint4> chosen_key_steps;
    // The place of the key among the chosen; chosen.size() when absent.
    std::size_t chosen_place(uint4 key) const;
    // Per pass: the activity interval each stack on an activity's route
    // took (the largest of those routes'), kept up with the additions.
    std::unordered_map<ProtocolStack*, uint4> crossing_intervals;
    NoticeOutcome notice_outcome = NoticeOutcome::pass;
    // Per pass: the routes found (those of each search round, the best of
    // a key's), and the position of each key's best in key order.
    found_type found;
    positions_type chosen;
    PelgramRouteTree route_tree;
    std::vector<std::optional<uint4>> crossing_limits;
    // Made from found when first asked for.
    mutable bool routes_made = false;
    mutable routes_type routes;
    mutable std::vector<PelgramRoute> route_store;
    mutable std::unordered_map<const DeviceBase*, std::vector<const PelgramRoute*>> device_routes;
    mutable std::unordered_map<const DeviceBase*, Walks> device_walks;
    links_type links;
    devices_type pelgram_devices;
    // Per pass: how often each stack occurs in the links.
    std::unordered_map<const ProtocolStack*, uint4> stack_counts;
    // Per pass: the numbers of the Pelgram devices (their places in
    // pelgram_devices) and of the links' other ends, and for an unordered
    // pair of them
    // the first route in key order, under the smaller number: (larger
    // number, position in routes), sorted.
    std::unordered_map<const DeviceBase*, uint4> end_numbers;
    mutable std::vector<std::vector<std::pair<uint4, uint4>>> route_index;
    // Per pass: the messages about unreached devices, which the devices
    // point into; each Pelgram device's text in it (no_value: every device
    // reaches it) and how many devices have each text.
    std::shared_ptr<std::vector<StrAsc>> no_route_table;
    std::vector<uint4> no_route_text_of;
    std::vector<uint4> no_route_holders;
    // Per pass: the islands a list says, and their devices.
    std::vector<Island> islands;
    std::unordered_set<const DeviceBase*> in_island_lines;
    void find_islands(const std::vector<uint4>& starts, const std::vector<uint4, Platform::LargeBlockAllocator<uint4>>& partners);
    // Per pass: whether the models added warnings of their own while their
    // links were asked about.
    bool link_warnings = false;
};

// The positions, in key order, of the routes whose key holds one of the
// addresses (own: the server's). A plan's routes number up to the square
// of its devices and are sorted by key ((smaller address << 16) | larger),
// so these are found by search: the blocks of keys that start with one of
// the addresses, and in each block of a smaller start the keys whose end
// lies between the lowest and the highest of them (a block without one is
// passed over with one search).
std::vector<std::size_t> routes_at_addresses(const PelgramNetwork::routes_type& routes, const std::set<uint2>& own);

} // namespace Tev::Rezevud
