#include "apps/tunevo/devices/radios/core/pelgram_ranges.h"

#include <iterator>

namespace Radios {

Tev::RangeList neighbour_ranges(const std::vector<uint4>& components)
{
    Tev::RangeList ranges;
    for (std::size_t at = 0; at + 1 < components.size(); at += 2)
        ranges.add_range(components[at], components[at + 1]);
    return ranges;
}

std::string neighbour_ranges_text(const Tev::RangeList& ranges)
{
    // std::to_string: decimal digits whatever the process locale says.
    std::string text;
    for (const auto& range : ranges) {
        if (!text.empty())
            text += ' ';
        text += "(" + std::to_string(range.first) + "," + std::to_string(range.last) + ")";
    }
    return text;
}

NeighbourButtons neighbour_buttons(const Tev::RangeList& ranges, int8 begin, int8 end)
{
    if (end < begin || begin < 0 || end > int8(Tev::RangeList::max_value))
        return {false, false};
    return {true, ranges.overlaps(uint4(begin), uint4(end))};
}

bool neighbour_range_at(const Tev::RangeList& ranges, long row, Tev::RangeList::Range& found)
{
    if (row < 0 || std::size_t(row) >= ranges.size())
        return false;
    found = *std::next(ranges.begin(), row);
    return true;
}

} // namespace Radios
