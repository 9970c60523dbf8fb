#include "foundation/one_shot.h"

#include "foundation/tests/support/gui_loop.h"
#include "foundation/tests/support/virtual_timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Tev;
using Tev::Testing::EventLoop;

namespace {

struct TimerClient : OneShotClient {
    std::vector<uint4> fired;
    std::vector<uint4> threads;
    std::function<void(uint4)> on_fire;
    void on_one_shot_fired(uint4 id) override
    {
        fired.push_back(id);
        threads.push_back(Platform::current_thread_id());
        if (on_fire)
            on_fire(id);
    }
};

} // namespace

struct OneShotTestAccess {
    static void set_last_id(OneShot& shot, uint4 id) { shot.last_id = id; }
};

namespace {

// A service on a virtual clock. Each event the worker posts runs one expiry
// pass, so once settled the dispatcher's post count is the number of passes.
struct VirtualFixture : ::testing::Test {
    EventLoop loop;
    Tev::Testing::VirtualTimers timers;
    VirtualTimerClock* clock = timers.clock;
    OneShot& shot = *timers.service;

    uint4 passes() const { return loop.dispatcher()->posts.load(); }
    // Delivers until the condition holds (real time-out).
    bool until(const std::function<bool()>& done, uint4 ms = 5000) { return loop.pump_until(done, ms); }
    // Until every fired event is handled and the worker sleeps again.
    void settle() { timers.settle(5000); }
};

} // namespace

TEST_F(VirtualFixture, TimersFireInIdOrderOnceDue)
{
    TimerClient a, b, c;
    uint4 late = shot.arm(&c, 500);
    uint4 first = shot.arm(&a, 200);
    uint4 second = shot.arm(&b, 200);
    EXPECT_NE(first, 0u);
    EXPECT_LT(late, first);
    settle();
    // Stop 11 ms short: within the last 10 ms the thread and the expiry pass
    // alternate without sleeping, so there the thread never settles.
    clock->advance(189);
    settle();
    EXPECT_TRUE(a.fired.empty()) << "not due yet";
    clock->advance(11);
    ASSERT_TRUE(until([&] { return !a.fired.empty() && !b.fired.empty(); }));
    EXPECT_EQ(a.fired, std::vector<uint4>{first});
    EXPECT_EQ(b.fired, std::vector<uint4>{second});
    EXPECT_TRUE(c.fired.empty());
    clock->advance(300);
    ASSERT_TRUE(until([&] { return !c.fired.empty(); }));
    EXPECT_EQ(c.fired, std::vector<uint4>{late});
    EXPECT_EQ(shot.armed_count(), 0u);
}

TEST_F(VirtualFixture, TwoTimersDueInOnePassFireInIdOrder)
{
    std::vector<uint4> order;
    TimerClient a, b;
    a.on_fire = b.on_fire = [&](uint4 id) { order.push_back(id); };
    uint4 id_b = shot.arm(&b, 50);
    uint4 id_a = shot.arm(&a, 50);
    clock->advance(50);
    ASSERT_TRUE(until([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<uint4>{id_b, id_a}));
}

TEST_F(VirtualFixture, IntervalZeroFiresOnTheNextPassNotInsideArm)
{
    TimerClient a;
    shot.arm(&a, 0);
    EXPECT_TRUE(a.fired.empty());
    ASSERT_TRUE(until([&] { return !a.fired.empty(); }));
}

TEST_F(VirtualFixture, CallbacksRunOnTheDeliveringThread)
{
    TimerClient a;
    shot.arm(&a, 10);
    clock->advance(10);
    ASSERT_TRUE(until([&] { return !a.fired.empty(); }));
    EXPECT_EQ(a.threads[0], Platform::current_thread_id());
    EXPECT_NE(a.threads[0], shot.get_thread_id());
}

TEST_F(VirtualFixture, IdsGrowAndWrapPastZeroAndIdsInUse)
{
    TimerClient a;
    uint4 x = shot.arm(&a, 1000);
    uint4 y = shot.arm(&a, 1000);
    EXPECT_EQ(y, x + 1);
    shot.disarm(x);
    OneShotTestAccess::set_last_id(shot, 0xFFFFFFFEu);
    EXPECT_EQ(shot.arm(&a, 1000), 0xFFFFFFFFu);
    // The next is 1, unless 1 is still armed: it is (x == 1 was disarmed,
    // y == 2 is not), so 1 then 3.
    ASSERT_EQ(y, 2u);
    EXPECT_EQ(shot.arm(&a, 1000), 1u);
    EXPECT_EQ(shot.arm(&a, 1000), 3u);
}

TEST_F(VirtualFixture, DisarmBeforeExpiryAndOfFiredOrZeroIds)
{
    TimerClient a;
    uint4 id = shot.arm(&a, 100);
    shot.disarm(id);
    EXPECT_EQ(id, 0u);
    shot.disarm(id);   // 0: only sets 0
    EXPECT_EQ(id, 0u);
    uint4 other = shot.arm(&a, 100);
    clock->advance(100);
    ASSERT_TRUE(until([&] { return !a.fired.empty(); }));
    EXPECT_EQ(a.fired, std::vector<uint4>{other});
    uint4 fired = other;
    shot.disarm(fired);   // already fired
    EXPECT_EQ(fired, 0u);
}

TEST_F(VirtualFixture, DisarmFromACallbackStopsATimerOfTheSamePass)
{
    TimerClient a, b;
    uint4 id_b = 0;
    a.on_fire = [&](uint4) { shot.disarm(id_b); };
    shot.arm(&a, 20);
    id_b = shot.arm(&b, 20);
    TimerClient c;
    uint4 id_c = shot.arm(&c, 20);
    clock->advance(20);
    ASSERT_TRUE(until([&] { return !c.fired.empty(); }));
    EXPECT_EQ(a.fired.size(), 1u);
    EXPECT_TRUE(b.fired.empty()) << "disarmed during the pass";
    EXPECT_EQ(c.fired, std::vector<uint4>{id_c});
}

TEST_F(VirtualFixture, ArmingFromACallbackMakesARepeatingTimer)
{
    TimerClient a;
    a.on_fire = [&](uint4) {
        if (a.fired.size() < 3)
            shot.arm(&a, 100);
    };
    shot.arm(&a, 100);
    for (int i = 1; i <= 3; ++i) {
        settle();
        clock->advance(100);
        ASSERT_TRUE(until([&] { return a.fired.size() == static_cast<std::size_t>(i); })) << "round " << i;
    }
}

TEST_F(VirtualFixture, ResetPostponesToAFullIntervalFromTheReset)
{
    TimerClient a;
    uint4 id = shot.arm(&a, 100);
    settle();
    clock->advance(80);
    shot.reset(id);
    settle();
    clock->advance(80);
    settle();
    EXPECT_TRUE(a.fired.empty()) << "160 ms after arming, 80 after the reset";
    clock->advance(20);
    ASSERT_TRUE(until([&] { return !a.fired.empty(); }));
}

TEST_F(VirtualFixture, DestroyedClientIsNeverCalledAndLosesItsTimers)
{
    TimerClient stays;
    {
        TimerClient gone;
        shot.arm(&gone, 10);
        shot.arm(&gone, 20);
        EXPECT_EQ(shot.armed_count(), 2u);
    }
    EXPECT_EQ(shot.armed_count(), 0u) << "the client's destructor removed them";
    shot.arm(&stays, 30);
    clock->advance(30);
    ASSERT_TRUE(until([&] { return !stays.fired.empty(); }));

    TimerClient both;
    shot.arm(&both, 5);
    shot.arm(&both, 5);
    shot.remove_client(&both);
    EXPECT_EQ(shot.armed_count(), 0u);
}

TEST_F(VirtualFixture, WithoutTimersTheThreadWakesOncePerMinute)
{
    settle();              // the thread has begun its first short wait
    clock->advance(100);   // the first pass comes after it
    ASSERT_TRUE(until([&] { return passes() == 1; }));
    settle();
    uint4 passes_before = passes();
    clock->advance(59989);   // outside the last 10 ms, where the thread polls
    settle();
    EXPECT_EQ(passes(), passes_before) << "no pass 11 ms before 60000 ms";
    clock->advance(11);
    ASSERT_TRUE(until([&] { return passes() == passes_before + 1; }));
    settle();
    EXPECT_EQ(passes(), passes_before + 1) << "exactly one";
}

TEST_F(VirtualFixture, LongTimersSleepInStepsOfAtMostAMinute)
{
    TimerClient a;
    shot.arm(&a, 150000);
    settle();
    uint4 passes_before = passes();
    clock->advance(60000);
    ASSERT_TRUE(until([&] { return passes() == passes_before + 1; }));
    settle();
    clock->advance(60000);
    ASSERT_TRUE(until([&] { return passes() == passes_before + 2; }));
    settle();
    EXPECT_TRUE(a.fired.empty());
    clock->advance(30000);
    ASSERT_TRUE(until([&] { return !a.fired.empty(); }));
}

TEST(OneShotClock, ExpiryIsRightAcrossTheTickWrap)
{
    EventLoop loop;
    auto* clock = new VirtualTimerClock(0xFFFFFFFFu - 30);
    OneShot shot{SharedPtr<TimerClock>(clock)};
    TimerClient a;
    shot.arm(&a, 100);
    clock->advance(99);
    // A check that it does not fire yet: the timer thread, outside the loop,
    // is given time.
    loop.pump_for(50);
    EXPECT_TRUE(a.fired.empty());
    clock->advance(1);
    EXPECT_TRUE(loop.pump_until([&] { return !a.fired.empty(); }, 5000));
}

TEST(OneShotRealTime, FiresWithinAFewMillisecondsOfTheInterval)
{
    EventLoop loop;
    OneShot shot;
    TimerClient a;
    std::chrono::steady_clock::time_point when;
    a.on_fire = [&](uint4) { when = std::chrono::steady_clock::now(); };
    auto armed = std::chrono::steady_clock::now();
    shot.arm(&a, 120);
    ASSERT_TRUE(loop.pump_until([&] { return !a.fired.empty(); }, 5000));
    auto ms = std::chrono::duration_cast<std::chrono::microseconds>(when - armed).count() / 1000.0;
    EXPECT_GE(ms, 119.0) << "the tick count has whole milliseconds: up to one less may have passed";
    EXPECT_LT(ms, 120 + 200) << "generous for a loaded machine";
}

TEST(OneShotRealTime, DestructionStopsASleepingThreadPromptly)
{
    EventLoop loop;
    auto before = std::chrono::steady_clock::now();
    {
        OneShot shot;
        TimerClient a;
        shot.arm(&a, 50000);
        loop.pump_for(150);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
}

TEST(OneShotRealTime, ATimerCallbackMayDestroyTheService)
{
    EventLoop loop;
    auto* shot = new OneShot;
    TimerClient a, b;
    a.on_fire = [&](uint4) {
        delete shot;
        shot = nullptr;
    };
    shot->arm(&a, 0);
    shot->arm(&b, 0);
    ASSERT_TRUE(loop.pump_until([&] { return shot == nullptr; }, 5000));
    EXPECT_TRUE(b.fired.empty()) << "dropped with its service";
}

TEST(OneShotRealTime, WithoutADispatcherFiredEventsVanish)
{
    EventDispatcher::set_dispatcher(nullptr);
    OneShot shot;
    TimerClient a;
    shot.arm(&a, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));   // lets the thread post into nothing
    EXPECT_TRUE(a.fired.empty());
}

TEST_F(VirtualFixture, ElapsedCountsFromArmingOrResetAndIsAllBitsWithoutATimer)
{
    TimerClient a;
    EXPECT_EQ(shot.get_elapsed(0), 0xFFFFFFFFu) << "0 is never an id";
    uint4 id = shot.arm(&a, 10000);
    EXPECT_EQ(shot.get_elapsed(id), 0u);
    timers.advance(250);
    EXPECT_EQ(shot.get_elapsed(id), 250u);
    shot.reset(id);
    EXPECT_EQ(shot.get_elapsed(id), 0u);
    timers.advance(40);
    EXPECT_EQ(shot.get_elapsed(id), 40u);
    uint4 gone = id;
    shot.disarm(id);
    EXPECT_EQ(shot.get_elapsed(gone), 0xFFFFFFFFu);
    EXPECT_TRUE(shot.is_working());
}

namespace {

// A clock whose sleeps fail once told to, as a broken wait would.
struct FailingSleepClock : SystemTimerClock {
    std::atomic<bool> fail{false};
    void sleep(Win32::Condition& wake, uint4 timeout_ms) override
    {
        if (fail.load())
            throw std::runtime_error("sleep failed");
        SystemTimerClock::sleep(wake, timeout_ms);
    }
};

} // namespace

TEST(OneShotRealTime, NotWorkingOnceTheThreadStoppedOnAnError)
{
    auto* clock = new FailingSleepClock;
    OneShot shot{SharedPtr<TimerClock>(clock)};
    EXPECT_TRUE(shot.is_working());
    clock->fail.store(true);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (shot.is_working() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(shot.is_working());
}
