#include "gui/settings_editor/core/value_rules.h"

#include "foundation/number_format.h"

#include <algorithm>
#include <climits>
#include <sstream>

namespace PanelSettingsEditor2 {

StrAsc float_text(double value, int digits, const std::locale& locale)
{
    std::ostringstream out;
    out.imbue(locale);
    // A description without digits gets the writer's usual precision.
    Tev::float_to_stream(out, value, digits > 0 ? unsigned(std::min(digits, 17)) : 15u);
    return out.str().c_str();
}

double read_float_text(const StrAsc& text, const std::locale& locale)
{
    return Tev::str_to_double(text.c_str(), locale, false);
}

bool float_char_allowed(char32_t c)
{
    return (c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '-' || c == '+' || c == '.' || c == ',';
}

int4 spin_bound(const StrAsc& text)
{
    const char* p = text.c_str();
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (!saturated) {
            value = value * 10 + (*p - '0');
            if (value > 1LL + INT32_MAX)
                saturated = true;
        }
    }
    if (negative)
        value = -value;
    return int4(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

ChoicePlacement place_choice_value(const std::vector<StrAsc>& names, const StrAsc& value, bool accept_other)
{
    ChoicePlacement placement;
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&](const StrAsc& name) { return name.compare(value, true) == 0; });
    if (found != names.end())
        placement.index = int(found - names.begin());
    else if (accept_other)
        placement.append = true;
    return placement;
}

} // namespace PanelSettingsEditor2
