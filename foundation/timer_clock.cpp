#include "foundation/timer_clock.h"

#include "platform/clock.h"


namespace Tev {

uint4 SystemTimerClock::now() { return Platform::tick_count(); }

void SystemTimerClock::sleep(Win32::Condition& wake, uint4 timeout_ms) { wake.wait(timeout_ms); }

void SystemTimerClock::wake(Win32::Condition& condition) { condition.set(); }

void TimerClock::sleep_until(Win32::Condition& wake, uint4 deadline)
{
    uint4 left = deadline - now();
    // More than half the count ahead means the deadline has passed.
    if (left == 0 || left > 0x7fffffffu)
        return;
    sleep(wake, left);
}

uint4 VirtualTimerClock::now()
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<uint4>(current);
}

void VirtualTimerClock::sleep(Win32::Condition& wake, uint4 timeout_ms)
{
    if (timeout_ms == 0)
        return;
    std::unique_lock<std::mutex> guard(lock);
    uint8 due = timeout_ms == Win32::infinite ? ~uint8(0) : current + timeout_ms;
    wait_until_due(guard, wake, due);
}

void VirtualTimerClock::sleep_until(Win32::Condition& wake, uint4 deadline)
{
    std::unique_lock<std::mutex> guard(lock);
    uint4 left = deadline - static_cast<uint4>(current);
    if (left == 0 || left > 0x7fffffffu)
        return;
    wait_until_due(guard, wake, current + left);
}

void VirtualTimerClock::wait_until_due(std::unique_lock<std::mutex>& guard, Win32::Condition& wake, uint8 due)
{
    // Already set: no sleep at all (checked under the clock's lock, which
    // every wake() takes).
    if (wake.wait(0))
        return;
    auto me = sleeping.insert(sleeping.end(), Sleeper{&wake, due, false});
    guard.unlock();
    wake.wait(Win32::infinite);
    guard.lock();
    sleeping.erase(me);
}

void VirtualTimerClock::wake(Win32::Condition& condition)
{
    std::lock_guard<std::mutex> guard(lock);
    for (Sleeper& s : sleeping)
        if (s.wake == &condition)
            s.woken = true;
    condition.set();
}

void VirtualTimerClock::advance(uint4 ms)
{
    std::lock_guard<std::mutex> guard(lock);
    current += ms;
    for (Sleeper& s : sleeping) {
        if (!s.woken && s.due <= current) {
            // Every sleeper on that condition wakes with it.
            for (Sleeper& other : sleeping)
                if (other.wake == s.wake)
                    other.woken = true;
            s.wake->set();
        }
    }
}

uint4 VirtualTimerClock::sleepers()
{
    std::lock_guard<std::mutex> guard(lock);
    uint4 count = 0;
    for (const Sleeper& s : sleeping)
        count += s.woken ? 0 : 1;
    return count;
}

} // namespace Tev
