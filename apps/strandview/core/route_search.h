// The route between the previous and the selected node of the graph: a
// shortest-path search (Dijkstra's method) weighted by the links' response
// times, through routers only. Candidates are the routers plus the selected
// node; the walk starts at the previous node, which counts as a candidate
// only when it is a router. Of two candidates at equal distance the lower
// address goes first; of two links joining the same nodes the faster is
// the route's. Sums saturate instead of wrapping round to a short route:
// distances just below 4294967295 (the search's "unreached"), the total at
// 4294967295 ms.
#pragma once

#include "apps/strandview/core/graph_model.h"

#include <string>
#include <vector>

namespace Strandview {

struct RouteResult {
    // Both a previous and a selected node: a search ran.
    bool searched = false;
    bool found = false;
    // The ids of the links on the route, from the selected node back.
    std::vector<uint4> links;
    uint4 total_ms = 0;
    // "Total Route Time (A to B) = N msec"; written also when the walk back
    // broke off, empty when the search found no way.
    std::string log_line;
};

RouteResult find_route(const GraphModel& model);

// a + b, or the cap when the sum goes beyond it.
uint4 saturating_add(uint4 a, uint4 b, uint4 cap);

} // namespace Strandview
