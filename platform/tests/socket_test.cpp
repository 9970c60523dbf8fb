#include "platform/socket.h"

#include "platform/last_error.h"
#include "platform/socket_errors.h"
#include "platform/tests/support/fake_gui_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Tev::Platform;
using Tev::Platform::Testing::FakeGuiLoop;

namespace {

struct Notice {
    SocketHandle socket;
    std::uint32_t event;
    std::uint32_t error;
};

std::vector<Notice> notices;
std::uint32_t notice_message = 0;
std::function<void(const Notice&)> on_notice;
// While more are left, each message_user the window handles posts the next.
int posts_left = 0;

LResult notice_proc(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam)
{
    if (message == message_user && posts_left > 0) {
        --posts_left;
        post_message(window, message_user, 0, 0);
    }
    if (message != notice_message)
        return def_window_proc(window, message, wparam, lparam);
    Notice n{SocketHandle(wparam), select_event(lparam), select_error(lparam)};
    notices.push_back(n);
    if (on_notice)
        on_notice(n);
    return 0;
}

constexpr std::uint32_t all_events =
    socket_event_read | socket_event_write | socket_event_connect | socket_event_close | socket_event_accept;

// Who waits for the window's messages: the thread itself (in get_message
// and the like, where it also waits on its sockets), or a toolkit's loop
// woken through the thread's waker (the reactor thread watches the sockets).
enum class WhoWaits { the_thread, a_toolkit_loop };

struct Sockets : ::testing::TestWithParam<WhoWaits> {
    WindowHandle window = 0;
    std::vector<SocketHandle> opened;
    std::shared_ptr<FakeGuiLoop> loop;

    Sockets()
    {
        static bool registered = register_window_class("SocketTest", &notice_proc);
        (void)registered;
        notice_message = register_window_message("SocketTest::notice");
        window = create_window("SocketTest", "");
        notices.clear();
        on_notice = nullptr;
        posts_left = 0;
        if (GetParam() == WhoWaits::a_toolkit_loop)
            switch_who_waits();
    }
    ~Sockets() override
    {
        for (SocketHandle s : opened)
            close_socket(s);
        destroy_window(window);
        if (loop)
            switch_who_waits();
        Message m;
        while (peek_message(m)) {
        }
        on_notice = nullptr;
        posts_left = 0;
    }

    // Installs a toolkit's loop, or removes the one there.
    void switch_who_waits()
    {
        loop = loop ? nullptr : std::make_shared<FakeGuiLoop>();
        set_queue_waker(loop);
    }

    bool pump_until(const std::function<bool()>& done, int timeout_ms)
    {
        return loop ? loop->run_until(done, timeout_ms) : pump_messages_until(done, std::uint32_t(timeout_ms));
    }

    SocketHandle make(int family = family_ipv4, SocketType type = SocketType::stream)
    {
        SocketHandle s = create_socket(family, type);
        EXPECT_NE(s, invalid_socket) << "last error " << get_last_error();
        opened.push_back(s);
        return s;
    }

    RawSocketAddress loopback(std::uint16_t port = 0)
    {
        RawSocketAddress a;
        a.length = make_ipv4_address(0x7F000001, port, a.bytes.data());
        return a;
    }

    // A listening socket on 127.0.0.1 and a free port; its notices come here.
    SocketHandle listener(std::uint16_t& port)
    {
        SocketHandle s = make();
        RawSocketAddress a = loopback();
        EXPECT_EQ(bind_socket(s, a.bytes.data(), a.length), 0);
        EXPECT_EQ(listen_socket(s, 5), 0);
        EXPECT_EQ(async_select(s, window, notice_message, all_events), 0);
        a.length = socket_address_capacity;
        EXPECT_EQ(get_sock_name(s, a.bytes.data(), &a.length), 0);
        port = address_port(a.bytes.data());
        return s;
    }

    // A datagram socket on 127.0.0.1 and a free port (its address in
    // where); its read notices come here.
    SocketHandle datagram_receiver(RawSocketAddress& where)
    {
        SocketHandle s = make(family_ipv4, SocketType::datagram);
        where = loopback();
        EXPECT_EQ(bind_socket(s, where.bytes.data(), where.length), 0);
        where.length = socket_address_capacity;
        EXPECT_EQ(get_sock_name(s, where.bytes.data(), &where.length), 0);
        EXPECT_EQ(async_select(s, window, notice_message, socket_event_read), 0);
        return s;
    }

    std::size_t count(SocketHandle s, std::uint32_t event)
    {
        std::size_t n = 0;
        for (const auto& x : notices)
            if (x.socket == s && x.event == event)
                ++n;
        return n;
    }

    const Notice* first(SocketHandle s, std::uint32_t event)
    {
        for (const auto& x : notices)
            if (x.socket == s && x.event == event)
                return &x;
        return nullptr;
    }

    bool wait_for(SocketHandle s, std::uint32_t event, std::size_t n = 1)
    {
        return pump_until([&] { return count(s, event) >= n; }, 10000);
    }

    // Lets queued notices arrive, to show that no more of some kind come.
    void settle() { pump_until([] { return false; }, 200); }

    // A connected pair: client (connect and write notices seen) and the
    // accepted server side.
    void connect_pair(SocketHandle& client, SocketHandle& server)
    {
        std::uint16_t port = 0;
        SocketHandle l = listener(port);
        client = make();
        ASSERT_EQ(async_select(client, window, notice_message, all_events), 0);
        RawSocketAddress a = loopback(port);
        int rc = connect_socket(client, a.bytes.data(), a.length);
        if (rc != 0) {
            ASSERT_EQ(get_last_error(), SocketError::would_block);
        }
        ASSERT_TRUE(wait_for(l, socket_event_accept));
        server = accept_socket(l, nullptr, nullptr);
        ASSERT_NE(server, invalid_socket);
        opened.push_back(server);
        ASSERT_TRUE(wait_for(client, socket_event_write));
        ASSERT_TRUE(wait_for(server, socket_event_write));
    }

    std::string drain(SocketHandle s, int* last = nullptr)
    {
        std::string got;
        char buffer[1000];
        int n;
        while ((n = recv_socket(s, buffer, sizeof buffer)) > 0)
            got.append(buffer, std::size_t(n));
        if (last)
            *last = n;
        return got;
    }
};

TEST_P(Sockets, ARefusedConnectGivesOneConnectNoticeWithItsError)
{
    // A bound socket that does not listen refuses connections.
    SocketHandle bound = make();
    RawSocketAddress a = loopback();
    ASSERT_EQ(bind_socket(bound, a.bytes.data(), a.length), 0);
    a.length = socket_address_capacity;
    ASSERT_EQ(get_sock_name(bound, a.bytes.data(), &a.length), 0);

    SocketHandle s = make();
    ASSERT_EQ(async_select(s, window, notice_message, all_events), 0);
    int rc = connect_socket(s, a.bytes.data(), a.length);
    if (rc == socket_error && get_last_error() != SocketError::would_block) {
        EXPECT_EQ(get_last_error(), SocketError::connection_refused) << "refused at once";
        return;
    }
    ASSERT_TRUE(wait_for(s, socket_event_connect));
    settle();
    EXPECT_EQ(count(s, socket_event_connect), 1u);
    EXPECT_EQ(first(s, socket_event_connect)->error, SocketError::connection_refused);
    EXPECT_EQ(count(s, socket_event_write), 0u) << "nothing to write to";
    EXPECT_EQ(count(s, socket_event_read) + count(s, socket_event_close), 0u);
}

TEST_P(Sockets, AConnectToABroadcastAddressFailsAtOnce)
{
    SocketHandle s = make();
    ASSERT_EQ(async_select(s, window, notice_message, all_events), 0);
    RawSocketAddress a;
    a.length = make_ipv4_address(0xE0000001, 80, a.bytes.data());   // 224.0.0.1
    EXPECT_EQ(connect_socket(s, a.bytes.data(), a.length), socket_error);
    EXPECT_EQ(get_last_error(), SocketError::network_unreachable);
}

TEST_P(Sockets, ConnectThenWriteThenReadNoticesReArmedByReceiving)
{
    SocketHandle client = 0, server = 0;
    ASSERT_NO_FATAL_FAILURE(connect_pair(client, server));
    const Notice* connect = first(client, socket_event_connect);
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->error, 0u);
    EXPECT_LT(connect - notices.data(), first(client, socket_event_write) - notices.data()) << "connect before write";

    ASSERT_EQ(send_socket(client, "0123456789", 10), 10);
    ASSERT_TRUE(wait_for(server, socket_event_read));
    ASSERT_EQ(send_socket(client, "abc", 3), 3);
    settle();
    EXPECT_EQ(count(server, socket_event_read), 1u) << "no second read notice before a receive";

    char buffer[4];
    ASSERT_EQ(recv_socket(server, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    ASSERT_TRUE(wait_for(server, socket_event_read, 2)) << "the rest is announced again";
    int last = 0;
    EXPECT_EQ(drain(server, &last), "456789abc");
    EXPECT_EQ(last, socket_error);
    EXPECT_EQ(get_last_error(), SocketError::would_block);
    EXPECT_EQ(count(server, socket_event_close), 0u);
}

TEST_P(Sockets, TheCloseNoticeComesOnceAfterTheDataBeforeIt)
{
    SocketHandle client = 0, server = 0;
    ASSERT_NO_FATAL_FAILURE(connect_pair(client, server));
    std::string sent(50000, 'x');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = char('a' + i % 26);
    ASSERT_EQ(send_socket(server, sent.data(), int(sent.size())), int(sent.size()));
    ASSERT_EQ(close_socket(server), 0);

    std::string got;
    std::size_t got_at_close = 0;
    on_notice = [&](const Notice& n) {
        if (n.socket != client)
            return;
        if (n.event == socket_event_read)
            got += drain(client);
        if (n.event == socket_event_close)
            got_at_close = got.size();
    };
    ASSERT_TRUE(wait_for(client, socket_event_close));
    EXPECT_EQ(got, sent);
    EXPECT_EQ(got_at_close, sent.size());
    EXPECT_EQ(first(client, socket_event_close)->error, 0u);
    char c;
    EXPECT_EQ(recv_socket(client, &c, 1), 0);
    settle();
    EXPECT_EQ(count(client, socket_event_close), 1u);
}

TEST_P(Sockets, AResetConnectionClosesWithItsError)
{
    SocketHandle client = 0, server = 0;
    ASSERT_NO_FATAL_FAILURE(connect_pair(client, server));
    on_notice = [&](const Notice& n) {
        if (n.socket == client && n.event == socket_event_read)
            drain(client);
    };
    // Closing with unread bytes resets the connection.
    ASSERT_EQ(send_socket(client, "unread", 6), 6);
    ASSERT_TRUE(wait_for(server, socket_event_read));
    ASSERT_EQ(close_socket(server), 0);
    ASSERT_TRUE(wait_for(client, socket_event_close));
    EXPECT_EQ(first(client, socket_event_close)->error, SocketError::connection_reset);
}

TEST_P(Sockets, ASendThatWouldBlockIsFollowedByAWriteNotice)
{
    SocketHandle client = 0, server = 0;
    ASSERT_NO_FATAL_FAILURE(connect_pair(client, server));
    std::size_t writes_before = count(client, socket_event_write);
    std::string block(65536, 'z');
    std::size_t total = 0;
    for (int i = 0; i < 10000; ++i) {
        int n = send_socket(client, block.data(), int(block.size()));
        if (n == socket_error) {
            ASSERT_EQ(get_last_error(), SocketError::would_block);
            break;
        }
        total += std::size_t(n);
        if (n < int(block.size()))
            break;
    }
    ASSERT_GT(total, 0u);
    std::size_t received = 0;
    on_notice = [&](const Notice& n) {
        if (n.socket == server && n.event == socket_event_read)
            received += drain(server).size();
    };
    // The server side has had its read notice; draining it makes room.
    received += drain(server).size();
    ASSERT_TRUE(wait_for(client, socket_event_write, writes_before + 1));
    EXPECT_GT(received, 0u);
}

TEST_P(Sockets, DatagramsAnnounceThemselvesAndTellTheSender)
{
    SocketHandle a = make(family_ipv4, SocketType::datagram);
    RawSocketAddress where;
    SocketHandle b = datagram_receiver(where);
    ASSERT_EQ(send_to_socket(a, "ping", 4, where.bytes.data(), where.length), 4);
    ASSERT_TRUE(wait_for(b, socket_event_read));
    char buffer[16];
    RawSocketAddress from;
    from.length = socket_address_capacity;
    ASSERT_EQ(recv_from_socket(b, buffer, sizeof buffer, from.bytes.data(), &from.length), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(address_family(from.bytes.data()), family_ipv4);
    EXPECT_EQ(ipv4_address(from.bytes.data()), 0x7F000001u);
}

TEST_P(Sockets, ADatagramLongerThanTheBufferFailsAsTooLongAndTheNextComesWhole)
{
    SocketHandle a = make(family_ipv4, SocketType::datagram);
    RawSocketAddress where;
    SocketHandle b = datagram_receiver(where);
    std::string long_one(9, 'L');
    ASSERT_EQ(send_to_socket(a, long_one.data(), 9, where.bytes.data(), where.length), 9);
    ASSERT_EQ(send_to_socket(a, "fits", 4, where.bytes.data(), where.length), 4);
    ASSERT_TRUE(wait_for(b, socket_event_read));
    char buffer[8];
    RawSocketAddress from;
    from.length = socket_address_capacity;
    EXPECT_EQ(recv_from_socket(b, buffer, sizeof buffer, from.bytes.data(), &from.length), socket_error);
    EXPECT_EQ(get_last_error(), SocketError::message_size);
    EXPECT_EQ(ipv4_address(from.bytes.data()), 0x7F000001u) << "the sender is still told";
    // The receive re-armed the notice for the datagram behind it.
    ASSERT_TRUE(wait_for(b, socket_event_read, 2));
    from.length = socket_address_capacity;
    ASSERT_EQ(recv_from_socket(b, buffer, sizeof buffer, from.bytes.data(), &from.length), 4);
    EXPECT_EQ(std::string(buffer, 4), "fits");
}

TEST_P(Sockets, HandlesAreNotReusedAndAClosedHandleIsNoSocket)
{
    SocketHandle first_socket = create_socket(family_ipv4, SocketType::stream);
    ASSERT_NE(first_socket, invalid_socket);
    std::size_t open = open_socket_count();
    ASSERT_EQ(close_socket(first_socket), 0);
    EXPECT_EQ(open_socket_count(), open - 1);
    SocketHandle second = make();
    EXPECT_NE(second, first_socket);
    char c;
    EXPECT_EQ(recv_socket(first_socket, &c, 1), socket_error);
    EXPECT_EQ(get_last_error(), SocketError::not_socket);
    EXPECT_EQ(close_socket(first_socket), socket_error);
}

TEST_P(Sockets, NoticesFollowTheThreadWhenItsToolkitLoopComesOrGoes)
{
    SocketHandle client = 0, server = 0;
    ASSERT_NO_FATAL_FAILURE(connect_pair(client, server));
    std::string got;
    on_notice = [&](const Notice& n) {
        if (n.socket == client && n.event == socket_event_read)
            got += drain(client);
    };
    std::string sent;
    for (int round = 1; round <= 3; ++round) {
        switch_who_waits();
        std::string word = "round " + std::to_string(round) + ";";
        sent += word;
        ASSERT_EQ(send_socket(server, word.data(), int(word.size())), int(word.size()));
        ASSERT_TRUE(pump_until([&] { return got == sent; }, 10000))
            << "round " << round << (loop ? " (a toolkit loop waits)" : " (the thread waits)") << ", got " << got;
    }
}

TEST_P(Sockets, APostFromAnotherThreadEndsAWaitBesideTheSockets)
{
    SocketHandle client = 0, server = 0;
    ASSERT_NO_FATAL_FAILURE(connect_pair(client, server));
    settle();
    std::thread poster([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        post_message(window, message_user, 0, 0);
    });
    auto started = std::chrono::steady_clock::now();
    bool arrived = wait_message(20000);
    auto waited = std::chrono::steady_clock::now() - started;
    poster.join();
    EXPECT_TRUE(arrived);
    EXPECT_LT(waited, std::chrono::seconds(10)) << "the post ended the wait, not its time-out";
}

TEST_P(Sockets, ASteadyStreamOfPostsDoesNotHoldBackSocketNotices)
{
    SocketHandle client = 0, server = 0;
    ASSERT_NO_FATAL_FAILURE(connect_pair(client, server));
    // The queue does not run empty while posts are left.
    const int posts = 1000000;
    posts_left = posts;
    post_message(window, message_user, 0, 0);
    ASSERT_EQ(send_socket(server, "x", 1), 1);
    ASSERT_TRUE(wait_for(client, socket_event_read));
    EXPECT_GT(posts_left, 0) << "the notice came while the posts went on";
    posts_left = 0;
}

TEST_P(Sockets, PeekingFindsSocketNoticesWithoutWaiting)
{
    SocketHandle client = 0, server = 0;
    ASSERT_NO_FATAL_FAILURE(connect_pair(client, server));
    ASSERT_EQ(send_socket(server, "x", 1), 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (count(client, socket_event_read) == 0 && std::chrono::steady_clock::now() < deadline) {
        Message m;
        if (peek_message(m))
            dispatch_message(m);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(count(client, socket_event_read), 1u);
}

INSTANTIATE_TEST_SUITE_P(WhoWaits, Sockets, ::testing::Values(WhoWaits::the_thread, WhoWaits::a_toolkit_loop),
                         [](const ::testing::TestParamInfo<WhoWaits>& info) {
                             return info.param == WhoWaits::the_thread ? "TheThreadWaits" : "AToolkitLoopWaits";
                         });

TEST(SocketAddresses, ResolveFormatAndPorts)
{
    std::vector<RawSocketAddress> list;
    ASSERT_EQ(resolve("127.0.0.1", "6785", {false, true, false}, list), 0u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(address_family(list[0].bytes.data()), family_ipv4);
    EXPECT_EQ(address_port(list[0].bytes.data()), 6785);
    EXPECT_EQ(ipv4_address(list[0].bytes.data()), 0x7F000001u);
    set_address_port(list[0].bytes.data(), 80);
    EXPECT_EQ(address_port(list[0].bytes.data()), 80);
    std::string host;
    ASSERT_TRUE(format_numeric_host(list[0].bytes.data(), list[0].length, host));
    EXPECT_EQ(host, "127.0.0.1");

    ASSERT_EQ(resolve("::1", "80", {false, true, false}, list), 0u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(address_family(list[0].bytes.data()), family_ipv6);
    EXPECT_EQ(address_port(list[0].bytes.data()), 80);
    EXPECT_EQ(ipv4_address(list[0].bytes.data()), 0u);
    ASSERT_TRUE(format_numeric_host(list[0].bytes.data(), list[0].length, host));
    EXPECT_EQ(host, "::1");

    set_last_error(0);
    EXPECT_EQ(resolve("not-an-address", "80", {false, true, false}, list), SocketError::host_not_found);
    EXPECT_EQ(get_last_error(), SocketError::host_not_found);
    EXPECT_TRUE(list.empty());

    ASSERT_EQ(resolve("", "0", {true, false, false}, list), 0u) << "passive, any address";
    EXPECT_FALSE(list.empty());
}

TEST(SocketAddresses, InetAddressReadsDottedText)
{
    struct Case {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"10.0.0.1", 0x0A000001},
        {"192.168.1.255", 0xC0A801FF},
        {"10.1", 0x0A000001},   // the short forms inet_addr allows
        {"garbage", 0xFFFFFFFF},
        {"1.2.3.256", 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inet_address(c.text), c.value) << c.text;
    RawSocketAddress a;
    a.length = make_ipv4_address(0x0A000001, 6785, a.bytes.data());
    std::string host;
    ASSERT_TRUE(format_numeric_host(a.bytes.data(), a.length, host));
    EXPECT_EQ(host, "10.0.0.1");
    EXPECT_FALSE(host_name().empty());
}

} // namespace

TEST(InterfaceAddresses, LoopbackMarkedAndLinkLocalAddressesKeepTheirInterface)
{
    std::vector<InterfaceAddress> list;
    ASSERT_EQ(interface_addresses(list), 0u);
    bool loopback_seen = false;
    for (const auto& entry : list) {
        const void* bytes = entry.address.bytes.data();
        int family = address_family(bytes);
        ASSERT_TRUE(family == family_ipv4 || family == family_ipv6) << entry.interface_name;
        EXPECT_EQ(address_port(bytes), 0);
        EXPECT_FALSE(entry.interface_name.empty());
        std::string host;
        ASSERT_TRUE(format_numeric_host(bytes, entry.address.length, host));
        if (host == "127.0.0.1") {
            loopback_seen = true;
            EXPECT_TRUE(entry.loopback);
        }
        unsigned char raw[16];
        // fe80::/10: the address means something only on its own link.
        if (ipv6_address_bytes(bytes, raw) && raw[0] == 0xFE && (raw[1] & 0xC0) == 0x80) {
            EXPECT_EQ(host, host.substr(0, host.find('%')) + "%" + entry.interface_name) << host;
        }
    }
    EXPECT_TRUE(loopback_seen) << "the loopback interface is up on every test machine";
}
