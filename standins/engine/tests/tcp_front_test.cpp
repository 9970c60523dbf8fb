// The TCP front, run as the harvex-standin program and spoken to by a
// Python client that frames the messages itself.
#include "standins/engine/tcp_front.h"

#include "standins/engine/tests/support/harvex_peers.h"
#include "standins/engine/tests/support/wide_hex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Tev::Testing::PeerProcess;

namespace {

// A plain log-on of Admin with the password, as transaction 1.
std::string logon_body(const std::u16string& password)
{
    return "00000001" + wide_hex(u"Admin") + wide_hex(password) + wide_hex(u"tests");
}

using TcpFront = Tev::Testing::HarvexPeers;

} // namespace

TEST_F(TcpFront, AnswersFramedMessagesHoweverTheyArrive)
{
    auto client = connect();
    // Two messages in one write: the stub query and the log-on.
    client->send("batch 1:5 1:124:" + logon_body(u"Secret"));
    EXPECT_EQ(client->wait_for("msg 1 6"), "msg 1 6 " + wide_hex(u"remote stand-in") + wide_hex(u"1.3.14.2"));
    EXPECT_EQ(client->wait_for("msg 1 125"), "msg 1 125 0000000101");

    // One message in three writes, answered once it is whole.
    client->send("raw 0000000a000000");
    client->send("raw 0900000007");
    std::size_t before = client->line_count();
    client->send("raw 0102");
    EXPECT_EQ(client->wait_for("msg 9", before), "msg 9 4 00000003" "0000000a" "0000000900000007" "0102");
    // A query behind it shows that nothing else came of those bytes.
    client->send("msg 3 5");
    EXPECT_FALSE(client->wait_for("msg 3 6").empty());
    std::size_t answers = 0;
    for (const std::string& line : client->lines())
        answers += line.rfind("msg 9", 0) == 0;
    EXPECT_EQ(answers, 1u);
}

TEST_F(TcpFront, EachConnectionHasItsOwnSessionsAndLogOn)
{
    auto first = connect();
    auto second = connect();
    first->send("msg 1 124 " + logon_body(u"Secret"));
    second->send("msg 1 124 " + logon_body(u"wrong"));
    EXPECT_EQ(first->wait_for("msg 1 125"), "msg 1 125 0000000101");
    EXPECT_EQ(second->wait_for("msg 1 125"), "msg 1 125 0000000100");
    second->send("msg 1 127 00000002");
    first->send("msg 1 127 00000002");
    first->send("msg 2 2000");
    second->send("msg 2 2000");
    EXPECT_EQ(first->wait_for("msg 2 4"), "msg 2 4 00000001" "00000008" "00000002000007d0") << "unsupported";
    EXPECT_EQ(second->wait_for("msg 2 4"), "msg 2 4 00000003" "00000008" "00000002000007d0") << "never opened";
}

TEST_F(TcpFront, AStreamThatCannotBeCutEndsTheConnection)
{
    struct Row {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"length below a header", "00000003aabbcc"},
        {"length beyond the limit", "7fffffff00000001"},
    };
    for (const Row& row : rows) {
        auto client = connect();
        client->send("raw " + row.bytes);
        EXPECT_FALSE(client->wait_for("closed").empty()) << row.what;
    }
    auto client = connect();
    client->send("msg 4 5");
    EXPECT_FALSE(client->wait_for("msg 4 6").empty()) << "the server still serves";
}

TEST_F(TcpFront, ARestartedServerTakesItsPortBack)
{
    auto client = connect();
    client->send("msg 1 5");
    ASSERT_FALSE(client->wait_for("msg 1 6").empty());
    // The server closes the connection as it stops, which leaves the port's
    // side of it waiting out its time.
    server->send("quit");
    ASSERT_FALSE(client->wait_for("closed").empty());
    server.reset();
    server = std::make_unique<PeerProcess>(std::vector<std::string>{server_program, "--port", port});
    EXPECT_EQ(server->wait_for("port "), "port " + port);
}

namespace {

// A server with small limits, so that tests reach them quickly.
class TcpFrontLimits : public TcpFront {
protected:
    static constexpr std::size_t send_queue_limit = 65536;
    // Far beyond the pauses of the tests' own clients, which a loaded
    // machine can stretch by hundreds of milliseconds.
    static constexpr int stall_timeout_ms = 2000;

    std::vector<std::string> options() const override
    {
        return {"--send-queue-limit", std::to_string(send_queue_limit), "--stall-timeout",
                std::to_string(stall_timeout_ms)};
    }

    // The server's status line once it matches, or the last one seen.
    std::string status_when(const std::function<bool(const std::string&)>& wanted)
    {
        std::string line;
        for (int i = 0; i < 200; ++i) {
            std::size_t before = server->line_count();
            server->send("status");
            line = server->wait_for("ok links=", before);
            if (wanted(line))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return line;
    }

    static std::size_t field(const std::string& status, const std::string& name)
    {
        std::size_t at = status.find(" " + name + "=");
        return at == std::string::npos ? std::size_t(-1) : std::stoul(status.substr(at + name.size() + 2));
    }
};

} // namespace

// A client that writes without reading: the server stops reading it once its
// answers pile up beyond the limit, instead of queueing them all, and
// answers everything once the client reads again.
TEST_F(TcpFrontLimits, AClientThatDoesNotReadIsNotReadEither)
{
    constexpr int queries = 100000;   // some 6 MB of answers
    auto client = connect();
    client->send("quiet");
    client->send("hold");
    client->send("flood 1 5 " + std::to_string(queries));
    std::string status = status_when([](const std::string& line) { return field(line, "paused") == 1; });
    EXPECT_EQ(field(status, "paused"), 1u) << status;
    // One answer may go beyond the limit before the link pauses.
    EXPECT_LE(field(status, "peak"), send_queue_limit + 256) << status;

    client->send("release");
    std::string count;
    for (int i = 0; i < 600 && count != "count " + std::to_string(queries); ++i) {
        std::size_t before = client->line_count();
        client->send("count");
        count = client->wait_for("count ", before);
        if (count != "count " + std::to_string(queries))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(count, "count " + std::to_string(queries));
    status = status_when([](const std::string& line) { return field(line, "paused") == 0; });
    EXPECT_EQ(field(status, "paused"), 0u) << status;
    EXPECT_LE(field(status, "peak"), send_queue_limit + 256) << status;
}

// A message left incomplete past the time-out ends its link; one completed
// in time is answered, and a link with nothing incomplete may stay idle.
TEST_F(TcpFrontLimits, AStalledMessageEndsItsLink)
{
    auto stalled = connect();
    auto idle = connect();
    auto slow = connect();
    stalled->send("raw 0000000c0000");
    slow->send("raw 0000000800");
    // Time itself: the slow link stays short of the stall time-out.
    std::this_thread::sleep_for(std::chrono::milliseconds(stall_timeout_ms / 4));
    slow->send("raw 00000100000005");
    EXPECT_FALSE(slow->wait_for("msg 1 6").empty()) << "completed within the time-out";
    EXPECT_FALSE(stalled->wait_for("closed").empty());
    // Time itself: the idle link outlives the stall time-out.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    idle->send("msg 2 5");
    EXPECT_FALSE(idle->wait_for("msg 2 6").empty()) << "an idle link stays";
    for (const std::string& line : idle->lines())
        EXPECT_NE(line, "closed");
}

// The rest of a message that came in time while the server was held up is
// no stall, though the server looks for stalls before it reads that rest.
TEST_F(TcpFrontLimits, BytesThatCameWhileTheServerWasBusyAreNoStall)
{
    auto slow = connect();
    slow->send("raw 0000000800");
    ASSERT_EQ(status_when([](const std::string& line) { return field(line, "links") == 1; }).rfind("ok", 0), 0u);
    std::size_t before = server->line_count();
    server->send("block " + std::to_string(stall_timeout_ms * 3 / 2));
    ASSERT_EQ(server->wait_for("ok", before), "ok");
    slow->send("raw 00000100000005");
    EXPECT_FALSE(slow->wait_for("msg 1 6").empty()) << "answered once the server is free again";
    for (const std::string& line : slow->lines())
        EXPECT_NE(line, "closed");
}

// A burst of connects while the server is busy waits in the listener's
// backlog rather than being turned away, and is accepted whole afterwards.
TEST_F(TcpFrontLimits, ABurstOfConnectsIsAcceptedWhole)
{
    std::size_t before = server->line_count();
    server->send("block 1500");
    ASSERT_EQ(server->wait_for("ok", before), "ok");
    auto burst = Tev::Testing::run_python(R"(
import socket, struct, sys, time
port = int(sys.argv[1])
socks = []
connected = 0
start = time.monotonic()
for i in range(200):
    s = socket.socket()
    s.settimeout(0.5)
    try:
        s.connect(("127.0.0.1", port))
        connected += 1
    except OSError:
        pass
    socks.append(s)
answered = 0
for i, s in enumerate(socks):
    s.settimeout(20)
    try:
        s.sendall(struct.pack(">III", 8, i + 1, 5))
        head = b""
        while len(head) < 12:
            more = s.recv(12 - len(head))
            if not more:
                break
            head += more
        if len(head) == 12 and struct.unpack(">III", head)[2] == 6:
            answered += 1
    except OSError:
        pass
print(connected, answered)
)",
                                           {port});
    ASSERT_EQ(burst.exit_code, 0) << burst.err;
    EXPECT_EQ(burst.out, "200 200\n") << "connected at once while the server was busy, then answered";
}

namespace {

class TcpFrontHeartBeats : public TcpFront {
protected:
    static constexpr int heart_beat_ms = 300;
    std::vector<std::string> options() const override { return {"--heart-beat", std::to_string(heart_beat_ms)}; }

    static std::size_t heart_beats(PeerProcess& client)
    {
        std::size_t count = 0;
        for (const std::string& line : client.lines())
            count += line == "msg 0 1 ";
        return count;
    }
};

} // namespace

// A link the server has sent nothing for the interval gets a heart beat, as
// from every peer of the protocol; a muted server sends none, and beats
// again once it speaks.
TEST_F(TcpFrontHeartBeats, AnIdleLinkGetsHeartBeatsUnlessTheServerIsMuted)
{
    auto client = connect();
    EXPECT_EQ(client->wait_for("msg 0 1"), "msg 0 1 ");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (heart_beats(*client) < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(heart_beats(*client), 2u);

    std::size_t before = server->line_count();
    server->send("mute on");
    ASSERT_EQ(server->wait_for("ok", before), "ok");
    std::this_thread::sleep_for(std::chrono::milliseconds(heart_beat_ms));   // one in flight
    std::size_t muted = heart_beats(*client);
    client->send("msg 2 5");
    // A check that nothing comes from a muted server: five beats' time passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(heart_beat_ms * 5));
    EXPECT_EQ(heart_beats(*client), muted) << "nothing from a muted server";
    for (const std::string& line : client->lines())
        EXPECT_NE(line.rfind("msg 2 6", 0), 0u) << "no answer either";

    before = server->line_count();
    server->send("mute off");
    ASSERT_EQ(server->wait_for("ok", before), "ok");
    before = client->line_count();
    EXPECT_EQ(client->wait_for("msg 0 1", before), "msg 0 1 ");
}

TEST(HarvexStandin, RefusesBadArgumentsAndBusyPorts)
{
    struct Row {
        std::vector<std::string> args;
        int exit_code;
        std::string message;
    } rows[] = {
        {{"--port", "65536"}, 2, "invalid value for --port"},
        {{"--port", "x1"}, 2, "invalid value for --port"},
        {{"--account", "nocolon"}, 2, "invalid value for --account"},
        {{"--access", "Admin:1"}, 2, "invalid value for --access"},
        {{"--account", "Admin:pw", "--access", "Admin:high"}, 2, "invalid value for --access"},
        {{"--colour", "blue"}, 2, "unknown option --colour"},
        {{"--port"}, 2, "missing value after --port"},
        {{"--send-queue-limit", "0"}, 2, "invalid value for --send-queue-limit"},
        {{"--stall-timeout", "-5"}, 2, "invalid value for --stall-timeout"},
        {{"--heart-beat", "soon"}, 2, "invalid value for --heart-beat"},
        {{"--bind", "not-an-address.invalid", "--port", "0"}, 1, "Unable to listen on TCP port 0"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> argv{Tev::Testing::HarvexPeers::server_program};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        auto result = Tev::Testing::run_process(argv);
        EXPECT_EQ(result.exit_code, row.exit_code) << row.message;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
}
