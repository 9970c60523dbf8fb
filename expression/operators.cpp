/*
 * Evaluates the operators of the expression language against an operand stack. An evaluate method
 * first peeks at its operands through binary_operands or unary_operand, then hands them to a rule
 * in Arithmetic, or joins or compares them as text itself. Only the final push replaces the
 * operands, and it is told how many entries to take off. A throw from an operand check or a rule
 * therefore comes before the stack has changed. The helpers apply, compare and combine hold the
 * steps that operators of one family share.
 */
#include "expression/operators.h"

#include "expression/arithmetic.h"
#include "expression/operand.h"
#include "expression/operand_stack.h"
#include "foundation/exceptions.h"

#include <stdexcept>
#include <utility>

namespace Tev::Expression {

namespace {

using Arithmetic::Logic;
using Arithmetic::Number;
using Arithmetic::OperandView;
using Arithmetic::Relation;

// Takes 1 or 2 as the needed size; a value other than 2 gives the text for 1.
[[noreturn]] void throw_stack_size(const char* word, int needed)
{
    StrAsc text("Unable to perform ");
    text += word;
    text += needed == 2 ? ", stack size must be >= 2 to perform binary operations"
                        : ", stack size must be >= 1 to perform binary operations";
    throw MsgExcept(text);
}

[[noreturn]] void throw_syntax(const char* word)
{
    StrAsc text("Expression syntax error - unable to perform ");
    text += word;
    throw MsgExcept(text);
}

// The two operands on top of the stack, the right one on top.
struct Operands {
    OperandView left;
    OperandView right;

    // One string is enough. Addition and the comparisons use this to leave the numeric rules, XOR
    // to refuse the operands.
    bool any_string() const { return Arithmetic::either(left, right, value_string); }
    const ZirDate& stamp() const
    {
        return later_stamp(left.operand.get_time_stamp(), right.operand.get_time_stamp());
    }
};

// `stack_word` names the operator in the stack-size text, `word` in the
// syntax-error text.
Operands binary_operands(const OperandStack& stack, const char* stack_word, const char* word)
{
    // Tested ahead of the peeks, which look at entries 0 and 1.
    if (stack.size() < 2)
        throw_stack_size(stack_word, 2);
    // Index 0 is the top, pushed last, so it is the right operand: for 7 - 2 it holds the 2.
    // Swapping the indexes would turn 5 into -5.
    const Operand* right = stack.peek_operand(0);
    const Operand* left = stack.peek_operand(1);
    // The stack is deep enough here, so a null peek means an entry that cannot serve as an
    // operand, and it is reported as a syntax error.
    if (left == nullptr || right == nullptr)
        throw_syntax(word);
    // Reading the types reports an unset variable before anything else.
    left->get_type();
    // Read second, so that with both variables unset the left one is reported.
    right->get_type();
    return {{*left}, {*right}};
}

Operands binary_operands(const OperandStack& stack, const char* word) { return binary_operands(stack, word, word); }

// The reference is to the operand still on the stack, so callers compute their result from it
// before push_number replaces the entry.
const Operand& unary_operand(const OperandStack& stack, const char* word)
{
    if (stack.empty())
        throw_stack_size(word, 1);
    const Operand* operand = stack.peek_operand(0);
    if (operand == nullptr)
        throw_syntax(word);
    return *operand;
}

// `popped` is the number of operands the result replaces: 2 for binary operators, 1 for unary
// ones.
void push_number(OperandStack& stack, std::size_t popped, const Number& number, const ZirDate& stamp)
{
    switch (number.type) {
    case value_double:
        stack.push_double(popped, number.d, stamp);
        break;
    case value_int:
        stack.push_int(popped, number.i, stamp);
        break;
    default:
        // A date travels in number.i, as an integer does. A rule that yielded a further type would
        // need its own case above, or its result would be pushed as a date.
        stack.push_date(popped, number.i, stamp);
        break;
    }
}

// An arithmetic rule of the shared ones; `type_error` when it has none for
// the operands' types.
template <typename Rule, typename Error>
void apply(OperandStack& stack, const Operands& ops, Rule rule, Error type_error)
{
    Number result;
    // `type_error` has to throw. If it returned, the push below would use a result the rule had
    // refused to compute.
    if (!rule(ops.left, ops.right, result))
        type_error();
    push_number(stack, 2, result, ops.stamp());
}

// Two words are kept because the texts differ: a short stack gives "Unable to perform = operation,
// ...", a bad entry "unable to perform =".
struct RelationWords {
    const char* stack_word;   // in the stack-size text
    const char* word;         // in the syntax-error text
    const char* type_text;    // std::invalid_argument for types outside the four
};

// Indexed by the numeric value of Relation, so the rows must stay in the order of its enumerators.
const RelationWords relation_words[] = {
    {"= operation", "=", "unsupported comparison types"},
    {"<> operation", "<>", "unsupported comparison operand types"},
    {"< operation", "<", "unsupported less than argument types"},
    {"<= operation", "<=", "unsupported comparison operand types"},
    {"> operation", ">", "unsupported comparison operand types"},
    {">= operation", ">=", "unsupported comparison operand types"},
};

void compare(OperandStack& stack, Relation relation)
{
    const RelationWords& words = relation_words[int(relation)];
    Operands ops = binary_operands(stack, words.stack_word, words.word);
    if (ops.any_string()) {
        // Without regard to ASCII letter case, whatever the process locale;
        // for = and <> strings of different length differ.
        StrAsc left = ops.left.operand.get_val_str();
        StrAsc right = ops.right.operand.get_val_str();
        // A length mismatch counts as order 1 for = and <>: "abc" and "ab" have lengths 3 and 2,
        // so = gives 0 and <> gives -1. The ordering relations must not take this shortcut, since
        // "ab" < "abc" would then see the left side as the greater.
        int8 order = (relation == Relation::equal || relation == Relation::not_equal) && left.length() != right.length()
                         ? 1
                         : left.compare(right, false);
        // -1 has all bits set, so a bitwise NOT turns it into 0 and back again; with 1 for true,
        // NOT would give -2.
        stack.push_int(2, Arithmetic::holds(relation, order) ? -1 : 0, ops.stamp());
        return;
    }
    // The lambda binds the relation so that the rule has the three-argument form apply calls.
    apply(
        stack, ops, [relation](const auto& l, const auto& r, Number& out) { return Arithmetic::compare(relation, l, r, out); },
        [&words] { throw std::invalid_argument(words.type_text); });
}

// XOR alone refuses strings here; the other four pass them on to Arithmetic::combine. That returns
// its number directly, with no refusal to handle, which is why apply is not used.
void combine(OperandStack& stack, Logic logic, const char* word)
{
    Operands ops = binary_operands(stack, word);
    if (logic == Logic::xor_op && ops.any_string())
        throw MsgExcept("Incompatible XOR operand types");
    push_number(stack, 2, Arithmetic::combine(logic, ops.left, ops.right), ops.stamp());
}

} // namespace

// ---- Arithmetic ---------------------------------------------------------------------------

void Addition::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Operands ops = binary_operands(stack, "addition");
    // Must come before the numeric rule, because a single string operand turns + into joining,
    // left text first.
    if (ops.any_string()) {
        StrAsc text = ops.left.operand.get_val_str();
        text += ops.right.operand.get_val_str();
        stack.push_string(2, std::move(text), ops.stamp());
        return;
    }
    apply(stack, ops, Arithmetic::add<OperandView>,
          [] { throw std::invalid_argument("unsupported addition argument types"); });
}

void Subtraction::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // Unlike addition there is no string case: the rule alone decides which types it accepts.
    apply(stack, binary_operands(stack, "subtraction"), Arithmetic::subtract<OperandView>,
          [] { throw std::invalid_argument("invalid subtraction operand types"); });
}

void Multiplication::evaluate(OperandStack& stack, ExpressionHandler&)
{
    apply(stack, binary_operands(stack, "multiplication"), Arithmetic::multiply<OperandView>,
          [] { throw std::invalid_argument("invalid multiply operand types"); });
}

void Division::evaluate(OperandStack& stack, ExpressionHandler&)
{
    apply(stack, binary_operands(stack, "division"), Arithmetic::divide<OperandView>,
          [] { throw std::invalid_argument("invalid divide operand types"); });
}

void Modulo::evaluate(OperandStack& stack, ExpressionHandler&)
{
    // A refused type raises MsgExcept here but std::invalid_argument in the four operators above,
    // so unifying them would change what callers catch.
    apply(stack, binary_operands(stack, "modulo"), Arithmetic::modulo<OperandView>,
          [] { throw MsgExcept("Unsupported modulo operand type"); });
}

StrUni Modulo::get_argument_name(int4 index) const
{
    if (index == 0)
        return StrUni(u"dividend");
    if (index == 1)
        return StrUni(u"divisor");
    // Reached for negative indexes and for 2 and up. It must not return, as no value follows it.
    throw_invalid_argument_index();
}

void evaluate_exponentiation(OperandStack& stack)
{
    // Takes any operands, strings that read as numbers included.
    Operands ops = binary_operands(stack, "Exponentiation");
    push_number(stack, 2, Arithmetic::power(ops.left, ops.right), ops.stamp());
}

void Exponentiation::evaluate(OperandStack& stack, ExpressionHandler&) { evaluate_exponentiation(stack); }

void evaluate_negation(OperandStack& stack)
{
    const Operand& operand = unary_operand(stack, "negation");
    Number result;
    if (!Arithmetic::negate(OperandView{operand}, result))
        throw MsgExcept("Invalid negation operand");
    // With a single operand there is no later stamp to pick, so its own is carried over.
    push_number(stack, 1, result, operand.get_time_stamp());
}

void Negation::evaluate(OperandStack& stack, ExpressionHandler&) { evaluate_negation(stack); }

// ---- Logical operators -------------------------------------------------------------------------

void AndOperator::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, Logic::and_op, "AND"); }
void OrOperator::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, Logic::or_op, "OR"); }
void XOrOperator::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, Logic::xor_op, "XOR"); }
void Equivalence::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, Logic::eqv_op, "EQV"); }
void Implication::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, Logic::imp_op, "IMP"); }

void NotOperator::evaluate(OperandStack& stack, ExpressionHandler&)
{
    const Operand& operand = unary_operand(stack, "NOT");
    Number result;
    // False means there is no rule for the operand's type; the throw leaves the operand on the
    // stack.
    if (!Arithmetic::logical_not(OperandView{operand}, result))
        throw MsgExcept("Incompatible NOT operand type");
    push_number(stack, 1, result, operand.get_time_stamp());
}

// ---- Comparisons ---------------------------------------------------------------------------------

void IsEqual::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, Relation::equal); }
// The relation passed selects both the test and the row of error texts, so a new comparison needs
// a row in relation_words too.
void NotEqual::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, Relation::not_equal); }
void Less::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, Relation::less); }
void LessEqual::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, Relation::less_equal); }
void Greater::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, Relation::greater); }
void GreaterEqual::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, Relation::greater_equal); }

} // namespace Tev::Expression
