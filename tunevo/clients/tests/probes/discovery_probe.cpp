// A small program for the discovery tests that run in a network namespace of
// their own: it discovers on the host's own interfaces with real broadcasts
// at the port given, for the milliseconds given, and prints
//   listener <local address>        for each listener of the first sweep
//   device <address> <type> port <port field>
//   failure <local address> <text>
// and "done" at the end.
#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "platform/message_queue.h"
#include "tunevo/clients/udp_discoverer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace Tev;
using namespace Tev::Tunevo;

namespace {

struct PrintingClient : UdpDiscovererClient {
    void on_failure(UdpDiscoverer*, const SocketAddress& local_address, const StrAsc& message) override
    {
        std::printf("failure %s %s\n", local_address.format_address().c_str(), message.c_str());
        std::fflush(stdout);
    }
    void on_device(UdpDiscoverer*, SharedPtr<Device> device) override
    {
        std::printf("device %s %u port %u\n", device->address.format_address().c_str(), unsigned(device->model_no),
                    unsigned(device->port));
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: discovery_probe PORT MILLISECONDS\n");
        return 2;
    }
    unsigned port = unsigned(std::strtoul(argv[1], nullptr, 10));
    unsigned run_ms = unsigned(std::strtoul(argv[2], nullptr, 10));
    MessageWindow::initialise("DiscoveryProbe");
    Platform::ensure_message_queue();
    EventDispatcher::set_dispatcher(new Win32Dispatch);
    {
        PrintingClient client;
        UdpDiscoverer discoverer;
        discoverer.set_discovery_port(port);
        discoverer.start(&client);
        bool listed = false;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(run_ms);
        Platform::pump_messages_until(
            [&] {
                if (!listed && !discoverer.get_listeners().empty()) {
                    listed = true;
                    for (const auto& listener : discoverer.get_listeners())
                        std::printf("listener %s\n", listener->get_local_address().format_address().c_str());
                    std::fflush(stdout);
                }
                return std::chrono::steady_clock::now() >= end;
            },
            run_ms + 1000);
    }
    std::printf("done\n");
    std::fflush(stdout);
    EventDispatcher::set_dispatcher(nullptr);
    MessageWindow::uninitialise();
    return 0;
}
