// The router resetter against the stand-in server, over TCP and in process:
// the command's bytes, the response codes and router failures, answers cut
// short, and the resetter's life around its client.
#include "veyra/pgrouter/router_resetter.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::PgRouter::RouterResetter;
using Veyra::PgRouter::RouterResetterClient;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;

namespace {

class ResetHeard : public RouterResetterClient, public Heard {
public:
    void on_complete(RouterResetter* resetter, uint4 outcome) override
    {
        state_at_complete = resetter->get_transaction_state();
        reset_at_complete = resetter->is_reset();
        add("complete " + std::to_string(outcome));
        if (then)
            then(resetter);
    }
    uint4 state_at_complete = 99;
    bool reset_at_complete = false;
    std::function<void(RouterResetter*)> then;
};

class Resetting : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override
    {
        return {"pelgram router 4094", "pelgram node 4094 7 7 120 station7"};
    }
    std::size_t reset(RouterResetter& resetter, ResetHeard& client)
    {
        resetter.set_router_name(u"4094");
        std::size_t before = log_mark();
        resetter.start(&client, &owner);
        EXPECT_TRUE(await_events(client.events, 1));
        return before;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, Resetting, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST(RouterResetter, EventIsTheCrcOfItsName)
{
    Veyra::Testing::expect_zlib_crc32({{Veyra::PgRouter::RouterResetterHelpers::event_complete,
                                        "Veyra::PgRouter::RouterResetter::event_complete"}});
}

TEST_P(Resetting, TheCommandsBytes)
{
    struct ResetBytesRow {
        const char* what;
        bool set_address;
        uint2 address;
        bool set_verify;
        std::string tail;   // after the transaction
    } rows[] = {
        {"the defaults: a broadcast reset", false, 0, false, "0fff" "ff"},
        {"one node", true, 7, false, "0007" "ff"},
        {"verify only", true, 7, true, "0007" "00"},
    };
    for (const ResetBytesRow& row : rows) {
        SCOPED_TRACE(row.what);
        RouterResetter resetter;
        ResetHeard client;
        if (row.set_address)
            resetter.set_pelgram_address(row.address);
        if (row.set_verify)
            resetter.set_reset(false);
        std::size_t before = reset(resetter, client);
        EXPECT_EQ(client.events, std::vector<std::string>{"complete 1"});
        std::vector<std::string> commands = settled_bodies("in", 512, before);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].substr(8), row.tail);
        EXPECT_EQ(client.reset_at_complete, !row.set_verify) << "read back in the report";
    }
}

TEST_P(Resetting, ResponseCodesAndFailures)
{
    struct ResetOutcomeRow {
        const char* what;
        std::vector<std::string> script;
        uint4 outcome;
    } rows[] = {
        {"code 1", {"reset-answer 4094 7 1"}, 1},
        {"code 2: invalid address", {"reset-answer 4094 7 2"}, 8},
        {"code 3: the node did not answer", {"reset-answer 4094 7 3"}, 6},
        {"code 4", {"reset-answer 4094 7 4"}, 0},
        {"code 0", {"reset-answer 4094 7 0"}, 0},
        {"no such router", {"pelgram drop-router 4094"}, 3},
        {"unsupported", {"fault 512 reject 1"}, 7},
        {"no access", {"fault 512 reject 4"}, 4},
        {"the router session lost", {"fault 512 close 3"}, 5},
        {"513 cut before its code", {"fault 512 truncate 6"}, 0},
    };
    for (const ResetOutcomeRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        RouterResetter resetter;
        ResetHeard client;
        resetter.set_pelgram_address(7);
        reset(resetter, client);
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(client.state_at_complete, 0u);
    }
    // A node the router does not know.
    start_at("1.3.14.2");
    RouterResetter resetter;
    ResetHeard client;
    resetter.set_pelgram_address(300);
    reset(resetter, client);
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 8"});
}

TEST_P(Resetting, TheRoutersAccessLevelFollowsItsBinding)
{
    script({"pelgram router-level 4094 3000"});
    RouterResetter resetter;
    ResetHeard client;
    uint4 level_at_complete = 0;
    client.then = [&](RouterResetter* done) { level_at_complete = done->get_router_timeout(); };
    EXPECT_EQ(resetter.get_router_timeout(), ClientBase::default_server_value);
    reset(resetter, client);
    EXPECT_EQ(level_at_complete, 3000u) << "520 on the router session before the answer";
}

TEST_P(Resetting, OrderAndLife)
{
    RouterResetter resetter;
    ResetHeard client;
    EXPECT_THROW(resetter.start(nullptr, &owner), std::invalid_argument);
    EXPECT_THROW(resetter.start(&client, &owner), std::invalid_argument) << "no router name";
    EXPECT_EQ(resetter.get_transaction_state(), 0u);

    // A reset, then from its report a verify of node 7.
    int runs = 0;
    client.then = [&](RouterResetter* done) {
        if (runs++ > 0)
            return;
        done->set_pelgram_address(7);
        done->set_reset(false);
        done->start(&client, &owner);
    };
    resetter.set_router_name(u"4094");
    std::size_t before = log_mark();
    resetter.start(&client, &owner);
    EXPECT_THROW(resetter.start(&client, &owner), ClientBase::exc_invalid_state);
    EXPECT_THROW(resetter.set_pelgram_address(3), ClientBase::exc_invalid_state);
    EXPECT_THROW(resetter.set_reset(true), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events, (std::vector<std::string>{"complete 1", "complete 1"}));
    std::vector<std::string> commands = settled_bodies("in", 512, before);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].substr(8), "0007" "00");

    // A reply that comes while the router session is still being bound is no answer.
    RouterResetter early;
    ResetHeard early_client;
    script({"fault 182 delay 300"});
    early.set_router_name(u"4094");
    early.start(&early_client, &owner);
    ASSERT_TRUE(poll_until([&] { return early.get_session_no() != 0; }, 30000));
    script({"send " + std::to_string(early.get_session_no()) + " 513 " + u4_hex(1) + u4_hex(3)});
    ASSERT_TRUE(await_events(early_client.events, 1));
    EXPECT_EQ(early_client.events, std::vector<std::string>{"complete 1"});
    script({"fault 182 none"});

    // Destroyed while the answer is on the way.
    RouterResetter quiet;
    auto short_lived = std::make_unique<ResetHeard>();
    quiet.set_router_name(u"4094");
    quiet.start(short_lived.get(), &owner);
    short_lived.reset();
    ASSERT_TRUE(poll_until([&] { return quiet.get_transaction_state() == 0; }, 30000));
}
