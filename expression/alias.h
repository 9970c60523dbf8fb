// Alias(name, variable): a statement at the head of an expression that makes
// every later use of one variable name read another operand, so the caller
// binds only that one. It runs once, on the first evaluation, and rewrites
// the compiled list.
#pragma once

#include "expression/token.h"

#include <ostream>

namespace Tev::Expression {

class Alias : public Function {
public:
    // Pops the replacement, then the alias (a variable); replaces every
    // other variable token of that name (without regard to letter case) by
    // the replacement and forgets the name among the handler's variables.
    // Throws MsgExcept "Alias(alias_name, var_name) requires two variable
    // names" on a short stack or when the alias is no variable.
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    void format(std::ostream& out) const override { out << "Alias"; }
    CountedPtr<Token> clone() const override { return CountedPtr<Token>(new Alias); }
    bool runs_once() const override { return true; }
    int4 get_category() const override { return 5; }

    int4 get_argument_count() const override { return 2; }
    // "name", "variable".
    StrUni get_argument_name(int4 index) const override;
    bool is_alias() const override { return true; }
};

} // namespace Tev::Expression
