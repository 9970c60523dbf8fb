// The words of script lines read as numbers. Each reader throws
// std::invalid_argument with a reason that names what the word is for
// ("the node must be below 65536: 70000").
#pragma once

#include "foundation/int_types.h"

#include <string>

namespace Standin {

// A decimal uint4 that fills the whole word.
uint4 word_number(const std::string& word, const char* what);
// A word_number below 65536.
uint2 word_address(const std::string& word, const char* what);
// A signed decimal count of nanoseconds (at most 18 digits).
int8 word_nanoseconds(const std::string& word, const char* what);
// The word with each "%" and two hex digits replaced by that byte (a script
// word holds no space); any other "%" is kept.
std::string percent_decoded(const std::string& word);

} // namespace Standin
