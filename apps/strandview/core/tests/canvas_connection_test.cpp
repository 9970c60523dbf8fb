#include "apps/strandview/core/canvas_connection.h"

#include "apps/strandview/core/strandview_strings.h"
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
    void log(const std::string& line) override { logs.push_back(line); }
    uint4 quiet_for() override { return quiet; }

    std::vector<std::string> logs;
    uint4 quiet = 0;   // what quiet_for answers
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
    // Without automatic log-on a socket that fails waits for the silent
    // reconnect once tracking has run, rather than trying every 50 ms.
    advance(50);
    EXPECT_EQ(take(), (Calls{"socket@30050", "state2@30050"}));
    advance(29990);
    EXPECT_EQ(take(), Calls{}) << "nothing before the reconnect";
    advance(10);
    EXPECT_EQ(take(), Calls{"session@60050"});
    advance(50);
    EXPECT_EQ(take(), (Calls{"socket@60100", "state2@60100"}));

    // The frame's log-on dialog forgets that tracking ran.
    connection.clear_connected_once();
    host.socket_fails = false;
    connection.on_enumerator_failure(1);
    advance(50);
    EXPECT_EQ(take(), (Calls{"state2@60100", "dialog@60150"}));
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

    connection.set_router_text("4094");
    host.track_fails = true;
    connection.start_tracking();
    EXPECT_NE(connection.tracking_timer(), 0u);
    host.track_fails = false;
    connection.on_tracker_failure(1);
    // Each retry is said, with why and when.
    EXPECT_EQ(host.logs, (std::vector<std::string>{
                             "Router 4094 could not be followed (busy); it is tried again in 30 s",
                             "Router 4094 could not be followed (the links enumeration lost its server session); "
                             "it is tried again in 30 s"}));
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

    // A tracker that fails with the connection it ran on waits for the
    // reconnect, which tracks anew: no retry of its own, no line of its own.
    connection.on_enumerator_failure(1);
    host.logs.clear();
    take();
    connection.on_tracker_failure(5);
    EXPECT_EQ(connection.tracking_timer(), 0u);
    EXPECT_TRUE(host.logs.empty()) << host.logs.front();
    connection.stop_timers();   // the reconnect's place: a session that answered
    connection.on_enumerator_started();
    take();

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

// A tracked server that sends nothing is shown silent once, in the pane
// and the log, and said to answer again once bytes come; the quiet of a
// server nobody asks anything (no tracking) is no silence.
TEST_F(Connection, ASilentServerIsShownAndSaidUntilItAnswers)
{
    connection.quiet_limit_ms = 10000;
    connection.set_server_text("127.0.0.1:6789");
    struct Step {
        uint4 quiet;
        Calls calls;
        std::vector<std::string> logs;
    };
    const Step steps[] = {
        {2000, {}, {}},
        {9999, {}, {}},
        {10000, {"state3"}, {"The server 127.0.0.1:6789 is silent: nothing has come from it for 10 s"}},
        {14000, {}, {}},
        {21000, {}, {}},
        {300, {"state1"}, {"The server 127.0.0.1:6789 answers again, after 22 s of silence"}},
        {1300, {}, {}},
    };
    connection.on_tracker_started();
    take();
    int step_no = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(step_no++) + ", quiet " + std::to_string(step.quiet));
        host.quiet = step.quiet;
        advance(CanvasConnection::silence_check_ms);
        Calls calls;
        for (const std::string& call : take())
            if (call.rfind("layout", 0) != 0)
                calls.push_back(call.substr(0, call.find('@')));
        EXPECT_EQ(calls, step.calls);
        EXPECT_EQ(host.logs, step.logs);
        host.logs.clear();
    }

    // A failed tracker asks nothing until its retry; a lost connection ends
    // the watch, and a silence shown with it.
    for (int ending = 0; ending < 2; ++ending) {
        SCOPED_TRACE(ending == 0 ? "tracker failed" : "connection lost");
        host.quiet = 0;
        connection.on_tracker_started();
        advance(CanvasConnection::silence_check_ms);
        host.quiet = 60000;
        if (ending == 0)
            connection.on_tracker_failure(1);
        else
            connection.on_enumerator_failure(1);
        EXPECT_EQ(connection.silence_timer(), 0u);
        EXPECT_FALSE(connection.is_server_silent());
        take();
        host.logs.clear();
        advance(5 * CanvasConnection::silence_check_ms);
        for (const std::string& call : take())
            EXPECT_NE(call.rfind("state3", 0), 0u) << call;
    }
}

// A lost connection is said with what follows it: the reconnect and when,
// or, with the dialog's log-on before tracking ever ran, the log-on.
TEST_F(Connection, ALostConnectionSaysWhatFollows)
{
    connection.set_server_text("host:6789");
    struct Row {
        bool automatic;
        bool tracked_once;
        std::string line;
    };
    const Row rows[] = {
        {true, false, "The connection to host:6789 was lost; it is tried again in 30 s"},
        {false, true, "The connection to host:6789 was lost; it is tried again in 30 s"},
        {false, false, "The connection to host:6789 was lost; it is tried again once you log on (the log-on "
                       "dialog, or Select Server in the File menu)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        host.automatic = row.automatic;
        connection.clear_connected_once();
        if (row.tracked_once)
            connection.on_tracker_started();
        host.logs.clear();
        connection.on_link_lost();
        EXPECT_EQ(host.logs, std::vector<std::string>{row.line});
        EXPECT_EQ(connection.reconnect_after_loss(), row.automatic || row.tracked_once ? 30000u : 0u);
    }
}

TEST(CanvasConnectionLines, UnwatchedNodesAreNamedWithTheirReason)
{
    Strandview::register_strings();
    struct Row {
        std::vector<uint2> addresses;
        uint4 reason;
        std::string line;
    };
    const std::string tail = ". They stay in the graph; their changes show when the node list is next read, every 3 s";
    const Row rows[] = {
        {{7}, 1, "1 node is not watched for changes (7): the server refused a session to watch with (a server "
                 "limits its sessions). It stays in the graph; its changes show when the node list is next read, "
                 "every 3 s"},
        {{101, 102, 103}, 0, "3 nodes are not watched for changes (101, 102, 103): at most 100 nodes are watched at "
                             "once, so that the server's sessions suffice" + tail},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4,
         "10 nodes are not watched for changes (1, 2, 3, 4, 5, 6, 7, 8 and 2 more): the server does not know the "
         "device" + tail},
        {{5, 6}, 3, "2 nodes are not watched for changes (5, 6): not enough access on the server" + tail},
        {{5, 6}, 77, "2 nodes are not watched for changes (5, 6): unrecognised failure" + tail},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Strandview::unwatched_line(row.addresses, row.reason, 100), row.line);
    }
    EXPECT_EQ(Strandview::tracking_failed_line("4094", 99, 30000),
              "Router 4094 could not be followed (unrecognised failure); it is tried again in 30 s");
    EXPECT_EQ(Strandview::tracking_failed_line("4094", 4, 1500),
              "Router 4094 could not be followed (the server has no such router); it is tried again in 2 s");
    // A session lost and one the server refused are told apart.
    EXPECT_EQ(Strandview::tracking_failed_line("4094", 5, 1000),
              "Router 4094 could not be followed (the session with the server was lost); it is tried again in 1 s");
    EXPECT_EQ(Strandview::tracking_failed_line("4094", 7, 1000),
              "Router 4094 could not be followed (the server refused a session: all it has are in use); it is tried "
              "again in 1 s");
}

} // namespace
