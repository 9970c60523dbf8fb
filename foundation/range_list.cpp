#include "foundation/range_list.h"

#include <algorithm>

namespace Tev {

bool RangeList::ranges_overlap(uint4 a, uint4 b, uint4 c, uint4 d)
{
    return (c <= a && a <= d) || (c <= b && b <= d) || (a <= c && c <= b) || (a <= d && d <= b);
}

bool RangeList::ranges_adjacent(uint4 a, uint4 b, uint4 c, uint4 d)
{
    return (b != max_value && c != 0 && c == b + 1) || (d != max_value && a != 0 && a == d + 1);
}

void RangeList::add_range(uint4 first, uint4 last)
{
    if (last < first) {
        add_range(first, max_value);
        add_range(0, last);
        return;
    }
    if (ranges.empty()) {
        ranges.push_back({first, last});
        return;
    }
    auto found = std::lower_bound(ranges.begin(), ranges.end(), first,
                                  [](const Range& r, uint4 value) { return r.first < value; });
    auto r = found == ranges.begin() ? found : std::prev(found);
    if (ranges_overlap_or_adjacent(r->first, r->last, first, last)) {
        r->first = std::min(r->first, first);
        r->last = std::max(r->last, last);
    } else {
        r = ranges.insert(found, {first, last});
    }
    for (auto next = std::next(r);
         next != ranges.end() && ranges_overlap_or_adjacent(r->first, r->last, next->first, next->last);
         next = ranges.erase(next)) {
        r->first = std::min(r->first, next->first);
        r->last = std::max(r->last, next->last);
    }
}

void RangeList::remove_range(uint4 first, uint4 last)
{
    if (last < first) {
        remove_range(first, max_value);
        first = 0;
    }
    for (auto it = ranges.begin(); it != ranges.end();) {
        uint4 d = it->first, c = it->last;
        if (!ranges_overlap(d, c, first, last)) {
            if (first < d)
                break;
            ++it;
        } else if (first <= d && c <= last) {
            it = ranges.erase(it);
        } else if (d < first && c <= last) {
            it->last = first - 1;
            ++it;
        } else if (first <= d && last < c) {
            it->first = last + 1;
            ++it;
        } else {
            it->last = first - 1;
            it = ranges.insert(std::next(it), {last + 1, c});
            ++it;
        }
    }
}

void RangeList::remove_overlapping(uint4 first, uint4 last)
{
    ranges.remove_if([first, last](const Range& r) { return ranges_overlap(r.first, r.last, first, last); });
}

bool RangeList::overlaps(uint4 first, uint4 last) const
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [first, last](const Range& r) { return ranges_overlap(r.first, r.last, first, last); });
}

} // namespace Tev
