// The functions of the expression language that choose between values. A
// predicate is true when its integer conversion is not 0: 0.5 is false and
// NaN (read as -1) is true.
#pragma once

#include "expression/function_base.h"
#include "foundation/int_types.h"

namespace Tev::Expression {

class TokenFactory;

// IIF(predicate, trueValue, falseValue): a copy of the chosen value, of its
// own type, with its own time stamp, or with the latest stamp of the three
// arguments when the chosen one has none (a constant's zero date).
class IIF : public BuiltinFunctionOf<IIF> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// SelectSwitch(predicate 1, value 1, ..., predicate k, value k, default):
// the value of the first true predicate, else the default; the chosen
// operand itself. Counts its arguments while the call is compiled, so every
// use is a clone of its own.
class Switch : public BuiltinFunctionOf<Switch> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    bool has_state() const override { return true; }
    CountedPtr<Token> clone() const override { return make_token_of<Switch>(); }
    void on_left_paren() override { argument_count = 1; }
    void on_comma() override { ++argument_count; }
    // "predicate", "value" and "defaultValue" before the call is counted;
    // then "predicate_i" and "value_i" by turns and "default_value" last.
    StrUni get_argument_name(int4 index) const override;

protected:
    void javascript_arguments(std::ostream& out) const override { out << argument_count; }

private:
    uint4 argument_count = 0;
};

void register_conditional_functions(TokenFactory& factory);

} // namespace Tev::Expression
