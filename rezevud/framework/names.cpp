#include "rezevud/framework/names.h"

namespace Tev::Rezevud {

namespace {

// One code point from UTF-8 at text[pos], advancing pos; a byte that does
// not start a well-formed sequence stands for itself, marked by an offset
// beyond the code points so that it never equals a decoded letter.
constexpr char32_t stray_byte = 0x110000;

char32_t next_code_point(std::string_view text, std::size_t& pos)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(pos);
    std::size_t length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
    if (length == 1) {
        ++pos;
        return first;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return stray_byte + first;
    }
    char32_t value = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return stray_byte + first;
        }
        value = value << 6 | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return value;
}

} // namespace

char32_t fold_letter(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c < 0xC0)
        return c;
    // Latin-1: À to Þ, but not the multiplication sign.
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 0x20;
    if (c == 0x178)
        return 0xFF;
    // Latin Extended-A pairs capital and small letters, even then odd, except
    // in the runs Ĺ..ň and Ź..ž, which start on an odd code point; İ, ı, ĸ
    // and ŉ have no one-to-one partner.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        bool odd_first = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        bool capital = odd_first ? (c % 2 == 1) : (c % 2 == 0);
        return capital ? c + 1 : c;
    }
    // Greek: Α to Ω (U+03A2 is unassigned) and the accented capitals.
    if (c >= 0x391 && c <= 0x3AB)
        return c == 0x3A2 ? c : c + 0x20;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    // Cyrillic: Ѐ to Џ, then А to Я.
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    return c;
}

std::u32string name_key(std::string_view name)
{
    std::u32string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size();)
        key.push_back(fold_letter(next_code_point(name, i)));
    return key;
}

bool same_name(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size())
        if (fold_letter(next_code_point(a, i)) != fold_letter(next_code_point(b, j)))
            return false;
    return i == a.size() && j == b.size();
}

} // namespace Tev::Rezevud
