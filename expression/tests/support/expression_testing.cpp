/*
 * Turns what an evaluation produces, a typed operand or a thrown exception, into one line of text
 * that a test compares with a literal. The outcome functions compile, then run the binder, then
 * evaluate; the binder must come second because it looks variables up in the compiled handler. An
 * exception from one of these steps goes through describe_current_exception and becomes the
 * result. The expect functions do this for a table with a fresh handler per row, so no variable or
 * state passes between cases.
 */
#include "expression/tests/support/expression_testing.h"

#include "expression/exceptions.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace Tev::Expression::Testing {

StrUni wide(const char* utf8) { return StrUni(utf8, true); }

std::string describe(const CountedPtr<Operand>& result)
{
    if (result.is_null())
        return "empty";
    const OperandValue& value = result->get_value();
    switch (value.type) {
    case value_double: {
        double d = value.double_value;
        // NaN and infinity are settled before printf sees them, since its spelling of them differs
        // between platforms.
        if (std::isnan(d))
            return "double nan";
        if (std::isinf(d))
            return d > 0 ? "double inf" : "double -inf";
        // 17 significant digits tell any two doubles apart, so a result off by its last bit fails:
        // 0.1 is written 0.10000000000000001. The longest such text has 24 characters.
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", d);
        return std::string("double ") + text;
    }
    case value_int:
        return "int " + std::to_string(value.int_value);
    case value_string:
        return "string " + value.string_value.to_string();
    case value_date:
        return "date " + std::to_string(value.int_value);
    default:
        return "type " + std::to_string(value.type);
    }
}

std::string describe_stamped(const CountedPtr<Operand>& result)
{
    // An empty pointer has no stamp to read, so the line is "empty" without the " @" part.
    if (result.is_null())
        return describe(result);
    return describe(result) + " @" + std::to_string(result->get_time_stamp().get_count());
}

std::string describe_current_exception()
{
    // Call this only inside a catch block: the bare throw needs a current exception and ends the
    // program without one. The handlers for invalid_argument and out_of_range must stand before
    // the one for std::exception, their base, which would otherwise take them.
    try {
        throw;
    } catch (const ExcParseError& e) {
        return "parse " + std::to_string(e.get_position()) + ": " + e.what();
    } catch (const ExcInvalidState&) {
        return "ExcInvalidState";
    } catch (const MsgExcept& e) {
        return std::string("MsgExcept: ") + e.what();
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    } catch (const std::out_of_range& e) {
        return std::string("out_of_range: ") + e.what();
    } catch (const std::exception& e) {
        std::string text = e.what();
        // This exception is told by its message, not its type; searching backwards from position 0
        // compares the start of the text only.
        if (text.rfind("attempt to reference null pointer", 0) == 0)
            return "SharedPtrException: " + text;
        return "other: " + text;
    }
}

std::string evaluation(ExpressionHandler& handler)
{
    try {
        return describe(handler.evaluate());
    } catch (...) {
        return describe_current_exception();
    }
}

std::string outcome(ExpressionHandler& handler, const char* text, const Binder& bind)
{
    try {
        handler.compile(wide(text));
        if (bind)
            bind(handler);
    } catch (...) {
        return describe_current_exception();
    }
    return evaluation(handler);
}

std::string outcome(const char* text, const Binder& bind)
{
    ExpressionHandler handler;
    return outcome(handler, text, bind);
}

std::string stamped_outcome(const char* text, const Binder& bind)
{
    ExpressionHandler handler;
    try {
        handler.compile(wide(text));
        if (bind)
            bind(handler);
        return describe_stamped(handler.evaluate());
    } catch (...) {
        return describe_current_exception();
    }
}

void expect_outcomes(std::span<const OutcomeCase> cases, const Binder& bind)
{
    for (const OutcomeCase& c : cases)
        EXPECT_EQ(outcome(c.text, bind), c.outcome) << c.text;
}

void expect_stamped_outcomes(std::span<const OutcomeCase> cases, const Binder& bind)
{
    for (const OutcomeCase& c : cases)
        EXPECT_EQ(stamped_outcome(c.text, bind), c.outcome) << c.text;
}

std::string text_of(const Token& token)
{
    OStrAscStream out;
    token.format(out);
    return out.str().to_string();
}

std::string javascript_of(const Token& token)
{
    std::ostringstream out;
    // Text written before the exception is dropped; the exception's line is returned alone.
    try {
        token.format_javascript(out);
    } catch (...) {
        return describe_current_exception();
    }
    return out.str();
}

std::string postfix(const ExpressionHandler& handler)
{
    OStrAscStream out;
    bool first = true;
    for (const auto& token : handler.get_tokens()) {
        if (!first)
            out << ' ';
        first = false;
        token->format(out);
    }
    return out.str().to_string();
}

} // namespace Tev::Expression::Testing
