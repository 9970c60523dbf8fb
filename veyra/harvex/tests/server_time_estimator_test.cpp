// The server time estimator against the stand-in server, over TCP and in
// process: the settings it follows and the clock readings it asks for, the
// estimate on a shifted tick count, the refresh interval, its failures, and
// its life around its client.
#include "veyra/harvex/server_time_estimator.h"

#include "platform/clock.h"
#include "platform/wall_clock.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::Harvex::ServerTimeEstimator;
using Veyra::Harvex::ServerTimeEstimatorClient;
using Veyra::Testing::Heard;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::u4_hex;

namespace {

class TimeHeard : public ServerTimeEstimatorClient, public Heard {
public:
    void on_started(ServerTimeEstimator*) override { add("started"); }
    void on_failure(ServerTimeEstimator* estimator, uint4 failure) override
    {
        state_at_failure = estimator->get_transaction_state();
        this->failure(failure);
    }
    uint4 state_at_failure = 99;
};

// Moves the process's tick count, and back when it goes.
class TickShift {
public:
    void to(std::int64_t offset_ms) { Tev::Platform::set_tick_offset(offset_ms); }
    ~TickShift() { Tev::Platform::set_tick_offset(0); }
};

class ServerClock : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"server-time 1000000000"}; }
    // Starts the estimator beside the owner and waits for its first report.
    std::size_t start_beside(ServerTimeEstimator& estimator, TimeHeard& client)
    {
        std::size_t before = log_mark();
        estimator.start(&client, &owner);
        EXPECT_TRUE(await_events(client.events, 1));
        return before;
    }
    std::string session_of(const ServerTimeEstimator& estimator) { return std::to_string(estimator.get_session_no()); }
};

INSTANTIATE_TEST_SUITE_P(Fronts, ServerClock, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

// A settings list body: one block per identifier, 4 value bytes each.
std::string settings_list(const std::vector<uint4>& ids)
{
    std::string body = u4_hex(uint4(ids.size()));
    for (uint4 id : ids)
        body += u4_hex(id) + u4_hex(4) + "00000001";
    return body;
}

} // namespace

TEST(ServerTimeEstimator, EventsAreTheCrcOfTheirNames)
{
    namespace Helpers = Veyra::Harvex::ServerTimeEstimatorHelpers;
    Veyra::Testing::expect_zlib_crc32({
        {Helpers::event_started, "Veyra::Harvex::ServerTimeEstimator::event_started"},
        {Helpers::event_failure, "Veyra::Harvex::ServerTimeEstimator::event_failure"},
    });
    ServerTimeEstimator estimator;
    EXPECT_EQ(estimator.get_refresh_interval(), 60000u) << "one minute unless set";
}

TEST_P(ServerClock, TheFirstReadingStartsIt)
{
    ServerTimeEstimator estimator;
    TimeHeard client;
    EXPECT_THROW(estimator.get_server_time(), ClientBase::exc_invalid_state);
    std::size_t before = start_beside(estimator, client);
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(settled_bodies("in", 101, before), std::vector<std::string>{""}) << "an empty body";
    EXPECT_EQ(settled_bodies("in", 144, before), std::vector<std::string>{u4_hex(1)})
        << "the server's clock setting in the first list asks once";
    Tev::ZirDate estimate = estimator.get_server_time();
    EXPECT_GE(estimate.get_count(), 1'000'000'000);
    EXPECT_LT(estimate.get_count(), 1'000'000'000 + 10'000'000'000LL);

    // Later readings only move the estimate.
    script({"send " + session_of(estimator) + " 145 " + u4_hex(7) + "0000000ba43b7400"});
    ASSERT_TRUE(poll_until([&] { return estimator.get_server_time().get_count() >= 50'000'000'000LL; }, 30000));
    nothing_more();
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
}

TEST_P(ServerClock, EachClockSettingEntryAsksOnce)
{
    struct SettingsRow {
        const char* what;
        std::vector<uint4> ids;
        std::size_t asked;
    } rows[] = {
        {"no clock setting", {2, 10}, 0},
        {"the clock setting once", {2, 9, 10}, 1},
        {"the clock setting twice", {9, 10, 9}, 2},
        {"an empty list", {}, 0},
    };
    for (const SettingsRow& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        ServerTimeEstimator estimator;
        TimeHeard client;
        start_beside(estimator, client);
        std::size_t before = log_mark();
        script({"send " + session_of(estimator) + " 102 " + settings_list(row.ids)});
        ASSERT_FALSE(await_log("out " + session_of(estimator) + " 102 ", before).empty());
        if (row.asked > 0)
            await_bodies("in", 144, before, row.asked);
        nothing_more();
        std::vector<std::string> asked = settled_bodies("in", 144, before);
        ASSERT_EQ(asked.size(), row.asked);
        for (std::size_t i = 0; i < asked.size(); ++i)
            EXPECT_EQ(asked[i], u4_hex(uint4(i + 2))) << "the next transaction numbers";
    }
    // A change of the setting through the server is such a list too.
    ServerTimeEstimator estimator;
    TimeHeard client;
    start_beside(estimator, client);
    std::size_t before = log_mark();
    script({"server-setting 9 00000003"});
    EXPECT_EQ(await_bodies("in", 144, before).size(), 1u);
}

TEST_P(ServerClock, TheEstimateCountsTheTickNotTheWallClock)
{
    // The tick count wraps 100 ms after the reading.
    TickShift shift;
    std::int64_t start_tick = Tev::Platform::tick_count();
    shift.to(std::int64_t(0x100000000LL) - start_tick - 100);
    ServerTimeEstimator estimator;
    TimeHeard client;
    start_beside(estimator, client);
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    // 250 ms later by the tick, and the wall clock stepped by a year.
    shift.to(std::int64_t(0x100000000LL) - start_tick - 100 + 250);
    Tev::Platform::Testing::set_fixed_now(std::int64_t(1'900'000'000) * 1'000'000'000);
    std::int64_t estimate = estimator.get_server_time().get_count();
    Tev::Platform::Testing::set_fixed_now(std::nullopt);
    EXPECT_GE(estimate, 1'250'000'000);
    EXPECT_LT(estimate, 1'250'000'000 + 2'000'000'000LL) << "only the time the test itself took on top";
}

// A server whose clock stands just before the end of the 64-bit range: the
// estimate stops at the end instead of wrapping to a date before the epoch.
TEST_P(ServerClock, AClockAtTheEndOfTheRangeStaysThere)
{
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    script({"server-time " + std::to_string(top - 100'000'000)});
    TickShift shift;
    ServerTimeEstimator estimator;
    TimeHeard client;
    start_beside(estimator, client);
    ASSERT_EQ(client.events, std::vector<std::string>{"started"});
    shift.to(250);
    EXPECT_EQ(estimator.get_server_time().get_count(), top);
}

TEST_P(ServerClock, TheRefreshInterval)
{
    struct RefreshRow {
        uint4 interval;   // 0: every estimate asks
        std::size_t asked_by_three_estimates;
    } rows[] = {{0, 3}, {60000, 0}};
    for (const RefreshRow& row : rows) {
        SCOPED_TRACE(row.interval);
        ServerTimeEstimator estimator;
        TimeHeard client;
        estimator.set_refresh_interval(row.interval);
        start_beside(estimator, client);
        EXPECT_THROW(estimator.set_refresh_interval(5), ClientBase::exc_invalid_state);
        std::size_t before = log_mark();
        for (int i = 0; i < 3; ++i)
            estimator.get_server_time();
        if (row.asked_by_three_estimates > 0)
            await_bodies("in", 144, before, row.asked_by_three_estimates);
        nothing_more();
        EXPECT_EQ(settled_bodies("in", 144, before).size(), row.asked_by_three_estimates);
    }
}

TEST_P(ServerClock, FailuresFinishBeforeTheClientHears)
{
    struct EstimatorFailureRow {
        const char* what;
        std::string version;
        std::vector<std::string> script;
        bool own_router;   // logs on itself (with a wrong password)
        uint4 failure;
    } rows[] = {
        {"log-on refused", "1.3.14.2", {}, true, 1},
        {"plain log-on not allowed", "1.3.4", {}, true, 5},
        {"the session closed", "1.3.14.2", {"fault 101 close 3"}, false, 2},
        {"unsupported", "1.3.14.2", {"fault 101 reject 1"}, false, 3},
        {"no access", "1.3.14.2", {"fault 101 reject 4"}, false, 4},
        {"145 cut short", "1.3.14.2", {"fault 144 truncate 6"}, false, 0},
        {"102 cut short", "1.3.14.2", {"fault 101 truncate 10"}, false, 0},
    };
    for (const EstimatorFailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        ServerSetup setup;
        setup.interface_version = row.version;
        setup.accounts = {"Admin:Secret"};
        start_owner(setup);
        script(row.script);
        ServerTimeEstimator estimator;
        TimeHeard client;
        Tev::SharedPtr<Tev::Messaging::Router> own_router;
        if (row.own_router) {
            own_router = new_router();
            estimator.set_logon_name(u"Admin");
            estimator.set_logon_password(u"Wrong");
            estimator.start(&client, own_router);
        } else {
            estimator.start(&client, &owner);
        }
        ASSERT_TRUE(await_only_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"failure " + std::to_string(row.failure)});
        EXPECT_EQ(client.state_at_failure, 0u);
    }
}

TEST_P(ServerClock, TheSessionLostAfterTheStart)
{
    ServerTimeEstimator estimator;
    TimeHeard client;
    start_beside(estimator, client);
    script({"close " + session_of(estimator) + " 3"});
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events.back(), "failure 2");
    EXPECT_THROW(estimator.get_server_time(), ClientBase::exc_invalid_state);
}

TEST_P(ServerClock, StartChecksAndLife)
{
    ServerTimeEstimator estimator;
    TimeHeard client;
    try {
        estimator.start(nullptr, &owner);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client specified");
    }
    estimator.start(&client, &owner);
    EXPECT_THROW(estimator.start(&client, &owner), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 1));
    estimator.finish();

    // Destroyed while the reading is on its way: no call, and back to standby.
    auto short_lived = std::make_unique<TimeHeard>();
    estimator.start(short_lived.get(), &owner);
    short_lived.reset();
    ASSERT_TRUE(poll_until([&] { return estimator.get_transaction_state() == 0; }, 30000));
}
