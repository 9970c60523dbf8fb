// The configuration road's cost: a settings manager reads every setting of
// the fixture library's largest device (the every-kind EK100, on the device stand-in's
// pty) through the in-process server (a path of a com-port device, the
// session driver on its terminal emulator), beside the same manager over
// the serial session driver opened on the same pty directly. Both sides run
// in turns in one process, on one stand-in and one session timer. Rows: the
// read alone (manager start to "started"), and the read with the link's
// set-up (the path, or the port's open inside the session start). Goal: the
// server road within 1.5 times the direct one.
#include "apps/tunevo/server/road/tests/support/road_device.h"
#include "apps/tunevo/server/session_driver.h"
#include "platform/serial.h"
#include "testsupport/bench_pairs.h"

#include <chrono>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using Tev::SharedPtr;
using Tev::Tunevo::SettingsManager;

constexpr uint4 step_ms = 60000;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class RoadBench : public Tunevo::Testing::RoadFixture {
public:
    void TestBody() override {}

    // One read through the server; its seconds (read alone, with the path).
    bool through_server(double& read, double& whole)
    {
        auto started = Clock::now();
        int created = receiver.created;
        const std::vector<uint4> codes = {Server::serial_port_code};
        server->start_path(codes, PathConnection::saved(*config, codes), &receiver);
        if (!pump_until([&] { return receiver.created > created; }, step_ms))
            return fail("the path was not made");
        auto* driver = new SessionDriver(server, server->get_last_device_name());
        auto read_started = Clock::now();
        bool ok = read_all(SharedPtr<Tev::Tunevo::SessionDriverBase>(driver));
        read = seconds_since(read_started);
        whole = seconds_since(started);
        server->close_link();
        if (!pump_until([&] { return !server->is_closing_link(); }, step_ms))
            return fail("the link did not close");
        return ok && port_free();
    }

    // One read over the serial driver on the pty.
    bool direct(double& read)
    {
        auto started = Clock::now();
        bool ok = read_all(make_driver());
        read = seconds_since(started);
        return ok && port_free();
    }

private:
    bool read_all(const SharedPtr<Tev::Tunevo::SessionDriverBase>& driver)
    {
        Tunevo::Testing::RecordingManagerClient client;
        SharedPtr<Tev::Tunevo::Session> session(new Tev::Tunevo::Session(driver, timer));
        SharedPtr<SettingsManager> manager(new SettingsManager(library, false));
        manager->add_client(&client);
        manager->start(session, 0);
        bool ended = pump_until([&] { return !client.events.empty(); }, step_ms);
        bool ok = ended && client.events.front() == "started" && manager->get_settings().size() == readable;
        if (!ok)
            fail("the read ended with " + (ended ? client.events.front() : std::string("a time-out")) + ", " +
                 std::to_string(manager->get_settings().size()) + " of " + std::to_string(readable) + " settings");
        manager->remove_client(&client);
        return ok;
    }

    // Waits until the pty opens again: the side that comes next needs it.
    bool port_free()
    {
        Tev::Platform::SerialPort port;
        bool opened = pump_until(
            [&] {
                bool open = port.open(pty_path);
                port.close();
                return open;
            },
            step_ms);
        return opened || fail("the pty stayed held");
    }

    static bool fail(const std::string& why)
    {
        std::cerr << "road_bench: " << why << "\n";
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    std::cout << "load " << Tev::Testing::load_average() << "\n";
    RoadBench bench;
    if (!bench.start_road(Tev::Testing::DeviceLink::pty)) {
        std::cerr << "road_bench: " << bench.failure << "\n";
        return 1;
    }
    std::cout << "EK100: " << bench.readable << " settings read a round\n";
    bool ok = true;
    Tev::Testing::PairTimes whole;
    auto times = Tev::Testing::time_pair(
        options.rounds,
        [&] {
            if (!ok)
                return 0.0;
            double read = 0, with_path = 0;
            ok = bench.through_server(read, with_path) && ok;
            whole.ours.push_back(with_path);
            return read;
        },
        [&] {
            if (!ok)
                return 0.0;
            double read = 0;
            ok = bench.direct(read) && ok;
            // The direct driver's port opens inside the session start.
            whole.peer.push_back(read);
            return read;
        });
    if (!ok)
        return 1;
    // The untimed first round of each side is left out, as time_pair does.
    whole.ours.erase(whole.ours.begin());
    whole.peer.erase(whole.peer.begin());
    Tev::Testing::Goal goal{1.5};
    Tev::Testing::print_row(std::cout, "EK100 settings read through the server", "serial driver directly", times,
                            goal);
    Tev::Testing::print_row(std::cout, "EK100 path and read through the server", "serial driver directly", whole,
                            goal);
    std::cout << "load " << Tev::Testing::load_average() << "\n";
    return 0;
}
