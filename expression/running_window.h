// Running forms of the window statistics: a median that follows insertions
// and removals without sorting the window again, and sums of values and of
// squares kept by adding and subtracting, refreshed from the window now and
// then so that rounding cannot drift without bound. Both cost a logarithmic
// or constant number of steps per value, whatever the window's size.
#pragma once

#include "foundation/int_types.h"

#include <cmath>
#include <cstddef>
#include <set>

namespace Tev::Expression {

// True when newest - oldest reaches the interval (passes it, when
// `strictly`), computed without overflow for any stamps.
inline bool spans(int8 newest, int8 oldest, int8 interval, bool strictly)
{
    const __int128 span = __int128(newest) - __int128(oldest);
    return strictly ? span > interval : span >= interval;
}

// The median of a multiset of ordered (not NaN) doubles: the lower half and
// the upper half, the lower one holding the extra value of an odd count.
class RunningMedian {
public:
    void insert(double value);
    // Removes one value equal to `value`; one must be held.
    void erase(double value);
    void clear()
    {
        low.clear();
        high.clear();
    }
    std::size_t size() const { return low.size() + high.size(); }
    // The middle value, or the mean of the two middle values (as
    // (a + b) * 0.5); NaN when empty.
    double median() const;

private:
    void balance();

    std::multiset<double> low;
    std::multiset<double> high;
};

// Count, sum and sum of squares of a window that values enter and leave.
class RunningMoments {
public:
    void add(double value)
    {
        ++count;
        sum += value;
        squares += value * value;
    }
    void remove(double value)
    {
        --count;
        sum -= value;
        squares -= value * value;
        ++removed;
    }
    void clear() { *this = RunningMoments(); }

    std::size_t size() const { return count; }
    double total() const { return sum; }

    // True once as many values have left as the window holds (or the sums
    // went non-finite): then `refresh` restores the sums exactly, which
    // keeps the cost per value constant on average.
    bool stale() const { return removed > count || !std::isfinite(sum) || !std::isfinite(squares); }
    template <typename Iterator, typename Value>
    void refresh(Iterator begin, Iterator end, Value value_of)
    {
        clear();
        for (Iterator i = begin; i != end; ++i)
            add(value_of(*i));
        removed = 0;
    }

    // The population standard deviation, (squares - sum * sum / n) / n under
    // a square root: NaN for no values or a variance that rounding made
    // negative.
    double deviation() const;

private:
    std::size_t count = 0;
    double sum = 0;
    double squares = 0;
    std::size_t removed = 0;
};

} // namespace Tev::Expression
