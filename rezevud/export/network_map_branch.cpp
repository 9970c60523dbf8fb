#include "rezevud/export/network_map_branch.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/datalogger_device.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace Tev::Rezevud {

std::vector<std::size_t> order_branch_routes(const std::vector<RouteShape>& routes)
{
    // Walked from the end, each pair of ends knows the cheapest route at or
    // after the current one, so the filter is one pass.
    std::map<std::pair<const void*, const void*>, unsigned long long> cheapest_after;
    std::vector<bool> kept(routes.size(), true);
    for (std::size_t i = routes.size(); i-- > 0;) {
        const RouteShape& route = routes[i];
        const auto ends = std::minmax(route.first, route.last, std::less<const void*>());
        auto [at, fresh] = cheapest_after.emplace(std::pair(ends.first, ends.second), route.cost);
        if (!fresh) {
            if (at->second < route.cost)
                kept[i] = false;
            else
                at->second = route.cost;
        }
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        if (kept[i])
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return routes[a].links < routes[b].links; });
    return order;
}

std::vector<std::size_t> routes_at_addresses(const PelgramNetwork::routes_type& routes, const std::set<uint2>& own)
{
    std::vector<std::size_t> found;
    if (own.empty())
        return found;
    // The key sought mostly lies a little after from: galloping there keeps
    // the steps near, where a search of the whole rest jumps through memory.
    auto first_from = [&](std::size_t from, uint4 key) {
        std::size_t low = from;
        std::size_t high = from;
        for (std::size_t step = 1; high < routes.size() && routes[high].first < key; step *= 2) {
            low = high + 1;
            high = from + step;
        }
        high = std::min(high, routes.size());
        return std::size_t(std::lower_bound(routes.begin() + std::ptrdiff_t(low), routes.begin() + std::ptrdiff_t(high),
                                            key, [](const auto& entry, uint4 wanted) { return entry.first < wanted; }) -
                           routes.begin());
    };
    // The same when the position sought is known to lie at or before bound
    // (at most the end), mostly at it: galloping back from there.
    auto first_upto = [&](std::size_t from, std::size_t bound, uint4 key) {
        std::size_t high = bound;
        std::size_t low = bound;
        for (std::size_t step = 1; low > from;) {
            low = bound - std::min(step, bound - from);
            if (routes[low].first < key)
                break;
            high = low;
            step *= 2;
        }
        return std::size_t(std::lower_bound(routes.begin() + std::ptrdiff_t(low), routes.begin() + std::ptrdiff_t(high),
                                            key, [](const auto& entry, uint4 wanted) { return entry.first < wanted; }) -
                           routes.begin());
    };
    std::vector<bool> is_own(0x10000, false);
    for (uint2 address : own)
        is_own[address] = true;
    const uint4 lowest = *own.begin();
    const uint4 highest = *own.rbegin();
    for (uint2 address : own) {
        const uint4 block = uint4(address) << 16;
        for (std::size_t at = first_from(0, block); at < routes.size() && routes[at].first < block + 0x10000; ++at)
            found.push_back(at);
    }
    for (std::size_t at = 0; at < routes.size() && (routes[at].first >> 16) < highest;) {
        const uint4 start = routes[at].first & 0xffff0000u;
        const uint4 smaller = start >> 16;
        // Only ends above the block's start: the others are in their own
        // block, found above.
        const uint4 from = std::max(lowest, smaller + 1);
        // A block's ends rise by at least one a key, so the first end at or
        // above from lies at most as many keys on as from is above the
        // first end; with every address in use, exactly there.
        const uint4 first_end = routes[at].first & 0xffff;
        if (from > first_end)
            at = first_upto(at, std::min(routes.size(), at + (from - first_end)), start | from);
        for (; at < routes.size() && routes[at].first <= (start | highest); ++at)
            if (is_own[routes[at].first & 0xffff])
                found.push_back(at);
        at = first_from(at, start + 0x10000);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}


SharedPtr<Xml::Element> build_branch(const Model& plan, DeviceBase& server)
{
    const PelgramNetwork& network = plan.get_pelgram_network();
    // A route's key holds its end devices' addresses on their end links,
    // which are among the network's links: the server's are its addresses
    // on the links it ends.
    std::set<uint2> own;
    for (const auto& link : network.get_links())
        if (link->first_device() == &server || link->last_device() == &server)
            own.insert(server.get_pelgram_address_on(*link));
    const PelgramNetwork::routes_type& all = network.get_routes();
    // Each route with whether it starts at the server, found once.
    std::vector<std::pair<const PelgramRoute*, bool>> routes;
    std::vector<RouteShape> shapes;
    for (std::size_t at : routes_at_addresses(all, own)) {
        const PelgramRoute* route = all[at].second;
        const DeviceBase* first = route->first_device();
        const DeviceBase* last = route->last_device();
        if (first != &server && last != &server)
            continue;
        routes.emplace_back(route, first == &server);
        shapes.push_back({first, last, route->cost(), route->get_links().size()});
    }
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    // Each model's search for its element, and each device's check that
    // it is in the plan, is then a look-up.
    NetworkMapIndex index(*root);
    const PlanStationsScope stations(plan);
    for (std::size_t at : order_branch_routes(shapes)) {
        const PelgramRoute& route = *routes[at].first;
        const bool from_first = routes[at].second;
        const PelgramLink& server_end = from_first ? *route.first_link() : *route.last_link();
        std::vector<ProtocolStack*> hops = route.walk();
        if (!from_first)
            std::reverse(hops.begin(), hops.end());
        SharedPtr<Xml::Element> parent;
        for (ProtocolStack* hop : hops)
            parent = hop->get_device()->make_network_map(root, *hop, parent, server, server_end);
    }
    return root;
}

} // namespace Tev::Rezevud
