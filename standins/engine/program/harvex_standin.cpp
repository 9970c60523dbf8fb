// harvex-standin: our stand-in for a remote data-collection server. It runs
// the stand-in engine with its TCP front only, so that programs and tests
// can reach a server over TCP as they would a real one.
//
//   harvex-standin [--port N] [--bind ADDRESS] [--server-name TEXT]
//                  [--interface-version TEXT] [--account NAME:PASSWORD]...
//
// Port 6789 and address 127.0.0.1 unless given; port 0 takes a free port.
// Without --account every log-on is accepted. Once it listens it writes
// "port N" on its standard output; it stops when its standard input ends or
// reads the line "quit".
#include "standins/engine/engine.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

int usage(const std::string& problem)
{
    std::cerr << "harvex-standin: " << problem << "\n"
              << "usage: harvex-standin [--port N] [--bind ADDRESS] [--server-name TEXT]\n"
              << "                      [--interface-version TEXT] [--account NAME:PASSWORD]...\n";
    return 2;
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
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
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
    std::cout << "port " << engine.get_tcp_port() << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
    }
    engine.stop();
    return 0;
}
