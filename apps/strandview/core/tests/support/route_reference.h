// An independent route search in Python for the route tests and the route
// benchmark: a plain Dijkstra (heapq) over the same rules as the canvas's
// (routers carry the way, the previous node starts it, the selected node
// ends it). `route(case)` answers the total or None for one case, a dict
// with "routers", "links" ([a, b, ms] each), "previous" and "selected";
// each user adds the lines that read its cases.
#pragma once

namespace Strandview::Testing {

inline constexpr const char* route_reference_python = R"(
import heapq, json, sys, time

def route(case):
    routers = set(case['routers'])
    start, goal = case['previous'], case['selected']
    allowed = routers | {goal}
    dist = {start: 0}
    done = set()
    heap = [(0, start)]
    while heap:
        d, u = heapq.heappop(heap)
        if u in done:
            continue
        done.add(u)
        if u == goal:
            return d
        for a, b, w in case['links']:
            if u not in (a, b):
                continue
            v = b if a == u else a
            if v in allowed and v not in done and d + w < dist.get(v, 1 << 62):
                dist[v] = d + w
                heapq.heappush(heap, (d + w, v))
    return None
)";

} // namespace Strandview::Testing
