#include "apps/tunevo/devices/common/core/range_rows.h"

#include <iterator>

namespace DeploymentKit {

using Tev::RangeList;

RangeList::Range range_row(const RangeList& ranges, std::size_t row)
{
    if (row >= ranges.size())
        return {0, 0};
    return *std::next(ranges.begin(), std::ptrdiff_t(row));
}

RangeRowChange change_range_row(const RangeList& ranges, std::size_t row, uint4 begin, uint4 end)
{
    RangeRowChange change;
    change.ranges = ranges;
    if (row < ranges.size()) {
        const RangeList::Range old = range_row(ranges, row);
        change.ranges.remove_range(old.first, old.last);
    }
    for (const RangeList::Range& other : change.ranges)
        if (RangeList::ranges_overlap_or_adjacent(other.first, other.last, begin, end))
            change.merged.push_back(other);
    change.ranges.add_range(begin, end);
    change.result = {begin, end};
    for (const RangeList::Range& made : change.ranges)
        if (RangeList::ranges_overlap(made.first, made.last, begin, end))
            change.result = made;
    return change;
}

} // namespace DeploymentKit
