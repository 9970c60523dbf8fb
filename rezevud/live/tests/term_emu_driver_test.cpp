// The terminal-emulator driver on the branch's "root", whose serial port is
// a pty the test holds: one emulator for two starts, bytes before the start
// notice dropped, bytes both ways unchanged, a fresh emulator after a
// suspend, and a closing block (flag 0) a failure and never data.
#include "tunevo/sessions/term_emu_driver.h"

#include "rezevud/live/tests/support/live_fixture.h"
#include "testsupport/pty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Rezevud::TempServerBranch;
using Tev::Tunevo::TermEmuDriver;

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

class TermEmuDriverTest : public Tev::Rezevud::Testing::LiveFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        start_branch(branch_params(pty.slave_path(), false));
        ASSERT_TRUE(await_state(TempServerBranch::state_session));
        driver = new TermEmuDriver(branch->get_network_mapper().get_rep());
        session.bind(new DriverReportSession(SharedPtr<Tev::Tunevo::SessionDriverBase>(driver), timer));
    }
    void TearDown() override
    {
        session.clear();
        branch.reset();
    }

    bool await_reports(std::size_t count)
    {
        return pump_until([&] { return session->reports.size() >= count; }, 30000);
    }
    std::size_t opened() { return engine.bodies("in", 268).size(); }

    Tev::Testing::PtyMaster pty;
    TermEmuDriver* driver = nullptr;
    SharedPtr<DriverReportSession> session;
};

} // namespace

TEST_F(TermEmuDriverTest, TwoStartsMakeOneEmulatorAndBytesGoOnlyOnceItIsOpen)
{
    driver->start(session.get_rep());
    driver->start(session.get_rep());
    EXPECT_TRUE(driver->has_emulator());
    EXPECT_FALSE(driver->is_connected(session.get_rep()));
    driver->send(session.get_rep(), "early", 5);
    ASSERT_TRUE(await_reports(1));
    EXPECT_EQ(session->reports, std::vector<std::string>{"connected"});
    EXPECT_TRUE(driver->is_connected(session.get_rep()));
    EXPECT_EQ(opened(), 1u);
    EXPECT_TRUE(engine.bodies("in", 270).empty()) << "nothing before the start notice";

    driver->send(session.get_rep(), "\x01late\xff", 6);
    EXPECT_EQ(pty.read(6, 10000), std::string("\x01late\xff", 6));
    ASSERT_TRUE(pty.write(std::string("back\0!", 6)));
    ASSERT_TRUE(pump_until([&] {
        std::string got;
        for (std::size_t i = 1; i < session->reports.size(); ++i)
            got += session->reports[i].substr(5);
        return got == std::string("back\0!", 6);
    }, 30000));
}

TEST_F(TermEmuDriverTest, ASuspendLetsTheEmulatorGoAndTheNextStartMakesANewOne)
{
    driver->start(session.get_rep());
    ASSERT_TRUE(await_reports(1));
    driver->suspend(session.get_rep());
    EXPECT_FALSE(driver->has_emulator());
    EXPECT_FALSE(driver->is_connected(session.get_rep()));
    driver->send(session.get_rep(), "gone", 4);
    driver->start(session.get_rep());
    ASSERT_TRUE(await_reports(2));
    EXPECT_EQ(session->reports, (std::vector<std::string>{"connected", "connected"}));
    EXPECT_EQ(opened(), 2u);
    driver->send(session.get_rep(), "again", 5);
    EXPECT_EQ(pty.read(5, 10000), "again") << "the bytes sent while suspended never went";
}

TEST_F(TermEmuDriverTest, ABlockWithItsFlagClearIsAFailureAndNeverData)
{
    driver->start(session.get_rep());
    ASSERT_TRUE(await_reports(1));
    std::string open_line;
    for (const std::string& line : engine.log())
        if (line.rfind("in ", 0) == 0 && line.find(" 268 ") != std::string::npos)
            open_line = line;
    ASSERT_FALSE(open_line.empty());
    const std::string terminal_session = open_line.substr(3, open_line.find(' ', 3) - 3);
    const std::string transaction = open_line.substr(open_line.rfind(' ') + 1, 8);
    EXPECT_EQ(engine.command("send " + terminal_session + " 271 " + transaction + "00" + "00000003" + "616263"),
              "ok 1");
    ASSERT_TRUE(await_reports(2));
    EXPECT_EQ(session->reports, (std::vector<std::string>{"connected", "failure"}));
    // A report that must not come from the block has nothing to wait for.
    pump_for(100);
    EXPECT_EQ(session->reports.size(), 2u) << "the block's bytes are not data";
    EXPECT_TRUE(driver->has_emulator()) << "the session decides what follows";
}
