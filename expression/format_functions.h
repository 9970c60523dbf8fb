// The number-formatting functions of the expression language: a number
// under a printf-like format (Boost.Format's, every error check on) in the
// C locale or in the user's, an integer in hexadecimal, and hexadecimal text
// read as a number.
#pragma once

#include "expression/function_base.h"

namespace Tev::Expression {

class TokenFactory;

// FormatFloat(value, format): INF, -INF or NAN for a value that is not
// finite, else the format applied to the one double in the C locale. A
// malformed format, or one that does not take exactly one value, fails with
// Boost.Format's exception (boost::io::format_error).
class FormatFloat : public BuiltinFunctionOf<FormatFloat> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// The same in the user's locale (decimal separator and grouping).
class FormatFloatL : public BuiltinFunctionOf<FormatFloatL> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Hex(number): lower-case digits without prefix; a negative number as its
// 64-bit two's complement. A string that holds no number fails with
// std::invalid_argument "invalid floating point conversion".
class Hex : public BuiltinFunctionOf<Hex> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// HexToDec(string): the text read as C's strtoul reads base 16 into 32 bits,
// then taken as a signed 32-bit number.
class HexToDec : public BuiltinFunctionOf<HexToDec> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

void register_format_functions(TokenFactory& factory);

} // namespace Tev::Expression
