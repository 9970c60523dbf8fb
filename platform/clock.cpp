/*
 * Adds an atomic offset to the steady clock's milliseconds and returns the low 32 bits.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>

namespace Tev::Platform {

namespace {
std::atomic<std::int64_t> tick_offset{0};
}

std::uint32_t tick_count()
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    // The sum is 64-bit; the cast takes it modulo 2^32, negative sums included.
    return static_cast<std::uint32_t>(ms + tick_offset.load(std::memory_order_relaxed));
}

void set_tick_offset(std::int64_t offset_ms) { tick_offset.store(offset_ms); }

} // namespace Tev::Platform
