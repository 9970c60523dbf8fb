#include "transport/udp_server.h"

#include "foundation/tests/support/gui_loop.h"
#include "platform/socket.h"
#include "platform/socket_errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Win32;

namespace {

struct ReceivedDatagram {
    std::string bytes;
    SocketAddress sender;
};

// Keeps what it receives; a test may give it something to do on each.
class RecordingUdpServer : public SocketUdpServer {
public:
    using SocketUdpServer::SocketUdpServer;

    void on_datagram(Packet& message, const SocketAddress& sender) override
    {
        std::string bytes(message.length(), '\0');
        if (!bytes.empty())
            message.read_bytes_at(bytes.data(), message.length(), 0);
        received.push_back({bytes, sender});
        if (then)
            then();
    }
    void on_socket_error(uint4 error) override
    {
        errors.push_back(error);
        SocketUdpServer::on_socket_error(error);
    }

    std::vector<ReceivedDatagram> received;
    std::vector<uint4> errors;
    std::function<void()> then;
};

SocketAddress loopback_any_port() { return SocketAddress("127.0.0.1", 0); }

// The address a server was bound to, with the port the system chose.
SocketAddress bound_address(SocketUdpServer& server)
{
    SocketAddress address;
    uint4 length = SocketAddress::storage_size;
    EXPECT_EQ(Platform::get_sock_name(server.get_socket(), address.get_storage(), &length), 0);
    return SocketAddress::from_bytes(address.get_storage(), length);
}

Packet packet_of(const std::string& bytes) { return Packet(bytes.data(), uint4(bytes.size()), 0, true); }

struct UdpServer : Testing::GuiLoop {
    std::unique_ptr<RecordingUdpServer> server = std::make_unique<RecordingUdpServer>(loopback_any_port(), 16);
    std::unique_ptr<RecordingUdpServer> sender = std::make_unique<RecordingUdpServer>(loopback_any_port(), 1024);
    SocketAddress server_address = bound_address(*server);

    void send(const std::string& bytes)
    {
        Packet p = packet_of(bytes);
        sender->send_datagram(p, server_address);
    }
    bool await_count(std::size_t n) { return pump_until([&] { return server->received.size() >= n; }, 10000); }
};

TEST_F(UdpServer, EachDatagramArrivesOnceWithItsSender)
{
    send("first");
    send(std::string("\0\xff\x01", 3));
    ASSERT_TRUE(await_count(2));
    // A check that no datagram arrives twice: some time goes by.
    pump_for(50);
    ASSERT_EQ(server->received.size(), 2u);
    EXPECT_EQ(server->received[0].bytes, "first");
    EXPECT_EQ(server->received[1].bytes, std::string("\0\xff\x01", 3));
    SocketAddress from = server->received[0].sender;
    EXPECT_EQ(from, SocketAddress("127.0.0.1", 0));
    EXPECT_EQ(from.get_port(), bound_address(*sender).get_port()) << "the sender's own port";
    EXPECT_TRUE(server->errors.empty());
}

TEST_F(UdpServer, DatagramsThatDoNotFitTheBufferOrHoldNothingAreDropped)
{
    // The buffer holds 16 bytes: one more is dropped whole, never cut.
    struct Case {
        std::string bytes;
        bool arrives;
    } cases[] = {
        {std::string(17, 'x'), false},
        {std::string(5000, 'y'), false},
        {"", false},
        {std::string(16, 'z'), true},
        {"after", true},
    };
    for (const auto& c : cases)
        send(c.bytes);
    ASSERT_TRUE(await_count(2));
    pump_for(100);
    std::vector<std::string> arrived;
    for (const auto& r : server->received)
        arrived.push_back(r.bytes);
    EXPECT_EQ(arrived, (std::vector<std::string>{std::string(16, 'z'), "after"}));
}

TEST_F(UdpServer, AnExceptionFromTheSubclassCostsOnlyItsDatagram)
{
    server->then = [this] {
        if (server->received.size() == 1)
            throw std::runtime_error("cannot use it");
    };
    send("one");
    send("two");
    ASSERT_TRUE(await_count(2));
    EXPECT_EQ(server->received[1].bytes, "two");
}

TEST_F(UdpServer, TheSubclassMayDeleteTheServerFromItsCallback)
{
    server->then = [this] { server.reset(); };
    std::size_t open = Platform::open_socket_count();
    send("last");
    ASSERT_TRUE(pump_until([&] { return !server; }, 10000));
    EXPECT_EQ(Platform::open_socket_count(), open - 1);
    pump_for(50);
}

TEST_F(UdpServer, ANoticeWithAnErrorGoesToTheErrorHookAndTheServerKeepsReceiving)
{
    // The notice a failing socket would get, posted as the reactor posts it.
    Platform::post_message(server->get_window_handle(), WinSockBase::socket_message(), Platform::WParam(server->get_socket()),
                           Platform::make_select_reply(Platform::socket_event_read,
                                                       Platform::SocketError::network_down));
    ASSERT_TRUE(pump_until([&] { return !server->errors.empty(); }, 10000));
    EXPECT_EQ(server->errors[0], Platform::SocketError::network_down);
    EXPECT_TRUE(server->received.empty());
    send("still here");
    ASSERT_TRUE(await_count(1));
    EXPECT_EQ(server->received[0].bytes, "still here");
}

TEST_F(UdpServer, SendsToABroadcastAddress)
{
    // The loopback network's own broadcast address: the system refuses it to
    // a socket that has not asked to broadcast, and it never leaves the host.
    Packet p = packet_of("hello");
    EXPECT_NO_THROW(server->send_datagram(p, SocketAddress("127.255.255.255", 9)));
}

TEST_F(UdpServer, FailuresThrowTheirTextsAndLeaveNoSocketOpen)
{
    std::size_t open = Platform::open_socket_count();
    try {
        RecordingUdpServer second(server_address, 16);
        FAIL() << "bound an address and port another socket holds";
    } catch (const WinsockException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Failure to bind a listening socket\",\"10048\"", 0), 0u) << e.what();
    }
    try {
        // Not an address of this host.
        RecordingUdpServer foreign(SocketAddress("192.0.2.254", 0), 16);
        FAIL() << "bound a foreign address";
    } catch (const WinsockException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Failure to bind a listening socket\",\"10049\"", 0), 0u) << e.what();
    }
    try {
        SocketAddress none;
        RecordingUdpServer familyless(none, 16);
        FAIL() << "made a socket without a family";
    } catch (const WinsockException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Socket allocation failure", 0), 0u) << e.what();
    }
    EXPECT_THROW(RecordingUdpServer(loopback_any_port(), 0), std::invalid_argument);
    EXPECT_EQ(Platform::open_socket_count(), open);
    Packet p = packet_of("x");
    try {
        sender->send_datagram(p, SocketAddress("::1", 9));
        FAIL() << "sent to an address of another family";
    } catch (const WinsockException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("send_datagram failure\",\"", 0), 0u) << e.what();
    }
}

} // namespace
