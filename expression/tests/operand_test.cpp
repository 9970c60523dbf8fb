/*
 * Pins down how an operand converts between its four value types, how it prints, and what its
 * setters, reset and clone change. The conversion tests share one pattern: a small value
 * description goes through make, which fills a fresh operand, and one getter is compared with the
 * expected result. Each table also has a type number outside the four, which the getters answer
 * with a fallback instead of throwing. The remaining tests work on an operand directly.
 */
#include "expression/operand.h"

#include "expression/tests/support/expression_testing.h"
#include "foundation/exceptions.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using Tev::ZirDate;
using Tev::Expression::Operand;
using Tev::Expression::OperandValue;
using Tev::Expression::Testing::most_negative;
using Tev::Expression::Testing::infinity;

namespace {

constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();
// int8 is a 64-bit integer here, not a byte; dates are counts of nanoseconds in it, so 3 *
// nsec_per_sec is three seconds.
constexpr int8 nsec_per_sec = 1000000000;

// One value of each kind, set through the setters.
struct Value {
    // The kind decides which member counts: d for dbl, i for both integer and date, s for string,
    // none for odd.
    enum Kind { dbl, integer, string, date, odd } kind;
    double d = 0;
    int8 i = 0;
    const char* s = "";
};

// These helpers fill the struct by position, so the member order kind, d, i, s must stay; of_str
// passes two zeros to reach s.
Value of(double d) { return {Value::dbl, d}; }
Value of_int(int8 i) { return {Value::integer, 0, i}; }
Value of_str(const char* s) { return {Value::string, 0, 0, s}; }
Value of_date(int8 ns) { return {Value::date, 0, ns}; }
// A type number outside the four.
Value of_odd() { return {Value::odd}; }

Operand make(const Value& v)
{
    Operand op;
    switch (v.kind) {
    case Value::dbl: op.set_val_double(v.d, ZirDate()); break;
    case Value::integer: op.set_val_int(v.i, ZirDate()); break;
    case Value::string: op.set_val_str(v.s, ZirDate()); break;
    case Value::date: op.set_val_date(v.i, ZirDate()); break;
    case Value::odd: {
        // Each typed setter sets its own type, so a foreign type number goes in with a whole
        // record.
        OperandValue record;
        record.type = 9;
        op.set_value(record, ZirDate());
        break;
    }
    }
    return op;
}

std::string text_of(const Operand& op)
{
    Tev::OStrAscStream out;
    op.format(out);
    return out.str().to_string();
}

void expect_same_double(double got, double want, const std::string& what)
{
    // NaN is unequal even to itself, so it needs its own check; other values must match exactly,
    // without tolerance.
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << what << ": got " << got;
    else
        EXPECT_EQ(got, want) << what;
}

} // namespace

TEST(OperandConversions, AsDouble)
{
    // A string yields the number it starts with, so "12abc" gives 12, and text without a number
    // gives NaN. Infinity is found even inside other text, as in "x INF y".
    struct Case {
        Value value;
        double want;
        const char* what;
    } cases[] = {
        {of(2.5), 2.5, "a double as stored"},
        {of_int(-7), -7.0, "an integer converted"},
        {of_date(3 * nsec_per_sec), 3e9, "a date's nanoseconds"},
        {of_str("12abc"), 12.0, "the number at the start of a string"},
        {of_str(" 1.5e3"), 1500.0, "leading blanks, exponent"},
        {of_str("abc"), quiet_nan, "a string that is no number"},
        {of_str("-inf"), -infinity, "minus infinity"},
        {of_str("x INF y"), infinity, "a string holding infinity"},
        {of_str(""), 0.0, "the empty string"},
        {of_odd(), 0.0, "a type outside the four"},
    };
    for (const auto& c : cases)
        expect_same_double(make(c.value).get_val_double(), c.want, c.what);
}

TEST(OperandConversions, AsInteger)
{
    // Two fallbacks must stay apart: a double holding NaN or infinity gives -1, while a number out
    // of range, or a string that reads as NaN or infinity, gives the most negative integer.
    // Doubles just below 2^63 are 1024 apart, hence the largest one that still converts ends in
    // 4784.
    struct Case {
        Value value;
        int8 want;
        const char* what;
    } cases[] = {
        {of(2.7), 2, "truncated toward zero"},
        {of(-2.7), -2, "negative, toward zero"},
        {of(quiet_nan), -1, "NaN"},
        {of(infinity), -1, "plus infinity"},
        {of(-infinity), -1, "minus infinity"},
        {of(1e19), most_negative, "beyond 64 bits"},
        {of(-1e19), most_negative, "below 64 bits"},
        {of(-9223372036854775808.0), most_negative, "exactly the most negative"},
        {of(9223372036854774784.0), 9223372036854774784, "the largest double below 2^63"},
        {of_int(-5), -5, "an integer as stored"},
        {of_date(42), 42, "a date as stored"},
        {of_str("3.9"), 3, "a numeric string truncated"},
        {of_str("-3.9"), -3, "negative numeric string"},
        {of_str("abc"), most_negative, "a string that is no number"},
        {of_str("inf"), most_negative, "a string that reads as infinity"},
        {of_odd(), -1, "a type outside the four"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make(c.value).get_val_int(), c.want) << c.what;
}

TEST(OperandConversions, AsString)
{
    // %G moves to an exponent once the whole part needs more than the seven digits: 1234567.8
    // rounds to 1234568, but 12345678 becomes 1.234568E+07. Dates count from 1990-01-01, so 86400
    // s plus 1.5 s lands on the second day at 00:00:01.5.
    struct Case {
        Value value;
        const char* want;
        const char* what;
    } cases[] = {
        {of(1.5), "1.5", "a short double"},
        {of(1234567.8), "1234568", "seven significant digits"},
        {of(12345678.0), "1.234568E+07", "the %G form's exponent"},
        {of(0.0001), "0.0001", "small, still plain"},
        {of(quiet_nan), "NAN", "NaN"},
        {of(infinity), "INF", "plus infinity"},
        {of(-infinity), "-INF", "minus infinity"},
        {of_int(-42), "-42", "an integer"},
        {of_int(most_negative), "-9223372036854775808", "the most negative integer"},
        {of_str("as is"), "as is", "a string as stored"},
        {of_date(0), "1990-01-01 00:00:00", "the zero date"},
        {of_date(86400 * nsec_per_sec + 1500000000), "1990-01-02 00:00:01.5", "fraction without trailing zeros"},
        {of_date(-nsec_per_sec), "1989-12-31 23:59:59", "before the epoch"},
        {of_odd(), "", "a type outside the four"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make(c.value).get_val_str().to_string(), c.want) << c.what;
}

TEST(OperandConversions, AsDate)
{
    // NaN gives the most negative count here, where the integer getter gives -1, and the odd type
    // gives 0 instead of -1.
    struct Case {
        Value value;
        int8 want;
        const char* what;
    } cases[] = {
        {of(1.9), 1, "a double truncated"},
        {of(quiet_nan), most_negative, "NaN has no count"},
        {of(1e300), most_negative, "beyond 64 bits"},
        {of_int(77), 77, "an integer as a count"},
        {of_date(-5), -5, "a date as stored"},
        {of_str("1990-01-02 00:00:01"), (86400 + 1) * nsec_per_sec, "date text"},
        {of_odd(), 0, "a type outside the four"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make(c.value).get_val_date(), c.want) << c.what;
    // Text that is no date throws, unlike the numeric getters, which return a fallback for text
    // that is no number.
    EXPECT_THROW(make(of_str("no date")).get_val_date(), Tev::MsgExcept);
}

TEST(OperandConversions, GermanLocaleChangesNothing)
{
    // German number format uses a decimal comma and groups digits with dots, so a conversion that
    // followed the locale could read "1.5" as 1 or write 1.234.567.
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    if (!german.available())
        GTEST_SKIP() << "German locale not installed";
    EXPECT_EQ(make(of_str("1.5")).get_val_double(), 1.5);
    EXPECT_EQ(make(of(1.5)).get_val_str().to_string(), "1.5");
    EXPECT_EQ(make(of_int(1234567)).get_val_str().to_string(), "1234567");
    EXPECT_EQ(text_of(make(of_int(1234567))), "1234567");
}

TEST(OperandText, FormatWritesExpressionText)
{
    // Unlike get_val_str, format puts strings and dates in quotes. A quote inside the string is
    // written as it is, so a"b comes out with three quotes.
    struct Case {
        Value value;
        const char* want;
        const char* what;
    } cases[] = {
        {of(0.1), "0.1", "a double"},
        {of(quiet_nan), "NAN", "NaN"},
        {of(-infinity), "-INF", "minus infinity"},
        {of_int(-3), "-3", "an integer"},
        {of_str("a\"b"), "\"a\"b\"", "a string, quotes not escaped"},
        {of_date(nsec_per_sec / 4), "\"1990-01-01 00:00:00.25\"", "a date in quotes"},
        {of_odd(), "", "a type outside the four"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(make(c.value)), c.want) << c.what;
}

TEST(OperandSetters, ReplaceTypeMemberAndStampOnly)
{
    Operand op(2.5, ZirDate(10));
    EXPECT_EQ(op.get_type(), Tev::Expression::value_double);
    EXPECT_EQ(op.get_time_stamp(), ZirDate(10));

    op.set_val_int(7, ZirDate(20));
    EXPECT_EQ(op.get_type(), Tev::Expression::value_int);
    EXPECT_EQ(op.get_value().int_value, 7);
    EXPECT_EQ(op.get_value().double_value, 2.5) << "the double member is kept";
    EXPECT_EQ(op.get_time_stamp(), ZirDate(20));

    op.set_val_str("x", ZirDate(30));
    op.set_val_date(ZirDate(99), ZirDate(40));
    EXPECT_EQ(op.get_type(), Tev::Expression::value_date);
    EXPECT_EQ(op.get_val_date(), 99);
    EXPECT_EQ(op.get_value().string_value.to_string(), "x") << "the string member is kept";

    OperandValue record;
    record.type = Tev::Expression::value_string;
    record.string_value = "whole";
    op.set_value(record, ZirDate(50));
    EXPECT_EQ(op.get_val_str().to_string(), "whole");
    EXPECT_EQ(op.get_time_stamp(), ZirDate(50));
}

TEST(OperandLifecycle, ResetAndClone)
{
    Operand op;
    op.set_val_str("kept", ZirDate(5));

    auto copy = op.clone();
    // cloned points to the token that copy owns, so copy has to live as long as cloned is used.
    const Operand* cloned = copy->as_operand();
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, &op);
    EXPECT_EQ(cloned->get_val_str().to_string(), "kept");
    EXPECT_EQ(cloned->get_time_stamp(), ZirDate()) << "the stamp is not copied";
    EXPECT_FALSE(cloned->is_constant());

    // Reset goes back to a double of -1 with a default stamp, not to zero or an empty string.
    op.reset();
    EXPECT_EQ(op.get_type(), Tev::Expression::value_double);
    EXPECT_EQ(op.get_val_double(), -1.0);
    EXPECT_EQ(op.get_time_stamp(), ZirDate());
}

TEST(OperandToken, AnswersAsAnOperand)
{
    Operand op;
    EXPECT_TRUE(op.is_operand());
    EXPECT_FALSE(op.is_operator());
    EXPECT_FALSE(op.is_variable());
    EXPECT_FALSE(op.has_state());
    EXPECT_FALSE(op.runs_once());
    EXPECT_EQ(op.get_precedence(), 0xFFFF);
    EXPECT_EQ(op.get_category(), 0);
    EXPECT_TRUE(op.get_javascript_file().empty());
    Tev::OStrAscStream out;
    try {
        op.format_javascript(out);
        FAIL() << "an operand has no JavaScript form";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unable to format \"-1\" as Javascript");
    }
}
