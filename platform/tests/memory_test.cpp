#include "platform/memory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

using Tev::Platform::available_virtual_memory;

TEST(Memory, AvailableVirtualMemoryShrinksAsMemoryIsMapped)
{
    std::uint64_t before = available_virtual_memory();
    EXPECT_GT(before, std::uint64_t(1) << 30);
    std::vector<char> block(256u << 20, 1);
    std::uint64_t during = available_virtual_memory();
    EXPECT_LE(during + (200u << 20), before) << "256 MiB mapped";
}

TEST(Memory, AnAddressSpaceLimitBoundsIt)
{
    // In a child, so that the limit does not reach the other tests.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // What is mapped now, plus 2 GiB (sanitizer builds map a great deal).
        constexpr std::uint64_t room = std::uint64_t(2) << 30;
        rlimit r{};
        getrlimit(RLIMIT_AS, &r);
        std::uint64_t limit = std::uint64_t(1) << 47;
        if (r.rlim_cur != RLIM_INFINITY && r.rlim_cur < limit)
            limit = r.rlim_cur;
        std::uint64_t used = limit - available_virtual_memory();
        rlimit small{used + room, r.rlim_max};
        if (small.rlim_cur > r.rlim_max || setrlimit(RLIMIT_AS, &small) != 0)
            _exit(2);
        std::uint64_t left = available_virtual_memory();
        _exit(left > room / 2 && left <= room ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "the limit cannot be set here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
