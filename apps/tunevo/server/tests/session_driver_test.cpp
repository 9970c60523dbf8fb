// The session driver against the stand-in engine's terminal of the path's
// link end (an echo): one emulator for two starts, bytes before the start
// dropped, a closing block (flag 0) a failure and never data, an empty data
// block still data, a fresh emulator after a failure, every refusal and a
// lost link one failure, and nothing after suspend.
#include "apps/tunevo/server/session_driver.h"

#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/one_shot.h"
#include "foundation/timer_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;

// Records what the driver tells it, without the session's own reactions.
class DriverReportSession : public Tev::Tunevo::Session {
public:
    using Session::Session;
    void on_driver_connected() override { reports.push_back("connected"); }
    void on_driver_data(const void* bytes, uint4 length) override
    {
        reports.push_back("data " + std::string(static_cast<const char*>(bytes), length));
    }
    void on_driver_failure() override { reports.push_back("failure"); }
    std::vector<std::string> reports;
};

class SessionDriverTest : public Tunevo::Testing::ServerFixture {
protected:
    void SetUp() override
    {
        start_server();
        ASSERT_TRUE(run_path({11}));
        ASSERT_EQ(engine.command("terminal link_end echo"), "ok");
        driver = new SessionDriver(server, u"link_end");
        SharedPtr<OneShot> timer(new OneShot(SharedPtr<Tev::TimerClock>(new Tev::VirtualTimerClock(1000))));
        session.bind(new DriverReportSession(SharedPtr<Tev::Tunevo::SessionDriverBase>(driver), timer));
    }

    bool await_reports(std::size_t count)
    {
        return pump_until([&] { return session->reports.size() >= count; }, 30000);
    }

    // Opens the link and waits for it; the emulator's session and
    // transaction as the engine's log has them.
    void open_link()
    {
        std::size_t before = engine.log().size();
        std::size_t reports = session->reports.size();
        driver->start(session.get_rep());
        ASSERT_TRUE(await_reports(reports + 1));
        ASSERT_EQ(session->reports.back(), "connected");
        for (const std::string& line : engine.log())
            if (line.rfind("in ", 0) == 0 && line.find(" 268 ") != std::string::npos)
                opened = line;
        ASSERT_GT(engine.log().size(), before);
        terminal_session = opened.substr(3, opened.find(' ', 3) - 3);
        terminal_transaction = opened.substr(opened.rfind(' ') + 1, 8);
    }

    // Pushes a 271 on the emulator's session.
    void push_block(const std::string& flag, const std::string& bytes_hex)
    {
        char length[9];
        std::snprintf(length, sizeof length, "%08x", unsigned(bytes_hex.size() / 2));
        EXPECT_EQ(engine.command("send " + terminal_session + " 271 " + terminal_transaction + flag + length +
                                 bytes_hex),
                  "ok 1");
    }

    SessionDriver* driver = nullptr;
    SharedPtr<DriverReportSession> session;
    std::string opened;
    std::string terminal_session;
    std::string terminal_transaction;
};

} // namespace

TEST_F(SessionDriverTest, TwoStartsMakeOneEmulatorAndEarlyBytesAreDropped)
{
    std::size_t before = engine.log().size();
    driver->start(session.get_rep());
    driver->start(session.get_rep());
    EXPECT_TRUE(driver->has_emulator());
    EXPECT_FALSE(driver->is_connected(session.get_rep()));
    driver->send(session.get_rep(), "early", 5);
    ASSERT_TRUE(await_reports(1));
    EXPECT_EQ(session->reports, std::vector<std::string>{"connected"});
    EXPECT_TRUE(driver->is_connected(session.get_rep()));
    EXPECT_EQ(log_bodies("in", 268, before).size(), 1u);

    driver->send(session.get_rep(), "late", 4);
    ASSERT_TRUE(await_reports(2));
    EXPECT_EQ(session->reports.at(1), "data late");
    EXPECT_EQ(log_bodies("in", 270, before).size(), 1u);
}

TEST_F(SessionDriverTest, ABlockWithFlagZeroEndsTheLinkAndAFreshStartOpensItAgain)
{
    open_link();
    // An empty block with the flag set is data of length 0.
    push_block("ff", "");
    ASSERT_TRUE(await_reports(2));
    EXPECT_EQ(session->reports.at(1), "data ");
    // A block with the flag at 0 is the end, its bytes never data.
    push_block("00", "616263");
    ASSERT_TRUE(await_reports(3));
    EXPECT_EQ(session->reports.at(2), "failure");
    EXPECT_FALSE(driver->has_emulator());
    EXPECT_FALSE(driver->is_connected(session.get_rep()));
    driver->send(session.get_rep(), "lost", 4);

    open_link();
    EXPECT_EQ(session->reports, (std::vector<std::string>{"connected", "data ", "failure", "connected"}));
    driver->send(session.get_rep(), "again", 5);
    ASSERT_TRUE(await_reports(5));
    EXPECT_EQ(session->reports.at(4), "data again");
}

TEST_F(SessionDriverTest, EveryRefusalAndALostLinkIsOneFailure)
{
    struct RefusalCase {
        const char* name;
        std::vector<std::string> script;
    };
    const RefusalCase cases[] = {
        {"in use", {"fault 268 outcome 2"}},
        {"disabled", {"fault 268 outcome 7"}},
        {"no terminal", {"terminal link_end none", "map delete link_end"}},
        {"rejected", {"fault 268 reject 1"}},
        {"session closed", {"fault 268 close 1"}},
        {"answer cut short", {"fault 268 truncate 2"}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& line : c.script)
            ASSERT_EQ(engine.command(line), "ok") << line;
        std::size_t reports = session->reports.size();
        driver->start(session.get_rep());
        ASSERT_TRUE(await_reports(reports + 1));
        // A check that no second report follows (a refusal is one failure):
        // the server is given time to send more.
        pump_for(100);
        EXPECT_EQ(session->reports.size(), reports + 1);
        EXPECT_EQ(session->reports.back(), "failure");
        EXPECT_FALSE(driver->has_emulator());
        ASSERT_EQ(engine.command("fault 268 none"), "ok");
        if (std::string(c.name) == "no terminal") {
            ASSERT_TRUE(run_path({11}));
            ASSERT_EQ(engine.command("terminal link_end echo"), "ok");
        }
    }
    // The link lost while open (284 with a code other than 1).
    open_link();
    EXPECT_EQ(engine.command("send " + terminal_session + " 284 " + terminal_transaction + "00000002"), "ok 1");
    std::size_t reports = session->reports.size();
    ASSERT_TRUE(await_reports(reports + 1));
    EXPECT_EQ(session->reports.back(), "failure");
}

TEST_F(SessionDriverTest, SuspendTellsTheSessionNothing)
{
    open_link();
    driver->send(session.get_rep(), "x", 1);
    driver->suspend(session.get_rep());
    EXPECT_FALSE(driver->has_emulator());
    // A check that nothing comes: the echo of the byte sent would be back by then.
    pump_for(300);
    EXPECT_EQ(session->reports, std::vector<std::string>{"connected"});
    session.clear();
    // What the session's end queued runs before the fixture's end.
    Tev::Testing::EventLoop::pump_queued();
}

namespace {

// A session whose state between requests the test sets: its exchange held
// open (the keep-alive armed) and a request waiting or not.
class IdleSession : public Tev::Tunevo::Session {
public:
    using Session::Session;
    void on_driver_connected() override { connected = true; }
    void hold_exchange_open() { arm_keep_alive(); }
    void queue_request() { transactions.push_back(SharedPtr<Transaction>(new Transaction(nullptr, {}, 0, 60000))); }
    bool connected = false;
};

class LinkLostWatcher : public Tev::EventReceiver {
public:
    void receive(SharedPtr<Tev::Event>& event) override
    {
        if (event->get_type() == SessionDriver::event_link_lost)
            ++heard;
    }
    int heard = 0;
};

} // namespace

TEST_F(SessionDriverTest, ALinkLostBetweenRequestsWithTheExchangeOpenIsToldToTheWatcher)
{
    struct Row {
        const char* what;
        bool exchange_open;
        bool request_waiting;
        bool lost_by_notice;   // 284 rather than a closing block
        int heard;
    };
    const Row rows[] = {
        {"idle, exchange open, closing block", true, false, false, 1},
        {"idle, exchange open, lost-link notice", true, false, true, 1},
        {"a request waiting: its failure says it", true, true, false, 0},
        {"exchange closed (after a commit)", false, false, false, 0},
    };
    session.clear();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto* idle_driver = new SessionDriver(server, u"link_end");
        LinkLostWatcher watcher;
        idle_driver->set_watcher(&watcher);
        SharedPtr<OneShot> timer(new OneShot(SharedPtr<Tev::TimerClock>(new Tev::VirtualTimerClock(1000))));
        SharedPtr<IdleSession> idle(new IdleSession(SharedPtr<Tev::Tunevo::SessionDriverBase>(idle_driver), timer));
        std::size_t before = engine.log().size();
        idle_driver->start(idle.get_rep());
        ASSERT_TRUE(pump_until([&] { return idle->connected; }, 30000));
        std::string opened;
        for (std::size_t i = before; i < engine.log().size(); ++i)
            if (engine.log()[i].rfind("in ", 0) == 0 && engine.log()[i].find(" 268 ") != std::string::npos)
                opened = engine.log()[i];
        ASSERT_FALSE(opened.empty());
        const std::string on = opened.substr(3, opened.find(' ', 3) - 3);
        const std::string tran = opened.substr(opened.rfind(' ') + 1, 8);
        if (row.exchange_open)
            idle->hold_exchange_open();
        if (row.request_waiting)
            idle->queue_request();
        if (row.lost_by_notice)
            ASSERT_EQ(engine.command("send " + on + " 284 " + tran + "00000002"), "ok 1");
        else
            ASSERT_EQ(engine.command("send " + on + " 271 " + tran + "0000000000"), "ok 1");
        ASSERT_TRUE(pump_until([&] { return !idle_driver->has_emulator(); }, 30000));
        // What the loss posted is delivered (a second notice would be too).
        EXPECT_TRUE(pump_until([&] { return watcher.heard >= row.heard; }, 30000));
        Tev::Testing::EventLoop::pump_queued();
        EXPECT_EQ(watcher.heard, row.heard);
        EXPECT_FALSE(idle->keep_alive_armed());
    }
}
