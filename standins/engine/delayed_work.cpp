#include "standins/engine/delayed_work.h"

#include <utility>

namespace Standin {

DelayedWork::DelayedWork(Post post) : post(std::move(post)), stopping(false), thread([this] { run(); }) {}

DelayedWork::~DelayedWork()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        due.clear();
    }
    wake.notify_all();
    thread.join();
}

void DelayedWork::after(uint4 ms, std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        due.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), std::move(work));
    }
    wake.notify_all();
}

void DelayedWork::run()
{
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
        if (due.empty()) {
            wake.wait(guard);
            continue;
        }
        // A copy: the wait reads its time again after waking, when the
        // destructor may have emptied the map.
        const auto first = due.begin()->first;
        if (wake.wait_until(guard, first) == std::cv_status::no_timeout)
            continue;   // something earlier may have come, or the end
        if (due.empty() || due.begin()->first > std::chrono::steady_clock::now())
            continue;
        std::function<void()> work = std::move(due.begin()->second);
        due.erase(due.begin());
        guard.unlock();
        post(std::move(work));
        guard.lock();
    }
}

} // namespace Standin
