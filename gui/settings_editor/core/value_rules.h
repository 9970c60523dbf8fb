// The number and list rules of the settings editor's rows: float text in
// the user's locale, the spin range of integer rows, the items a device of
// some minor version is offered, and where a choice's value lands.
#pragma once

#include "foundation/strings.h"

#include <locale>
#include <optional>
#include <vector>

namespace PanelSettingsEditor2 {

// A float row's text: general notation with digits significant digits, the
// locale's decimal point, INF, -INF or NAN for values that are not finite.
StrAsc float_text(double value, int digits, const std::locale& locale);
// What a float row reads from its text: the number the whole text is in the
// locale (white space around it allowed), INF, -INF or NAN as the row writes
// them; nothing for any other text, an empty one included, so that the row
// refuses it and the setting keeps its value: no text the user sees stands
// for a number the device would get.
std::optional<double> read_float_text(const StrAsc& text, const std::locale& locale);
// The characters a float row lets the user type.
bool float_char_allowed(char32_t c);

// A spin bound from a component's written minimum or maximum: a leading sign
// and digits, 0 when nothing reads, beyond the signed 64-bit range the
// nearer end of it. The spin is 64-bit so that an unsigned 32-bit maximum
// (4294967295) stays itself instead of being cut to 2147483647, which would
// leave larger stored values unshowable.
int8 spin_bound(const StrAsc& text);

// Items of a list filtered by the device's minor version: those whose
// "min-minor" is not above it, in the list's order.
template <typename Item>
std::vector<const Item*> items_for_minor(const std::vector<Item>& items, uint1 minor_version)
{
    std::vector<const Item*> out;
    for (const auto& item : items) {
        if (item.min_minor <= minor_version)
            out.push_back(&item);
    }
    return out;
}

// Where a choice row's value text goes among its item names: the index of
// the item with that text, or append (and select) the value as an extra
// item when the choice accepts other values, or leave the selection alone.
struct ChoicePlacement {
    int index = -1;         // the item to select; -1 with append false: none
    bool append = false;    // add the value as a new last item and select it
};
ChoicePlacement place_choice_value(const std::vector<StrAsc>& names, const StrAsc& value, bool accept_other);

} // namespace PanelSettingsEditor2
