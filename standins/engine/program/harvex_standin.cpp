// harvex-standin: our stand-in for a remote data-collection server. It runs
// the stand-in engine with its TCP front only, so that programs and tests
// can reach a server over TCP as they would a real one.
//
//   harvex-standin [--port N] [--bind ADDRESS] [--server-name TEXT]
//                  [--interface-version TEXT] [--account NAME:PASSWORD]...
//                  [--access NAME:LEVEL]... [--send-queue-limit BYTES]
//                  [--stall-timeout MS] [--scenario FILE] [--demo]
//
// Port 6789 and address 127.0.0.1 unless given; port 0 takes a free port.
// Without --account every log-on is accepted; an account has every access
// level unless --access gives it one. A client whose answers wait unsent
// beyond the send-queue limit (1 MiB) is not read until they drain; a
// message left incomplete for the stall time-out (30000 ms) ends its
// connection. A scenario is a file of script lines (server_script.h), one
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
// (./run.sh strandview starts it when no server answers).
#include "standins/engine/engine.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

namespace {

int usage(const std::string& problem)
{
    std::cerr << "harvex-standin: " << problem << "\n"
              << "usage: harvex-standin [--port N] [--bind ADDRESS] [--server-name TEXT]\n"
              << "                      [--interface-version TEXT] [--account NAME:PASSWORD]...\n"
              << "                      [--access NAME:LEVEL]... [--send-queue-limit BYTES]\n"
              << "                      [--stall-timeout MS] [--scenario FILE] [--demo]\n";
    return 2;
}

// The built-in demonstration: script lines as a scenario file holds them.
const char* const demo_lines[] = {
    "pelgram router 4094",
    "pelgram router 4093",
};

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
        else if (option == "--scenario")
            taken = engine.set_option("scenario", value.c_str());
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
        for (const char* line : demo_lines) {
            std::string reply = engine.command(line);
            if (reply.rfind("error", 0) == 0) {
                std::cerr << "harvex-standin: the demonstration's line \"" << line << "\" failed: " << reply << "\n";
                engine.stop();
                return 1;
            }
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
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            say(engine.command(line));
    }
    engine.set_log_printer(nullptr);
    engine.stop();
    return 0;
}
