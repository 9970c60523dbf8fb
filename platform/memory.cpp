#include "platform/memory.h"

#include <cstdio>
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

} // namespace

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
