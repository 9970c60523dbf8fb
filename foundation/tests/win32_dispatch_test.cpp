/*
 * Exercises the dispatcher that carries events from the posting thread to receivers on the thread
 * that owns the message window. A post queues the event and, unless a recent message is still
 * outstanding, sends one window message; when the owner pumps messages, a pass over the queue
 * calls receive on the targets that still live. The tests therefore post first and then pump until
 * a Probe has recorded what they wait for. NumberEvent counts its living objects to show that
 * delivered, dropped and refused events are deleted.
 */
#include "foundation/win32_dispatch.h"

#include "foundation/one_shot.h"
#include "foundation/tests/support/gui_loop.h"
#include "foundation/tests/support/trace_capture.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "testsupport/failing_new.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Tev;
using Tev::Testing::CountingDispatch;

namespace {

struct NumberEvent : Event {
    static inline const uint4 id = Event::register_type("Win32DispatchTest::NumberEvent");
    static inline std::atomic<int> alive{0};
    int number;
    NumberEvent(EventReceiver* receiver, int number) : Event(id, receiver), number(number) { ++alive; }
    ~NumberEvent() override { --alive; }
};

// No delete follows, because post takes the event over, also when it throws; the pointer must not
// be used after that call.
void post_number(EventReceiver* receiver, int number) { (new NumberEvent(receiver, number))->post(); }

// Records what arrives. Its vectors have no lock and rely on delivery on the pumping thread, which
// is also the one that reads them.
struct Probe : EventReceiver {
    std::vector<int> got;
    std::vector<uint4> threads;
    std::vector<int> message_of;   // dispatch message count at each delivery
    CountingDispatch* dispatcher = nullptr;
    std::function<void(int)> during;
    void receive(SharedPtr<Event>& event) override
    {
        auto* n = dynamic_cast<NumberEvent*>(event.get());
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(event->was_delivered());
        got.push_back(n->number);
        threads.push_back(Platform::current_thread_id());
        message_of.push_back(dispatcher ? dispatcher->dispatch_messages : 0);
        // The hook runs after the number is recorded, so a hook that throws or pumps messages
        // itself finds its event already in got.
        if (during)
            during(n->number);
    }
};


// Returns whether done came true within ms milliseconds, so a lost event shows as a failed
// assertion and not as a hang.
bool pump_until(const std::function<bool()>& done, uint4 ms = 5000)
{
    return Platform::pump_messages_until(done, ms);
}

struct Dispatch : ::testing::Test {
    CountingDispatch* dispatcher = nullptr;

    void install(bool nested)
    {
        MessageWindow::initialise("Tunevo::MessageWindow");
        dispatcher = new CountingDispatch(nested);
        // EventDispatcher owns the object from here on: set_dispatcher(nullptr) destroys it, and
        // the fixture's pointer is then no longer valid.
        EventDispatcher::set_dispatcher(dispatcher);
    }
    Dispatch() { install(false); }
    ~Dispatch() override
    {
        // The dispatcher goes first, which releases events still queued; the clock offset and
        // messages left over are then cleared so that they do not reach the next test.
        EventDispatcher::set_dispatcher(nullptr);
        Platform::set_tick_offset(0);
        Platform::Message m;
        while (Platform::peek_message(m)) {
        }
    }
};

} // namespace

TEST_F(Dispatch, EventsFromManyWorkersArriveOnTheOwnerInOrder)
{
    Probe probe;
    constexpr int workers = 4;
    // Worker t sends t * 1000 + i, so 2003 is the fourth event of worker 2; this needs each to
    // stay at or below 1000.
    constexpr int each = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; ++t)
        threads.emplace_back([&probe, t] {
            for (int i = 0; i < each; ++i)
                post_number(&probe, t * 1000 + i);
        });
    for (auto& t : threads)
        t.join();
    ASSERT_TRUE(pump_until([&] { return probe.got.size() == workers * each; }));
    // Order is checked within one worker: next starts each worker at 0 and expects its numbers
    // without gap or repeat. How the workers interleave is left open.
    std::map<int, int> next;
    for (int n : probe.got)
        EXPECT_EQ(n % 1000, next[n / 1000]++) << "worker " << n / 1000;
    for (uint4 thread : probe.threads)
        EXPECT_EQ(thread, Platform::current_thread_id());
}

TEST_F(Dispatch, PostsWithin101MsShareOneDispatchMessage)
{
    Probe probe;
    probe.dispatcher = dispatcher;
    post_number(&probe, 1);
    post_number(&probe, 2);
    post_number(&probe, 3);
    ASSERT_TRUE(pump_until([&] { return probe.got.size() == 3; }));
    EXPECT_EQ(probe.got, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dispatcher->dispatch_messages, 1);
    EXPECT_EQ(probe.message_of, (std::vector<int>{1, 1, 1})) << "one pass";

    // An outstanding message older than 100 ms is followed by a fresh one.
    post_number(&probe, 4);
    // The tick count jumps by 200 ms without waiting. The message sent for event 4 now counts as
    // older than 100 ms, so event 5 sends another, which makes three with the one from the first
    // part.
    Platform::set_tick_offset(200);
    post_number(&probe, 5);
    ASSERT_TRUE(pump_until([&] { return dispatcher->dispatch_messages == 3; }));
    EXPECT_EQ(probe.got, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(probe.message_of[3], 2);
    EXPECT_EQ(probe.message_of[4], 2) << "both went with the first message; the second found nothing";
}

TEST_F(Dispatch, DeadAndReplacedReceiversGetNothing)
{
    Testing::TraceCapture trace("events");
    Probe stays;
    // Building both probes in one buffer gives them the same address, so their events can be told
    // apart just by the receiver's serial.
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto* first = new (storage) Probe;
    auto* gone = new Probe;
    post_number(first, 1);
    post_number(gone, 2);
    post_number(&stays, 3);
    delete gone;
    first->~Probe();
    auto* second = new (storage) Probe;   // same address, new serial
    post_number(second, 4);
    ASSERT_TRUE(pump_until([&] { return stays.got.size() == 1 && second->got.size() == 1; }));
    EXPECT_EQ(stays.got, std::vector<int>{3});
    EXPECT_EQ(second->got, std::vector<int>{4});
    second->~Probe();
    EXPECT_EQ(NumberEvent::alive.load(), 0);
    EXPECT_TRUE(trace.has_prefix("Tev::Win32Dispatch::unregisterRcvr("));
}

TEST_F(Dispatch, AReceiverKilledOrReplacedDuringThePassIsSkipped)
{
    Testing::TraceCapture trace("events");
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto* victim = new (storage) Probe;
    Probe killer;
    Probe* replacement = nullptr;
    // Event 1 replaces the victim while the pass is under way, so event 2 names an address where a
    // different receiver now lives.
    killer.during = [&](int n) {
        if (n == 1) {
            victim->~Probe();
            replacement = new (storage) Probe;
        }
    };
    post_number(&killer, 1);
    post_number(victim, 2);   // already taken for delivery when its receiver is replaced
    post_number(&killer, 3);
    // Event 3 lies behind event 2, so once it has arrived the empty replacement shows that event 2
    // was dropped and is not just late.
    ASSERT_TRUE(pump_until([&] { return killer.got.size() == 2; }));
    EXPECT_TRUE(replacement->got.empty());
    EXPECT_TRUE(trace.has_prefix("Event undeliverable -- "));
    replacement->~Probe();
}

TEST_F(Dispatch, AReceiverDestroyedOnAnotherThreadIsNotCalled)
{
    auto* doomed = new Probe;
    Probe stays;
    for (int i = 0; i < 20; ++i)
        post_number(doomed, i);
    // Event 99 is queued behind the 20 for the doomed receiver; its arrival means that they have
    // been passed over.
    post_number(&stays, 99);
    std::thread killer([doomed] { delete doomed; });
    killer.join();
    ASSERT_TRUE(pump_until([&] { return stays.got.size() == 1; }));
    EXPECT_EQ(NumberEvent::alive.load(), 0);
}

TEST_F(Dispatch, PostingToADeadReceiverThrowsAndDeletesTheEvent)
{
    auto* gone = new Probe;
    // The event is made while its receiver lives and posted after the receiver is gone, so the
    // check has to happen in post.
    auto* event = new NumberEvent(gone, 1);
    delete gone;
    EXPECT_THROW(event->post(), Event::BadPost);
    EXPECT_EQ(NumberEvent::alive.load(), 0);

    auto* late = new NumberEvent(static_cast<EventReceiver*>(nullptr), 2);
    EXPECT_EQ(late->get_receiver_serial(), 0xFFFFFFFFu);
    EXPECT_THROW(late->post(), Event::BadPost);
    EXPECT_EQ(NumberEvent::alive.load(), 0);
}

TEST_F(Dispatch, HeldEventsTakeTurnsWithPlainOnesAndPostWithoutAllocating)
{
    Probe probe;
    std::vector<int> expected;
    // Several passes, so that nodes of delivered events are taken again.
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < 4; ++i) {
            int n = int(expected.size());
            expected.push_back(n);
            if (n % 2)
                Event::post_held(SharedPtr<NumberEvent>::make(&probe, n));
            else
                post_number(&probe, n);
        }
        ASSERT_TRUE(pump_until([&] { return probe.got.size() == expected.size(); })) << "pass " << pass;
    }
    EXPECT_EQ(probe.got, expected) << "each once, in order";

    auto held = SharedPtr<NumberEvent>::make(&probe, 99);
    {
        // With 0 the first allocation in this scope would fail, so a post that succeeds and leaves
        // happened() false has made none.
        Testing::FailAllocation no_memory(0);
        EXPECT_NO_THROW(Event::post_held(std::move(held)));
        EXPECT_FALSE(no_memory.happened()) << "a node of a delivered event takes the new one";
    }
    ASSERT_TRUE(pump_until([&] { return probe.got.size() == expected.size() + 1; }));
    EXPECT_EQ(probe.got.back(), 99);
    EXPECT_EQ(NumberEvent::alive.load(), 0) << "delivered events are let go";

    auto* gone = new Probe;
    auto orphan = SharedPtr<NumberEvent>::make(gone, 100);
    delete gone;
    EXPECT_THROW(Event::post_held(std::move(orphan)), Event::BadPost);
    EXPECT_EQ(NumberEvent::alive.load(), 0) << "a refused held event goes with its handle";
    EXPECT_EQ(probe.got.size(), expected.size() + 1);
}

TEST_F(Dispatch, PostingWithoutMemoryThrowsAndDeletesTheEventOnce)
{
    // Each allocation that posting makes fails in turn (the shared pointer's
    // count and lock, the queue's node); the first allocation beyond them
    // lets the post go through.
    Probe probe;
    for (long skip = 0;; ++skip) {
        // Allocated before the failure is armed, so that skip counts the allocations of post
        // alone.
        auto* event = new NumberEvent(&probe, int(skip));
        bool refused, threw = false;
        {
            Testing::FailAllocation no_memory(skip);
            try {
                event->post();
            } catch (const Event::BadPost&) {
                threw = true;
            }
            // Tells whether a failure was really injected; it has to be read while no_memory still
            // exists.
            refused = no_memory.happened();
        }
        EXPECT_EQ(threw, refused) << "allocation " << skip;
        if (!refused) {
            ASSERT_TRUE(pump_until([&] { return probe.got.size() == 1; })) << "allocation " << skip;
            EXPECT_EQ(probe.got, std::vector<int>{int(skip)});
            // A post that succeeded at skip 0 would mean that no failure had been tried.
            EXPECT_GT(skip, 0);
            break;
        }
        EXPECT_EQ(NumberEvent::alive.load(), 0) << "allocation " << skip;
        ASSERT_LT(skip, 10);
    }
}

TEST_F(Dispatch, AReceiverMayPostFromInsideReceive)
{
    Probe probe;
    probe.during = [&](int n) {
        if (n < 50)
            post_number(&probe, n + 1);
    };
    post_number(&probe, 0);
    ASSERT_TRUE(pump_until([&] { return probe.got.size() == 51; }));
}

TEST(DispatchNested, ModalLoopsInsideReceive)
{
    struct Row {
        bool nested;
        bool more_waiting;        // another event waits behind the one received
        bool delivered_inside;    // the event posted meanwhile reaches the modal loop
    };
    // With nested off and event 2 waiting, the modal loop gets nothing and 2 and 3 follow later;
    // with nested on it receives both. When event 1 was the last one, event 3 reaches the modal
    // loop in either setting.
    const Row rows[] = {
        {false, true, false},
        {true, true, true},
        {false, false, true},     // the received event was the last: delivers in either setting
        {true, false, true},
    };
    MessageWindow::initialise("Tunevo::MessageWindow");
    for (const Row& row : rows) {
        EventDispatcher::set_dispatcher(new Win32Dispatch(row.nested));
        Probe probe;
        bool in_modal = false;
        std::vector<int> inside;
        probe.during = [&](int n) {
            if (in_modal)
                inside.push_back(n);
            if (n == 1) {
                // Joining makes sure that event 3 is queued before the modal loop starts.
                std::thread([&probe] { post_number(&probe, 3); }).join();
                in_modal = true;
                // The first row runs into the 300 ms limit, since nothing more arrives until
                // receive has returned.
                Platform::pump_messages_until([&] { return probe.got.size() >= (row.more_waiting ? 3u : 2u); }, 300);
                in_modal = false;
            }
        };
        post_number(&probe, 1);
        if (row.more_waiting)
            post_number(&probe, 2);
        ASSERT_TRUE(pump_until([&] { return probe.got.size() == (row.more_waiting ? 3u : 2u); }))
            << "nested " << row.nested << " more " << row.more_waiting;
        EXPECT_EQ(!inside.empty(), row.delivered_inside) << "nested " << row.nested << " more " << row.more_waiting;
        std::vector<int> expected = row.more_waiting ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 3};
        EXPECT_EQ(probe.got, expected) << "nested " << row.nested << " more " << row.more_waiting;
        EventDispatcher::set_dispatcher(nullptr);
    }
}

TEST_F(Dispatch, DeliveryGoesOnAfterReceiveThrows)
{
    Probe probe;
    probe.during = [](int n) {
        if (n == 1)
            throw std::runtime_error("receiver failed");
    };
    post_number(&probe, 1);
    post_number(&probe, 2);
    post_number(&probe, 3);
    // Event 1 is recorded before the hook throws, so the next wait for a size of 3 needs just
    // events 2 and 3.
    EXPECT_THROW(pump_until([&] { return probe.got.size() == 3; }), std::runtime_error)
        << "the exception leaves the window procedure";
    ASSERT_TRUE(pump_until([&] { return probe.got.size() == 3; })) << "the rest still arrive";
    post_number(&probe, 4);
    ASSERT_TRUE(pump_until([&] { return probe.got.size() == 4; })) << "and so do later ones";
    EXPECT_EQ(probe.got, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Dispatch, DestroyingTheDispatcherReleasesQueuedEvents)
{
    Probe probe;
    post_number(&probe, 1);
    post_number(&probe, 2);
    EXPECT_EQ(NumberEvent::alive.load(), 2);
    EventDispatcher::set_dispatcher(nullptr);
    EXPECT_EQ(NumberEvent::alive.load(), 0);
    // A dispatch message may still wait after its dispatcher is gone; pumping for the full 30 ms
    // shows that it delivers nothing.
    pump_until([] { return false; }, 30);
    EXPECT_TRUE(probe.got.empty());
}

TEST_F(Dispatch, AFailedWindowPostIsAbsorbed)
{
    Testing::TraceCapture trace("events");
    Probe probe;
    // Without its window the dispatcher cannot send the message; the failure is traced and does
    // not reach the poster.
    Platform::destroy_window(dispatcher->get_window_handle());
    EXPECT_NO_THROW(post_number(&probe, 1));
    EXPECT_TRUE(trace.has_prefix("Tev::Win32Dispatch post failed -- Tev::MessageWindow not initialised"));
    EXPECT_EQ(NumberEvent::alive.load(), 1) << "the event waits in the queue";
}

TEST_F(Dispatch, PostQuitFromAWorkerEndsTheOwnersLoop)
{
    // post_quit addresses the owner's queue and not the calling worker's, and the join puts the
    // quit message there before the loop starts.
    std::thread worker([] { EventDispatcher::get_dispatcher()->post_quit(4); });
    worker.join();
    EXPECT_EQ(Platform::run_message_loop(), 4);
    EXPECT_EQ(dispatcher->get_owner_thread_id(), Platform::current_thread_id());
}

TEST_F(Dispatch, TimerCallbacksComeOnTheOwnerThread)
{
    struct Client : OneShotClient {
        std::vector<uint4> threads;
        void on_one_shot_fired(uint4) override { threads.push_back(Platform::current_thread_id()); }
    } client;
    OneShot shot;
    // Taken before arm, so that the measured time cannot come out shorter than the timer's own.
    auto armed = std::chrono::steady_clock::now();
    shot.arm(&client, 40);
    ASSERT_TRUE(pump_until([&] { return !client.threads.empty(); }));
    // The tick count has whole milliseconds: up to one less may have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - armed, std::chrono::milliseconds(39));
    EXPECT_EQ(client.threads[0], Platform::current_thread_id());
}
