/*
 * Computes statistics that build up from call to call, over the last so many values, over all
 * values or over a span of time stamps, and others that look only across the arguments of one
 * call. The running ones keep their state in the token: evaluate reads the arguments, takes the
 * number in if it qualifies, drops what has left the window and pushes a result even when nothing
 * was taken in. The time windows share one evaluate, which owns the samples and tells the derived
 * class of each arrival and departure through entered and leaving before it asks for the result.
 * Whatever a class keeps beside its window must therefore change in step with it.
 */
#include "expression/running_statistics.h"

#include "expression/token_factory.h"
#include "foundation/exceptions.h"

#include <cmath>
#include <limits>
#include <string>

namespace Tev::Expression {

namespace {

constexpr double most = std::numeric_limits<double>::max();

FunctionInfo by_count(const char* name, const char* stack_text, FailKind kind = FailKind::message)
{
    return {.name = name, .category = Category::statistics, .argument_count = 2,
            .argument_names = {u"number", u"count"},
            .javascript = name, .stack_text = stack_text, .fail_kind = kind};
}

FunctionInfo unbounded(const char* name, const char* stack_text)
{
    return {.name = name, .category = Category::statistics, .argument_count = 1, .argument_names = {u"number"},
            .javascript = name, .stack_text = stack_text};
}

FunctionInfo by_time(const char* name, const char* stack_text, FailKind kind = FailKind::message)
{
    return {.name = name, .category = Category::statistics, .argument_count = 3,
            .argument_names = {u"number", u"valueTimestamp", u"interval"}, .javascript = name,
            .stack_text = stack_text, .fail_kind = kind};
}

// The argument count given here is the lower bound only; unlimited removes the upper one.
FunctionInfo spatial(const char* name, int4 least)
{
    return {.name = name, .category = Category::statistics, .argument_count = least, .unlimited = true,
            .argument_names = {u"number"}, .name_rule = FunctionInfo::same_for_any, .javascript = name,
            .fail_kind = FailKind::invalid_argument};
}

} // namespace

const FunctionInfo AvgRun::info = by_count("AvgRun", "AvgRun() requires two parameters");
const FunctionInfo MedianRun::info = by_count("MedianRun", "MedianRun() requires two parameters");
const FunctionInfo StdDev::info =
    by_count("StdDev", "StdDev(val, range) requires two argments", FailKind::invalid_argument);
const FunctionInfo MaxRun::info = unbounded("MaxRun", "MaxRun() requires one parameter");
const FunctionInfo MinRun::info = unbounded("MinRun", "MinRun() requires one parameter");
const FunctionInfo Total::info = unbounded("Total", "Total(value) requires one parameter");
const FunctionInfo AvgRunOverTime::info =
    by_time("AvgRunOverTime", "AvgRunOverTime(value, stamp_nsec, time_range_nsec) requires three parameters");
const FunctionInfo TotalOverTime::info =
    by_time("TotalOverTime", "TotalOverTime(value, stamp_nsec, time_range_nsec) requires three parameters");
const FunctionInfo MaxRunOverTime::info =
    by_time("MaxRunOverTime", "MaxRunOverTime(value, stamp_nsec, time_range_nsec) requires three parameters");
const FunctionInfo MinRunOverTime::info =
    by_time("MinRunOverTime", "MinRunOverTime(value, stamp_nsec, time_range_nsec) requires three parameters");
const FunctionInfo MedianRunOverTime::info = by_time(
    "MedianRunOverTime", "MedianRunOverTime(value, stamp_nsec, time_range_nsec) requires three parameters");
const FunctionInfo StdDevOverTime::info = by_time(
    "StdDevOverTime", "StdDevOverTime(val, time, range) requires three arguments", FailKind::invalid_argument);
const FunctionInfo AvgSpa::info = spatial("AvgSpa", 2);
const FunctionInfo MaxSpa::info = spatial("MaxSpa", 1);
const FunctionInfo MinSpa::info = spatial("MinSpa", 1);

// ---- Windows by count --------------------------------------------------------------------

void AvgRun::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args = arguments(stack);
    args.run([&] {
        const Operand& number = args.at(0);
        const uint4 limit = uint4(args.at(1).get_val_int());
        const double v = number.get_val_double();
        // A number that is not finite, or a count of 0, leaves the window alone, and the average
        // so far is pushed again.
        if (std::isfinite(v) && limit != 0) {
            // After a reset sum is not-a-number, so the first value has to replace it; adding to
            // it would never give a number again.
            sum = std::isfinite(sum) ? sum + v : v;
            if (window.size() < limit) {
                window.push_back(v);
            } else {
                // The window is never smaller than limit here, and position
                // stays below its size.
                sum -= window[position];
                // Once full, the window is a ring and position is the slot to overwrite next. With
                // a count of 3 and the values 1, 2, 3, 4, the sum goes from 6 to 10, loses the 1
                // in slot 0 and becomes 9, so the average is 3. The old value must leave the sum
                // before its slot is overwritten.
                window[position] = v;
                if (++position >= limit)
                    position = 0;
            }
        }
        const ZirDate stamp = number.get_time_stamp();
        args.push_double(window.empty() ? not_a_number : sum / double(window.size()), stamp);
    });
}

void AvgRun::reset()
{
    window.clear();
    // An emptied window fills again from slot 0, so position must return there to meet the oldest
    // value first.
    position = 0;
    sum = not_a_number;
}

void MedianRun::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args = arguments(stack);
    args.run([&] {
        const Operand& number = args.at(0);
        const int8 limit = args.at(1).get_val_int();
        const double v = number.get_val_double();
        if (std::isfinite(v)) {
            // Makes room before the new value enters, so that value is always kept, even for a
            // count of 0 or less, where the median is that of the one value. The loop also shrinks
            // the window at once when the count drops between calls. With a count of 3, the values
            // 5, 1, 9 and then 4 drop the 5 and leave 1, 9, 4, whose median is 4.
            while (!window.empty() && int8(window.size()) >= limit) {
                // The window remembers the order of arrival and halves serves the median, so each
                // value must leave both; it is read from the front before the pop.
                halves.erase(window.front());
                window.pop_front();
            }
            window.push_back(v);
            halves.insert(v);
        }
        const ZirDate stamp = number.get_time_stamp();
        args.push_double(halves.median(), stamp);
    });
}

void MedianRun::reset()
{
    window.clear();
    halves.clear();
}

void StdDev::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args = arguments(stack);
    args.run([&] {
        const Operand& number = args.at(0);
        const int8 limit = args.at(1).get_val_int();
        const double v = number.get_val_double();
        if (std::isfinite(v)) {
            window.push_back(v);
            moments.add(v);
        }
        // Trimming follows the insertion and also runs when the number was not finite, so a
        // smaller count takes effect on any call. A count of 0 or less empties the window, the new
        // value included.
        while (!window.empty() && int8(window.size()) > limit) {
            moments.remove(window.front());
            window.pop_front();
        }
        // Rebuilding reads the window, so it has to wait until trimming has brought the window and
        // the moments to the same set of values.
        if (moments.stale())
            moments.refresh(window.begin(), window.end(), [](double value) { return value; });
        const ZirDate stamp = number.get_time_stamp();
        args.push_double(moments.deviation(), stamp);
    });
}

void StdDev::reset()
{
    window.clear();
    moments.clear();
}

// ---- Unbounded ---------------------------------------------------------------------------

void Total::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args = arguments(stack);
    args.run([&] {
        const Operand& number = args.at(0);
        const double v = number.get_val_double();
        // A total that is not finite counts as 0, so the first finite number starts the sum.
        if (std::isfinite(v))
            total = (std::isfinite(total) ? total : 0) + v;
        const ZirDate stamp = number.get_time_stamp();
        args.push_double(total, stamp);
    });
}

// Tells whether the candidate should replace the stored extreme, by a rule that depends on both
// types. A double can replace only a double. An integer is compared as a number with a double or
// an integer, and as text with a string. A string replaces any value that is not a string. The
// comparisons are strict, so a tie keeps the earlier value and its stamp.
bool ExtremeRun::better(const Operand& candidate) const
{
    const OperandValue& x = candidate.get_value();
    const uint4 stored = extreme.type;
    switch (x.type) {
    case value_double:
        if (stored != value_double || !std::isfinite(x.double_value))
            return false;
        // After a reset the stored value is a not-a-number double, and comparing with it would
        // always be false, so the first finite candidate wins without a comparison.
        if (!std::isfinite(extreme.double_value))
            return true;
        return greatest ? x.double_value > extreme.double_value : x.double_value < extreme.double_value;
    case value_int:
        if (stored == value_double) {
            const double number = candidate.get_val_double();
            if (!std::isfinite(extreme.double_value))
                return true;
            return greatest ? number > extreme.double_value : number < extreme.double_value;
        }
        if (stored == value_string) {
            // The stored string is on the left, so a negative order means that the candidate is
            // the greater one.
            const int order = extreme.string_value.compare(candidate.get_val_str(), false);
            return greatest ? order < 0 : order > 0;
        }
        return greatest ? x.int_value > extreme.int_value : x.int_value < extreme.int_value;
    case value_string:
        if (stored != value_string)
            return true;
        {
            const int order = extreme.string_value.compare(x.string_value, false);
            return greatest ? order < 0 : order > 0;
        }
    default:
        return false;
    }
}

void ExtremeRun::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args = arguments(stack);
    args.run([&] {
        const Operand& candidate = args.at(0);
        // Value and stamp are replaced together, so the result carries the stamp of the call that
        // set the extreme, not that of the current one.
        if (better(candidate)) {
            extreme = candidate.get_value();
            stamp = candidate.get_time_stamp();
        }
        args.push_value(extreme, stamp);
    });
}

void ExtremeRun::reset()
{
    // The type matters as much as the value: better reads a double that is not finite as nothing
    // stored yet.
    extreme = OperandValue{value_double, not_a_number, 0, StrAsc()};
    stamp = ZirDate();
}

// ---- Windows by time ---------------------------------------------------------------------

void TimeWindow::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args = arguments(stack);
    args.run([&] {
        const Operand& number = args.at(0);
        const Operand& stamp_argument = args.at(1);
        const int8 stamp = stamp_as_date ? stamp_argument.get_val_date() : stamp_argument.get_val_int();
        const int8 interval = args.at(2).get_val_int();
        const double v = number.get_val_double();
        // What may enter is a setting of the derived class. A number turned away also leaves the
        // window untrimmed, and the result comes from the samples already held.
        const bool admitted = admits == everything || (admits == not_nan ? !std::isnan(v) : std::isfinite(v));
        if (admitted) {
            // The sample is stored first because entered receives an iterator to it. The running
            // number tells apart samples that have the same stamp.
            entered(samples.emplace(stamp, Sample{v, number.get_value(), inserted++}));
            // Age is measured from the newest stamp held, not from this call's stamp, so a sample
            // that arrives late may enter and leave within one call. The stamp is copied because
            // the loop can erase even the newest sample, which is also why it tests for an empty
            // window.
            const int8 newest = samples.rbegin()->first;
            while (!samples.empty() &&
                   spans(newest, samples.begin()->first, interval, keep_equal_to_interval)) {
                // The hook must run before the erase, while the iterator is still valid and the
                // sample can be read.
                leaving(samples.begin());
                samples.erase(samples.begin());
            }
        }
        // Two stamps are passed on, the one given as an argument and the number's own; each result
        // picks the one it needs.
        result(args, ZirDate(stamp), number.get_time_stamp());
    });
}

void TimeWindow::reset()
{
    samples.clear();
    // Clearing the map calls leaving for no sample, so derived state has to be dropped here.
    emptied();
}

// Infinities are counted apart from the finite sum, because an infinity once added could not be
// taken out again: infinity minus infinity is NaN. A step of -1 becomes the largest std::size_t,
// and adding that wraps around to one less, so a count of 2 becomes 1.
void SumOverTime::count(double number, int step)
{
    if (number == std::numeric_limits<double>::infinity())
        positive_infinities += std::size_t(step);
    else if (number == -std::numeric_limits<double>::infinity())
        negative_infinities += std::size_t(step);
    else if (step > 0)
        finite.add(number);
    else
        finite.remove(number);
}

void SumOverTime::entered(const Samples::iterator& sample) { count(sample->second.number, 1); }
void SumOverTime::leaving(const Samples::iterator& sample) { count(sample->second.number, -1); }

void SumOverTime::emptied()
{
    finite.clear();
    positive_infinities = 0;
    negative_infinities = 0;
}

void SumOverTime::result(Arguments& args, const ZirDate& stamp, const ZirDate&)
{
    if (samples.empty()) {
        args.push_double(not_a_number, stamp);
        return;
    }
    // The samples may include infinities, which have their own counters, so the rebuild skips
    // them.
    if (finite.stale()) {
        RunningMoments fresh;
        for (const auto& entry : samples) {
            if (std::isfinite(entry.second.number))
                fresh.add(entry.second.number);
        }
        finite = fresh;
    }
    // Infinities of both signs have no sum, and one sign alone outweighs the finite part. With 2,
    // 4 and +infinity the sum is infinite; once the infinity leaves the window, its counter is 0
    // and the sum is 6 again, the average 3.
    double sum = finite.total();
    if (positive_infinities != 0 && negative_infinities != 0)
        sum = not_a_number;
    else if (positive_infinities != 0)
        sum = std::numeric_limits<double>::infinity();
    else if (negative_infinities != 0)
        sum = -std::numeric_limits<double>::infinity();
    args.push_double(average ? sum / double(samples.size()) : sum, stamp);
}

// Orders by value, then by earlier stamp, then by order of arrival. The last step keeps two
// samples of equal value and stamp distinct, so that leaving removes the one that really left.
bool ExtremeOverTime::Rank::operator<(const Rank& other) const
{
    if (number != other.number)
        return number < other.number;
    if (stamp != other.stamp)
        return stamp < other.stamp;
    return order < other.order;
}

// Ranked by value with the best first: the maximum's values are kept negated.
void ExtremeOverTime::entered(const Samples::iterator& sample)
{
    const double number = sample->second.number;
    // A NaN compares false with every number and would break the ordering that the ranking relies
    // on.
    if (!std::isnan(number))
        ranked.insert(Rank{greatest ? -number : number, sample->first, sample->second.order});
}

void ExtremeOverTime::leaving(const Samples::iterator& sample)
{
    const double number = sample->second.number;
    // The rank must be built exactly as in entered, with the same sign and the same NaN test, or
    // the entry would not be found.
    if (!std::isnan(number))
        ranked.erase(Rank{greatest ? -number : number, sample->first, sample->second.order});
}

void ExtremeOverTime::result(Arguments& args, const ZirDate& stamp, const ZirDate&)
{
    // Only a sample beyond the most extreme finite double of the wrong side
    // wins: -DBL_MAX never does for the maximum, nor +DBL_MAX for the minimum.
    if (!ranked.empty() && ranked.begin()->number < most) {
        // For a maximum over 3, 7 and a later 7 the stored numbers are -3, -7 and -7, so the front
        // is the earlier 7 and the result carries its stamp. When that sample leaves, the later 7
        // moves to the front.
        const Rank& best = *ranked.begin();
        args.push_double(greatest ? -best.number : best.number, ZirDate(best.stamp));
        return;
    }
    args.push_double(not_a_number, stamp);
}

// The result takes the number's own stamp here, where the sum and the deviation take the stamp
// argument.
void MedianRunOverTime::result(Arguments& args, const ZirDate&, const ZirDate& own)
{
    args.push_double(halves.median(), own);
}

void StdDevOverTime::leaving(const Samples::iterator& sample) { moments.remove(sample->second.number); }

void StdDevOverTime::result(Arguments& args, const ZirDate& stamp, const ZirDate&)
{
    // Unlike the rebuild for the sum, this one passes on every number unchecked, so it relies on
    // the window holding finite numbers only.
    if (moments.stale())
        moments.refresh(samples.begin(), samples.end(), [](const auto& entry) { return entry.second.number; });
    args.push_double(moments.deviation(), stamp);
}

// ---- Across the arguments of one call ----------------------------------------------------

void SpatialStatistic::evaluate(OperandStack& stack, ExpressionHandler&)
{
    const std::size_t count = argument_count;
    // The text is a named string declared before args, so the pointer handed over stays valid for
    // as long as args exists.
    const std::string text =
        std::string(get_info().name) + "() requires at least " + std::to_string(count) + " arguments";
    Arguments args(stack, count, FailKind::invalid_argument, text.c_str(), get_info().name);
    args.run([&] {
        if (kind == average) {
            double sum = not_a_number;
            std::size_t finite = 0;
            ZirDate latest;
            for (std::size_t i = count; i-- > 0;) {
                const Operand& entry = args.at(i);
                const double v = entry.get_val_double();
                // Every argument counts toward the latest stamp, even one whose value is left out
                // of the average: 2, NaN and 4 average to 6 / 2 = 3.
                latest = later_stamp(latest, entry.get_time_stamp());
                if (std::isfinite(v)) {
                    sum = finite == 0 ? v : sum + v;
                    ++finite;
                }
            }
            args.push_double(finite == 0 ? not_a_number : sum / double(finite), latest);
            return;
        }
        // An index equal to count means that no finite argument has been found yet, so the
        // starting best_value of 0 is never compared.
        std::size_t best = count;
        double best_value = 0;
        // Runs from the last argument to the first, and the strict comparison keeps the one met
        // first. On a tie the rightmost argument wins: for a maximum of 5, 7, 7 it is the third.
        for (std::size_t i = count; i-- > 0;) {
            const double v = args.at(i).get_val_double();
            if (!std::isfinite(v))
                continue;
            if (best == count || (kind == maximum ? v > best_value : v < best_value)) {
                best = i;
                best_value = v;
            }
        }
        // With no finite argument there is none to hand back, so the result is not-a-number with
        // the current time; otherwise the winning argument itself is pushed, not a double made
        // from it.
        if (best == count)
            args.push_double(not_a_number, ZirDate::now());
        else
            args.push_argument(best);
    });
}

// The names are spelled out here separately from the info entries, so renaming a function means
// changing both.
void register_running_statistics(TokenFactory& factory)
{
    factory.register_token(u"AvgRun", make_token_of<AvgRun>());
    factory.register_token(u"MedianRun", make_token_of<MedianRun>());
    factory.register_token(u"StdDev", make_token_of<StdDev>());
    factory.register_token(u"MaxRun", make_token_of<MaxRun>());
    factory.register_token(u"MinRun", make_token_of<MinRun>());
    factory.register_token(u"Total", make_token_of<Total>());
    factory.register_token(u"AvgRunOverTime", make_token_of<AvgRunOverTime>());
    factory.register_token(u"TotalOverTime", make_token_of<TotalOverTime>());
    factory.register_token(u"MaxRunOverTime", make_token_of<MaxRunOverTime>());
    factory.register_token(u"MinRunOverTime", make_token_of<MinRunOverTime>());
    factory.register_token(u"MedianRunOverTime", make_token_of<MedianRunOverTime>());
    factory.register_token(u"StdDevOverTime", make_token_of<StdDevOverTime>());
    factory.register_token(u"AvgSpa", make_token_of<AvgSpa>());
    factory.register_token(u"MaxSpa", make_token_of<MaxSpa>());
    factory.register_token(u"MinSpa", make_token_of<MinSpa>());
}

} // namespace Tev::Expression
