// The rules of the serial loopback test, apart from its window: how much
// of the seven-second window is left and what the bytes that came back say.
#pragma once

#include "foundation/int_types.h"

#include <string>
#include <string_view>

namespace Tev::Tunevo {

inline constexpr uint4 loopback_window_ms = 7000;
inline constexpr uint4 loopback_tick_ms = 500;
inline constexpr uint4 loopback_block_size = 1024;
inline constexpr uint4 loopback_baud_rate = 115200;

// Whole seconds left of the window after `elapsed` ms (unsigned tick
// arithmetic), 0 once the window is over.
uint4 loopback_seconds_left(uint4 elapsed_ms);

// The outcome texts of the test's string section.
enum LoopbackOutcome : uint4 {
    loopback_all_received = 12,
    loopback_none_received = 13,
    loopback_some_missing = 14,
};

// Nothing back: none received. The block back whole at the start, byte for
// byte: all received. Anything else (a tail only, noise first, a changed
// byte) means the cable did not carry the block faithfully: some missing.
LoopbackOutcome loopback_outcome(std::string_view sent, std::string_view received);

// "7 seconds", "1 seconds", "0 seconds": the dialog's label has no singular.
std::string loopback_seconds_text(uint4 seconds);

} // namespace Tev::Tunevo
