// Work that the stand-in engine runs after a delay (answers held back by a
// "delay" fault): a thread of its own waits for each due time and then hands
// the work to the engine's thread. What still waits when it is destroyed is
// dropped.
#pragma once

#include "foundation/int_types.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace Standin {

class DelayedWork {
public:
    // Hands due work to the thread that runs it.
    using Post = std::function<void(std::function<void()>)>;

    explicit DelayedWork(Post post);
    ~DelayedWork();
    DelayedWork(const DelayedWork&) = delete;
    DelayedWork& operator=(const DelayedWork&) = delete;

    void after(uint4 ms, std::function<void()> work);

private:
    void run();

    Post post;
    std::mutex lock;
    std::condition_variable wake;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due;
    bool stopping;
    std::thread thread;
};

} // namespace Standin
