/*
 * Checks the figure for available address space against a real mapping and against an RLIMIT_AS
 * limit, then the size, alignment and overflow rules of the large block allocator.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

using Tev::Platform::available_virtual_memory;

TEST(Memory, AvailableVirtualMemoryShrinksAsMemoryIsMapped)
{
    std::uint64_t before = available_virtual_memory();
    EXPECT_GT(before, std::uint64_t(1) << 30);
    std::vector<char> block(256u << 20, 1);
    std::uint64_t during = available_virtual_memory();
    // Asks for a drop of 200 MiB only, which leaves 56 MiB of slack for other memory released in
    // between.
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
        // The ceiling is 128 TiB or the soft limit, whichever is lower. Subtracting what is
        // available gives what is mapped, provided available_virtual_memory counts from the same
        // ceiling.
        std::uint64_t limit = std::uint64_t(1) << 47;
        if (r.rlim_cur != RLIM_INFINITY && r.rlim_cur < limit)
            limit = r.rlim_cur;
        std::uint64_t used = limit - available_virtual_memory();
        rlimit small{used + room, r.rlim_max};
        if (small.rlim_cur > r.rlim_max || setrlimit(RLIMIT_AS, &small) != 0)
            _exit(2);
        std::uint64_t left = available_virtual_memory();
        // The child may map a little more after the limit is set, so anything above 1 GiB and up
        // to 2 GiB passes. _exit skips the exit handlers inherited from the parent.
        _exit(left > room / 2 && left <= room ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "the limit cannot be set here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Memory, LargeBlocksHoldTheirWholeSizeAndTheLargeOnesStartOnALargePage)
{
    constexpr std::size_t large_page = std::size_t(2) << 20;
    // Covers both sides of the 2 MiB boundary. Zero bytes must still give a non-null block.
    for (std::size_t bytes : {std::size_t(0), std::size_t(1), large_page - 1, large_page, 5 * large_page + 3}) {
        SCOPED_TRACE(bytes);
        void* block = Tev::Platform::allocate_large_block(bytes);
        ASSERT_NE(block, nullptr);
        // Every byte is the caller's (the sanitizer build checks the ends).
        std::memset(block, 0x5a, bytes);
        if (bytes >= large_page) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % large_page, 0u);
        }
        Tev::Platform::free_large_block(block, bytes);
    }
    // As a container's room: grown, copied and given back.
    std::vector<std::uint32_t, Tev::Platform::LargeBlockAllocator<std::uint32_t>> table;
    for (std::uint32_t i = 0; i < 3'000'000; ++i)
        table.push_back(i);
    auto copy = table;
    EXPECT_EQ(copy.size(), 3'000'000u);
    EXPECT_EQ(copy.back(), 2'999'999u);
    // About 2^62 elements of 8 bytes come to 2^65 bytes, more than size_t holds, so the allocator
    // must throw instead of letting the product wrap.
    EXPECT_THROW(Tev::Platform::LargeBlockAllocator<std::uint64_t>().allocate(std::size_t(-1) / 4), std::bad_array_new_length);
}

} // namespace
