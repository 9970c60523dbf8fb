// The numeric functions of the expression language: absolute value and
// sign, integer and fractional parts, ceiling, floor and rounding, the
// finiteness test, square root, exponential and logarithms, the
// trigonometric, inverse and hyperbolic functions, the random number, and
// CSGN and PWR, which are negation and exponentiation written as functions.
// Each takes its arguments off the operand stack and pushes one result,
// stamped with its argument's time stamp unless said otherwise.
#pragma once

#include "expression/function_base.h"
#include "foundation/strings.h"

#include <ostream>

namespace Tev::Expression {

class TokenFactory;

// A double keeps its magnitude (sign bit cleared); an integer or date gives
// the integer magnitude (the most negative integer stays itself).
class AbsoluteValue : public BuiltinFunctionOf<AbsoluteValue> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// 1, -1 or 0 of the argument's kind: a double (NaN gives 0.0) or an integer.
class Sign : public BuiltinFunctionOf<Sign> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// The largest integer not above the value; no 64-bit value gives the most
// negative integer.
class Int : public BuiltinFunctionOf<Int> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// The value read as an integer: truncated toward zero, NaN giving -1.
class Fix : public BuiltinFunctionOf<Fix> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// A double's fractional part with its sign; an integer or date gives 0.
class FractionalPart : public BuiltinFunctionOf<FractionalPart> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Ceiling : public BuiltinFunctionOf<Ceiling> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Floor : public BuiltinFunctionOf<Floor> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Round(number, decimalPlaces): half away from zero at -7 to 7 places;
// other places leave the number as it is.
class Round : public BuiltinFunctionOf<Round> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// TRUE unless the value is infinite or NaN.
class IsFinite : public BuiltinFunctionOf<IsFinite> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class SquareRoot : public BuiltinFunctionOf<SquareRoot> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
};

class EtoPower : public BuiltinFunctionOf<EtoPower> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
};

// The natural logarithm, registered as "LN" and as "LOG"; each token writes
// the name it was made under.
class NaturalLog : public BuiltinFunction {
public:
    static const FunctionInfo info;
    explicit NaturalLog(const StrUni& name);
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
    void format(std::ostream& out) const override;
    CountedPtr<Token> clone() const override { return CountedPtr<Token>(new NaturalLog(name)); }

private:
    StrUni name;
};

class LogBase10 : public BuiltinFunctionOf<LogBase10> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
};

class Sine : public BuiltinFunctionOf<Sine> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
};

class Cosine : public BuiltinFunctionOf<Cosine> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
};

class Tangent : public BuiltinFunctionOf<Tangent> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
};

class ArcSine : public BuiltinFunctionOf<ArcSine> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class ArcCosine : public BuiltinFunctionOf<ArcCosine> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Reads a string argument as a number, unlike ASIN and ACOS.
class ArcTangent : public BuiltinFunctionOf<ArcTangent> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// ATN2(y, x): the angle of the point (x, y), stamped with the later stamp.
class ArcTangent2 : public BuiltinFunctionOf<ArcTangent2> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class HyperbolicSine : public BuiltinFunctionOf<HyperbolicSine> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
};

class HyperbolicCosine : public BuiltinFunctionOf<HyperbolicCosine> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
};

class HyperbolicTangent : public BuiltinFunctionOf<HyperbolicTangent> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    DoubleRule get_double_rule() const override;
};

// A number from 0 to 1 drawn from the C library's generator, which every
// new token seeds again with the time in seconds. Takes nothing off the
// stack; the result has no time stamp.
class Random : public BuiltinFunction {
public:
    static const FunctionInfo info;
    Random();
    Random(const Random&);
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    CountedPtr<Token> clone() const override { return CountedPtr<Token>(new Random(*this)); }
};

// CSGN(x) is -x.
class CsgnFunction : public BuiltinFunctionOf<CsgnFunction> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// PWR(base, exponent) is base ^ exponent.
class PwrFunction : public BuiltinFunctionOf<PwrFunction> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Enters the names of this file's functions in the factory's vocabulary.
void register_mathematical_functions(TokenFactory& factory);

} // namespace Tev::Expression
