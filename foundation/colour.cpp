#include "foundation/colour.h"

#include "foundation/number_format.h"
#include "platform/text.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <type_traits>

namespace Tev {

namespace {

std::string colour_text(const RgbaColour& colour)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "RGBA(" << unsigned(colour.get_red()) << ',' << unsigned(colour.get_green()) << ','
        << unsigned(colour.get_blue()) << ',';
    float_to_stream(out, double(colour.get_alpha()) / 255.0, 7);
    out << ')';
    return out.str();
}

// A decimal number of the buffer, at most the largest 32-bit value.
uint4 decimal_value(const std::string& digits)
{
    uint8 n = 0;
    for (char c : digits) {
        n = n * 10 + uint4(c - '0');
        if (n > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return uint4(n);
}

// A hexadecimal number up to the first character that is not a digit.
uint4 hex_value(const std::string& text)
{
    uint8 n = 0;
    for (char c : text) {
        int digit = Platform::is_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                       : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (digit < 0)
            break;
        n = n * 16 + uint4(digit);
        if (n > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
    }
    return uint4(n);
}

// The alpha fraction of the buffer (digits and dots), limited to 0 to 1,
// times 255 with the fraction dropped. The 7 digits the writer gives fall up
// to 2e-5 short of the byte they stand for (2/255 is written 0.007843137,
// which is 1.99999994 x 255), so a hair is added before the cut: every
// alpha written reads back as itself, while 0.5 still reads as 127.
uint1 alpha_value(const std::string& text)
{
    double fraction = text.empty() ? 0.0 : str_to_double(text.c_str());
    if (!(fraction > 0.0))
        fraction = 0.0;
    if (fraction > 1.0)
        fraction = 1.0;
    return uint1(std::min(fraction * 255.0 + 1e-4, 255.0));
}

} // namespace

std::ostream& RgbaColour::format(std::ostream& out) const
{
    std::string text = colour_text(*this);
    return out.write(text.data(), std::streamsize(text.size()));
}

std::wostream& RgbaColour::format(std::wostream& out) const
{
    for (char c : colour_text(*this))
        out.put(wchar_t(c));
    return out;
}

template <typename Char>
void RgbaColour::parse_units(const Char* text)
{
    enum State { start, decimal, hex, rgba1, rgba2, rgba3, rgba4, red, green, blue, alpha, done, failed };
    State state = start;
    std::string buffer;
    auto is_space = [](uint4 c) { return c < 0x80 && Platform::is_space(int(c)); };
    auto component = [&buffer] {
        uint1 byte = uint1(decimal_value(buffer));
        buffer.clear();
        return byte;
    };
    for (const Char* p = text; p != nullptr && *p != 0 && state != done && state != failed; ++p) {
        uint4 c = static_cast<uint4>(static_cast<std::make_unsigned_t<Char>>(*p));
        bool digit = c >= '0' && c <= '9';
        switch (state) {
        case start:
            if (c == 'R' || c == 'r')
                state = rgba1;
            else if (digit) {
                buffer += char(c);
                state = decimal;
            }
            break;
        case decimal:
            if (digit)
                buffer += char(c);
            else if (c == 'x' || c == 'X') {
                if (buffer == "0") {
                    buffer.clear();
                    state = hex;
                } else {
                    state = failed;
                }
            }
            break;
        case hex:
            // Only what hex_value reads matters; a unit beyond a byte stops it.
            buffer += c < 0x80 ? char(c) : '?';
            break;
        case rgba1:
            state = (c == 'G' || c == 'g') ? rgba2 : failed;
            break;
        case rgba2:
            state = (c == 'B' || c == 'b') ? rgba3 : failed;
            break;
        case rgba3:
            state = (c == 'A' || c == 'a') ? rgba4 : failed;
            break;
        case rgba4:
            if (c == '(')
                state = red;
            else if (!is_space(c))
                state = failed;
            break;
        case red:
        case green:
        case blue:
            if (digit)
                buffer += char(c);
            else if (state == red && c == ',') {
                set_red(component());
                state = green;
            } else if (state == green && c == ',') {
                set_green(component());
                state = blue;
            } else if (state == blue && (c == ',' || c == ')')) {
                set_blue(component());
                state = c == ',' ? alpha : done;
            } else if (!is_space(c)) {
                state = failed;
            }
            break;
        case alpha:
            if (digit || c == '.')
                buffer += char(c);
            else if (c == ')' || is_space(c)) {
                set_alpha(alpha_value(buffer));
                state = done;
            }
            break;
        case done:
        case failed:
            break;
        }
    }
    if (state == decimal) {
        uint4 n = decimal_value(buffer);
        *this = RgbaColour(uint1(n), uint1(n >> 8), uint1(n >> 16), 255);
    } else if (state == hex) {
        value = hex_value(buffer) | 0xFF000000u;
    }
}

void RgbaColour::parse(const char* text) { parse_units(text); }

void RgbaColour::parse(const char16_t* text) { parse_units(text); }

} // namespace Tev
