#include "transport/http_client.h"

#include "foundation/base64.h"
#include "foundation/tests/support/gui_loop.h"
#include "foundation/timer_clock.h"
#include "testsupport/process.h"
#include "transport/tests/support/test_pki.h"
#include "transport/tls_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using HttpConnection = Tev::HttpClient::Connection;
using Tev::HttpClient::Request;

namespace {

// Records a request's notifications and collects its body.
struct RequestRecorder : HttpClient::RequestClient {
    std::vector<std::string> calls;
    std::string body;
    int data_calls = 0;
    bool finished = false;
    bool failed = false;
    std::function<void(Request*)> on_done;

    void note(const char* what) { calls.push_back(what); }
    void on_failure(Request* request) override
    {
        note("failure");
        finished = failed = true;
        if (on_done)
            on_done(request);
    }
    void on_sending(Request*) override { note("sending"); }
    void on_head_sent(Request*) override { note("head sent"); }
    void on_response_header(Request*) override { note("header"); }
    void on_response_data(Request* request) override
    {
        ++data_calls;
        StrAsc text;
        request->get_response_queue().pop_to_str(text, request->get_response_queue().size(), true);
        body.append(text.c_str(), text.length());
    }
    void on_complete(Request* request) override
    {
        note("complete");
        finished = true;
        if (on_done)
            on_done(request);
    }
};

struct Watcher : HttpClient::ConnectionWatcher {
    std::vector<std::string> heads;
    uint8 received = 0;
    uint8 sent = 0;
    void on_header(HttpConnection*, const StrAsc& text) override { heads.push_back(text.to_string()); }
    void on_data(HttpConnection*, const void*, uint4 count, bool is_received) override
    {
        (is_received ? received : sent) += count;
    }
};

std::string head_of(Request& request)
{
    OStrAscStream out;
    request.format_head(out);
    return out.str().to_string();
}

SharedPtr<Request> make_request(RequestRecorder& client, const std::string& address,
                                Request::Method method = Request::method_get, bool body_complete = true)
{
    return SharedPtr<Request>(new Request(&client, Uri(StrAsc(address.c_str())), method, body_complete));
}

// A test against the Python fixture; the connection's timers run on a
// virtual clock, so time-outs are reached without waiting.
class HttpClientTest : public Testing::GuiLoop {
protected:
    void SetUp() override
    {
        start_peer("http_fixture.py");
        std::string line = await_peer("port ");
        ASSERT_NE(line, "") << "the fixture did not start";
        port = uint2(std::stoul(line.substr(5)));
        line = await_peer("mute-port ");
        ASSERT_NE(line, "");
        mute_port = uint2(std::stoul(line.substr(10)));
        line = await_peer("full-port ");
        ASSERT_NE(line, "");
        full_port = uint2(std::stoul(line.substr(10)));
        base = "http://127.0.0.1:" + std::to_string(port);
        clock = new VirtualTimerClock(1000);
        timer = SharedPtr<OneShot>(new OneShot(SharedPtr<TimerClock>(clock)));
        connection = std::make_unique<HttpConnection>(timer);
    }
    ~HttpClientTest() override
    {
        connection.reset();
        Win32::SocketTcpSock::set_tls_context(nullptr);
    }

    bool run(RequestRecorder& client) { return pump_until([&] { return client.finished; }); }

    bool head_sent(RequestRecorder& client)
    {
        return pump_until([&] { return std::count(client.calls.begin(), client.calls.end(), "head sent") > 0; });
    }

    // Moves the timers' clock on in steps until the condition holds.
    bool advance_until(const std::function<bool()>& done, uint4 step)
    {
        for (int i = 0; i < 400 && !done(); ++i) {
            clock->advance(step);
            pump_until(done, 50);
        }
        return done();
    }

    // The bytes the fixture read for its n-th request (from 0), and the
    // connection it came on.
    std::string captured(std::size_t n, int* connection_number = nullptr)
    {
        std::vector<std::string> requests;
        auto arrived = [&] {
            requests.clear();
            for (const auto& line : peer->lines())
                if (line.rfind("request ", 0) == 0)
                    requests.push_back(line);
            return requests.size() > n;
        };
        if (!pump_until(arrived))
            return "(no request " + std::to_string(n) + ")";
        const std::string& line = requests[n];
        std::size_t space = line.find(' ', 8);
        if (connection_number)
            *connection_number = std::stoi(line.substr(8, space - 8));
        std::string text = line.substr(space + 1);
        StrBin bytes;
        base64_decode(bytes, text.data(), uint4(text.size()));
        return {reinterpret_cast<const char*>(bytes.data()), bytes.length()};
    }

    std::string host_line() const { return "HOST: 127.0.0.1:" + std::to_string(port) + "\r\n"; }

    uint2 port = 0;
    uint2 mute_port = 0;   // accepts and says nothing
    uint2 full_port = 0;   // never answers a connect
    std::string base;
    VirtualTimerClock* clock = nullptr;
    SharedPtr<OneShot> timer;
    std::unique_ptr<HttpConnection> connection;
};

TEST_F(HttpClientTest, GetSendsExactlyItsHeadAndReadsTheResponse)
{
    RequestRecorder client;
    auto request = make_request(client, base + "/echo/a%20b?x=1&y=two+words");
    connection->add_request(request);
    ASSERT_TRUE(run(client));
    EXPECT_EQ(captured(0), "GET /echo/a%20b?x=1&y=two%20words HTTP/1.1\r\n" + host_line() + "Content-Length: 0\r\n\r\n");
    EXPECT_EQ(client.calls, (std::vector<std::string>{"sending", "head sent", "header", "complete"}));
    EXPECT_EQ(client.body, "hello");
    EXPECT_EQ(request->get_status(), 200);
    EXPECT_EQ(request->get_status_text().to_string(), "OK");
    EXPECT_EQ(request->get_version().to_string(), "HTTP/1.1");
    EXPECT_EQ(request->get_content_type().to_string(), "text/plain; charset=utf-8");
    EXPECT_EQ(request->get_charset().to_string(), "utf-8");
    EXPECT_EQ(request->get_content_length(), 5);
    EXPECT_FALSE(request->is_chunked());
}

TEST_F(HttpClientTest, PostWithCompleteBodySendsItsLength)
{
    RequestRecorder client;
    auto request = make_request(client, base + "/post", Request::method_post, false);
    request->set_content_type("application/x-www-form-urlencoded");
    request->add_body_bytes("name=value&x=1", 14, true);
    connection->add_request(request);
    ASSERT_TRUE(run(client));
    EXPECT_EQ(captured(0), "POST /post HTTP/1.1\r\n" + host_line() +
                               "Content-Type: application/x-www-form-urlencoded\r\n"
                               "Content-Length: 14\r\n\r\nname=value&x=1");
    EXPECT_EQ(client.body, "name=value&x=1");
    EXPECT_FALSE(client.failed);
}

// A body still coming when the request starts goes in chunks of at least
// 1024 bytes, or with the length given beforehand.
TEST_F(HttpClientTest, BodiesSuppliedLater)
{
    const std::string first(500, 'a'), second(1000, 'b'), last(100, 'c');
    struct Row {
        const char* what;
        Request::Method method;
        int8 length;   // given beforehand, or -1
        std::string framing;
        std::string body;
    } rows[] = {
        {"chunks", Request::method_put, -1, "PUT /post HTTP/1.1\r\n" + host_line() + "Transfer-Encoding: chunked\r\n\r\n",
         "5dc\r\n" + first + second + "\r\n64\r\n" + last + "\r\n0\r\n\r\n"},
        {"length given", Request::method_post, 1600,
         "POST /post HTTP/1.1\r\n" + host_line() + "Content-Length: 1600\r\n\r\n", first + second + last},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RequestRecorder client;
        auto request = make_request(client, base + "/post", row.method, false);
        request->set_content_length(row.length);
        connection->add_request(request);
        ASSERT_TRUE(head_sent(client));
        request->add_body_bytes(first.data(), uint4(first.size()), false);
        request->add_body_bytes(second.data(), uint4(second.size()), false);
        request->add_body_bytes(last.data(), uint4(last.size()), true);
        ASSERT_TRUE(run(client));
        EXPECT_EQ(captured(&row - rows), row.framing + row.body);
        EXPECT_EQ(client.body, first + second + last);
    }
}

TEST_F(HttpClientTest, KeepAliveCarriesQueuedRequestsOnOneConnection)
{
    RequestRecorder a, b, c;
    auto first = make_request(a, base + "/echo");
    auto second = make_request(b, base + "/chunked");
    connection->add_request(first);
    connection->add_request(second);
    EXPECT_TRUE(b.calls.empty()) << "the second waits for the first";
    ASSERT_TRUE(run(a));
    ASSERT_TRUE(run(b));
    int number_a = 0, number_b = 0, number_c = 0;
    captured(0, &number_a);
    captured(1, &number_b);
    EXPECT_EQ(number_a, number_b) << "one connection for both";
    EXPECT_EQ(b.body, "helloabc");
    ASSERT_TRUE(pump_until([&] { return connection->get_state() == HttpConnection::state_ready; }));

    // Another host (the same server by another name) needs a new connection.
    auto third = make_request(c, "http://localhost:" + std::to_string(port) + "/echo");
    connection->add_request(third);
    ASSERT_TRUE(run(c));
    EXPECT_EQ(captured(2, &number_c).find("HOST: localhost:"), std::string("GET /echo HTTP/1.1\r\n").size());
    EXPECT_NE(number_c, number_a);
    EXPECT_EQ(c.body, "hello");
}

TEST_F(HttpClientTest, ResponseFraming)
{
    struct Row {
        const char* path;
        int status;
        std::string body;
        bool failed;
        bool chunked;
        int min_data_calls;
    } rows[] = {
        {"/chunked", 200, "helloabc", false, true, 2},
        {"/close", 200, "the body runs until the server closes", false, false, 1},
        {"/redirect", 302, "", false, false, 0},
        {"/raw/no-content", 204, "", false, false, 0},
        {"/raw/zero-length", 200, "", false, false, 0},
        {"/status/404", 404, "status body", true, false, 1},
        {"/status/500", 500, "status body", true, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        RequestRecorder client;
        auto request = make_request(client, base + row.path);
        connection->add_request(request);
        ASSERT_TRUE(run(client));
        EXPECT_EQ(request->get_status(), row.status);
        EXPECT_EQ(client.failed, row.failed);
        EXPECT_EQ(client.body, row.body);
        EXPECT_EQ(request->is_chunked(), row.chunked);
        EXPECT_GE(client.data_calls, row.min_data_calls);
        if (std::string(row.path) == "/redirect") {
            EXPECT_EQ(request->get_location().to_string(), base + "/echo");
        }
    }
    // The redirect was not followed: one request per row reached the server.
    EXPECT_EQ(captured(std::size(rows) - 1).substr(0, 22), "GET /status/500 HTTP/1");
    // A check that no further request reaches the peer (another process): some
    // time goes by.
    pump_for(100);
    auto requests = peer->lines();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& line) { return line.rfind("request ", 0) == 0; }),
              std::ptrdiff_t(std::size(rows)));
}

TEST_F(HttpClientTest, LargeBodyComesInBlocks)
{
    RequestRecorder client;
    auto request = make_request(client, base + "/big");
    connection->add_request(request);
    ASSERT_TRUE(run(client));
    ASSERT_EQ(client.body.size(), 100000u);
    for (std::size_t i = 0; i < client.body.size(); i += 997)
        ASSERT_EQ(static_cast<unsigned char>(client.body[i]), i % 251) << "byte " << i;
    EXPECT_GE(client.data_calls, 98);
}

// Names are matched at line starts only, white space around values is
// dropped, and no value keeps a CR.
TEST_F(HttpClientTest, HeadersAreReadFromTheirOwnLines)
{
    RequestRecorder client;
    auto request = make_request(client, base + "/headers");
    connection->add_request(request);
    ASSERT_TRUE(run(client));
    EXPECT_EQ(request->get_status_text().to_string(), "Fine Thanks");
    EXPECT_EQ(request->get_content_length(), 4);
    EXPECT_EQ(client.body, "body");
    EXPECT_FALSE(request->get_close_after()) << "X-HttpConnection is not HttpConnection";
    EXPECT_FALSE(request->is_chunked()) << "header text inside a value";
    EXPECT_EQ(request->get_content_type().to_string(), "text/plain;charset=latin1");
    EXPECT_EQ(request->get_charset().to_string(), "latin1");
    EXPECT_EQ(request->get_content_disposition().to_string(), "attachment; filename=\"a.txt\"");
    EXPECT_EQ(request->get_content_encoding().to_string(), "identity");
    EXPECT_EQ(request->get_date(), ZirDate(1994, 11, 6, 8, 49, 37));
    ASSERT_TRUE(pump_until([&] { return connection->get_state() == HttpConnection::state_ready; }));
}

TEST_F(HttpClientTest, MalformedResponsesFailWith503)
{
    for (const char* name : {"no-reason", "bad-status", "zero-status", "two-digit-status", "bad-length", "bad-chunk"}) {
        SCOPED_TRACE(name);
        RequestRecorder client;
        auto request = make_request(client, base + "/raw/" + name);
        connection->add_request(request);
        ASSERT_TRUE(run(client));
        EXPECT_TRUE(client.failed);
        EXPECT_EQ(request->get_status(), 503);
        EXPECT_EQ(request->get_status_text().to_string(), "service unavailable");
        EXPECT_EQ(connection->get_state(), HttpConnection::state_idle);
    }
}

// A head or chunk-size line is taken up to its limit, line ends included;
// one byte more, or one that never ends, fails the request at once.
TEST_F(HttpClientTest, HeadAndChunkLineLimits)
{
    const std::string head_limit = std::to_string(HttpConnection::max_head_size);
    const std::string line_limit = std::to_string(HttpConnection::max_chunk_line);
    struct Row {
        std::string path;
        bool failed;
    } rows[] = {
        {"/head-size/" + head_limit, false},
        {"/head-size/" + std::to_string(HttpConnection::max_head_size + 1), true},
        {"/endless-head", true},
        {"/chunk-line/" + line_limit, false},
        {"/chunk-line/" + std::to_string(HttpConnection::max_chunk_line + 1), true},
        {"/endless-chunk-line", true},
        {"/raw/huge-chunk", true},   // sixteen hex digits
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        RequestRecorder client;
        auto request = make_request(client, base + row.path);
        connection->add_request(request);
        ASSERT_TRUE(run(client));
        EXPECT_EQ(client.failed, row.failed);
        EXPECT_EQ(request->get_status(), row.failed ? 503 : 200);
        if (!row.failed) {
            EXPECT_EQ(client.body, "ok");
        }
    }
}

TEST_F(HttpClientTest, SilentServerTimesOut)
{
    RequestRecorder waiting, queued;
    auto request = make_request(waiting, base + "/silent");
    request->set_timeout(5000);   // raised to the 20000 ms floor
    connection->add_request(request);
    connection->add_request(make_request(queued, base + "/echo"));
    EXPECT_NE(captured(0), "");
    ASSERT_EQ(connection->get_state(), HttpConnection::state_awaiting_head);
    clock->advance(19000);
    // A check that it does not end before the floor: the timer thread,
    // outside the loop, is given time.
    pump_for(100);
    EXPECT_FALSE(waiting.finished) << "the floor is 20000 ms";
    ASSERT_TRUE(advance_until([&] { return waiting.finished; }, 1000));
    ASSERT_TRUE(run(queued));
    EXPECT_EQ(request->get_status(), 503);
    EXPECT_EQ(request->get_status_text().to_string(), "service unavailable");
    EXPECT_TRUE(queued.failed);
    EXPECT_EQ(queued.calls, std::vector<std::string>{"failure"});
    EXPECT_EQ(connection->get_state(), HttpConnection::state_idle);
}

// A body's bytes restart the response time-out only by the block of
// progress_size: a trickle of one byte every 100 ms fails as a silent head
// does, while a body that brings its blocks goes on however long it takes.
TEST_F(HttpClientTest, ATricklingBodyTimesOutAndASlowOneDoesNot)
{
    RequestRecorder trickled;
    auto request = make_request(trickled, base + "/trickle");
    request->set_timeout(HttpConnection::minimum_timeout);
    connection->add_request(request);
    ASSERT_TRUE(pump_until([&] { return trickled.body.size() >= 2; }, 5000)) << "the trickle started";
    // Each virtual second waits for a real byte first, so every step brings
    // the body on.
    int seconds = 0;
    while (!trickled.finished && seconds < 40) {
        std::size_t had = trickled.body.size();
        ASSERT_TRUE(pump_until([&] { return trickled.body.size() > had || trickled.finished; }, 5000));
        clock->advance(1000);
        pump_for(20);
        ++seconds;
    }
    ASSERT_TRUE(trickled.finished) << "still reading after " << seconds << " s and " << trickled.body.size() << " bytes";
    EXPECT_TRUE(trickled.failed);
    EXPECT_EQ(request->get_status(), 503);
    EXPECT_LE(seconds, 22) << "the 20000 ms time-out from the head";
    EXPECT_LT(trickled.body.size(), std::size_t(HttpConnection::progress_size));

    RequestRecorder slow;
    auto big = make_request(slow, base + "/slow-big");
    big->set_timeout(HttpConnection::minimum_timeout);
    connection->add_request(big);
    // Each of the five writes brings a block; the clock moves on 15 s after
    // each, 75 s over the whole body.
    for (std::size_t writes = 1; writes <= 5 && !slow.finished; ++writes) {
        ASSERT_TRUE(pump_until([&] { return slow.body.size() >= writes * 20000 || slow.finished; }, 5000));
        clock->advance(15000);
        pump_for(20);
    }
    ASSERT_TRUE(pump_until([&] { return slow.finished; }, 5000));
    ASSERT_TRUE(slow.finished);
    EXPECT_FALSE(slow.failed) << big->get_status();
    EXPECT_EQ(slow.body.size(), 100000u);
}

// Interim heads (100 Continue, 103 Early Hints, a 101 nobody asked for)
// are passed over, alone or with others, in one write or several: the
// final response answers the request, and the watcher sees every head.
TEST_F(HttpClientTest, InterimHeadsArePassedOver)
{
    struct Row {
        const char* path;
        std::size_t interim_heads;
    } rows[] = {
        {"/informational/100", 1},
        {"/informational/100-103", 2},
        {"/informational-split/100-103-103", 3},
        {"/informational/101", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        SharedPtr<Watcher> watcher(new Watcher);
        connection->set_watcher(SharedPtr<HttpClient::ConnectionWatcher>(watcher));
        RequestRecorder client;
        auto request = make_request(client, base + row.path);
        connection->add_request(request);
        ASSERT_TRUE(run(client));
        EXPECT_FALSE(client.failed);
        EXPECT_EQ(request->get_status(), 200);
        EXPECT_EQ(client.body, "ok");
        EXPECT_EQ(client.calls, (std::vector<std::string>{"sending", "head sent", "header", "complete"}));
        EXPECT_EQ(watcher->heads.size(), 2 + row.interim_heads) << "the request's head, the interim and final heads" << ::testing::PrintToString(watcher->heads);
        ASSERT_TRUE(pump_until([&] { return connection->get_state() == HttpConnection::state_ready; }));
    }
}

// The response time-out runs from the request, not from an interim head.
TEST_F(HttpClientTest, AnInterimHeadDoesNotRestartTheTimeOut)
{
    SharedPtr<Watcher> watcher(new Watcher);
    connection->set_watcher(SharedPtr<HttpClient::ConnectionWatcher>(watcher));
    RequestRecorder client;
    auto request = make_request(client, base + "/continue-then-silent");
    request->set_timeout(HttpConnection::minimum_timeout);
    connection->add_request(request);
    EXPECT_NE(captured(0), "");
    clock->advance(15000);
    ASSERT_TRUE(pump_until([&] { return watcher->heads.size() == 2; })) << "the 100 Continue, a second later";
    EXPECT_FALSE(client.finished);
    clock->advance(6000);
    ASSERT_TRUE(pump_until([&] { return client.finished; }, 5000)) << "21 s after the request";
    EXPECT_EQ(request->get_status(), 503);
}

// Bytes behind a response belong to no request: the connection that carried
// them is not used again, so the next request gets its own answer. A
// chunked body is read to the end of its trailer, however it is split, and
// its connection kept.
TEST_F(HttpClientTest, BytesNoRequestAskedForNeverBecomeAResponse)
{
    struct Row {
        const char* path;
        const char* wait_for;   // a fixture line to wait for after the response
        bool kept;
    } rows[] = {
        {"/overlong", nullptr, false},
        {"/overlong-late", "late-sent", false},
        {"/chunked-late-end", nullptr, true},
        {"/chunked-trailer", nullptr, true},
    };
    std::size_t n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        RequestRecorder first, second;
        connection->add_request(make_request(first, base + row.path));
        ASSERT_TRUE(run(first));
        EXPECT_FALSE(first.failed);
        EXPECT_EQ(first.body, "hello");
        if (row.wait_for) {
            ASSERT_NE(await_peer(row.wait_for), "");
            // The late bytes reach the connection's socket some time after the peer
            // said it sent them: nothing of ours marks their arrival.
            pump_for(100);
        }
        auto next = make_request(second, base + "/echo");
        connection->add_request(next);
        ASSERT_TRUE(run(second));
        EXPECT_FALSE(second.failed) << next->get_status();
        EXPECT_EQ(second.body, "hello");
        int first_connection = 0, second_connection = 0;
        captured(n++, &first_connection);
        captured(n++, &second_connection);
        EXPECT_EQ(first_connection == second_connection, row.kept);
    }
}

// The request's time-out covers connecting and the TLS handshake: a connect
// nobody answers, or a server that accepts and never speaks, fails the
// request and those queued behind it with 503, and not before.
TEST_F(HttpClientTest, ConnectingAndHandshakingTimeOut)
{
    ASSERT_EQ(Testing::test_pki().error, "");
    TlsContext::set_ca_bundle(Testing::test_pki().ca.c_str());
    struct Row {
        const char* what;
        std::string address;
    } rows[] = {
        {"a connect nobody answers", "http://127.0.0.1:" + std::to_string(full_port) + "/"},
        {"a handshake that stalls", "https://127.0.0.1:" + std::to_string(mute_port) + "/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RequestRecorder waiting, queued;
        auto request = make_request(waiting, row.address);
        request->set_timeout(5000);   // raised to the 20000 ms floor
        connection->add_request(request);
        connection->add_request(make_request(queued, row.address));
        // A check that the attempt stays under way (its failure would come from
        // the network, outside the loop): some time goes by.
        pump_for(300);
        EXPECT_EQ(connection->get_state(), HttpConnection::state_connecting);
        clock->advance(19000);
        // A check that it does not end before the floor: the timer thread,
        // outside the loop, is given time.
        pump_for(100);
        EXPECT_FALSE(waiting.finished);
        ASSERT_TRUE(advance_until([&] { return waiting.finished && queued.finished; }, 1000));
        EXPECT_EQ(request->get_status(), 503);
        EXPECT_EQ(request->get_status_text().to_string(), "service unavailable");
        EXPECT_TRUE(queued.failed);
        EXPECT_EQ(connection->get_state(), HttpConnection::state_idle);
    }
    TlsContext::set_ca_bundle("");
}

TEST_F(HttpClientTest, IdleConnectionClosesAfterItsIdleTime)
{
    RequestRecorder client;
    connection->add_request(make_request(client, base + "/echo"));
    ASSERT_TRUE(run(client));
    ASSERT_TRUE(pump_until([&] { return connection->get_state() == HttpConnection::state_ready; }));
    EXPECT_TRUE(connection->is_connected());
    ASSERT_TRUE(pump_until([&] { return timer->armed_count() == 1; })) << "the idle timer";
    uint4 start = clock->now();
    ASSERT_TRUE(advance_until([&] { return connection->get_state() == HttpConnection::state_idle; }, 5000));
    EXPECT_GE(clock->now() - start, HttpConnection::default_idle_time);
    EXPECT_FALSE(connection->is_connected());
}

TEST_F(HttpClientTest, DeadClientsAreSkippedSilently)
{
    // A request whose client went before it started is dropped.
    RequestRecorder living, after;
    auto gone = std::make_unique<RequestRecorder>();
    connection->add_request(make_request(living, base + "/echo"));
    connection->add_request(make_request(*gone, base + "/chunked"));
    connection->add_request(make_request(after, base + "/post", Request::method_post));
    gone.reset();
    ASSERT_TRUE(run(after));
    EXPECT_EQ(captured(1).substr(0, 10), "POST /post");
    EXPECT_FALSE(after.failed);

    // A client that goes while its response arrives hears nothing more, and
    // the next request still gets its answer.
    auto leaving = std::make_unique<RequestRecorder>();
    RequestRecorder next;
    connection->add_request(make_request(*leaving, base + "/big"));
    connection->add_request(make_request(next, base + "/echo"));
    ASSERT_TRUE(pump_until([&] { return leaving->data_calls > 0; }));
    leaving.reset();
    ASSERT_TRUE(run(next));
    EXPECT_EQ(next.body, "hello");
}

// After a switch to web sockets the handler owns the input, including bytes
// that came with the switch.
TEST_F(HttpClientTest, WebSocketUpgradeHandsTheConnectionOver)
{
    struct Handler : HttpClient::UpgradeHandler {
        std::string data;
        std::vector<uint4> failures;
        void on_upgrade_data(HttpConnection* connection) override
        {
            StrAsc text;
            connection->get_receive_queue().pop_to_str(text, connection->get_receive_queue().size(), true);
            data.append(text.c_str(), text.length());
        }
        void on_upgrade_failure(HttpConnection*, uint4 error) override { failures.push_back(error); }
    } handler;
    RequestRecorder client;
    client.on_done = [&](Request*) { connection->set_websocket_handler(&handler); };
    auto request = make_request(client, base + "/upgrade");
    request->set_upgrade("websocket");
    request->set_websocket_key("dGhlIHNhbXBsZSBub25jZQ==");
    connection->add_request(request);
    ASSERT_TRUE(run(client));
    EXPECT_FALSE(client.failed);
    EXPECT_EQ(request->get_status(), 101);
    EXPECT_EQ(request->get_websocket_accept().to_string(), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    ASSERT_TRUE(pump_until([&] { return handler.data == "first"; })) << handler.data;
    connection->write("ping", 4);
    ASSERT_TRUE(pump_until([&] { return !handler.failures.empty(); }));
    EXPECT_EQ(handler.data, "firstpong");
    EXPECT_EQ(handler.failures, std::vector<uint4>{0}) << "the server's close";
    EXPECT_NE(captured(0).find("Upgrade: websocket\r\n"), std::string::npos);
}

TEST_F(HttpClientTest, WatcherSeesHeadsAndData)
{
    SharedPtr<Watcher> watcher(new Watcher);
    connection->set_watcher(SharedPtr<HttpClient::ConnectionWatcher>(watcher));
    RequestRecorder client;
    connection->add_request(make_request(client, base + "/echo"));
    ASSERT_TRUE(run(client));
    ASSERT_EQ(watcher->heads.size(), 2u);
    EXPECT_EQ(watcher->heads[0].substr(0, 20), "GET /echo HTTP/1.1\r\n");
    EXPECT_EQ(watcher->heads[1].substr(0, 17), "HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(watcher->sent, watcher->heads[0].size());
    EXPECT_EQ(watcher->received, watcher->heads[1].size() + 5);
}

TEST_F(HttpClientTest, UnreachableServers)
{
    // A refused connection fails the request, at once or by its notice.
    uint2 closed_port;
    {
        Testing::PeerProcess probe({Testing::python_program(), "-c",
                                    "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); "
                                    "print(s.getsockname()[1]); s.close()"});
        closed_port = uint2(std::stoul(probe.wait_for("")));
    }
    RequestRecorder client;
    auto request = make_request(client, "http://127.0.0.1:" + std::to_string(closed_port) + "/");
    try {
        connection->add_request(request);
        ASSERT_TRUE(run(client));
        EXPECT_EQ(request->get_status(), 503);
    } catch (const Tev::MsgExcept& e) {
        EXPECT_NE(std::string(e.what()).find("connect failure"), std::string::npos) << e.what();
        EXPECT_TRUE(client.calls.empty());
    }
    EXPECT_EQ(connection->get_state(), HttpConnection::state_idle);

    RequestRecorder nowhere;
    EXPECT_THROW(connection->add_request(make_request(nowhere, "http://no-such-host.invalid/")), Tev::MsgExcept);
    EXPECT_EQ(connection->get_state(), HttpConnection::state_idle);
    // The connection still works.
    RequestRecorder after;
    connection->add_request(make_request(after, base + "/echo"));
    ASSERT_TRUE(run(after));
    EXPECT_EQ(after.body, "hello");
}

TEST(HttpRequest, NeedsALiveClient)
{
    try {
        Request request(nullptr, Uri("http://h/"));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid request client specified");
    }
    auto client = std::make_unique<RequestRecorder>();
    HttpClient::RequestClient* dead = client.get();
    client.reset();
    EXPECT_THROW({ Request request(dead, Uri("http://h/")); }, std::invalid_argument);
}

using HttpConnectionTest = Testing::GuiLoop;

TEST_F(HttpConnectionTest, EmptyRequestIsRefused)
{
    HttpConnection connection;
    EXPECT_THROW(connection.add_request(SharedPtr<Request>()), SharedPtrException<Request>);
    EXPECT_EQ(connection.get_state(), HttpConnection::state_idle);
}

TEST(HttpRequest, HeadLines)
{
    struct Writer : HttpClient::HeaderWriter {
        void write_headers(Request&, std::ostream& out) override { out << "Accept: application/json\r\n"; }
    };
    RequestRecorder client;
    struct Row {
        const char* what;
        std::function<SharedPtr<Request>()> make;
        std::string head;
    } rows[] = {
        {"default port left out", [&] { return make_request(client, "http://h:80/a/b"); },
         "GET /a/b HTTP/1.1\r\nHOST: h\r\nContent-Length: 0\r\n\r\n"},
        {"other port kept, empty path", [&] { return make_request(client, "http://h:8080"); },
         "GET / HTTP/1.1\r\nHOST: h:8080\r\nContent-Length: 0\r\n\r\n"},
        {"https default", [&] { return make_request(client, "https://h/"); },
         "GET / HTTP/1.1\r\nHOST: h\r\nContent-Length: 0\r\n\r\n"},
        {"https on port 80", [&] { return make_request(client, "https://h:80/"); },
         "GET / HTTP/1.1\r\nHOST: h:80\r\nContent-Length: 0\r\n\r\n"},
        {"IPv6 with port", [&] { return make_request(client, "http://[::1]:8080/x"); },
         "GET /x HTTP/1.1\r\nHOST: [::1]:8080\r\nContent-Length: 0\r\n\r\n"},
        {"IPv6 without port", [&] { return make_request(client, "http://[fe80::1]/"); },
         "GET / HTTP/1.1\r\nHOST: [fe80::1]\r\nContent-Length: 0\r\n\r\n"},
        {"segments and parameters encoded",
         [&] { return make_request(client, "http://h/a%2Fb//c%20d~?k%20=v%26w&=x&z=%3D"); },
         "GET /a/b//c%20d~?k%20=v%26w&=x&z=%3D HTTP/1.1\r\nHOST: h\r\nContent-Length: 0\r\n\r\n"},
        {"header writer, type, date",
         [&] {
             SharedPtr<Request> r(new Request(&client, Uri("http://h/"), Request::method_get, true,
                                              SharedPtr<HttpClient::HeaderWriter>(new Writer)));
             r->set_content_type("text/plain");
             r->set_date(ZirDate(1994, 11, 6, 8, 49, 37));
             return r;
         },
         "GET / HTTP/1.1\r\nHOST: h\r\nAccept: application/json\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
         "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n"},
        {"web-socket upgrade",
         [&] {
             auto r = make_request(client, "ws://h/socket");
             r->set_upgrade("websocket");
             r->set_websocket_key("dGhlIHNhbXBsZSBub25jZQ==");
             r->set_websocket_protocol("chat");
             return r;
         },
         "GET /socket HTTP/1.1\r\nHOST: h\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-Websocket-Version: 13\r\n"
         "Sec-Websocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-Websocket-Protocol: chat\r\nContent-Length: 0\r\n\r\n"},
        {"POST still waiting for its body", [&] { return make_request(client, "http://h/p", Request::method_post, false); },
         "POST /p HTTP/1.1\r\nHOST: h\r\nTransfer-Encoding: chunked\r\n\r\n"},
        {"GET is always complete", [&] { return make_request(client, "http://h/p", Request::method_get, false); },
         "GET /p HTTP/1.1\r\nHOST: h\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto request = row.make();
        EXPECT_EQ(head_of(*request), row.head);
    }
}

// HTTPS against `openssl s_server -www`, which answers with a status page
// and closes the connection to end it.
class HttpsClientTest : public Testing::GuiLoop {
protected:
    ~HttpsClientTest() override
    {
        Win32::SocketTcpSock::set_tls_context(nullptr);
        TlsContext::set_ca_bundle("");
    }
    uint2 start_server(const Testing::TestPki::Pair& pair)
    {
        start_program(Testing::tls_server_command(pair, {"-www"}));
        std::string line = await_peer("ACCEPT");
        EXPECT_NE(line, "");
        return Testing::accept_port(line);
    }
};

TEST_F(HttpsClientTest, TrustedServerAnswers)
{
    ASSERT_EQ(Testing::test_pki().error, "");
    TlsContext::set_ca_bundle(Testing::test_pki().ca.c_str());
    uint2 port = start_server(Testing::test_pki().localhost);
    HttpConnection connection;
    RequestRecorder client;
    auto request = make_request(client, "https://localhost:" + std::to_string(port) + "/");
    connection.add_request(request);
    ASSERT_TRUE(pump_until([&] { return client.finished; }));
    EXPECT_FALSE(client.failed) << request->get_status() << " " << request->get_status_text();
    EXPECT_EQ(request->get_status(), 200);
    EXPECT_NE(client.body.find("<HTML>"), std::string::npos);
    EXPECT_NE(client.body.find("</HTML>"), std::string::npos) << "the whole page, up to the server's close";
    EXPECT_NE(Win32::SocketTcpSock::get_tls_context(), nullptr) << "made on first use";
}

TEST_F(HttpsClientTest, UntrustedServerFailsTheRequest)
{
    ASSERT_EQ(Testing::test_pki().error, "");
    TlsContext::set_ca_bundle(Testing::test_pki().ca.c_str());
    for (const auto* pair : {&Testing::test_pki().rogue_localhost, &Testing::test_pki().wrong_name}) {
        uint2 port = start_server(*pair);
        HttpConnection connection;
        RequestRecorder client;
        auto request = make_request(client, "https://localhost:" + std::to_string(port) + "/");
        connection.add_request(request);
        ASSERT_TRUE(pump_until([&] { return client.finished; }));
        EXPECT_TRUE(client.failed);
        EXPECT_EQ(request->get_status(), 503);
        EXPECT_EQ(client.body, "");
        peer.reset();
    }
}

} // namespace
