#include "foundation/thread.h"

#include "foundation/exceptions.h"
#include "foundation/tests/support/trace_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Tev;
using Win32::Condition;

namespace {

// A worker that holds in execute() until released.
struct HeldWorker : Thread {
    Condition release{true, false};
    std::atomic<int> runs{0};
    std::atomic<uint4> seen_id{0};
    void execute() override
    {
        seen_id = get_thread_id();
        ++runs;
        release.wait();
    }
    ~HeldWorker() override
    {
        release.set();
        wait_for_end();
    }
};

Win32::Mutex* leaked_mutex = nullptr;

struct ThrowingWorker : Thread {
    bool standard = true;
    // A subclass waits for its thread itself: by the base's destructor its
    // execute() would be gone.
    ~ThrowingWorker() override { wait_for_end(); }
    void execute() override
    {
        if (standard)
            throw std::runtime_error("worker broke");
        throw 42;
    }
};

} // namespace

TEST(Thread, StartWaitsForTheThreadAndWaitForEndForItsEnd)
{
    HeldWorker worker;
    EXPECT_FALSE(worker.is_running());
    EXPECT_EQ(worker.get_thread_id(), 0u);
    worker.start();
    EXPECT_TRUE(worker.is_running()) << "start returns once the thread runs";
    EXPECT_NE(worker.get_thread_id(), 0u);
    EXPECT_NE(worker.get_thread_id(), Platform::current_thread_id());

    worker.start();   // running: starts nothing
    worker.release.set();
    worker.wait_for_end();
    EXPECT_FALSE(worker.is_running());
    EXPECT_EQ(worker.get_thread_id(), 0u);
    EXPECT_EQ(worker.runs.load(), 1);

    worker.release.reset();
    worker.start();   // a second run after the first ended
    worker.release.set();
    worker.wait_for_end();
    EXPECT_EQ(worker.runs.load(), 2);
}

TEST(Thread, WaitForEndOfANeverStartedThreadReturnsAtOnce)
{
    HeldWorker worker;
    worker.wait_for_end();
    SUCCEED();
}

TEST(Thread, AnEscapingExceptionEndsTheThreadQuietly)
{
    Testing::TraceCapture trace("events");
    for (bool standard : {true, false}) {
        ThrowingWorker worker;
        worker.standard = standard;
        worker.start();
        worker.wait_for_end();
        EXPECT_FALSE(worker.is_running()) << "standard " << standard;
    }
    auto lines = trace.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Uncaught thread exception: worker broke");
}

TEST(Thread, ManyShortRunsCanBeDestroyedRightAfterTheirEnd)
{
    // The base must not be destroyed while the thread still signals its end.
    for (int i = 0; i < 200; ++i) {
        ThrowingWorker worker;
        worker.start();
    }
    SUCCEED();
}

TEST(Condition, ResetModesAndTimedWaits)
{
    struct Row {
        bool manual;
        bool initially;
        bool first_wait;
        bool second_wait;
    };
    const Row rows[] = {
        {true, true, true, true},      // manual stays set
        {false, true, true, false},    // automatic: a wait takes the signal
        {true, false, false, false},
        {false, false, false, false},
    };
    for (const Row& row : rows) {
        Condition c(row.manual, row.initially);
        EXPECT_EQ(c.wait(0), row.first_wait) << "manual " << row.manual << " initially " << row.initially;
        EXPECT_EQ(c.wait(1), row.second_wait) << "manual " << row.manual << " initially " << row.initially;
    }

    Condition timed(false, false);
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(timed.wait(30));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));

    Condition manual(true, true);
    manual.reset();
    EXPECT_FALSE(manual.wait(0));
}

TEST(Condition, WakesAWaiterOnAnotherThread)
{
    Condition go(false, false);
    Condition done(false, false);
    std::thread waiter([&] {
        if (go.wait(5000))
            done.set();
    });
    go.set();
    EXPECT_TRUE(done.wait(5000));
    waiter.join();
}

TEST(Condition, NamedConditionsShareOneEvent)
{
    Condition a(StrUni(u"tev-test-shared"), true, false);
    Condition b(StrUni(u"tev-test-shared"), false, true);   // opens a: mode and state are a's
    EXPECT_FALSE(b.wait(0));
    a.set();
    EXPECT_TRUE(b.wait(0));
    EXPECT_TRUE(b.wait(0)) << "manual reset, as created";
    Condition unnamed(StrUni(), true, false);
    EXPECT_FALSE(unnamed.wait(0));
}

TEST(Mutex, TryLockBetweenThreads)
{
    Win32::Mutex mine("tev-test-mutex");
    EXPECT_TRUE(mine.try_lock());
    EXPECT_TRUE(mine.try_lock()) << "the owner may take it again";

    std::thread other([] {
        Win32::Mutex theirs("tev-test-mutex");
        auto before = std::chrono::steady_clock::now();
        EXPECT_FALSE(theirs.try_lock()) << "held by another thread";
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1)) << "without waiting";
        EXPECT_FALSE(theirs.is_owned());
        // Destroying a wrapper whose try_lock failed releases nothing.
    });
    other.join();
    EXPECT_TRUE(mine.is_owned());
}

TEST(Mutex, OneAbandonedByItsThreadCountsAsTaken)
{
    std::thread owner([] {
        auto* held = new Win32::Mutex("tev-test-abandoned");
        EXPECT_TRUE(held->try_lock());
        // The thread ends holding it; the wrapper is kept so that nothing
        // releases it.
        leaked_mutex = held;
    });
    owner.join();
    ASSERT_NE(leaked_mutex, nullptr);
    Win32::Mutex next("tev-test-abandoned");
    EXPECT_TRUE(next.try_lock());
}

TEST(Mutex, ReleasedByTheDestructorOfTheWrapperThatTookIt)
{
    Win32::Mutex keeper("tev-test-release");   // keeps the name open
    {
        Win32::Mutex first("tev-test-release");
        ASSERT_TRUE(first.try_lock());
    }
    std::thread other([] {
        Win32::Mutex second("tev-test-release");
        EXPECT_TRUE(second.try_lock());
    });
    other.join();
}
