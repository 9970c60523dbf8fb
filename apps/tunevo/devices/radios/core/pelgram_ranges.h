// The allowed-neighbour ranges of the JX263 and JX281 radios' Pelgram page,
// without the toolkit: the setting holds begin, end, begin, end, ...; the
// page edits them as a sorted set of ranges (Tev::RangeList) and writes the
// whole set back as its text, "(b,e)" for each range, one space between.
#pragma once

#include "foundation/int_types.h"
#include "foundation/range_list.h"

#include <string>
#include <vector>

namespace Radios {

// The ranges of the setting's components: each complete pair added in
// order (overlapping and adjacent ranges merge, a reversed pair splits
// through the largest number); a last begin without an end is dropped.
Tev::RangeList neighbour_ranges(const std::vector<uint4>& components);

// The text the setting reads: "(b,e) (b,e)", empty for no ranges.
std::string neighbour_ranges_text(const Tev::RangeList& ranges);

// The Add Range and Remove Range buttons for the Begin and End values: both
// off when the end is below the begin; else Add on, Remove on when a listed
// range shares a number with them.
struct NeighbourButtons {
    bool add;
    bool remove;
    bool operator==(const NeighbourButtons& other) const { return add == other.add && remove == other.remove; }
};
NeighbourButtons neighbour_buttons(const Tev::RangeList& ranges, int8 begin, int8 end);

// The range at that row of the list (rows follow the ranges' order); false
// when there is none.
bool neighbour_range_at(const Tev::RangeList& ranges, long row, Tev::RangeList::Range& found);

} // namespace Radios
