#include "gui/core/input_rules.h"

#include "foundation/number_format.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>

namespace Tev::Gui {

std::optional<int8> parse_decimal(std::string_view text)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range is the larger one.
    int8 value = 0;
    constexpr int8 lowest = std::numeric_limits<int8>::min();
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c < '0' || c > '9')
            return std::nullopt;
        int digit = c - '0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

SpinCorrection correct_spin_text(std::string_view text, int8 current, int8 minimum, int8 maximum)
{
    int8 value = current;
    if (auto typed = parse_decimal(text)) {
        if (*typed < minimum)
            value = minimum;
        else if (*typed > maximum)
            value = maximum;
        else
            value = *typed;
    }
    return {value, text != std::to_string(value)};
}

std::optional<int8> spin_step(int8 value, int8 minimum, int8 maximum, bool up)
{
    if (up)
        return value < maximum ? std::optional<int8>(value + 1) : std::nullopt;
    return value > minimum ? std::optional<int8>(value - 1) : std::nullopt;
}

SpinButtonState spin_button_state(int8 value, int8 minimum, int8 maximum)
{
    auto clamp_int = [](int8 v) { return static_cast<int>(std::clamp<int8>(v, INT_MIN, INT_MAX)); };
    // A range given the wrong way round holds its minimum only.
    maximum = std::max(minimum, maximum);
    SpinButtonState state{clamp_int(minimum), clamp_int(maximum), clamp_int(std::clamp(value, minimum, maximum))};
    if (state.minimum < state.maximum) {
        if (value < maximum && state.position >= state.maximum)
            state.position = state.maximum - 1;
        if (value > minimum && state.position <= state.minimum)
            state.position = state.minimum + 1;
    }
    return state;
}

int spin_text_chars(int8 minimum, int8 maximum)
{
    auto chars = [](int8 v) { return static_cast<int>(std::to_string(v).size()); };
    return std::max(chars(minimum), chars(maximum)) + 2;
}

const std::array<IntervalUnit, 6>& interval_units()
{
    static const std::array<IntervalUnit, 6> units = {{
        {1, 13},           // milliseconds
        {1000, 14},        // seconds
        {60000, 15},       // minutes
        {3600000, 16},     // hours
        {86400000, 17},    // days
        {604800000, 18},   // weeks
    }};
    return units;
}

bool unit_offered(int8 length, int8 minimum, int8 maximum) { return minimum <= length && maximum >= length; }

std::vector<IntervalUnit> offered_units(int8 minimum, int8 maximum)
{
    std::vector<IntervalUnit> offered;
    for (const IntervalUnit& unit : interval_units())
        if (unit_offered(unit.length, minimum, maximum))
            offered.push_back(unit);
    return offered;
}

std::optional<WholeUnits> whole_units(int8 interval, int8 minimum, int8 maximum)
{
    const auto& units = interval_units();
    // Weeks down to seconds; milliseconds only when nothing longer fits.
    for (auto unit = units.rbegin(); unit != units.rend() - 1; ++unit)
        if (interval % unit->length == 0 && unit_offered(unit->length, minimum, maximum))
            return WholeUnits{interval / unit->length, *unit};
    if (unit_offered(units.front().length, minimum, maximum))
        return WholeUnits{interval, units.front()};
    return std::nullopt;
}

NumberRange interval_number_range(bool allow_negative, bool allow_zero)
{
    if (allow_negative)
        return {INT_MIN, INT_MAX};
    return {allow_zero ? 0 : 1, INT_MAX};
}

std::optional<IntervalShown> show_interval(int8 interval, int8 minimum, int8 maximum, NumberRange number)
{
    if (interval == 0) {
        IntervalShown shown{0, std::nullopt};
        for (const IntervalUnit& unit : interval_units())
            if (unit.length == minimum)
                shown.unit = unit;
        return shown;
    }
    auto whole = whole_units(interval, minimum, maximum);
    // A count the number part cannot show would leave another number beside
    // the new unit.
    if (!whole || whole->count < number.minimum || whole->count > number.maximum)
        return std::nullopt;
    return IntervalShown{whole->count, whole->unit};
}

bool use_24_hour_clock(int hour_mode_request, bool user_prefers_24_hour)
{
    return hour_mode_request == 0 || user_prefers_24_hour;
}

TwelveHour twelve_hour_face(int hour)
{
    int half = hour < 12 ? 0 : 12;
    int field = hour == 0 || hour == 12 ? 12 : hour - half;
    return {field, half};
}

int hour_of_face(int field, int half)
{
    return std::max(half, 0) + (field == 12 ? 0 : field);
}

int read_time_field(std::string_view text)
{
    auto value = parse_decimal(text);
    return value ? static_cast<int>(std::clamp<int8>(*value, INT_MIN, INT_MAX)) : 0;
}

std::string time_field_text(int value, int maximum)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", std::clamp(value, 0, std::max(maximum, 0)));
    return text;
}

std::vector<std::optional<int4>> goes_field_values(std::string_view text, std::size_t field_count)
{
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        std::size_t colon = text.find(':', start);
        pieces.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    std::vector<std::optional<int4>> values(field_count);
    for (std::size_t i = 0; i < field_count && i < pieces.size(); ++i) {
        std::string piece(pieces[pieces.size() - 1 - i]);
        values[field_count - 1 - i] = text_to_long(piece.c_str());
    }
    return values;
}

std::string goes_text(const std::vector<int8>& values)
{
    std::string text;
    for (int8 value : values) {
        if (!text.empty())
            text += ':';
        char digits[32];
        std::snprintf(digits, sizeof digits, "%02lld", static_cast<long long>(value));
        text += digits;
    }
    return text;
}

int4 goes_seconds(const std::vector<int8>& values)
{
    static const int8 weights[] = {1, 60, 3600, 86400};
    int8 seconds = 0;
    std::size_t place = 0;
    for (auto value = values.rbegin(); value != values.rend() && place < 4; ++value, ++place)
        seconds += *value * weights[place];
    return static_cast<int4>(std::clamp<int8>(seconds, INT_MIN, INT_MAX));
}

bool is_quit_key(int key_code, bool control, bool shift, bool alt)
{
    return (key_code == 'Q' || key_code == 'q') && control && !shift && !alt;
}

} // namespace Tev::Gui
