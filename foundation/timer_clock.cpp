#include "foundation/timer_clock.h"

#include "platform/clock.h"

#include <chrono>

namespace Tev {

uint4 SystemTimerClock::now() { return Platform::tick_count(); }

void SystemTimerClock::sleep(Win32::Condition& wake, uint4 timeout_ms) { wake.wait(timeout_ms); }

uint4 VirtualTimerClock::now()
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<uint4>(current);
}

void VirtualTimerClock::sleep(Win32::Condition& wake, uint4 timeout_ms)
{
    if (timeout_ms == 0)
        return;
    std::list<Sleeper>::iterator me;
    {
        std::lock_guard<std::mutex> guard(lock);
        uint8 due = timeout_ms == Win32::infinite ? ~uint8(0) : current + timeout_ms;
        me = sleeping.insert(sleeping.end(), Sleeper{&wake, due, false});
        changed.notify_all();
    }
    wake.wait(Win32::infinite);
    std::lock_guard<std::mutex> guard(lock);
    sleeping.erase(me);
    changed.notify_all();
}

void VirtualTimerClock::advance(uint4 ms)
{
    std::lock_guard<std::mutex> guard(lock);
    current += ms;
    for (Sleeper& s : sleeping) {
        if (!s.woken && s.due <= current) {
            s.woken = true;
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

bool VirtualTimerClock::await_sleepers(uint4 count, uint4 timeout_ms)
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] {
        uint4 n = 0;
        for (const Sleeper& s : sleeping)
            n += s.woken ? 0 : 1;
        return n >= count;
    });
}

} // namespace Tev
