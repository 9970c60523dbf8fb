// The operand: the token that carries one value of the expression language
// (a double, a signed 64-bit integer, a byte string or a date in nanoseconds
// on the ZirDate scale) with the time stamp at which the value was valid.
// Every operator reads its operands through the conversions here, whatever
// type they hold, so these rules define the language's arithmetic on mixed
// types.
#pragma once

#include "expression/token.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <ostream>

namespace Tev::Expression {

enum ValueType : uint4 {
    value_double = 0,
    value_int = 1,
    value_string = 2,
    value_date = 3,   // nanoseconds in int_value
};

// Only the member that type names is meaningful; integers and dates share
// int_value.
struct OperandValue {
    uint4 type = value_double;
    double double_value = -1.0;
    int8 int_value = 0;
    StrAsc string_value;
};

class Operand : public Token {
public:
    // A double with its time stamp (zero when unknown).
    explicit Operand(double value = -1.0, const ZirDate& stamp = ZirDate());
    Operand(const Operand& other) = default;
    Operand& operator=(const Operand& other)
    {
        // What the object is (a constant, a result of the stack, its
        // count of changes) stays; the value changes.
        value = other.value;
        stamp = other.stamp;
        value_set = other.value_set;
        changed();
        return *this;
    }

    // ---- Token ----
    // Operands are pushed, never evaluated.
    void evaluate(OperandStack&, ExpressionHandler&) override {}
    uint2 get_precedence() const override { return 0xFFFF; }
    // The value as expression text: a double with 7 significant digits (INF,
    // -INF, NAN), an integer in decimal, a string between double quotes
    // (unescaped), a date as "%Y-%m-%d %H:%M:%S%x" between double quotes.
    void format(std::ostream& out) const override;
    // The double -1.0 with a zero stamp.
    void reset() override;
    // A plain Operand with a copy of the value and a zero stamp.
    CountedPtr<Token> clone() const override;
    Operand* as_operand() override { return this; }
    const Operand* as_operand() const override { return this; }

    // ---- Reading ----
    // Every reader throws std::invalid_argument "variable value not set"
    // while the operand is an unset variable.
    const OperandValue& get_value() const
    {
        check_value_set();
        return value;
    }
    uint4 get_type() const { return get_value().type; }
    const ZirDate& get_time_stamp() const { return stamp; }
    // Integers and dates converted; a string read in the classic locale
    // (text that is no number gives NaN, or an infinity when it holds "inf"
    // or "-inf"); never throws for a set value. Other types 0.0.
    double get_val_double() const
    {
        check_value_set();
        return value.type == value_double ? value.double_value : converted_double();
    }
    // A double truncated toward zero, NaN and the infinities giving -1 and
    // values beyond 64 bits the most negative integer; a string as its
    // double truncated the same way, except that text that is no number (or
    // an infinity) also gives the most negative integer. Other types -1.
    int8 get_val_int() const
    {
        check_value_set();
        return value.type == value_int ? value.int_value : converted_int();
    }
    // A double in the "%.7G" form (INF, -INF, NAN), an integer in decimal, a
    // date as "%Y-%m-%d %H:%M:%S%x"; other types empty. Replaces out's text.
    StrAsc& get_val_str(StrAsc& out) const;
    StrAsc get_val_str() const;
    // The same text without a copy when the value is a string (valid while
    // the operand keeps its value); other types are written into spare.
    const StrAsc& view_val_str(StrAsc& spare) const;
    // Nanoseconds: a double truncated toward zero (the most negative integer
    // when it has no 64-bit value), a string parsed as date text (its
    // MsgExcept "Unknown date format" passes on). Other types 0.
    int8 get_val_date() const;

    // ---- Setting ----
    // Each replaces the type, the member it names and the stamp (the other
    // members keep what they held), and marks a variable as set.
    void set_value(const OperandValue& new_value, const ZirDate& new_stamp);
    void set_val_str(StrAsc text, const ZirDate& new_stamp);
    // Inline: callers bind variables before every evaluation.
    void set_val_int(int8 number, const ZirDate& new_stamp) { set_number(value_int, 0.0, number, new_stamp); }
    void set_val_double(double number, const ZirDate& new_stamp)
    {
        set_number(value_double, number, 0, new_stamp);
    }
    void set_val_date(int8 nanoseconds, const ZirDate& new_stamp)
    {
        set_number(value_date, 0.0, nanoseconds, new_stamp);
    }
    void set_val_date(const ZirDate& date, const ZirDate& new_stamp) { set_val_date(date.get_count(), new_stamp); }

    virtual bool is_constant() const { return false; }
    // False only for a variable that has no value yet.
    bool is_value_set() const { return value_set; }

protected:
    void clear_value_set()
    {
        value_set = false;
        changed();
    }
    // For the constants of the language: their changes are counted in
    // constant_changes too.
    void count_changes() { counts_changes = true; }

private:
    friend class OperandStack;
    // Reads the values of the operands of its program directly.
    friend class NumberProgram;

    // The member the type does not name keeps what it held.
    void set_number(uint4 type, double number, int8 integer, const ZirDate& new_stamp)
    {
        value.type = type;
        if (type == value_double)
            value.double_value = number;
        else
            value.int_value = integer;
        stamp = new_stamp;
        value_set = true;
        changed();
    }

    void check_value_set() const
    {
        if (!value_set)
            throw_value_not_set();
    }
    [[noreturn]] static void throw_value_not_set();
    double converted_double() const;
    int8 converted_int() const;

    OperandValue value;
    ZirDate stamp;
    bool value_set = true;
    // Made by the operand stack as a result: it may be filled again once it
    // is off the stack and nothing but the stack holds it.
    bool stack_result = false;
    bool on_stack = false;
    // For a constant, the changes of its value, stamp or set state, so that
    // a compiled form that took its value once sees when it changed.
    uint4 revision = 0;
    bool counts_changes = false;

    // Changes of every constant of the process: a compiled form looks at
    // this one number at each pass, and at its constants only when it moved.
    static inline std::atomic<uint4> constant_changes{0};

    void changed()
    {
        if (counts_changes) {
            ++revision;
            constant_changes.fetch_add(1, std::memory_order_relaxed);
        }
    }
};

// A double truncated toward zero, or the most negative 64-bit integer when
// it has no 64-bit value (NaN, infinities, beyond the range).
inline int8 truncate_to_int8(double value)
{
    constexpr double limit = 9223372036854775808.0;  // 2^63
    return value >= -limit && value < limit ? int8(value) : std::numeric_limits<int8>::min();
}

// A double read as an integer: truncated toward zero, -1 for NaN and the
// infinities, the most negative integer beyond the 64-bit range.
inline int8 double_to_int(double value) { return std::isfinite(value) ? truncate_to_int8(value) : -1; }

// An integer in decimal digits, never grouped by the stream's locale.
void write_decimal(std::ostream& out, int8 number);

// The later of two time stamps (the first when they are equal).
inline const ZirDate& later_stamp(const ZirDate& a, const ZirDate& b) { return b > a ? b : a; }

} // namespace Tev::Expression
