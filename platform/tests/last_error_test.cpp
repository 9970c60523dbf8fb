/*
 * Checks that the last error is kept per thread and that system_error_text gives strerror's text
 * for a known errno value and an empty string for a code without a name.
 */
#include "platform/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

using namespace Tev::Platform;

TEST(LastError, PerThread)
{
    set_last_error(42);
    EXPECT_EQ(get_last_error(), 42u);
    std::uint32_t other = 1;
    // The join comes before the checks, so `other` is read only once the thread has written it.
    std::thread([&] {
        other = get_last_error();
        set_last_error(7);
    }).join();
    EXPECT_EQ(other, 0u) << "a new thread starts with no error";
    EXPECT_EQ(get_last_error(), 42u) << "another thread's error stays its own";

    errno = EPIPE;
    EXPECT_EQ(capture_errno(), std::uint32_t(EPIPE));
    EXPECT_EQ(get_last_error(), std::uint32_t(EPIPE));
    // Clears this thread's value, which would otherwise outlive the test.
    set_last_error(0);
}

TEST(LastError, SystemText)
{
    struct Case {
        std::uint32_t code;
        std::string expected;
    } cases[] = {
        {ENOENT, std::strerror(ENOENT)},
        {EACCES, std::strerror(EACCES)},
        {0, std::strerror(0)},
        {99999, ""},            // glibc has no name for it
        {0x80000000u, ""},      // beyond an int
        {0xFFFFFFFFu, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(system_error_text(c.code), c.expected) << "code " << c.code;
    EXPECT_EQ(system_error_text(ENOENT).find('\n'), std::string::npos);
}

} // namespace
