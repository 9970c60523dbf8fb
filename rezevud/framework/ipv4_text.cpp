#include "rezevud/framework/ipv4_text.h"

namespace Tev::Rezevud {

std::optional<uint4> parse_ipv4(std::string_view text)
{
    uint4 value = 0;
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return std::nullopt;
            ++pos;
        }
        std::size_t start = pos;
        uint4 number = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
            number = number * 10 + uint4(text[pos++] - '0');
        if (pos == start || number > 255)
            return std::nullopt;
        value = value << 8 | number;
    }
    if (pos != text.size())
        return std::nullopt;
    return value;
}

uint4 ipv4_value(const StrAsc& text)
{
    return parse_ipv4(std::string_view(text.c_str(), text.length())).value_or(0);
}

StrAsc ipv4_text(uint4 value)
{
    StrAsc text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift != 24)
            text += '.';
        text += StrAsc(std::to_string((value >> shift) & 0xFF).c_str());
    }
    return text;
}

} // namespace Tev::Rezevud
