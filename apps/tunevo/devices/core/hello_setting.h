// The Pelgram "hello" setting of a datalogger port: the interval at which the
// logger verifies a neighbour's link, and the ranges of Pelgram addresses it
// seeks out and accepts as neighbours. Two text forms exist:
//   dialect 0: "300 1,10 20,1 0" (interval, then first,count pairs ended by
//              a first address of 0; an interval of 0 stands alone);
//   dialect 1: "60:1 5-9" (interval, colon, the ranges as first or
//              first-last; the colon only with an interval and ranges).
#pragma once

#include "foundation/range_list.h"
#include "foundation/strings.h"

namespace Tev::Tunevo {

struct HelloSetting {
    uint4 interval = 0;
    RangeList ranges;
};

// std::invalid_argument "Invalid hello setting dialect specified" unless 0 or 1.
void check_hello_dialect(int dialect);

// Reads the text of a dialect. A dialect-0 pair whose separator is not a
// comma throws std::invalid_argument "Hello Setting Syntax Error"; other
// garbage ends the list where it starts (an unreadable interval reads as 0).
// Numbers are unsigned decimal: a sign or a number beyond 32 bits is not
// one. A range never wraps round: a count of 0 adds nothing, a range that
// would pass the largest address ends there, and a dialect-1 range written
// backwards is taken from its lower end.
HelloSetting read_hello_setting(const StrAsc& text, int dialect);

StrAsc write_hello_setting(const HelloSetting& setting, int dialect);

} // namespace Tev::Tunevo
