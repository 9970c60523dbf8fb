#include "apps/strandview/core/route_search.h"

#include <limits>
#include <map>

namespace Strandview {

namespace {

constexpr uint4 infinite = std::numeric_limits<uint4>::max();

struct Candidate {
    bool visited = false;
    uint2 predecessor = 0;
    uint4 distance = infinite;
};

} // namespace

uint4 saturating_add(uint4 a, uint4 b, uint4 cap) { return a > cap || b > cap - a ? cap : a + b; }

RouteResult find_route(const GraphModel& model)
{
    RouteResult result;
    if (!model.selected() || !model.previous())
        return result;
    result.searched = true;
    uint2 from = *model.previous();
    uint2 to = *model.selected();

    std::map<uint2, Candidate> candidates;
    for (const GraphNode& node : model.nodes())
        if (node.record.is_router || node.record.address == to)
            candidates[node.record.address];
    const std::vector<GraphLink>& links = model.links();

    uint2 current = from;
    uint4 distance = 0;
    auto found = candidates.find(current);
    Candidate* current_candidate = found == candidates.end() ? nullptr : &found->second;
    while (true) {
        if (current_candidate)
            current_candidate->visited = true;
        for (const GraphLink& link : links) {
            if (link.first != current && link.second != current)
                continue;
            auto end = candidates.find(link.other_end(current));
            if (end == candidates.end())
                continue;
            // Long ways stay just short of "unreached" rather than wrapping round.
            uint4 tentative = saturating_add(distance, link.response_time, infinite - 1);
            if (tentative < end->second.distance) {
                end->second.distance = tentative;
                end->second.predecessor = current;
            }
        }
        current = 0;
        current_candidate = nullptr;
        uint4 best = infinite;
        // The map runs by address, so the first of equal distances is the lowest.
        for (auto& [address, candidate] : candidates) {
            if (!candidate.visited && candidate.distance < best) {
                best = candidate.distance;
                current = address;
                current_candidate = &candidate;
            }
        }
        distance = best;
        if (current == to || current == 0)
            break;
    }
    if (current == 0)
        return result;

    // Walk back from the selected node along the predecessors; the chain is
    // a tree, but a bound keeps a broken chain from looping.
    uint2 here = to;
    uint2 there = candidates[to].predecessor;
    bool walked = true;
    for (std::size_t steps = 0; here != from; ++steps) {
        // Of two links joining the same nodes the search went by the faster,
        // so the route shows that one.
        const GraphLink* step = nullptr;
        for (const GraphLink& link : links) {
            bool joins = (link.first == here && link.second == there) || (link.first == there && link.second == here);
            if (joins && (!step || link.response_time < step->response_time))
                step = &link;
        }
        if (!step || steps > links.size()) {
            walked = false;
            break;
        }
        result.links.push_back(step->id);
        result.total_ms = saturating_add(result.total_ms, step->response_time, infinite);
        here = there;
        auto next = candidates.find(there);
        there = next == candidates.end() ? 0 : next->second.predecessor;
    }
    result.found = walked;
    if (!walked)
        result.links.clear();
    result.log_line = "Total Route Time (" + std::to_string(from) + " to " + std::to_string(to) +
                      ") = " + std::to_string(result.total_ms) + " msec";
    return result;
}

} // namespace Strandview
