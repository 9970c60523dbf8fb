// The hex text of a wide string as the Veyra messages carry it (a 4-byte
// unit count, then the UTF-16 units, all big-endian), for the engine tests'
// expected message bodies.
#pragma once

#include <cstdio>
#include <string>

inline std::string wide_hex(const std::u16string& text)
{
    std::string out;
    char unit[9];
    std::snprintf(unit, sizeof unit, "%08x", unsigned(text.size()));
    out += unit;
    for (char16_t c : text) {
        std::snprintf(unit, sizeof unit, "%04x", unsigned(c));
        out += unit;
    }
    return out;
}
