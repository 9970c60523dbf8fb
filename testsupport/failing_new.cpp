#include "testsupport/failing_new.h"

#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so they are usable before any static constructor.
thread_local long countdown = -1;
thread_local bool refused = false;

void* allocate(std::size_t size)
{
    if (countdown >= 0 && countdown-- == 0) {
        refused = true;
        throw std::bad_alloc();
    }
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* p = std::malloc(size))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

namespace Tev::Testing {

FailAllocation::FailAllocation(long skip)
{
    refused = false;
    countdown = skip;
}

FailAllocation::~FailAllocation() { countdown = -1; }

bool FailAllocation::happened() const { return refused; }

} // namespace Tev::Testing

// Both halves are replaced, so a sanitizer sees malloc paired with free.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
