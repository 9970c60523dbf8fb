// Text helpers that the XML reader, writer and event parser share; not meant
// for use elsewhere.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <string>

namespace Tev::Xml::Detail {

// Appends UTF-8 for UTF-16 units, a surrogate pair as one 4-byte sequence (as
// other XML tools require); a lone surrogate gets its own 3-byte sequence.
void append_utf8(std::string& out, const char16_t* units, uint4 count);

// Appends bytes decoded as UTF-8 (taken in the ANSI code page when they are
// not valid UTF-8), the way StrUni::append_utf8 does; plain ASCII, by far the
// most common text, is widened directly.
void append_text(StrUni& dest, const char* bytes, uint4 count);

// The text decoded as by append_text, as names are read.
inline StrUni from_utf8(const std::string& bytes)
{
    StrUni result;
    append_text(result, bytes.data(), uint4(bytes.size()));
    return result;
}

// Whether the bytes, decoded as by from_utf8, are the name (compared as
// StrUni's == compares, without regard to case).
bool same_name(const std::string& bytes, const StrUni& name);

// Whether the unit sequence holds only characters that XML 1.0 allows
// (tab, line ends, U+0020..U+D7FF, U+E000..U+FFFD, and whole surrogate pairs).
bool is_xml_text(const StrUni& text);

} // namespace Tev::Xml::Detail
