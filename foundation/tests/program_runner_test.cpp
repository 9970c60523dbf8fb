/*
 * Runs real child processes through ProgramRunner and checks the event that each run posts to its
 * client: outcome, exit code, failure text and delivering thread. The fixture joins an event loop,
 * a receiver that copies events into a list, and a temporary folder where shell scripts note their
 * process id. A test starts a runner, pumps the loop until a report is there, and then looks at
 * the process itself through the noted id. Reports are read only after pumping, so start, pump,
 * compare is the order to keep in a new test with a client.
 */
#include "foundation/program_runner.h"

#include "foundation/tests/support/gui_loop.h"
#include "platform/thread.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

using namespace Tev;
using Tev::Testing::EventLoop;
using Tev::Win32::ProgramRunner;
using Clock = std::chrono::steady_clock;
using Ended = ProgramRunner::event_program_ended;

// Slack added to a measured run time before it is compared with the time-out: a run measured at
// 299.4 ms passes for 300 ms, because 299.4 + 1 is greater than 300.
constexpr auto tick_grain = std::chrono::milliseconds(1);

namespace {

// A copy of an end event's fields plus the thread that delivered it, so a test can compare them
// after receive has returned.
struct Report {
    uint4 outcome;
    StrAsc text;
    uint4 exit_code;
    // Compare by address only: a report can be delivered after its runner was destroyed, as in
    // DestroyingAWaitingRunnerEndsItsProgram.
    ProgramRunner* runner;
    uint4 thread;
};

struct RunReceiver : EventReceiver {
    std::vector<Report> reports;
    void receive(SharedPtr<Event>& event) override
    {
        auto* ended = dynamic_cast<Ended*>(event.get());
        // On a foreign event type the assertion leaves receive, so the null pointer is not read
        // below.
        ASSERT_NE(ended, nullptr);
        reports.push_back({ended->outcome, ended->failure_text, ended->exit_code, ended->runner,
                           Platform::current_thread_id()});
    }
};


struct RunnerFixture : ::testing::Test {
    EventLoop loop;
    RunReceiver client;
    Testing::TempDir dir;
    // Taken while the fixture is built, on the thread that later runs the test body and pumps the
    // loop.
    uint4 test_thread = Platform::current_thread_id();

    // Waits for at least count reports, so a surplus one needs a check of its own. False means the
    // time ran out first.
    bool until_reports(std::size_t count, uint4 ms = 10000)
    {
        return loop.pump_until([&] { return client.reports.size() >= count; }, ms);
    }
    // A shell script's parameters that note its process id in a file first.
    StrAsc noting_pid(const std::string& then)
    {
        // The script is one double-quoted argument of -c with the file's path in single quotes
        // inside it, so the text passed as then must not hold a bare double quote.
        return StrAsc(("-c \"echo $$ > '" + (dir / "pid").string() + "'; " + then + "\"").c_str());
    }
    // Polls, because the script writes its id in its own time. The result 0 means that no id was
    // noted within the limit.
    int noted_pid(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        auto start = Clock::now();
        while (Clock::now() - start < limit) {
            std::ifstream in(dir / "pid");
            int pid = 0;
            // The shell creates the file before echo fills it. An empty file fails the extraction
            // and the loop tries again.
            if (in >> pid)
                return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }
    bool ends_within(int pid, std::chrono::milliseconds limit)
    {
        auto start = Clock::now();
        while (Tev::Testing::is_process_alive(pid) && Clock::now() - start < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Looks once more after the loop, so a process that ends right at the limit still counts
        // as ended.
        return !Tev::Testing::is_process_alive(pid);
    }
};

} // namespace

TEST_F(RunnerFixture, OutcomesOfARun)
{
    // The quoting row passes a b"c to the script as $1, where grep must find it unchanged,
    // otherwise the exit code is 9. The killed row expects the shell convention of 128 plus the
    // signal number, 137, and still counts as a normal end.
    struct Row {
        const char* program;
        const char* parameters;
        uint4 timeout;
        bool on_thread;
        uint4 outcome;
        uint4 exit_code;
        const char* text_start;
    } rows[] = {
        {"/bin/sh", "-c \"exit 5\"", 10000, false, Ended::outcome_ended, 5, ""},
        {"sh", "-c \"exit 0\"", ProgramRunner::no_time_limit, true, Ended::outcome_ended, 0, ""},
        {"sh", "-c \"printf '%s' \\\"$1\\\" | grep -q '^a b\\\"c$' || exit 9\" sh \"a b\\\"c\"", 10000, true,
         Ended::outcome_ended, 0, ""},
        {"sh", "-c \"kill -KILL $$\"", 10000, false, Ended::outcome_ended, 128 + 9, ""},
        {"tev-no-such-program", "", 10000, false, Ended::outcome_start_failed, 0,
         "program start failed\",\"2\",\"No such file or directory"},
        {"/no/such/folder/tool", "x", 10000, true, Ended::outcome_start_failed, 0, "program start failed\",\"2\","},
    };
    for (const auto& row : rows) {
        // The receiver is shared by the rows, and reports[0] would otherwise be the first row's
        // report.
        client.reports.clear();
        ProgramRunner runner(&client, row.program, row.parameters, row.timeout, ProgramRunner::show_normal,
                             row.on_thread, false);
        runner.start();
        ASSERT_TRUE(until_reports(1)) << row.program << " " << row.parameters;
        // The run has already been reported here, so this also covers waiting for a finished
        // runner, with and without on_thread.
        runner.wait_for_end();
        const Report& report = client.reports[0];
        EXPECT_EQ(report.outcome, row.outcome) << row.parameters;
        EXPECT_EQ(report.exit_code, row.exit_code) << row.parameters;
        EXPECT_EQ(runner.get_exit_code(), row.exit_code) << row.parameters;
        EXPECT_EQ(report.text.find(row.text_start), 0u) << report.text;
        // Searching for an empty string gives 0 in whatever text, so the check above proves
        // nothing for rows without a failure text.
        if (*row.text_start == 0) {
            EXPECT_TRUE(report.text.empty()) << report.text;
        }
        EXPECT_EQ(report.runner, &runner);
        // The runner itself tells the same start failure as its report.
        EXPECT_EQ(std::string(runner.get_start_failure().c_str()), std::string(report.text.c_str()));
        EXPECT_EQ(runner.get_start_error() != 0, row.outcome == Ended::outcome_start_failed) << row.program;
        EXPECT_EQ(report.thread, test_thread) << "the report arrives on the dispatcher's thread";
        // The condition has to stay false for the whole 20 ms, so a passing row takes that long.
        EXPECT_FALSE(loop.pump_until([&] { return client.reports.size() > 1; }, 20)) << "one report";
    }
}

TEST_F(RunnerFixture, ATimeOutEndsTheProgram)
{
    for (uint4 timeout : {0u, 300u}) {
        client.reports.clear();
        // Otherwise the second pass could read the id noted by the first.
        std::filesystem::remove(dir / "pid");
        ProgramRunner runner(&client, "sh", noting_pid("sleep 30"), timeout, ProgramRunner::show_normal, true);
        auto start = Clock::now();
        runner.start();
        ASSERT_TRUE(until_reports(1)) << timeout;
        auto took = Clock::now() - start;
        // The runner counts the time-out in whole milliseconds of its tick:
        // read on this finer clock it may end up to one tick early.
        EXPECT_GT(took + tick_grain, std::chrono::milliseconds(timeout));
        // The upper bound, 5300 ms for the longer time-out, lies far below the script's 30
        // seconds, so the script cannot have ended by itself.
        EXPECT_LT(took, std::chrono::milliseconds(timeout + 5000));
        EXPECT_EQ(client.reports[0].outcome, Ended::outcome_not_waited);
        EXPECT_EQ(client.reports[0].exit_code, 0u);
        // A time-out of 0 may end it before it writes.
        int pid = noted_pid(std::chrono::milliseconds(timeout ? 10000 : 100));
        EXPECT_TRUE(pid != 0 || timeout == 0);
        if (pid != 0) {
            EXPECT_TRUE(ends_within(pid, std::chrono::seconds(5))) << timeout;
        }
    }
}

TEST_F(RunnerFixture, ADetachedProgramRunsOn)
{
    ProgramRunner runner(&client, "sh", noting_pid("sleep 0.3; echo done > '" + dir.str() + "/done'"),
                         ProgramRunner::no_time_limit, ProgramRunner::show, false, true);
    runner.start();
    ASSERT_TRUE(until_reports(1));
    // The same outcome as after a time-out. Only the file checked at the end of this test tells
    // that the program was left running.
    EXPECT_EQ(client.reports[0].outcome, Ended::outcome_not_waited);
    EXPECT_EQ(client.reports[0].exit_code, 0u);
    int pid = noted_pid();
    ASSERT_NE(pid, 0);
    // The script writes its second file after sleeping, so the process must be gone before that
    // file is looked for.
    EXPECT_TRUE(ends_within(pid, std::chrono::seconds(10)));
    EXPECT_TRUE(std::filesystem::exists(dir / "done")) << "it ran to its end";
}

TEST_F(RunnerFixture, DestroyingAWaitingRunnerEndsItsProgram)
{
    auto runner = std::make_unique<ProgramRunner>(&client, "sh", noting_pid("sleep 30"), ProgramRunner::no_time_limit,
                                                  ProgramRunner::show_normal, true);
    runner->start();
    // Waiting for the id makes sure that the script is running when its runner is destroyed.
    int pid = noted_pid();
    ASSERT_NE(pid, 0);
    auto start = Clock::now();
    runner.reset();
    // Far below the 30 seconds of the script, so the destructor did not sit out the program's own
    // end.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_TRUE(ends_within(pid, std::chrono::seconds(5)));
    // The report of the stopped run still comes.
    ASSERT_TRUE(until_reports(1));
    EXPECT_EQ(client.reports[0].outcome, Ended::outcome_not_waited);
}

TEST_F(RunnerFixture, AStopAskedForWithoutWaitingEndsItsProgramAndReports)
{
    ProgramRunner runner(&client, "sh", noting_pid("sleep 30"), ProgramRunner::no_time_limit,
                         ProgramRunner::show_normal, true);
    runner.start();
    int pid = noted_pid();
    ASSERT_NE(pid, 0);
    auto start = Clock::now();
    runner.request_stop();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(50)) << "the caller did not wait";
    // This wait does not pump the loop, so the stop must take effect without help from the
    // client's dispatcher.
    EXPECT_TRUE(ends_within(pid, std::chrono::seconds(5)));
    ASSERT_TRUE(until_reports(1));
    EXPECT_EQ(client.reports[0].outcome, Ended::outcome_not_waited);
}

TEST_F(RunnerFixture, NoReportWithoutALiveClient)
{
    {
        ProgramRunner runner(nullptr, "sh", "-c \"exit 3\"", 10000);
        runner.start();
        // Read straight after start, with neither wait_for_end nor a loop: with the default
        // arguments the exit code must be known when start returns.
        EXPECT_EQ(runner.get_exit_code(), 3u);
    }
    auto gone = std::make_unique<RunReceiver>();
    ProgramRunner runner(gone.get(), "sh", "-c \"sleep 0.2\"", 10000, ProgramRunner::show_normal, true);
    runner.start();
    // The script sleeps 0.2 seconds, so the receiver goes while the program is still running and
    // before there is anything to report.
    gone.reset();
    runner.wait_for_end();
    // A check that nothing is posted for the receiver that went: the runner's
    // thread, outside the loop, is given time.
    loop.pump_for(50);
    EXPECT_EQ(loop.dispatcher()->posts.load(), 0u);
}

TEST_F(RunnerFixture, AStartFailureIsKnownWhenStartReturnsWithoutALoop)
{
    // A caller in a modal loop, which the posted report would not reach.
    ProgramRunner runner(nullptr, "tev-no-such-program", "", ProgramRunner::no_time_limit, ProgramRunner::show_normal,
                         false, true);
    runner.start();
    // The same error number 2, "No such file or directory", that OutcomesOfARun expects in the
    // report, here with no client and no pumping.
    EXPECT_EQ(runner.get_start_error(), 2u);
    EXPECT_EQ(std::string(runner.get_start_failure().c_str()).find("program start failed"), 0u)
        << runner.get_start_failure().c_str();
}
