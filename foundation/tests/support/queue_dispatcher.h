// A plain event dispatcher for foundation tests, which cannot use the
// hidden-window dispatcher of the transport layer: posts from any thread are
// queued, and deliver_until() hands them out on the calling thread to
// receivers that are still live and the same object (serial).
#pragma once

#include "foundation/events.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace Tev::Testing {

class QueueDispatcher : public EventDispatcher {
public:
    void post(Event* event) override
    {
        SharedPtr<Event> owner(event);
        uint4 serial = 0;
        if (!EventReceiver::live_serial(event->get_receiver(), serial))
            throw Event::BadPost();
        std::lock_guard<std::mutex> guard(lock);
        queue.push_back(owner);
        ++posts;
        arrived.notify_all();
    }

    void unregisterRcvr(EventReceiver* receiver) override
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto& event : queue)
            if (event->get_receiver() == receiver)
                event->cancel();
    }

    void post_quit(int4) override {}

    // Delivers events as they come until done() holds or the time-out
    // passes; returns done().
    bool deliver_until(const std::function<bool()>& done, uint4 timeout_ms = 5000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!done()) {
            SharedPtr<Event> event;
            {
                std::unique_lock<std::mutex> guard(lock);
                if (!arrived.wait_until(guard, deadline, [&] { return !queue.empty(); })) {
                    guard.unlock();
                    return done();
                }
                event = queue.front();
                queue.pop_front();
            }
            deliver(event);
        }
        return true;
    }

    // Delivers what is queued now, without waiting.
    void deliver_queued()
    {
        for (;;) {
            SharedPtr<Event> event;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (queue.empty())
                    return;
                event = queue.front();
                queue.pop_front();
            }
            deliver(event);
        }
    }

    uint4 post_count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return posts;
    }

    // Called on the delivering thread before each delivery.
    std::function<void(Event&)> before_delivery;

private:
    void deliver(SharedPtr<Event>& event)
    {
        event->set_delivered();
        if (before_delivery)
            before_delivery(*event);
        EventReceiver* receiver = event->get_receiver();
        uint4 serial = 0;
        if (EventReceiver::live_serial(receiver, serial) && serial == event->get_receiver_serial())
            receiver->receive(event);
    }

    std::mutex lock;
    std::condition_variable arrived;
    std::deque<SharedPtr<Event>> queue;
    uint4 posts = 0;
};

// Installs a QueueDispatcher for a scope.
class ScopedQueueDispatcher {
public:
    ScopedQueueDispatcher() : dispatcher(new QueueDispatcher) { EventDispatcher::set_dispatcher(dispatcher); }
    ~ScopedQueueDispatcher() { EventDispatcher::set_dispatcher(nullptr); }
    QueueDispatcher* operator->() { return dispatcher; }

private:
    QueueDispatcher* dispatcher;
};

} // namespace Tev::Testing
