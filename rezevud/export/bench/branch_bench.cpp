// build_branch over a plan of 3,800 KV9 dataloggers, 19 behind each of 200
// YV520 network links, the first on the link's SDC7 port (a QR I/O port
// takes one link) and each other on the one before (a plan holds at most
// 4,092 Pelgram devices, addresses 2 to 4093); one link in five reached
// through a TCP client port of the server computer's own (a port takes one
// link and one of the server's addresses from 4000 up) at the link's IP
// address, the others calling its call-back port. Beside a Python
// ElementTree peer (branch_etree.py) building the same
// branch from the same route list (the routes at the server, in analysis
// order, each with its hops' elements from the server outwards), finding
// each hop's element in a dictionary. Both drop and order the routes alike
// and make the same elements; the peer's counts are checked against ours.
//   branch_bench [--rounds=N] [--links=200] [--loggers-per-link=19] [--ours-only]
// --ours-only builds ours the rounds' number of times, without the peer
// (for profiling ours).
#include "rezevud/export/network_map_branch.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcpip_host.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/netlink/dev_yv520.h"
#include "rezevud/models/netlink/netlink_models.h"
#include "rezevud/models/netlink/tests/support/netlink_plan.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;
using ElementHandle = SharedPtr<Tev::Xml::Element>;

struct Options {
    Tev::Testing::RowOptions rows;
    int links = 200;
    int loggers_per_link = 19;
    bool ours_only = false;
};

// The model gives each Pelgram device a free address as it is added.
DeviceBase& add_device(Model& model, uint4 type, const std::string& station)
{
    SharedPtr<Station> made = Testing::add_test_station(model, {type});
    made->set_name(station.c_str());
    return *made->get_devices().front();
}

// The first link the two devices' free ports offer, added.
bool link_first(Model& model, DeviceBase& a, DeviceBase& b)
{
    const SharedPtr<DeviceLink> offered = Testing::first_possible_link(a, b);
    return offered && model.add_link(offered->get_first(), offered->get_second());
}

DevHarvex& build_plan(Model& model, const Options& options)
{
    const Testing::QuietClients quiet(model);
    model.set_model_prefix("Net");
    auto& server = dynamic_cast<DevHarvex&>(add_device(model, harvex_type_code, "Office"));
    SharedPtr<ProtocolStack> callback = server.make_stack(DevHarvex::tcp_callback_port);
    for (int i = 0; i < options.links; ++i) {
        DeviceBase& link = add_device(model, yv520_type_code, "Mast" + std::to_string(i));
        // The address the server's client port connects to.
        dynamic_cast<TcpIpHost&>(link).get_interfaces().front()->set_address(
            ("10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1)).c_str());
        SharedPtr<DeviceLink> joined =
            // A TCP client port takes one link: the server makes one a link.
            i % 5 == 0 ? model.add_link(server.make_stack(DevHarvex::tcp_client_port),
                                        Testing::netlink_stack(link, NetlinkStack::tcp_server))
                       : model.add_link(callback, Testing::netlink_stack(link, NetlinkStack::tcp_client));
        if (!joined)
            throw std::runtime_error("a network link does not join the server computer");
        DevKv9* before = nullptr;
        for (int j = 0; j < options.loggers_per_link; ++j) {
            auto& logger = dynamic_cast<DevKv9&>(
                add_device(model, Kv9Type::kv9, "Site" + std::to_string(i) + "_" + std::to_string(j)));
            if (before == nullptr ? !model.add_link(Testing::netlink_stack(link, NetlinkStack::sdc7),
                                                    logger.port(Kv9Port::sdc7))
                                  : !link_first(model, *before, logger))
                throw std::runtime_error("a logger does not join its network link or the logger before");
            before = &logger;
        }
    }
    return server;
}

std::string json_text(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string utf8(const Tev::StrUni& text)
{
    return text.to_utf8().c_str();
}

std::string element_json(Tev::Xml::Element& element)
{
    std::ostringstream out;
    out << "[" << json_text(utf8(element.get_attr_str(u"name"))) << ","
        << json_text(utf8(element.get_attr_str(u"type"))) << ",[";
    bool first = true;
    for (const ElementHandle& holder : element)
        if (holder->get_name() == Tev::StrUni(u"settings"))
            for (const ElementHandle& setting : *holder) {
                out << (first ? "" : ",") << "[" << json_text(utf8(setting->get_attr_str(u"id"))) << ","
                    << json_text(utf8(setting->get_cdata())) << "]";
                first = false;
            }
    out << "]]";
    return out.str();
}

struct Counts {
    std::size_t devices = 0;
    std::size_t settings = 0;
};

void count(const Tev::Xml::Element& element, Counts& counts)
{
    for (const ElementHandle& child : element) {
        if (child->get_name() == Tev::StrUni(u"device"))
            ++counts.devices;
        else if (child->get_name() == Tev::StrUni(u"setting"))
            ++counts.settings;
        count(*child, counts);
    }
}

// The route list the peer builds from: the routes at the server in
// analysis order, each with the elements its hops give on the built
// branch (each hop found again there), from the server outwards.
std::string route_list(const Model& model, DevHarvex& server, const ElementHandle& branch)
{
    Counts before;
    count(*branch, before);
    NetworkMapIndex index(*branch);
    std::ostringstream out;
    out << "[";
    bool first_route = true;
    for (const auto& [key, route] : model.get_pelgram_network().get_routes()) {
        const bool from_first = route->first_device() == &server;
        if (!from_first && route->last_device() != &server)
            continue;
        const PelgramLink& server_end = from_first ? *route->first_link() : *route->last_link();
        std::vector<ProtocolStack*> hops = route->walk();
        if (!from_first)
            std::reverse(hops.begin(), hops.end());
        out << (first_route ? "" : ",\n") << "[" << route->first_device()->get_id() << ","
            << route->last_device()->get_id() << "," << route->cost() << "," << route->get_links().size() << ",[";
        first_route = false;
        ElementHandle parent;
        for (ProtocolStack* hop : hops)
            parent = hop->get_device()->make_network_map(branch, *hop, parent, server, server_end);
        // Each hop's element is the parent of the next, and a hop may put
        // one of the server's between them: the whole path down to the last.
        std::vector<Tev::Xml::Element*> path;
        for (Tev::Xml::Element* at = parent.get(); at != nullptr && at != branch.get(); at = at->get_parent())
            path.push_back(at);
        for (auto at = path.rbegin(); at != path.rend(); ++at)
            out << (at == path.rbegin() ? "" : ",") << element_json(**at);
        out << "]]";
    }
    out << "]\n";
    Counts after;
    count(*branch, after);
    if (after.devices != before.devices)
        throw std::runtime_error("finding the hops again added elements to the branch");
    return out.str();
}

class BranchPeer {
public:
    BranchPeer() : peer({Tev::Testing::python_program(), TEV_BRANCH_PEER}) {}

    void load(const std::string& file)
    {
        const std::size_t before = peer.line_count();
        peer.send("load " + file);
        if (peer.wait_for("loaded ", before, 300000).empty())
            throw std::runtime_error("the peer did not read the route list");
    }

    // The seconds of one build, and what it made.
    double build(Counts& made)
    {
        const std::size_t before = peer.line_count();
        peer.send("build");
        std::istringstream in(peer.wait_for("build ", before, 300000).substr(6));
        in.imbue(std::locale::classic());
        double seconds = 0;
        in >> seconds >> made.devices >> made.settings;
        return seconds;
    }

private:
    Tev::Testing::PeerProcess peer;
};

Options read_options(int argc, char** argv)
{
    Options options;
    options.rows = Tev::Testing::take_row_options(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&](const char* prefix, int& target) {
            const std::string start = prefix;
            if (argument.rfind(start, 0) != 0)
                return false;
            target = std::max(1, std::stoi(argument.substr(start.size())));
            return true;
        };
        if (argument == "--ours-only")
            options.ours_only = true;
        else if (!value("--links=", options.links) && !value("--loggers-per-link=", options.loggers_per_link))
            throw std::invalid_argument("unknown argument " + argument);
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = read_options(argc, argv);
        register_device_types();
        register_harvex_models();
        register_kv9_models();
        register_netlink_models();
        Model model;
        DevHarvex& server = build_plan(model, options);
        const std::size_t routes = model.get_pelgram_network().get_routes().size();

        const ElementHandle ours = build_branch(model, server);
        if (options.ours_only) {
            for (int round = 0; round < options.rows.rounds; ++round)
                std::cout << "ours " << Tev::Testing::time_call([&] { build_branch(model, server); }) * 1e3 << " ms\n";
            return 0;
        }
        Counts made;
        count(*ours, made);
        Tev::Testing::TempDir dir;
        const std::string list = (dir / "routes.json").string();
        {
            std::ofstream out(list, std::ios::binary);
            out << route_list(model, server, ours);
        }
        BranchPeer peer;
        peer.load(list);
        Counts peers;
        peer.build(peers);
        if (peers.devices != made.devices || peers.settings != made.settings) {
            std::cerr << "the peer made " << peers.devices << " devices and " << peers.settings
                      << " settings, ours " << made.devices << " and " << made.settings << "\n";
            return 1;
        }
        std::cout << "plan: " << options.links * options.loggers_per_link << " loggers, " << options.links
                  << " network links, " << routes << " routes; branch: " << made.devices << " devices, "
                  << made.settings << " settings\n";

        // Each side's branch is freed outside its timing.
        ElementHandle kept;
        auto times = Tev::Testing::time_pair(
            options.rows.rounds,
            [&] {
                kept = ElementHandle();
                return Tev::Testing::time_call([&] { kept = build_branch(model, server); });
            },
            [&] {
                Counts again;
                return peer.build(again);
            });
        const std::string path = "build_branch, " + std::to_string(options.links * options.loggers_per_link) +
                                 " loggers behind " + std::to_string(options.links) + " network links";
        Tev::Testing::print_row(std::cout, path, "Python ElementTree, same route list, dict look-ups", times,
                                Tev::Testing::Goal{3, true});
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "branch_bench: " << e.what() << "\n";
        return 1;
    }
}
