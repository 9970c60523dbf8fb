// The base of every token of the expression language (operands, operators,
// functions, parentheses, comma, semicolon) and of the function tokens. A
// compiled expression is a postfix list of tokens; the handler pushes every
// token that is not an operator onto the operand stack and lets each
// operator's evaluate take its operands from the stack and push its result.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <ostream>

namespace Tev::Expression {

class ExpressionHandler;
class Operand;
class OperandStack;

class Token {
public:
    virtual ~Token() = default;

    // Pops the token's operands from the stack and pushes its result. The
    // handler is passed for the tokens that edit the compiled list or set
    // its data-request settings.
    virtual void evaluate(OperandStack& stack, ExpressionHandler& handler) = 0;
    // A higher number binds tighter.
    virtual uint2 get_precedence() const = 0;

    virtual bool is_left_paren() const { return false; }
    virtual bool is_right_paren() const { return false; }
    // True for operators, functions and the comma: the handler calls
    // evaluate for exactly these.
    virtual bool is_operator() const { return false; }
    virtual bool is_variable() const { return false; }
    // True for Operand and the classes derived from it; kept in step with
    // as_operand, which the operators use instead of a run-time cast.
    bool is_operand() const { return as_operand() != nullptr; }
    virtual bool is_comma() const { return false; }
    virtual bool is_function() const { return false; }
    virtual bool is_semicolon() const { return false; }

    // Writes the token as expression text.
    virtual void format(std::ostream& out) const = 0;

    // True when the token keeps state between evaluations; the factory then
    // hands out a clone of its prototype instead of sharing it.
    virtual bool has_state() const { return false; }
    // Forgets the state kept between evaluations.
    virtual void reset() {}
    // A new token of the same class and settings.
    virtual CountedPtr<Token> clone() const = 0;
    // True for tokens that run once at the head of the compiled list: the
    // pass that runs one drops the list up to it and ends without a result.
    virtual bool runs_once() const { return false; }

    // Name of the script that holds the token's class in the JavaScript
    // rendering; empty for tokens without one.
    virtual StrAsc get_javascript_file() const { return StrAsc(); }
    // Writes the token's JavaScript form. Throws std::invalid_argument
    // "unable to format \"<format text>\" as Javascript" for tokens without one.
    virtual void format_javascript(std::ostream& out) const;

    // Called on the operator-stack top when a left parenthesis follows it.
    virtual void on_left_paren() {}
    // Called on the token below the innermost open parenthesis for every comma.
    virtual void on_comma() {}
    // Groups the vocabulary for listings (the codes are the factory's).
    virtual int4 get_category() const { return 0; }

    // The operand this token is, or null.
    virtual Operand* as_operand() { return nullptr; }
    virtual const Operand* as_operand() const { return nullptr; }
};

// Base of the function tokens: operators with a name, called with their
// arguments in parentheses, that pop their arguments last first.
class Function : public Token {
public:
    uint2 get_precedence() const override { return 7; }
    bool is_operator() const override { return true; }
    bool is_function() const override { return true; }

    virtual int4 get_argument_count() const = 0;
    // -1 means no limit.
    virtual int4 get_max_argument_count() const { return get_argument_count(); }
    // Throws std::invalid_argument "invalid argument index" for an index
    // that has no name.
    virtual StrUni get_argument_name(int4 index) const = 0;
    // A small kind code of an argument for listings; 0 for most.
    virtual int4 get_argument_type(int4 index) const;

    // For a function of one number whose result is a double computed from
    // that number alone, stamped as its argument: the computation, which the
    // handler's fast evaluation calls directly. Null for every other function.
    using DoubleRule = double (*)(double);
    virtual DoubleRule get_double_rule() const { return nullptr; }

    virtual bool is_record_selector() const { return false; }
    virtual bool is_alias() const { return false; }
    virtual bool is_value_synch() const { return false; }
};

// std::invalid_argument "invalid argument index".
[[noreturn]] void throw_invalid_argument_index();

// The script of a class of the JavaScript rendering: "Tev" + name + ".js".
StrAsc javascript_file_of(const char* name);

} // namespace Tev::Expression
