#include "platform/memory.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Tev::Platform {

namespace {

// The user part of the address space of x86-64 with four-level page tables.
constexpr std::uint64_t user_address_space = std::uint64_t(1) << 47;

std::uint64_t mapped_bytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long long pages = 0;
    int got = std::fscanf(f, "%llu", &pages);
    std::fclose(f);
    if (got != 1)
        return 0;
    long page = sysconf(_SC_PAGESIZE);
    return pages * std::uint64_t(page > 0 ? page : 4096);
}

// The size of a large page on x86-64, and the least block worth one.
constexpr std::size_t large_page = std::size_t(2) << 20;

} // namespace

void* allocate_large_block(std::size_t bytes)
{
    if (bytes < large_page) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    const std::size_t rounded = (bytes + large_page - 1) / large_page * large_page;
    void* block = std::aligned_alloc(large_page, rounded);
    if (block == nullptr)
        throw std::bad_alloc();
    // Only advice: without large pages the block is as any other.
    (void)madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void free_large_block(void* block, std::size_t) noexcept
{
    std::free(block);
}

std::uint64_t available_virtual_memory()
{
    std::uint64_t limit = user_address_space;
    rlimit r{};
    if (getrlimit(RLIMIT_AS, &r) == 0 && r.rlim_cur != RLIM_INFINITY && r.rlim_cur < limit)
        limit = r.rlim_cur;
    std::uint64_t used = mapped_bytes();
    return used < limit ? limit - used : 0;
}

} // namespace Tev::Platform
