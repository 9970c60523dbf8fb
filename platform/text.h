// Character classification and the ANSI code page, as the Windows C locale
// has them. The process locale (which GTK may change) never affects these:
// classification is ASCII only, so bytes 0x80..0xFF (and their sign-extended
// values) are left alone, and the ANSI code page is always Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tev::Platform {

// The code page number that stands for "the ANSI code page".
constexpr unsigned ansi_code_page = 1252;

constexpr int to_upper(int c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }
constexpr int to_lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
constexpr unsigned to_upper_wide(unsigned c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }
constexpr unsigned to_lower_wide(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

constexpr bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_xdigit(int c)
{
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_alnum(int c) { return is_alpha(c) || is_digit(c); }
constexpr bool is_upper(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_print(int c) { return c >= 0x20 && c < 0x7F; }

// The text with its ASCII letters upper-cased, the key under which names that
// compare without regard to case are kept.
std::string upper_ascii(std::string_view text);
// True when the texts differ only in the case of ASCII letters.
bool equal_no_case(std::string_view a, std::string_view b);

// Windows-1252 to UTF-16. Every byte has a unit (the five bytes that the code
// page leaves unassigned map to U+0081, U+008D, U+008F, U+0090 and U+009D), so
// the result always has as many units as there are bytes.
char16_t ansi_to_unit(unsigned char byte);
void ansi_to_utf16(const char* bytes, std::size_t count, char16_t* out);

// UTF-16 unit to Windows-1252; false when the code page has no byte for it.
bool unit_to_ansi(char16_t unit, unsigned char& byte);

} // namespace Tev::Platform
