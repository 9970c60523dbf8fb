#include "expression/operators.h"

#include "expression/operand.h"
#include "expression/operand_stack.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Tev::Expression {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();

// ---- Operands ---------------------------------------------------------------------

struct Operands {
    const Operand& left;
    const Operand& right;

    bool either(uint4 type) const { return left.get_type() == type || right.get_type() == type; }
    bool any_double() const { return either(value_double); }
    bool any_string() const { return either(value_string); }
    bool any_date() const { return either(value_date); }
    bool any_int() const { return either(value_int); }
    bool both(uint4 type) const { return left.get_type() == type && right.get_type() == type; }
    const ZirDate& stamp() const { return later_stamp(left.get_time_stamp(), right.get_time_stamp()); }
};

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

// The two operands on top of the stack, the right one on top. `word` names
// the operator in the stack-size text and the syntax-error text.
Operands binary_operands(const OperandStack& stack, const char* word)
{
    if (stack.size() < 2)
        throw_stack_size(word, 2);
    const Operand* right = stack.peek_operand(0);
    const Operand* left = stack.peek_operand(1);
    if (left == nullptr || right == nullptr)
        throw_syntax(word);
    // Reading the types now reports an unset variable before anything else.
    left->get_type();
    right->get_type();
    return {*left, *right};
}

const Operand& unary_operand(const OperandStack& stack, const char* word)
{
    if (stack.empty())
        throw_stack_size(word, 1);
    const Operand* operand = stack.peek_operand(0);
    if (operand == nullptr)
        throw_syntax(word);
    return *operand;
}

// ---- Integer arithmetic that wraps in 64 bits ------------------------------------------

int8 wrap_add(int8 a, int8 b) { return int8(uint8(a) + uint8(b)); }
int8 wrap_sub(int8 a, int8 b) { return int8(uint8(a) - uint8(b)); }
int8 wrap_mul(int8 a, int8 b) { return int8(uint8(a) * uint8(b)); }
int8 wrap_neg(int8 a) { return int8(0 - uint8(a)); }
// Truncated division; the one quotient beyond 64 bits wraps.
int8 wrap_div(int8 a, int8 b) { return b == -1 ? wrap_neg(a) : a / b; }
// Truncated remainder with the sign of the dividend.
int8 wrap_rem(int8 a, int8 b) { return b == -1 ? 0 : a % b; }

// +infinity, or NaN when the dividend is zero too.
double divided_by_zero(bool dividend_is_zero) { return dividend_is_zero ? quiet_nan : infinity; }

// ---- Comparisons ---------------------------------------------------------------------

enum Relation { equal, not_equal, less, less_equal, greater, greater_equal };

struct RelationInfo {
    const char* stack_word;   // in the stack-size text
    const char* word;         // in the syntax-error text
    const char* type_text;    // std::invalid_argument for types outside the four
};

const RelationInfo relation_info[] = {
    {"= operation", "=", "unsupported comparison types"},
    {"<> operation", "<>", "unsupported comparison operand types"},
    {"< operation", "<", "unsupported less than argument types"},
    {"<= operation", "<=", "unsupported comparison operand types"},
    {"> operation", ">", "unsupported comparison operand types"},
    {">= operation", ">=", "unsupported comparison operand types"},
};

bool holds(Relation relation, int8 order)
{
    switch (relation) {
    case equal: return order == 0;
    case not_equal: return order != 0;
    case less: return order < 0;
    case less_equal: return order <= 0;
    case greater: return order > 0;
    case greater_equal: return order >= 0;
    }
    return false;
}

int8 order_of(int8 a, int8 b) { return a < b ? -1 : a > b ? 1 : 0; }

void compare(OperandStack& stack, Relation relation)
{
    const RelationInfo& info = relation_info[relation];
    if (stack.size() < 2)
        throw_stack_size(info.stack_word, 2);
    Operands ops = binary_operands(stack, info.word);
    const ZirDate& stamp = ops.stamp();

    if (ops.any_string()) {
        StrAsc left = ops.left.get_val_str();
        StrAsc right = ops.right.get_val_str();
        int8 order;
        if ((relation == equal || relation == not_equal) && left.length() != right.length())
            order = 1;
        else
            order = left.compare(right, false);
        stack.push_int(2, holds(relation, order) ? -1 : 0, stamp);
    } else if (ops.any_double()) {
        bool unordered = false;
        int8 order = compare_at_places(ops.left.get_val_double(), ops.right.get_val_double(), 7, unordered);
        bool result = !unordered && holds(relation, order);
        if (relation == equal || relation == not_equal)
            stack.push_int(2, result ? -1 : 0, stamp);
        else
            stack.push_double(2, result ? -1.0 : 0.0, stamp);
    } else if (ops.any_date()) {
        int8 order = order_of(ops.left.get_val_date(), ops.right.get_val_date());
        stack.push_int(2, holds(relation, order) ? -1 : 0, stamp);
    } else if (ops.any_int()) {
        int8 order = order_of(ops.left.get_val_int(), ops.right.get_val_int());
        stack.push_int(2, holds(relation, order) ? -1 : 0, stamp);
    } else {
        throw std::invalid_argument(info.type_text);
    }
}

// ---- Logical operators ------------------------------------------------------------------

enum Logic { logic_and, logic_or, logic_xor, logic_eqv, logic_imp };

void combine(OperandStack& stack, Logic logic, const char* word)
{
    Operands ops = binary_operands(stack, word);
    if (logic == logic_xor && ops.any_string())
        throw MsgExcept("Incompatible XOR operand types");
    int8 left = ops.left.get_val_int();
    int8 right = ops.right.get_val_int();
    int8 result = 0;
    switch (logic) {
    case logic_and: result = left & right; break;
    case logic_or: result = left | right; break;
    case logic_xor: result = left ^ right; break;
    case logic_eqv: result = ~(left ^ right); break;
    case logic_imp: result = ~left | right; break;
    }
    stack.push_int(2, result, ops.stamp());
}

} // namespace

// ---- Arithmetic ---------------------------------------------------------------------------

void Addition::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Operands ops = binary_operands(stack, "addition");
    if (ops.any_string()) {
        StrAsc text = ops.left.get_val_str();
        text += ops.right.get_val_str();
        stack.push_string(2, std::move(text), ops.stamp());
    } else if (ops.any_double()) {
        stack.push_double(2, ops.left.get_val_double() + ops.right.get_val_double(), ops.stamp());
    } else if (ops.any_date()) {
        stack.push_date(2, wrap_add(ops.left.get_val_date(), ops.right.get_val_date()), ops.stamp());
    } else if (ops.any_int()) {
        stack.push_int(2, wrap_add(ops.left.get_val_int(), ops.right.get_val_int()), ops.stamp());
    } else {
        throw std::invalid_argument("unsupported addition argument types");
    }
}

void Subtraction::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Operands ops = binary_operands(stack, "subtraction");
    if (ops.any_double()) {
        stack.push_double(2, ops.left.get_val_double() - ops.right.get_val_double(), ops.stamp());
    } else if (ops.any_date()) {
        stack.push_date(2, wrap_sub(ops.left.get_val_date(), ops.right.get_val_date()), ops.stamp());
    } else if (ops.any_int()) {
        // A string beside an integer is read as a number.
        stack.push_int(2, wrap_sub(ops.left.get_val_int(), ops.right.get_val_int()), ops.stamp());
    } else {
        throw std::invalid_argument("invalid subtraction operand types");
    }
}

void Multiplication::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Operands ops = binary_operands(stack, "multiplication");
    if (ops.any_double()) {
        stack.push_double(2, ops.left.get_val_double() * ops.right.get_val_double(), ops.stamp());
    } else if (ops.any_date()) {
        stack.push_date(2, wrap_mul(ops.left.get_val_date(), ops.right.get_val_date()), ops.stamp());
    } else if (ops.any_int()) {
        stack.push_int(2, wrap_mul(ops.left.get_val_int(), ops.right.get_val_int()), ops.stamp());
    } else if (ops.both(value_string)) {
        stack.push_double(2, ops.left.get_val_double() * ops.right.get_val_double(), ops.stamp());
    } else {
        throw std::invalid_argument("invalid multiply operand types");
    }
}

void Division::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Operands ops = binary_operands(stack, "division");
    if (ops.any_double() || ops.both(value_string)) {
        double divisor = ops.right.get_val_double();
        double dividend = ops.left.get_val_double();
        double result = divisor == 0.0 ? divided_by_zero(dividend == 0.0) : dividend / divisor;
        stack.push_double(2, result, ops.stamp());
    } else if (ops.any_date()) {
        if (ops.right.get_val_int() == 0) {
            stack.push_double(2, divided_by_zero(ops.left.get_val_int() == 0), ops.stamp());
            return;
        }
        int8 divisor = ops.right.get_val_date();
        if (divisor == 0)
            stack.push_double(2, divided_by_zero(ops.left.get_val_int() == 0), ops.stamp());
        else
            stack.push_int(2, wrap_div(ops.left.get_val_date(), divisor), ops.stamp());
    } else if (ops.any_int()) {
        if (ops.right.get_val_int() == 0) {
            stack.push_double(2, divided_by_zero(ops.left.get_val_int() == 0), ops.stamp());
            return;
        }
        // Integer division never truncates.
        stack.push_double(2, ops.left.get_val_double() / ops.right.get_val_double(), ops.stamp());
    } else {
        throw std::invalid_argument("invalid divide operand types");
    }
}

void Modulo::evaluate(OperandStack& stack, ExpressionHandler&)
{
    Operands ops = binary_operands(stack, "modulo");
    uint4 left = ops.left.get_type();
    uint4 right = ops.right.get_type();
    bool left_number = left == value_double || left == value_int || left == value_date;
    if ((right == value_double && left_number) || (right == value_int && left == value_double)) {
        stack.push_double(2, std::fmod(ops.left.get_val_double(), ops.right.get_val_double()), ops.stamp());
    } else if (right == value_int && (left == value_int || left == value_date)) {
        int8 divisor = ops.right.get_val_int();
        // No integer remainder exists for a zero divisor; NaN, as the
        // floating remainder gives.
        if (divisor == 0)
            stack.push_double(2, quiet_nan, ops.stamp());
        else
            stack.push_int(2, wrap_rem(ops.left.get_val_int(), divisor), ops.stamp());
    } else {
        throw MsgExcept("Unsupported modulo operand type");
    }
}

StrUni Modulo::get_argument_name(int4 index) const
{
    if (index == 0)
        return StrUni(u"dividend");
    if (index == 1)
        return StrUni(u"divisor");
    throw_invalid_argument_index();
}

void evaluate_exponentiation(OperandStack& stack)
{
    // Takes any operands (strings that read as numbers included).
    Operands ops = binary_operands(stack, "Exponentiation");
    stack.push_double(2, std::pow(ops.left.get_val_double(), ops.right.get_val_double()), ops.stamp());
}

void Exponentiation::evaluate(OperandStack& stack, ExpressionHandler&) { evaluate_exponentiation(stack); }

void evaluate_negation(OperandStack& stack)
{
    const Operand& operand = unary_operand(stack, "negation");
    switch (operand.get_type()) {
    case value_double:
        stack.push_double(1, -operand.get_val_double(), operand.get_time_stamp());
        break;
    case value_int:
        stack.push_int(1, wrap_neg(operand.get_val_int()), operand.get_time_stamp());
        break;
    case value_date:
        stack.push_date(1, wrap_neg(operand.get_val_date()), operand.get_time_stamp());
        break;
    default:
        throw MsgExcept("Invalid negation operand");
    }
}

void Negation::evaluate(OperandStack& stack, ExpressionHandler&) { evaluate_negation(stack); }

// ---- Logical operators -------------------------------------------------------------------------

void AndOperator::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, logic_and, "AND"); }
void OrOperator::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, logic_or, "OR"); }
void XOrOperator::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, logic_xor, "XOR"); }
void Equivalence::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, logic_eqv, "EQV"); }
void Implication::evaluate(OperandStack& stack, ExpressionHandler&) { combine(stack, logic_imp, "IMP"); }

void NotOperator::evaluate(OperandStack& stack, ExpressionHandler&)
{
    const Operand& operand = unary_operand(stack, "NOT");
    switch (operand.get_type()) {
    case value_int:
    case value_string:
    case value_date:
        stack.push_int(1, ~operand.get_val_int(), operand.get_time_stamp());
        break;
    case value_double: {
        double value = operand.get_val_double();
        if (std::isfinite(value))
            value = double(~truncate_to_int8(value));
        stack.push_double(1, value, operand.get_time_stamp());
        break;
    }
    default:
        throw MsgExcept("Incompatible NOT operand type");
    }
}

// ---- Comparisons ---------------------------------------------------------------------------------

void IsEqual::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, equal); }
void NotEqual::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, not_equal); }
void Less::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, less); }
void LessEqual::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, less_equal); }
void Greater::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, greater); }
void GreaterEqual::evaluate(OperandStack& stack, ExpressionHandler&) { compare(stack, greater_equal); }

} // namespace Tev::Expression
