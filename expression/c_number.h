// Integer text read as the C library's strtoul and strtol read it on the
// programs' first platform, whose long has 32 bits: blanks, a sign, for base
// 16 an optional "0x", then digits up to the first that is no digit of the
// base. Works on byte and UTF-16 text alike (the language's literals and
// string values).
#pragma once

#include "foundation/int_types.h"
#include "platform/text.h"

namespace Tev::Expression {

// Reads from `at` up to `end`; `at` is left after the last unit read.
template <typename Unit>
struct CNumber {
    const Unit* at;
    const Unit* end;

    static int digit_value(Unit u)
    {
        if (u >= '0' && u <= '9')
            return int(u - '0');
        if (u >= 'a' && u <= 'z')
            return int(u - 'a') + 10;
        if (u >= 'A' && u <= 'Z')
            return int(u - 'A') + 10;
        return 99;
    }

    // Digits of the base read into magnitude, which stops growing past
    // `cap`; false when no digit was read.
    bool read(int base, bool& negative, uint8& magnitude, uint8 cap)
    {
        while (at != end && unsigned(*at) < 0x80 && Platform::is_space(int(*at)))
            ++at;
        negative = false;
        if (at != end && (*at == '+' || *at == '-'))
            negative = *at++ == '-';
        if (base == 16 && end - at >= 3 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X') &&
            digit_value(at[2]) < 16)
            at += 2;
        magnitude = 0;
        bool any = false;
        for (; at != end && digit_value(*at) < base; ++at) {
            any = true;
            if (magnitude <= cap)
                magnitude = magnitude * uint8(base) + uint8(digit_value(*at));
        }
        return any;
    }

    // strtoul: 4294967295 beyond 32 bits; "-" negates within 32 bits.
    uint4 to_uint4(int base)
    {
        bool negative;
        uint8 magnitude;
        if (!read(base, negative, magnitude, 0xFFFFFFFFu))
            return 0;
        if (magnitude > 0xFFFFFFFFu)
            return 0xFFFFFFFFu;
        return negative ? uint4(0u - uint4(magnitude)) : uint4(magnitude);
    }

    // strtol in base 10, saturating at the limits of its sign.
    int4 to_int4()
    {
        bool negative;
        uint8 magnitude;
        if (!read(10, negative, magnitude, 0x80000000u))
            return 0;
        if (negative)
            return magnitude >= 0x80000000u ? int4(-2147483647 - 1) : -int4(magnitude);
        return magnitude > 0x7FFFFFFFu ? int4(2147483647) : int4(magnitude);
    }
};

} // namespace Tev::Expression
