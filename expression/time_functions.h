// The time and conversion functions of the expression language: the clock,
// moving a date between local time and UTC, reading and replacing an
// operand's time stamp, writing a date as text, and converting a value to a
// date, a double or an integer. Dates are ZirDate counts of nanoseconds
// without a zone of their own; local time is the process's time zone.
#pragma once

#include "expression/function_base.h"

namespace Tev::Expression {

class TokenFactory;

// The foundation's clock (ZirDate::now, local time in the programs), stamped
// with the same instant.
class SystemTime : public BuiltinFunctionOf<SystemTime> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// UTC now, to the millisecond.
class SystemTimeGmt : public BuiltinFunctionOf<SystemTimeGmt> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// The argument's time stamp as a date; an unset variable has one too.
class Timestamp : public BuiltinFunctionOf<Timestamp> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// SetTimestamp(value, value_timestamp): the value, of its own type, stamped
// with the second argument read as a date.
class SetTimestamp : public BuiltinFunctionOf<SetTimestamp> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// A local date less the zone's offset from UTC at that date; stamped with
// the local date.
class LocalToGmt : public BuiltinFunctionOf<LocalToGmt> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// A UTC date plus the zone's offset at that date read as local time;
// stamped with the UTC date.
class GmtToLocal : public BuiltinFunctionOf<GmtToLocal> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// FormatTime(time, format): the date under ZirDate::format's conversions,
// names of months and days in the user's locale.
class FormatTime : public BuiltinFunctionOf<FormatTime> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class ToDate : public BuiltinFunctionOf<ToDate> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class ToFloat : public BuiltinFunctionOf<ToFloat> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Through a double truncated toward zero: NaN and the infinities give 0,
// finite values beyond 64 bits the most negative integer.
class ToInt : public BuiltinFunctionOf<ToInt> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

void register_time_functions(TokenFactory& factory);

} // namespace Tev::Expression
