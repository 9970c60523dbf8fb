/*
 * Evaluates four functions that turn numbers into text or text into numbers. Each evaluate wraps
 * the top of the operand stack in an Arguments object, whose constructor checks the depth, then
 * reads operands and pushes one result inside run, so an exception thrown there still takes the
 * arguments off. The two float formatters share one body and differ only in the locale and in the
 * word used for errors.
 */
#include "expression/format_functions.h"

#include "expression/c_number.h"
#include "expression/token_factory.h"
#include "foundation/local_strings.h"
#include "foundation/number_format.h"

#include <boost/format.hpp>

#include <charconv>
#include <cmath>
#include <locale>
#include <string>

namespace Tev::Expression {

namespace {

void format_float(OperandStack& stack, const char* word, const std::locale& locale)
{
    Arguments args(stack, 2, FailKind::message, "FormatFloat() requires two parameters", word);
    args.run([&] {
        const Operand& value = args.at(0);
        const Operand& format = args.at(1);
        const double number = value.get_val_double();
        const StrAsc text = format.get_val_str();
        std::string result;
        // NaN and the infinities are answered before the format is parsed, so a malformed format
        // raises no error for them.
        if (std::isnan(number)) {
            result = "NAN";
        } else if (std::isinf(number)) {
            result = number < 0 ? "-INF" : "INF";
        } else {
            // Every error check of Boost.Format stays on: a malformed format or
            // one that takes other than one value throws.
            boost::format formatter(std::string(text.view()), locale);
            // With the format "%.2f" the number 2.5 gives "2.50" in the classic locale. A format
            // without a directive throws at this line, one with two directives at str().
            formatter % number;
            result = formatter.str();
        }
        // Only the value's time stamp reaches the result; the format's stamp is dropped.
        args.push_string(StrAsc(std::string_view(result)), value.get_time_stamp());
    });
}

} // namespace

const FunctionInfo FormatFloat::info{.name = "FormatFloat", .category = Category::string_functions, .argument_count = 2,
                                     .argument_names = {u"value", u"format"}, .javascript = "FormatFloat"};
// The JavaScript class is that of FormatFloat, so both functions render as the same constructor
// call.
const FunctionInfo FormatFloatL::info{.name = "FormatFloatL", .category = Category::string_functions,
                                      .argument_count = 2,
                                      .argument_names = {u"value", u"format"}, .javascript = "FormatFloat"};
const FunctionInfo Hex::info{.name = "Hex", .category = Category::string_functions, .argument_count = 1,
                             .argument_names = {u"number"}, .javascript = "Hex"};
const FunctionInfo HexToDec::info{.name = "HexToDec", .category = Category::string_functions, .argument_count = 1,
                                  .argument_names = {u"string"}, .javascript = "HexToDec"};

void FormatFloat::evaluate(OperandStack& stack, ExpressionHandler&)
{
    format_float(stack, "FormatFloat", std::locale::classic());
}

void FormatFloatL::evaluate(OperandStack& stack, ExpressionHandler&)
{
    format_float(stack, "FormatFloatL", get_language_locale(-1));
}

void Hex::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, FailKind::invalid_argument, "Hex(int) requires one integer argument", "Hex");
    args.run([&] {
        const Operand& number = args.at(0);
        // Text that holds no number is refused rather than read as the most
        // negative integer.
        int8 value;
        // Text is parsed in the classic locale, so the user's decimal separator plays no part in
        // it.
        if (number.get_type() == value_string)
            value = truncate_to_int8(str_to_double(number.get_val_str().c_str(), std::locale::classic(), true));
        else
            value = number.get_val_int();
        // Sixteen characters hold any 64-bit value in base 16: 255 takes two (ff), -1 takes all
        // sixteen. to_chars writes no terminating NUL, so the length must come from the end
        // pointer.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, uint8(value), 16).ptr;
        args.push_string(StrAsc(digits, uint4(end - digits)), number.get_time_stamp());
    });
}

void HexToDec::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Arguments args(stack, 1, FailKind::invalid_argument, "HexToDec(str) requires one string argument", "HexToDec");
    args.run([&] {
        const Operand& text = args.at(0);
        const StrAsc digits = text.get_val_str();
        const char* start = digits.c_str();
        // C's strtoul stops at the first NUL, as at any other non-digit.
        const uint4 value = CNumber<char>{start, start + digits.length()}.to_uint4(16);
        // The signed cast makes the upper half of the 32-bit range negative: "FFFFFFFF" is read as
        // 4294967295 and pushed as -1.
        args.push_int(int4(value), text.get_time_stamp());
    });
}

void register_format_functions(TokenFactory& factory)
{
    factory.register_token(u"FormatFloat", make_token_of<FormatFloat>());
    factory.register_token(u"FormatFloatL", make_token_of<FormatFloatL>());
    factory.register_token(u"Hex", make_token_of<Hex>());
    factory.register_token(u"HexToDec", make_token_of<HexToDec>());
}

} // namespace Tev::Expression
