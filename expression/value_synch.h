// Looking back in a series of values, and lining up variables that receive
// their values at different moments:
//
//   Last(value): the value of the previous evaluation (at the first, the
//       value itself);
//   ValueAtTime(value, valueTimestamp, interval, defaultValue): the value of
//       one interval before the newest, the default until the history first
//       spans the interval;
//   ValueSynch(name, variable): a statement at the head of an expression
//       that makes every other use of name a SynchVariable of variable; all
//       synchronised variables of an expression answer with their values of
//       the newest second that each of them has seen.
#pragma once

#include "expression/constant.h"
#include "expression/function_base.h"
#include "expression/operand.h"
#include "foundation/exceptions.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/zir_date.h"

#include <map>

namespace Tev::Expression {

class TokenFactory;

class Last : public BuiltinFunctionOf<Last> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    bool has_state() const override { return true; }
    CountedPtr<Token> clone() const override { return make_token_of<Last>(); }
    void reset() override;

private:
    OperandValue previous{value_double, std::numeric_limits<double>::quiet_NaN(), 0, StrAsc()};
    ZirDate previous_stamp;
    bool seen = false;
};

class ValueAtTime : public BuiltinFunctionOf<ValueAtTime> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    bool has_state() const override { return true; }
    CountedPtr<Token> clone() const override { return make_token_of<ValueAtTime>(); }
    void reset() override;

private:
    std::map<int8, OperandValue> history;
    bool filling = true;
};

// Runs once; both arguments must be variables (anything else fails with the
// usage text).
class ValueSynch : public BuiltinFunctionOf<ValueSynch> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    bool runs_once() const override { return true; }
    bool is_value_synch() const override { return true; }
};

// "No matching values for ValueSynch()".
class ExcSynchValues : public MsgExcept {
public:
    ExcSynchValues() : MsgExcept("No matching values for ValueSynch()") {}
};

// One use of a synchronised name: follows its variable's values, one per
// second, at most max_history seconds back.
class SynchVariable : public Function {
public:
    static constexpr std::size_t max_history = 100000;

    explicit SynchVariable(const CountedPtr<Variable>& variable) : variable(variable) {}

    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void reset() override { history.clear(); }
    // Throws std::invalid_argument "cloning of SynchVariable not allowed".
    CountedPtr<Token> clone() const override;
    // "SynchVariable(" name ")".
    void format(std::ostream& out) const override;
    StrAsc get_javascript_file() const override { return "TevSynchVariable.js"; }
    // "new TevSynchVariable(variables[" index "])".
    void format_javascript(std::ostream& out) const override;
    int4 get_argument_count() const override { return 0; }
    StrUni get_argument_name(int4) const override { throw_invalid_argument_index(); }

    // Records the variable's current value under its second, if it holds one.
    void collect();
    // Forgets the seconds up to and including `second`.
    void trim(int8 second);
    // The newest second held, or null when none is.
    const int8* newest() const { return history.empty() ? nullptr : &history.rbegin()->first; }

private:
    const Variable& bound() const;

    CountedPtr<Variable> variable;
    std::map<int8, OperandValue> history;
};

void register_value_synch_functions(TokenFactory& factory);

} // namespace Tev::Expression
