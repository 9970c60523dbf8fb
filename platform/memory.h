// The memory figures the system reads from GlobalMemoryStatus, and room for
// large tables in the system's large pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Tev::Platform {

// The free part of the process's virtual address space in bytes: the
// address-space limit (RLIMIT_AS when set, else the user address space of
// the machine) less what the process has mapped. Never fails; 0 when
// nothing is left.
std::uint64_t available_virtual_memory();

// Room for a large table (megabytes) that is read out of order: in the
// system's large pages where it has them, so that one address-cache entry
// and one fault serve two megabytes rather than four kilobytes. Smaller
// blocks come from the heap. Throws std::bad_alloc; freed by
// free_large_block with the same size.
void* allocate_large_block(std::size_t bytes);
void free_large_block(void* block, std::size_t bytes) noexcept;

// A container's allocator that takes its room through allocate_large_block.
template <typename T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocate_large_block(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { free_large_block(block, count * sizeof(T)); }
    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace Tev::Platform
