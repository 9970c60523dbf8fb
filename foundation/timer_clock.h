// The time base of the timer service: a millisecond tick count and a sleep
// that a condition can cut short. The system clock is GetTickCount's; the
// virtual clock only moves when a test advances it, so protocol tests can
// run minutes of timers without waiting for them.
#pragma once

#include "foundation/int_types.h"
#include "foundation/thread.h"

#include <condition_variable>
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
};

class SystemTimerClock : public TimerClock {
public:
    uint4 now() override;
    void sleep(Win32::Condition& wake, uint4 timeout_ms) override;
};

// A clock that stands still until advance(). A sleeper whose time is up is
// woken by setting its condition, so a sleep on an automatic-reset
// condition may, rarely, leave that condition set for the next sleep (a
// spurious wake, which the timer service takes in its stride).
class VirtualTimerClock : public TimerClock {
public:
    explicit VirtualTimerClock(uint4 start = 0) : current(start) {}

    uint4 now() override;
    void sleep(Win32::Condition& wake, uint4 timeout_ms) override;

    // Moves the time on and wakes the sleepers whose time is up.
    void advance(uint4 ms);
    // How many threads sleep on this clock now.
    uint4 sleepers();
    // Waits (real time, at most timeout_ms) until at least count threads
    // sleep on the clock; false on time-out.
    bool await_sleepers(uint4 count, uint4 timeout_ms);

private:
    struct Sleeper {
        Win32::Condition* wake;
        uint8 due;
        bool woken;
    };

    std::mutex lock;
    std::condition_variable changed;
    uint8 current;   // does not wrap; now() gives its low 32 bits
    std::list<Sleeper> sleeping;
};

} // namespace Tev
