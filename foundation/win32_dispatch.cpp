#include "foundation/win32_dispatch.h"

#include "foundation/text_helpers.h"
#include "foundation/trace.h"
#include "platform/clock.h"
#include "platform/thread.h"

#include <exception>
#include <new>

namespace Tev {

uint4 Win32Dispatch::dispatch_message()
{
    static const uint4 id = Platform::register_window_message("WM_TevWin32Dispatch");
    return id;
}

namespace {
// A dispatch message younger than this (ms) carries later posts as well.
constexpr uint4 coalesce_window = 100;
} // namespace

Win32Dispatch::Win32Dispatch(bool nested_delivery)
    : MessageWindow("Win32 Dispatcher"),
      posted(false),
      nested_delivery(nested_delivery),
      last_post_tick(0),
      owner_thread_id(Platform::current_thread_id()),
      delivery_depth(0)
{
    // Registered here rather than inside the first post, where a failure
    // would only be absorbed.
    dispatch_message();
}

Win32Dispatch::~Win32Dispatch()
{
    // Deleted while still installed: nobody may post to it any more.
    forget_dispatcher(this);
    EventList dropped;
    {
        LockGuard guard(queue_lock);
        dropped.splice(dropped.end(), pending);
        dropped.splice(dropped.end(), delivering);
    }
    // Released outside the lock: an event may own a receiver, whose
    // destructor comes back through unregisterRcvr.
    for (auto& event : dropped)
        event->set_delivered();
}

void Win32Dispatch::post(Event* event)
{
    try {
        // From here on the event is never ours to delete: a shared pointer
        // that cannot be made deletes it before it throws.
        SharedPtr<Event> owner(event);
        post(std::move(owner));
    } catch (Event::BadPost&) {
        throw;
    } catch (std::exception& e) {
        TEV_TRACE(events, "Tev::Win32Dispatch -- post exception=%s", e.what());
        throw Event::BadPost();
    }
}

void Win32Dispatch::post(SharedPtr<Event> event)
{
    uint4 serial = 0;
    if (!EventReceiver::live_serial(event->get_receiver(), serial))
        throw Event::BadPost();
    {
        LockGuard guard(queue_lock);
        if (!spare.empty()) {
            pending.splice(pending.end(), spare, spare.begin());
            pending.back() = std::move(event);
            request_dispatch();
            return;
        }
    }
    EventList item;
    try {
        item.push_back(std::move(event));
    } catch (std::exception& e) {
        TEV_TRACE(events, "Tev::Win32Dispatch -- post exception=%s", e.what());
        throw Event::BadPost();
    }
    LockGuard guard(queue_lock);
    pending.splice(pending.end(), item);
    request_dispatch();
}

void Win32Dispatch::request_dispatch()
{
    if (posted && last_post_tick != 0 && counter_elapsed(last_post_tick) <= coalesce_window)
        return;
    post_dispatch_message();
}

void Win32Dispatch::post_dispatch_message()
{
    last_post_tick = Platform::tick_count();
    try {
        post_message(dispatch_message(), 0, 0);
        posted = true;
    } catch (std::exception& e) {
        // The events wait for the next dispatch message that gets through.
        TEV_TRACE(events, "Tev::Win32Dispatch post failed -- %s", e.what());
    }
}

void Win32Dispatch::unregisterRcvr(EventReceiver* receiver)
{
    LockGuard guard(queue_lock);
    for (auto& event : pending) {
        if (event->get_receiver() == receiver) {
            event->cancel();
            TEV_TRACE(events, "Tev::Win32Dispatch::unregisterRcvr(%p)", static_cast<void*>(receiver));
        }
    }
}

void Win32Dispatch::post_quit(int4 exit_code)
{
    if (owner_thread_id != 0)
        Platform::post_thread_message(owner_thread_id, Platform::message_quit,
                                      static_cast<Platform::WParam>(exit_code), 0);
    else
        Platform::post_quit_message(exit_code);
}

Win32Dispatch::LResult Win32Dispatch::on_message(uint4 message, WParam wparam, LParam lparam)
{
    if (message != dispatch_message())
        return MessageWindow::on_message(message, wparam, lparam);

    // Nested: a delivery further up this thread's stack (a receiver running a
    // modal loop) has not finished its list yet. Counting calls rather than
    // only looking at the list keeps a list left over by a receive() that
    // threw from passing for such a delivery.
    bool nested = delivery_depth > 0 && !delivering.empty();
    {
        LockGuard guard(queue_lock);
        delivering.splice(delivering.end(), pending);
        posted = false;
        if (spare.size() < spare_limit)
            spare.splice(spare.end(), recycled);
    }
    recycled.clear();

    struct Depth {
        Win32Dispatch& self;
        explicit Depth(Win32Dispatch& self) : self(self) { ++self.delivery_depth; }
        ~Depth()
        {
            --self.delivery_depth;
            // Left by an exception from receive(): what is still waiting goes
            // out with a fresh dispatch message.
            if (std::uncaught_exceptions() > 0 && !self.delivering.empty()) {
                LockGuard guard(self.queue_lock);
                self.post_dispatch_message();
            }
        }
    } depth(*this);

    while (!delivering.empty()) {
        if (nested && !nested_delivery)
            return 0;
        SharedPtr<Event> event = std::move(delivering.front());
        recycled.splice(recycled.end(), delivering, delivering.begin());
        event->set_delivered();
        EventReceiver* receiver = event->get_receiver();
        uint4 serial = 0;
        if (EventReceiver::live_serial(receiver, serial) && serial == event->get_receiver_serial())
            receiver->receive(event);
        else
            TEV_TRACE(events, "Event undeliverable -- %p, %p, %u", static_cast<void*>(event.get()),
                        static_cast<void*>(receiver), static_cast<unsigned>(event.use_count()));
    }
    return 0;
}

} // namespace Tev
