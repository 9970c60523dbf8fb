// The Pelgram agents' full analysis of a plan (what a loaded plan or any
// change runs) beside the independent checker
// (rezevud/tests/peers/pelgram_checker.py) analysing the same plan in the
// same run, and the time of an edit (a link added, then removed, each
// running the agents). Plans of 200, 1,000 and 3,000 Pelgram loggers: radio
// networks (a hub station and nine leaf stations each, hubs joined in a
// tree over the network) and a grid of network links. Every pair of Pelgram
// devices routes.
//   agents_bench [--rounds=N] [--sizes=200,1000] [--shapes=tree,mesh] [--ours-only]
// --ours-only leaves the checker out (for profiling ours).
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/bench_rates.h"
#include "testsupport/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

// Links a and b through the first possible link whose first end is a port
// of the type.
SharedPtr<DeviceLink> join(Model& model, DeviceBase& a, DeviceBase& b, int4 port_type)
{
    std::vector<SharedPtr<ProtocolStack>> free_a;
    std::vector<SharedPtr<ProtocolStack>> free_b;
    a.list_free_stacks(free_a);
    b.list_free_stacks(free_b);
    std::vector<SharedPtr<DeviceLink>> candidates;
    find_possible_links(candidates, free_a, free_b);
    for (const auto& candidate : candidates)
        if (candidate->get_first()->get_type_id() == port_type)
            return model.add_link(candidate->get_first(), candidate->get_second());
    throw std::runtime_error("no free port to join");
}

SharedPtr<Station> named_station(Model& model, const std::vector<uint4>& types)
{
    auto station = add_test_station(model, types);
    station->set_name(StrAsc(("S" + std::to_string(model.get_stations().size())).c_str()));
    return station;
}

// Radio networks of ten stations (a routing logger and a radio each): the
// hub's radio takes role 0, the leaves' role 1 and join the hub's radio; the
// hub loggers join their parent hub's logger through network ports.
void build_radio_tree(Model& model, uint4 loggers)
{
    std::vector<TestDevice*> hubs;
    for (uint4 made = 0; made < loggers;) {
        auto hub = named_station(model, {routing_logger_type, radio_type});
        TestDevice& hub_logger = device_at(*hub, 0);
        TestDevice& hub_radio = device_at(*hub, 1);
        radio_layer_of(hub_radio).set_radio_role(0);
        join(model, hub_logger, hub_radio, rs232_port);
        if (!hubs.empty())
            join(model, hub_logger, *hubs[(hubs.size() - 1) / 2], net_port);
        hubs.push_back(&hub_logger);
        ++made;
        for (int leaf = 0; leaf < 9 && made < loggers; ++leaf, ++made) {
            auto station = named_station(model, {routing_logger_type, radio_type});
            TestDevice& radio = device_at(*station, 1);
            radio_layer_of(radio).set_radio_role(1);
            join(model, device_at(*station, 0), radio, rs232_port);
            join(model, radio, hub_radio, radio_port);
        }
    }
}

// A grid of network links, each joined to its right and lower neighbours.
void build_link_mesh(Model& model, uint4 loggers)
{
    const uint4 width = uint4(std::ceil(std::sqrt(double(loggers))));
    std::vector<TestDevice*> cells;
    for (uint4 i = 0; i < loggers; ++i) {
        auto station = named_station(model, {network_link_type});
        cells.push_back(&device_at(*station, 0));
        if (i % width != 0)
            join(model, *cells[i - 1], *cells[i], net_port);
        if (i >= width)
            join(model, *cells[i - width], *cells[i], net_port);
    }
}

struct Options {
    Tev::Testing::RowOptions rows;
    std::vector<uint4> sizes = {200, 1000, 3000};
    bool tree = true;
    bool mesh = true;
    bool ours_only = false;
};

void run(const std::string& shape, uint4 loggers, void (*build)(Model&, uint4), const Options& options,
         const Tev::Testing::TempDir& dir)
{
    Model model;
    // Built as a plan is read: the agents sit the building out and make
    // their first full pass at the load's end.
    for (ModelClient* client : model.get_clients())
        client->on_load_begin(model);
    build(model, loggers);
    for (ModelClient* client : model.get_clients())
        client->on_load_end(model);
    std::string file = shape + std::to_string(loggers) + ".xml";
    std::replace(file.begin(), file.end(), ' ', '_');
    const std::string path = (dir / file).string();
    {
        std::ofstream out(path, std::ios::binary);
        out << plan_text(model);
    }
    const int rounds = options.rows.rounds;
    Tev::Testing::PairTimes times;
    for (int round = 0; round < rounds; ++round)
        times.ours.push_back(Tev::Testing::time_call([&] { model.notify_changed(); }));
    const auto peer = options.ours_only ? std::map<std::string, double>()
                                        : Tev::Testing::python_peer_seconds(TEV_CHECKER " --time " + std::to_string(rounds) + " " + path +
                                                        " " TEV_TYPES);
    for (int round = 1; round <= rounds; ++round)
        if (auto found = peer.find("analyse" + std::to_string(round)); found != peer.end())
            times.peer.push_back(found->second);
    const std::string what = "full analysis, " + std::to_string(loggers) + " loggers, " + shape;
    if (options.ours_only)
        std::cout << what << ": " << Tev::Testing::median_of(times.ours) * 1e3 << " ms (median of " << rounds
                  << ")\n";
    else
        Tev::Testing::print_row(std::cout, what, "checker", times, Tev::Testing::Goal{20, true});

    // An edit as the planner makes one: a new logger station's link to the
    // plan's first Pelgram device, then its removal (the agents run on each
    // notice).
    auto station = named_station(model, {routing_logger_type});
    TestDevice& first = device_at(*model.get_stations().front(), 0);
    std::vector<double> add, remove;
    for (int round = 0; round < rounds; ++round) {
        SharedPtr<DeviceLink> link;
        add.push_back(Tev::Testing::time_call([&] { link = join(model, device_at(*station, 0), first, net_port); }));
        remove.push_back(Tev::Testing::time_call([&] { model.remove_link(*link); }));
    }
    std::cout.precision(4);
    std::cout << "edit, " << loggers << " loggers, " << shape << ": add a link "
              << Tev::Testing::median_of(add) * 1e3 << " ms, remove it " << Tev::Testing::median_of(remove) * 1e3
              << " ms (medians of " << rounds << ")\n";
    std::cout.flush();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    options.rows = Tev::Testing::take_row_options(argc, argv);
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--sizes=", 0) == 0) {
            options.sizes.clear();
            std::istringstream list(argument.substr(8));
            for (std::string size; std::getline(list, size, ',');)
                options.sizes.push_back(uint4(std::stoul(size)));
        } else if (argument.rfind("--shapes=", 0) == 0) {
            options.tree = argument.find("tree") != std::string::npos;
            options.mesh = argument.find("mesh") != std::string::npos;
        } else if (argument == "--ours-only") {
            options.ours_only = true;
        }
    }
    register_test_types();
    Tev::Testing::TempDir dir;
    std::cout << "load " << Tev::Testing::load_average() << "\n";
    for (uint4 size : options.sizes) {
        if (options.tree)
            run("radio tree", size, build_radio_tree, options, dir);
        if (options.mesh)
            run("mesh", size, build_link_mesh, options, dir);
    }
    return 0;
}
