/*
 * Exercises the per-thread message queues: window classes and handles, posts from other threads,
 * quit codes, timed waits and pumps, and a waker through which an outside event loop drives the
 * queue. The window tests share one procedure that records each message and its thread in `seen`,
 * then calls `on_seen`, through which a test injects work into the handling. A window's messages
 * are handled on the thread that created it, so a test must pump or dispatch before it looks at
 * `seen`. The fixture resets both globals and registers a class for the test before its body runs.
 */
#include "platform/message_queue.h"

#include "platform/last_error.h"
#include "platform/tests/support/fake_gui_loop.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Tev::Platform;
using Tev::Platform::Testing::FakeGuiLoop;

namespace {

// What the test window procedure saw, for the thread that created it.
struct Seen {
    std::uint32_t thread;
    std::uint32_t message;
    WParam wparam;
    LParam lparam;
};

std::mutex seen_lock;
std::vector<Seen> seen;
// Read and replaced without seen_lock, which holds as long as the procedure runs on the thread
// that sets it.
std::function<void(const Message&)> on_seen;

LResult recording_proc(WindowHandle window, std::uint32_t message, WParam wparam, LParam lparam)
{
    {
        // The guard's block ends before on_seen is called. A handler may run a nested loop that
        // enters this procedure again, and taking a std::mutex twice on one thread would deadlock.
        std::lock_guard<std::mutex> guard(seen_lock);
        seen.push_back({current_thread_id(), message, wparam, lparam});
    }
    if (on_seen)
        on_seen(Message{window, message, wparam, lparam});
    // One more than the message id, so that a test can tell the procedure's own result from a
    // default 0: message 0x1234 gives 0x1235.
    return static_cast<LResult>(message) + 1;
}

std::size_t seen_count()
{
    std::lock_guard<std::mutex> guard(seen_lock);
    return seen.size();
}

struct Windows : ::testing::Test {
    // Named after the running test because a name can be registered only once and the destructor
    // leaves the class registered.
    std::string class_name = "TestWindows::" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Windows()
    {
        seen.clear();
        on_seen = nullptr;
        EXPECT_TRUE(register_window_class(class_name, &recording_proc));
    }
    ~Windows() override
    {
        Message m;
        // The tests share a thread and therefore its queue; whatever one leaves behind would show
        // up in the next.
        while (peek_message(m)) {
        }
    }
};

} // namespace

TEST(RegisteredMessages, OneIdPerNameFromC000)
{
    std::uint32_t a = register_window_message("WM_TestQueueA");
    std::uint32_t b = register_window_message("WM_TestQueueB");
    // Valid ids run from first_registered_message to 0xFFFF, so the 0 returned for an empty name
    // cannot be mistaken for one.
    EXPECT_GE(a, first_registered_message);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(register_window_message("WM_TestQueueA"), a);
    EXPECT_EQ(register_window_message("wm_testqueuea"), a) << "letter case is ignored";
    EXPECT_EQ(register_window_message(""), 0u);

    std::atomic<std::uint32_t> from_thread{0};
    std::thread other([&] { from_thread = register_window_message("WM_TestQueueB"); });
    other.join();
    EXPECT_EQ(from_thread.load(), b) << "the ids are process-wide";
}

TEST_F(Windows, ClassRegistrationRules)
{
    // The fixture's constructor has already registered this name, so this is the second
    // registration and must fail.
    EXPECT_FALSE(register_window_class(class_name, &recording_proc));
    EXPECT_EQ(get_last_error(), std::uint32_t(EEXIST));
    EXPECT_EQ(create_window("NoSuchClass", "x"), 0u);
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));

    WindowHandle w = create_window(class_name, "title");
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(is_window(w));
    EXPECT_EQ(get_window_class_name(w), class_name);
    EXPECT_EQ(get_window_text(w), "title");
    EXPECT_EQ(window_thread_id(w), current_thread_id());
    EXPECT_EQ(get_window_user_data(w), 0);
    EXPECT_TRUE(set_window_user_data(w, 1234));
    EXPECT_EQ(get_window_user_data(w), 1234);

    // A class stays in use until its last window is destroyed. The same call succeeds further
    // down, once `w` is gone, and a repeat then finds no class at all.
    EXPECT_FALSE(unregister_window_class(class_name)) << "a window of the class exists";
    EXPECT_EQ(get_last_error(), std::uint32_t(EBUSY));
    EXPECT_TRUE(destroy_window(w));
    EXPECT_FALSE(is_window(w));
    EXPECT_FALSE(destroy_window(w));
    EXPECT_EQ(get_window_text(w), "");
    EXPECT_TRUE(unregister_window_class(class_name));
    EXPECT_FALSE(unregister_window_class(class_name));
    EXPECT_EQ(get_last_error(), std::uint32_t(ENOENT));
}

TEST_F(Windows, PostsFromManyThreadsArriveOnTheOwnerInEachThreadsOrder)
{
    WindowHandle w = create_window(class_name, "");
    constexpr int threads = 4;
    constexpr int per_thread = 300;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        // Each poster sends its own number as wparam and its running count as lparam, from which
        // the receiver can check the order per poster.
        posters.emplace_back([w, t] {
            for (int i = 0; i < per_thread; ++i)
                ASSERT_TRUE(post_message(w, message_user, static_cast<WParam>(t), i));
        });
    }
    // Pumps while the posters are still at work, until all 4 * 300 = 1200 messages have been
    // handled.
    ASSERT_TRUE(pump_messages_until([] { return seen_count() == threads * per_thread; }, 10000));
    for (auto& p : posters)
        p.join();
    // Holds the count expected next from each poster; a missing entry starts at 0. Poster 2 must
    // deliver 0, 1, 2 and so on, while messages of different posters may interleave in any way.
    std::map<WParam, LParam> next;
    for (const Seen& s : seen) {
        EXPECT_EQ(s.thread, current_thread_id());
        EXPECT_EQ(s.lparam, next[s.wparam]++) << "poster " << s.wparam;
    }
    destroy_window(w);
}

TEST_F(Windows, ADestroyedWindowTakesNoPostsAndLosesQueuedOnes)
{
    WindowHandle w = create_window(class_name, "");
    ASSERT_TRUE(post_message(w, message_user, 1, 0));
    ASSERT_TRUE(destroy_window(w));
    EXPECT_FALSE(post_message(w, message_user, 2, 0));
    EXPECT_EQ(get_last_error(), std::uint32_t(EBADF));
    EXPECT_FALSE(post_message(0, message_user, 2, 0));
    Message m;
    EXPECT_FALSE(peek_message(m)) << "the queued message went with its window";

    // The first window is already gone here, so a recycled handle value would show. With fresh
    // values, a stale handle cannot reach a newer window.
    WindowHandle again = create_window(class_name, "");
    EXPECT_NE(again, w) << "handles are not reused";
    destroy_window(again);
}

TEST_F(Windows, DispatchReturnsTheProcedureResult)
{
    WindowHandle w = create_window(class_name, "");
    post_message(w, 0x1234, 0, 0);
    Message m;
    ASSERT_TRUE(peek_message(m));
    EXPECT_EQ(m.window, w);
    EXPECT_EQ(dispatch_message(m), 0x1235);
    // Without a window there is no procedure to call, so the result is 0 and not the message id
    // plus one.
    EXPECT_EQ(dispatch_message(Message{0, message_user, 0, 0}), 0) << "thread message";
    destroy_window(w);
    // `m` still carries the old handle; dispatching it must find no window and must not reach the
    // procedure.
    EXPECT_EQ(dispatch_message(m), 0) << "gone window";
    EXPECT_EQ(def_window_proc(w, 1, 2, 3), 0);
}

TEST_F(Windows, AWindowIsHandledOnlyOnItsOwnThread)
{
    WindowHandle w = 0;
    std::thread owner([&] {
        w = create_window(class_name, "");
        // Queued before the loop starts, so run_message_loop returns at once and the thread ends
        // without destroying its window.
        post_quit_message(0);
        run_message_loop();
    });
    owner.join();
    EXPECT_FALSE(is_window(w)) << "the window went with its thread";
}

TEST(ThreadMessages, QuitEndsTheLoopOfAWorkerWithItsCode)
{
    std::atomic<std::uint32_t> worker_id{0};
    std::atomic<int> exit_code{-1};
    std::atomic<int> user_messages{0};
    std::thread worker([&] {
        // The queue must exist before the id is published: the main thread posts as soon as it
        // sees a non-zero id, and a post to a thread without a queue fails.
        ensure_message_queue();
        worker_id = current_thread_id();
        Message m;
        while (get_message(m))
            if (m.message == message_user)
                ++user_messages;
        // get_message returns false for the quit message but still fills `m`, whose wparam carries
        // the exit code.
        exit_code = static_cast<int>(m.wparam);
    });
    while (worker_id.load() == 0)
        std::this_thread::yield();
    EXPECT_TRUE(post_thread_message(worker_id, message_user, 0, 0));
    EXPECT_TRUE(post_thread_message(worker_id, message_quit, 7, 0));
    worker.join();
    EXPECT_EQ(exit_code.load(), 7);
    EXPECT_EQ(user_messages.load(), 1) << "posted before the quit, so taken first";
    EXPECT_FALSE(post_thread_message(worker_id, message_user, 0, 0)) << "the queue went with the thread";
    EXPECT_EQ(get_last_error(), std::uint32_t(ESRCH));
}

TEST(ThreadMessages, AHandOverBetweenTwoWaitingThreadsLosesNoWakeUpAndKeepsTheOrder)
{
    // Two threads hand a count back and forth, each waiting for the other's
    // post every time: one without a limit, the other in turns without one
    // and with deadlines of a millisecond that often run out just as the
    // post comes. A lost wake-up stalls the exchange for good.
    constexpr int rounds = 10000;
    std::atomic<std::uint32_t> echo_id{0};
    std::promise<std::pair<int, int>> finished;
    auto result = finished.get_future();
    std::thread echo([&echo_id] {
        ensure_message_queue();
        echo_id = current_thread_id();
        Message m;
        // Sends each number back to the thread whose id came in lparam, until the quit arrives.
        while (get_message(m))
            EXPECT_TRUE(post_thread_message(static_cast<std::uint32_t>(m.lparam), message_user, m.wparam, 0));
    });
    std::thread driver([&echo_id, &finished] {
        ensure_message_queue();
        while (echo_id.load() == 0)
            std::this_thread::yield();
        int out_of_order = 0;
        int timed_out = 0;
        for (int i = 0; i < rounds; ++i) {
            post_thread_message(echo_id, message_user, WParam(i), LParam(current_thread_id()));
            Message m;
            // Even rounds block in get_message without a limit. Odd rounds wait a millisecond at a
            // time, and since wait_message only reports that something is queued, peek_message
            // then takes it.
            if (i % 2 == 0) {
                get_message(m);
            } else {
                while (!wait_message(1))
                    ++timed_out;
                peek_message(m);
            }
            // Only one number is under way at a time, so the answer taken in round i must carry i;
            // anything else was lost, doubled or swapped.
            if (m.message != message_user || m.wparam != WParam(i))
                ++out_of_order;
        }
        post_thread_message(echo_id, message_quit, 0, 0);
        finished.set_value({out_of_order, timed_out});
    });
    // Waits on the future because a join has no time limit. The driver sets the result after
    // posting the quit, so once it is ready both threads are about to end.
    if (result.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        echo.detach();   // stalled for good; the process ends with them
        driver.detach();
        FAIL() << "a wake-up was lost";
    }
    driver.join();
    echo.join();
    EXPECT_EQ(result.get().first, 0) << "every answer in its turn";
}

TEST(ThreadMessages, RunMessageLoopReturnsTheExitCode)
{
    // The quit is queued before the loop runs and must be kept for it.
    post_quit_message(3);
    EXPECT_EQ(run_message_loop(), 3);
}

TEST(ThreadMessages, PumpStopsAtTimeOutAndLeavesAQuitQueued)
{
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(pump_messages_until([] { return false; }, 40));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(40));

    post_quit_message(5);
    // The condition never holds, so only the quit can end this pump before its five seconds. It
    // returns false and leaves the quit for the loop outside, which has to end as well.
    EXPECT_FALSE(pump_messages_until([] { return false; }, 5000));
    EXPECT_TRUE(wait_message(0));
    Message m;
    EXPECT_FALSE(get_message(m)) << "the quit is still there";
    EXPECT_EQ(m.wparam, 5u);
    // The quit was taken by get_message just above and is delivered once, so the queue is empty
    // and the wait runs out.
    EXPECT_FALSE(wait_message(10));
}

TEST(ThreadMessages, APumpsLastCheckMayPostToItsQueueAndPumpIt)
{
    // A check that asks a peer posts to its own thread and pumps for the
    // answer. Once the pump's time is up it looks at the check a last time,
    // and that look must not hold the queue.
    std::promise<std::pair<bool, int>> finished;
    auto result = finished.get_future();
    std::thread pumping([&finished] {
        int checks = 0;
        // The first look answers false. Its nested pump has taken the message it posted, so the
        // outer pump finds nothing to do and waits out its 20 ms; the second look is the last one
        // and answers true.
        bool done = pump_messages_until(
            [&checks] {
                ++checks;
                EXPECT_TRUE(post_thread_message(current_thread_id(), message_user, 0, 0));
                pump_messages_until([] { return false; }, 1);
                return checks == 2;
            },
            20);
        finished.set_value({done, checks});
    });
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        pumping.detach();   // blocked for good; the process ends with it
        FAIL() << "the pump's last check blocked on its own queue";
    }
    pumping.join();
    auto [done, checks] = result.get();
    EXPECT_TRUE(done) << "the last look's answer is the pump's";
    EXPECT_EQ(checks, 2);
}

TEST_F(Windows, AWakerDrivesTheQueueAndNestedLoopsKeepItFlowing)
{
    auto loop = std::make_shared<FakeGuiLoop>();
    WindowHandle w = create_window(class_name, "");
    set_queue_waker(loop);

    // The handler of message 1 runs a nested (modal) loop until message 3
    // has been handled inside it.
    std::vector<std::uint32_t> order;
    bool nested_done = false;
    // Message 1 enters the nested loop with order at size 1. Messages 2 and 3 are handled inside
    // it and bring the size to 3, which ends the nested loop and then the outer one. The queue
    // must therefore wake the loop again while message 1 is still being handled, or the nested
    // loop would sit out its 5 seconds.
    on_seen = [&](const Message& m) {
        order.push_back(static_cast<std::uint32_t>(m.wparam));
        if (m.wparam == 1)
            nested_done = loop->run_until([&] { return order.size() >= 3; }, 5000);
    };
    std::thread poster([w] {
        for (WParam i = 1; i <= 3; ++i)
            post_message(w, message_user, i, 0);
    });
    // Joined before the loop runs, so messages 2 and 3 are already queued behind message 1 when
    // its handler starts.
    poster.join();
    ASSERT_TRUE(loop->run_until([&] { return order.size() == 3; }, 5000));
    EXPECT_TRUE(nested_done) << "messages queued behind the modal one reached the nested loop";
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 3}));

    std::optional<int> quit;
    post_quit_message(9);
    // The condition never holds; the loop must end through the quit and hand its code out in the
    // last argument.
    loop->run_until([] { return false; }, 5000, &quit);
    ASSERT_TRUE(quit.has_value());
    EXPECT_EQ(*quit, 9);

    set_queue_waker(nullptr);
    destroy_window(w);
}

TEST_F(Windows, OneWakePerBurstWhileNoneIsOutstanding)
{
    auto loop = std::make_shared<FakeGuiLoop>();
    WindowHandle w = create_window(class_name, "");
    post_message(w, message_user, 0, 0);
    set_queue_waker(loop);
    EXPECT_EQ(loop->wakes.load(), 1) << "installing with messages queued wakes at once";
    // The first wake has not been answered, as the loop has not run yet, so these two posts add
    // none. That single wake must then bring all three messages through.
    post_message(w, message_user, 0, 0);
    post_message(w, message_user, 0, 0);
    EXPECT_EQ(loop->wakes.load(), 1);
    ASSERT_TRUE(loop->run_until([] { return seen_count() == 3; }, 5000));
    set_queue_waker(nullptr);
    destroy_window(w);
}

// Every message handled posts the next, so the queue never runs dry: a pump
// still ends when its time is up, whichever way the thread pumps. (The flow
// stops by itself after a few seconds, so a pump that ignores its time
// fails here instead of hanging.)
TEST_F(Windows, AStreamOfMessagesHoldsNoPumpPastItsTime)
{
    // A way to pump and its name for the failure text. run returns whether the condition was met,
    // which is false for both, as their conditions never hold.
    struct Pump {
        const char* what;
        std::function<bool(std::uint32_t timeout_ms)> run;
    };
    auto loop = std::make_shared<FakeGuiLoop>();
    const Pump pumps[] = {
        {"pump_messages_until", [](std::uint32_t ms) { return pump_messages_until([] { return false; }, ms); }},
        {"a toolkit's loop", [&](std::uint32_t ms) {
             set_queue_waker(loop);
             bool done = loop->run_until([] { return false; }, int(ms));
             set_queue_waker(nullptr);
             return done;
         }},
    };
    WindowHandle w = create_window(class_name, "");
    for (const Pump& pump : pumps) {
        SCOPED_TRACE(pump.what);
        // The flow lasts 4 seconds and the pump gets 200 ms. One that goes on until the queue is
        // dry takes about 4 seconds and misses the 2 second bound below.
        const auto flow_ends = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        on_seen = [w, flow_ends](const Message&) {
            if (std::chrono::steady_clock::now() < flow_ends)
                post_message(w, message_user, 0, 0);
        };
        // Starts the chain: the handler posts a successor for each message until flow_ends.
        post_message(w, message_user, 0, 0);
        auto before = std::chrono::steady_clock::now();
        std::size_t seen_before = seen_count();
        EXPECT_FALSE(pump.run(200));
        auto took = std::chrono::steady_clock::now() - before;
        EXPECT_GE(took, std::chrono::milliseconds(200));
        EXPECT_LT(took, std::chrono::milliseconds(2000)) << "the pump ran on while messages came";
        EXPECT_GT(seen_count(), seen_before + 1) << "the flow was handled meanwhile";
        on_seen = nullptr;
        // Peeking takes messages without dispatching them, so the last one goes without posting a
        // successor and the next pump starts with an empty queue.
        Message m;
        while (peek_message(m)) {
        }
    }
    destroy_window(w);
}

TEST_F(Windows, APassHandlesWhatWasQueuedWhenItBeganAndAsksForMore)
{
    auto loop = std::make_shared<FakeGuiLoop>();
    WindowHandle w = create_window(class_name, "");
    // Every message handled posts the next one: a stream that never runs dry.
    on_seen = [w](const Message&) { post_message(w, message_user, 0, 0); };
    for (int i = 0; i < 5; ++i)
        post_message(w, message_user, 0, 0);
    set_queue_waker(loop);
    // Read after the waker is installed, because installing it with messages queued causes a wake
    // of its own.
    int wakes_before = loop->wakes.load();

    // A budget of an hour rules out time as the reason to stop. Five messages are queued at the
    // start and five are handled; their five successors stay queued. The empty result means that
    // no quit was met.
    EXPECT_FALSE(dispatch_pending_messages(std::chrono::hours(1)).has_value());
    EXPECT_EQ(seen_count(), 5u) << "messages posted during the pass wait for the next one";
    EXPECT_EQ(loop->wakes.load(), wakes_before + 1) << "one fresh wake for what is left";
    EXPECT_TRUE(wait_message(0));

    on_seen = nullptr;
    set_queue_waker(nullptr);
    destroy_window(w);
}

TEST_F(Windows, APassStopsWhenItsBudgetIsSpentButHandlesOneAtLeast)
{
    // With no budget exactly one message is handled, so a pass always makes progress. With 10 ms
    // at 2 ms or more each, about five fit; the bound of 50 leaves room and is still far from the
    // 100 queued.
    struct Case {
        std::chrono::milliseconds budget;
        std::size_t at_least;
        std::size_t at_most;
    };
    // Each message takes 2 ms or more, so 100 of them far outlast a 10 ms budget.
    const Case cases[] = {
        {std::chrono::milliseconds(0), 1, 1},
        {std::chrono::milliseconds(10), 1, 50},
    };
    WindowHandle w = create_window(class_name, "");
    on_seen = [](const Message&) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    for (const Case& c : cases) {
        seen.clear();
        for (int i = 0; i < 100; ++i)
            post_message(w, message_user, 0, 0);
        // A fresh loop for each case, so that wakes from the case before do not count.
        auto loop = std::make_shared<FakeGuiLoop>();
        set_queue_waker(loop);
        int wakes_before = loop->wakes.load();
        dispatch_pending_messages(c.budget);
        EXPECT_GE(seen_count(), c.at_least) << "budget " << c.budget.count();
        EXPECT_LE(seen_count(), c.at_most) << "budget " << c.budget.count();
        EXPECT_EQ(loop->wakes.load(), wakes_before + 1) << "budget " << c.budget.count();
        set_queue_waker(nullptr);
        Message m;
        while (peek_message(m)) {
        }
    }
    on_seen = nullptr;
    destroy_window(w);
}

TEST_F(Windows, AFloodFromAWorkerLeavesTheLoopTimeForItsOwnWork)
{
    auto loop = std::make_shared<FakeGuiLoop>();
    WindowHandle w = create_window(class_name, "");
    set_queue_waker(loop);
    // Handling costs more than posting, so the queue never runs dry while
    // the worker floods it.
    on_seen = [](const Message&) {
        // Spins because a sleep this short may last much longer than asked.
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    // The worker floods until the loop has had its turns (or for 10 s at
    // most, when it never gets them): a busy machine that starves the loop
    // for a while is no failure.
    std::atomic<bool> flooding{true};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stop.load() && std::chrono::steady_clock::now() < until)
            post_message(w, message_user, 0, 0);
        flooding = false;
    });
    // Stands in for painting and timers: the loop's own work between calls.
    int own_work_during_flood = 0;
    // The loop calls this condition between its passes, so each call made while the worker still
    // posts counts as one turn of its own work. The limit of 20 s lies beyond the worker's 10 s,
    // so the end of the flood comes first if the turns never do.
    loop->run_until(
        [&] {
            if (flooding.load())
                ++own_work_during_flood;
            return own_work_during_flood >= 5 || !flooding.load();
        },
        20000);
    // Must come before the join, which would otherwise last until the worker's 10 seconds are
    // over.
    stop = true;
    worker.join();
    EXPECT_GE(own_work_during_flood, 5) << "the loop's own work ran between passes while the worker still posted";

    on_seen = nullptr;
    set_queue_waker(nullptr);
    destroy_window(w);
    Message m;
    while (peek_message(m)) {
    }
}
