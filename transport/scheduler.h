// Scheduler runs repeating schedules on the program's clock
// (Tev::ZirDate::now) rather than on tick counts: a schedule with a base
// time and an interval fires at the base plus whole multiples of the
// interval, so it stays on wall-clock boundaries (every full second, every
// ten minutes from midnight) however long the program runs. One timer of a
// OneShot service, armed for the nearest due time and at most 10 s ahead,
// drives all schedules. Firings missed while the program was busy collapse
// into one; when the clock is set back by more than five minutes, every
// schedule is aligned anew to the boundaries after the new time and its
// client told (on_schedule_reset). Everything runs on the GUI thread.
#pragma once

#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/zir_date.h"

#include <map>

class SchedulerClient : public Tev::InstanceValidator {
public:
    ~SchedulerClient() override = default;
    virtual void on_schedule_expired(uint4 schedule_id) = 0;
    // The clock was set back and the schedule aligned anew.
    virtual void on_schedule_reset(uint4 schedule_id) { (void)schedule_id; }
};

class Scheduler : public OneShotClient {
public:
    struct Schedule {
        SchedulerClient* client;
        Tev::ZirDate next_time;
        int8 interval;   // nanoseconds
        Tev::ZirDate base_time;
    };

    // Shares the timer service, or makes one of its own when none is given.
    explicit Scheduler(Tev::SharedPtr<OneShot> timers = Tev::SharedPtr<OneShot>());
    ~Scheduler() override;

    // Starts a schedule; its id is never 0. A base in the past fires about
    // 10 ms from now (or, skipping the current period, at the next
    // boundary); a base in the future fires first at the base. Throws
    // Tev::MsgExcept "Schedule started with an invalid interval" for 0.
    uint4 start(SchedulerClient* client, const Tev::ZirDate& base_time, uint4 interval_ms,
                bool skip_current_period = false);
    // Removes the schedule, when there is one, and looks at the timer again.
    void cancel(uint4 schedule_id);

    void on_one_shot_fired(uint4 id) override;
    // The pass: fires what is due, then arms the timer for the nearest due
    // time (at most 10 s ahead).
    void arm_timer();

    bool has_schedule(uint4 schedule_id) const { return schedules.count(schedule_id) != 0; }
    // False when the timer service does not work; otherwise whether the
    // schedules held (if any) have a timer armed.
    bool is_working() const;
    // The schedule's next due time; the zero time for an unknown id.
    Tev::ZirDate get_next_due(uint4 schedule_id) const;
    // How far ahead the last pass armed the timer, in ms (diagnostics).
    uint4 get_timer_wait() const { return timer_wait; }

private:
    std::map<uint4, Tev::SharedPtr<Schedule>> schedules;
    uint4 timer_id;
    Tev::SharedPtr<OneShot> timers;
    uint4 last_id;
    Tev::ZirDate last_check;
    uint4 timer_wait;
};
