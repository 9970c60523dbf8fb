// Base64 text of byte data (RFC 4648 standard alphabet, "=" padding) and the
// check of whether a text can serve as a wireless WEP key. Decoding is lenient
// and never fails: it is fed settings and envelopes typed or cut by people.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <ostream>

namespace Tev {

// Writes the Base64 text of count bytes. With line_breaks, a line break
// follows every 64 characters (also after the last group when the text is a
// multiple of 64 long): CR LF on the 8-bit stream, LF on the wide stream.
void base64_encode(std::ostream& out, const void* bytes, uint4 count, bool line_breaks = false);
void base64_encode(std::wostream& out, const void* bytes, uint4 count, bool line_breaks = false);
// Replaces dest with the text, without line breaks.
void base64_encode(StrAsc& dest, const void* bytes, uint4 count);

// Replaces dest with the bytes of count characters of Base64 text. White space
// is skipped where a group of four would begin; characters outside the
// alphabet count as 64 and missing characters at the end as "A".
void base64_decode(StrBin& dest, const char* text, uint4 count);
// The same over UTF-16 units: a unit's value is that of its low 8 bits,
// while white space and "=" are told by the whole unit.
void base64_decode(StrBin& dest, const char16_t* text, uint4 count);

// True for 5 or 13 printable ASCII characters, or 10 or 26 hex digits.
bool valid_wep_password(const StrAsc& text);

} // namespace Tev
