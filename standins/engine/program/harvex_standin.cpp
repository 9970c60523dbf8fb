// harvex-standin: our stand-in for a remote data-collection server. It runs
// the stand-in engine with its TCP front only, so that programs and tests
// can reach a server over TCP as they would a real one.
//
//   harvex-standin [--port N] [--bind ADDRESS] [--server-name TEXT]
//                  [--interface-version TEXT] [--account NAME:PASSWORD]...
//                  [--access NAME:LEVEL]... [--send-queue-limit BYTES]
//                  [--stall-timeout MS] [--heart-beat MS] [--scenario FILE] [--demo]
//                  [--network NODES]
//
// Port 6789 and address 127.0.0.1 unless given; port 0 takes a free port.
// Without --account every log-on is accepted; an account has every access
// level unless --access gives it one. A client whose answers wait unsent
// beyond the send-queue limit (1 MiB) is not read until they drain; a
// message left incomplete for the stall time-out (30000 ms) ends its
// connection. A link sent nothing for the heart-beat interval (60000 ms;
// 0: never) gets a heart beat. A scenario is a file of script lines (server_script.h), one
// a line, run in order before it listens ("#" starts a comment line); the
// first line that fails stops the start with a message that names the file,
// the line's number, the line and the reason, and the exit code 1. Once it
// listens it writes "port N" on its standard output.
// Each further line of its standard input is a script command
// (standins/engine/server_script.h, and "status" and "block MS" of
// Engine::command) whose reply it writes as a line;
// with "log on" the message log's lines ("in S T HEX", "out S T HEX") are
// written as they come. It stops when its standard input ends or reads the
// line "quit".
// --demo runs a small scenario built in, after any scenario file: two
// Pelgram routers and no accounts, for a program tried by hand
// (./run.sh strandview starts it when no server answers). Router 4094 has a
// dozen named nodes on static and dynamic links whose response times drift
// every two seconds, and one link that comes and goes every six; two of
// its stations answer settings sessions (./run.sh setwell --station=Summit).
// --network NODES (1 to 4000) adds, after those, router 4090 with that many
// nodes: a tree of three branches a node, each node a map station watched
// for setting 55, every link reported (./run.sh strandview
// --standin-network=NODES). Router 4090 is listed first, so a first start of
// Strandview follows it.
#include "standins/engine/engine.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage(const std::string& problem)
{
    std::cerr << "harvex-standin: " << problem << "\n"
              << "usage: harvex-standin [--port N] [--bind ADDRESS] [--server-name TEXT]\n"
              << "                      [--interface-version TEXT] [--account NAME:PASSWORD]...\n"
              << "                      [--access NAME:LEVEL]... [--send-queue-limit BYTES]\n"
              << "                      [--stall-timeout MS] [--heart-beat MS] [--scenario FILE] [--demo]\n"
              << "                      [--network NODES]\n";
    return 2;
}

// The built-in demonstration: script lines as a scenario file holds them.
const char* const demo_lines[] = {
    "map add DemoServer 40",
    "setting DemoServer 79 0ffe",
    "map add DemoPort 36 DemoServer",
    "map add Summit 44 DemoPort",
    "setting Summit 55 0002",
    "map add EastRidge 52 DemoPort",
    "setting EastRidge 55 0003",
    "map add WestRidge 52 DemoPort",
    "setting WestRidge 55 0004",
    "map add Riverbend 45 DemoPort",
    "setting Riverbend 55 0005",
    "map add MillPond 45 DemoPort",
    "setting MillPond 55 0006",
    "map add Quarry 63 DemoPort",
    "setting Quarry 55 0007",
    "map add Orchard 66 DemoPort",
    "setting Orchard 55 0008",
    "map add Lookout 44 DemoPort",
    "setting Lookout 55 0009",
    "map add Marsh 67 DemoPort",
    "setting Marsh 55 000a",
    "map add Pumphouse 60 DemoPort",
    "setting Pumphouse 55 000b",
    "map add Weir 45 DemoPort",
    "setting Weir 55 000c",
    "map add Gauge 71 DemoPort",
    "setting Gauge 55 000d",
    "pelgram router 4093",
    "pelgram router 4094",
    // The first router a program lists has a small network too, so a first
    // start shows a graph.
    "pelgram node 4093 21 4093 110",
    "pelgram node 4093 22 21 190",
    "pelgram link 4093 4093 1 1 21 3 1 110",
    "pelgram link 4093 21 3 1 22 5 0 190",
    "pelgram node 4094 2 2 100 Summit",
    "pelgram node 4094 3 2 150 EastRidge",
    "pelgram node 4094 4 2 160 WestRidge",
    "pelgram node 4094 5 3 200 Riverbend",
    "pelgram node 4094 6 3 220 MillPond",
    "pelgram node 4094 7 4 180 Quarry",
    "pelgram node 4094 8 4 240 Orchard",
    "pelgram node 4094 9 2 140 Lookout",
    "pelgram node 4094 10 9 300 Marsh",
    "pelgram node 4094 11 9 260 Pumphouse",
    "pelgram node 4094 12 7 320 Weir",
    "pelgram node 4094 13 12 400 Gauge",
    "pelgram link 4094 4094 1 1 2 3 1 120",
    "pelgram link 4094 2 3 1 3 4 1 150",
    "pelgram link 4094 2 3 1 4 5 1 160",
    "pelgram link 4094 3 4 1 5 6 0 210",
    "pelgram link 4094 3 4 1 6 7 0 230",
    "pelgram link 4094 4 5 1 7 8 1 180",
    "pelgram link 4094 4 5 1 8 9 0 250",
    "pelgram link 4094 2 3 1 9 10 1 140",
    "pelgram link 4094 9 10 1 10 11 0 310",
    "pelgram link 4094 9 10 1 11 12 0 270",
    "pelgram link 4094 7 8 1 12 13 0 330",
    // Stations a settings session reaches: Summit and EastRidge on router
    // "4094" with security code 4321, their nodes answering the
    // configuration protocol as a BZ410 does (the model file follows);
    // NoAddress at Pelgram address 0 and NoNetwork without a router name.
    "setting Summit 86 000000040034003000390034",
    "setting Summit 6 0000000434333231",
    "setting EastRidge 86 000000040034003000390034",
    "setting EastRidge 6 0000000434333231",
    "map add NoAddress 44 DemoPort",
    "setting NoAddress 55 0000",
    "setting NoAddress 86 000000040034003000390034",
    "map add NoNetwork 44 DemoPort",
    "setting NoNetwork 55 000e",
    "pelgram setting-hex 4094 2 Model 425a34313020536572696573",
    "pelgram setting-hex 4094 2 PelCtrlCodes 203120313520313620",
    "pelgram setting-hex 4094 3 Model 425a34313020536572696573",
    "pelgram setting-hex 4094 3 PelCtrlCodes 203120313520313620",
};
// The demonstration's configuration nodes, each with the model file they answer as.
const char* const demo_tunevo_nodes[] = {"pelgram tunevo 4094 2 ", "pelgram tunevo 4094 3 "};

// What the demonstration changes while it runs: the drifting links (their
// script line without the value, and the value they swing around) and the
// link that comes and goes.
struct DriftingLink {
    const char* line;
    int base;
};
const DriftingLink drifting_links[] = {
    {"pelgram link 4094 4094 1 1 2 3 1 ", 120},
    {"pelgram link 4094 3 4 1 5 6 0 ", 210},
    {"pelgram link 4094 9 10 1 11 12 0 ", 270},
};
const char* const coming_link = "pelgram link 4094 5 6 0 6 7 0 90";
const char* const going_link = "pelgram drop-link 4094 5 6";

// Waits two seconds; true when the wait ended because the program stops.
bool drift_wait(std::condition_variable& wake, std::unique_lock<std::mutex>& guard, const bool& stop)
{
    return wake.wait_for(guard, std::chrono::seconds(2), [&stop] { return stop; });
}

// The router of --network, and the most nodes it takes.
constexpr unsigned network_router = 4090;
constexpr unsigned max_network_nodes = 4000;

// Router 4090 with its nodes at addresses 1 to NODES, node N reached
// through node (N - 1) / 3 (the router for the first three), each a map
// station; the script lines go through the command, which answers as the
// engine does. Empty when every line was taken, else what failed.
std::string add_network(const std::function<std::string(const std::string&)>& command, unsigned nodes)
{
    const std::string router = std::to_string(network_router);
    std::vector<std::string> ids(nodes + 1);
    auto run = [&](const std::string& line) {
        std::string reply = command(line);
        return reply.rfind("ok", 0) == 0 ? reply : "error in \"" + line + "\": " + reply;
    };
    auto map_add = [&](const std::string& words, std::string& id) {
        std::string reply = run("map add " + words);
        if (reply.rfind("ok ", 0) != 0)
            return reply;
        id = reply.substr(3);
        return std::string();
    };
    std::string server_id, port_id, failed;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", network_router);
    if (!(failed = map_add("NetworkServer 40", server_id)).empty() ||
        (failed = run("setting NetworkServer 79 " + std::string(hex))).rfind("error", 0) == 0 ||
        !(failed = map_add("NetworkPort 36 NetworkServer", port_id)).empty() ||
        (failed = run("pelgram router " + router)).rfind("error", 0) == 0)
        return failed;
    for (unsigned node = 1; node <= nodes; ++node) {
        const std::string name = "Station" + std::to_string(node);
        if (!(failed = map_add(name + " 44 NetworkPort", ids[node])).empty())
            return failed;
        std::snprintf(hex, sizeof hex, "%04x", node);
        if ((failed = run("setting " + name + " 55 " + hex)).rfind("error", 0) == 0)
            return failed;
    }
    for (unsigned node = 1; node <= nodes; ++node) {
        const unsigned via = node <= 3 ? network_router : (node - 1) / 3;
        const std::string value = std::to_string(100 + (node * 37) % 400);
        const std::string via_id = via == network_router ? server_id : ids[via];
        const std::string routes = node * 3 + 1 <= nodes ? "1" : "0";
        const std::string lines[] = {
            "pelgram node " + router + " " + std::to_string(node) + " " + std::to_string(via) + " " + value +
                " Station" + std::to_string(node),
            "pelgram link " + router + " " + std::to_string(via) + " " + via_id + " 1 " + std::to_string(node) + " " +
                ids[node] + " " + routes + " " + value,
        };
        for (const std::string& line : lines)
            if ((failed = run(line)).rfind("error", 0) == 0)
                return failed;
    }
    return std::string();
}

bool parse_port(const std::string& text, unsigned long& port)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 5)
        return false;
    port = std::stoul(text);
    return port <= 65535;
}

} // namespace

int main(int argc, char** argv)
{
    Standin::Engine& engine = Standin::Engine::instance();
    unsigned long port = Standin::Engine::default_port;
    bool demo = false;
    unsigned long network_nodes = 0;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--demo") {
            demo = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage("missing value after " + option);
        std::string value = argv[++i];
        bool taken = true;
        if (option == "--port")
            taken = parse_port(value, port);
        else if (option == "--bind")
            taken = engine.set_option("bind_address", value.c_str());
        else if (option == "--server-name")
            taken = engine.set_option("server_name", value.c_str());
        else if (option == "--interface-version")
            taken = engine.set_option("interface_version", value.c_str());
        else if (option == "--account")
            taken = engine.set_option("account", value.c_str());
        else if (option == "--access")
            taken = engine.set_option("access", value.c_str());
        else if (option == "--send-queue-limit")
            taken = engine.set_option("send_queue_limit", value.c_str());
        else if (option == "--stall-timeout")
            taken = engine.set_option("stall_timeout_ms", value.c_str());
        else if (option == "--heart-beat")
            taken = engine.set_option("heart_beat_ms", value.c_str());
        else if (option == "--scenario")
            taken = engine.set_option("scenario", value.c_str());
        else if (option == "--network")
            taken = parse_port(value, network_nodes) && network_nodes >= 1 && network_nodes <= max_network_nodes;
        else
            return usage("unknown option " + option);
        if (!taken)
            return usage("invalid value for " + option + ": " + value);
    }
    engine.set_should_support_ip(true);
    engine.set_ip_port(unsigned(port));
    if (!engine.start()) {
        std::cerr << "harvex-standin: " << engine.start_error().c_str() << "\n";
        return 1;
    }
    if (demo) {
        std::vector<std::string> lines(std::begin(demo_lines), std::end(demo_lines));
        for (const char* node : demo_tunevo_nodes)
            lines.push_back(std::string(node) + TEV_STANDIN_MODELS_DIR "/bz410.json");
        for (const std::string& line : lines) {
            std::string reply = engine.command(line);
            if (reply.rfind("error", 0) == 0) {
                std::cerr << "harvex-standin: the demonstration's line \"" << line << "\" failed: " << reply << "\n";
                engine.stop();
                return 1;
            }
        }
    }
    if (network_nodes != 0) {
        std::string failed = add_network([&engine](const std::string& line) { return engine.command(line); },
                                         unsigned(network_nodes));
        if (!failed.empty()) {
            std::cerr << "harvex-standin: the network of " << network_nodes << " nodes failed: " << failed << "\n";
            engine.stop();
            return 1;
        }
    }
    // Log lines come on the engine's thread, replies on this one.
    static std::mutex output_lock;
    auto say = [](const std::string& line) {
        std::lock_guard<std::mutex> guard(output_lock);
        std::cout << line << std::endl;
    };
    engine.set_log_printer(say);
    say("port " + std::to_string(engine.get_tcp_port()));
    // The demonstration's network moves on its own, on a thread of its own.
    std::mutex drift_lock;
    std::condition_variable drift_wake;
    bool drift_stop = false;
    std::thread drift;
    if (demo) {
        drift = std::thread([&] {
            std::unique_lock<std::mutex> guard(drift_lock);
            for (unsigned tick = 1; !drift_wait(drift_wake, guard, drift_stop); ++tick) {
                for (std::size_t i = 0; i < std::size(drifting_links); ++i) {
                    int swing = int((tick * 37 + i * 53) % 61) - 30;
                    engine.command(drifting_links[i].line + std::to_string(drifting_links[i].base + swing));
                }
                if (tick % 3 == 0)
                    engine.command((tick / 3) % 2 == 1 ? coming_link : going_link);
            }
        });
    }
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            say(engine.command(line));
    }
    if (drift.joinable()) {
        {
            std::lock_guard<std::mutex> guard(drift_lock);
            drift_stop = true;
        }
        drift_wake.notify_all();
        drift.join();
    }
    engine.set_log_printer(nullptr);
    engine.stop();
    return 0;
}
