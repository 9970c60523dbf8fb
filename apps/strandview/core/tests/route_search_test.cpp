/*
 * Checks find_route in two ways: on small graphs with answers worked out by hand, and on random
 * graphs against a separate Python search. Each model is built link by link, then two nodes are
 * selected in order, and the search reads both from the model. The random test collects its totals
 * while writing one JSON line per graph, so a single Python run answers them all and the two lists
 * are compared by position.
 */
#include "apps/strandview/core/route_search.h"

#include "apps/strandview/core/tests/support/route_reference.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strandview::find_route;
using Strandview::GraphChanges;
using Strandview::GraphModel;
using Strandview::NodeRecord;

// The order of the fields matters, because the tables fill it by position: {7, 9, 180} joins 7 and
// 9 with a time of 180, which the log line reports in msec.
struct RouteLink {
    uint2 first;
    uint2 second;
    uint4 time;
};

// A graph from its links; the routers are listed, every other node is a leaf.
GraphModel graph(const std::vector<RouteLink>& links, const std::vector<uint2>& routers)
{
    // Nodes enter the model only as the ends of links, so an address in routers that has no link
    // is absent from the result.
    GraphModel model;
    auto record = [&](uint2 address) {
        NodeRecord node;
        node.address = address;
        node.is_router = std::find(routers.begin(), routers.end(), address) != routers.end();
        return node;
    };
    for (const RouteLink& link : links) {
        GraphChanges changes;
        model.link_added(record(link.first), record(link.second), link.time, false, changes);
    }
    return model;
}

// The route's links as "a-b" pairs, from the selected node back.
std::vector<std::string> route_pairs(const GraphModel& model, const std::vector<uint4>& ids)
{
    // The ids set the order of the pairs, but each pair keeps its ends as the link was added. In
    // the second case the way back from 12 reads "9-12", "20-9", "7-20", because that link was
    // given as {20, 9}. An id that matches no link adds nothing, so the comparison with the
    // expected route fails.
    std::vector<std::string> pairs;
    for (uint4 id : ids)
        for (const auto& link : model.links())
            if (link.id == id)
                pairs.push_back(std::to_string(link.first) + "-" + std::to_string(link.second));
    return pairs;
}

// In the second case the way over 20 costs 10 + 20 + 20 + 10 = 60 and beats 10 + 100 + 10 = 120.
// In the tie case the links through 3 come first in the list, so taking the first way found would
// not give the expected 2. In the last case the sum of 6000000000 is capped at 4294967295.
TEST(RouteSearch, FindsTheShortestWayThroughRoutersOnly)
{
    const struct {
        const char* name;
        std::vector<RouteLink> links;
        std::vector<uint2> routers;
        uint2 previous;
        uint2 selected;
        bool found;
        // Compared only when a route is expected; the zeros in the other rows are fillers.
        uint4 total;
        std::vector<std::string> route;
        std::string log;
    } cases[] = {
        {"a direct link is the route", {{7, 9, 180}}, {7, 9}, 7, 9, true, 180, {"7-9"},
         "Total Route Time (7 to 9) = 180 msec"},
        {"leaf to leaf through routers, the faster way", {{5, 7, 10}, {7, 9, 100}, {9, 12, 10}, {7, 20, 20}, {20, 9, 20}},
         {7, 9, 20}, 5, 12, true, 60, {"9-12", "20-9", "7-20", "5-7"}, "Total Route Time (5 to 12) = 60 msec"},
        {"two leaves joined only through a leaf have no route", {{1, 2, 10}, {2, 3, 10}}, {}, 1, 3, false, 0, {}, ""},
        {"a faster way through a leaf is not taken", {{1, 2, 10}, {2, 3, 10}, {1, 4, 50}, {4, 3, 50}}, {1, 4}, 1, 3,
         true, 100, {"4-3", "1-4"}, "Total Route Time (1 to 3) = 100 msec"},
        {"of equal distances the lower address goes first", {{1, 3, 10}, {3, 10, 10}, {1, 2, 10}, {2, 10, 10}},
         {1, 2, 3, 10}, 1, 10, true, 20, {"2-10", "1-2"}, "Total Route Time (1 to 10) = 20 msec"},
        {"of two links between the same nodes the faster", {{1, 2, 90}, {1, 2, 30}}, {1, 2}, 1, 2, true, 30,
         {"1-2"}, "Total Route Time (1 to 2) = 30 msec"},
        {"disconnected parts", {{1, 2, 10}, {3, 4, 10}}, {1, 2, 3, 4}, 1, 4, false, 0, {}, ""},
        {"a total beyond 32 bits saturates instead of wrapping", {{1, 2, 3000000000u}, {2, 3, 3000000000u}}, {1, 2, 3},
         1, 3, true, 4294967295u, {"2-3", "1-2"}, "Total Route Time (1 to 3) = 4294967295 msec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphModel model = graph(c.links, c.routers);
        // The order of the two calls gives the direction: the first node becomes the start named
        // in the log line, the second the end.
        model.select(c.previous);
        model.select(c.selected);
        auto result = find_route(model);
        EXPECT_TRUE(result.searched);
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(route_pairs(model, result.links), c.route);
        EXPECT_EQ(result.log_line, c.log);
        if (c.found) {
            EXPECT_EQ(result.total_ms, c.total);
        }
    }
}

// A search that could not start is told apart from one that found nothing: searched stays false
// until a second node is selected.
TEST(RouteSearch, NeedsTwoSelectedNodes)
{
    GraphModel model = graph({{7, 9, 180}}, {7, 9});
    EXPECT_FALSE(find_route(model).searched);
    model.select(uint2(7));
    EXPECT_FALSE(find_route(model).searched);
    model.select(uint2(9));
    EXPECT_TRUE(find_route(model).found);
}

// The independent search answers one total (or "none") per case line.
const std::string reference = std::string(Strandview::Testing::route_reference_python) + R"(
for line in sys.stdin:
    total = route(json.loads(line))
    print('none' if total is None else total)
)";

TEST(RouteSearch, AgreesWithAnIndependentSearchOnRandomGraphs)
{
    // A fixed seed gives the same graphs on every run, so the index in a failure message leads
    // back to the same graph.
    std::mt19937 random(61);
    std::ostringstream input;
    std::vector<std::string> ours;
    for (int round = 0; round < 300; ++round) {
        // Between 2 and 26 nodes, each a router with a chance of about two in three.
        int nodes = 2 + int(random() % 25);
        std::vector<uint2> routers;
        for (int n = 1; n <= nodes; ++n)
            if (random() % 3 != 0)
                routers.push_back(uint2(n));
        std::vector<RouteLink> links;
        // From nodes - 1 up to 3 * nodes - 2 draws, so 9 to 28 for 10 nodes. Draws that join a
        // node to itself are dropped, while repeated pairs stay as parallel links.
        int link_count = nodes - 1 + int(random() % (nodes * 2));
        for (int l = 0; l < link_count; ++l) {
            uint2 a = uint2(1 + random() % nodes);
            uint2 b = uint2(1 + random() % nodes);
            if (a != b)
                links.push_back({a, b, uint4(1 + random() % 1000)});
        }
        GraphModel model = graph(links, routers);
        // With every draw dropped the model is empty, and the remainder by its size below would
        // divide by zero. Skipping here adds to neither ours nor input, which keeps the two in
        // step.
        if (model.nodes().size() < 2)
            continue;
        uint2 previous = model.nodes()[random() % model.nodes().size()].record.address;
        uint2 selected = previous;
        while (selected == previous)
            selected = model.nodes()[random() % model.nodes().size()].record.address;
        model.select(previous);
        model.select(selected);
        auto result = find_route(model);
        ours.push_back(result.found ? std::to_string(result.total_ms) : "none");

        input << "{\"previous\": " << previous << ", \"selected\": " << selected << ", \"routers\": [";
        for (std::size_t i = 0; i < routers.size(); ++i)
            input << (i ? ", " : "") << routers[i];
        input << "], \"links\": [";
        for (std::size_t i = 0; i < links.size(); ++i)
            input << (i ? ", " : "") << "[" << links[i].first << ", " << links[i].second << ", " << links[i].time << "]";
        input << "]}\n";
    }
    auto python = Tev::Testing::run_python(reference, {}, input.str());
    ASSERT_EQ(python.exit_code, 0) << python.err;
    std::vector<std::string> theirs = Tev::Testing::lines_of(python.out);
    // Has to stop the test on a mismatch, since the loop below indexes theirs by the positions of
    // ours.
    ASSERT_EQ(theirs.size(), ours.size());
    int found = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i], theirs[i]) << "graph " << i;
        found += ours[i] != "none";
    }
    // Guards against agreement that proves little, such as both searches answering "none" for
    // every graph.
    EXPECT_GT(found, 30) << "the graphs exercise found routes too";
    EXPECT_LT(found, int(ours.size())) << "and missing ones";
}

} // namespace
