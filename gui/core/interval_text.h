// An interval as text in its longest whole unit ("5 minutes", "90 seconds",
// "1500 milliseconds"), with the unit names of the "common" section; kept
// without the toolkit so that headless summaries write it too.
#pragma once

#include "foundation/int_types.h"

#include <ostream>

namespace Tev::Gui {

// Writes at most one piece of text: the interval in the longest unit from
// weeks down to seconds that divides it and lies between minimum and
// maximum, else in milliseconds when 1 lies between them, else nothing.
void format_interval(std::ostream& out, int8 interval, int8 minimum, int8 maximum);

} // namespace Tev::Gui
