// The event dispatcher: events posted from any thread are queued under a
// lock and delivered one at a time, in posting order, on the thread that
// created the dispatcher, by the procedure of its hidden window. An event is
// delivered only when its receiver is still live and is the very object it
// was addressed to (same serial); otherwise it is dropped.
//
// A burst of posts costs one window message: while one is outstanding and
// younger than 101 ms, further posts only join the queue.
//
// A receiver that runs a nested message loop inside receive() (a modal
// dialog) sees further events inside that loop only when the dispatcher was
// made with nested delivery; otherwise they wait until receive() returns.
// An exception thrown by receive() leaves the window procedure; the events
// still waiting are delivered by a fresh dispatch message.
#pragma once

#include "foundation/critical_section.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/message_window.h"
#include "foundation/shared_ptr.h"

#include <list>

namespace Tev {

class Win32Dispatch : public EventDispatcher, public MessageWindow {
public:
    // The id of the registered message "WM_TevWin32Dispatch", registered on
    // first use.
    static uint4 dispatch_message();

    // Needs MessageWindow::initialise() first.
    explicit Win32Dispatch(bool nested_delivery = false);
    // Releases queued events undelivered.
    ~Win32Dispatch() override;

    // Any thread. Takes the event; throws Event::BadPost (the event deleted)
    // when its receiver is not live or it cannot be queued.
    void post(Event* event) override;
    // The same for an event held by its count. The list's node comes from
    // the ones delivered before when there is one, so that a steady flow of
    // events made with make() takes no allocation here.
    void post(SharedPtr<Event> event) override;
    // Any thread. Cancels the receiver's events that are not yet taken for
    // delivery.
    void unregisterRcvr(EventReceiver* receiver) override;
    // Any thread. Ends the owner thread's message loop.
    void post_quit(int4 exit_code) override;

    LResult on_message(uint4 message, WParam wparam, LParam lparam) override;

    uint4 get_owner_thread_id() const { return owner_thread_id; }

private:
    using EventList = std::list<SharedPtr<Event>>;

    // Under the queue lock: posts the dispatch message.
    void post_dispatch_message();
    // Under the queue lock, after an event joined the pending list: the
    // dispatch message, unless one posted a moment ago still waits.
    void request_dispatch();

    Win32::Win32CriticalSection queue_lock;
    EventList pending;        // guarded by queue_lock
    EventList delivering;     // owner thread only
    // Nodes whose events went out, emptied (moved from, owning nothing):
    // the owner thread keeps them in `recycled` and hands them to `spare`,
    // where posts take them, when it next takes the pending list.
    EventList spare;          // guarded by queue_lock
    EventList recycled;       // owner thread only
    static constexpr std::size_t spare_limit = 64;
    bool posted;              // guarded by queue_lock
    const bool nested_delivery;
    uint4 last_post_tick;     // guarded by queue_lock
    const uint4 owner_thread_id;
    uint4 delivery_depth;     // owner thread only: on_message calls delivering now
};

} // namespace Tev
