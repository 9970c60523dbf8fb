// The statistics that start again at the turn of a calendar period of the
// values' time stamps, or at a reset flag given in the expression:
//
//   <X>OverTimeWithReset(number, valueTimestamp, resetOption [, resetFlag])
//
// for the average, total, maximum, minimum and standard deviation. Options:
// 1 hourly, 2 daily, 3 monthly, 4 yearly, 5 weekly (Sunday to Saturday), 6
// custom (the flag restarts). A sample counts under its stamp less one
// second, so a value stamped at the turn of a period belongs to the period
// that ends there. A sample of a past period is dropped.
//
// Only the period's count, sums, extremes and newest key are kept, not the
// samples: a month of one-second values costs no more than one value.
// Results equal a sum in stamp order up to the order of rounding.
#pragma once

#include "expression/function_base.h"
#include "foundation/int_types.h"

#include <limits>

namespace Tev::Expression {

class TokenFactory;

class ResettableBase : public BuiltinFunction {
public:
    enum Kind : uint1 { average, total, maximum, minimum, deviation };

    ResettableBase(const FunctionInfo& info, Kind kind) : BuiltinFunction(info), kind(kind) {}
    bool has_state() const override { return true; }
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void reset() override { period = Period(); }
    // The reset flag is optional.
    int4 get_max_argument_count() const override { return 4; }
    void on_left_paren() override { argument_count = 1; }
    void on_comma() override { ++argument_count; }

    // The add step: takes (stamp - 1 s, number) into the period or starts a
    // new one, by the option and flag.
    void add(double number, int8 stamp, int8 option, int8 flag);

protected:
    void javascript_arguments(std::ostream& out) const override { out << argument_count; }
    int4 argument_count = 0;

private:
    struct Best {
        double value;
        int8 key = 0;
        bool set = false;
    };
    struct Period {
        uint8 count = 0;
        int8 newest = 0;
        double sum = 0;
        double squares = 0;
        Best highest{-std::numeric_limits<double>::max()};
        Best lowest{std::numeric_limits<double>::max()};
    };

    void insert(double number, int8 key);

    Kind kind;
    Period period;
};

// Gives each statistic its table entry and a clone that keeps the argument
// count but no samples.
template <typename Derived, ResettableBase::Kind statistic>
class ResettableOf : public ResettableBase {
public:
    ResettableOf() : ResettableBase(Derived::info, statistic) {}
    CountedPtr<Token> clone() const override
    {
        auto* copy = new Derived;
        copy->argument_count = argument_count;
        return CountedPtr<Token>(copy);
    }
};

class AvgRunOverTimeWithReset : public ResettableOf<AvgRunOverTimeWithReset, ResettableBase::average> {
public:
    static const FunctionInfo info;
};
class TotalOverTimeWithReset : public ResettableOf<TotalOverTimeWithReset, ResettableBase::total> {
public:
    static const FunctionInfo info;
};
class MaxRunOverTimeWithReset : public ResettableOf<MaxRunOverTimeWithReset, ResettableBase::maximum> {
public:
    static const FunctionInfo info;
};
class MinRunOverTimeWithReset : public ResettableOf<MinRunOverTimeWithReset, ResettableBase::minimum> {
public:
    static const FunctionInfo info;
};
class StdDevOverTimeWithReset : public ResettableOf<StdDevOverTimeWithReset, ResettableBase::deviation> {
public:
    static const FunctionInfo info;
};

void register_reset_statistics(TokenFactory& factory);

} // namespace Tev::Expression
