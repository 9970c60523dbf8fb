#include "foundation/critical_section.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace {

// Whether another thread could take the section now.
bool free_for_others(Tev::Win32::Win32CriticalSection& section)
{
    return std::async(std::launch::async, [&] {
               if (!section.try_lock())
                   return false;
               section.unlock();
               return true;
           })
        .get();
}

TEST(CriticalSection, IsRecursive)
{
    Tev::Win32::Win32CriticalSection section;
    section.lock();
    EXPECT_TRUE(section.try_lock()) << "the owner may enter again";
    section.unlock();
    EXPECT_FALSE(free_for_others(section));
    section.unlock();
    EXPECT_TRUE(free_for_others(section));
}

TEST(LockGuard, HoldsForTheScopeAndReleasesOnce)
{
    Tev::Win32::Win32CriticalSection section;
    int protected_value = 0;
    {
        Tev::LockGuard guard(section, &protected_value);
        EXPECT_TRUE(guard.is_locked());
        EXPECT_EQ(guard.protected_object(), &protected_value);
        EXPECT_FALSE(free_for_others(section));
    }
    EXPECT_TRUE(free_for_others(section));

    // An early release, then the end of the scope: left exactly once, so an
    // outer hold by the same thread survives.
    section.lock();
    {
        Tev::LockGuard guard(&protected_value, &section);
        guard.release();
        EXPECT_FALSE(guard.is_locked());
        guard.release();
    }
    EXPECT_FALSE(free_for_others(section)) << "the outer hold is still there";
    section.unlock();
    EXPECT_TRUE(free_for_others(section));
}

TEST(LockGuard, ReleasedWhenAnExceptionLeavesTheScope)
{
    Tev::Win32::Win32CriticalSection section;
    try {
        Tev::LockGuard guard(section);
        throw std::runtime_error("failure while holding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(free_for_others(section));
}

} // namespace
