// The constant declarations of a datalogger program ("Const name = value",
// the keyword first on its line, in any letter case): finding them in the
// program text, and writing the text back with each listed declaration
// rebuilt from its (possibly edited) name and value while every other byte,
// line ends and bytes from 0x80 up included, stays as it was. The program
// text is bytes; no character set is assumed.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <istream>
#include <list>
#include <ostream>

namespace Tev::Tavscript {

struct Constant {
    StrAsc name;       // as written
    StrAsc value;      // as written, double quotes included
    int8 offset = 0;   // of the keyword's first letter
    int8 length = 0;   // from offset to the value's last byte
    bool mark = false; // false when found; kept for the caller
};

using Constants = std::list<Constant>;

// Reads `in` to its end (or its first failure) and appends one entry per
// complete declaration, in text order. Never fails: text that forms no
// declaration is passed over, and a value still open when the text ends,
// or a quoted value that reaches the end of its line, is not recorded.
void find_constants(std::istream& in, Constants& constants);

// Copies `in` (the program text that find_constants read) to `out`,
// writing "Const " name " = " value in place of each listed declaration.
// The list is in ascending offset order without overlaps, as
// find_constants gives it; pass only the declarations to rewrite.
//
// Names and values come from the user: before anything is written, one
// that holds a line break or an odd number of double quotes (it would end
// the declaration early or run into the program's next lines), or an empty
// name or value, is refused with std::invalid_argument naming the constant.
void replace_constants(std::ostream& out, std::istream& in, const Constants& constants);

// True when the name and value can be written as a declaration: both not
// empty, neither holding a line feed or carriage return, the quotes of
// each balanced.
bool is_writable(const StrAsc& name, const StrAsc& value);

} // namespace Tev::Tavscript
