#pragma once

// Names of devices, brokers and tables are matched as the server matches them:
// UTF-8, letter case folded for ASCII only.

#include "foundation/strings.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace Standin {

inline std::string lower_ascii(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

inline std::string utf8_text(const StrUni& text)
{
    StrAsc bytes = text.to_utf8();
    return std::string(bytes.c_str(), bytes.length());
}

// A UTF-8 name as messages carry it.
inline StrUni wide_text(const std::string& text)
{
    return StrUni(text.c_str(), true);
}

inline std::string name_key(const StrUni& name)
{
    return lower_ascii(utf8_text(name));
}

// The entry whose `name` matches (ASCII letter case ignored) among those
// kept for an owner's key, or null.
template <typename Entry>
Entry* find_named(std::map<std::string, std::vector<Entry>>& by_owner, const std::string& owner,
                  const std::string& name)
{
    auto found = by_owner.find(owner);
    if (found == by_owner.end())
        return nullptr;
    for (Entry& entry : found->second)
        if (lower_ascii(entry.name) == lower_ascii(name))
            return &entry;
    return nullptr;
}

} // namespace Standin
