// A stand-in for a GUI toolkit's loop in tests of the message queues and
// of what runs on them: the thread's QueueWaker, whose wake() queues a call
// of dispatch_pending_messages() that run_until makes on the loop thread.
#pragma once

#include "platform/message_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace Tev::Platform::Testing {

// Stands in for a GUI toolkit's loop: wake() queues a call of
// dispatch_pending_messages() for the loop thread, as CallAfter would.
struct FakeGuiLoop : QueueWaker {
    std::mutex lock;
    std::condition_variable called;
    int pending_calls = 0;
    std::atomic<int> wakes{0};

    void wake() override
    {
        ++wakes;
        std::lock_guard<std::mutex> guard(lock);
        ++pending_calls;
        called.notify_all();
    }

    // Runs queued calls until done() or the time-out; returns done(). A
    // quit code seen ends the loop.
    bool run_until(const std::function<bool()>& done, int timeout_ms, std::optional<int>* quit = nullptr)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!done()) {
            {
                std::unique_lock<std::mutex> guard(lock);
                if (!called.wait_until(guard, deadline, [&] { return pending_calls > 0; }))
                    break;
                --pending_calls;
            }
            auto code = dispatch_pending_messages();
            if (code) {
                if (quit)
                    *quit = code;
                break;
            }
            // A flow of messages that keeps a call queued holds no loop past its time.
            if (std::chrono::steady_clock::now() >= deadline)
                break;
        }
        return done();
    }
};

} // namespace Tev::Platform::Testing
