// The punctuation of the expression language: parentheses, comma and the
// semicolon between statements. They steer the conversion to postfix and
// never reach the compiled list, except the comma, which is an operator so
// that it can end the operators before it.
#pragma once

#include "expression/token.h"

#include <ostream>

namespace Tev::Expression {

class LeftParen : public Token {
public:
    void evaluate(OperandStack&, ExpressionHandler&) override {}
    uint2 get_precedence() const override { return 10; }
    bool is_left_paren() const override { return true; }
    void format(std::ostream& out) const override { out << '('; }
    CountedPtr<Token> clone() const override { return CountedPtr<Token>(new LeftParen); }
};

class RightParen : public Token {
public:
    void evaluate(OperandStack&, ExpressionHandler&) override {}
    uint2 get_precedence() const override { return 10; }
    bool is_right_paren() const override { return true; }
    void format(std::ostream& out) const override { out << ')'; }
    CountedPtr<Token> clone() const override { return CountedPtr<Token>(new RightParen); }
};

class Comma : public Token {
public:
    void evaluate(OperandStack&, ExpressionHandler&) override {}
    uint2 get_precedence() const override { return 9; }
    bool is_comma() const override { return true; }
    bool is_operator() const override { return true; }
    void format(std::ostream& out) const override { out << ','; }
    CountedPtr<Token> clone() const override { return CountedPtr<Token>(new Comma); }
};

class SemiColon : public Token {
public:
    void evaluate(OperandStack&, ExpressionHandler&) override {}
    uint2 get_precedence() const override { return 11; }
    bool is_semicolon() const override { return true; }
    void format(std::ostream& out) const override { out << ';'; }
    CountedPtr<Token> clone() const override { return CountedPtr<Token>(new SemiColon); }
};

} // namespace Tev::Expression
