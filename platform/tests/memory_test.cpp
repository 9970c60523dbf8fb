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
        rlimit r{};
        getrlimit(RLIMIT_AS, &r);
        rlimit small{std::uint64_t(4) << 30, r.rlim_max};
        if (setrlimit(RLIMIT_AS, &small) != 0)
            _exit(2);
        std::uint64_t left = available_virtual_memory();
        _exit(left > 0 && left < (std::uint64_t(4) << 30) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "the limit cannot be set here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
