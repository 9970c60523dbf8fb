/*
 * Turns bytes into hex text through a digit table and back through hex_digit_value, high digit
 * first both ways, so bytes_from_hex_text restores what hex_text wrote in either case.
 */
#include "foundation/hex_text.h"

#include <stdexcept>

namespace Tev {

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string hex_text(const void* data, std::size_t count, bool upper_case)
{
    const char* digits = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
    // Plain char may be signed, and a high byte would then give a negative table index; as
    // unsigned, 0xE9 splits into 14 and 9, "e9".
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string bytes_from_hex_text(const std::string& text)
{
    // An even length also keeps text[i + 1] in range below.
    if (text.size() % 2 != 0)
        throw std::invalid_argument("odd number of hex digits in \"" + text + "\"");
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hex_digit_value(text[i]), low = hex_digit_value(text[i + 1]);
        if (high < 0 || low < 0)
            throw std::invalid_argument("not hex digits at " + std::to_string(i) + " in \"" + text + "\"");
        bytes += char(high * 16 + low);
    }
    return bytes;
}

} // namespace Tev
