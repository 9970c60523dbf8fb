/*
 * Converts between the values of number and choice rows and their text. The functions are
 * independent and keep no state; the float ones take the locale as an argument, so writing and
 * reading a row need the same one.
 */
#include "gui/settings_editor/core/value_rules.h"

#include "foundation/number_format.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace PanelSettingsEditor2 {

StrAsc float_text(double value, int digits, const std::locale& locale)
{
    std::ostringstream out;
    // Digits are capped at 17 below, which is enough to tell any two doubles apart.
    out.imbue(locale);
    // A description without digits gets the writer's usual precision.
    Tev::float_to_stream(out, value, digits > 0 ? unsigned(std::min(digits, 17)) : 15u);
    return out.str().c_str();
}

std::optional<double> read_float_text(const StrAsc& text, const std::locale& locale)
{
    double value;
    if (!Tev::read_whole_double(text.c_str(), locale, value))
        return std::nullopt;
    return value;
}

bool float_char_allowed(char32_t c)
{
    return (c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '-' || c == '+' || c == '.' || c == ',';
}

int8 spin_bound(const StrAsc& text)
{
    const char* p = text.c_str();
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    // Counted as a magnitude up to the larger (negative) end of the range.
    const uint8 limit = negative ? uint8(INT64_MAX) + 1 : uint8(INT64_MAX);
    uint8 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint4 digit = uint4(*p - '0');
        // Tests before multiplying, so the value cannot wrap. Once it reaches the limit, further
        // digits leave it there.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // The magnitude of INT64_MIN does not fit into int8, so it cannot be converted first and then
    // negated.
    if (negative)
        return value == uint8(INT64_MAX) + 1 ? INT64_MIN : -int8(value);
    return int8(value);
}

ChoicePlacement place_choice_value(const std::vector<StrAsc>& names, const StrAsc& value, bool accept_other)
{
    ChoicePlacement placement;
    // The comparison respects case, and the first of several equal names wins.
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&](const StrAsc& name) { return name.compare(value, true) == 0; });
    if (found != names.end())
        placement.index = int(found - names.begin());
    else if (accept_other)
        placement.append = true;
    return placement;
}

} // namespace PanelSettingsEditor2
