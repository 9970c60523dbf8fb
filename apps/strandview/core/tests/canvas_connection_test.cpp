#include "apps/strandview/core/canvas_connection.h"

#include "foundation/tests/support/virtual_timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Strandview::CanvasConnection;

// Records what the connection asks of the canvas, each call with the
// virtual time it came at.
struct Host : Strandview::CanvasConnectionHost {
    Tev::VirtualTimerClock* clock = nullptr;
    std::vector<std::string> calls;
    bool automatic = true;
    bool dialog_ok = false;
    int session_failures = 0;   // begin_session throws this many times
    bool socket_fails = false;
    bool track_fails = false;
    bool no_router = false;

    void note(const std::string& call) { calls.push_back(call + "@" + std::to_string(clock->now() - 1000)); }
    bool log_on_automatically() override { return automatic; }
    bool ask_for_log_on() override
    {
        note("dialog");
        return dialog_ok;
    }
    void begin_session(bool with_client) override
    {
        note(with_client ? "session+client" : "session");
        if (session_failures > 0) {
            --session_failures;
            throw std::runtime_error("no");
        }
    }
    void open_socket() override
    {
        note("socket");
        if (socket_fails)
            throw std::runtime_error("refused");
    }
    void show_state(int state) override { note("state" + std::to_string(state)); }
    void end_busy() override {}
    bool track() override
    {
        note("track");
        if (track_fails)
            throw std::runtime_error("busy");
        return !no_router;
    }
    void log_on_timed_out() override { note("timed-out"); }
    void version_conflict(bool links) override { note(links ? "conflict-links" : "conflict-routers"); }
    void run_layout() override { note("layout"); }
    void sweep() override { note("sweep"); }
    void repaint() override {}
};

struct Connection : ::testing::Test {
    Tev::Testing::EventLoop loop;
    Tev::Testing::VirtualTimers timers;
    Host host;
    CanvasConnection connection{host, timers.service.get_rep()};

    Connection() { host.clock = timers.clock; }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(host.calls);
        return out;
    }
    void advance(uint4 ms) { timers.advance(ms); }
    // Right after start the 10 ms connect timer is too close for the timer
    // thread to sleep: move the clock without settling first.
    void jump(uint4 ms)
    {
        timers.clock->advance(ms);
        timers.settle();
    }
};

using Calls = std::vector<std::string>;

TEST_F(Connection, AutomaticLogOnConnectsTracksAndLaysOutAfterTheLastChange)
{
    connection.start();
    jump(10);
    EXPECT_EQ(take(), Calls{"session@10"});
    advance(30);
    EXPECT_TRUE(take().empty());
    advance(20);
    EXPECT_EQ(take(), Calls{"socket@60"});
    connection.on_enumerator_started();
    EXPECT_EQ(take(), (Calls{"state1@60", "track@60"}));
    // The first pass 500 ms after start finds nothing to do yet.
    advance(440);
    EXPECT_EQ(take(), Calls{"layout@500"});
    connection.schedule_layout();
    advance(600);
    EXPECT_TRUE(take().empty()) << "no layout before tracking starts";

    connection.on_tracker_started();
    EXPECT_TRUE(connection.is_connected_once());
    advance(300);
    connection.schedule_layout();
    advance(300);
    connection.schedule_layout();
    advance(480);
    EXPECT_TRUE(take().empty()) << "each change restarts the 500 ms";
    advance(20);
    EXPECT_EQ(take(), Calls{"layout@2200"});

    connection.set_closing();
    connection.schedule_layout();
    EXPECT_EQ(connection.layout_timer(), 0u);
}

// A server that takes the connection and never answers the log-on: 30 s
// after the session began it is given up (said once) and the silent
// reconnect follows; an answer in time leaves nothing armed.
TEST_F(Connection, ALogOnWithoutAnswerIsGivenUpAndTriedAgain)
{
    connection.start();
    jump(10);
    advance(50);
    EXPECT_EQ(take(), (Calls{"session@10", "socket@60"}));
    advance(440);
    EXPECT_EQ(take(), Calls{"layout@500"});
    advance(29509);
    EXPECT_TRUE(take().empty()) << "still waiting for the answer";
    advance(1);
    EXPECT_EQ(take(), (Calls{"timed-out@30010", "state2@30010"}));
    EXPECT_EQ(connection.logon_timer(), 0u);
    advance(30000);
    advance(50);
    EXPECT_EQ(take(), (Calls{"session@60010", "socket@60060"}));
    EXPECT_NE(connection.logon_timer(), 0u);
    connection.on_enumerator_started();
    EXPECT_EQ(connection.logon_timer(), 0u);
    EXPECT_EQ(take(), (Calls{"state1@60060", "track@60060"}));
    advance(60000);
    EXPECT_TRUE(take().empty());
}

TEST_F(Connection, RefusedFirstLogOnBringsTheDialogBackThenCancelLeavesItIdle)
{
    host.automatic = false;
    connection.start();
    host.dialog_ok = true;
    jump(10);
    EXPECT_EQ(take(), (Calls{"dialog@10", "session+client@10"}));
    EXPECT_EQ(connection.socket_timer(), 0u) << "a client brings its own connection";
    connection.on_enumerator_failure(2);
    EXPECT_EQ(take(), Calls{"state2@10"});
    host.dialog_ok = false;
    advance(50);
    EXPECT_EQ(take(), Calls{"dialog@60"});
    EXPECT_EQ(connection.connect_timer(), 0u);
    EXPECT_EQ(connection.tracking_timer(), 0u);
    EXPECT_EQ(connection.socket_timer(), 0u);
    advance(60000);
    EXPECT_EQ(take(), Calls{"layout@60060"}) << "nothing but the first layout pass";
}

TEST_F(Connection, AfterTrackingOnceReconnectionIsSilentEvery30Seconds)
{
    host.automatic = false;
    connection.reconnect_ms = 30000;
    connection.on_tracker_started();
    connection.on_enumerator_failure(1);
    EXPECT_EQ(take(), Calls{"state2@0"});
    advance(29980);
    EXPECT_EQ(take(), Calls{"layout@29980"});
    host.socket_fails = true;
    advance(20);
    EXPECT_EQ(take(), Calls{"session@30000"});
    // Without automatic log-on a socket that fails goes back to connect,
    // which is silent once tracking has run.
    advance(50);
    EXPECT_EQ(take(), (Calls{"socket@30050", "session@30050"}));

    // The frame's log-on dialog forgets that tracking ran.
    connection.clear_connected_once();
    host.socket_fails = false;
    connection.on_enumerator_failure(1);
    advance(50);
    EXPECT_EQ(take(), (Calls{"state2@30050", "socket@30100", "dialog@30100"}));
}

TEST_F(Connection, FailuresOfTheSocketTrackingAndUnsupportedTransactions)
{
    host.socket_fails = true;
    connection.open_session(false);
    advance(50);
    EXPECT_EQ(take(), (Calls{"session@0", "socket@50", "state2@50"}));
    EXPECT_NE(connection.connect_timer(), 0u);
    host.socket_fails = false;
    advance(30000);
    EXPECT_EQ(take(), Calls{"session@30050"});
    connection.on_enumerator_started();   // the log-on answered
    take();

    host.track_fails = true;
    connection.start_tracking();
    EXPECT_NE(connection.tracking_timer(), 0u);
    host.track_fails = false;
    connection.on_tracker_failure(1);
    advance(30000);
    Calls calls = take();
    EXPECT_EQ(calls.back(), "track@60050");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "track@60050"), 1) << "one retry, not two";

    // A start that finds no router to follow yet (named routers come after
    // the list's start) is tried again too, and a start that tracks arms
    // nothing.
    host.no_router = true;
    connection.start_tracking();
    EXPECT_NE(connection.tracking_timer(), 0u);
    host.no_router = false;
    advance(30000);
    EXPECT_EQ(take(), (Calls{"track@60050", "track@90050"}));
    EXPECT_EQ(connection.tracking_timer(), 0u);

    connection.on_enumerator_failure(3);
    connection.on_tracker_failure(6);
    EXPECT_EQ(take(), (Calls{"conflict-routers@90050", "conflict-links@90050"}));

    // A router chosen while a retry waits is tracked at once, and the retry
    // goes: tracking that runs is not started all over again.
    for (bool failed_start : {false, true}) {
        SCOPED_TRACE(failed_start ? "after a failed start" : "after a start without a router");
        host.no_router = !failed_start;
        host.track_fails = failed_start;
        connection.start_tracking();
        host.no_router = host.track_fails = false;
        connection.start_tracking();
        EXPECT_EQ(connection.tracking_timer(), 0u);
        take();
        advance(30000);
        EXPECT_EQ(take(), Calls{}) << "no tracking start after the one that tracked";
    }
}

TEST_F(Connection, ASessionThatCannotBeginRetriesAtOnceOnlyAFewTimes)
{
    host.session_failures = 1000;
    connection.connect();
    Calls calls = take();
    EXPECT_EQ(calls.size(), CanvasConnection::max_immediate_attempts + 1);
    EXPECT_EQ(calls.back(), "state2@0");
    advance(30000);
    EXPECT_EQ(take().size(), CanvasConnection::max_immediate_attempts + 1) << "the next round waits again";

    host.session_failures = 1;
    advance(30000);
    EXPECT_EQ(take(), (Calls{"session@60000", "session@60000"}));
}

TEST_F(Connection, TheSweepRunsEveryFiveSecondsOnceARemovalWaited)
{
    connection.removal_deferred();
    connection.removal_deferred();
    advance(5000);
    EXPECT_EQ(take(), Calls{"sweep@5000"});
    advance(5000);
    advance(5000);
    EXPECT_EQ(take(), (Calls{"sweep@10000", "sweep@15000"}));
}

TEST_F(Connection, StopTimersDisarmsConnectAndTrackingRetry)
{
    connection.start();
    host.track_fails = true;
    connection.start_tracking();
    connection.stop_timers();
    take();
    advance(40000);
    EXPECT_EQ(take(), Calls{"layout@40000"});
}

// The frame closed before its first connect fired, or while a reconnect or
// a retry was armed: nothing the connection does afterwards reaches the
// canvas, above all no log-on dialog over a frame about to be deleted.
TEST_F(Connection, OnceClosingNothingReachesTheCanvasAgain)
{
    host.automatic = false;
    connection.start();
    connection.removal_deferred();
    connection.set_closing();
    advance(40000);
    connection.connect();
    connection.open_session(true);
    EXPECT_EQ(take(), Calls{});
    for (uint4 timer : {connection.connect_timer(), connection.layout_timer(), connection.sweep_timer(),
                        connection.tracking_timer(), connection.socket_timer(), connection.logon_timer()})
        EXPECT_EQ(timer, 0u);
}

} // namespace
