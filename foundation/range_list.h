// Tev::RangeList: a set of unsigned 32-bit numbers kept as a sorted list of
// closed ranges [first, last]. Adding merges ranges that overlap or touch;
// removing cuts ranges. A range given with last below first wraps around
// through the largest value M = 4294967295 to 0; M and 0 never count as
// neighbours, so they are never merged into one range.
#pragma once

#include "foundation/int_types.h"

#include <list>

namespace Tev {

class RangeList {
public:
    struct Range {
        uint4 first;
        uint4 last;
        bool operator==(const Range& other) const { return first == other.first && last == other.last; }
    };
    using list_type = std::list<Range>;
    using const_iterator = list_type::const_iterator;

    static constexpr uint4 max_value = 0xFFFFFFFFu;

    // [a, b] and [c, d] share a number (tested on the bounds as given).
    static bool ranges_overlap(uint4 a, uint4 b, uint4 c, uint4 d);
    // One starts right after the other ends (no wrap from M to 0).
    static bool ranges_adjacent(uint4 a, uint4 b, uint4 c, uint4 d);
    static bool ranges_overlap_or_adjacent(uint4 a, uint4 b, uint4 c, uint4 d)
    {
        return ranges_overlap(a, b, c, d) || ranges_adjacent(a, b, c, d);
    }

    void add_range(uint4 first, uint4 last);
    void remove_range(uint4 first, uint4 last);
    // Removes every whole range that overlaps [first, last] (no wrap-around).
    void remove_overlapping(uint4 first, uint4 last);
    // Some range shares a number with [first, last]; touching does not count.
    bool overlaps(uint4 first, uint4 last) const;

    const_iterator begin() const { return ranges.begin(); }
    const_iterator end() const { return ranges.end(); }
    std::size_t size() const { return ranges.size(); }
    bool empty() const { return ranges.empty(); }
    void clear() { ranges.clear(); }

private:
    list_type ranges;
};

} // namespace Tev
