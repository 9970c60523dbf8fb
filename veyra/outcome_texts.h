// A transaction's outcome texts as one table instead of a switch: each
// outcome takes an entry of one of its module's string sections, a text of
// its own, or its base's text of a failure code. Each module says once where
// its sections and its base's texts come from.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

#include <initializer_list>
#include <ostream>

namespace Veyra {

// Where the text of one outcome comes from: `text` as written, when set
// (a text no string section has ever held); else entry `entry` of the
// section named `section`; else (section null) the base's text of failure
// code `entry`.
struct OutcomeText {
    uint4 outcome;
    const char* section;
    uint4 entry;
    const char* text = nullptr;
};

// What a module's tables draw on: its sections, their texts supplied, and
// its base's failure texts.
struct OutcomeTextSources {
    const Tev::LocalStringLoader& (*section)(const char* name);
    void (*format_failure)(std::ostream& out, uint4 code);
};

// Writes the text the table gives the outcome; the base's text of code 0 for
// an outcome it does not list.
void format_outcome_text(std::ostream& out, uint4 outcome, std::initializer_list<OutcomeText> texts,
                         const OutcomeTextSources& sources);

} // namespace Veyra
