// The route search between two selected nodes on graphs of 500 and 4094
// nodes (a Pelgram network's most), against a plain Dijkstra in Python
// (heapq) on the same graph, in one run. The search scans every link in
// every round, as the canvas's does at each selection and link change. Run
// by hand:
//   build/apps/strandview/bench/route_bench
#include "apps/strandview/core/route_search.h"
#include "apps/strandview/core/tests/support/route_reference.h"
#include "testsupport/process.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The Python search timed alone, the median of five runs in ms.
const std::string reference = std::string(Strandview::Testing::route_reference_python) + R"(
case = json.loads(sys.stdin.read())
times = []
for round in range(5):
    began = time.perf_counter()
    route(case)
    times.append(time.perf_counter() - began)
times.sort()
print(times[len(times) // 2] * 1000)
)";

Strandview::NodeRecord record(uint2 address, bool router)
{
    Strandview::NodeRecord node;
    node.address = address;
    node.is_router = router;
    return node;
}

} // namespace

int main()
{
    std::cout << std::fixed << std::setprecision(2);
    for (int nodes : {500, 4094}) {
        std::mt19937 random{unsigned(nodes)};
        Strandview::GraphModel model;
        Strandview::GraphChanges changes;
        std::ostringstream json;
        json << "{\"routers\": [";
        std::vector<bool> router(std::size_t(nodes) + 1);
        for (int n = 1; n <= nodes; ++n)
            router[std::size_t(n)] = n % 5 != 0;
        bool first = true;
        for (int n = 1; n <= nodes; ++n)
            if (router[std::size_t(n)]) {
                json << (first ? "" : ", ") << n;
                first = false;
            }
        json << "], \"links\": [";
        // A tree plus a fifth more cross links.
        first = true;
        auto link = [&](int a, int b, uint4 time) {
            model.link_added(record(uint2(a), router[std::size_t(a)]), record(uint2(b), router[std::size_t(b)]), time,
                             false, changes);
            json << (first ? "" : ", ") << "[" << a << ", " << b << ", " << time << "]";
            first = false;
        };
        for (int n = 2; n <= nodes; ++n)
            link(1 + int(random() % unsigned(n - 1)), n, 50 + random() % 500);
        for (int i = 0; i < nodes / 5; ++i) {
            int a = 1 + int(random() % unsigned(nodes));
            int b = 1 + int(random() % unsigned(nodes));
            if (a != b)
                link(a, b, 50 + random() % 500);
        }
        // The two farthest-apart leaves of the address range.
        uint2 previous = 5;
        uint2 selected = uint2(nodes - nodes % 5);
        json << "], \"previous\": " << previous << ", \"selected\": " << selected << "}";
        model.select(previous);
        model.select(selected);

        std::vector<double> ours;
        Strandview::RouteResult result;
        for (int round = 0; round < 5; ++round) {
            auto start = Clock::now();
            result = Strandview::find_route(model);
            ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(ours.begin(), ours.end());
        auto python = Tev::Testing::run_python(reference, {}, json.str());
        if (python.exit_code != 0) {
            std::cerr << "route_bench: the Python search failed: " << python.err << "\n";
            return 1;
        }
        double theirs = std::stod(python.out);
        std::cout << "route search, " << nodes << " nodes, " << model.links().size() << " links ("
                  << (result.found ? "found, " + std::to_string(result.links.size()) + " hops" : "no route")
                  << "): " << ours[2] << " ms, Python heapq " << theirs << " ms, ratio " << ours[2] / theirs << "\n";
    }
    return 0;
}
