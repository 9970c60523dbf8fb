// The network-map branch a server computer needs: every Pelgram route that
// starts or ends at it, walked outward from the server, each hop's element
// the parent of the next.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/xml.h"
#include "rezevud/model/pelgram_network.h"

#include <cstddef>
#include <set>
#include <vector>

namespace Tev::Rezevud {

class DeviceBase;
class Model;

// What the route filter looks at: the two end devices, the cost and the
// number of links.
struct RouteShape {
    const void* first;
    const void* last;
    unsigned long long cost;
    std::size_t links;
};

// The positions of the routes walked, in walking order: a route goes when
// one at or after it joins the same ends (either way round) more cheaply
// (equal costs all stay); the rest are stably sorted by link count.
std::vector<std::size_t> order_branch_routes(const std::vector<RouteShape>& routes);

// A "network-map" element holding the server's branch of the plan's
// network; no route at the server gives one without children. What a
// device model throws goes on.
SharedPtr<Xml::Element> build_branch(const Model& plan, DeviceBase& server);

} // namespace Tev::Rezevud
