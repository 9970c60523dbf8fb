// What the expression engine's tests share: compiling and evaluating a text
// in one step, and one line of text for whatever came out (a typed value or
// the kind and text of the exception), so tables of cases can say what they
// expect in one column.
#pragma once

#include "expression/expression_handler.h"
#include "expression/operand.h"
#include "foundation/strings.h"

#include <functional>
#include <limits>
#include <span>
#include <string>

namespace Tev::Expression::Testing {

StrUni wide(const char* utf8);

// The least integer value, whose negation and division by -1 overflow.
constexpr int8 most_negative = std::numeric_limits<int8>::min();
constexpr double infinity = std::numeric_limits<double>::infinity();
// A second in the nanoseconds of time stamps.
constexpr int8 one_second = 1000000000;

// "int 3", "double 3.5", "double nan", "string a1", "date 42", "type 9",
// "empty" for an empty pointer.
std::string describe(const CountedPtr<Operand>& result);

// The exception being handled as one line: "parse 4: <text>",
// "MsgExcept: <text>", "invalid_argument: <text>", "out_of_range: <text>",
// "ExcInvalidState", "SharedPtrException: <text>", "other: <text>".
std::string describe_current_exception();

// describe() followed by " @" and the time stamp in nanoseconds.
std::string describe_stamped(const CountedPtr<Operand>& result);

// Binds the handler's variables before an evaluation.
using Binder = std::function<void(ExpressionHandler&)>;

// Compiles and evaluates once; the result described, or the exception.
std::string outcome(const char* text, const Binder& bind = nullptr);
std::string outcome(ExpressionHandler& handler, const char* text, const Binder& bind = nullptr);

// Evaluates an already compiled handler; the result or the exception.
std::string evaluation(ExpressionHandler& handler);

// Compiles and evaluates once; the result with its time stamp, or the exception.
std::string stamped_outcome(const char* text, const Binder& bind = nullptr);

// A text and what compiling and evaluating it gives, in describe's words
// (with " @" and the stamp for the stamped form).
struct OutcomeCase {
    const char* text;
    const char* outcome;
};

// Expects every case's outcome, the text named where one differs.
void expect_outcomes(std::span<const OutcomeCase> cases, const Binder& bind = nullptr);
void expect_stamped_outcomes(std::span<const OutcomeCase> cases, const Binder& bind = nullptr);

// The token as expression text, as its format writes it.
std::string text_of(const Token& token);

// The token's JavaScript form, or the exception its formatting threw.
std::string javascript_of(const Token& token);

// The postfix list as text, tokens separated by blanks.
std::string postfix(const ExpressionHandler& handler);

} // namespace Tev::Expression::Testing
