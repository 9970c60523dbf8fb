#include "platform/message_queue.h"

#include "platform/last_error.h"
#include "platform/text.h"
#include "platform/thread.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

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

struct ThreadQueue {
    std::uint32_t thread_id = 0;
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Queued> items;
    std::shared_ptr<QueueWaker> waker;
    bool wake_outstanding = false;

    // Appends and, when a waker is installed and none is outstanding, returns
    // it so that the caller wakes it after leaving the lock.
    std::shared_ptr<QueueWaker> push(Queued item)
    {
        std::shared_ptr<QueueWaker> waking;
        {
            std::lock_guard<std::mutex> guard(lock);
            items.push_back(std::move(item));
            waking = claim_wake();
        }
        // After the lock: a waiter woken under it would only block again on
        // the lock (callers hold the queue alive).
        arrived.notify_all();
        return waking;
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
    std::shared_ptr<ThreadQueue> queue;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.queues.find(thread_id);
        if (it != r.queues.end())
            queue = it->second;
    }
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
    for (;;) {
        queue.drop_dead_front();
        if (!queue.items.empty())
            break;
        queue.arrived.wait(guard);
    }
    message = queue.items.front().message;
    queue.items.pop_front();
    return message.message != message_quit;
}

bool peek_message(Message& message)
{
    ThreadQueue& queue = my_queue();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.drop_dead_front();
    if (queue.items.empty())
        return false;
    message = queue.items.front().message;
    queue.items.pop_front();
    return true;
}

bool wait_message(std::uint32_t timeout_ms)
{
    ThreadQueue& queue = my_queue();
    std::unique_lock<std::mutex> guard(queue.lock);
    auto ready = [&] {
        queue.drop_dead_front();
        return !queue.items.empty();
    };
    if (timeout_ms == infinite_wait) {
        queue.arrived.wait(guard, ready);
        return true;
    }
    return queue.arrived.wait_for(guard, std::chrono::milliseconds(timeout_ms), ready);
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
    while (!done()) {
        Message message;
        {
            std::unique_lock<std::mutex> guard(queue.lock);
            auto ready = [&] {
                queue.drop_dead_front();
                return !queue.items.empty();
            };
            if (!queue.arrived.wait_until(guard, deadline, ready))
                return done();
            if (queue.items.front().message.message == message_quit)
                return done();
            message = queue.items.front().message;
            queue.items.pop_front();
        }
        dispatch_message(message);
    }
    return true;
}

void set_queue_waker(std::shared_ptr<QueueWaker> waker)
{
    ThreadQueue& queue = my_queue();
    std::shared_ptr<QueueWaker> now;
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        queue.waker = std::move(waker);
        queue.wake_outstanding = false;
        if (!queue.items.empty())
            now = queue.claim_wake();
    }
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

} // namespace Tev::Platform
