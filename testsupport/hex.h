// Hex text of bytes and bytes of hex text, for the tests' expected values and
// for what they hand to outside cross-checks (Python's bytes.fromhex,
// openssl -K). Two digits a byte, no separators.
#pragma once

#include <cstddef>
#include <string>

namespace Tev::Testing {

enum class HexCase { lower, upper };

std::string hex_of(const void* data, std::size_t count, HexCase letters = HexCase::lower);
std::string hex_of(const std::string& bytes, HexCase letters = HexCase::lower);

// Reads digits of either case; an odd count or any other character throws
// std::invalid_argument, so a mistyped test vector shows at once.
std::string bytes_from_hex(const std::string& text);

} // namespace Tev::Testing
