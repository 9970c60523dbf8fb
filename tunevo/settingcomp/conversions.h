// Conversions that several component kinds share: doubles cut to 32-bit
// integers without undefined behaviour, and the one word of a number's text.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <istream>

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

} // namespace Tev::Tunevo::SettingComp
