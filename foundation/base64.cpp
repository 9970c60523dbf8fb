/*
 * Converts between bytes and Base64 in shared templates, so the narrow and wide overloads differ
 * only in how they write or read a character. Encoding takes three bytes at a time, decoding four
 * characters. The WEP check at the end stands apart from both.
 */
#include "foundation/base64.h"

#include "platform/text.h"

#include <type_traits>

namespace Tev {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Calls put(char) for each character of the text and line_break() after every
// 16th group when asked to.
template <typename Put, typename Break>
void encode_groups(const unsigned char* b, uint4 count, bool line_breaks, Put put, Break line_break)
{
    uint4 groups = 0;
    for (uint4 i = 0; i < count; i += 3) {
        uint4 left = count - i;
        unsigned b1 = b[i];
        // Missing bytes count as zero, which fills the unused low bits of the last real character.
        // The single byte 65 gives the indexes 16 and 16 and then two pads: "QQ==".
        unsigned b2 = left > 1 ? b[i + 1] : 0;
        unsigned b3 = left > 2 ? b[i + 2] : 0;
        put(alphabet[b1 >> 2]);
        put(alphabet[((b1 & 3) << 4) | (b2 >> 4)]);
        put(left > 1 ? alphabet[((b2 & 15) << 2) | (b3 >> 6)] : '=');
        put(left > 2 ? alphabet[b3 & 63] : '=');
        if (line_breaks && ++groups % 16 == 0)
            line_break();
    }
}

unsigned char_value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return unsigned(c - 'A');
    if (c >= 'a' && c <= 'z')
        return unsigned(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return unsigned(c - '0' + 52);
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // One more than the largest six-bit value; "=" ends up here as well, so the decoder compares
    // the characters themselves to detect padding.
    return 64;
}

} // namespace

void base64_encode(std::ostream& out, const void* bytes, uint4 count, bool line_breaks)
{
    encode_groups(
        static_cast<const unsigned char*>(bytes), count, line_breaks, [&](char c) { out.put(c); },
        [&] { out.write("\r\n", 2); });
}

void base64_encode(std::wostream& out, const void* bytes, uint4 count, bool line_breaks)
{
    encode_groups(
        static_cast<const unsigned char*>(bytes), count, line_breaks, [&](char c) { out.put(wchar_t(c)); },
        [&] { out.put(L'\n'); });
}

void base64_encode(StrAsc& dest, const void* bytes, uint4 count)
{
    dest.clear();
    dest.reserve(count / 3 * 4 + 2);
    encode_groups(
        static_cast<const unsigned char*>(bytes), count, false, [&](char c) { dest.append(c); }, [] {});
}

namespace {

template <typename Char>
void decode_units(StrBin& dest, const Char* text, uint4 count)
{
    dest.clear();
    dest.reserve(count);
    uint4 pos = 0;
    while (pos < count) {
        // Going through the unsigned type keeps bytes above 0x7F from turning negative, and the
        // range check keeps them away from is_space.
        auto unit = static_cast<uint4>(static_cast<std::make_unsigned_t<Char>>(text[pos]));
        if (unit < 0x80 && Platform::is_space(int(unit))) {
            ++pos;
            continue;
        }
        Char group[4];
        // White space inside a group is taken as a character, so line breaks must fall between
        // groups. Filling up with "A" adds zero bits, not padding: "QUI" decodes to 65, 66, 0, but
        // "QUI=" to 65, 66.
        for (Char& c : group)
            c = pos < count ? text[pos++] : Char('A');
        unsigned p = char_value(char(group[0])), q = char_value(char(group[1]));
        unsigned r = char_value(char(group[2])), s = char_value(char(group[3]));
        dest.append(static_cast<unsigned char>((p << 2) | (q >> 4)));
        if (group[2] != Char('='))
            dest.append(static_cast<unsigned char>((q << 4) | (r >> 2)));
        if (group[3] != Char('='))
            dest.append(static_cast<unsigned char>((r << 6) | s));
    }
}

} // namespace

void base64_decode(StrBin& dest, const char* text, uint4 count) { decode_units(dest, text, count); }

void base64_decode(StrBin& dest, const char16_t* text, uint4 count) { decode_units(dest, text, count); }

// A single unprintable character rejects the text at any length. Whether all characters are hex
// digits matters only for lengths 10 and 26, and an empty text fails on its length.
bool valid_wep_password(const StrAsc& text)
{
    bool all_hex = true;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (!Platform::is_print(c))
            return false;
        all_hex = all_hex && Platform::is_xdigit(c);
    }
    uint4 n = text.length();
    return n == 5 || n == 13 || (all_hex && (n == 10 || n == 26));
}

} // namespace Tev
