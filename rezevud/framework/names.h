// Names in a plan (stations, devices, interfaces, host names) that compare
// without regard to letter case. The texts are UTF-8, so letters beyond
// ASCII fold too (Café and CAFÉ are one name); bytes that are not UTF-8
// compare as they stand. The fold is the simple one-to-one case mapping of
// the Latin, Greek and Cyrillic letters, fixed here rather than taken from
// the process locale, so that a plan reads alike on every machine.
#pragma once

#include "foundation/strings.h"

#include <string>
#include <string_view>

namespace Tev::Rezevud {

bool same_name(std::string_view a, std::string_view b);
inline bool same_name(const StrAsc& a, const StrAsc& b)
{
    return same_name(std::string_view(a.c_str(), a.length()), std::string_view(b.c_str(), b.length()));
}

// The lower-case partner of a code point under that mapping (itself when it
// has none).
char32_t fold_letter(char32_t c);

// The name as the fold sees it: two names are the same name exactly when
// their keys are equal (for maps and sorts of many names).
std::u32string name_key(std::string_view name);

} // namespace Tev::Rezevud
