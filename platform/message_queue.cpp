#include "platform/message_queue.h"

#include "platform/last_error.h"
#include "platform/socket_waits.h"
#include "platform/text.h"
#include "platform/thread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace Tev::Platform {

namespace {

struct WindowClass {
    std::string name;
    WindowProc proc;
};

struct ThreadQueue;

struct WindowRecord {
    WindowHandle handle = 0;
    std::shared_ptr<WindowClass> window_class;
    std::string title;
    std::uint32_t owner = 0;
    std::weak_ptr<ThreadQueue> queue;
    std::atomic<std::intptr_t> user_data{0};
    std::atomic<bool> alive{true};
};

struct Queued {
    Message message;
    std::shared_ptr<WindowRecord> window;   // null for thread messages
};

// First in, first out, in one array that doubles when full and keeps its
// room: a steady flow of messages takes no allocation (a double-ended queue
// takes one every few messages, as its blocks fill and empty).
template <typename T>
class Ring {
public:
    // Room from the start, as a queue had: the first message posted to a
    // thread takes no allocation (a post that meets no memory fails).
    Ring() : slots(16) {}

    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    T& front() { return slots[head]; }
    void push_back(T&& item)
    {
        if (count == slots.size())
            grow();
        slots[(head + count) % slots.size()] = std::move(item);
        ++count;
    }
    // The slot is emptied at once, so what the item holds goes with it.
    void pop_front()
    {
        slots[head] = T();
        head = (head + 1) % slots.size();
        --count;
    }

private:
    void grow()
    {
        std::vector<T> larger(slots.size() * 2);
        for (std::size_t i = 0; i < count; ++i)
            larger[i] = std::move(slots[(head + i) % slots.size()]);
        slots.swap(larger);
        head = 0;
    }

    std::vector<T> slots;
    std::size_t head = 0;
    std::size_t count = 0;
};

// Messages a thread with sockets takes before it looks at its sockets again
// although its queue never ran empty, so that their notices are not held
// back behind a steady stream of posts.
constexpr unsigned messages_between_socket_looks = 32;

// The owning thread's wait for a post. A post wakes it only when it waits
// (one system call, made after the queue's lock is let go), and the thread
// takes the lock again as any taker does: a condition variable takes it back
// marked as contended, so that every wake-up cost a second, useless system
// call on letting it go, on the path of every message between two threads.
class ArrivalWait {
public:
    // Under the queue's lock: the thread is about to wait; the ticket to
    // wait on.
    std::uint32_t prepare()
    {
        waiting = true;
        return arrivals.load(std::memory_order_acquire);
    }
    // Under the queue's lock, after an item was queued: whether the caller
    // must wake the thread (after letting the lock go).
    bool claim()
    {
        if (!waiting)
            return false;
        waiting = false;
        arrivals.fetch_add(1, std::memory_order_release);
        return true;
    }
    // Under the queue's lock, once the thread has woken (or timed out).
    void done() { waiting = false; }
    // Without the lock: sleeps unless a post came after the ticket was
    // taken; wakes on a post, a signal or the deadline (none: max).
    void sleep(std::uint32_t ticket, std::chrono::steady_clock::time_point deadline)
    {
        timespec until{};
        timespec* limit = nullptr;
        if (deadline != std::chrono::steady_clock::time_point::max()) {
            // The steady clock is the monotonic clock the futex measures by.
            auto since = deadline.time_since_epoch();
            if (since.count() < 0)
                return;
            auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
            until.tv_sec = static_cast<time_t>(secs.count());
            until.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs).count());
            limit = &until;
        }
        ::syscall(SYS_futex, futex_word(), FUTEX_WAIT_BITSET_PRIVATE, ticket, limit, nullptr, FUTEX_BITSET_MATCH_ANY);
    }
    // Without the lock, after claim() said so.
    void wake() { ::syscall(SYS_futex, futex_word(), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }

private:
    std::uint32_t* futex_word()
    {
        static_assert(sizeof(arrivals) == sizeof(std::uint32_t) && std::atomic<std::uint32_t>::is_always_lock_free);
        return reinterpret_cast<std::uint32_t*>(&arrivals);
    }

    std::atomic<std::uint32_t> arrivals{0};   // counts the wakes claimed
    bool waiting = false;                     // under the queue's lock
};

struct ThreadQueue {
    std::uint32_t thread_id = 0;
    std::mutex lock;
    ArrivalWait arrival;
    Ring<Queued> items;
    std::shared_ptr<QueueWaker> waker;
    bool wake_outstanding = false;
    // The thread's sockets, made when the first is selected to one of its
    // windows; the thread waits in it unless it has a waker.
    std::shared_ptr<SocketWaits::WaitSet> sockets;
    bool waiting_in_sockets = false;   // a post has to wake the set
    unsigned taken_since_socket_look = 0;

    // Appends and, when a waker is installed and none is outstanding, returns
    // it so that the caller wakes it after leaving the lock.
    std::shared_ptr<QueueWaker> push(Queued item)
    {
        std::shared_ptr<QueueWaker> waking;
        std::shared_ptr<SocketWaits::WaitSet> waiting;
        bool wake_thread = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            items.push_back(std::move(item));
            wake_thread = arrival.claim();
            waking = claim_wake();
            // The thread itself posts while it handles its sockets' reports
            // (their notices): it waits in nothing then, and a wake would
            // only cost its next wait a return and two calls of the system.
            if (waiting_in_sockets && thread_id != current_thread_id()) {
                waiting_in_sockets = false;
                waiting = sockets;
            }
        }
        // After the lock: a waiter woken under it would only block again on
        // the lock (callers hold the queue alive).
        if (wake_thread)
            arrival.wake();
        if (waiting)
            SocketWaits::wake(*waiting);
        return waking;
    }

    // Under the lock: whether the thread waits in its socket set (rather
    // than on the condition).
    bool waits_in_sockets() const { return sockets && !waker; }

    // With the lock held by guard: turns what the thread's sockets report
    // into queued notices, waiting for them until the deadline when the
    // queue is empty (not at all without one). The lock is let go meanwhile.
    void look_at_sockets(std::unique_lock<std::mutex>& guard,
                         std::optional<std::chrono::steady_clock::time_point> deadline)
    {
        taken_since_socket_look = 0;
        std::uint32_t timeout = 0;
        if (deadline && items.empty()) {
            if (*deadline == std::chrono::steady_clock::time_point::max()) {
                timeout = infinite_wait;
            } else {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
                timeout = std::uint32_t(std::clamp<std::int64_t>(left.count(), 0, infinite_wait - 1));
            }
        }
        auto set = sockets;
        waiting_in_sockets = timeout != 0;
        guard.unlock();
        SocketWaits::take_reports(*set, timeout);
        guard.lock();
        waiting_in_sockets = false;
    }

    // With the lock held by guard: waits until a message is queued or the
    // deadline passes (max: no limit); false on time-out. Sockets of the
    // thread are looked at on the way.
    bool wait_for_items(std::unique_lock<std::mutex>& guard, std::chrono::steady_clock::time_point deadline)
    {
        for (;;) {
            if (waits_in_sockets() && taken_since_socket_look >= messages_between_socket_looks)
                look_at_sockets(guard, std::nullopt);
            drop_dead_front();
            if (!items.empty())
                return true;
            if (waits_in_sockets()) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    look_at_sockets(guard, std::nullopt);
                    drop_dead_front();
                    return !items.empty();
                }
                look_at_sockets(guard, deadline);
            } else {
                if (deadline != std::chrono::steady_clock::time_point::max() &&
                    std::chrono::steady_clock::now() >= deadline) {
                    drop_dead_front();
                    return !items.empty();
                }
                std::uint32_t const ticket = arrival.prepare();
                guard.unlock();
                arrival.sleep(ticket, deadline);
                guard.lock();
                arrival.done();
            }
        }
    }

    // Under the lock: takes the front message (the queue holds one).
    Message take()
    {
        ++taken_since_socket_look;
        Message message = items.front().message;
        items.pop_front();
        return message;
    }

    // Under the lock: the waker to call now, if any.
    std::shared_ptr<QueueWaker> claim_wake()
    {
        if (!waker || wake_outstanding)
            return nullptr;
        wake_outstanding = true;
        return waker;
    }

    // Under the lock: drops messages for windows that are gone from the front.
    void drop_dead_front()
    {
        while (!items.empty() && items.front().window && !items.front().window->alive.load())
            items.pop_front();
    }
};

// Process-wide registry; built on first use and never destroyed.
struct Registry {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<WindowClass>> classes;   // key: upper-case name
    std::map<WindowHandle, std::shared_ptr<WindowRecord>> windows;
    std::map<std::uint32_t, std::shared_ptr<ThreadQueue>> queues;
    std::map<std::string, std::uint32_t> message_names;           // key: upper-case name
    WindowHandle next_handle = 0x10000;
};

Registry& registry()
{
    static auto* r = new Registry;
    return *r;
}

// Removes the thread's queue and its windows when the thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;

    ~QueueHolder()
    {
        if (!queue)
            return;
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.queues.find(queue->thread_id);
        if (it != r.queues.end() && it->second == queue)
            r.queues.erase(it);
        for (auto w = r.windows.begin(); w != r.windows.end();) {
            if (w->second->owner == queue->thread_id) {
                w->second->alive.store(false);
                w = r.windows.erase(w);
            } else {
                ++w;
            }
        }
    }
};

ThreadQueue& my_queue()
{
    thread_local QueueHolder holder;
    if (!holder.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->thread_id = current_thread_id();
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        r.queues[queue->thread_id] = queue;
        holder.queue = queue;
    }
    return *holder.queue;
}

std::shared_ptr<WindowRecord> find_window(WindowHandle window)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.windows.find(window);
    return it == r.windows.end() ? nullptr : it->second;
}

// The thread's queue; null when it has none.
std::shared_ptr<ThreadQueue> find_queue(std::uint32_t thread_id)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.queues.find(thread_id);
    return it == r.queues.end() ? nullptr : it->second;
}

void wake(const std::shared_ptr<QueueWaker>& waker)
{
    if (waker)
        waker->wake();
}

} // namespace

std::uint32_t register_window_message(const std::string& name)
{
    if (name.empty())
        return 0;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::string key = upper_ascii(name);
    auto it = r.message_names.find(key);
    if (it != r.message_names.end())
        return it->second;
    std::uint32_t id = first_registered_message + static_cast<std::uint32_t>(r.message_names.size());
    if (id > 0xFFFF)
        return 0;
    r.message_names[key] = id;
    return id;
}

bool register_window_class(const std::string& name, WindowProc proc)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::string key = upper_ascii(name);
    if (name.empty() || proc == nullptr) {
        set_last_error(EINVAL);
        return false;
    }
    if (r.classes.count(key)) {
        set_last_error(EEXIST);
        return false;
    }
    r.classes[key] = std::make_shared<WindowClass>(WindowClass{name, proc});
    return true;
}

bool unregister_window_class(const std::string& name)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.classes.find(upper_ascii(name));
    if (it == r.classes.end()) {
        set_last_error(ENOENT);
        return false;
    }
    for (auto& w : r.windows) {
        if (w.second->window_class == it->second) {
            set_last_error(EBUSY);
            return false;
        }
    }
    r.classes.erase(it);
    return true;
}

WindowHandle create_window(const std::string& class_name, const std::string& title)
{
    ThreadQueue& queue = my_queue();
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto cls = r.classes.find(upper_ascii(class_name));
    if (cls == r.classes.end()) {
        set_last_error(ENOENT);
        return 0;
    }
    auto record = std::make_shared<WindowRecord>();
    record->handle = r.next_handle++;
    record->window_class = cls->second;
    record->title = title;
    record->owner = queue.thread_id;
    record->queue = r.queues[queue.thread_id];
    r.windows[record->handle] = record;
    return record->handle;
}

bool destroy_window(WindowHandle window)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.windows.find(window);
    if (it == r.windows.end()) {
        set_last_error(EBADF);
        return false;
    }
    it->second->alive.store(false);
    r.windows.erase(it);
    return true;
}

bool is_window(WindowHandle window) { return window != 0 && find_window(window) != nullptr; }

std::uint32_t window_thread_id(WindowHandle window)
{
    auto record = find_window(window);
    return record ? record->owner : 0;
}

bool set_window_user_data(WindowHandle window, std::intptr_t data)
{
    auto record = find_window(window);
    if (!record) {
        set_last_error(EBADF);
        return false;
    }
    record->user_data.store(data);
    return true;
}

std::intptr_t get_window_user_data(WindowHandle window)
{
    auto record = find_window(window);
    return record ? record->user_data.load() : 0;
}

std::string get_window_class_name(WindowHandle window)
{
    auto record = find_window(window);
    return record ? record->window_class->name : std::string();
}

std::string get_window_text(WindowHandle window)
{
    auto record = find_window(window);
    return record ? record->title : std::string();
}

LResult def_window_proc(WindowHandle, std::uint32_t, WParam, LParam) { return 0; }

bool post_message(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam)
{
    auto record = find_window(window);
    std::shared_ptr<ThreadQueue> queue = record ? record->queue.lock() : nullptr;
    if (!queue) {
        set_last_error(EBADF);
        return false;
    }
    wake(queue->push(Queued{Message{window, message, wparam, lparam}, record}));
    return true;
}

bool post_thread_message(std::uint32_t thread_id, std::uint32_t message, WParam wparam, LParam lparam)
{
    std::shared_ptr<ThreadQueue> queue = find_queue(thread_id);
    if (!queue) {
        set_last_error(ESRCH);
        return false;
    }
    wake(queue->push(Queued{Message{0, message, wparam, lparam}, nullptr}));
    return true;
}

void post_quit_message(int exit_code)
{
    ThreadQueue& queue = my_queue();
    wake(queue.push(Queued{Message{0, message_quit, static_cast<WParam>(exit_code), 0}, nullptr}));
}

void ensure_message_queue() { my_queue(); }

bool get_message(Message& message)
{
    ThreadQueue& queue = my_queue();
    std::unique_lock<std::mutex> guard(queue.lock);
    queue.wait_for_items(guard, std::chrono::steady_clock::time_point::max());
    message = queue.take();
    return message.message != message_quit;
}

bool peek_message(Message& message)
{
    ThreadQueue& queue = my_queue();
    std::unique_lock<std::mutex> guard(queue.lock);
    // A deadline already passed: looks at the sockets without waiting.
    if (!queue.wait_for_items(guard, std::chrono::steady_clock::time_point::min()))
        return false;
    message = queue.take();
    return true;
}

bool wait_message(std::uint32_t timeout_ms)
{
    ThreadQueue& queue = my_queue();
    std::unique_lock<std::mutex> guard(queue.lock);
    auto deadline = timeout_ms == infinite_wait
                        ? std::chrono::steady_clock::time_point::max()
                        : std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    return queue.wait_for_items(guard, deadline);
}

LResult dispatch_message(const Message& message)
{
    if (message.window == 0)
        return 0;
    auto record = find_window(message.window);
    if (!record || record->owner != current_thread_id())
        return 0;
    return record->window_class->proc(message.window, message.message, message.wparam, message.lparam);
}

int run_message_loop()
{
    Message message;
    while (get_message(message))
        dispatch_message(message);
    return static_cast<int>(message.wparam);
}

bool pump_messages_until(const std::function<bool()>& done, std::uint32_t timeout_ms)
{
    ThreadQueue& queue = my_queue();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (done())
            return true;
        Message message;
        {
            std::unique_lock<std::mutex> guard(queue.lock);
            // The last look at done() is taken outside the lock: it may post
            // to this queue or pump it itself.
            if (!queue.wait_for_items(guard, deadline) || queue.items.front().message.message == message_quit)
                break;
            message = queue.take();
        }
        dispatch_message(message);
        // A queue that never runs dry (each message posting the next) would
        // otherwise hold the pump past its time.
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return done();
}

void set_queue_waker(std::shared_ptr<QueueWaker> waker)
{
    ThreadQueue& queue = my_queue();
    std::shared_ptr<QueueWaker> now;
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        changed = (queue.waker == nullptr) != (waker == nullptr);
        queue.waker = std::move(waker);
        queue.wake_outstanding = false;
        if (!queue.items.empty())
            now = queue.claim_wake();
    }
    // The toolkit's loop does not wait in the thread's socket set: the
    // reactor takes its sockets over while the waker is there.
    if (changed)
        SocketWaits::rehome_thread_sockets(queue.thread_id);
    wake(now);
}

std::optional<int> dispatch_pending_messages(std::chrono::milliseconds budget)
{
    ThreadQueue& queue = my_queue();
    const auto started = std::chrono::steady_clock::now();
    std::size_t batch = 0;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        queue.wake_outstanding = false;
        queue.drop_dead_front();
        batch = queue.items.size();
    }
    for (std::size_t handled = 0;; ++handled) {
        Message message;
        std::shared_ptr<QueueWaker> more;
        bool yield = handled >= batch || (handled > 0 && std::chrono::steady_clock::now() - started >= budget);
        {
            std::lock_guard<std::mutex> guard(queue.lock);
            queue.drop_dead_front();
            if (queue.items.empty())
                return std::nullopt;
            if (yield) {
                // Messages that arrived during the pass, or that the budget
                // left, wait for the next call: the toolkit's own events go
                // first.
                more = queue.claim_wake();
            } else {
                message = queue.items.front().message;
                queue.items.pop_front();
                if (message.message == message_quit)
                    return static_cast<int>(message.wparam);
                // When more wait, make sure the loop will come back for them
                // even if this message's handler runs a nested loop of its own.
                if (!queue.items.empty())
                    more = queue.claim_wake();
            }
        }
        wake(more);
        if (yield)
            return std::nullopt;
        dispatch_message(message);
    }
}

namespace SocketWaits {

std::shared_ptr<WaitSet> thread_wait_set(std::uint32_t thread_id)
{
    std::shared_ptr<ThreadQueue> queue = find_queue(thread_id);
    if (!queue)
        return nullptr;
    std::lock_guard<std::mutex> guard(queue->lock);
    if (queue->waker)
        return nullptr;
    if (!queue->sockets)
        queue->sockets = make_wait_set();
    return queue->sockets;
}

} // namespace SocketWaits

} // namespace Tev::Platform
