// Small helpers that many parts of the system share: a file-name wildcard
// test, splitting "address:port" text, a quick test whether a text looks like
// a date and time, a byte-pattern search, in-place byte reversal, the elapsed
// time of the millisecond tick count, random identifiers, and the test for a
// 32-bit process on a 64-bit system. Several differ from textbook versions in
// ways callers see; each function says how.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

namespace Tev {

// Case-insensitive match of text against a pattern with '*' (any run) and
// '?' (any one character). The pattern is matched once from left to right,
// remembering only the last '*' that was followed by a matching character,
// not by full backtracking: "*.vw" matches "a.vw" but not "x.vw.vw".
bool matches_wildcard(const StrAsc& text, const StrAsc& pattern);

// Splits "host:port", "[v6 address]:port" or a bracket-less IPv6 address
// (with an optional "%zone"). The port is 0 when the text has none; port
// digits are kept to 16 bits. Scanning stops at white space or at the first
// character that does not fit, keeping what was read.
void parse_host_and_port(StrAsc& address, uint2& port, const StrAsc& text);

// True when the text starts like "year-month-day hour" (or 'T' between date
// and time). Field ranges are checked loosely (month up to 12, day up to 31,
// hour up to 24, minute and second below 60), each when its separator is met.
bool looks_like_timestamp(const char* text);

// Offset of the first occurrence of pattern in buffer; buffer_length when it
// is not there (or either is empty).
uint4 locate_sub_buffer(const void* buffer, uint4 buffer_length, const void* pattern, uint4 pattern_length);

// Reverses the bytes in place (endian conversion); returns the number of swaps.
uint4 reverse_byte_order(void* buffer, uint4 length);

// Sets out to a random version-4 UUID in lower-case text form
// (8-4-4-4-12 hexadecimal digits) and returns it.
StrAsc& make_guid(StrAsc& out);

// Whether this is a 32-bit process on a 64-bit system. Never so here: the
// programs are built for the machine's own word size.
bool is_wow64();

} // namespace Tev

// Milliseconds from the tick count `earlier` until now, across the count's
// wrap after 2^32 ms.
uint4 counter_elapsed(uint4 earlier);
// The same between two given tick counts.
uint4 counter_elapsed(uint4 earlier, uint4 now);
