// The millisecond timer service. A OneShotClient arms a timer and later gets
// on_one_shot_fired with its id, once; repeating timers arm again from the
// callback. The timer table and every callback live on the dispatcher's
// (GUI) thread, so clients need no locking: the service's worker thread only
// sleeps until the nearest timer is due (at most 60000 ms) and then posts an
// event to the service, whose delivery runs the expiry pass.
//
// Timer ids are never 0, so 0 can mean "no timer armed". A timer disarmed
// from another timer's callback in the same expiry pass does not fire.
#pragma once

#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/life_token.h"
#include "foundation/shared_ptr.h"
#include "foundation/thread.h"
#include "foundation/timer_clock.h"

#include <atomic>
#include <map>

class OneShot;

class OneShotClient : public Tev::InstanceValidator {
public:
    OneShotClient() : one_shot(nullptr) {}
    // Removes this client's timers from its service, when that still lives.
    ~OneShotClient() override;

    virtual void on_one_shot_fired(uint4 id) = 0;

private:
    friend class OneShot;
    OneShot* one_shot;   // the service that last armed a timer for this client
};

namespace OneShotHelpers {

class event_thread_fired : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("OneShot", "event_thread_fired");

    explicit event_thread_fired(Tev::EventReceiver* receiver) : Event(event_id, receiver) {}
};

} // namespace OneShotHelpers

// Final: the worker thread starts inside the constructor, so a subclass's
// construction would race with it.
class OneShot final : public Tev::EventReceiver, public Tev::Thread {
public:
    // Starts the worker thread; returns once it runs. The clock defaults to
    // the system tick count.
    explicit OneShot(Tev::SharedPtr<Tev::TimerClock> clock = Tev::SharedPtr<Tev::TimerClock>());
    // Stops the thread and drops the armed timers without calling back.
    ~OneShot() override;

    // Arms a timer for interval ms from now; the client receives exactly one
    // on_one_shot_fired with the returned id unless it is disarmed first.
    uint4 arm(OneShotClient* client, uint4 interval);
    // Removes the timer if it exists; sets id to 0 in every case.
    void disarm(uint4& id);
    // Restarts the timer's interval from now (when it exists).
    void reset(uint4 id);
    void remove_client(OneShotClient* client);

    // The expiry pass, on a fired event; other events are ignored.
    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // Milliseconds since the timer was armed or last reset; all bits set when
    // no timer of that id is armed (0 never is).
    uint4 get_elapsed(uint4 id) const;
    // Whether the worker thread runs, has not stopped on an error, and last
    // computed a wait of at most 60000 ms.
    bool is_working() const;

    // The clock the timers run on, for callers that measure time beside them.
    const Tev::SharedPtr<Tev::TimerClock>& get_clock() const { return clock; }

    // How many timers are armed (tests and diagnostics).
    uint4 armed_count() const { return static_cast<uint4>(timers.size()); }
    // Whether an armed timer's interval has passed by the clock: its callback
    // waits for the next expiry pass (tests that move a virtual clock).
    bool any_due() const;

protected:
    void execute() override;

private:
    friend struct OneShotTestAccess;

    struct Timer {
        OneShotClient* client;
        uint4 interval;
        uint4 start_tick;
        uint4 id;
    };

    void stop_thread();

    Tev::SharedPtr<Tev::TimerClock> clock;
    std::map<uint4, Timer> timers;
    // Shared with the worker thread.
    std::atomic<uint4> next_wait;
    std::atomic<uint4> pass_tick;    // when next_wait was worked out
    std::atomic<bool> stop;
    std::atomic<bool> wake_pending;
    Tev::Win32::Condition wake;
    std::atomic<bool> failed;
    uint4 last_id;   // the last id handed out
    // Timers taken out by an expiry pass whose callbacks have not run yet; a
    // disarm in the meantime still stops them.
    std::map<uint4, OneShotClient*> firing;
    // A callback may delete the service; the expiry pass asks this after each.
    Tev::LifeToken life;
};
