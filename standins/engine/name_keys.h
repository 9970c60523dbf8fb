#pragma once

// Names of devices, brokers and tables are matched as the server matches them:
// UTF-8, letter case folded for ASCII only.

#include "foundation/strings.h"

#include <cctype>
#include <string>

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

inline std::string name_key(const StrUni& name)
{
    return lower_ascii(utf8_text(name));
}

} // namespace Standin
