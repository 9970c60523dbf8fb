// The scanner of the expression language: splits the text into words
// (numbers, "&H" and "&B" integers, dollar strings, names that may hold
// double-quoted parts, the one-character delimiters and the two-character
// operators "<>", "<=" and ">="), each with the position of its first
// character. Faults in a number, an ampersand form, a dollar sign or
// unbalanced double quotes throw ExcParseError at the offending character.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <vector>

namespace Tev::Expression {

struct Lexeme {
    StrUni text;
    int4 position;
};

std::vector<Lexeme> scan(const StrUni& text);

// Whether the unit ends a word (outside double quotes): a blank or one of
// the language's one-character delimiters.
bool is_word_break(char16_t unit);

} // namespace Tev::Expression
