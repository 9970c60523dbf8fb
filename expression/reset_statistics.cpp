/*
 * Keeps one statistic per token over the samples of the current period and starts again when a
 * sample belongs to a newer one. On each call evaluate hands the arguments to add, which decides
 * whether the sample joins the period, replaces it or is dropped, and insert then updates count,
 * sums and extremes together. A result is pushed in all these cases, so a dropped sample yields
 * the statistic as it stands.
 */
#include "expression/reset_statistics.h"

#include "expression/operand.h"
#include "expression/token_factory.h"
#include "foundation/zir_date.h"

#include <cmath>
#include <stdexcept>

namespace Tev::Expression {

namespace {

constexpr int8 nsec_per_sec = 1000000000;
constexpr int8 nsec_per_hour = 3600 * nsec_per_sec;
constexpr int8 nsec_per_day = 24 * nsec_per_hour;

FunctionInfo with_reset(const char* name, const char* text)
{
    return {.name = name, .category = Category::statistics, .argument_count = 3,
            .argument_names = {u"number", u"valueTimestamp", u"resetOption", u"resetFlag"},
            .javascript = name, .stack_text = text, .fail_kind = FailKind::invalid_argument};
}

// Rounds toward minus infinity, where C++ division truncates toward zero. Keys before day 0 are
// negative, and truncation would merge the periods on either side of it: -1 / 7 is 0 with
// remainder -1, so the result becomes -1, while 1 / 7 stays 0.
int8 floor_div(int8 a, int8 b)
{
    const int8 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The number of the calendar period a key lies in, by option 1 to 5.
int8 period_of(int8 key, int8 option)
{
    switch (option) {
    case 1:
        return floor_div(key, nsec_per_hour);
    case 2:
        return floor_div(key, nsec_per_day);
    case 5:
        // Day 0 (1990-01-01) was a Monday: day 6 is the first Sunday.
        return floor_div(floor_div(key, nsec_per_day) + 1, 7);
    case 3: {
        const ZirDate date(key);
        return int8(date.year()) * 12 + date.month();
    }
    // Reached for option 4 only, since add turns away options outside 1 to 6 and handles 6 itself.
    default:
        return ZirDate(key).year();
    }
}

} // namespace

const FunctionInfo AvgRunOverTimeWithReset::info =
    with_reset("AvgRunOverTimeWithReset", "AvgRunOverTimeWithReset: invalid number of arguments");
const FunctionInfo TotalOverTimeWithReset::info =
    with_reset("TotalOverTimeWithReset", "TotalOverTimeWithReset insufficent arguments");
const FunctionInfo MaxRunOverTimeWithReset::info =
    with_reset("MaxRunOverTimeWithReset", "MaxRunOverTimeWithReset: invalid number of arguments");
const FunctionInfo MinRunOverTimeWithReset::info =
    with_reset("MinRunOverTimeWithReset", "MinRunOverTimeWithReset: invalid number of arguments");
const FunctionInfo StdDevOverTimeWithReset::info =
    with_reset("StdDevOverTimeWithReset", "StdDevOverTimeWithReset insufficent arguments");

void ResettableBase::insert(double number, int8 key)
{
    // The first key is taken whatever its value, because the default newest of 0 would outrank a
    // negative key.
    if (period.count == 0 || key > period.newest)
        period.newest = key;
    ++period.count;
    period.sum += number;
    period.squares += number * number;
    // Ties keep the earliest key, and among equal keys the first to come.
    auto take = [&](Best& best, bool better) {
        if (better || (number == best.value && best.set && key < best.key)) {
            best.value = number;
            best.key = key;
            best.set = true;
        }
    };
    take(period.highest, number > period.highest.value);
    take(period.lowest, number < period.lowest.value);
}

void ResettableBase::add(double number, int8 stamp, int8 option, int8 flag)
{
    if (std::isnan(number))
        return;
    // Saturates rather than wrapping for a stamp at the far end of the scale.
    const int8 key = stamp < std::numeric_limits<int8>::min() + nsec_per_sec ? stamp : stamp - nsec_per_sec;
    // The first sample is taken before the option is looked at, as there is no period yet to
    // compare it with.
    if (period.count == 0) {
        insert(number, key);
        return;
    }
    if (option < 1 || option > 6)
        return;
    // Clearing comes before inserting, so the flagged sample is the first of the new period. Keys
    // are not compared here, so a late sample counts too.
    if (option == 6) {
        if (flag != 0)
            period = Period();
        insert(number, key);
        return;
    }
    // For weeks, a newest key on day 5, a Saturday, gives (5 + 1) / 7 = 0. A key on day 6 gives 7
    // / 7 = 1 and restarts the period; another key of day 5 arriving after that matches neither
    // branch and is dropped.
    if (period_of(key, option) == period_of(period.newest, option)) {
        insert(number, key);
    } else if (key > period.newest) {
        period = Period();
        insert(number, key);
    }
}

void ResettableBase::evaluate(OperandStack& stack, ExpressionHandler&)
{
    const std::size_t count = std::size_t(argument_count);
    const char* text = get_info().stack_text;
    if (stack.size() < count || (count != 3 && count != 4))
        throw std::invalid_argument(text);
    Arguments args(stack, count, FailKind::invalid_argument, text, get_info().name);
    args.run([&] {
        // Without a fourth argument the flag is 0, so option 6 then never restarts.
        const int8 flag = count == 4 ? args.at(3).get_val_int() : 0;
        const int8 option = args.at(2).get_val_int();
        const int8 stamp = args.at(1).get_val_date();
        const double number = args.at(0).get_val_double();
        add(number, stamp, option, flag);
        const ZirDate t(stamp);
        // Only NaN numbers have come since the last reset, because add takes the first other
        // number under any option.
        if (period.count == 0) {
            args.push_double(not_a_number, kind == deviation ? t : ZirDate());
            return;
        }
        const double n = double(period.count);
        switch (kind) {
        case average:
            args.push_double(period.sum / n, t);
            break;
        case total:
            args.push_double(period.sum, t);
            break;
        case maximum:
        case minimum: {
            const Best& best = kind == maximum ? period.highest : period.lowest;
            args.push_double(best.value, best.set ? ZirDate(best.key + 1) : ZirDate());
            break;
        }
        case deviation: {
            // The variance over n, from the running sums: 1 and 3 give sum 4 and squares 10, so
            // (10 - 16 / 2) / 2 = 1. Rounding can leave a variance near zero slightly negative,
            // which yields not-a-number.
            const double variance = (period.squares - period.sum * period.sum / n) / n;
            args.push_double(variance < 0 ? not_a_number : std::sqrt(variance), t);
            break;
        }
        }
    });
}

void register_reset_statistics(TokenFactory& factory)
{
    factory.register_token(u"AvgRunOverTimeWithReset", make_token_of<AvgRunOverTimeWithReset>());
    factory.register_token(u"TotalOverTimeWithReset", make_token_of<TotalOverTimeWithReset>());
    factory.register_token(u"MaxRunOverTimeWithReset", make_token_of<MaxRunOverTimeWithReset>());
    factory.register_token(u"MinRunOverTimeWithReset", make_token_of<MinRunOverTimeWithReset>());
    factory.register_token(u"StdDevOverTimeWithReset", make_token_of<StdDevOverTimeWithReset>());
}

} // namespace Tev::Expression
