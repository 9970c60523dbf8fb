// Counts every heap allocation of the process, for benchmark programs that
// show what an operation costs in allocations. It replaces the global
// operator new and delete, so exactly one file of a program includes it.
// Not inlined, so the compiler does not pair the malloc and free it sees
// with the operators' uses.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<std::uint64_t> allocations{0};

[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++allocations;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
