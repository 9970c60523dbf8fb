#include "transport/socket_connection.h"

#include "foundation/one_shot.h"
#include "foundation/tests/support/gui_loop.h"
#include "platform/socket.h"
#include "transport/messaging_router.h"
#include "transport/tests/support/messaging_probes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Tev;
using namespace Tev::Messaging;
using Tev::Win32::SocketConnection;
using Tev::Testing::Closed;
using Tev::Testing::hex_of;
using Tev::Testing::make_message;
using Client = Tev::Testing::RecordingNode;
using TestServer = Tev::Testing::RecordingServer;

// The router's sessions against a Veyra peer written apart from this code
// (tests/peers/veyra_peer.py): it frames and parses messages itself and
// reports each one as "msg SESSION TYPE BODYHEX".

namespace {

using Clock = std::chrono::steady_clock;

// A connection whose addresses can be given, which notes when it sends,
// the router's largest backlog right after a socket notice, and the most
// bytes one notice read (those added to the bytes not yet cut into messages
// and to the messages not yet delivered).
struct TestConnection : SocketConnection {
    using SocketConnection::SocketConnection;
    Win32::address_list* fixed = nullptr;
    std::vector<std::pair<Clock::time_point, uint4>> sends;   // time and type
    uint8 peak_backlog_after_notice = 0;
    uint8 largest_growth_in_a_notice = 0;

    LResult on_message(uint4 message, WParam wparam, LParam lparam) override
    {
        auto held = [this] {
            return get_pending_receive_count() + (Router::is_live(get_router()) ? get_router()->get_backlog() : 0);
        };
        uint8 held_before = held();
        LResult result = SocketConnection::on_message(message, wparam, lparam);
        if (message == socket_message() && Router::is_live(get_router())) {
            peak_backlog_after_notice = std::max(peak_backlog_after_notice, get_router()->get_backlog());
            uint8 held_after = held();
            if (held_after > held_before)
                largest_growth_in_a_notice = std::max(largest_growth_in_a_notice, held_after - held_before);
        }
        return result;
    }

    void resolve(Win32::address_list& list) override
    {
        if (fixed)
            list = *fixed;
        else
            SocketConnection::resolve(list);
    }
    void send_message(Message& message) override
    {
        sends.emplace_back(Clock::now(), message.get_message_type());
        SocketConnection::send_message(message);
    }
};

// Takes a peer's flood: numbered messages, which must come in order.
struct FloodNode : Node {
    uint4 received = 0;
    uint4 out_of_order = 0;
    std::vector<Closed> closed;
    // Runs inside the delivery of the first message.
    std::function<void()> on_first;

    void on_session_closed(Router*, uint4 session, uint4 reason, const StrAsc& text) override
    {
        closed.push_back({session, reason, text.c_str()});
    }
    void on_message(Router*, Message& message) override
    {
        if (message.Packet::read_uint4() != received)
            ++out_of_order;
        if (++received == 1 && on_first)
            on_first();
    }
};

// Fires every few milliseconds on the test thread and notes how much of a
// flood had arrived each time.
struct Ticker : OneShotClient {
    OneShot service;
    const FloodNode& node;
    std::vector<uint4> seen;
    uint4 id = 0;

    explicit Ticker(const FloodNode& node) : node(node) { id = service.arm(this, 5); }
    ~Ticker() override { service.disarm(id); }
    void on_one_shot_fired(uint4) override
    {
        seen.push_back(node.received);
        id = service.arm(this, 5);
    }
};

struct SocketConnectionTest : Testing::GuiLoop {
    uint2 port = 0;
    TestConnection* connection = nullptr;
    std::unique_ptr<Router> router;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start_peer("veyra_peer.py"));
        std::string line = peer->wait_for("port ", 0, 60000);
        ASSERT_FALSE(line.empty()) << "the peer did not start";
        port = uint2(std::stoi(line.substr(5)));
    }

    void make_router(const StrAsc& host = "127.0.0.1")
    {
        connection = new TestConnection(host, port);
        router = std::make_unique<Router>(connection);
    }

    // Opens a session and waits until the peer has the connection.
    uint4 open(Node& client, const std::string& connected = "connected 1 ")
    {
        uint4 session = router->open_session(&client);
        EXPECT_NE(session, 0u);
        EXPECT_FALSE(await_peer(connected).empty()) << "no connection";
        EXPECT_TRUE(pump_until([&] { return connection->is_connected(); }));
        return session;
    }

    // Sends a message and waits until the peer reports it.
    std::string round_trip(uint4 session, uint4 type, const std::string& body)
    {
        std::size_t seen = peer->line_count();
        Message m = make_message(session, type, body);
        router->send_message(m);
        return await_peer("msg " + std::to_string(session) + " " + std::to_string(type) + " ", seen);
    }

    // Has the peer send a command and waits until it is written out.
    void peer_does(const std::string& command)
    {
        std::size_t seen = peer->line_count();
        peer->send(command);
        ASSERT_FALSE(await_peer("sent", seen).empty()) << command;
    }

    // Has the peer stall, resume or mute and waits until it has.
    void peer_switches(const std::string& verb)
    {
        std::size_t seen = peer->line_count();
        peer->send(verb);
        ASSERT_FALSE(await_peer("done " + verb, seen).empty()) << verb;
    }
};

} // namespace

TEST_F(SocketConnectionTest, ConnectByNameAndFrameWithABigEndianLength)
{
    make_router("localhost");
    Client client;
    uint4 s = open(client);
    EXPECT_EQ(s, 1u);
    // A message of type 5 with a 3-byte body on session 2 goes out as
    // 00 00 00 0B, 00 00 00 02, 00 00 00 05 and the body: the peer, which
    // reads the length itself, sees exactly that message.
    Message m = make_message(2, 5, "\x01\x02\x03");
    router->send_message(m);
    EXPECT_FALSE(await_peer("msg 2 5 010203").empty());
    EXPECT_EQ(round_trip(s, 77, std::string(5000, 'q')), "msg 1 77 " + hex_of(std::string(5000, 'q')));
    EXPECT_STREQ(connection->get_remote_address().c_str(), ("127.0.0.1:" + std::to_string(port)).c_str());
    EXPECT_FALSE(router->is_remote());
    EXPECT_TRUE(Platform::has_no_delay(connection->get_socket())) << "each message goes out when written";
}

TEST_F(SocketConnectionTest, TheFirstAddressRefusingFallsThroughToTheNext)
{
    Win32::address_list list;
    list.push_back(SocketAddress("::1", port));   // the peer listens on 127.0.0.1 only
    list.push_back(SocketAddress("127.0.0.1", port));
    make_router();
    connection->fixed = &list;
    Client client;
    open(client);
    // A check that no failure follows (it would come from the socket's
    // thread): some time goes by.
    pump_for(100);
    EXPECT_TRUE(client.closed.empty()) << "no failure reported";
    EXPECT_FALSE(round_trip(1, 9, "ok").empty());
}

TEST_F(SocketConnectionTest, RefusedUnresolvableAndUnreachableHosts)
{
    // Refused: the connect notice carries the error and the session ends.
    Win32::SocketHandle bound = Platform::create_socket(Platform::family_ipv4, Platform::SocketType::stream);
    uint2 refusing_port = Testing::bind_loopback(bound, false);
    {
        Router refused(new SocketConnection("127.0.0.1", refusing_port));
        Client client;
        EXPECT_EQ(refused.open_session(&client), 1u);
        ASSERT_TRUE(pump_until([&] { return !client.closed.empty(); }));
        EXPECT_EQ(client.closed, (std::vector<Closed>{{1, 4, "remote disconnect"}}));
    }
    Platform::close_socket(bound);

    struct Case {
        const char* host;
        const char* prefix;
    } cases[] = {
        {"no-such-host.invalid", "address resolution failed\",\"1100"},
        {"224.0.0.1", "connect failure\",\"10051\",\""},
    };
    for (const auto& c : cases) {
        Router failing(new SocketConnection(c.host, 80));
        Client client;
        try {
            failing.open_session(&client);
            ADD_FAILURE() << c.host << ": no exception";
        } catch (const Win32::OsException& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.prefix, 0), 0u) << c.host << ": " << e.what();
        }
        EXPECT_FALSE(failing.has_session(1)) << c.host;
    }
}

TEST_F(SocketConnectionTest, MessagesSplitOrCoalescedArriveWholeAndInOrder)
{
    make_router();
    Client client;
    uint4 s = open(client);
    // One message in three pieces, each read before the next is sent.
    std::string frame = "0000000e" "00000001" "00000007" "616263646566";   // 14 bytes: "abcdef"
    const std::string pieces[] = {frame.substr(0, 6), frame.substr(6, 14), frame.substr(20)};
    uint4 sent = 0;
    for (const auto& piece : pieces) {
        ASSERT_NO_FATAL_FAILURE(peer_does("raw " + piece));
        sent += uint4(piece.size() / 2);
        if (sent < frame.size() / 2) {
            // Every byte so far has been read: those held, and the length
            // field once it has been taken from them.
            uint4 taken = sent >= 4 ? 4 : 0;
            ASSERT_TRUE(pump_until([&] { return connection->get_pending_receive_count() + taken == sent; }))
                << "piece read";
            EXPECT_TRUE(client.messages.empty()) << "nothing before the last piece";
        }
    }
    ASSERT_TRUE(pump_until([&] { return client.messages.size() == 1; }));
    EXPECT_EQ(client.messages[0], "1 7 616263646566");

    // Two messages in one write, and a heart beat between, which is dropped.
    ASSERT_NO_FATAL_FAILURE(peer_does("batch 1:8:01 0:1 1:9:0203"));
    ASSERT_TRUE(pump_until([&] { return client.messages.size() == 3; }));
    EXPECT_EQ(client.messages[1], "1 8 01");
    EXPECT_EQ(client.messages[2], "1 9 0203");
    // A check that the peer (another process) rejects nothing: some time
    // goes by.
    pump_for(100);
    EXPECT_TRUE(peer->find("msg 0 4").empty()) << "the heart beat was not rejected as an unknown session";
    (void)s;
}

TEST_F(SocketConnectionTest, SessionProtocolAgainstThePeer)
{
    make_router();
    Client a, b;
    uint4 sa = open(a);
    uint4 sb = router->open_session(&b);
    ASSERT_EQ(sb, 2u);

    // An unknown session is rejected with its whole message; closes and
    // rejections of unknown sessions are not answered.
    std::size_t seen = peer->line_count();
    peer->send("msg 9 2");
    peer->send("msg 9 4 00000003");
    peer->send("msg 9 7 0102030405060708");
    std::string reject = await_peer("msg 9 ", seen);
    EXPECT_EQ(reject, "msg 9 4 00000003" "00000010" "00000009" "00000007" "0102030405060708")
        << "the first answer is the rejection of type 7";

    // Close with a reason.
    peer->send("msg 2 3 00000002");
    ASSERT_TRUE(pump_until([&] { return !b.closed.empty(); }));
    EXPECT_EQ(b.closed, (std::vector<Closed>{{sb, 2, "Insufficient resources"}}));

    // Our close goes out as type 2.
    Client c;
    uint4 sc = router->open_session(&c);
    seen = peer->line_count();
    router->close_session(sc);
    EXPECT_EQ(await_peer("msg " + std::to_string(sc), seen), "msg " + std::to_string(sc) + " 2 ");
    EXPECT_TRUE(connection->is_connected()) << "a remains open";

    // A lost connection ends every session in order.
    std::vector<Closed> log;
    Client d;
    a.shared_log = d.shared_log = &log;
    uint4 sd = router->open_session(&d);
    peer->send("close");
    ASSERT_TRUE(pump_until([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<Closed>{{sa, 4, "remote disconnect"}, {sd, 4, "remote disconnect"}}));
}

TEST_F(SocketConnectionTest, TheLastSessionClosingClosesTheSocketAndTheNextReconnects)
{
    make_router();
    Client a;
    uint4 s = open(a);
    router->close_session(s);
    EXPECT_FALSE(connection->is_connected());
    ASSERT_FALSE(await_peer("closed 1").empty());
    s = open(a, "connected 2 ");
    EXPECT_FALSE(round_trip(s, 12, "again").empty());
}

TEST_F(SocketConnectionTest, BadLengthFieldsEndTheSessions)
{
    struct Case {
        const char* bytes;
        uint4 limit;
        const char* what;
    } cases[] = {
        {"00000003", SocketConnection::default_max_message_length, "a length below 4"},
        {"0000000400000001", SocketConnection::default_max_message_length, "a message shorter than its header"},
        {"04000001", SocketConnection::default_max_message_length, "one byte beyond 64 MiB"},
        {"000003e9", 1000, "beyond a limit set lower"},
    };
    int connection_number = 0;
    make_router();
    for (const auto& c : cases) {
        connection->set_max_message_length(c.limit);
        Client a, b;
        ++connection_number;
        uint4 sa = open(a, "connected " + std::to_string(connection_number) + " ");
        uint4 sb = router->open_session(&b);
        ASSERT_NO_FATAL_FAILURE(peer_does(std::string("raw ") + c.bytes));
        ASSERT_TRUE(pump_until([&] { return !a.closed.empty() && !b.closed.empty(); })) << c.what;
        EXPECT_EQ(a.closed, (std::vector<Closed>{{sa, 4, "unrecognised failure"}})) << c.what;
        EXPECT_EQ(b.closed, (std::vector<Closed>{{sb, 4, "unrecognised failure"}})) << c.what;
        EXPECT_FALSE(connection->is_connected()) << c.what << ": the stream is not trusted any more";
        EXPECT_FALSE(await_peer("closed " + std::to_string(connection_number)).empty()) << c.what;
    }
    // Exactly at the limit is accepted.
    connection->set_max_message_length(12);
    Client a;
    uint4 sa = open(a, "connected 5 ");
    peer->send("msg " + std::to_string(sa) + " 3 00000001");
    ASSERT_TRUE(pump_until([&] { return !a.closed.empty(); }));
    EXPECT_EQ(a.closed[0].text, "Specified object does not exist");
}

TEST_F(SocketConnectionTest, LeftoverBytesAreDroppedAndQueuedMessagesStillGoOut)
{
    make_router();
    Client a;
    uint4 s = open(a);
    // Half a message, then the connection ends.
    ASSERT_NO_FATAL_FAILURE(peer_does("raw 0000000c000000"));
    ASSERT_TRUE(pump_until([&] { return connection->get_pending_receive_count() > 0; }));
    peer->send("close");
    ASSERT_TRUE(pump_until([&] { return !a.closed.empty(); }));
    EXPECT_EQ(connection->get_pending_receive_count(), 0u);

    // A message sent while unconnected waits and goes out on the next
    // connection, before anything newer.
    Message early = make_message(42, 6, "early");
    router->send_message(early);
    EXPECT_GT(connection->get_pending_send_count(), 0u);
    s = open(a, "connected 2 ");
    EXPECT_FALSE(await_peer("msg 42 6 " + hex_of("early")).empty());

    // The new connection's first message is read from its own first byte.
    peer->send("msg " + std::to_string(s) + " 21 6e6577");
    ASSERT_TRUE(pump_until([&] { return !a.messages.empty(); }));
    EXPECT_EQ(a.messages[0], std::to_string(s) + " 21 6e6577");
}

// Messages larger than a read and than the queues' first rings, sent while
// the peer does not read (so sends stop part-way and the send queue wraps)
// and echoed back whole or in pieces: every byte comes back in its place.
TEST_F(SocketConnectionTest, LargeMessagesKeepEveryByteBothWays)
{
    struct Keeper : Node {
        std::vector<std::string> bodies;
        void on_session_closed(Router*, uint4, uint4, const StrAsc&) override {}
        void on_message(Router*, Message& message) override
        {
            bodies.emplace_back(reinterpret_cast<const char*>(message.get_storage()) + Message::header_size,
                                message.length() - Message::header_size);
        }
    };
    make_router();
    Keeper keeper;
    uint4 s = open(keeper);
    ASSERT_NO_FATAL_FAILURE(peer_switches("mute"));
    ASSERT_NO_FATAL_FAILURE(peer_switches("echo"));
    ASSERT_NO_FATAL_FAILURE(peer_switches("stall"));
    const uint4 budget = Win32::NoticeRead::budget;
    const uint4 sizes[] = {0, 1, 100, budget - 12, budget - 11, budget, 3 * budget + 5, 5, 1u << 20, 2047, 2048};
    std::vector<std::string> sent;
    for (uint4 size : sizes) {
        std::string body(size, '\0');
        for (uint4 i = 0; i < size; ++i)
            body[i] = char((i * 31 + size + i / 251) & 0xFF);
        Message message = make_message(s, 9, body);
        router->send_message(message);
        sent.push_back(body);
    }
    ASSERT_NO_FATAL_FAILURE(peer_switches("resume"));
    ASSERT_TRUE(pump_until([&] { return keeper.bodies.size() == sent.size(); }));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(keeper.bodies[i].size(), sent[i].size()) << "message " << i;
        EXPECT_TRUE(keeper.bodies[i] == sent[i]) << "message " << i << " of " << sent[i].size() << " bytes";
    }
    EXPECT_EQ(connection->get_pending_send_count(), 0u);
    EXPECT_EQ(connection->get_pending_receive_count(), 0u);
    // A notice takes a block, and at most one more of a frame's rest; what it
    // holds then also counts the router's cost of each message it cut.
    EXPECT_GT(connection->largest_growth_in_a_notice, 0u);
    EXPECT_LE(connection->largest_growth_in_a_notice, 2 * budget + sent.size() * Router::backlog_message_cost);
}

// A peer that sends faster than its messages are handled: each notice
// reads one block, so the thread goes back to its other work (a timer here)
// between blocks, and no more than a block's messages wait for delivery.
TEST_F(SocketConnectionTest, AFloodIsReadABlockAtATimeWhileTimersRun)
{
    make_router();
    FloodNode node;
    uint4 s = open(node);
    const uint4 count = 40000;
    Ticker ticker(node);
    peer->send("flood " + std::to_string(s) + " 9 1000 " + std::to_string(count));
    // Not read for a while, so that much more than a block waits in the
    // socket when reading starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(pump_until([&] { return node.received == count; }));
    EXPECT_EQ(node.out_of_order, 0u);
    EXPECT_FALSE(await_peer("flooded " + std::to_string(count)).empty());
    // Two blocks at most (the next block's notice may come before the
    // delivery of the one before), with the cost of their events.
    EXPECT_LE(connection->peak_backlog_after_notice, 3 * Win32::NoticeRead::budget);
    EXPECT_TRUE(std::any_of(ticker.seen.begin(), ticker.seen.end(), [&](uint4 n) { return n > 0 && n < count; }))
        << "the timer fired " << ticker.seen.size() << " times, none while the flood came in";
}

// A modal loop inside a delivery (with the dispatcher's nested delivery
// off) goes on reading the socket while nothing is delivered: reading stops
// once the router's backlog passes its limit and goes on when it drains.
TEST_F(SocketConnectionTest, UndeliveredMessagesStopTheReadingUntilTheyDrain)
{
    Testing::EventLoop modal_loop(false);
    make_router();
    const uint8 limit = 256 << 10;
    router->set_backlog_limit(limit);
    FloodNode node;
    bool held = false;
    uint8 peak = 0;
    auto sample = [&] {
        peak = std::max(peak, router->get_backlog());
        held = held || connection->is_reading_held();
    };
    node.on_first = [&] {
        pump_until([&] {
            sample();
            return held;
        }, 20000);
        pump_until([&] {
            sample();
            return false;
        }, 200);
    };
    uint4 s = open(node);
    const uint4 count = 8000;
    peer->send("flood " + std::to_string(s) + " 9 1000 " + std::to_string(count));
    ASSERT_TRUE(pump_until([&] { return node.received == count; }));
    EXPECT_TRUE(held);
    EXPECT_LE(peak, limit + 2 * Win32::NoticeRead::budget);
    EXPECT_EQ(node.out_of_order, 0u);
    EXPECT_FALSE(await_peer("flooded " + std::to_string(count)).empty());
    EXPECT_EQ(router->get_backlog(), 0u);
    router.reset();
}

// A peer that sends but does not read: each of its messages for an unknown
// session comes back whole as a rejection. Reading stops while the send
// queue is above its limit; a peer that reads again gets every rejection,
// one that does not is cut off after the heart-beat interval.
TEST_F(SocketConnectionTest, APeerThatDoesNotReadStopsTheReading)
{
    struct Case {
        const char* what;
        bool reads_again;
    } cases[] = {
        {"the peer reads again", true},
        {"the peer never reads", false},
    };
    make_router();
    const uint4 limit = 256 << 10;
    connection->set_send_queue_limit(limit);
    connection->set_heart_beat_interval(2000);
    const uint4 count = 8000;
    const std::size_t reject_size = 4 + 8 + 4 + 4 + (8 + 1000);   // framed, the rejected message inside
    ASSERT_NO_FATAL_FAILURE(peer_switches("mute"));
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Client a;
        ++number;
        uint4 s = open(a, "connected " + std::to_string(number) + " ");
        ASSERT_NO_FATAL_FAILURE(peer_switches("stall"));
        peer->send("flood 99 7 1000 " + std::to_string(count));
        bool held = false;
        uint4 peak = 0;
        auto sample = [&] {
            peak = std::max(peak, connection->get_pending_send_count());
            held = held || connection->is_reading_held();
        };
        ASSERT_TRUE(pump_until([&] {
            sample();
            return held;
        }));
        pump_until([&] {
            sample();
            return false;
        }, 300);
        if (c.reads_again) {
            ASSERT_NO_FATAL_FAILURE(peer_switches("resume"));
            ASSERT_FALSE(await_peer("flooded " + std::to_string(count)).empty());
            // Every rejection reaches the peer, whole.
            const std::string tally = "tally " + std::to_string(count) + " " + std::to_string(count * reject_size);
            std::string last;
            for (int i = 0; i < 400 && last != tally; ++i) {
                pump_until([&] {
                    sample();
                    return false;
                }, 25);
                std::size_t seen = peer->line_count();
                peer->send("tally");
                last = await_peer("tally ", seen);
            }
            EXPECT_EQ(last, tally);
            EXPECT_TRUE(a.closed.empty());
            router->close_session(s);
        } else {
            ASSERT_TRUE(pump_until([&] {
                sample();
                return !a.closed.empty();
            }));
            EXPECT_EQ(a.closed, (std::vector<Closed>{{s, 5, "heart beat triggered"}}));
            EXPECT_FALSE(connection->is_connected());
            // Reading again, the peer finds its connection ended. Its flood
            // may already have met the reset and ended the connection, in
            // which case it has nothing left to resume: only the end counts.
            peer->send("resume");
            EXPECT_FALSE(await_peer("closed " + std::to_string(number)).empty());
        }
        // Beyond the limit: the rejections of the blocks read before the
        // queue passed it (two at most, their rejections a little larger).
        EXPECT_LE(peak, limit + 3 * Win32::NoticeRead::budget);
    }
}

// A reset cuts a large message half-sent: its rest is dropped, so the next
// connection's peer reads whole messages only, starting with the one that
// was queued behind it.
TEST_F(SocketConnectionTest, AReconnectAfterAResetMidMessageCarriesOnlyWholeMessages)
{
    make_router();
    Client a;
    uint4 s = open(a);
    ASSERT_NO_FATAL_FAILURE(peer_switches("stall"));
    Message big = make_message(s, 20, std::string(8u << 20, '\0'));
    router->send_message(big);
    Message queued = make_message(s, 21, "m2");
    router->send_message(queued);
    const uint4 queued_size = 4 + 8 + 2;
    const uint4 all = 4 + big.length() + queued_size;
    ASSERT_TRUE(pump_until([&] { return connection->get_pending_send_count() < all; })) << "some went out";
    EXPECT_GT(connection->get_pending_send_count(), queued_size) << "not all of it";
    peer->send("reset");
    ASSERT_TRUE(pump_until([&] { return !a.closed.empty(); }));
    EXPECT_EQ(a.closed, (std::vector<Closed>{{s, 4, "remote disconnect"}}));
    EXPECT_EQ(connection->get_pending_send_count(), queued_size);

    uint4 again = open(a, "connected 2 ");
    EXPECT_FALSE(await_peer("msg " + std::to_string(s) + " 21 " + hex_of("m2")).empty());
    EXPECT_EQ(round_trip(again, 22, "m3"), "msg " + std::to_string(again) + " 22 " + hex_of("m3"));
    EXPECT_TRUE(peer->find("error").empty()) << peer->find("error");
}

// A close (or rejection) without its reason: the peer no longer speaks the
// protocol, so the sessions end and the socket closes with them.
TEST_F(SocketConnectionTest, ACloseWithoutItsReasonEndsTheSessionsAndTheSocket)
{
    make_router();
    Client a, b;
    uint4 sa = open(a);
    uint4 sb = router->open_session(&b);
    peer->send("msg " + std::to_string(sa) + " 3");
    ASSERT_TRUE(pump_until([&] { return !a.closed.empty() && !b.closed.empty(); }));
    EXPECT_EQ(a.closed, (std::vector<Closed>{{sa, 4, "unrecognised failure"}}));
    EXPECT_EQ(b.closed, (std::vector<Closed>{{sb, 4, "unrecognised failure"}}));
    EXPECT_FALSE(await_peer("closed 1").empty());
    EXPECT_FALSE(connection->is_connected());
    uint4 again = open(a, "connected 2 ");
    EXPECT_FALSE(round_trip(again, 12, "again").empty());
}

TEST_F(SocketConnectionTest, TheHeartBeatGoesOutAfterItsIntervalWithoutTraffic)
{
    make_router();
    const uint4 interval = 300;
    connection->set_heart_beat_interval(interval);
    Client a;
    uint4 s = open(a);
    // Sends at less than the interval: every heart beat comes at least one
    // interval after the message before it (a loaded machine only delays).
    for (int i = 0; i < 4; ++i) {
        Message m = make_message(s, 30 + i);
        router->send_message(m);
        pump_for(interval / 2);
    }
    std::size_t seen = peer->line_count();
    EXPECT_EQ(await_peer("msg 0 1 ", seen), "msg 0 1 ");
    Clock::time_point last_traffic{};
    int heart_beats = 0;
    for (const auto& [when, type] : connection->sends) {
        if (type == 1) {
            ++heart_beats;
            if (last_traffic != Clock::time_point{}) {
                EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(when - last_traffic).count(),
                          std::int64_t(interval) - 2);
            }
        }
        last_traffic = when;
    }
    EXPECT_GE(heart_beats, 1);
    EXPECT_TRUE(a.messages.empty());
}

// With a silence limit, a peer that sends nothing at all is given up as
// lost ("heart beat triggered"); one whose heart beats keep coming is kept.
TEST_F(SocketConnectionTest, APeerThatFallsSilentEndsTheConnection)
{
    make_router();
    const uint4 limit = 600;
    connection->set_silence_limit(limit);
    Client a;
    uint4 s = open(a);
    // Heart beats a third of the limit apart, for three times the limit.
    auto began = Clock::now();
    Clock::time_point last_beat;
    while (Clock::now() - began < std::chrono::milliseconds(3 * limit)) {
        last_beat = Clock::now();   // before it is sent: it cannot arrive earlier
        peer_does("msg 0 1 ");
        pump_for(limit / 3);
    }
    EXPECT_TRUE(a.closed.empty()) << "heart beats keep the connection";
    EXPECT_TRUE(connection->is_connected());

    ASSERT_TRUE(pump_until([&] { return !a.closed.empty(); }, 10000));
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_beat).count();
    EXPECT_GE(waited, std::int64_t(limit) - 2) << "not before the limit (the tick's grain allowed)";
    ASSERT_EQ(a.closed.size(), 1u);
    EXPECT_EQ(a.closed[0].session, s);
    EXPECT_EQ(a.closed[0].reason, SessionEnd::heart_beat_lost);
    EXPECT_EQ(a.closed[0].text, "heart beat triggered");
    EXPECT_TRUE(connection->went_silent());
    EXPECT_FALSE(connection->is_connected());
    EXPECT_FALSE(await_peer("closed 1").empty()) << "the socket is closed";
}

// The answering side: our stub serving a connection the peer opens to us.

namespace {

// Accepts connections and gives each a stub of the server.
struct Acceptor : Win32::WinSockBase {
    TestServer& server;
    uint2 port = 0;
    explicit Acceptor(TestServer& server) : server(server)
    {
        socket = Platform::create_socket(Platform::family_ipv4, Platform::SocketType::stream);
        port = Testing::bind_loopback(socket, true);
        EXPECT_EQ(Platform::async_select(socket, window_handle, socket_message(), Platform::socket_event_accept), 0);
    }
    void on_socket_event(uint4, uint4) override
    {
        Win32::SocketHandle handle = Platform::accept_socket(socket, nullptr, nullptr);
        if (handle != Win32::invalid_socket)
            new Stub(&server, new SocketConnection(handle));
    }
};

} // namespace

TEST_F(SocketConnectionTest, AStubServesAConnectionOpenedTowardsUs)
{
    TestServer server;
    Acceptor acceptor(server);
    peer->send("dial " + std::to_string(acceptor.port));
    ASSERT_FALSE(await_peer("connected 1 ").empty());
    ASSERT_TRUE(pump_until([&] { return server.get_stubs().size() == 1; }));
    Stub* stub = *server.get_stubs().begin();
    auto* socket_connection = dynamic_cast<SocketConnection*>(stub->get_connection());
    ASSERT_NE(socket_connection, nullptr);
    EXPECT_TRUE(socket_connection->is_server_side());
    EXPECT_TRUE(socket_connection->is_connected());
    // As on the connecting side: an answer is not held for the peer's acknowledgement.
    EXPECT_TRUE(Platform::has_no_delay(socket_connection->get_socket()));

    // A query on the first session hands the session over and is answered.
    std::size_t seen = peer->line_count();
    peer->send("msg 5 5");
    EXPECT_EQ(await_peer("msg 5 6", seen), "msg 5 6 0000000000000000");
    ASSERT_EQ(server.sessions.size(), 1u);
    EXPECT_EQ(server.sessions[0].second, 5u);
    EXPECT_TRUE(server.get_stubs().empty());

    peer->send("msg 5 40 cafe");
    ASSERT_TRUE(pump_until([&] { return server.messages.size() == 1; }));
    EXPECT_EQ(server.messages[0], "5 40 cafe");

    // Closing the last session with a reason ends the stub and its socket.
    seen = peer->line_count();
    stub->close_session(5, 3);
    EXPECT_EQ(await_peer("msg 5 3", seen), "msg 5 3 00000003");
    EXPECT_FALSE(await_peer("closed 1").empty());

    // A second connection that the peer drops: the stub goes with it.
    peer->send("dial " + std::to_string(acceptor.port));
    ASSERT_FALSE(await_peer("connected 2 ").empty());
    ASSERT_TRUE(pump_until([&] { return server.get_stubs().size() == 1; }));
    peer->send("close");
    ASSERT_TRUE(pump_until([&] { return server.get_stubs().empty(); }));
}
