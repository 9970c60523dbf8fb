// Conversions that several component kinds share: doubles cut to 32-bit
// integers without undefined behaviour, the one word of a number's text, and
// the text kinds' JSON strings and NUL-terminated message texts.
#pragma once

#include "foundation/int_types.h"
#include "foundation/json.h"
#include "foundation/strings.h"

#include <istream>

namespace Tev::Tunevo {
class Message;
}

namespace Tev::Tunevo::SettingComp {

// Truncated toward zero. NaN gives 0; values beyond the type's range give
// its nearest limit, for uint4 below 0 the 32-bit pattern of the int4 result
// (-1.0 gives 4294967295, as a 32-bit conversion does).
int4 truncate_to_int4(double value);
uint4 truncate_to_uint4(double value);
// Toward zero to 64 bits, then the low 32; NaN gives 0 and values beyond 64
// bits their nearest limit.
uint4 truncate_to_low_uint4(double value);

// Skips white space (ASCII, whatever the locale) and reads the bytes up to
// the next white space, which stays in the stream. False, with the stream's
// failbit set, when no byte was read.
bool read_word(std::istream& in, StrAsc& word);

// The string at index of the array (std::bad_cast for another JSON type).
const StrAsc& json_string_at(const Json::Array& array, uint4 index);
void push_json_string(Json::Array& array, const StrAsc& text);

// The bytes up to a NUL, which is consumed (Stream::ReadException without one).
StrAsc read_nul_text(Message& message);
// At most keep bytes of the text, then a NUL.
void add_nul_text(Message& message, const StrAsc& text, uint4 keep = 0xFFFFFFFFu);

} // namespace Tev::Tunevo::SettingComp
