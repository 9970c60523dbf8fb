// Worker threads and what they wait on: the thread base with its started and
// ended events (Tev::Win32::Win32Thread, and Tev::Thread, from which every
// worker class derives), event-object conditions and the named mutex.
//
// Work done on a worker thread never calls into GUI-thread objects: it posts
// events (foundation/events.h).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "platform/thread.h"

#include <atomic>

namespace Tev {

namespace Win32 {

constexpr uint4 infinite = Platform::infinite_wait;

// An event object. The name (UTF-16) may be empty for an unnamed one; named
// conditions are shared within the process.
class Condition {
public:
    Condition(const StrUni& name, bool manual_reset, bool initially_set);
    Condition(bool manual_reset, bool initially_set) : Condition(StrUni(), manual_reset, initially_set) {}
    virtual ~Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void set() { event.set(); }
    void reset() { event.reset(); }
    // True when signalled within the time-out (milliseconds, or infinite).
    bool wait(uint4 timeout_ms = infinite) { return event.wait(timeout_ms); }

private:
    Platform::EventObject event;
};

// A named mutex held by the thread that took it. try_lock takes it without
// waiting; a mutex whose owner thread ended while holding it counts as taken.
// The destructor releases it when this wrapper took it.
class Mutex {
public:
    // The initially-owned flag is accepted and ignored: the mutex is only
    // ever taken through try_lock.
    Mutex(const StrAsc& name, bool initially_owned = false);
    virtual ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    bool try_lock();
    bool is_owned() const { return owned; }

private:
    Platform::NamedMutex mutex;
    bool owned;
};

// The thread base. start() runs execute() on a new thread and returns once
// that thread runs; wait_for_end() waits until execute() has returned. A
// subclass whose execute() loops must make it stop before or during its own
// destructor: the base destructor only waits.
class Win32Thread {
public:
    Win32Thread();
    virtual ~Win32Thread();
    Win32Thread(const Win32Thread&) = delete;
    Win32Thread& operator=(const Win32Thread&) = delete;

    // Does nothing while the thread runs. Throws Tev::Win32::OsException when
    // no thread can be started.
    virtual void start();
    virtual void wait_for_end();
    virtual void thread_hook() {}
    virtual void execute() = 0;

    uint4 get_thread_id() const { return thread_id.load(); }
    bool is_running() const { return running.load(); }

protected:
    Condition started;
    Condition ended;

private:
    static void thread_main(void* self);

    std::atomic<uint4> thread_id;
    std::atomic<bool> running;
    // Owner side: a run was started and its end not yet awaited.
    bool launched;
};

} // namespace Win32

class Thread : public Win32::Win32Thread {
};

} // namespace Tev
