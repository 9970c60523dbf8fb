// The stand-in server run as the harvex-standin program, with Python clients
// that frame the messages themselves (peers/veyra_client.py): what the tests
// of the TCP front and of the server's parts over real sockets share.
#pragma once

#include "testsupport/peer_process.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tev::Testing {

class HarvexPeers : public ::testing::Test {
public:
    static inline const std::string server_program = TEV_BINARY_DIR "/standins/engine/harvex-standin";

protected:
    // The server's options beyond a free port.
    virtual std::vector<std::string> options() const
    {
        return {"--account", "Admin:Secret", "--server-name", "remote stand-in"};
    }

    void SetUp() override
    {
        std::vector<std::string> argv{server_program, "--port", "0"};
        for (const std::string& option : options())
            argv.push_back(option);
        server = std::make_unique<PeerProcess>(argv);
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
            python_program(), "-u", peer_script(TEV_TEST_DIR, "veyra_client.py")});
        EXPECT_TRUE(client->running());
        client->send("connect " + port);
        EXPECT_FALSE(client->wait_for("connected").empty());
        return client;
    }

    // The server's reply to a script line typed on its input.
    std::string command(const std::string& line)
    {
        const std::size_t before = server->line_count();
        server->send(line);
        return server->wait_for("", before);
    }

    std::unique_ptr<PeerProcess> server;
    std::string port;
};

} // namespace Tev::Testing
