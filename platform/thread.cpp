/*
 * Builds thread start, events and named mutexes on pthreads and the standard library. Each handle
 * holds a shared state, and handles opened with the same name get the same one through a table of
 * weak pointers, so a state lives as long as its handles. Changes to a state happen under its own
 * lock, apart from the table's lock. Mutex ownership is a thread id in the state plus a per-thread
 * list, which lets a thread's end mark what it still holds as abandoned.
 */
#include "platform/thread.h"

#include "platform/last_error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace Tev::Platform {

std::uint32_t current_thread_id()
{
    // Asked from the system once per thread and then kept.
    thread_local std::uint32_t id = static_cast<std::uint32_t>(gettid());
    return id;
}

namespace {

struct StartRecord {
    void (*entry)(void*);
    void* argument;
};

void* thread_trampoline(void* p)
{
    // Copied out and freed before the entry runs, so the record does not depend on how or when the
    // entry ends.
    StartRecord record = *static_cast<StartRecord*>(p);
    delete static_cast<StartRecord*>(p);
    record.entry(record.argument);
    return nullptr;
}

} // namespace

bool start_thread(void (*entry)(void*), void* argument)
{
    // On the heap because the new thread may read it after this call has returned. The thread
    // frees it; when no thread was started, the failure branch below does.
    auto* record = new StartRecord{entry, argument};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, &thread_trampoline, record);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete record;
        // pthread_create returns its error number instead of setting errno.
        set_last_error(static_cast<std::uint32_t>(rc));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Name tables: process-wide, built on first use and never destroyed.

namespace {

template <typename State, typename Key>
class NameTable {
public:
    // The state of that name, made by make() when none lives.
    template <typename Make>
    std::shared_ptr<State> open(const Key& name, Make make)
    {
        // Held across the look-up and make(), so two threads opening the same new name cannot each
        // create a state.
        std::lock_guard<std::mutex> guard(lock);
        auto it = table.find(name);
        if (it != table.end()) {
            if (auto existing = it->second.lock())
                return existing;
        }
        std::shared_ptr<State> fresh = make();
        // Also replaces an entry whose state has expired but has not been pruned yet.
        table[name] = fresh;
        return fresh;
    }

    // Forgets names whose objects are gone (called as handles close).
    void prune(const Key& name)
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = table.find(name);
        // The expiry check matters: another handle may still use the name, or may have opened it
        // afresh since the caller let go.
        if (it != table.end() && it->second.expired())
            table.erase(it);
    }

private:
    std::mutex lock;
    std::map<Key, std::weak_ptr<State>> table;
};

} // namespace

// ---------------------------------------------------------------------------
// Event objects

struct EventObject::State {
    std::mutex lock;
    std::condition_variable changed;
    bool manual_reset;
    bool signalled;
    std::u16string name;
};

namespace {
NameTable<EventObject::State, std::u16string>& event_names()
{
    // Left undestroyed so that handles closed during static destruction can still prune their
    // names.
    static auto* table = new NameTable<EventObject::State, std::u16string>;
    return *table;
}
} // namespace

EventObject::EventObject(const std::u16string& name, bool manual_reset, bool initially_set)
{
    auto make = [&] {
        auto s = std::make_shared<State>();
        s->manual_reset = manual_reset;
        s->signalled = initially_set;
        s->name = name;
        return s;
    };
    state = name.empty() ? make() : event_names().open(name, make);
}

EventObject::~EventObject()
{
    // The name is copied first because the state may go with the next line. The handle must let go
    // before pruning, or its own reference would keep the entry from counting as expired.
    std::u16string name = state->name;
    state.reset();
    if (!name.empty())
        event_names().prune(name);
}

void EventObject::set()
{
    // Notified while the lock is held: a waiter that returns and destroys the
    // object cannot do so before this call is done with it.
    std::lock_guard<std::mutex> guard(state->lock);
    // A flag, not a counter: setting an event that is already signalled adds nothing.
    state->signalled = true;
    if (state->manual_reset)
        state->changed.notify_all();
    else
        state->changed.notify_one();
}

void EventObject::reset()
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->signalled = false;
}

bool EventObject::wait(std::uint32_t timeout_ms)
{
    std::unique_lock<std::mutex> guard(state->lock);
    auto ready = [this] { return state->signalled; };
    bool got;
    // Kept apart because as a number of milliseconds this value would end after about 49.7 days.
    if (timeout_ms == infinite_wait) {
        state->changed.wait(guard, ready);
        got = true;
    } else {
        // With a time-out of 0 this only tests the flag. The predicate also covers wake-ups
        // without a signal and a signal set before the wait began.
        got = state->changed.wait_for(guard, std::chrono::milliseconds(timeout_ms), ready);
    }
    // Cleared under the same lock that saw it set, so no second waiter can take the same signal.
    if (got && !state->manual_reset)
        state->signalled = false;
    return got;
}

// ---------------------------------------------------------------------------
// Named mutexes

struct NamedMutex::State {
    std::mutex lock;
    std::uint32_t owner = 0;   // thread id, 0 when free
    std::uint32_t count = 0;   // times the owner took it
    bool abandoned = false;    // the owner ended while holding it
    std::string name;
};

namespace {

NameTable<NamedMutex::State, std::string>& mutex_names()
{
    static auto* table = new NameTable<NamedMutex::State, std::string>;
    return *table;
}

// The mutexes this thread owns; at thread end they become abandoned.
struct OwnedMutexes {
    // Weak, so that owning a mutex does not keep its state alive after the last handle has closed.
    std::vector<std::weak_ptr<NamedMutex::State>> held;

    ~OwnedMutexes()
    {
        std::uint32_t self = current_thread_id();
        for (auto& weak : held) {
            if (auto s = weak.lock()) {
                std::lock_guard<std::mutex> guard(s->lock);
                // Clearing the owner lets the next try_take succeed, and the flag makes that take
                // report abandoned.
                if (s->owner == self) {
                    s->owner = 0;
                    s->count = 0;
                    s->abandoned = true;
                }
            }
        }
    }
};

OwnedMutexes& owned_mutexes()
{
    thread_local OwnedMutexes owned;
    return owned;
}

} // namespace

NamedMutex::NamedMutex(const std::string& name)
{
    auto make = [&] {
        auto s = std::make_shared<State>();
        s->name = name;
        return s;
    };
    state = name.empty() ? make() : mutex_names().open(name, make);
}

NamedMutex::~NamedMutex()
{
    std::string name = state->name;
    state.reset();
    if (!name.empty())
        mutex_names().prune(name);
}

NamedMutex::TakeResult NamedMutex::try_take()
{
    std::uint32_t self = current_thread_id();
    OwnedMutexes& owned = owned_mutexes();
    std::lock_guard<std::mutex> guard(state->lock);
    // Only the owning thread can find its own id here, so a repeated take just counts up and the
    // list keeps its single entry.
    if (state->owner == self) {
        ++state->count;
        return TakeResult::taken;
    }
    if (state->owner != 0)
        return TakeResult::busy;
    state->owner = self;
    state->count = 1;
    owned.held.push_back(state);
    // Cleared by the taker that is told, so the abandonment is reported once.
    if (state->abandoned) {
        state->abandoned = false;
        return TakeResult::abandoned;
    }
    return TakeResult::taken;
}

bool NamedMutex::release()
{
    std::uint32_t self = current_thread_id();
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->owner != self) {
        set_last_error(EPERM);
        return false;
    }
    // After two takes the first release leaves a count of 1 and changes nothing else; the second
    // frees the mutex.
    if (--state->count == 0) {
        state->owner = 0;
        auto& held = owned_mutexes().held;
        held.erase(std::remove_if(held.begin(), held.end(),
                                  [&](const std::weak_ptr<State>& w) {
                                      auto s = w.lock();
                                      // Entries whose state has gone are dropped on the same pass.
                                      return !s || s == state;
                                  }),
                   held.end());
    }
    return true;
}

} // namespace Tev::Platform
