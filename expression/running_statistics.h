// The statistics of the expression language that look at a series of
// values: each occurrence in an expression is a token of its own (cloned
// from the vocabulary's prototype) that keeps the series between
// evaluations, so an expression compiled once and evaluated again and again
// sees one more value of the series each time.
//
//   AvgRun(number, count), MedianRun(number, count), StdDev(number, count):
//       over the last count finite values;
//   MaxRun(number), MinRun(number), Total(number): since the last reset;
//   <X>OverTime(number, valueTimestamp, interval): over the samples of the
//       last interval nanoseconds, measured back from the newest stamp;
//   AvgSpa, MaxSpa, MinSpa(number, ...): across the arguments of one call.
//
// Every statistic keeps running sums or ordered halves instead of summing
// or sorting its whole window per value, so one evaluation costs the same
// (or a logarithmic) number of steps whatever the window's size. Results
// equal the summed-again ones up to rounding: the standard deviations, and
// the sums of the time windows, agree with a fresh sum over the window to
// within a few units of rounding of its largest partial sum.
#pragma once

#include "expression/function_base.h"
#include "expression/operand.h"
#include "expression/running_window.h"
#include "foundation/int_types.h"
#include "foundation/zir_date.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>

namespace Tev::Expression {

class TokenFactory;

// What every statistic token answers alike: a token of its own per use, the
// statistics category, and a clone in the constructed state.
template <typename Derived>
class StatisticOf : public BuiltinFunction {
public:
    StatisticOf() : BuiltinFunction(Derived::info) {}
    bool has_state() const override { return true; }
    CountedPtr<Token> clone() const override { return make_token_of<Derived>(); }
};

// A statistic class made of a shared base and its own table entry: the base
// is constructed with the entry and `options`, and a clone is a new token.
template <typename Derived, typename Base, auto... options>
class StatisticWith : public Base {
public:
    StatisticWith() : Base(Derived::info, options...) {}
    CountedPtr<Token> clone() const override { return make_token_of<Derived>(); }
};

// The average of the last count finite values (a running sum). A count
// whose low 32 bits are 0 leaves the window as it is.
class AvgRun : public StatisticOf<AvgRun> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void reset() override;

private:
    std::deque<double> window;
    uint4 position = 0;
    double sum = std::numeric_limits<double>::quiet_NaN();
};

// The median of the last count finite values; a count of 0 or less keeps
// only the newest value.
class MedianRun : public StatisticOf<MedianRun> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void reset() override;

private:
    std::deque<double> window;
    RunningMedian halves;
};

// The population standard deviation of the last count finite values.
class StdDev : public StatisticOf<StdDev> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void reset() override;

private:
    std::deque<double> window;
    RunningMoments moments;
};

// The greatest (MaxRun) or smallest (MinRun) value so far, by the rules of
// its type: a double never replaces a stored integer, a string replaces any
// number, a date never replaces anything.
class ExtremeRun : public BuiltinFunction {
public:
    ExtremeRun(const FunctionInfo& info, bool greatest) : BuiltinFunction(info), greatest(greatest) {}
    bool has_state() const override { return true; }
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void reset() override;

private:
    bool better(const Operand& candidate) const;

    bool greatest;
    OperandValue extreme{value_double, std::numeric_limits<double>::quiet_NaN(), 0, StrAsc()};
    ZirDate stamp;
};

class MaxRun : public StatisticWith<MaxRun, ExtremeRun, true> {
public:
    static const FunctionInfo info;
};

class MinRun : public StatisticWith<MinRun, ExtremeRun, false> {
public:
    static const FunctionInfo info;
};

// The total of the finite values so far: NaN before the first, 0 after a reset.
class Total : public StatisticOf<Total> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void reset() override { total = 0; }

private:
    double total = std::numeric_limits<double>::quiet_NaN();
};

// The samples of a window by time: ordered by stamp, equal stamps in the
// order they came. Each kind of statistic adds the running structure it
// needs through the hooks.
class TimeWindow : public BuiltinFunction {
public:
    // What a window admits.
    enum Admits : uint1 { not_nan, finite_only, everything };

    TimeWindow(const FunctionInfo& info, Admits admits, bool keep_equal_to_interval, bool stamp_as_date)
        : BuiltinFunction(info), admits(admits), keep_equal_to_interval(keep_equal_to_interval),
          stamp_as_date(stamp_as_date)
    {
    }
    bool has_state() const override { return true; }
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void reset() override;

protected:
    struct Sample {
        double number;       // as get_val_double turns the value into one
        OperandValue value;  // the whole record
        uint8 order;         // insertion order, for equal stamps
    };
    using Samples = std::multimap<int8, Sample>;

    virtual void entered(const Samples::iterator& sample) = 0;
    virtual void leaving(const Samples::iterator& sample) = 0;
    virtual void emptied() = 0;
    // Pushes the result; `stamp` is the time-stamp argument, `own` the
    // number argument's own stamp.
    virtual void result(Arguments& args, const ZirDate& stamp, const ZirDate& own) = 0;

    Samples samples;

private:
    Admits admits;
    bool keep_equal_to_interval;
    bool stamp_as_date;
    uint8 inserted = 0;
};

// Average and total: a running sum of the finite samples and counts of the
// infinite ones.
class SumOverTime : public TimeWindow {
public:
    SumOverTime(const FunctionInfo& info, bool average) : TimeWindow(info, not_nan, false, false), average(average) {}

protected:
    void entered(const Samples::iterator& sample) override;
    void leaving(const Samples::iterator& sample) override;
    void emptied() override;
    void result(Arguments& args, const ZirDate& stamp, const ZirDate& own) override;

private:
    void count(double number, int step);

    bool average;
    RunningMoments finite;
    std::size_t positive_infinities = 0;
    std::size_t negative_infinities = 0;
};

class AvgRunOverTime : public StatisticWith<AvgRunOverTime, SumOverTime, true> {
public:
    static const FunctionInfo info;
};

class TotalOverTime : public StatisticWith<TotalOverTime, SumOverTime, false> {
public:
    static const FunctionInfo info;
};

// Maximum and minimum: the samples ordered by value (then by stamp and
// arrival, so that ties keep the oldest), NaN left out since it never wins.
class ExtremeOverTime : public TimeWindow {
public:
    ExtremeOverTime(const FunctionInfo& info, bool greatest)
        : TimeWindow(info, greatest ? finite_only : everything, false, false), greatest(greatest)
    {
    }

protected:
    void entered(const Samples::iterator& sample) override;
    void leaving(const Samples::iterator& sample) override;
    void emptied() override { ranked.clear(); }
    void result(Arguments& args, const ZirDate& stamp, const ZirDate& own) override;

private:
    struct Rank {
        double number;
        int8 stamp;
        uint8 order;
        bool operator<(const Rank& other) const;
    };

    bool greatest;
    std::set<Rank> ranked;
};

class MaxRunOverTime : public StatisticWith<MaxRunOverTime, ExtremeOverTime, true> {
public:
    static const FunctionInfo info;
};

class MinRunOverTime : public StatisticWith<MinRunOverTime, ExtremeOverTime, false> {
public:
    static const FunctionInfo info;
};

class MedianRunOverTime : public TimeWindow {
public:
    static const FunctionInfo info;
    MedianRunOverTime() : TimeWindow(info, finite_only, false, false) {}
    CountedPtr<Token> clone() const override { return make_token_of<MedianRunOverTime>(); }

protected:
    void entered(const Samples::iterator& sample) override { halves.insert(sample->second.number); }
    void leaving(const Samples::iterator& sample) override { halves.erase(sample->second.number); }
    void emptied() override { halves.clear(); }
    void result(Arguments& args, const ZirDate& stamp, const ZirDate& own) override;

private:
    RunningMedian halves;
};

// Keeps a sample exactly one interval old, and reads the stamp as a date.
class StdDevOverTime : public TimeWindow {
public:
    static const FunctionInfo info;
    StdDevOverTime() : TimeWindow(info, finite_only, true, true) {}
    CountedPtr<Token> clone() const override { return make_token_of<StdDevOverTime>(); }

protected:
    void entered(const Samples::iterator& sample) override { moments.add(sample->second.number); }
    void leaving(const Samples::iterator& sample) override;
    void emptied() override { moments.clear(); }
    void result(Arguments& args, const ZirDate& stamp, const ZirDate& own) override;

private:
    RunningMoments moments;
};

// Across the arguments of one call, counted while the call is compiled.
class SpatialStatistic : public BuiltinFunction {
public:
    enum Kind : uint1 { average, maximum, minimum };

    SpatialStatistic(const FunctionInfo& info, Kind kind) : BuiltinFunction(info), kind(kind) {}
    bool has_state() const override { return true; }
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void on_left_paren() override { argument_count = 1; }
    void on_comma() override { ++argument_count; }

protected:
    void javascript_arguments(std::ostream& out) const override { out << argument_count; }

private:
    Kind kind;
    uint4 argument_count = 0;
};

class AvgSpa : public StatisticWith<AvgSpa, SpatialStatistic, SpatialStatistic::average> {
public:
    static const FunctionInfo info;
};

class MaxSpa : public StatisticWith<MaxSpa, SpatialStatistic, SpatialStatistic::maximum> {
public:
    static const FunctionInfo info;
};

class MinSpa : public StatisticWith<MinSpa, SpatialStatistic, SpatialStatistic::minimum> {
public:
    static const FunctionInfo info;
};

void register_running_statistics(TokenFactory& factory);

} // namespace Tev::Expression
