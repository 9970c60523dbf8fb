// The neighbour-range lists of the deployment pages, one row a range: what
// changing a row to other bounds does. The row's range goes, the new bounds
// are added, and the other rows they overlap or touch merge with them, which
// the list then shows as one row.
#pragma once

#include "foundation/int_types.h"
#include "foundation/range_list.h"

#include <cstddef>
#include <vector>

namespace DeploymentKit {

struct RangeRowChange {
    Tev::RangeList ranges;                         // the list after the change
    std::vector<Tev::RangeList::Range> merged;     // the other rows the new bounds join
    Tev::RangeList::Range result{0, 0};            // the row the new bounds become
};

// The row's range (rows counted in the list's order) replaced by
// [begin, end]; a row beyond the list replaces nothing.
RangeRowChange change_range_row(const Tev::RangeList& ranges, std::size_t row, uint4 begin, uint4 end);

// The range of that row; {0, 0} beyond the list.
Tev::RangeList::Range range_row(const Tev::RangeList& ranges, std::size_t row);

} // namespace DeploymentKit
