/*
 * Converts between Windows-1252 and UTF-16 and compares text by ASCII case. One table for bytes
 * 0x80..0x9F serves both directions: by index from byte to unit, by search from unit to byte.
 * Everything else keeps its number.
 */
#include "platform/text.h"

namespace Tev::Platform {

namespace {

// Bytes 0x80..0x9F of Windows-1252; the rest of the page equals Latin-1.
constexpr char16_t high_c1[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::string upper_ascii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(to_upper(static_cast<unsigned char>(c)));
    return result;
}

bool equal_no_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (to_upper(static_cast<unsigned char>(a[i])) != to_upper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

char16_t ansi_to_unit(unsigned char byte)
{
    // Byte 0x80 reads entry 0 and gives U+20AC, while 0xE9 is outside the range and stays U+00E9.
    if (byte >= 0x80 && byte < 0xA0)
        return high_c1[byte - 0x80];
    return byte;
}

void ansi_to_utf16(const char* bytes, std::size_t count, char16_t* out)
{
    // The output needs room for count units; no terminator is added. The cast keeps bytes from
    // 0x80 up from turning negative where char is signed.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = ansi_to_unit(static_cast<unsigned char>(bytes[i]));
}

bool unit_to_ansi(char16_t unit, unsigned char& byte)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        byte = static_cast<unsigned char>(unit);
        return true;
    }
    // Units 0x80..0x9F are looked up too: U+0081 is entry 1 and gives byte 0x81, but U+0080 is not
    // in the table and fails.
    for (unsigned i = 0; i < 32; ++i) {
        if (high_c1[i] == unit) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace Tev::Platform
