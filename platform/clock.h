// The millisecond tick count: a 32-bit count from a monotonic clock that wraps
// after about 49.7 days, as the system's timers expect. Tests can shift it to
// place it near the wrap.
#pragma once

#include <cstdint>

namespace Tev::Platform {

std::uint32_t tick_count();

// Adds an offset to every later tick_count() of the process (tests only).
void set_tick_offset(std::int64_t offset_ms);

} // namespace Tev::Platform
