#include "transport/scheduler.h"

#include "foundation/exceptions.h"

#include <algorithm>

namespace {

constexpr int8 nsec_per_msec = Tev::ZirDate::nsec_per_msec;
// A clock set back by more than this realigns every schedule.
constexpr int8 set_back_limit = 5 * Tev::ZirDate::nsec_per_min;
constexpr uint4 longest_wait_ms = 10000;
constexpr uint4 start_delay_ms = 10;

// Division rounding toward minus infinity, so that a time before the base
// still finds the boundary just after it.
int8 floor_div(int8 a, int8 b)
{
    int8 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The first boundary of the schedule after now.
Tev::ZirDate boundary_after(const Tev::ZirDate& base, int8 interval, const Tev::ZirDate& now)
{
    return Tev::ZirDate(base.get_count() + interval * (floor_div(now.get_count() - base.get_count(), interval) + 1));
}

} // namespace

Scheduler::Scheduler(Tev::SharedPtr<OneShot> timers)
    : timer_id(0), timers(timers.is_null() ? Tev::SharedPtr<OneShot>(new OneShot) : timers), last_id(0),
      last_check(0), timer_wait(0)
{
}

Scheduler::~Scheduler()
{
    if (timer_id != 0)
        timers->disarm(timer_id);
    timers.clear();
    schedules.clear();
}

uint4 Scheduler::start(SchedulerClient* client, const Tev::ZirDate& base_time, uint4 interval_ms,
                       bool skip_current_period)
{
    Tev::ZirDate now = Tev::ZirDate::now();
    if (interval_ms == 0)
        throw Tev::MsgExcept("Schedule started with an invalid interval");
    int8 interval = int8(interval_ms) * nsec_per_msec;
    Tev::ZirDate next_time = base_time;
    if (base_time < now) {
        int8 k = ((now - base_time).get_count() / nsec_per_msec) / int8(interval_ms);
        next_time = Tev::ZirDate(base_time.get_count() + k * interval);
        if (skip_current_period)
            next_time += Tev::ZirDate(interval);
    }
    uint4 id = last_id + 1;
    for (;;) {
        if (id == 0)
            id = 1;
        if (schedules.count(id) == 0)
            break;
        ++id;
    }
    last_id = id;
    schedules[id] = Tev::SharedPtr<Schedule>(new Schedule{client, next_time, interval, base_time});
    if (timer_id != 0)
        timers->disarm(timer_id);
    timer_id = timers->arm(this, start_delay_ms);
    timer_wait = start_delay_ms;
    return id;
}

void Scheduler::cancel(uint4 schedule_id)
{
    schedules.erase(schedule_id);
    arm_timer();
}

bool Scheduler::is_working() const
{
    if (!timers->is_working())
        return false;
    return schedules.empty() || timer_id != 0;
}

Tev::ZirDate Scheduler::get_next_due(uint4 schedule_id) const
{
    auto found = schedules.find(schedule_id);
    return found == schedules.end() ? Tev::ZirDate() : found->second->next_time;
}

void Scheduler::on_one_shot_fired(uint4 id)
{
    if (id == timer_id)
        timer_id = 0;
    arm_timer();
}

void Scheduler::arm_timer()
{
    if (timer_id != 0)
        timers->disarm(timer_id);
    Tev::ZirDate now = Tev::ZirDate::now();

    if ((last_check - now).get_count() > set_back_limit) {
        auto copy = schedules;
        for (auto& [id, schedule] : copy) {
            if (!Tev::InstanceValidator::is_valid_instance<SchedulerClient>(schedule->client))
                continue;
            schedule->next_time = boundary_after(schedule->base_time, schedule->interval, now);
            schedule->client->on_schedule_reset(id);
        }
    }

    last_check = now;
    // Callbacks may start and cancel schedules: the pass works on a copy and
    // passes over what a callback has cancelled meanwhile.
    auto copy = schedules;
    for (auto& [id, schedule] : copy) {
        auto current = schedules.find(id);
        if (current == schedules.end() || current->second.get() != schedule.get())
            continue;
        if (now < schedule->next_time)
            continue;
        // Missed firings collapse into this one.
        schedule->next_time = boundary_after(schedule->next_time, schedule->interval, now);
        if (Tev::InstanceValidator::is_valid_instance<SchedulerClient>(schedule->client))
            schedule->client->on_schedule_expired(id);
        else
            schedules.erase(id);
    }

    // The nearest due time of the schedules as they are now, those started
    // by callbacks included; a timer that a callback's start or cancel armed
    // gives way to this one.
    int8 wait = longest_wait_ms;
    for (auto& [id, schedule] : schedules) {
        // Rounded up, so that the timer does not fire just before the boundary.
        int8 remaining = ((schedule->next_time - now).get_count() + nsec_per_msec - 1) / nsec_per_msec;
        wait = std::min(wait, remaining > 0 ? remaining : int8(start_delay_ms));
    }
    if (timer_id != 0)
        timers->disarm(timer_id);
    timer_wait = static_cast<uint4>(wait);
    timer_id = timers->arm(this, timer_wait);
}
