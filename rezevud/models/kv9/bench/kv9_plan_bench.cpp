// A plan of 1000 KV9s read into a model, written back and exported as the
// server's network map, beside Python's ElementTree parsing and writing the
// same file and building the same map element by element, timed in turns
// in the same run. Every fourth KV9 is on an RS-485 bus with the next and
// has PPP to the one after that; the map holds every KV9 below the server
// computer.
//   kv9_plan_bench [--rounds=N] [--rows-only]
#include "foundation/xml.h"
#include "rezevud/bench/etree_peer.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/test_devices.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/peer_process.h"
#include "testsupport/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;
namespace K = Kv9Port;

constexpr std::size_t logger_count = 1000;

struct Kv9Plan {
    Model model;
    DeviceBase* server = nullptr;
    std::vector<DevKv9*> loggers;
};

void make_plan(Kv9Plan& plan)
{
    Model& model = plan.model;
    plan.server = Testing::add_test_station(model, {Testing::server_computer_type})->get_devices().at(0).get();
    const uint4 variants[] = {Kv9Type::kv9, Kv9Type::wifi, Kv9Type::jx294, Kv9Type::jx271};
    for (std::size_t i = 0; i < logger_count; ++i) {
        auto station = SharedPtr<Station>::make(model.new_id());
        model.add_station(station);
        station->set_name(("Station " + std::to_string(i)).c_str());
        SharedPtr<DeviceBase> logger = DeviceCreator::make_device(variants[i % 4], model.new_id());
        station->add_device(logger);
        auto& kv9 = dynamic_cast<DevKv9&>(*logger);
        kv9.set_security_codes(uint2(1000 + i), 2, 3);
        plan.loggers.push_back(&kv9);
    }
    for (std::size_t i = 0; i + 2 < logger_count; i += 4) {
        model.add_link(plan.loggers[i]->port(K::comc1_rs485), plan.loggers[i + 1]->port(K::comc1_rs485));
        model.add_link(plan.loggers[i]->port(K::ppp_sdc7), plan.loggers[i + 2]->port(K::ppp_sdc8));
    }
}

// The map with every KV9's element, reached through its CPI port.
SharedPtr<Xml::Element> make_map(Kv9Plan& plan)
{
    SharedPtr<Xml::Element> map(new Xml::Element(u"network-map"));
    // The walk's one index of the map's devices, as an export keeps it.
    NetworkMapIndex index(*map);
    ProtocolStack* server_port = plan.server->get_stacks().front().get_rep();
    for (DevKv9* logger : plan.loggers) {
        ProtocolStack& own = *logger->port(K::cpi);
        PelgramLink hop({server_port, &own});
        logger->make_network_map(map, own, map, *plan.server, hop);
    }
    return map;
}

// Ours: the map made from the plan and written as text; the bytes.
std::size_t export_map(Kv9Plan& plan)
{
    std::ostringstream out;
    make_map(plan)->output(out);
    return out.str().size();
}

} // namespace

int main(int argc, char** argv)
{
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    register_device_types();
    register_kv9_models();
    Testing::register_test_types();
    Tev::Testing::TempDir dir;
    Kv9Plan plan;
    make_plan(plan);

    const std::string plan_file = (dir / "kv9.xml").string();
    const std::string written = (dir / "written.xml").string();
    const std::string map_file = (dir / "map.xml").string();
    {
        std::ofstream out(plan_file, std::ios::binary);
        write_plan_xml(out, plan.model);
    }
    {
        std::ofstream out(map_file, std::ios::binary);
        make_map(plan)->output(out);
    }
    const std::size_t map_bytes = export_map(plan);
    std::cout << "plan of " << logger_count << " KV9s, " << std::filesystem::file_size(plan_file)
              << " bytes; its map " << map_bytes << " bytes\n";
    std::cout << "load " << Tev::Testing::load_average() << "\n";

    Testing::EtreePeer peer(TEV_ETREE_PEER);
    Testing::print_plan_rows(peer, options.rounds, "plan of 1000 KV9s, every fourth on RS-485 and PPP,", plan_file,
                             written);

    Tev::Testing::PeerProcess builder({Tev::Testing::python_program(), TEV_MAP_PEER});
    builder.send("load " + map_file);
    if (builder.wait_for("load ", 0, 120000).empty()) {
        std::cerr << "the ElementTree peer did not load the map\n";
        return 1;
    }
    auto ours = [&] { return Tev::Testing::time_call([&] { export_map(plan); }); };
    auto theirs = [&] {
        std::size_t before = builder.line_count();
        builder.send("build");
        std::string line = builder.wait_for("build ", before, 120000);
        std::istringstream in(line.substr(line.find(' ') + 1));
        in.imbue(std::locale::classic());
        double seconds = 0;
        in >> seconds;
        return seconds;
    };
    auto times = Tev::Testing::time_pair(options.rounds, ours, theirs);
    Tev::Testing::print_row(std::cout, "1000 KV9s' network-map elements made from the plan and written",
                            "Python ElementTree building and writing the same map element by element", times,
                            Tev::Testing::Goal{1.0});
    return 0;
}
