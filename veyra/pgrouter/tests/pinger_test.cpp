// The pinger against the stand-in server, over TCP and in process: echoes
// from the server on both sides of the byte-count version, the round trip
// and outcome tables, echoes from a node through a PelCtrl message and the
// node's answers, router and sender failures, answers cut short, and the
// pinger's life around its client.
#include "veyra/pgrouter/pinger.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::PgRouter::Pinger;
using Veyra::PgRouter::PingerClient;
using Veyra::Testing::Heard;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::u4_hex;

namespace {

class PingHeard : public PingerClient, public Heard {
public:
    void on_complete(Pinger* pinger, uint4 outcome, uint4 round_trip_ms, uint2 echoed) override
    {
        state_at_complete = pinger->get_transaction_state();
        add("complete " + std::to_string(outcome) + " " + std::to_string(round_trip_ms) + " ms " +
            std::to_string(echoed) + " bytes");
        if (then)
            then(pinger);
    }
    uint4 state_at_complete = 99;
    std::function<void(Pinger*)> then;
};

class Pinging : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override
    {
        return {"pelgram router 4094", "pelgram node 4094 7 7 120 station7", "pelgram node 4094 9 7 300 station9"};
    }
    // Runs one echo beside the owner through router 4094; the log lines before it.
    std::size_t ping(Pinger& pinger, PingHeard& client, std::size_t events = 1)
    {
        pinger.set_router_name(u"4094");
        std::size_t before = log_mark();
        pinger.start(&client, &owner);
        EXPECT_TRUE(await_events(client.events, events));
        return before;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, Pinging, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST(Pinger, EventIsTheCrcOfItsNameAndDefaults)
{
    Veyra::Testing::expect_zlib_crc32(
        {{Veyra::PgRouter::PingerHelpers::event_complete, "Veyra::PgRouter::Pinger::event_complete"}});
    Pinger pinger;
    EXPECT_EQ(pinger.get_target_address(), 0u);
    EXPECT_EQ(pinger.get_packet_size(), 1000u);
    EXPECT_EQ(pinger.get_originator_address(), 0u);
}

TEST_P(Pinging, TheDefaultsEchoAddressZeroFromTheServer)
{
    Pinger pinger;
    PingHeard client;
    std::size_t before = ping(pinger, client);
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1 2 ms 1000 bytes"});
    std::vector<std::string> echoes = settled_bodies("in", 514, before);
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_EQ(echoes[0].substr(8), "0000" "03e8") << "target 0, 1000 bytes";
    EXPECT_TRUE(settled_bodies("in", 522, before).empty());
    EXPECT_EQ(client.state_at_complete, 0u);
}

TEST_P(Pinging, TheByteCountFromItsVersionAndTheRoundTrip)
{
    struct RoundTripRow {
        const char* version;
        std::string round_trip_ns;
        std::string heard;
    } rows[] = {
        {"1.3.4.3", "1500000", "complete 1 1 ms 64 bytes"},
        {"1.3.4.3", "999999", "complete 1 0 ms 64 bytes"},
        {"1.3.4.2", "1500000", "complete 1 1 ms 0 bytes"},
        {"1.3.14.2", "-5000000", "complete 1 0 ms 64 bytes"},
        {"1.3.14.2", "0", "complete 1 0 ms 64 bytes"},
        {"1.3.14.2", "123456789012", "complete 1 123456 ms 64 bytes"},
        {"1.3.14.2", "999999999999999999", "complete 1 4294967295 ms 64 bytes"},
    };
    for (const RoundTripRow& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + row.round_trip_ns);
        start_at(row.version);
        script({"echo-answer 4094 7 1 " + row.round_trip_ns});
        Pinger pinger;
        PingHeard client;
        pinger.set_target_address(7);
        pinger.set_packet_size(64);
        std::size_t before = ping(pinger, client);
        EXPECT_EQ(client.events, std::vector<std::string>{row.heard});
        std::vector<std::string> answers = settled_bodies("out", 515, before);
        ASSERT_EQ(answers.size(), 1u);
        bool with_count = std::string(row.version) != "1.3.4.2";
        EXPECT_EQ(answers[0].size() / 2, 8u + (with_count ? 2 : 0) + 24) << "three times with outcome 1";
    }
}

TEST_P(Pinging, ServerOutcomes)
{
    // The server's outcome: what the client hears. Only 1 carries the third time.
    const uint4 expected[] = {0, 1, 0, 6, 0, 8, 9, 0, 0};
    for (uint4 server_outcome = 1; server_outcome <= 7; ++server_outcome) {
        SCOPED_TRACE(server_outcome);
        script({"echo-answer 4094 9 " + std::to_string(server_outcome) + " 3000000 50"});
        Pinger pinger;
        PingHeard client;
        pinger.set_target_address(9);
        std::size_t before = ping(pinger, client);
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(expected[server_outcome]) +
                                                          " 3 ms 50 bytes"})
            << "the reply's own round trip and count, whatever the outcome";
        EXPECT_EQ(settled_bodies("out", 515, before).at(0).size() / 2, 8u + 2 + (server_outcome == 1 ? 24 : 16));
    }
    // A node the router does not know.
    Pinger pinger;
    PingHeard client;
    pinger.set_target_address(33);
    ping(pinger, client);
    EXPECT_EQ(client.events.at(0).substr(0, 11), "complete 8 ");
}

TEST_P(Pinging, AnEchoFromANode)
{
    struct NodeEchoRow {
        const char* what;
        std::vector<std::string> script;
        uint2 target;
        std::string heard;
    } rows[] = {
        {"echoed", {"echo-answer 4094 9 1 42000000"}, 9, "complete 1 42 ms 777 bytes"},
        {"echoed, whatever the node says it echoed", {"echo-answer 4094 9 1 5000000 12"}, 9,
         "complete 1 5 ms 777 bytes"},
        {"unreachable (code 1)", {}, 55, "complete 10 0 ms 0 bytes"},
        {"failed (code 2)", {"echo-answer 4094 9 3 0"}, 9, "complete 6 0 ms 0 bytes"},
        {"a reply without its code byte", {"pelgram reply 4094 7 20 0"}, 9, "complete 6 0 ms 0 bytes"},
        {"code 0 without the time", {"pelgram reply 4094 7 20 0 00"}, 9, "complete 6 0 ms 0 bytes"},
        {"another code", {"pelgram reply 4094 7 20 0 07"}, 9, "complete 6 0 ms 0 bytes"},
    };
    for (const NodeEchoRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        Pinger pinger;
        PingHeard client;
        pinger.set_target_address(row.target);
        pinger.set_packet_size(777);
        pinger.set_originator_address(7);
        std::size_t before = ping(pinger, client);
        EXPECT_EQ(client.events, std::vector<std::string>{row.heard});
        EXPECT_TRUE(settled_bodies("in", 514, before).empty()) << "the server's echo is not used";
        std::vector<std::string> requests = settled_bodies("in", 522, before);
        ASSERT_EQ(requests.size(), 1u);
        // Type 20, header byte 2, a reply expected, to node 7, options 1000
        // and 0, then the body: the target and the size.
        char target[5];
        std::snprintf(target, sizeof target, "%04x", row.target);
        EXPECT_EQ(requests[0].substr(8), "14" "02" "ff" "0007" + u4_hex(1000) + u4_hex(0) + u4_hex(4) + target + "0309");
        EXPECT_EQ(pinger.get_transaction_state(), 0u);
    }
}

TEST_P(Pinging, SenderOutcomes)
{
    struct SenderRow {
        const char* what;
        std::vector<std::string> script;
        uint4 outcome;
    } rows[] = {
        {"server outcome 2", {"fault 522 outcome 2"}, 6},
        {"server outcome 3: unreachable", {"fault 522 outcome 3"}, 10},
        {"server outcome 4", {"fault 522 outcome 4"}, 6},
        {"server outcome 5", {"fault 522 outcome 5"}, 6},
        {"server outcome 6: not supported", {"fault 522 outcome 6"}, 7},
        {"unsupported by the server", {"fault 522 reject 1"}, 7},
        {"no such router", {"fault 182 outcome 2"}, 3},
        {"no access", {"fault 182 reject 4"}, 4},
        {"the session lost", {"fault 522 close 3"}, 5},
        {"a reply cut short", {"fault 522 truncate 12"}, 6},
    };
    for (const SenderRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        Pinger pinger;
        PingHeard client;
        pinger.set_target_address(9);
        pinger.set_originator_address(7);
        ping(pinger, client);
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome) + " 0 ms 0 bytes"});
    }
}

TEST_P(Pinging, RouterFailuresAndCutAnswers)
{
    struct RouterFailureRow {
        const char* what;
        std::vector<std::string> script;
        uint4 outcome;
    } rows[] = {
        {"no such router", {"pelgram drop-router 4094"}, 3},
        {"unsupported", {"fault 514 reject 1"}, 7},
        {"no access", {"fault 514 reject 4"}, 4},
        {"the router session lost", {"fault 514 close 3"}, 5},
        {"515 cut before its times", {"fault 514 truncate 10"}, 0},
        {"515 cut inside its third time", {"fault 514 truncate 30"}, 0},
        {"515 without its outcome", {"fault 514 truncate 4"}, 0},
    };
    for (const RouterFailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        Pinger pinger;
        PingHeard client;
        pinger.set_target_address(7);
        ping(pinger, client);
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome) + " 0 ms 0 bytes"});
        EXPECT_EQ(client.state_at_complete, 0u);
    }
}

TEST_P(Pinging, OrderAndLife)
{
    Pinger pinger;
    PingHeard client;
    EXPECT_THROW(pinger.start(nullptr, &owner), std::invalid_argument);
    try {
        pinger.start(&client, &owner);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Pelgram Router name not specified");
    }
    EXPECT_EQ(pinger.get_transaction_state(), 0u) << "a refused start leaves it in standby";

    // Set up and started again from its own report, a second echo from a node.
    int runs = 0;
    client.then = [&](Pinger* done) {
        if (runs++ > 0)
            return;
        done->set_originator_address(7);
        done->set_target_address(9);
        done->start(&client, &owner);
    };
    pinger.set_router_name(u"4094");
    pinger.start(&client, &owner);
    EXPECT_THROW(pinger.start(&client, &owner), ClientBase::exc_invalid_state);
    EXPECT_THROW(pinger.set_target_address(3), ClientBase::exc_invalid_state);
    EXPECT_THROW(pinger.set_packet_size(3), ClientBase::exc_invalid_state);
    EXPECT_THROW(pinger.set_originator_address(3), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events, (std::vector<std::string>{"complete 1 2 ms 1000 bytes", "complete 1 2 ms 1000 bytes"}));

    // Destroyed while the answer is on the way, from the server and from a node.
    for (uint2 originator : {uint2(0), uint2(7)}) {
        SCOPED_TRACE(originator);
        Pinger quiet;
        auto short_lived = std::make_unique<PingHeard>();
        quiet.set_router_name(u"4094");
        quiet.set_originator_address(originator);
        quiet.start(short_lived.get(), &owner);
        short_lived.reset();
        ASSERT_TRUE(poll_until([&] { return quiet.get_transaction_state() == 0; }, 30000));
        pump_for(50);
    }
}
