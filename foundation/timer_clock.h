// The time base of the timer service: a millisecond tick count and a sleep
// that a condition can cut short. The system clock is GetTickCount's; the
// virtual clock only moves when a test advances it, so protocol tests can
// run minutes of timers without waiting for them.
#pragma once

#include "foundation/int_types.h"
#include "foundation/thread.h"

#include <list>
#include <mutex>

namespace Tev {

class TimerClock {
public:
    virtual ~TimerClock() = default;

    // Milliseconds, wrapping at 2^32.
    virtual uint4 now() = 0;
    // Returns when the condition is set or timeout_ms (or infinite) of this
    // clock's time have passed.
    virtual void sleep(Win32::Condition& wake, uint4 timeout_ms) = 0;
    // As sleep(), until the tick count reaches deadline (wrapping); a
    // deadline already passed returns at once. The deadline is fixed when it
    // is computed, so time that passes before the sleep begins is not lost.
    virtual void sleep_until(Win32::Condition& wake, uint4 deadline);
    // Sets a condition that a thread may sleep on.
    virtual void wake(Win32::Condition& condition) = 0;
};

class SystemTimerClock : public TimerClock {
public:
    uint4 now() override;
    void sleep(Win32::Condition& wake, uint4 timeout_ms) override;
    void wake(Win32::Condition& condition) override;
};

// A clock that stands still until advance(). Sleeps and wakes go through
// the clock, so it knows which threads really sleep: a sleeper is woken
// either by wake() or, when its time is up, by advance(), never twice.
// Conditions slept on must have automatic reset.
class VirtualTimerClock : public TimerClock {
public:
    explicit VirtualTimerClock(uint4 start = 0) : current(start) {}

    uint4 now() override;
    void sleep(Win32::Condition& wake, uint4 timeout_ms) override;
    void sleep_until(Win32::Condition& wake, uint4 deadline) override;
    void wake(Win32::Condition& condition) override;

    // Moves the time on and wakes the sleepers whose time is up.
    void advance(uint4 ms);
    // How many threads sleep on this clock now and have not been woken: a
    // test can tell that a thread waits for the clock and nothing else.
    uint4 sleepers();

private:
    void wait_until_due(std::unique_lock<std::mutex>& guard, Win32::Condition& wake, uint8 due);

    struct Sleeper {
        Win32::Condition* wake;
        uint8 due;
        bool woken;
    };

    std::mutex lock;
    uint8 current;   // does not wrap; now() gives its low 32 bits
    std::list<Sleeper> sleeping;
};

} // namespace Tev
