// A timer service on a virtual clock for tests that drive timers in test
// time: the clock moves only when the test advances it, and settle() waits
// until every expiry due so far has been delivered and the service's thread
// sleeps again, so nothing more happens until the next advance.
#pragma once

#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/tests/support/gui_loop.h"
#include "foundation/timer_clock.h"
#include "platform/message_queue.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Tev::Testing {

struct VirtualTimers {
    VirtualTimerClock* clock = new VirtualTimerClock(1000);
    SharedPtr<OneShot> service{new OneShot(SharedPtr<TimerClock>(clock))};

    // Delivers until the service's thread sleeps with nothing queued: a
    // sleeper that no pass has woken has posted all it will. Other messages
    // of the thread (sockets) are delivered on the way.
    void settle(uint4 timeout_ms = 10000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            bool asleep = clock->sleepers() > 0;
            if (EventLoop::pump_queued() == 0 && asleep)
                return;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the timer thread did not settle";
            Platform::wait_message(2);
        }
    }
    // Moves the clock on with the service settled before and after. Within
    // the last 10 ms before a timer is due the thread polls without
    // sleeping, so a test that must see the timer not fire yet stops short
    // of that.
    void advance(uint4 ms)
    {
        settle();
        clock->advance(ms);
        settle();
    }
};

} // namespace Tev::Testing
