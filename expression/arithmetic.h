// The operators' rules, written once for two kinds of operand: the Operand
// tokens on the operand stack (any type; values read through the operand's
// conversions) and the plain numbers of the handler's fast evaluation
// (doubles, integers and dates only). Each rule picks the kind of arithmetic
// from the operands' types and gives a Number, or false when the operator has
// no rule for those types (its caller then throws the operator's text).
// Strings that need rules of their own (joining with +, comparing as text,
// XOR refusing them) are handled by the operator tokens before these.
#pragma once

#include "expression/operand.h"
#include "foundation/int_types.h"
#include "foundation/number_format.h"

#include <cmath>
#include <limits>

namespace Tev::Expression::Arithmetic {

// A value of a type other than string.
struct Number {
    uint4 type;
    double d;
    int8 i;

    uint4 get_type() const { return type; }
    double as_double() const
    {
        switch (type) {
        case value_double: return d;
        case value_int:
        case value_date: return double(i);
        default: return 0.0;
        }
    }
    int8 as_int() const
    {
        switch (type) {
        case value_double: return double_to_int(d);
        case value_int:
        case value_date: return i;
        default: return -1;
        }
    }
    int8 as_date() const
    {
        switch (type) {
        case value_double: return truncate_to_int8(d);
        case value_int:
        case value_date: return i;
        default: return 0;
        }
    }
};

inline Number make_double(double value) { return Number{value_double, value, 0}; }
inline Number make_int(int8 value) { return Number{value_int, 0.0, value}; }
inline Number make_date(int8 value) { return Number{value_date, 0.0, value}; }

// An Operand read through its own conversions (strings included).
struct OperandView {
    const Operand& operand;

    uint4 get_type() const { return operand.get_type(); }
    double as_double() const { return operand.get_val_double(); }
    int8 as_int() const { return operand.get_val_int(); }
    int8 as_date() const { return operand.get_val_date(); }
};

// ---- Integers that wrap around in 64 bits -------------------------------------------

inline int8 wrap_add(int8 a, int8 b) { return int8(uint8(a) + uint8(b)); }
inline int8 wrap_sub(int8 a, int8 b) { return int8(uint8(a) - uint8(b)); }
inline int8 wrap_mul(int8 a, int8 b) { return int8(uint8(a) * uint8(b)); }
inline int8 wrap_neg(int8 a) { return int8(0 - uint8(a)); }
// Truncated division; the one quotient beyond 64 bits wraps.
inline int8 wrap_div(int8 a, int8 b) { return b == -1 ? wrap_neg(a) : a / b; }
// Truncated remainder with the sign of the dividend.
inline int8 wrap_rem(int8 a, int8 b) { return b == -1 ? 0 : a % b; }

// +infinity, or NaN when the dividend is zero too.
inline double divided_by_zero(bool dividend_is_zero)
{
    return dividend_is_zero ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
}

// The scalar rules the handler's compiled form calls directly, once the
// types are known; the rules below call them too.

// Doubles: a zero divisor gives +infinity (NaN for a zero dividend) whatever
// the signs.
inline double divide_doubles(double l, double r) { return r == 0.0 ? divided_by_zero(l == 0.0) : l / r; }
// Two integers divide without truncating.
inline double divide_ints(int8 l, int8 r) { return r == 0 ? divided_by_zero(l == 0) : double(l) / double(r); }
// NOT of a double: the complement of its integer part; NaN and the
// infinities stay as they are.
inline double not_double(double value)
{
    return std::isfinite(value) ? double(~truncate_to_int8(value)) : value;
}

template <typename V>
bool either(const V& l, const V& r, uint4 type)
{
    return l.get_type() == type || r.get_type() == type;
}

template <typename V>
bool both(const V& l, const V& r, uint4 type)
{
    return l.get_type() == type && r.get_type() == type;
}

// ---- Arithmetic -------------------------------------------------------------------------

// The caller has joined strings already.
template <typename V>
bool add(const V& l, const V& r, Number& out)
{
    if (either(l, r, value_double))
        out = make_double(l.as_double() + r.as_double());
    else if (either(l, r, value_date))
        out = make_date(wrap_add(l.as_date(), r.as_date()));
    else if (either(l, r, value_int))
        out = make_int(wrap_add(l.as_int(), r.as_int()));
    else
        return false;
    return true;
}

template <typename V>
bool subtract(const V& l, const V& r, Number& out)
{
    if (either(l, r, value_double))
        out = make_double(l.as_double() - r.as_double());
    else if (either(l, r, value_date))
        out = make_date(wrap_sub(l.as_date(), r.as_date()));
    else if (either(l, r, value_int))   // a string beside an integer reads as a number
        out = make_int(wrap_sub(l.as_int(), r.as_int()));
    else
        return false;
    return true;
}

template <typename V>
bool multiply(const V& l, const V& r, Number& out)
{
    if (either(l, r, value_double))
        out = make_double(l.as_double() * r.as_double());
    else if (either(l, r, value_date))
        out = make_date(wrap_mul(l.as_date(), r.as_date()));
    else if (either(l, r, value_int))
        out = make_int(wrap_mul(l.as_int(), r.as_int()));
    else if (both(l, r, value_string))
        out = make_double(l.as_double() * r.as_double());
    else
        return false;
    return true;
}

template <typename V>
bool divide(const V& l, const V& r, Number& out)
{
    if (either(l, r, value_double) || both(l, r, value_string)) {
        out = make_double(divide_doubles(l.as_double(), r.as_double()));
    } else if (either(l, r, value_date)) {
        int8 divisor = r.as_int() == 0 ? 0 : r.as_date();
        out = divisor == 0 ? make_double(divided_by_zero(l.as_int() == 0)) : make_int(wrap_div(l.as_date(), divisor));
    } else if (either(l, r, value_int)) {
        // Division of integers never truncates. A string beside an integer
        // is divided by its double, not by its integer part.
        out = r.as_int() == 0 ? make_double(divided_by_zero(l.as_int() == 0))
                              : make_double(l.as_double() / r.as_double());
    } else {
        return false;
    }
    return true;
}

template <typename V>
bool modulo(const V& l, const V& r, Number& out)
{
    const uint4 left = l.get_type();
    const uint4 right = r.get_type();
    const bool left_number = left == value_double || left == value_int || left == value_date;
    if ((right == value_double && left_number) || (right == value_int && left == value_double)) {
        out = make_double(std::fmod(l.as_double(), r.as_double()));
    } else if (right == value_int && (left == value_int || left == value_date)) {
        int8 divisor = r.as_int();
        // No integer remainder exists for a zero divisor: NaN, as the
        // floating remainder gives.
        out = divisor == 0 ? make_double(std::numeric_limits<double>::quiet_NaN())
                           : make_int(wrap_rem(l.as_int(), divisor));
    } else {
        return false;
    }
    return true;
}

// std::pow(base, 2.0), as the product where that is surely what std::pow
// gives. The C library's pow is within 0.54 units in the last place (ULP)
// of the exact power; when the exact square lies within a quarter ULP of the
// rounded product, every other double is more than 0.75 ULP away, so pow
// answers the product too. The product's rounding error comes exactly from
// Dekker's split; only magnitudes where neither it overflows nor the error
// underflows take that way (a fused multiply-add gives the error directly
// where the processor has one), and near-ties, which pow may round either
// way, still go to pow.
inline double square_by_pow(double base)
{
    const double magnitude = std::fabs(base);
    if (magnitude > 0x1p-400 && magnitude < 0x1p400) {
        const double product = base * base;
#ifdef __FP_FAST_FMA
        const double error = std::fma(base, base, -product);
#else
        // Without a fused multiply-add the compiler cannot contract the split.
        const double scaled = base * 134217729.0;   // 2^27 + 1
        const double high = scaled - (scaled - base);
        const double low = base - high;
        const double error = ((high * high - product) + 2.0 * high * low) + low * low;
#endif
        if (std::fabs(error) <= product * 0x1p-55)
            return product;
    }
    return std::pow(base, 2.0);
}

// std::pow, with squares as above.
inline double power_of_doubles(double base, double exponent)
{
    return exponent == 2.0 ? square_by_pow(base) : std::pow(base, exponent);
}

template <typename V>
Number power(const V& l, const V& r)
{
    return make_double(power_of_doubles(l.as_double(), r.as_double()));
}

template <typename V>
bool negate(const V& v, Number& out)
{
    switch (v.get_type()) {
    case value_double: out = make_double(-v.as_double()); return true;
    case value_int: out = make_int(wrap_neg(v.as_int())); return true;
    case value_date: out = make_date(wrap_neg(v.as_date())); return true;
    default: return false;
    }
}

// ---- Logic ----------------------------------------------------------------------------------

enum class Logic { and_op, or_op, xor_op, eqv_op, imp_op };

inline int8 combine_ints(Logic logic, int8 a, int8 b)
{
    switch (logic) {
    case Logic::and_op: return a & b;
    case Logic::or_op: return a | b;
    case Logic::xor_op: return a ^ b;
    case Logic::eqv_op: return ~(a ^ b);
    case Logic::imp_op: break;
    }
    return ~a | b;
}

// Bit by bit on the integer values. The caller refuses strings for XOR.
template <typename V>
Number combine(Logic logic, const V& l, const V& r)
{
    return make_int(combine_ints(logic, l.as_int(), r.as_int()));
}

template <typename V>
bool logical_not(const V& v, Number& out)
{
    switch (v.get_type()) {
    case value_int:
    case value_string:
    case value_date:
        out = make_int(~v.as_int());
        return true;
    case value_double:
        out = make_double(not_double(v.as_double()));
        return true;
    default:
        return false;
    }
}

// ---- Comparisons -------------------------------------------------------------------------------

enum class Relation { equal, not_equal, less, less_equal, greater, greater_equal };

inline bool holds(Relation relation, int8 order)
{
    switch (relation) {
    case Relation::equal: return order == 0;
    case Relation::not_equal: return order != 0;
    case Relation::less: return order < 0;
    case Relation::less_equal: return order <= 0;
    case Relation::greater: return order > 0;
    case Relation::greater_equal: return order >= 0;
    }
    return false;
}

inline Number truth(bool value) { return make_int(value ? -1 : 0); }

// Doubles agree at 7 decimal places; a NaN against a number satisfies no
// relation, two NaNs are equal.
inline bool holds_for_doubles(Relation relation, double a, double b)
{
    bool unordered = false;
    const int8 order = compare_at_places(a, b, 7, unordered);
    return !unordered && holds(relation, order);
}

inline bool holds_for_ints(Relation relation, int8 a, int8 b) { return holds(relation, a < b ? -1 : a > b ? 1 : 0); }

// Equality of doubles gives an integer truth, order a double one.
inline bool gives_double(Relation relation) { return relation != Relation::equal && relation != Relation::not_equal; }

// The caller has compared strings already.
template <typename V>
bool compare(Relation relation, const V& l, const V& r, Number& out)
{
    if (either(l, r, value_double)) {
        const bool result = holds_for_doubles(relation, l.as_double(), r.as_double());
        out = gives_double(relation) ? make_double(result ? -1.0 : 0.0) : truth(result);
    } else if (either(l, r, value_date)) {
        out = truth(holds_for_ints(relation, l.as_date(), r.as_date()));
    } else if (either(l, r, value_int)) {
        out = truth(holds_for_ints(relation, l.as_int(), r.as_int()));
    } else {
        return false;
    }
    return true;
}

} // namespace Tev::Expression::Arithmetic
