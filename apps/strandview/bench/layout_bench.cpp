// One layout pass of Strandview's graph (write the dot file, run dot, read
// its plain output and place the nodes) at 50, 200 and 500 nodes, against
// running `dot -Tplain` alone on the same file, in one run; then a burst of
// 500 nodes and 600 links reported by the tracker, reduced by the graph
// model, up to the first laid-out graph. Without the toolkit: the canvas's
// shapes and drawing are not in these times. Run by hand:
//   build/apps/strandview/bench/layout_bench [dot program]
#include "apps/strandview/core/graph_model.h"
#include "apps/strandview/core/layout_files.h"
#include "foundation/program_runner.h"
#include "testsupport/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Strandview::NodeRecord node(uint2 address, bool router)
{
    Strandview::NodeRecord record;
    record.address = address;
    record.is_router = router;
    record.has_device = address % 3 != 0;
    record.device_name = "Station" + std::to_string(address);
    record.device_type = 44;
    return record;
}

// A tree of `nodes` nodes below router 1, plus `extra` cross links.
void report_network(Strandview::GraphModel& model, int nodes, int extra, std::mt19937& random)
{
    Strandview::GraphChanges changes;
    for (int i = 2; i <= nodes; ++i) {
        int parent = 1 + int(random() % unsigned(i - 1));
        model.link_added(node(uint2(parent), true), node(uint2(i), i % 4 != 0), 100 + random() % 400, i % 5 == 0,
                         changes);
    }
    for (int i = 0; i < extra; ++i) {
        int a = 1 + int(random() % unsigned(nodes));
        int b = 1 + int(random() % unsigned(nodes));
        if (a != b)
            model.link_added(node(uint2(a), true), node(uint2(b), true), 100 + random() % 400, false, changes);
    }
}

bool run_dot(const std::string& dot, const std::string& input, const std::string& output)
{
    Tev::Win32::ProgramRunner runner(nullptr, StrAsc(dot.c_str()),
                                     StrAsc(("-Tplain -o \"" + output + "\" \"" + input + "\"").c_str()), 30000, 0);
    runner.start();
    return runner.get_outcome() == Tev::Win32::ProgramRunner::event_program_ended::outcome_ended &&
           runner.get_exit_code() == 0;
}

// One pass as the canvas makes it; false when dot failed.
bool pass(Strandview::GraphModel& model, const Strandview::GraphAttributes& attributes, const std::string& dot,
          const std::string& folder)
{
    {
        std::ofstream out(folder + "/temp.dot", std::ios::binary | std::ios::trunc);
        out << Strandview::write_dot_text(model, attributes);
    }
    if (!run_dot(dot, folder + "/temp.dot", folder + "/temp.stv"))
        return false;
    std::ifstream in(folder + "/temp.stv", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto layout = Strandview::read_plain_layout(text.str(), 96, 96, [] { return 7; });
    Strandview::apply_layout(model, layout);
    return layout.width.has_value();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

} // namespace

int main(int argc, char** argv)
{
    std::string dot = argc > 1 ? argv[1] : "dot";
    Tev::Testing::TempDir dir;
    std::string folder = dir.str();
    auto attributes = Strandview::make_graph_attributes(12, "Sans");
    std::cout << std::fixed << std::setprecision(1);
    for (int nodes : {50, 200, 500}) {
        std::mt19937 random{unsigned(nodes)};
        Strandview::GraphModel model;
        report_network(model, nodes, nodes / 5, random);
        std::vector<double> ours, alone;
        for (int round = 0; round < 5; ++round) {
            auto start = Clock::now();
            if (!pass(model, attributes, dot, folder)) {
                std::cerr << "layout_bench: " << dot << " failed\n";
                return 1;
            }
            ours.push_back(seconds_since(start));
            start = Clock::now();
            run_dot(dot, folder + "/temp.dot", folder + "/temp.stv");
            alone.push_back(seconds_since(start));
        }
        double o = median(ours) * 1000;
        double a = median(alone) * 1000;
        std::cout << "layout pass, " << nodes << " nodes, " << model.links().size() << " links: " << o
                  << " ms, dot -Tplain alone " << a << " ms, ratio " << std::setprecision(3) << o / a
                  << std::setprecision(1) << "\n";
    }
    std::vector<double> bursts;
    for (int round = 0; round < 3; ++round) {
        std::mt19937 random(500);
        auto start = Clock::now();
        Strandview::GraphModel model;
        report_network(model, 500, 101, random);
        pass(model, attributes, dot, folder);
        bursts.push_back(seconds_since(start));
    }
    std::cout << "burst of 500 nodes and 600 links to the first laid-out graph: " << median(bursts) * 1000
              << " ms\n";
    return 0;
}
