// The TCP front, run as the harvex-standin program and spoken to by a
// Python client that frames the messages itself.
#include "standins/engine/tcp_front.h"

#include "standins/engine/tests/support/wide_hex.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Tev::Testing::PeerProcess;

namespace {

const std::string server_program = TEV_BINARY_DIR "/standins/engine/harvex-standin";

// A plain log-on of Admin with the password, as transaction 1.
std::string logon_body(const std::u16string& password)
{
    return "00000001" + wide_hex(u"Admin") + wide_hex(password) + wide_hex(u"tests");
}

class TcpFront : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<PeerProcess>(std::vector<std::string>{
            server_program, "--port", "0", "--account", "Admin:Secret", "--server-name", "remote stand-in"});
        ASSERT_TRUE(server->running());
        std::string line = server->wait_for("port ");
        ASSERT_FALSE(line.empty()) << "the server did not start";
        port = line.substr(5);
        ASSERT_NE(port, "0");
    }

    // A new client connected to the server.
    std::unique_ptr<PeerProcess> connect()
    {
        auto client = std::make_unique<PeerProcess>(std::vector<std::string>{
            Tev::Testing::python_program(), "-u", Tev::Testing::peer_script(TEV_TEST_DIR, "veyra_client.py")});
        EXPECT_TRUE(client->running());
        client->send("connect " + port);
        EXPECT_FALSE(client->wait_for("connected").empty());
        return client;
    }

    std::unique_ptr<PeerProcess> server;
    std::string port;
};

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
        {{"--bind", "not-an-address.invalid", "--port", "0"}, 1, "Unable to listen on TCP port 0"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> argv{server_program};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        auto result = Tev::Testing::run_process(argv);
        EXPECT_EQ(result.exit_code, row.exit_code) << row.message;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
}
