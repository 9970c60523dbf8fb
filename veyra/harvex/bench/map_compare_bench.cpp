// The network-map comparison of a planned map of 5,000 devices (a tenth of
// them moved under another parent, a tenth new, a tenth with a changed
// setting) with the server's map, beside the Python peer's comparison
// (tests/peers/map_changes_peer.py, ElementTree) of the same two files, timed
// in turns. The goal: at least 10 times the peer's rate.
// Two rows: ours compares the trees read once before the first round (by
// then the peer's process has taken the caches), and ours compares trees
// read just before each round, as the peer's process reads its own before
// it times its comparison. The comparison is the same; only what the
// caches hold differs.
//   map_compare_bench [--rounds=N] [--size=N]
#include "testsupport/bench_pairs.h"
#include "testsupport/process.h"
#include "veyra/harvex/map_comparison.h"
#include "veyra/harvex/network_map_xml.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Veyra::Harvex;
using Element = Tev::Xml::Element;
using ElementHandle = Tev::SharedPtr<Element>;

Element& add_device(Element& parent, const std::string& name, uint4 type, const char* value)
{
    ElementHandle device = MapXml::append_element(parent, MapXml::device);
    device->get_attr_str(MapXml::name) = Tev::StrUni(name.c_str(), true);
    device->set_attr_uint4(type, MapXml::type);
    ElementHandle settings = MapXml::append_element(*device, MapXml::settings);
    for (uint4 id : {2u, 11u, 43u, 48u}) {
        ElementHandle setting = MapXml::append_element(*settings, MapXml::setting);
        setting->set_attr_uint4(id, MapXml::id);
        setting->set_cdata(Tev::StrUni(id == 43 ? value : "12", true));
    }
    return *device;
}

// Trees of stations a few levels deep: a root every 50 devices, the others
// under a random earlier device of their root's branch.
void build(std::size_t size, ElementHandle& server, ElementHandle& planned)
{
    std::mt19937 random(86);
    server = ElementHandle(new Element(MapXml::network_map));
    planned = ElementHandle(new Element(MapXml::network_map));
    MapXml::append_element(*server, MapXml::custom_modem_types);
    std::vector<Element*> in_server(size, nullptr);
    std::vector<Element*> in_plan(size, nullptr);
    std::vector<Element*> plan_roots;
    for (std::size_t i = 0; i < size; ++i) {
        std::string const name = "device" + std::to_string(i);
        uint4 const type = uint4(1 + i % 9);
        bool const root = i % 50 == 0;
        std::size_t const branch_start = i - i % 50;
        std::size_t const parent = root ? 0 : branch_start + random() % (i - branch_start);
        unsigned const fate = unsigned(random() % 10);   // 0 new, 1 moved, 2 changed
        if (fate != 0 || root) {
            Element* server_parent = root || in_server[parent] == nullptr ? server.get_rep() : in_server[parent];
            in_server[i] = &add_device(*server_parent, name, type, "a");
        }
        Element* plan_parent = root ? planned.get_rep() : in_plan[parent];
        if (fate == 1 && !root)
            plan_parent = plan_roots[random() % plan_roots.size()];
        in_plan[i] = &add_device(*plan_parent, name, type, fate == 2 ? "b" : "a");
        if (root)
            plan_roots.push_back(in_plan[i]);
    }
}

void write_file(const std::string& path, Element& root)
{
    std::ofstream out(path, std::ios::binary);
    MapXml::write_document(out, root);
}

ElementHandle read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return MapXml::read_document(in);
}

} // namespace

int main(int argc, char** argv)
{
    Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    std::size_t size = 5000;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--size=", 0) == 0)
            size = std::stoul(std::string(argv[i]).substr(7));
    ElementHandle server;
    ElementHandle planned;
    build(size, server, planned);
    std::string const server_path = Tev::Testing::write_temp_file("", "tev-map-server");
    std::string const planned_path = Tev::Testing::write_temp_file("", "tev-map-planned");
    write_file(server_path, *server);
    write_file(planned_path, *planned);
    // Both sides read the same two files.
    server = read_file(server_path);
    planned = read_file(planned_path);
    std::size_t changes = 0;
    std::string const peer = TEV_PEER;
    auto compare = [&] {
        return Tev::Testing::time_call([&] { changes = make_network_map_changes(server, planned)->child_count(); });
    };
    auto run_peer = [&] {
        auto result =
            Tev::Testing::run_process({Tev::Testing::python_program(), peer, "time", server_path, planned_path, "1"});
        return result.exit_code == 0 ? std::stod(result.out) : 0.0;
    };
    auto times = Tev::Testing::time_pair(options.rounds, compare, run_peer);
    auto fresh_times = Tev::Testing::time_pair(
        options.rounds,
        [&] {
            server = ElementHandle();
            planned = ElementHandle();
            server = read_file(server_path);
            planned = read_file(planned_path);
            return compare();
        },
        run_peer);
    std::remove(server_path.c_str());
    std::remove(planned_path.c_str());
    std::cout << "map of " << size << " devices, " << changes << " changes; load " << Tev::Testing::load_average()
              << "\n";
    Tev::Testing::print_row(std::cout, "network-map comparison, " + std::to_string(size) + " devices, trees read once",
                            "Python ElementTree peer, same files", times, Tev::Testing::Goal{10, true});
    Tev::Testing::print_row(std::cout,
                            "network-map comparison, " + std::to_string(size) + " devices, trees read before each round",
                            "Python ElementTree peer, same files", fresh_times, Tev::Testing::Goal{10, true});
    return 0;
}
