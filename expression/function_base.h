// What the built-in functions of the expression language share: the facts a
// listing of the vocabulary shows (the name a function is written with, its
// category, its argument count, names and kinds), kept in one constant table
// entry per class, and the steps every evaluation takes: check the stack
// holds the arguments, read them (the last argument on top), push one result.
//
// A function that fails after it has looked at its arguments leaves them off
// the stack, as one that took them off first would; a failure of the stack
// check leaves the stack as it was.
#pragma once

#include "expression/operand.h"
#include "expression/operand_stack.h"
#include "expression/token.h"
#include "foundation/exceptions.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <cstddef>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace Tev::Expression {

class Arguments;

// The categories a listing groups the built-in functions by (the factory's
// codes; constants and operators have codes of their own).
namespace Category {
constexpr int4 record_selection = 6;
constexpr int4 mathematical = 8;
constexpr int4 conditional = 9;
constexpr int4 string_functions = 10;
constexpr int4 conversions = 11;
constexpr int4 time_functions = 12;
constexpr int4 statistics = 13;
} // namespace Category

// The result of a function that has no number to give.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// The two kinds of exception the functions throw with a text.
enum class FailKind : uint1 { message, invalid_argument };

struct FunctionInfo {
    // How get_argument_name answers for indexes beyond the listed names.
    enum NameRule : uint1 {
        listed_only,        // throws index_error
        null_past_listed,   // an empty name; a negative index throws
        same_for_any,       // the first listed name for every index
    };

    const char* name;   // what format writes
    int4 category;
    int4 argument_count;
    bool unlimited = false;   // get_max_argument_count gives -1
    const char16_t* argument_names[5] = {};
    int4 argument_kind = 0;   // get_argument_type of every index
    NameRule name_rule = listed_only;
    const char* index_error = "invalid argument index";
    // The class of the JavaScript rendering without its "Tev" prefix (its
    // script is "Tev" + this + ".js"); null for a function without one.
    const char* javascript = nullptr;
    // For functions that take their arguments through `arguments` below:
    // the text, and its kind, of a stack too short for argument_count.
    const char* stack_text = nullptr;
    FailKind fail_kind = FailKind::message;
};

// A function whose listing facts come from its table entry.
class BuiltinFunction : public Function {
public:
    explicit BuiltinFunction(const FunctionInfo& info) : info(info) {}

    void format(std::ostream& out) const override { out << info.name; }
    int4 get_category() const override { return info.category; }
    int4 get_argument_count() const override { return info.argument_count; }
    int4 get_max_argument_count() const override { return info.unlimited ? -1 : info.argument_count; }
    StrUni get_argument_name(int4 index) const override;
    int4 get_argument_type(int4) const override { return info.argument_kind; }
    StrAsc get_javascript_file() const override;
    // "new Tev<class>(" javascript_arguments ")".
    void format_javascript(std::ostream& out) const override;

protected:
    // The argument_count arguments on top of the stack, checked with the
    // entry's stack text.
    Arguments arguments(OperandStack& stack) const;
    const FunctionInfo& get_info() const { return info; }

    // What the JavaScript constructor takes: nothing, unless a function that
    // counts its arguments while compiled passes the count.
    virtual void javascript_arguments(std::ostream&) const {}

private:
    const FunctionInfo& info;
};

// Gives a function class its table entry (Derived::info) and its clone.
template <typename Derived>
class BuiltinFunctionOf : public BuiltinFunction {
public:
    BuiltinFunctionOf() : BuiltinFunction(Derived::info) {}
    CountedPtr<Token> clone() const override
    {
        return CountedPtr<Token>(new Derived(static_cast<const Derived&>(*this)));
    }
};

// A new token of class T, for the vocabulary.
template <typename T, typename... Args>
CountedPtr<Token> make_token_of(Args&&... args)
{
    return CountedPtr<Token>(new T(std::forward<Args>(args)...));
}

// ---- Failures ------------------------------------------------------------------------------

[[noreturn]] void fail(FailKind kind, const StrAsc& text);

// "Unable to perform <word>, stack size must be >= <count> to perform
// <unary|binary|tertiary> operations" (MsgExcept).
[[noreturn]] void fail_stack_size(const char* word, std::size_t count);
// "Expression syntax error - unable to perform <word>".
[[noreturn]] void fail_syntax(FailKind kind, const char* word);

// ---- Arguments -----------------------------------------------------------------------------

// A function's `count` arguments on top of the stack, the last on top.
class Arguments {
public:
    // Throws `kind` with `stack_text` when the stack holds fewer than
    // `count` entries, leaving it as it is. `word` names the function in the
    // syntax-error text, of the same kind.
    Arguments(OperandStack& stack, std::size_t count, FailKind kind, const char* stack_text, const char* word);
    // The operators' stack-size text for `stack_word`, and `word` (by default
    // the same) in the syntax-error text; both MsgExcept.
    Arguments(OperandStack& stack, std::size_t count, const char* stack_word, const char* word = nullptr);

    // The argument at `index` in source order. An entry that is no operand
    // fails with the syntax-error text; so it does for the functions that
    // the language leaves unchecked, since such an entry has no value to
    // read. Call it inside run.
    const Operand& at(std::size_t index) const;

    // Runs `body`, which reads the arguments and pushes the result through
    // one of the push methods below; when it throws, the arguments are
    // removed before the exception goes on.
    template <typename Body>
    void run(Body&& body)
    {
        try {
            body();
        } catch (...) {
            remove();
            throw;
        }
    }

    // Replace the arguments by a result. The value must be computed before
    // the call: the result may reuse an argument's operand.
    void push_double(double value, const ZirDate& stamp) { stack.push_double(count, value, stamp); }
    void push_int(int8 value, const ZirDate& stamp) { stack.push_int(count, value, stamp); }
    void push_date(int8 nanoseconds, const ZirDate& stamp) { stack.push_date(count, nanoseconds, stamp); }
    void push_string(StrAsc value, const ZirDate& stamp) { stack.push_string(count, std::move(value), stamp); }
    void push_value(const OperandValue& value, const ZirDate& stamp) { stack.push_value(count, value, stamp); }
    // Replaces the arguments by the argument at `index` itself.
    void push_argument(std::size_t index) { stack.keep_entry(count, count - 1 - index); }

    // Takes the arguments off the stack.
    void remove() const { stack.drop(count); }

    std::size_t size() const { return count; }

private:
    OperandStack& stack;
    std::size_t count;
    FailKind kind;
    const char* word;
};

} // namespace Tev::Expression
