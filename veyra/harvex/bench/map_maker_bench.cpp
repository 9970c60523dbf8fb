// The network-map maker reading a map of 1,000 and 5,000 devices with 20
// settings each from the stand-in engine in process, beside the network
// mapper alone reading the same map. The maker reads each device's settings
// in turn (a session, the device's own session and a settings list each),
// so its budget a device is three times the mapper's time a device plus one
// round trip (timed as a modem-type listing of an empty list, a session
// opened and one command answered, as many as there are devices, in each
// round of the budget). The row sets the maker's time beside that budget:
// at most 1x meets the goal.
//   map_maker_bench [--rounds=N] [--sizes=1000,5000] [--only=maker|budget]
// --only runs one side alone for a profiler, printing each round's time a
// device with the processor time of this thread and of the others (the
// engine's) in it, and no row.
#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "platform/message_queue.h"
#include "platform/shared_library.h"
#include "testsupport/bench_pairs.h"
#include "transport/dll_net_conn.h"
#include "transport/veyralib_loader.h"
#include "veyra/harvex/modem_types_lister.h"
#include "veyra/harvex/network_map_maker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>

namespace {

using namespace Veyra::Harvex;
using command_function = int (*)(const char* line, char* reply, std::uint32_t size);

class Owner : public Veyra::ClientBase {
public:
    bool ready = false;
    bool failed = false;

protected:
    void on_clientbase_ready() override { ready = true; }
    void on_clientbase_failure(uint4) override { failed = true; }
};

class MapperClient : public NetworkMapperClient {
public:
    void on_failure(NetworkMapper*, uint4) override { done = true; }
    void on_device(NetworkMapper*, uint4, uint4, const StrUni&, uint4, bool last) override
    {
        ++devices;
        done = done || last;
    }
    std::size_t devices = 0;
    bool done = false;
};

class MakerClient : public XmlNetworkMapMakerClient {
public:
    void on_complete(XmlNetworkMapMaker*, uint4 outcome, const Tev::SharedPtr<Tev::Xml::Element>& map) override
    {
        result = outcome;
        document = map;
    }
    uint4 result = 99;
    // Kept, as a program that reads a map keeps it to compare it.
    Tev::SharedPtr<Tev::Xml::Element> document;
};

class ListerClient : public ModemTypesListerClient {
public:
    void on_complete(ModemTypesLister*, uint4 outcome) override { result = outcome; }
    uint4 result = 99;
};

void pump_until(const std::function<bool()>& done)
{
    if (!Tev::Platform::pump_messages_until(done, 3600000))
        throw std::runtime_error("timed out");
}

class Server {
public:
    Server() : loader(TEV_ENGINE)
    {
        loader.start_server();
        run = reinterpret_cast<command_function>(
            Tev::Platform::library_symbol(loader.get_module(), "standin_engine_command"));
        if (run == nullptr)
            throw std::runtime_error("the engine has no command entry");
    }
    void command(const std::string& line)
    {
        char reply[512];
        run(line.c_str(), reply, sizeof reply);
        if (std::string(reply).rfind("ok", 0) != 0)
            throw std::runtime_error(line + ": " + reply);
    }
    Tev::SharedPtr<Tev::Messaging::Router> new_router()
    {
        return Tev::SharedPtr<Tev::Messaging::Router>(
            new Tev::Messaging::Router(new Veyra::Win32::DllNetConn(loader.get_module())));
    }

private:
    Veyra::Win32::VeyralibLoader loader;
    command_function run = nullptr;
};

// Stations of ten devices: a logger at the top, nine below it. Devices from
// the first number up to the last, so a larger map grows the smaller one.
void build_map(Server& server, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i) {
        std::string const name = "d" + std::to_string(i);
        std::size_t const station = i / 10;
        if (i % 10 == 0)
            server.command("map add " + name + " 6");
        else
            server.command("map add " + name + " 3 d" + std::to_string(station * 10));
        // 20 settings of four bytes each.
        for (uint4 id : {2, 3, 4, 11, 21, 34, 35, 37, 45, 53, 54, 69, 70, 76, 83, 85, 91, 94, 97, 98})
            server.command("setting " + name + " " + std::to_string(id) + " 0000" + (i % 2 ? "00ff" : "1234"));
    }
}

// Processor seconds of this thread and of the whole process (the engine's
// thread is the rest), so a side alone shows whose work its time is.
struct CpuTimes {
    double thread = 0;
    double process = 0;
};

CpuTimes cpu_times()
{
    auto seconds = [](clockid_t clock) {
        timespec now{};
        clock_gettime(clock, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    };
    return {seconds(CLOCK_THREAD_CPUTIME_ID), seconds(CLOCK_PROCESS_CPUTIME_ID)};
}

// "maker" or "budget" from --only=, else empty (both, in turns).
std::string only_side(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--only=", 0) == 0)
            return argument.substr(7);
    }
    return {};
}

std::vector<std::size_t> sizes_of(int& argc, char** argv)
{
    std::vector<std::size_t> sizes{1000, 5000};
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--sizes=", 0) != 0)
            continue;
        sizes.clear();
        std::istringstream in(argument.substr(8));
        for (std::string word; std::getline(in, word, ',');)
            sizes.push_back(std::stoul(word));
    }
    // The map only grows: smaller sizes first.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    std::vector<std::size_t> const sizes = sizes_of(argc, argv);
    std::string const only = only_side(argc, argv);
    if (!only.empty() && only != "maker" && only != "budget") {
        std::cerr << "--only takes maker or budget\n";
        return 2;
    }
    Tev::MessageWindow::initialise("Tunevo::MessageWindow");
    Tev::Platform::ensure_message_queue();
    auto* dispatch = new Tev::Win32Dispatch(false);
    Tev::EventDispatcher::set_dispatcher(dispatch);

    Server server;
    server.command("modem reject-list");
    Owner owner;
    owner.set_logon_name(u"bench");
    owner.set_application_name(u"map_maker_bench");
    owner.start(server.new_router());
    pump_until([&] { return owner.ready || owner.failed; });
    std::size_t built = 0;
    for (std::size_t size : sizes) {
        build_map(server, built, size);
        built = size;
        // A round trip: a session opened over the owner and one command
        // answered, as each device's settings need. One a device, timed in
        // each round of the budget beside the mapper, so both sides of a row
        // meet the machine's load of the same moments.
        auto round_trips = [&](std::size_t count) {
            return Tev::Testing::time_call([&] {
                for (std::size_t i = 0; i < count; ++i) {
                    ListerClient client;
                    ModemTypesLister lister;
                    lister.start(&client, &owner);
                    pump_until([&] { return client.result != 99; });
                }
            });
        };
        double round_trip = 0;
        double mapper_seconds = 0;
        // The document outlives the reading, as the reader's program keeps
        // it; letting it go is timed apart and shown beside the row.
        double freeing_seconds = 0;
        auto maker_side = [&] {
            Tev::SharedPtr<Tev::Xml::Element> document;
            double const seconds = Tev::Testing::time_call([&] {
                MakerClient client;
                XmlNetworkMapMaker maker;
                maker.start(&client, &owner);
                pump_until([&] { return client.result != 99; });
                if (client.result != 1)
                    throw std::runtime_error("the maker failed: " + std::to_string(client.result));
                document = client.document;
            });
            freeing_seconds = Tev::Testing::time_call([&] { document = {}; });
            return seconds;
        };
        auto budget_side = [&] {
            mapper_seconds = Tev::Testing::time_call([&] {
                MapperClient client;
                NetworkMapper mapper;
                mapper.start(&client, &owner);
                pump_until([&] { return client.done; });
            });
            double const trips = round_trips(size);
            round_trip = trips / double(size);
            return 3 * mapper_seconds + trips;
        };
        if (!only.empty()) {
            for (int round = 0; round < options.rounds; ++round) {
                CpuTimes const before = cpu_times();
                double const seconds = only == "maker" ? maker_side() : budget_side();
                CpuTimes const after = cpu_times();
                double const per_device = 1e6 / double(size);
                std::cout << size << " devices, " << only << " alone: " << seconds * per_device
                          << " us a device, of it on the processor: this thread "
                          << (after.thread - before.thread) * per_device << " us, the others "
                          << (after.process - after.thread - before.process + before.thread) * per_device
                          << " us (load " << Tev::Testing::load_average() << ")\n";
            }
            continue;
        }
        Tev::Testing::PairTimes times = Tev::Testing::time_pair(options.rounds, maker_side, budget_side);
        std::cout << size << " devices: maker " << Tev::Testing::median_of(times.ours) * 1e6 / double(size)
                  << " us a device, mapper " << mapper_seconds * 1e6 / double(size) << " us a device, round trip "
                  << round_trip * 1e6 << " us, the document let go in " << freeing_seconds * 1e3 << " ms (load "
                  << Tev::Testing::load_average() << ")\n";
        Tev::Testing::print_row(std::cout, "veyra/harvex: map maker, " + std::to_string(size) + " devices x 20 settings",
                                "3 x mapper + a round trip a device", times, Tev::Testing::Goal{1.0});
    }
    owner.finish();
    Tev::EventDispatcher::set_dispatcher(nullptr);
    return 0;
}
