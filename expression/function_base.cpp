/*
 * Supplies what the built-in functions have in common: listing answers drawn from the FunctionInfo
 * entry, the exceptions with their texts, and checked access to arguments on the stack. An
 * Arguments object tests the stack depth once, when it is built; at then relies on that test and
 * checks only that the entry is an operand.
 */
#include "expression/function_base.h"

#include <iterator>
#include <stdexcept>

namespace Tev::Expression {

StrUni BuiltinFunction::get_argument_name(int4 index) const
{
    // Unused slots of the fixed array are null, so the names count up to the first null; a name
    // placed after a gap would not be found.
    int4 listed = 0;
    while (listed < int4(std::size(info.argument_names)) && info.argument_names[listed] != nullptr)
        ++listed;
    // This rule comes before the range test, so even a negative index gets the first name. With no
    // names listed, it falls through to the throw.
    if (info.name_rule == FunctionInfo::same_for_any && listed > 0)
        return StrUni(info.argument_names[0]);
    if (index >= 0 && index < listed)
        return StrUni(info.argument_names[index]);
    if (info.name_rule == FunctionInfo::null_past_listed && index >= 0)
        return StrUni();
    throw std::invalid_argument(info.index_error);
}

StrAsc BuiltinFunction::get_javascript_file() const
{
    return info.javascript != nullptr ? javascript_file_of(info.javascript) : Token::get_javascript_file();
}

void BuiltinFunction::format_javascript(std::ostream& out) const
{
    if (info.javascript == nullptr) {
        Token::format_javascript(out);
        return;
    }
    out << "new Tev" << info.javascript << '(';
    javascript_arguments(out);
    out << ')';
}

Arguments BuiltinFunction::arguments(OperandStack& stack) const
{
    return Arguments(stack, std::size_t(info.argument_count), info.fail_kind, info.stack_text, info.name);
}

void fail(FailKind kind, const StrAsc& text)
{
    if (kind == FailKind::invalid_argument)
        throw std::invalid_argument(text.to_string());
    throw MsgExcept(text);
}

void fail_stack_size(const char* word, std::size_t count)
{
    static const char* const kinds[] = {"unary", "binary", "tertiary"};
    StrAsc text("Unable to perform ");
    text += word;
    text += ", stack size must be >= ";
    // One character is written for the count and count - 1 indexes the table above, so count must
    // be 1, 2 or 3.
    text += char('0' + count);
    text += " to perform ";
    text += kinds[count - 1];
    text += " operations";
    throw MsgExcept(text);
}

void fail_syntax(FailKind kind, const char* word)
{
    StrAsc text("Expression syntax error - unable to perform ");
    text += word;
    fail(kind, text);
}

Arguments::Arguments(OperandStack& stack, std::size_t count, FailKind kind, const char* stack_text, const char* word)
    : stack(stack), count(count), kind(kind), word(word)
{
    if (stack.size() < count)
        fail(kind, stack_text);
}

Arguments::Arguments(OperandStack& stack, std::size_t count, const char* stack_word, const char* word)
    : stack(stack), count(count), kind(FailKind::message), word(word != nullptr ? word : stack_word)
{
    if (stack.size() < count)
        fail_stack_size(stack_word, count);
}

const Operand& Arguments::at(std::size_t index) const
{
    // peek_operand counts from the top while index counts from the first argument: of two
    // arguments, index 0 is at depth 1 and index 1 at depth 0. The index must be below count, or
    // the unsigned subtraction wraps.
    const Operand* operand = stack.peek_operand(count - 1 - index);
    if (operand == nullptr)
        fail_syntax(kind, word);
    return *operand;
}

} // namespace Tev::Expression
