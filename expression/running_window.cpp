#include "expression/running_window.h"

#include <iterator>
#include <limits>

namespace Tev::Expression {

void RunningMedian::insert(double value)
{
    if (low.empty() || value <= *low.rbegin())
        low.insert(value);
    else
        high.insert(value);
    balance();
}

void RunningMedian::erase(double value)
{
    auto in_low = low.find(value);
    if (in_low != low.end()) {
        low.erase(in_low);
    } else {
        auto in_high = high.find(value);
        if (in_high == high.end())
            return;
        high.erase(in_high);
    }
    balance();
}

void RunningMedian::balance()
{
    // low holds the smaller half and at most one value more than high.
    while (low.size() > high.size() + 1) {
        auto last = std::prev(low.end());
        high.insert(*last);
        low.erase(last);
    }
    while (high.size() > low.size()) {
        auto first = high.begin();
        low.insert(*first);
        high.erase(first);
    }
}

double RunningMedian::median() const
{
    if (low.empty())
        return std::numeric_limits<double>::quiet_NaN();
    if (low.size() > high.size())
        return *low.rbegin();
    return (*low.rbegin() + *high.begin()) * 0.5;
}

double RunningMoments::deviation() const
{
    if (count == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // One value: the formula gives exactly 0 (v * v - v * v / 1), which
    // sums that values have left would miss by their rounding.
    if (count == 1)
        return 0;
    const double n = double(count);
    const double variance = (squares - sum * sum / n) / n;
    return variance < 0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(variance);
}

} // namespace Tev::Expression
