/*
 * Checks threads, events and named mutexes through their public calls, with real threads on both
 * sides. The mutex tests rely on ownership belonging to a thread: a short-lived thread plays the
 * stranger, and it is joined before the next step so that the order of takes and releases is
 * fixed.
 */
#include "platform/thread.h"

#include "platform/last_error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

using namespace Tev::Platform;

TEST(PlatformThreads, StartedThreadsRunWithTheirOwnIds)
{
    struct Shared {
        EventObject done{u"", true, false};
        std::atomic<std::uint32_t> id{0};
    } shared;
    ASSERT_TRUE(start_thread(
        [](void* p) {
            auto* s = static_cast<Shared*>(p);
            // The id is stored before the event is set, so it is there to read once the wait below
            // returns.
            s->id = current_thread_id();
            s->done.set();
        },
        &shared));
    ASSERT_TRUE(shared.done.wait(5000));
    EXPECT_NE(shared.id.load(), 0u);
    EXPECT_NE(shared.id.load(), current_thread_id());
    EXPECT_EQ(current_thread_id(), current_thread_id());
}

TEST(PlatformThreads, AutomaticResetWakesOneWaiterPerSet)
{
    EventObject event(u"", false, false);
    std::atomic<int> woken{0};
    std::thread a([&] { woken += event.wait(3000) ? 1 : 0; });
    std::thread b([&] { woken += event.wait(3000) ? 1 : 0; });
    event.set();
    // An automatic-reset event holds at most one signal. Two sets in a row could merge into one
    // and leave the second waiter to time out, so the first wake is awaited.
    while (woken.load() == 0)
        std::this_thread::yield();
    event.set();
    a.join();
    b.join();
    EXPECT_EQ(woken.load(), 2);
}

TEST(PlatformNamedMutex, OnlyTheOwnerReleasesAndTakesCount)
{
    NamedMutex mutex("tev-platform-mutex");
    EXPECT_EQ(mutex.try_take(), NamedMutex::TakeResult::taken);
    EXPECT_EQ(mutex.try_take(), NamedMutex::TakeResult::taken);
    std::thread other([] {
        NamedMutex same("tev-platform-mutex");
        EXPECT_EQ(same.try_take(), NamedMutex::TakeResult::busy);
        EXPECT_FALSE(same.release());
        EXPECT_EQ(get_last_error(), std::uint32_t(EPERM));
    });
    other.join();
    // The count goes from 2 to 1, so the owner stays and other threads still see busy.
    EXPECT_TRUE(mutex.release());
    std::thread still_held([] {
        NamedMutex same("tev-platform-mutex");
        EXPECT_EQ(same.try_take(), NamedMutex::TakeResult::busy) << "taken twice, released once";
    });
    still_held.join();
    EXPECT_TRUE(mutex.release());
    std::thread now_free([] {
        NamedMutex same("tev-platform-mutex");
        EXPECT_EQ(same.try_take(), NamedMutex::TakeResult::taken);
        EXPECT_TRUE(same.release());
    });
    now_free.join();
    EXPECT_FALSE(mutex.release()) << "not owned any more";
}

TEST(PlatformNamedMutex, AbandonedOnceThenNormal)
{
    // This handle keeps the shared state alive. Without it the state would go with the owner's
    // handle, and the abandonment with it.
    NamedMutex keeper("tev-platform-abandoned");
    std::thread owner([] {
        NamedMutex held("tev-platform-abandoned");
        EXPECT_EQ(held.try_take(), NamedMutex::TakeResult::taken);
    });
    owner.join();
    EXPECT_EQ(keeper.try_take(), NamedMutex::TakeResult::abandoned);
    EXPECT_TRUE(keeper.release());
    EXPECT_EQ(keeper.try_take(), NamedMutex::TakeResult::taken);
    EXPECT_TRUE(keeper.release());
}
