#include "transport/tcp_socket.h"

#include "foundation/tests/support/gui_loop.h"
#include "platform/socket.h"
#include "platform/socket_errors.h"
#include "transport/tests/support/messaging_probes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Win32;

namespace {

// Records what the hooks see.
struct Probe : SocketTcpSock {
    using SocketTcpSock::SocketTcpSock;

    std::vector<uint4> errors;
    std::vector<uint4> sent_blocks;
    std::size_t write_notices = 0;
    std::vector<SocketAddress> connects;
    std::string received;
    std::string received_at_error;
    address_list* fixed = nullptr;   // addresses to use instead of resolving

    void on_socket_error(uint4 error) override
    {
        received_at_error = received;
        errors.push_back(error);
        SocketTcpSock::on_socket_error(error);
    }
    void on_connected(const SocketAddress& peer) override { connects.push_back(peer); }
    void on_socket_event(uint4 error, uint4 event) override
    {
        if (event == Platform::socket_event_write)
            ++write_notices;
        SocketTcpSock::on_socket_event(error, event);
    }
    void on_read() override
    {
        StrAsc text;
        receive_queue.pop_to_str(text, receive_queue.size(), true);
        received.append(text.c_str(), text.length());
    }
    void on_bytes_sent(const void*, uint4 count) override { sent_blocks.push_back(count); }
    void resolve(address_list& list, const StrAsc& host, uint2 port) override
    {
        if (fixed)
            list = *fixed;
        else
            SocketTcpSock::resolve(list, host, port);
    }
};

// A listening socket on 127.0.0.1 whose accepted connections become Probes.
struct Listener : WinSockBase {
    uint2 port = 0;
    std::vector<std::unique_ptr<Probe>> accepted;

    Listener()
    {
        socket = Platform::create_socket(Platform::family_ipv4, Platform::SocketType::stream);
        port = Testing::bind_loopback(socket, true);
        EXPECT_EQ(Platform::async_select(socket, window_handle, socket_message(), Platform::socket_event_accept), 0);
    }
    void on_socket_event(uint4, uint4 event) override
    {
        if (event == Platform::socket_event_accept) {
            SocketHandle handle = Platform::accept_socket(socket, nullptr, nullptr);
            if (handle != invalid_socket)
                accepted.push_back(std::make_unique<Probe>(handle));
        }
    }
};

// A port on 127.0.0.1 that refuses connections while the object lives.
struct RefusingPort {
    SocketHandle socket;
    uint2 port = 0;
    RefusingPort()
    {
        socket = Platform::create_socket(Platform::family_ipv4, Platform::SocketType::stream);
        port = Testing::bind_loopback(socket, false);
    }
    ~RefusingPort() { Platform::close_socket(socket); }
};

struct FakeTls : SocketTcpSock::TlsLayer {
    std::vector<std::string>* calls;
    explicit FakeTls(std::vector<std::string>* calls) : calls(calls) {}
    ~FakeTls() override { calls->push_back("deleted"); }
    void start_connection(SocketTcpSock*, bool client) override { calls->push_back(client ? "client" : "server"); }
    void end_connection(SocketTcpSock*) override { calls->push_back("end"); }
    void on_socket_data(SocketTcpSock*, const void*, uint4 count) override
    {
        calls->push_back("data " + std::to_string(count));
    }
    ByteQueue* get_send_queue(SocketTcpSock*) override { return nullptr; }
};

struct TcpSocket : Testing::GuiLoop {
    Listener listener;

    // A connected client and its accepted server side.
    void connect(Probe& client, Probe*& server, const StrAsc& host = "127.0.0.1")
    {
        client.open(host, listener.port);
        ASSERT_TRUE(pump_until([&] { return !client.connects.empty() && !listener.accepted.empty(); }));
        server = listener.accepted.back().get();
        ASSERT_TRUE(pump_until([&] { return server->is_writable(); }));
    }
};

std::string pattern(std::size_t size)
{
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = char('A' + (i * 7 + i / 251) % 26);
    return text;
}

} // namespace

TEST_F(TcpSocket, OpenByNameConnectsAndCarriesBytesBothWays)
{
    Probe client;
    Probe* server = nullptr;
    ASSERT_NO_FATAL_FAILURE(connect(client, server, "localhost"));
    ASSERT_EQ(client.connects.size(), 1u);
    EXPECT_EQ(client.connects[0].get_port(), listener.port);
    EXPECT_FALSE(client.is_server_side());
    EXPECT_TRUE(server->is_server_side());
    EXPECT_STREQ(client.get_host_name().c_str(), "localhost");

    StrAsc host;
    uint2 port = 0;
    EXPECT_FALSE(client.get_peer_address(host, port)) << "false in every case";
    EXPECT_STREQ(host.c_str(), "127.0.0.1");
    EXPECT_EQ(port, listener.port);

    client.write("hello", 5);
    server->write("world!", 6);
    ASSERT_TRUE(pump_until([&] { return server->received == "hello" && client.received == "world!"; }));
    EXPECT_TRUE(client.errors.empty());
}

TEST_F(TcpSocket, TheFirstAddressRefusingFallsThroughToTheNext)
{
    // ::1 has nothing listening on the port (the listener takes 127.0.0.1 only);
    // where IPv6 is missing the socket cannot be made, which falls through too.
    address_list list;
    list.push_back(SocketAddress("::1", listener.port));
    list.push_back(SocketAddress("127.0.0.1", listener.port));
    Probe client;
    client.fixed = &list;
    client.open("two addresses", listener.port);
    ASSERT_TRUE(pump_until([&] { return !client.connects.empty(); }));
    EXPECT_TRUE(client.errors.empty()) << "on_socket_error is not called for the first address";
    EXPECT_EQ(client.connects[0].get_family(), Platform::family_ipv4);
}

TEST_F(TcpSocket, FailuresOfOpen)
{
    Probe client;
    // A multicast address fails at once: the last address throws.
    try {
        client.open("224.0.0.1", 80);
        FAIL() << "no exception";
    } catch (const WinsockException& e) {
        EXPECT_STREQ(e.what(), "connect failure\",\"10051\",\"network is unreachable");
        EXPECT_EQ(e.get_error_code(), 10051u);
    }
    EXPECT_EQ(client.get_socket(), invalid_socket);

    // A refusal that comes with the connect notice ends in on_socket_error.
    RefusingPort refusing;
    client.open("127.0.0.1", refusing.port);
    ASSERT_TRUE(pump_until([&] { return !client.errors.empty(); }));
    EXPECT_EQ(client.errors, std::vector<uint4>{Platform::SocketError::connection_refused});
    EXPECT_TRUE(client.connects.empty());

    // Names that do not resolve.
    try {
        client.open("no-such-host.invalid", 80);
        FAIL() << "no exception";
    } catch (const OsException& e) {
        std::string text = e.what();
        EXPECT_EQ(text.rfind("address resolution failed\",\"1100", 0), 0u) << text;
        EXPECT_TRUE(e.os_error() == 11001 || e.os_error() == 11002) << e.os_error();
    }
    address_list none;
    client.fixed = &none;
    try {
        client.open("nothing", 80);
        FAIL() << "no exception";
    } catch (const WinsockException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("address lookup failed", 0), 0u) << e.what();
    }
}

TEST_F(TcpSocket, WritesGoOutInBlocksOfTheTransferBuffer)
{
    Probe client;
    Probe* server = nullptr;
    ASSERT_NO_FATAL_FAILURE(connect(client, server));
    std::string data = pattern(5000);
    client.write(data.data(), uint4(data.size()));
    EXPECT_EQ(client.sent_blocks, (std::vector<uint4>{2048, 2048, 904}));
    ASSERT_TRUE(pump_until([&] { return server->received.size() == data.size(); }));
    EXPECT_EQ(server->received, data);
}

TEST_F(TcpSocket, ASocketThatTakesLessWaitsForTheWriteNotice)
{
    Probe client;
    Probe* server = nullptr;
    ASSERT_NO_FATAL_FAILURE(connect(client, server));
    // Stop the server side reading so that the connection fills up.
    Platform::async_select(server->get_socket(), server->get_window_handle(), WinSockBase::socket_message(), 0);
    std::string data = pattern(16 * 1024 * 1024);
    client.write(data.data(), uint4(data.size()));
    ASSERT_FALSE(client.is_writable());
    ASSERT_FALSE(client.get_send_queue().is_empty());
    uint4 queued = client.get_send_queue().size();
    std::size_t notices = client.write_notices;
    // A check that nothing more goes out: the kernel's answer comes from
    // outside the loop, so some time goes by.
    pump_for(100);
    // The kernel may grow its buffers and say so with a write notice; without
    // one nothing more may go out.
    if (client.write_notices == notices) {
        EXPECT_EQ(client.get_send_queue().size(), queued) << "nothing more goes out before the write notice";
    }

    // Reading on the server side makes room; write notices move the rest.
    Platform::async_select(server->get_socket(), server->get_window_handle(), WinSockBase::socket_message(),
                           socket_notice_events);
    ASSERT_TRUE(pump_until([&] { return server->received.size() == data.size(); }, 60000));
    EXPECT_TRUE(server->received == data);
    EXPECT_TRUE(client.get_send_queue().is_empty());
    EXPECT_TRUE(client.errors.empty());
}

TEST_F(TcpSocket, ACloseNoticeComesAfterTheDataAsErrorZero)
{
    Probe client;
    Probe* server = nullptr;
    ASSERT_NO_FATAL_FAILURE(connect(client, server));
    std::string data = pattern(10000);
    server->write(data.data(), uint4(data.size()));
    server->close();
    ASSERT_TRUE(pump_until([&] { return !client.errors.empty(); }));
    EXPECT_EQ(client.errors, std::vector<uint4>{0});
    EXPECT_EQ(client.received_at_error, data) << "every byte before the close came first";
    EXPECT_EQ(client.get_socket(), invalid_socket) << "the base closes";
}

// A peer that sends without pause is read in turns: no notice takes more
// than the read budget, every byte arrives in order, and no notice finds
// the socket empty (one queued for every receive would).
TEST_F(TcpSocket, OneNoticeReadsAtMostTheBudget)
{
    struct CountingProbe : Probe {
        uint4 this_notice = 0;
        uint4 largest = 0;
        uint4 empty_notices = 0;
        void on_socket_event(uint4 error, uint4 event) override
        {
            this_notice = 0;
            Probe::on_socket_event(error, event);
            largest = std::max(largest, this_notice);
            if (event == Platform::socket_event_read && this_notice == 0)
                ++empty_notices;
        }
        void on_bytes_received(const void* bytes, uint4 count) override
        {
            this_notice += count;
            Probe::on_bytes_received(bytes, count);
        }
    } client;
    Probe* server = nullptr;
    ASSERT_NO_FATAL_FAILURE(connect(client, server));
    std::string data = pattern(1 << 20);
    server->write(data.data(), uint4(data.size()));
    ASSERT_TRUE(pump_until([&] { return client.received.size() >= data.size(); }));
    EXPECT_EQ(client.received, data);
    EXPECT_LE(client.largest, SocketTcpSock::read_budget);
    // A check that no empty read notice follows: some time goes by.
    pump_for(100);
    EXPECT_EQ(client.empty_notices, 0u);
}

TEST_F(TcpSocket, OpenAgainClosesFirstAndEmptiesBothQueues)
{
    Probe client;
    Probe* server = nullptr;
    ASSERT_NO_FATAL_FAILURE(connect(client, server));
    client.get_receive_queue().push("stale", 5);
    client.get_send_queue().push("unsent", 6);
    SocketHandle before = client.get_socket();
    RefusingPort refusing;
    client.open("127.0.0.1", refusing.port);
    EXPECT_NE(client.get_socket(), before);
    EXPECT_TRUE(client.get_receive_queue().is_empty());
    EXPECT_TRUE(client.get_send_queue().is_empty());
    EXPECT_FALSE(client.is_connected());
}

TEST_F(TcpSocket, TlsNeedsALayerAndStartsOnce)
{
    std::vector<std::string> calls;
    SocketTcpSock::set_tls_context(nullptr);
    Probe client;
    try {
        client.start_tls();
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Cannot start TLS without a valid TLS context");
    }
    SocketTcpSock::set_tls_context(new FakeTls(&calls));
    client.start_tls();
    EXPECT_TRUE(client.is_tls_active());
    try {
        client.start_tls();
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "TLS already started");
    }
    client.write("abc", 3);
    EXPECT_EQ(client.get_send_queue().size(), 3u) << "the layer takes the plaintext from the queue";
    client.close();
    EXPECT_FALSE(client.is_tls_active());
    SocketTcpSock::set_tls_context(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"client", "data 0", "end", "deleted"}));

    // An accepted socket with TLS and no layer.
    SocketHandle handle = Platform::create_socket(Platform::family_ipv4, Platform::SocketType::stream);
    try {
        Probe server(handle, true, true);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "cannot start TLS without a valid context");
    }
    Platform::close_socket(handle);
}
