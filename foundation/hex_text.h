// Hex text of bytes and bytes of hex text: two digits a byte, no separators.
// Used where bytes are shown to people or written into line-based logs and
// scripts (the stand-in server's message log and commands, the tests).
#pragma once

#include <cstddef>
#include <string>

namespace Tev {

// The value of one hex digit of either case, -1 for any other character.
int hex_digit_value(char c);

std::string hex_text(const void* data, std::size_t count, bool upper_case = false);

// Reads digits of either case; an odd count or any other character throws
// std::invalid_argument naming the text.
std::string bytes_from_hex_text(const std::string& text);

} // namespace Tev
