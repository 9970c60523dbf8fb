/*
 * Checks the discoverer from single messages up to real broadcasts. The first tests compare
 * request bytes and feed answer bodies straight to Device::read. The Discovery fixture then runs
 * whole sweeps against a responder process on loopback: a test describes devices with set_up,
 * starts the discoverer, and sweep advances the virtual clock and waits for the answers, which a
 * recording client collects. Other tests let the client stop or destroy things from its callbacks,
 * make listeners fail, or build a Listener directly. The last one runs a probe program on a
 * network link of its own and reads its printed lines.
 */
#include "tunevo/clients/udp_discoverer.h"

#include "foundation/checksums.h"
#include "foundation/tests/support/gui_loop.h"
#include "foundation/tests/support/virtual_timers.h"
#include "platform/socket.h"
#include "platform/socket_errors.h"
#include "testsupport/free_port.h"
#include "testsupport/hex.h"
#include "testsupport/temp_dir.h"
#include "transport/winsock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Tunevo;
using Tev::Testing::bytes_from_hex;
using Tev::Testing::hex_of;
using Device = UdpDiscovererHelpers::Device;

namespace {

// Holds copies of the texts, so a report can be compared after the callback's arguments are gone.
struct DiscoveredFailure {
    std::string address;
    std::string text;
};

// Records what the discoverer reports, then runs a hook if the test has set one. The hook comes
// last in both callbacks because it may destroy this client or the discoverer that is calling it.
class RecordingDiscoveryClient : public UdpDiscovererClient {
public:
    void on_failure(UdpDiscoverer*, const SocketAddress& local_address, const StrAsc& message) override
    {
        failures.push_back({local_address.format_address().c_str(), message.c_str()});
        if (then_failure)
            then_failure();
    }
    void on_device(UdpDiscoverer*, SharedPtr<Device> device) override
    {
        devices.push_back(device);
        if (then_device)
            then_device();
    }

    std::vector<SharedPtr<Device>> devices;
    std::vector<DiscoveredFailure> failures;
    std::function<void()> then_device;
    std::function<void()> then_failure;
};

// Gives a device as one line, such as "12 5.1 port 6785 mac=ab". An item appears only when its
// flag is set, so a comparison also catches an item wrongly taken as present. The order here is
// fixed and does not show the order on the wire.
std::string device_fields(const Device& d)
{
    std::string text = std::to_string(d.model_no) + " " + std::to_string(d.info1) + "." +
                       std::to_string(d.info2) + " port " + std::to_string(d.port);
    auto item = [&text](const char* name, bool has, const std::string& value) {
        if (has)
            text += std::string(" ") + name + "=" + value;
    };
    item("mac", d.has_mac_address, d.mac_address.c_str());
    item("station", d.has_station_name, d.station_name.c_str());
    item("serial", d.has_serial_no, d.serial_no.c_str());
    item("os", d.has_os_version, d.os_version.c_str());
    item("encrypted", d.has_encrypted, d.encrypted ? "1" : "0");
    item("item6", d.has_item6, std::to_string(d.item6));
    item("item7", d.has_item7, std::to_string(d.item7));
    return text;
}

// A request is three header bytes, the third being the transaction number, and two nullifier
// bytes. The numbers 255 and 0 are the two sides of the wrap.
TEST(DiscoveryRequest, FiveBytesWhoseSignatureIsZero)
{
    // The nullifiers come from the responder's own signature code.
    struct Case {
        uint1 tran_no;
        const char* hex;
    } cases[] = {{1, "f21701e6c5"}, {2, "f21702e4c4"}, {255, "f217ffeac7"}, {0, "f21700e8c6"}};
    for (const auto& c : cases) {
        Message request = UdpDiscovererHelpers::make_request(c.tran_no);
        EXPECT_EQ(hex_of(request.get_storage(), request.length()), c.hex) << int(c.tran_no);
        // The signature is taken over the nullifier as well; that is what makes it come out as
        // zero.
        EXPECT_EQ(calc_sig_for(request.get_storage(), request.length()), 0);
    }
}

// In the plain body 01 000c 05 01 1a81 the version is 1, the type 12, the infos 5 and 1, and the
// port 0x1a81 = 6785. Items follow as tag, length and value: 06 02 0102 is item6 = 258. Text ends
// at its zero byte whatever the length says, so 01 00 6162636465 00 still reads as "abcde". For an
// unknown tag the length does count: 09 04 with three bytes left is refused.
TEST(DiscoveryAnswer, BodiesReadIntoTheDevice)
{
    // Bodies after the header: version, type, info1, info2, port, items.
    struct Case {
        const char* what;
        const char* body_hex;
        bool accepted;
        const char* fields;
    } cases[] = {
        {"no items", "01000c05011a81", true, "12 5.1 port 6785"},
        {"every item", "01000c05011a81" "010361620002024b00" "0303313200" "0403563100" "050101" "06020102" "0702ffff",
         true, "12 5.1 port 6785 mac=ab station=K serial=12 os=V1 encrypted=1 item6=258 item7=65535"},
        {"a text item's length byte is not used", "01000c05011a81" "0100616263646500", true,
         "12 5.1 port 6785 mac=abcde"},
        {"unknown tag 9 of 3 bytes skipped", "01000c05011a81" "0903aabbcc" "050100", true,
         "12 5.1 port 6785 encrypted=0"},
        {"an unknown tag of no bytes at the very end", "01000c05011a81" "0900", true, "12 5.1 port 6785"},
        {"one byte left over is no item", "01000c05011a81" "05", true, "12 5.1 port 6785"},
        {"version 2", "02000c05011a81", false, ""},
        {"version 0", "00000c05011a81", false, ""},
        {"cut inside the port", "01000c05011a", false, ""},
        {"empty", "", false, ""},
        {"unknown item running past the end", "01000c05011a81" "0904aabbcc", false, ""},
        {"text without its end", "01000c05011a81" "02056162", false, ""},
        {"number item cut short", "01000c05011a81" "060201", false, ""},
    };
    for (const auto& c : cases) {
        // The bodies carry no nullifier, since the listener strips it before it calls read.
        std::string bytes = std::string("\xf2\x97\x01", 3) + bytes_from_hex(c.body_hex);
        Message answer(bytes.data(), uint4(bytes.size()), true);
        Device device;
        // Port 4000 stands for the source port of the answer; read must replace it with the port
        // field, which is checked below.
        device.address = SocketAddress("10.0.0.7", 4000);
        // Ends the test on a mismatch, as the fields of a device that was wrongly refused or
        // accepted say nothing useful.
        ASSERT_EQ(device.read(answer, SharedPtr<LibraryManager>()), c.accepted) << c.what;
        if (!c.accepted)
            continue;
        EXPECT_EQ(device_fields(device), c.fields) << c.what;
        EXPECT_EQ(device.address.get_port(), device.port) << c.what;
        // Without a library the type is not looked up and the name stays empty.
        EXPECT_EQ(device.model_name, "") << c.what;
    }
}

// The library describes type 12 alone. The second body has type 0x0014 = 20, so read returns
// before it sets a model name.
TEST(DiscoveryAnswer, ALibraryNamesTheModelAndRefusesTypesItDoesNotKnow)
{
    Testing::TempDir dir;
    dir.write("kv2700.dd", "<device-description model-no='KV2700' device-type='12' description='logger'/>");
    SharedPtr<LibraryManager> library(new LibraryManager(dir.str().c_str()));
    struct Case {
        const char* body_hex;
        bool accepted;
        const char* model;
    } cases[] = {{"01000c05011a81", true, "KV2700"}, {"01001405011a81", false, ""}};
    for (const auto& c : cases) {
        std::string bytes = std::string("\xf2\x97\x01", 3) + bytes_from_hex(c.body_hex);
        Message answer(bytes.data(), uint4(bytes.size()), true);
        Device device;
        EXPECT_EQ(device.read(answer, library), c.accepted) << c.body_hex;
        EXPECT_EQ(device.model_name, c.model) << c.body_hex;
    }
}

// A discoverer that listens on 127.0.0.1 and sends its requests to the
// responder on 127.0.0.2, whose devices answer from other loopback
// addresses: nothing is broadcast, nothing leaves the host. Its sweeps run
// on a virtual clock.
struct Discovery : Testing::GuiLoop {
    // Declared before the discoverer, so the timers are destroyed after it.
    Testing::VirtualTimers timers;
    // One port serves both sides: the responder listens on it, and the discoverer binds its
    // listeners to it and sends to it.
    uint2 port = Tev::Testing::free_udp_port();
    std::unique_ptr<UdpDiscoverer> discoverer = std::make_unique<UdpDiscoverer>();
    std::unique_ptr<RecordingDiscoveryClient> client = std::make_unique<RecordingDiscoveryClient>();

    Discovery()
    {
        start_peer("discovery_responder.py", {"--listen", "127.0.0.2", "--port", std::to_string(port)});
        // Without this wait the first request could be sent before the responder has its socket
        // open.
        EXPECT_FALSE(await_peer("ready", 0, 10000).empty());
        // These settings must come before start, because the setters throw while the discoverer is
        // started.
        discoverer->set_timer_service(timers.service);
        discoverer->set_discovery_port(port);
        discoverer->set_local_addresses({"127.0.0.1"});
        discoverer->set_broadcast_host("127.0.0.2");
    }
    // Members are destroyed in reverse order, which would take the client first. Resetting here
    // ends the discoverer while its client, timers and message loop still exist.
    ~Discovery() override { discoverer.reset(); }

    // Hands device descriptions to the responder and returns once it has taken them. A failed
    // assertion leaves only this helper, not the test that called it.
    void set_up(const std::vector<std::string>& lines)
    {
        // Counted before anything is sent, so that the "synced" of an earlier call is not taken
        // for this one.
        std::size_t seen = peer->line_count();
        for (const auto& line : lines)
            peer->send(line);
        peer->send("sync");
        ASSERT_FALSE(await_peer("synced", seen, 10000).empty());
    }
    // Runs one sweep (the first after start, or the next after an
    // interval) and waits until the responder has answered it and the
    // answers could arrive.
    void sweep(uint4 advance_ms)
    {
        // Taken before the clock moves; waiting for the count to grow tells this sweep's answer
        // from those of earlier sweeps.
        std::size_t answered = count_lines("answered");
        timers.clock->advance(advance_ms);
        ASSERT_TRUE(pump_until([&] { return count_lines("answered") > answered; }, 10000));
        // The datagrams are on loopback: once the responder says it sent
        // them they are in the listener's socket; a short pump hands them on.
        pump_for(150);
    }
    std::size_t count_lines(const std::string& prefix)
    {
        std::size_t n = 0;
        // rfind with position 0 matches at the start of the line or not at all, and the comparison
        // adds 0 or 1.
        for (const auto& line : peer->lines())
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> requests()
    {
        std::vector<std::string> found;
        // "request " is 8 characters long; what is kept starts with the hex bytes of the datagram.
        for (const auto& line : peer->lines())
            if (line.rfind("request ", 0) == 0)
                found.push_back(line.substr(8));
        return found;
    }
    // One text for each report, in the order the client got them, so comparing with a list checks
    // order, duplicates and unwanted devices at once.
    std::vector<std::string> reported()
    {
        std::vector<std::string> found;
        for (const auto& d : client->devices)
            found.push_back(std::string(d->address.format_address().c_str()) + " " + device_fields(*d));
        return found;
    }
};

TEST_F(Discovery, EachDeviceIsReportedOnceAndBadAnswersAreDropped)
{
    // The first line also has an unknown tag 9 between two known items; item7 must still be read
    // after it. The device with tag=1:6162 sends a text without its closing zero, and the one with
    // type=0x17 answers with the type of a request.
    set_up({
        "device 127.0.0.3 12 5 1 6785 mac=00:d0:2c:01:02:03 station=North serial=4711 os=Std.07 encrypted=1 "
        "item6=7 tag=9:aabbcc item7=9",
        "device 127.0.0.4 20 1 0 6786",
        // The first device again, from another source port and with another
        // port field: the same host, so not a second device.
        "device 127.0.0.3#2 12 5 1 9999",
        "device 127.0.0.5 12 5 1 6785 badsig",
        "device 127.0.0.6 12 5 1 6785 version=2",
        "device 127.0.0.7 12 5 1 6785 cut=9",
        "device 127.0.0.8 12 5 1 6785 mac=ab overrun=3",
        "device 127.0.0.9 12 5 1 6785 pad=1100",
        "device 127.0.0.10 12 5 1 6785 type=0x17",
        "device 127.0.0.11 12 5 1 6785 tag=1:6162",
    });
    discoverer->start(client.get());
    sweep(UdpDiscoverer::first_sweep_delay);
    std::vector<std::string> expected{
        "127.0.0.3 12 5.1 port 6785 mac=00:d0:2c:01:02:03 station=North serial=4711 os=Std.07 encrypted=1 "
        "item6=7 item7=9",
        "127.0.0.4 20 1.0 port 6786",
    };
    EXPECT_EQ(reported(), expected);
    ASSERT_EQ(client->devices.size(), 2u);
    // Answers are told apart by host without the port, so the one with 9999 finds the host already
    // known and changes nothing.
    EXPECT_EQ(client->devices[0]->address.get_port(), 6785) << "the port field of the first answer";
    EXPECT_TRUE(client->failures.empty());

    // The next sweep is due min_interval after the first. The listener is kept, so its transaction
    // number goes on from 1 to 2.
    sweep(UdpDiscoverer::min_interval);
    EXPECT_EQ(reported(), expected) << "the second sweep's answers report nothing new";
    std::vector<std::string> sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    // The source port is the discovery port because the listener is bound to it.
    EXPECT_EQ(sent[0], "f21701e6c5 from 127.0.0.1 " + std::to_string(port) + " sig=ok");
    EXPECT_EQ(sent[1], "f21702e4c4 from 127.0.0.1 " + std::to_string(port) + " sig=ok");
    EXPECT_EQ(discoverer->get_devices().size(), 2u);

    // A new start reports every device again.
    discoverer->stop();
    EXPECT_TRUE(discoverer->get_listeners().empty());
    discoverer->start(client.get());
    sweep(UdpDiscoverer::first_sweep_delay);
    // Two reports from each run: stop forgets the devices, so the same two hosts count as new
    // again.
    EXPECT_EQ(client->devices.size(), 4u);
}

TEST_F(Discovery, TheTypeFilterDropsOtherTypesWithoutRememberingThem)
{
    set_up({"device 127.0.0.3 6 1 0 6785", "device 127.0.0.3 5 1 0 6785", "device 127.0.0.4 6 1 0 6785"});
    discoverer->set_device_type(5);
    discoverer->start(client.get());
    sweep(UdpDiscoverer::first_sweep_delay);
    EXPECT_EQ(reported(), std::vector<std::string>{"127.0.0.3 5 1.0 port 6785"});
}

// Type 20 is refused in Device::read already, so that answer never gets to the discoverer's own
// checks.
TEST_F(Discovery, WithALibraryOnlyKnownTypesAreReportedByTheirModel)
{
    Testing::TempDir dir;
    dir.write("kv2700.dd", "<device-description model-no='KV2700' device-type='12' description='logger'/>");
    discoverer->set_library(SharedPtr<LibraryManager>(new LibraryManager(dir.str().c_str())));
    set_up({"device 127.0.0.3 20 1 0 6785", "device 127.0.0.4 12 5 1 6785"});
    discoverer->start(client.get());
    sweep(UdpDiscoverer::first_sweep_delay);
    ASSERT_EQ(client->devices.size(), 1u);
    EXPECT_EQ(client->devices[0]->model_name, "KV2700");
    EXPECT_EQ(client->devices[0]->address.format_address(), "127.0.0.4");
}

TEST_F(Discovery, AClientMayStopTheDiscovererOrGoFromItsCallback)
{
    set_up({"device 127.0.0.3 12 5 1 6785", "device 127.0.0.4 12 5 1 6785"});
    // The stop clears the listeners while one of them is still handing on its datagram. The second
    // device's answer then finds no listener, which leaves one report.
    client->then_device = [this] { discoverer->stop(); };
    discoverer->start(client.get());
    sweep(UdpDiscoverer::first_sweep_delay);
    EXPECT_EQ(client->devices.size(), 1u);
    EXPECT_FALSE(discoverer->is_started());
    EXPECT_TRUE(discoverer->get_listeners().empty());

    client->devices.clear();
    // Destroys the discoverer inside its own call to the client. This works because neither
    // on_device_found nor the listener's on_datagram touches a member after that call.
    client->then_device = [this] { discoverer.reset(); };
    discoverer->start(client.get());
    sweep(UdpDiscoverer::first_sweep_delay);
    EXPECT_EQ(client->devices.size(), 1u);
    EXPECT_FALSE(discoverer);
}

TEST_F(Discovery, AClientThatHasGoneStopsTheDiscoverer)
{
    set_up({"device 127.0.0.3 12 5 1 6785"});
    discoverer->start(client.get());
    // The client goes without a stop. The sweep still sends its request; the discoverer notices
    // the missing client when it has a device to report.
    client.reset();
    sweep(UdpDiscoverer::first_sweep_delay);
    EXPECT_FALSE(discoverer->is_started());
    // The device is entered before the client is checked, so an empty map shows that the stop
    // cleared it.
    EXPECT_TRUE(discoverer->get_devices().empty());
    // The sweep had already armed the next one; the stop must take that timer back.
    EXPECT_EQ(timers.service->armed_count(), 0u);
}

TEST_F(Discovery, ListenersThatCannotBeMadeOrFailAreReported)
{
    // 192.0.2.254 is no address of this host; the sweep still goes on with
    // the one that is.
    discoverer->set_local_addresses({"192.0.2.254", "127.0.0.1"});
    set_up({"device 127.0.0.3 12 5 1 6785"});
    discoverer->start(client.get());
    sweep(UdpDiscoverer::first_sweep_delay);
    ASSERT_EQ(client->failures.size(), 1u);
    EXPECT_EQ(client->failures[0].address, "192.0.2.254");
    // 10049 is the Winsock error for an address that is not available. Only the beginning is
    // compared, which leaves the system's wording after the number open.
    EXPECT_EQ(client->failures[0].text.rfind("Failure to bind a listening socket\",\"10049\"", 0), 0u)
        << client->failures[0].text;
    EXPECT_EQ(client->devices.size(), 1u);
    ASSERT_EQ(discoverer->get_listeners().size(), 1u);

    // The listener's socket reports an error: it is dropped and reported,
    // and the next sweep makes the listeners again.
    auto& listener = *discoverer->get_listeners().front();
    // Posts what Winsock's asynchronous select sends to a window: the socket in the first
    // parameter, the event and error code in the second. The listener takes it for a real network
    // failure.
    Platform::post_message(listener.get_window_handle(), Win32::WinSockBase::socket_message(),
                           Platform::WParam(listener.get_socket()),
                           Platform::make_select_reply(Platform::socket_event_read, Platform::SocketError::network_down));
    ASSERT_TRUE(pump_until([&] { return client->failures.size() == 2; }, 10000));
    EXPECT_EQ(client->failures[1].address, "127.0.0.1");
    // The parts of the text are joined by quote, comma, quote.
    EXPECT_EQ(client->failures[1].text, "listener failed\",\"10050\",\"network is down");
    EXPECT_TRUE(discoverer->get_listeners().empty());
    // The virtual clock stood still while the failure was handled, so the next sweep is a full
    // interval away.
    sweep(UdpDiscoverer::min_interval);
    EXPECT_EQ(discoverer->get_listeners().size(), 1u);
    // Listeners are made anew only when none is left, and then for the whole address list: one
    // bind failure, one socket error and the repeated bind failure make 3.
    EXPECT_EQ(client->failures.size(), 3u) << "the foreign address again";
}

// After the first report the discoverer is still started and goes on to the second address. There
// it finds the client invalid, stops, and makes no listener for 127.0.0.1.
TEST_F(Discovery, AClientGoneWhenAFailureIsToldStopsTheSweep)
{
    // The client goes in the first report; the second finds it gone.
    discoverer->set_local_addresses({"192.0.2.254", "192.0.2.253", "127.0.0.1"});
    client->then_failure = [this] { client.reset(); };
    discoverer->start(client.get());
    // The clock is advanced directly because sweep would wait for an answer from the responder,
    // and none comes here.
    timers.clock->advance(UdpDiscoverer::first_sweep_delay);
    ASSERT_TRUE(pump_until([&] { return !discoverer->is_started(); }, 10000));
    // A check that no request follows the stop: a fixed time for one to reach the responder.
    pump_for(50);
    EXPECT_TRUE(discoverer->get_listeners().empty());
    EXPECT_TRUE(requests().empty()) << "the sweep ended at the stop";
}

TEST_F(Discovery, SettersAndStartRefuseWhatTheyCannotDo)
{
    // Destroyed before the fixture stops the discoverer; stop only drops its pointer to the client
    // and does not call it.
    RecordingDiscoveryClient other;
    EXPECT_THROW(discoverer->start(nullptr), std::invalid_argument);
    // The setter takes any number; the range is checked in start.
    discoverer->set_discovery_port(0);
    try {
        discoverer->start(&other);
        FAIL() << "started on port 0";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid discoverer port");
    }
    // 70000 must be refused as it is: cut to 16 bits it would pass as port 4464.
    discoverer->set_discovery_port(70000);
    EXPECT_THROW(discoverer->start(&other), std::invalid_argument);
    discoverer->set_discovery_port(port);
    EXPECT_FALSE(discoverer->is_started()) << "nothing changed on a refusal";

    // The clock is not advanced from here on, so the discoverer counts as started but makes no
    // sweep.
    discoverer->start(&other);
    struct Case {
        const char* text;
        std::function<void()> call;
    } cases[] = {
        {"discoverer already started", [&] { discoverer->start(&other); }},
        {"cannot set device type when started", [&] { discoverer->set_device_type(5); }},
        {"cannot set the discovery port when started", [&] { discoverer->set_discovery_port(6785); }},
        {"cannot set the library when started", [&] { discoverer->set_library(SharedPtr<LibraryManager>()); }},
        {"cannot change the discoverer when started", [&] { discoverer->set_interval(9000); }},
        {"cannot change the discoverer when started", [&] { discoverer->set_broadcast_host(""); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no refusal: " << c.text;
        } catch (const MsgExcept& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // Neither 6785 nor type 5 was taken over; -1 means that no type filter is set.
    EXPECT_EQ(discoverer->get_discovery_port(), port);
    EXPECT_EQ(discoverer->get_device_type(), -1);
}

TEST_F(Discovery, AListenersTransactionNumberWrapsAfter255)
{
    SocketAddress local("127.0.0.1", port);
    // Made directly, without starting the discoverer, so that requests can be sent without waiting
    // for sweeps.
    UdpDiscovererHelpers::Listener listener(discoverer.get(), local, SharedPtr<LibraryManager>(), "127.0.0.2");
    // Equality of addresses leaves out the port, hence the 0 here and the separate check of the
    // port below.
    EXPECT_EQ(listener.get_broadcast_address(), SocketAddress("127.0.0.2", 0));
    EXPECT_EQ(listener.get_broadcast_address().get_port(), port);
    // In batches the responder takes before the next, so its socket's
    // buffer never overflows.
    for (std::size_t batch = 1; batch <= 8; ++batch) {
        // 8 batches of 32 give 256 requests, numbered 1 to 255 and then 0.
        for (int i = 0; i < 32; ++i)
            listener.send_request();
        ASSERT_TRUE(pump_until([&] { return requests().size() == batch * 32; }, 20000));
    }
    std::vector<std::string> sent = requests();
    EXPECT_EQ(sent[0].substr(0, 10), "f21701e6c5");
    // Index 254 is the 255th request, number 0xff. Six hex digits cover the header and leave out
    // the nullifier.
    EXPECT_EQ(sent[254].substr(0, 6), "f217ff");
    EXPECT_EQ(sent[255].substr(0, 10), "f21700e8c6");
    for (const auto& line : sent)
        EXPECT_NE(line.find("sig=ok"), std::string::npos) << line;
}

// With no broadcast host given, the family of the local address decides. The port is copied from
// the address passed in, so it stays 0 here.
TEST(DiscoveryListener, TheFamilysBroadcastAddressAtTheLocalPort)
{
    Testing::EventLoop loop;
    UdpDiscoverer discoverer;
    struct Case {
        const char* local;
        const char* broadcast;
    } cases[] = {{"127.0.0.1", "255.255.255.255"}, {"::1", "ff02::1"}};
    for (const auto& c : cases) {
        UdpDiscovererHelpers::Listener listener(&discoverer, SocketAddress(c.local, 0), SharedPtr<LibraryManager>());
        EXPECT_EQ(listener.get_broadcast_address().format_address(), c.broadcast) << c.local;
        EXPECT_EQ(listener.get_broadcast_address().get_port(), 0) << c.local;
    }
}

} // namespace

namespace {

// Real broadcasts on a link of the test's own, in network namespaces that
// only this test sees (where the system lets a user make them).
TEST(DiscoveryOnALink, EveryInterfaceAddressBroadcastsAndFindsTheDevice)
{
    // Tries out the same kind of namespace the test needs; where that fails, the test is skipped.
    if (std::system("unshare -rn ip link show >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no network namespaces of our own here (unshare -rn)";
    if (std::system("test -d /proc/sys/net/ipv6") != 0)
        GTEST_SKIP() << "no IPv6 on this system";
    // Declared before the process, so the directory object is destroyed after it.
    Testing::TempDir work;
    Testing::PeerProcess run({"unshare", "-rn", "sh", Testing::peer_script(TEV_TEST_DIR, "discovery_namespace.sh"),
                              TEV_DISCOVERY_PROBE, Testing::peer_script(TEV_TEST_DIR, "discovery_responder.py"),
                              Testing::python_program(), "6785", work.str()});
    // This test runs in real time, with no virtual clock, so the limit covers the whole script.
    ASSERT_FALSE(run.wait_for("end", 0, 30000).empty()) << ::testing::PrintToString(run.lines());
    std::vector<std::string> lines = run.lines();
    auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    std::string all = ::testing::PrintToString(lines);
    // Loopback is no interface to discover on; the link-local address keeps
    // its interface.
    EXPECT_TRUE(has("listener 10.9.0.1")) << all;
    EXPECT_TRUE(has("listener fe80::ff:fe00:1%va")) << all;
    // An exact count, so that a listener on loopback or on a further address would fail the test.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("listener ", 0) == 0; }),
              2)
        << all;
    // The one device answers each family's request from its own address.
    EXPECT_TRUE(has("device 10.9.0.2 12 port 6785")) << all;
    // The same device is reported twice because devices are remembered by address, and it has one
    // in each family.
    EXPECT_TRUE(has("device fe80::ff:fe00:2%va 12 port 6785")) << all;
    EXPECT_TRUE(run.find("failure").empty()) << all;
    // The responder sees the IPv4 sender as an IPv4-mapped IPv6 address.
    EXPECT_TRUE(has("request f21701e6c5 from ::ffff:10.9.0.1 6785 sig=ok")) << all;
    // Both requests have the same bytes since each listener counts its own transaction numbers
    // from 1.
    EXPECT_TRUE(has("request f21701e6c5 from fe80::ff:fe00:1 6785 sig=ok")) << all;
}

} // namespace
