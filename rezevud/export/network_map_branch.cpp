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

SharedPtr<Xml::Element> build_branch(const Model& plan, DeviceBase& server)
{
    // The routes at the server, each walked from the server outward.
    const PelgramNetwork::Walks& walks = plan.get_pelgram_network().walks_from(server);
    std::vector<RouteShape> shapes;
    shapes.reserve(walks.routes.size());
    for (const PelgramNetwork::WalkedRoute& route : walks.routes)
        shapes.push_back({route.first, route.last, route.cost, route.link_count});
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    // Each model's search for its element, and each device's check that
    // it is in the plan, is then a look-up.
    NetworkMapIndex index(*root);
    const PlanStationsScope stations(plan);
    const std::vector<std::size_t> order = order_branch_routes(shapes);
    // The plan's devices lie far apart in memory: a few routes ahead, each
    // hop's device is fetched before its model is asked for its entry.
    constexpr std::size_t ahead = 4;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + ahead < order.size()) {
            const PelgramNetwork::WalkedRoute& next = walks.routes[order[i + ahead]];
            for (std::size_t hop = next.begin; hop < next.end; ++hop)
                __builtin_prefetch(walks.devices[hop]);
        }
        const PelgramNetwork::WalkedRoute& route = walks.routes[order[i]];
        SharedPtr<Xml::Element> parent;
        for (std::size_t hop = route.begin; hop < route.end; ++hop)
            parent = walks.devices[hop]->make_network_map(root, *walks.hops[hop], parent, server, *route.own_end);
    }
    return root;
}

} // namespace Tev::Rezevud
