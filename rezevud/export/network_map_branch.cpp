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
    // Each route with whether it starts at the server.
    std::vector<std::pair<const PelgramRoute*, bool>> routes;
    std::vector<RouteShape> shapes;
    for (const PelgramRoute* route : plan.get_pelgram_network().routes_at(server)) {
        const DeviceBase* first = route->first_device();
        const DeviceBase* last = route->last_device();
        routes.emplace_back(route, first == &server);
        shapes.push_back({first, last, route->cost(), route->link_count()});
    }
    SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
    // Each model's search for its element, and each device's check that
    // it is in the plan, is then a look-up.
    NetworkMapIndex index(*root);
    const PlanStationsScope stations(plan);
    // The hops of every route walked first, in walking order, with each
    // hop's device: the plan's routes, links and stacks lie far apart in
    // memory, and one loop over them all fetches them together rather than
    // one by one between the models' work.
    struct Walked {
        const PelgramLink* server_end;
        std::size_t end;
    };
    std::vector<Walked> walked;
    std::vector<ProtocolStack*> hops;
    std::vector<DeviceBase*> devices;
    {
        const std::vector<std::size_t> order = order_branch_routes(shapes);
        walked.reserve(order.size());
        std::vector<ProtocolStack*> path;
        PelgramRoute::links_type links;
        for (std::size_t at : order) {
            const PelgramRoute& route = *routes[at].first;
            const bool from_first = routes[at].second;
            route.walk(path, links);
            if (!from_first)
                std::reverse(path.begin(), path.end());
            hops.insert(hops.end(), path.begin(), path.end());
            walked.push_back({from_first ? route.first_link() : route.last_link(), hops.size()});
        }
        devices.reserve(hops.size());
        for (ProtocolStack* hop : hops)
            devices.push_back(hop->get_device());
    }
    // A few routes ahead, each hop's device is fetched before its model is
    // asked for its entry.
    constexpr std::size_t ahead = 4;
    std::size_t start = 0;
    for (std::size_t i = 0; i < walked.size(); ++i) {
        if (i + ahead < walked.size())
            for (std::size_t h = walked[i + ahead - 1].end; h < walked[i + ahead].end; ++h)
                __builtin_prefetch(devices[h]);
        SharedPtr<Xml::Element> parent;
        for (std::size_t h = start; h < walked[i].end; ++h)
            parent = devices[h]->make_network_map(root, *hops[h], parent, server, *walked[i].server_end);
        start = walked[i].end;
    }
    return root;
}

} // namespace Tev::Rezevud
