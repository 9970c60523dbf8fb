// A colour of four bytes (blue, green, red, alpha; 0xAARRGGBB as a
// little-endian word) with its text forms:
//   "RGBA(r,g,b,a)"  written and read; components in decimal, alpha as a
//                    fraction of 255 with 7 significant digits ("1", "0.5019608")
//   "RGBA(r,g,b)"    read: alpha keeps its value
//   "255"            read: a colour reference, red in the low byte; alpha 255
//   "0x10203"        read: RRGGBB in hexadecimal; alpha 255
// Reading walks the text once and changes only what it has read: a text that
// fails part-way keeps the components set before (RGBA(7,8 sets red alone);
// anything else leaves the colour as it was. Any text is safe to read.
#pragma once

#include "foundation/int_types.h"

#include <ostream>

namespace Tev {

class RgbaColour {
public:
    RgbaColour() = default;
    explicit RgbaColour(uint4 value) : value(value) {}
    RgbaColour(uint1 red, uint1 green, uint1 blue, uint1 alpha = 255)
        : value(uint4(blue) | (uint4(green) << 8) | (uint4(red) << 16) | (uint4(alpha) << 24))
    {
    }

    uint4 get_value() const { return value; }
    uint1 get_blue() const { return uint1(value); }
    uint1 get_green() const { return uint1(value >> 8); }
    uint1 get_red() const { return uint1(value >> 16); }
    uint1 get_alpha() const { return uint1(value >> 24); }
    void set_red(uint1 red) { set_byte(2, red); }
    void set_green(uint1 green) { set_byte(1, green); }
    void set_blue(uint1 blue) { set_byte(0, blue); }
    void set_alpha(uint1 alpha) { set_byte(3, alpha); }

    std::ostream& format(std::ostream& out) const;
    std::wostream& format(std::wostream& out) const;
    // NUL-terminated text; null reads as empty.
    void parse(const char* text);
    void parse(const char16_t* text);

    bool operator==(const RgbaColour& other) const { return value == other.value; }

private:
    void set_byte(int index, uint1 byte)
    {
        value = (value & ~(uint4(0xFF) << (8 * index))) | (uint4(byte) << (8 * index));
    }
    template <typename Char>
    void parse_units(const Char* text);

    uint4 value = 0;
};

} // namespace Tev
