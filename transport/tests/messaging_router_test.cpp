/*
 * Checks how a router carries messages between one connection and the clients of its sessions, and
 * how a stub brings a new session to a server. A fake connection records what it is told to send
 * and feeds in messages as if they came from a peer. The router posts received messages as events,
 * so most tests pump the GUI loop before they look at a client. Stubs do part of their work at
 * once, inside the delivering call. Routers and stubs delete their connection, so tests that end
 * one read the results from variables outside it.
 */
#include "transport/messaging_router.h"

#include "foundation/tests/support/gui_loop.h"
#include "foundation/tests/support/trace_capture.h"
#include "transport/tests/support/messaging_probes.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Messaging;
using Tev::Testing::Closed;
using Tev::Testing::hex_of;
using Tev::Testing::make_message;
using Client = Tev::Testing::RecordingNode;
using TestServer = Tev::Testing::RecordingServer;

namespace {

// A connection that keeps what it is asked to send.
struct FakeConnection : Connection {
    std::vector<std::string> sent;   // hex of each message
    int attaches = 0;
    int detaches = 0;
    // Copies that outlive the connection.
    std::vector<std::string>* sent_log = nullptr;
    // These pointers lead to variables of the test. Closing a stub's last session deletes this
    // object, and its own vectors and counters can't be read after that.
    int* detach_log = nullptr;
    bool* deleted = nullptr;
    StrAsc remote;

    ~FakeConnection() override
    {
        if (deleted)
            *deleted = true;
    }
    void attach() override { ++attaches; }
    void detach() override
    {
        ++detaches;
        if (detach_log)
            ++*detach_log;
    }
    void send_message(Message& message) override
    {
        // The message is kept as hex text, not by reference, so the record stays valid whatever
        // becomes of the message after the call.
        sent.push_back(hex_of(message));
        if (sent_log)
            sent_log->push_back(sent.back());
    }
    StrAsc get_remote_address() override { return remote; }
    // The router's backlog each time it told the connection to read again.
    std::vector<uint8> resumed_at;
    // Recording the backlog at the moment of the call shows both how often the router resumed the
    // reader and how far the queue had drained.
    void resume_reading() override { resumed_at.push_back(router->get_backlog()); }
    // As a transport would: received bytes become a message for the router.
    void deliver(Message message) { router->on_connection_message(message); }
};

struct Marker : EventReceiver {
    // The type is registered once for the program and its number shared by the markers, which are
    // created afresh wherever a test has to wait.
    static inline const uint4 event_id = Event::register_type("RouterTest::Marker");
    bool got = false;
    void receive(SharedPtr<Event>&) override { got = true; }
};

struct TestRouter : Router {
    using Router::Router;
    // Moves the router's counter so that a test can pick the next number: after n, the search for
    // a free session number starts at n + 1.
    void set_last_session_no(uint4 n) { last_session_no = n; }
};

struct RouterTest : Testing::GuiLoop {
    // The connection must be declared before the router, because members are initialised in that
    // order and the router takes the pointer. The router then owns it and deletes it at the end,
    // so tests normally must not. Clients are locals of a test and die before the router does,
    // often with a session still open.
    FakeConnection* connection = new FakeConnection;
    TestRouter router{connection};

    // Delivers a message from the peer and waits until the router has
    // handled it: events are delivered in the order of posting, so a marker
    // posted after it arrives after it.
    void arrive(Message message)
    {
        connection->deliver(message);
        Marker marker;
        (new Event(Marker::event_id, &marker))->post();
        // The marker lives on this function's stack, so the wait must end before it goes out of
        // scope. A failed ASSERT returns from arrive alone: the test is marked as failed, but the
        // calling test body goes on.
        ASSERT_TRUE(pump_until([&] { return marker.got; }));
    }
};

} // namespace

TEST_F(RouterTest, SessionNumbersCountUpWrapAndSkipOpenOnes)
{
    Client a, b, c;
    EXPECT_EQ(router.open_session(&a), 1u);
    EXPECT_EQ(router.open_session(&b), 2u);
    EXPECT_EQ(connection->attaches, 1) << "only the first session attaches";
    // The next number is 0xFFFFFFFF, after which the counter wraps. 0, 1 and 2 are passed over,
    // giving 3. The same client takes both sessions, so sessions are counted by number and not by
    // client.
    router.set_last_session_no(0xFFFFFFFEu);
    EXPECT_EQ(router.open_session(&c), 0xFFFFFFFFu);
    EXPECT_EQ(router.open_session(&c), 3u) << "1 and 2 are open, 0 is never handed out";
    EXPECT_TRUE(router.has_session(0xFFFFFFFFu));
    EXPECT_FALSE(router.has_session(0));
    EXPECT_EQ(router.session_count(), 4u);
}

TEST_F(RouterTest, NoSessionWithoutALiveConnectionOrClient)
{
    Client a;
    // The client's destructor has run but its memory still exists, so the address is a valid place
    // with no live client in it. The router has to detect that from the pointer it is given.
    alignas(Client) unsigned char storage[sizeof(Client)];
    auto* gone = new (storage) Client;
    gone->~Client();
    EXPECT_EQ(router.open_session(gone), 0u) << "the client is not live";
    bool deleted = false;
    connection->deleted = &deleted;
    // Made before the first goes, so that it cannot take its address.
    auto* second = new FakeConnection;
    // The router is not told in advance that its connection goes. From here on it must behave as
    // having none: opening gives 0, the address is empty and a message sent is dropped.
    delete connection;
    EXPECT_TRUE(deleted);
    EXPECT_EQ(router.open_session(&a), 0u);
    EXPECT_EQ(router.session_count(), 0u);
    EXPECT_FALSE(router.is_remote()) << "no connection";
    EXPECT_STREQ(router.get_remote_address().c_str(), "");
    Message m(1, 7);
    router.send_message(m);   // dropped without notice

    // A new connection is taken; one while a live one is held is refused.
    EXPECT_TRUE(router.set_connection(second));
    auto* third = new FakeConnection;
    // A refused connection stays with the caller, which is why the test deletes it, and it must
    // not have been given the router as its own.
    EXPECT_FALSE(router.set_connection(third));
    EXPECT_EQ(third->get_router(), nullptr);
    delete third;
    EXPECT_EQ(second->get_router(), &router);
    // The two attempts that returned 0 used up no number, so the first real session is still 1.
    EXPECT_EQ(router.open_session(&a), 1u);
}

TEST_F(RouterTest, ClosingTheOnlySessionDetachesAndOpeningAttachesAgain)
{
    Client a;
    uint4 s = router.open_session(&a);
    router.close_session(s);
    // The close is sent as a bare header: session 1, type 2. Detaching follows because no session
    // is left, and the next open attaches again with number 2, as the counter does not go back.
    EXPECT_EQ(connection->sent, std::vector<std::string>{"0000000100000002"});
    EXPECT_EQ(connection->detaches, 1);
    EXPECT_TRUE(a.closed.empty()) << "no callback for the closing client";
    router.close_session(s);   // unknown now
    EXPECT_EQ(connection->sent.size(), 1u);
    EXPECT_EQ(router.open_session(&a), 2u);
    EXPECT_EQ(connection->attaches, 2);
}

TEST_F(RouterTest, MessagesForUnknownSessionsAreRejectedExceptClosesAndRejections)
{
    arrive(make_message(9, 7, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)));
    ASSERT_EQ(connection->sent.size(), 1u);
    // The rejection carries the session, type 4, reason 3, then the length 0x10 and the whole
    // rejected message, 8 header bytes and 8 body bytes.
    EXPECT_EQ(connection->sent[0], "00000009" "00000004" "00000003" "00000010"
                                   "00000009" "00000007" "0102030405060708");
    // If a rejection were itself rejected, two peers could go on answering each other without end.
    // A close for a session that is already gone needs no answer either.
    arrive(make_message(9, 2));
    arrive(make_message(9, 4, std::string("\0\0\0\3", 4)));
    EXPECT_EQ(connection->sent.size(), 1u) << "no answer to type 2 or 4";
}

TEST_F(RouterTest, ClosedWithAReasonAndOrphanedSessions)
{
    // Expected values are session, code and text. A type 3 close passes its reason on as the code,
    // with an empty text for 0 and for the unknown 9. A type 4 rejection with reason 3 is reported
    // as code 1, not 3.
    struct Case {
        uint4 type;
        std::string body;
        Closed expected;
    } cases[] = {
        {2, "", {1, 0, ""}},
        {3, std::string("\0\0\0\1", 4), {1, 1, "Specified object does not exist"}},
        {3, std::string("\0\0\0\2", 4), {1, 2, "Insufficient resources"}},
        {3, std::string("\0\0\0\3", 4), {1, 3, "The server object was deleted or shut down"}},
        {3, std::string("\0\0\0\0", 4), {1, 0, ""}},
        {3, std::string("\0\0\0\x09", 4), {1, 9, ""}},
        {4, std::string("\0\0\0\3", 4), {1, 1, "Orphaned session"}},
    };
    for (const auto& c : cases) {
        Client client;
        // The session of the previous row has been removed, so setting the counter back to 0 gives
        // number 1 again and the table can use one fixed session.
        router.set_last_session_no(0);
        ASSERT_EQ(router.open_session(&client), 1u);
        arrive(make_message(1, c.type, c.body));
        ASSERT_TRUE(pump_until([&] { return !client.closed.empty(); })) << "type " << c.type;
        EXPECT_EQ(client.closed, std::vector<Closed>{c.expected}) << "type " << c.type;
        EXPECT_FALSE(router.has_session(1)) << "type " << c.type;
    }
    // The peer ended these sessions itself, so no close is sent back to it.
    EXPECT_TRUE(connection->sent.empty());
}

TEST_F(RouterTest, OtherMessagesReachTheClientAfterTheHeader)
{
    Client client;
    uint4 s = router.open_session(&client);
    // Type 4 ends a session for reason 3. With reason 7 the message goes to the client like any
    // other, with the read index at 8, so the client can still read the reason.
    arrive(make_message(s, 4, std::string("\0\0\0\7xyz", 7)));
    arrive(make_message(s, 42, "body"));
    ASSERT_TRUE(pump_until([&] { return client.messages.size() == 2; }));
    EXPECT_EQ(client.raw[0], "0000000100000004" "00000007" "78797a");
    EXPECT_EQ(client.raw[1], "000000010000002a" "626f6479");
    EXPECT_EQ(client.read_positions, (std::vector<uint4>{8, 8})) << "a rejection other than 3 reaches on_message at its reason";
    EXPECT_TRUE(client.closed.empty());
    EXPECT_TRUE(router.has_session(s));
}

TEST_F(RouterTest, LostConnectionTellsEveryClientInSessionOrder)
{
    struct Case {
        uint4 reason;
        uint4 code;
        const char* text;
    } cases[] = {
        {0, 4, "remote disconnect"},
        {1, 5, "heart beat triggered"},
        {2, 4, "unrecognised failure"},
        {7, 4, "unrecognised failure"},
    };
    for (const auto& c : cases) {
        std::vector<Closed> log;
        Client a, b, d;
        // Separate records could not show which client was told first; the shared log puts the
        // three calls in one sequence.
        a.shared_log = b.shared_log = d.shared_log = &log;
        // With the counter back at 10, and the earlier sessions gone, each row opens 11, 12 and 13
        // again.
        router.set_last_session_no(10);
        uint4 sa = router.open_session(&a);
        uint4 sb = router.open_session(&b);
        uint4 sd = router.open_session(&d);
        connection->get_router()->on_connection_failure(c.reason);
        ASSERT_TRUE(pump_until([&] { return log.size() == 3; })) << "reason " << c.reason;
        EXPECT_EQ(log, (std::vector<Closed>{{sa, c.code, c.text}, {sb, c.code, c.text}, {sd, c.code, c.text}}))
            << "reason " << c.reason;
        EXPECT_EQ(router.session_count(), 0u);
    }
    EXPECT_EQ(connection->detaches, 0) << "a lost connection does not detach";
    // In each of the four rows the first open finds no session and attaches; the two after it do
    // not.
    EXPECT_EQ(connection->attaches, 4) << "each new first session attaches again";
}

TEST_F(RouterTest, AClientThatThrowsEndsEverySession)
{
    Testing::TraceCapture trace("router");
    Client thrower, other;
    thrower.throw_on_message = true;
    uint4 s = router.open_session(&thrower);
    uint4 o = router.open_session(&other);
    arrive(make_message(s, 9));
    // Clients are told in session order and this one has the higher number, so waiting for it is
    // enough to check both. One client's exception ends the sessions of the others too.
    ASSERT_TRUE(pump_until([&] { return !other.closed.empty(); }));
    EXPECT_EQ(thrower.closed, (std::vector<Closed>{{s, 4, "unrecognised failure"}}));
    EXPECT_EQ(other.closed, (std::vector<Closed>{{o, 4, "unrecognised failure"}}));
    EXPECT_TRUE(trace.has_prefix("Exception thrown while handling a message: client failure"));
    EXPECT_EQ(connection->detaches, 0) << "the link itself is sound";
}

// A close or rejection without its whole reason: the peer no longer speaks
// the protocol, so the connection is closed as well as every session ended
// (nodes are not told of a lost link while it stays up).
TEST_F(RouterTest, ACloseOrRejectionWithoutItsReasonEndsTheLink)
{
    // The reason is a four-byte number, so bodies of 0, 2 and 3 bytes cannot give one.
    struct Case {
        uint4 type;
        std::string body;
    } cases[] = {
        {3, ""},
        {3, std::string("\0\0", 2)},
        {4, ""},
        {4, std::string("\0\0\3", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.body.size()) + " bytes");
        Client a, b;
        // The connection is shared by the rows and its counter keeps growing, so each row compares
        // with the value it started from.
        int detaches = connection->detaches;
        uint4 sa = router.open_session(&a);
        uint4 sb = router.open_session(&b);
        // The faulty message names the second session, yet the first is ended as well. No further
        // pumping is needed, as both clients have been told by the time the marker inside arrive
        // is delivered.
        arrive(make_message(sb, c.type, c.body));
        EXPECT_EQ(a.closed, (std::vector<Closed>{{sa, 4, "unrecognised failure"}}));
        EXPECT_EQ(b.closed, (std::vector<Closed>{{sb, 4, "unrecognised failure"}}));
        EXPECT_EQ(connection->detaches, detaches + 1);
        EXPECT_EQ(router.session_count(), 0u);
    }
    EXPECT_TRUE(connection->sent.empty());
}

// Messages posted and not yet delivered are the backlog; a connection that
// was told it is full hears once, when deliveries have halved it.
TEST_F(RouterTest, TheBacklogResumesAWaitingReaderAtHalfItsLimit)
{
    Client client;
    uint4 s = router.open_session(&client);
    // A body of 92 bytes and the 8-byte header make 100, to which the router adds a fixed cost per
    // message. Five of them exceed the limit of four.
    const uint8 each = 100 + Router::backlog_message_cost;   // a 100-byte message
    router.set_backlog_limit(4 * each);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "told to wait" : "never told");
        client.messages.clear();
        for (int i = 0; i < 5; ++i)
            connection->deliver(make_message(s, 9, std::string(92, 'x')));
        EXPECT_EQ(router.get_backlog(), 5 * each);
        if (round == 0) {
            // Asking is what registers the connection as waiting. The second round does not ask
            // while the backlog is full, so nobody is resumed in it.
            EXPECT_TRUE(router.backlog_is_full());
        }
        ASSERT_TRUE(pump_until([&] { return client.messages.size() == 5; }));
        EXPECT_EQ(router.get_backlog(), 0u);
        EXPECT_FALSE(router.backlog_is_full());
    }
    // In the first round the backlog falls from 5 to 4, 3 and then 2 messages, which is half of
    // the limit of 4, and the reader is resumed there. There is no second call at 1 or 0, and none
    // in the second round.
    EXPECT_EQ(connection->resumed_at, std::vector<uint8>{2 * each});
}

TEST_F(RouterTest, AMessageForADestroyedClientDropsItsRouteQuietly)
{
    auto* client = new Client;
    Client stays;
    uint4 s = router.open_session(client);
    router.open_session(&stays);
    delete client;
    // The session is still listed when its message arrives, and its client is gone. The router
    // removes that one route and sends nothing to the peer; the session opened next, s + 1, stays.
    arrive(make_message(s, 9));
    ASSERT_TRUE(pump_until([&] { return !router.has_session(s); }));
    EXPECT_TRUE(connection->sent.empty());
    EXPECT_TRUE(router.has_session(s + 1));
}

TEST_F(RouterTest, TheDestructorEndsSessionsAndDeletesTheConnection)
{
    Client a;
    bool deleted = false;
    {
        auto* own = new FakeConnection;
        own->deleted = &deleted;
        Router local(own);
        local.open_session(&a);
        // The address is set and read inside the block because the router deletes the connection
        // when the block ends.
        own->remote = "10.0.0.5:6789";
        EXPECT_TRUE(local.is_remote());
        EXPECT_STREQ(local.get_remote_address().c_str(), "10.0.0.5:6789");
    }
    EXPECT_TRUE(deleted);
    // The client is told during the destructor itself, so no pumping is needed before this check.
    EXPECT_EQ(a.closed, (std::vector<Closed>{{1, 4, "remote disconnect"}}));
}

TEST_F(RouterTest, AnEmptyEventPointerThrows)
{
    SharedPtr<Event> none;
    // Passing an empty pointer must give the typed exception, not a read through null.
    EXPECT_THROW(router.receive(none), SharedPtrException<Event>);
}

TEST(Connection, IsRemoteUnlessLoopback)
{
    struct Case {
        const char* address;
        bool remote;
    } cases[] = {
        {"127.0.0.1:6789", false},
        {"[::1]:6789", false},
        {"[::1]", true},   // the cut leaves "[:"
        {"10.0.0.5:6789", true},
        {"", true},
        {"127.0.0.1", false},   // no colon, nothing cut
        {"localhost:6789", true},
    };
    for (const auto& c : cases) {
        FakeConnection f;
        f.remote = c.address;
        // The text is cut at its last colon to drop the port, and what remains is compared as
        // text. A host name is not looked up, so "localhost" counts as remote, and so does an
        // empty address.
        EXPECT_EQ(f.is_remote(), c.remote) << c.address;
    }
}

struct HeartBeatTest : Testing::GuiLoop {};

TEST_F(HeartBeatTest, ATimerFiringSendsAHeartBeatAndArmsAgain)
{
    FakeConnection f;
    EXPECT_EQ(f.get_heart_beat_interval(), 60000u);
    f.set_heart_beat_interval(30);
    // One message would show only that the timer fired; the second shows that it was armed again.
    // The heart beat has session 0 and type 1, and 0 is never given to a client, so it can't be
    // taken for a session's message.
    ASSERT_TRUE(pump_until([&] { return f.sent.size() >= 2; }));
    EXPECT_EQ(f.sent[0], "0000000000000001");
    EXPECT_EQ(f.sent[1], "0000000000000001");
}

// Stubs and the server.

struct StubTest : Testing::GuiLoop {};

TEST_F(StubTest, TheFirstMessageHandsItsSessionToTheServer)
{
    TestServer server;
    auto* connection = new FakeConnection;
    // The stub enters itself in the server's list and takes over the connection. The plain
    // pointers kept here are valid until the stub ends.
    auto* stub = new Stub(&server, connection);
    EXPECT_EQ(server.get_stubs().size(), 1u);
    EXPECT_EQ(stub->get_owner(), &server);

    // The session is handed over inside this call, which is why the next checks need no pumping.
    // The message itself is posted and reaches the server once the loop runs.
    connection->deliver(make_message(7, 20, "hi"));
    EXPECT_EQ(server.sessions, (std::vector<std::pair<Stub*, uint4>>{{stub, 7}}));
    EXPECT_TRUE(server.get_stubs().empty()) << "the stub left the server";
    EXPECT_EQ(stub->get_owner(), nullptr);
    EXPECT_EQ(connection->attaches, 1);
    ASSERT_TRUE(pump_until([&] { return server.messages.size() == 1; }));
    EXPECT_EQ(server.messages[0], "7 20 6869");

    // A second new session is not the server's: it is rejected.
    connection->deliver(make_message(8, 20));
    ASSERT_TRUE(pump_until([&] { return connection->sent.size() == 1; }));
    // The first 24 digits are twelve bytes: session 8, type 4 and reason 3. A stub serves the one
    // session it handed over.
    EXPECT_EQ(connection->sent[0].substr(0, 24), "000000080000000400000003");

    // A temporary cannot bind to a non-const reference, while a dereferenced unique_ptr can, and
    // its message lives until the statement ends. The length 0x0a in the answer is 8 header bytes
    // plus the 2 of "no", and type 21 appears as 0x15.
    stub->reject_message(*std::make_unique<Message>(make_message(7, 21, "no")), 2);
    EXPECT_EQ(connection->sent[1], "0000000700000004" "00000002" "0000000a" "0000000700000015" "6e6f");

    bool deleted = false;
    std::vector<std::string> sent;
    int detaches = 0;
    connection->deleted = &deleted;
    connection->sent_log = &sent;
    connection->detach_log = &detaches;
    // Closing with a reason sends type 3 and the reason. The connection and the stub are gone when
    // the call returns, so neither pointer may be used below.
    stub->close_session(7, 3);
    EXPECT_EQ(sent, std::vector<std::string>{"0000000700000003" "00000003"});
    EXPECT_EQ(detaches, 1);
    EXPECT_TRUE(deleted) << "the last session deletes the stub and its connection";
}

TEST_F(StubTest, AQueryIsAnsweredWithTheTwoTexts)
{
    TestServer server;
    auto* connection = new FakeConnection;
    auto* stub = new Stub(&server, connection);
    connection->deliver(make_message(3, 5));
    // The answer of type 6 is there without any pumping. It holds two wide strings, and with no
    // texts set these are two zero counts.
    ASSERT_EQ(connection->sent.size(), 1u);
    EXPECT_EQ(connection->sent[0], "0000000300000006" "00000000" "00000000");
    Stub::set_first_answer_text("Ab");
    // The text is given as UTF-8 and sent as UTF-16: these two bytes become one unit, 00e9, with
    // count 1.
    Stub::set_second_answer_text("\xc3\xa9");
    connection->deliver(make_message(3, 5, "ignored"));
    EXPECT_EQ(connection->sent[1], "0000000300000006" "00000002" "00410062" "00000001" "00e9");
    Marker marker;
    (new Event(Marker::event_id, &marker))->post();
    // Had the queries been posted as messages, they would have been delivered before this marker,
    // so an empty record afterwards is conclusive.
    ASSERT_TRUE(pump_until([&] { return marker.got; }));
    EXPECT_TRUE(server.messages.empty()) << "queries are not routed";
    // The texts belong to the class and not to one stub, so they would still be set for later
    // tests if they were not cleared.
    Stub::set_first_answer_text("");
    Stub::set_second_answer_text("");
    stub->close_session(3, 1);   // the last session: the stub goes
}

TEST_F(StubTest, AFailedConnectionEndsSessionsAndTheStub)
{
    TestServer server;
    auto* connection = new FakeConnection;
    bool deleted = false;
    connection->deleted = &deleted;
    new Stub(&server, connection);
    // No session was opened yet, so the server still holds the stub and no client has to be told.
    // The stub must leave the server's list as it goes, or the list would keep a dangling pointer.
    connection->get_router()->on_connection_failure(1);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(server.get_stubs().empty()) << "taken out of the server";

    auto* second = new FakeConnection;
    new Stub(&server, second);
    second->deliver(make_message(4, 9));
    second->get_router()->on_connection_failure(0);
    EXPECT_EQ(server.closed, (std::vector<Closed>{{4, 4, "remote disconnect"}})) << "at once, without posting";
}

TEST_F(StubTest, ACloseWithoutItsReasonEndsTheStub)
{
    TestServer server;
    auto* connection = new FakeConnection;
    bool deleted = false;
    int detaches = 0;
    connection->deleted = &deleted;
    connection->detach_log = &detaches;
    new Stub(&server, connection);
    connection->deliver(make_message(4, 9));
    connection->deliver(make_message(4, 3));
    // Unlike a failure reported by the connection, the faulty close is found when its event is
    // delivered, so the loop has to run before the stub is deleted.
    ASSERT_TRUE(pump_until([&] { return deleted; }));
    EXPECT_EQ(detaches, 1);
    EXPECT_EQ(server.closed, (std::vector<Closed>{{4, 4, "unrecognised failure"}}));
}

TEST_F(StubTest, TheServerDeletesTheStubsItStillHolds)
{
    // The flags stand outside the block because the server and its stubs are destroyed at the end
    // of it.
    bool deleted[3] = {false, false, false};
    {
        TestServer server;
        for (int i = 0; i < 3; ++i) {
            auto* c = new FakeConnection;
            c->deleted = &deleted[i];
            new Stub(&server, c);
        }
        TestServer other;
        auto* foreign = new Stub(&other, new FakeConnection);
        // The call must leave a stub alone when it is not in this server's own list; the other
        // server still holds it and deletes it later.
        server.delete_stub(foreign);   // not held by this server
        EXPECT_EQ(other.get_stubs().size(), 1u);
        server.hook(12345);
        EXPECT_EQ(server.get_stubs().size(), 3u);
    }
    EXPECT_TRUE(deleted[0] && deleted[1] && deleted[2]);

    TestServer server;
    auto* connection = new FakeConnection;
    auto* stub = new Stub(&server, connection);
    // The first message hands over the session and takes the stub off the server's list. From then
    // on the stub ends with its last session, not with the server.
    connection->deliver(make_message(1, 9));
    server.delete_stub(stub);   // let go after its session: not deleted
    EXPECT_TRUE(server.get_stubs().empty());
    bool gone = false;
    connection->deleted = &gone;
    // This call would use a deleted stub if delete_stub had removed one it no longer held. The
    // stub is alive, so closing its session deletes it together with its connection.
    stub->close_session(1, 1);
    EXPECT_TRUE(gone);
}
