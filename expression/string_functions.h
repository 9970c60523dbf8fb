// The string functions of the expression language: length, left, right and
// middle parts, trimming, a run of blanks, reversal, comparison, forward and
// backward search, and replacement. Strings are byte strings: lengths,
// counts and positions count bytes, positions are 1-based and 0 means not
// found. Searches and comparisons ignore the case of ASCII letters only;
// white space is that of the C locale. Any argument may be of any type: a
// text is read with the operand's string conversion, a count or position
// with its integer conversion.
#pragma once

#include "expression/function_base.h"
#include "foundation/int_types.h"

#include <cstdint>

namespace Tev::Expression {

class TokenFactory;

// The longest string a function of the language makes. The platforms the
// language came from could not hold a much longer one; without a bound a
// short expression could ask for terabytes.
constexpr uint4 max_string_result = 64u << 20;

class Len : public BuiltinFunctionOf<Len> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Left(source, count): the count's low 32 bits unsigned, so a negative count
// gives the whole source.
class Left : public BuiltinFunctionOf<Left> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Right(source, count): a negative count gives the empty string.
class Right : public BuiltinFunctionOf<Right> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Mid(source, start, count): a start below 1 is 1, a negative count the rest.
class Mid : public BuiltinFunctionOf<Mid> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class LTrim : public BuiltinFunctionOf<LTrim> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class RTrim : public BuiltinFunctionOf<RTrim> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class Trim : public BuiltinFunctionOf<Trim> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Space(count): count blanks; a negative count, or one that leaves no room
// (the process's free address space, and max_string_result), gives the
// empty string.
class Space : public BuiltinFunctionOf<Space> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

class StrReverse : public BuiltinFunctionOf<StrReverse> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// StrComp(string1, string2): -1, 0 or 1, the bytes compared as signed values
// after ASCII upper-casing; a string that another starts with is the smaller.
class StrComp : public BuiltinFunctionOf<StrComp> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// InStr(start, source, pattern): the first match at or after start.
class InStr : public BuiltinFunctionOf<InStr> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// InStrRev(start, source, pattern): the last match that ends before start
// (a start below 1 searches the whole source). The pattern ends at its
// first NUL byte.
class InStrRev : public BuiltinFunctionOf<InStrRev> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

// Replace(source, pattern, replacement, start, count): the whole source with
// up to count matches at or after start replaced (a count below 1 replaces
// every match); replaced text is never searched again. A result longer than
// max_string_result fails with MsgExcept "Replace() result is too long".
class Replace : public BuiltinFunctionOf<Replace> {
public:
    static const FunctionInfo info;
    void evaluate(OperandStack& stack, ExpressionHandler& handler) override;
};

void register_string_functions(TokenFactory& factory);

} // namespace Tev::Expression
