// The operators of the expression language: logical and bitwise (OR, XOR,
// IMP, AND, NOT, EQV), comparisons, arithmetic and negation. Each takes its
// operands from the top of the operand stack and pushes one result stamped
// with the later of its operands' time stamps. The kind of arithmetic
// follows the operands' types (a string, a double, a date or an integer
// decides, in an order each operator fixes); integer arithmetic wraps around
// in 64 bits; comparisons give -1 for true and 0 for false, doubles being
// equal when they agree to 7 decimal places and strings compared without
// regard to ASCII letter case. None of them keeps state, so the factory
// shares one instance of each.
#pragma once

#include "expression/token.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <ostream>

namespace Tev::Expression {

// What the operators have in common: the word they are written with, their
// precedence and category.
class Operator : public Token {
public:
    // `javascript` is the class of the JavaScript rendering without its
    // "Tev" prefix; its script is named after it unless `script` says
    // otherwise.
    Operator(const char* text, uint2 precedence, int4 category, const char* javascript,
             const char* script = nullptr)
        : text(text), precedence(precedence), category(category), javascript(javascript),
          script(script != nullptr ? script : javascript)
    {
    }

    bool is_operator() const override { return true; }
    uint2 get_precedence() const override { return precedence; }
    void format(std::ostream& out) const override { out << text; }
    int4 get_category() const override { return category; }
    StrAsc get_javascript_file() const override { return javascript_file_of(script); }
    // "new Tev<class>()".
    void format_javascript(std::ostream& out) const override { out << "new Tev" << javascript << "()"; }

private:
    const char* text;
    uint2 precedence;
    int4 category;
    const char* javascript;
    const char* script;
};

// Gives an operator class its clone.
template <typename Derived>
class OperatorOf : public Operator {
public:
    using Operator::Operator;
    CountedPtr<Token> clone() const override
    {
        return CountedPtr<Token>(new Derived(static_cast<const Derived&>(*this)));
    }
};

class OrOperator : public OperatorOf<OrOperator> {
public:
    OrOperator() : OperatorOf("OR", 0, 9, "OrOperator") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class XOrOperator : public OperatorOf<XOrOperator> {
public:
    XOrOperator() : OperatorOf("XOR", 0, 9, "XorOperator") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Implication : public OperatorOf<Implication> {
public:
    Implication() : OperatorOf("IMP", 0, 9, "Implication") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class AndOperator : public OperatorOf<AndOperator> {
public:
    AndOperator() : OperatorOf("AND", 1, 9, "AndOperator") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class NotOperator : public OperatorOf<NotOperator> {
public:
    NotOperator() : OperatorOf("NOT", 1, 9, "NotOperator", "Not") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Equivalence : public OperatorOf<Equivalence> {
public:
    Equivalence() : OperatorOf("EQV", 2, 9, "Equivalence") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class IsEqual : public OperatorOf<IsEqual> {
public:
    IsEqual() : OperatorOf("=", 2, 1, "IsEqual") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class NotEqual : public OperatorOf<NotEqual> {
public:
    NotEqual() : OperatorOf("<>", 2, 1, "NotEqual") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Less : public OperatorOf<Less> {
public:
    Less() : OperatorOf("<", 2, 1, "Less") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class LessEqual : public OperatorOf<LessEqual> {
public:
    LessEqual() : OperatorOf("<=", 2, 1, "LessEqual") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Greater : public OperatorOf<Greater> {
public:
    Greater() : OperatorOf(">", 2, 1, "Greater") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class GreaterEqual : public OperatorOf<GreaterEqual> {
public:
    GreaterEqual() : OperatorOf(">=", 2, 1, "GreaterEqual") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Addition : public OperatorOf<Addition> {
public:
    Addition() : OperatorOf("+", 3, 1, "Addition") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Subtraction : public OperatorOf<Subtraction> {
public:
    Subtraction() : OperatorOf("-", 3, 1, "Subtraction") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Multiplication : public OperatorOf<Multiplication> {
public:
    Multiplication() : OperatorOf("*", 4, 1, "Multiplication") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Division : public OperatorOf<Division> {
public:
    Division() : OperatorOf("/", 4, 1, "Division") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Modulo : public OperatorOf<Modulo> {
public:
    Modulo() : OperatorOf("MOD", 4, 2, "Modulo") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
    // Listings show it with two named arguments, as a function.
    int4 get_argument_count() const { return 2; }
    // "dividend", "divisor"; std::invalid_argument "invalid argument index".
    StrUni get_argument_name(int4 index) const;
};

class Exponentiation : public OperatorOf<Exponentiation> {
public:
    Exponentiation() : OperatorOf("^", 5, 1, "Exponentiation") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Unary minus. Registered as "(-)", the name it writes itself with.
class Negation : public OperatorOf<Negation> {
public:
    explicit Negation(const char* name) : OperatorOf(name, 6, 1, "Negation") {}
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// The evaluations that function tokens of the same meaning share.
void evaluate_negation(OperandStack& stack);
void evaluate_exponentiation(OperandStack& stack);

} // namespace Tev::Expression
