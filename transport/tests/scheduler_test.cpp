#include "transport/scheduler.h"

#include "foundation/exceptions.h"
#include "foundation/tests/support/gui_loop.h"
#include "foundation/timer_clock.h"
#include "platform/wall_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Tev;
using Tev::Testing::EventLoop;

namespace {

// 1990-01-01 in seconds since 1970: where ZirDate counts from.
constexpr int8 zir_epoch_unix_seconds = 631152000;

ZirDate at(int4 hour, int4 minute, int4 second, int4 ms = 0)
{
    return ZirDate(2024, 3, 1, hour, minute, second, ms * 1000000);
}

std::string text(const ZirDate& date)
{
    StrAsc out;
    date.format(out, "%H:%M:%S.%3");
    return out.c_str();
}

struct ScheduleRecorder : SchedulerClient {
    std::vector<std::pair<uint4, std::string>> expired;   // id, time
    std::vector<std::pair<uint4, std::string>> resets;
    std::function<void(uint4)> during;
    void on_schedule_expired(uint4 id) override
    {
        expired.emplace_back(id, text(ZirDate::now()));
        if (during)
            during(id);
    }
    void on_schedule_reset(uint4 id) override { resets.emplace_back(id, text(ZirDate::now())); }
    std::vector<std::string> times(uint4 id) const
    {
        std::vector<std::string> result;
        for (auto& e : expired)
            if (e.first == id)
                result.push_back(e.second);
        return result;
    }
};

// The program's clock is pinned and moved by hand; the timer service runs
// on a virtual tick count that never moves, so its timers never fire by
// themselves: the test plays the timer, running the scheduler's pass when
// the armed wait has passed on the pinned clock.
struct Schedules : ::testing::Test {
    EventLoop loop;
    OneShot* shot = new OneShot(SharedPtr<TimerClock>(new VirtualTimerClock(5000)));
    SharedPtr<OneShot> service{shot};   // shared with the scheduler
    std::unique_ptr<Scheduler> scheduler = std::make_unique<Scheduler>(service);
    ZirDate wall;
    int saved_mode = ZirDate::clock_mode;

    Schedules()
    {
        ZirDate::clock_mode = ZirDate::clock_utc;
        set_wall(at(10, 0, 5, 400));
    }
    ~Schedules() override
    {
        scheduler.reset();
        Platform::Testing::set_fixed_now(std::nullopt);
        ZirDate::clock_mode = saved_mode;
    }

    void set_wall(const ZirDate& date)
    {
        wall = date;
        Platform::Testing::set_fixed_now(date.get_count() + zir_epoch_unix_seconds * ZirDate::nsec_per_sec);
    }

    // The program was busy for ms; then the timer's expiry runs the pass.
    void jump(uint4 ms)
    {
        set_wall(wall + ZirDate(int8(ms) * ZirDate::nsec_per_msec));
        scheduler->arm_timer();
    }

    // Lets ms pass, with a pass at every timer the scheduler arms.
    void run_for(uint4 ms)
    {
        while (ms > 0) {
            uint4 wait = scheduler->get_timer_wait();
            ASSERT_GT(wait, 0u);
            if (wait > ms) {
                set_wall(wall + ZirDate(int8(ms) * ZirDate::nsec_per_msec));
                return;
            }
            jump(wait);
            ms -= wait;
        }
    }
};

using Times = std::vector<std::string>;

} // namespace

TEST_F(Schedules, FiresOnWallClockBoundaries)
{
    ScheduleRecorder client;
    uint4 id = scheduler->start(&client, at(10, 0, 0), 1000);
    EXPECT_NE(id, 0u);
    run_for(2700);
    EXPECT_EQ(client.times(id), (Times{"10:00:05.410", "10:00:06.000", "10:00:07.000", "10:00:08.000"}))
        << "a base in the past fires about 10 ms after the start, then on the boundaries";
}

TEST_F(Schedules, SkippingTheCurrentPeriodWaitsForTheNextBoundary)
{
    ScheduleRecorder client;
    uint4 id = scheduler->start(&client, at(10, 0, 0), 1000, true);
    run_for(1700);
    EXPECT_EQ(client.times(id), (Times{"10:00:06.000", "10:00:07.000"}));
}

TEST_F(Schedules, ABaseInTheFutureFiresFirstAtTheBase)
{
    ScheduleRecorder client;
    uint4 id = scheduler->start(&client, at(10, 0, 30), 60000);
    run_for(85000);
    EXPECT_EQ(client.times(id), (Times{"10:00:30.000", "10:01:30.000"}));
    EXPECT_LE(scheduler->get_timer_wait(), 10000u) << "the timer is never armed more than 10 s ahead";
}

TEST_F(Schedules, MissedFiringsCollapseIntoOne)
{
    ScheduleRecorder client;
    uint4 id = scheduler->start(&client, at(10, 0, 0), 1000);
    run_for(700);   // 05.410 and 06.000 have fired
    ASSERT_EQ(client.expired.size(), 2u);
    jump(3500);     // busy until 09.600: 07, 08 and 09 are missed
    run_for(1500);
    EXPECT_EQ(client.times(id), (Times{"10:00:05.410", "10:00:06.000", "10:00:09.600", "10:00:10.000", "10:00:11.000"}));
}

TEST_F(Schedules, AClockSetBackFarRealignsEverySchedule)
{
    ScheduleRecorder a, b;
    uint4 every_second = scheduler->start(&a, at(10, 0, 0), 1000, true);
    uint4 every_minute = scheduler->start(&b, at(0, 0, 0), 60000, true);
    run_for(1000);   // 06.000
    set_wall(at(9, 50, 6, 250));   // ten minutes back
    a.expired.clear();
    b.expired.clear();
    run_for(2800);
    // Realigned at the next pass, to the boundaries after the new time (also
    // those before the base).
    EXPECT_EQ(a.resets, (std::vector<std::pair<uint4, std::string>>{{every_second, "09:50:07.250"}}));
    EXPECT_EQ(b.resets, (std::vector<std::pair<uint4, std::string>>{{every_minute, "09:50:07.250"}}));
    EXPECT_EQ(a.times(every_second), (Times{"09:50:08.000", "09:50:09.000"}));
    run_for(60000);
    EXPECT_EQ(b.times(every_minute), (Times{"09:51:00.000"}));
}

TEST_F(Schedules, AClockSetBackALittleOnlyDelays)
{
    ScheduleRecorder client;
    uint4 id = scheduler->start(&client, at(10, 0, 0), 1000, true);
    run_for(2000);   // 06.000 and 07.000
    set_wall(at(9, 58, 7));   // two minutes back
    run_for(125000);
    EXPECT_TRUE(client.resets.empty());
    Times times = client.times(id);
    ASSERT_GE(times.size(), 3u);
    EXPECT_EQ(Times(times.begin(), times.begin() + 3), (Times{"10:00:06.000", "10:00:07.000", "10:00:08.000"}))
        << "the next firing waits until the clock is back at its boundary";
}

TEST_F(Schedules, CallbacksMayCancelAndStartSchedules)
{
    ScheduleRecorder a, b, c;
    uint4 own = 0, started = 0;
    uint4 first = scheduler->start(&a, at(10, 0, 0), 1000, true);
    uint4 second = scheduler->start(&b, at(10, 0, 0), 1000, true);
    a.during = [&](uint4 id) {
        scheduler->cancel(second);       // one later in the same pass
        scheduler->cancel(id);           // its own
        started = scheduler->start(&c, at(10, 0, 0), 500, true);
    };
    own = first;
    run_for(2700);
    EXPECT_EQ(a.times(own), (Times{"10:00:06.000"}));
    EXPECT_TRUE(b.expired.empty()) << "cancelled in the pass before its turn";
    EXPECT_FALSE(scheduler->has_schedule(first));
    EXPECT_FALSE(scheduler->has_schedule(second));
    EXPECT_TRUE(scheduler->has_schedule(started));
    EXPECT_EQ(c.times(started), (Times{"10:00:06.500", "10:00:07.000", "10:00:07.500", "10:00:08.000"}));
    EXPECT_EQ(shot->armed_count(), 1u) << "one timer, whatever the callbacks armed";
}

TEST_F(Schedules, ADeadClientsScheduleGoesAtItsDueTime)
{
    auto client = std::make_unique<ScheduleRecorder>();
    uint4 id = scheduler->start(client.get(), at(10, 0, 0), 2000, true);
    client.reset();
    EXPECT_TRUE(scheduler->has_schedule(id)) << "not removed before it is due";
    run_for(1000);
    EXPECT_FALSE(scheduler->has_schedule(id));
}

TEST_F(Schedules, AZeroIntervalIsRefused)
{
    ScheduleRecorder client;
    try {
        scheduler->start(&client, at(10, 0, 0), 0);
        FAIL() << "no exception";
    } catch (MsgExcept& e) {
        EXPECT_STREQ(e.what(), "Schedule started with an invalid interval");
    }
    EXPECT_EQ(shot->armed_count(), 0u) << "nothing stored, no timer";
}

TEST_F(Schedules, TheTimerRunsOnAfterTheLastScheduleGoes)
{
    EXPECT_EQ(shot->armed_count(), 0u) << "a new scheduler arms nothing";
    ScheduleRecorder client;
    uint4 id = scheduler->start(&client, at(10, 0, 0), 1000);
    scheduler->cancel(id);
    EXPECT_EQ(shot->armed_count(), 1u);
    EXPECT_EQ(scheduler->get_timer_wait(), 10000u);
    run_for(30000);
    EXPECT_EQ(shot->armed_count(), 1u);
    EXPECT_TRUE(client.expired.empty());
    scheduler.reset();
    EXPECT_EQ(shot->armed_count(), 0u) << "the destructor disarms its timer";
}

TEST(SchedulerOnTheSystemClock, ItsTimerDrivesThePasses)
{
    // Real clocks and a timer service of its own: the expiries of its timer
    // run the passes.
    EventLoop loop;
    Scheduler scheduler;
    ScheduleRecorder client;
    uint4 id = scheduler.start(&client, ZirDate::now(), 20);
    ASSERT_TRUE(loop.pump_until([&] { return client.expired.size() >= 3; }, 10000));
    EXPECT_EQ(client.expired[0].first, id);
}

TEST_F(Schedules, TheNextDueTimeOfASchedule)
{
    ScheduleRecorder client;
    uint4 id = scheduler->start(&client, at(10, 0, 30), 60000);
    EXPECT_EQ(text(scheduler->get_next_due(id)), "10:00:30.000");
    run_for(30000);
    EXPECT_EQ(text(scheduler->get_next_due(id)), "10:01:30.000") << "moved on by its firing";
    EXPECT_EQ(scheduler->get_next_due(id + 1).get_count(), 0) << "an id no schedule has";
    scheduler->cancel(id);
    EXPECT_EQ(scheduler->get_next_due(id).get_count(), 0) << "a cancelled schedule";
}

TEST_F(Schedules, WorkingFollowsTheTimerService)
{
    EXPECT_TRUE(shot->is_working());
    EXPECT_TRUE(scheduler->is_working()) << "no schedule: the service's own state";
    ScheduleRecorder client;
    scheduler->start(&client, at(10, 0, 0), 1000);
    EXPECT_TRUE(scheduler->is_working()) << "a schedule with its timer armed";
    run_for(1500);
    EXPECT_TRUE(scheduler->is_working()) << "armed again after each pass";
}

namespace {

// A timer clock whose every sleep fails: the service's thread stops on it.
struct BrokenSleepClock : SystemTimerClock {
    void sleep(Win32::Condition&, uint4) override { throw std::runtime_error("sleep failed"); }
};

} // namespace

TEST(SchedulerOverABrokenTimerService, IsNotWorking)
{
    EventLoop loop;
    SharedPtr<OneShot> service(new OneShot(SharedPtr<TimerClock>(new BrokenSleepClock)));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (service->is_working() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(service->is_working());
    Scheduler scheduler(service);
    EXPECT_FALSE(scheduler.is_working()) << "without schedules too";
}
