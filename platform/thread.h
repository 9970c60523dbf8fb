// Threads and the kernel objects that workers wait on: starting a detached
// thread, the calling thread's id, event objects with manual or automatic
// reset, and named mutexes that remember the owning thread.
//
// Names of events and mutexes are process-wide (a second object of the same
// name opens the first); they do not reach other processes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Tev::Platform {

// A wait without a time limit.
constexpr std::uint32_t infinite_wait = 0xFFFFFFFFu;

// The operating-system id of the calling thread; never 0.
std::uint32_t current_thread_id();

// Starts a detached thread at entry(argument) with the default stack size.
// False (and the last error set) when the thread cannot be started.
bool start_thread(void (*entry)(void*), void* argument);

// An event object: signalled or not. With automatic reset a successful wait
// takes the signal (one waiter wakes per set); with manual reset it stays
// signalled until reset.
class EventObject {
public:
    // An empty name gives an unnamed event. A name already in use opens the
    // existing event, whose reset mode and state are kept.
    EventObject(const std::u16string& name, bool manual_reset, bool initially_set);
    ~EventObject();
    EventObject(const EventObject&) = delete;
    EventObject& operator=(const EventObject&) = delete;

    void set();
    void reset();
    // True when signalled within the time-out (milliseconds, or infinite_wait).
    bool wait(std::uint32_t timeout_ms);

    struct State;

private:
    std::shared_ptr<State> state;
};

// A named mutex with thread ownership, as the single-instance guard expects:
// the owning thread may take it again (it counts), only the owner may release
// it, and a mutex whose owner thread ended without releasing it is abandoned:
// the next taker gets it with the abandoned result.
class NamedMutex {
public:
    enum class TakeResult { taken, abandoned, busy };

    explicit NamedMutex(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Takes the mutex without waiting.
    TakeResult try_take();
    // Releases one count; false (nothing changes) when the calling thread is
    // not the owner.
    bool release();

    struct State;

private:
    std::shared_ptr<State> state;
};

} // namespace Tev::Platform
