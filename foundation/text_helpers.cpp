#include "foundation/text_helpers.h"

#include "platform/clock.h"
#include "platform/random.h"
#include "platform/text.h"

#include <cstring>

namespace Tev {

using Platform::to_upper;

bool matches_wildcard(const StrAsc& text, const StrAsc& pattern)
{
    const uint4 text_len = text.length();
    const uint4 pat_len = pattern.length();
    const char* s = text.data();
    const char* p = pattern.data();
    auto up = [](char c) { return to_upper(static_cast<signed char>(c)); };

    uint4 t = 0;
    uint4 q = 0;
    bool ok = true;
    uint4 star = pat_len;   // position of the remembered '*'; pat_len: none
    while (ok) {
        uint4 star0 = star;
        if (t >= text_len || q >= pat_len)
            break;
        int c = up(s[t]);
        int d = up(p[q]);
        if (d == '*' && q + 1 < pat_len) {
            int next = up(p[q + 1]);
            ++t;
            if (c == next) {
                star = q;
                q += 2;
            }
        } else if (d == '*') {
            t = text_len;
            q = pat_len;
        } else if (d == '?' || c == d) {
            ++t;
            ++q;
        } else {
            // Offer the failed character to the remembered '*' once more.
            if (star < pat_len)
                q = star;
            star = pat_len;
            ok = ok && star0 < pat_len;
        }
    }
    while (q < pat_len && p[q] == '*')
        ++q;
    return ok && t >= text_len && q >= pat_len;
}

namespace {

// One to four hexadecimal digits: what an IPv6 group can be.
bool is_hex_group(const StrAsc& text)
{
    if (text.length() == 0 || text.length() > 4)
        return false;
    for (char c : text)
        if (!Platform::is_xdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

void parse_host_and_port(StrAsc& address, uint2& port, const StrAsc& text)
{
    address.clear();
    port = 0;
    StrAsc port_text;
    int state = 0;
    bool stop = false;
    for (uint4 i = 0; i < text.length() && !stop;) {
        char c = text.data()[i];
        int uc = static_cast<unsigned char>(c);
        bool consumed = true;
        switch (state) {
        case 0:
            if (c == '[')
                state = 1;
            else {
                state = 4;
                consumed = false;
            }
            break;
        case 1:
            if (c == ']')
                state = 2;
            else
                address.append(c);
            break;
        case 2:
            if (c == ':')
                state = 3;
            else
                stop = true;
            break;
        case 3:
            if (Platform::is_digit(uc))
                port_text.append(c);
            else
                stop = true;
            break;
        case 4:
            if (c == ':') {
                port_text.append(':');
                state = 5;
            } else if (Platform::is_space(uc)) {
                stop = true;
            } else {
                address.append(c);
            }
            break;
        case 5:
            if (Platform::is_digit(uc)) {
                port_text.append(c);
            } else if (c == ':' || (Platform::is_xdigit(uc) && is_hex_group(address))) {
                // A second colon, or a hex letter after a hex group: an IPv6
                // address without brackets ("fe80::1", "2001:db8::1").
                address.append(port_text);
                address.append(c);
                port_text.clear();
                state = 6;
            } else {
                stop = true;
            }
            break;
        case 6:
            if (Platform::is_xdigit(uc) || c == ':' || c == '.') {
                address.append(c);
            } else if (c == '%') {
                address.append(c);
                state = 7;
            } else {
                stop = true;
            }
            break;
        case 7:
            if (Platform::is_space(uc))
                stop = true;
            else
                address.append(c);
            break;
        }
        if (consumed)
            ++i;
    }
    if (port_text.length() && port_text[0] == ':')
        port_text.cut(0, 1);
    if (port_text.length()) {
        // As strtol with a 32-bit long: the value saturates, then only its
        // low 16 bits are kept.
        uint8 value = 0;
        for (char c : port_text.view()) {
            value = value * 10 + uint8(c - '0');
            if (value > 0x7FFFFFFF) {
                value = 0x7FFFFFFF;
                break;
            }
        }
        port = uint2(value & 0xFFFF);
    }
}

bool looks_like_timestamp(const char* text)
{
    enum State { year, month, day, hour, minute, second };
    static constexpr int max_digits[] = {4, 2, 2, 2, 2, 2};
    if (text == nullptr)
        return false;
    State state = year;
    int digits = 0;
    int value = 0;
    for (const char* x = text; *x; ++x) {
        char c = *x;
        if (Platform::is_digit(static_cast<unsigned char>(c))) {
            if (++digits > max_digits[state])
                return false;
            value = value * 10 + (c - '0');
            continue;
        }
        switch (state) {
        case year:
            if (c != '-')
                return false;
            state = month;
            break;
        case month:
            if (c != '-' || digits == 0 || value > 12)
                return false;
            state = day;
            break;
        case day:
            if ((c != ' ' && c != 'T') || digits == 0 || value > 31)
                return false;
            state = hour;
            break;
        case hour:
            if (c != ':' || digits == 0 || value > 24)
                return false;
            state = minute;
            break;
        case minute:
            if (c != ':' || digits == 0 || value >= 60)
                return false;
            state = second;
            break;
        case second:
            if (c != '.' || digits == 0 || value >= 60)
                return false;
            return true;
        }
        digits = 0;
        value = 0;
    }
    return state >= hour;
}

uint4 locate_sub_buffer(const void* buffer, uint4 buffer_length, const void* pattern, uint4 pattern_length)
{
    if (buffer == nullptr || pattern == nullptr || buffer_length == 0 || pattern_length == 0 ||
        pattern_length > buffer_length)
        return buffer_length;
    const auto* b = static_cast<const unsigned char*>(buffer);
    for (uint4 p = 0; p <= buffer_length - pattern_length; ++p)
        if (std::memcmp(b + p, pattern, pattern_length) == 0)
            return p;
    return buffer_length;
}

uint4 reverse_byte_order(void* buffer, uint4 length)
{
    auto* b = static_cast<unsigned char*>(buffer);
    uint4 swaps = length / 2;
    for (uint4 i = 0; i < swaps; ++i) {
        unsigned char t = b[i];
        b[i] = b[length - 1 - i];
        b[length - 1 - i] = t;
    }
    return swaps;
}

StrAsc& make_guid(StrAsc& out)
{
    unsigned char id[16];
    Platform::random_bytes(id, sizeof id);
    id[6] = static_cast<unsigned char>((id[6] & 0x0F) | 0x40);   // version 4
    id[8] = static_cast<unsigned char>((id[8] & 0x3F) | 0x80);   // variant 10
    static constexpr char hex[] = "0123456789abcdef";
    out.clear();
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.append('-');
        out.append(hex[id[i] >> 4]);
        out.append(hex[id[i] & 0x0F]);
    }
    return out;
}

bool is_wow64() { return false; }

} // namespace Tev

uint4 counter_elapsed(uint4 earlier, uint4 now)
{
    // Unsigned arithmetic gives the true difference across the wrap.
    return now - earlier;
}

uint4 counter_elapsed(uint4 earlier) { return counter_elapsed(earlier, Tev::Platform::tick_count()); }
