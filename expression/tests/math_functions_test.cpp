// The numeric functions: results and their types at the edges of each
// function's domain, the texts of refused argument types, time stamps, and
// the random number's range.
#include "expression/math_functions.h"

#include "expression/expression_handler.h"
#include "expression/tests/support/expression_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Testing::expect_outcomes;
using Tev::Expression::Testing::expect_stamped_outcomes;
using Tev::Expression::Testing::OutcomeCase;
using Tev::Expression::Testing::outcome;
using Tev::Expression::Testing::wide;

namespace {

// The smallest 64-bit integer, which the cases below expect wherever a double has no integer
// counterpart, such as INT(NAN) or INT(1e19).
const char* const min_int = "int -9223372036854775808";

} // namespace

// Each expected text gives the result's type and then its value, so a right number of the wrong
// type fails too. A refused operand is expected as the exception's name and message.
TEST(MathFunctions, SignsAndMagnitudes)
{
    // SGN keeps the operand's kind: 0 gives an int and 0.0 a double. CSGN changes the sign, and
    // its refusal speaks of negation. PWR(-8, 1/3) is NaN because a negative base has no real
    // power for a fractional exponent.
    const OutcomeCase cases[] = {
        {"ABS(-0.0)", "double 0"},   // the sign bit cleared
        {"ABS(-2.5)", "double 2.5"},
        {"ABS(-5)", "int 5"},
        {"ABS(ToDate(-5))", "int 5"},   // a date becomes an integer
        {"ABS(ToInt(-1e300))", min_int},   // the most negative integer stays itself
        {"ABS(NAN)", "double nan"},
        {"ABS($\"-1\")", "MsgExcept: Incompatible abs operand type"},
        {"SGN(-2.5)", "double -1"},
        {"SGN(0.0)", "double 0"},
        {"SGN(NAN)", "double 0"},
        {"SGN(INF)", "double 1"},
        {"SGN(0)", "int 0"},
        {"SGN(-7)", "int -1"},
        {"SGN(ToDate(5))", "int 1"},
        {"SGN($\"1\")", "MsgExcept: Incompatible SIGN operand type"},
        {"CSGN(3)", "int -3"},
        {"CSGN(2.5)", "double -2.5"},
        {"CSGN($\"x\")", "MsgExcept: Invalid negation operand"},
        {"PWR(2, 10)", "double 1024"},
        {"PWR(-8, 1/3)", "double nan"},
    };
    expect_outcomes(cases);
}

TEST(MathFunctions, WholeAndFractionalParts)
{
    // The limit is 2^63, about 9.223e18: 9.2e18 still converts and 1e19 does not. 2^62 + 1 needs
    // 63 bits, more than a double's 53, so the FIX case would lose its final 1 if the integer went
    // through a double.
    const OutcomeCase cases[] = {
        {"INT(-0.5)", "int -1"},
        {"INT(-1.5)", "int -2"},
        {"INT(2.5)", "int 2"},
        {"INT(-3)", "int -3"},
        {"INT($\"2.7\")", "int 2"},
        {"INT(NAN)", min_int},
        {"INT(-INF)", min_int},
        {"INT(1e19)", min_int},
        {"INT(9.2e18)", "int 9200000000000000000"},
        {"FIX(-2.5)", "int -2"},
        {"FIX(2.9)", "int 2"},
        {"FIX(NAN)", "int -1"},
        {"FIX(INF)", "int -1"},
        {"FIX(1e19)", min_int},
        {"FIX(ToInt(2^62) + 1)", "int 4611686018427387905"},   // integers stay exact
        {"FRAC(-2.75)", "double -0.75"},
        {"FRAC(7)", "int 0"},
        {"FRAC(ToDate(7))", "int 0"},
        {"FRAC(INF)", "double 0"},
        {"FRAC(NAN)", "double nan"},
        {"FRAC($\"1.5\")", "MsgExcept: Invalid FRAC operand type"},
        {"Ceiling(-1.5)", "int -1"},
        {"Ceiling(1.2)", "int 2"},
        {"Floor(-1.5)", "int -2"},
        {"Floor(1.8)", "int 1"},
        {"Ceiling($\"1.5\")", "int 2"},   // no type check
        {"Floor(NAN)", min_int},
        {"Ceiling(1e300)", min_int},
        {"ceiling(3)", "int 3"},
    };
    expect_outcomes(cases);
}

// Halves go away from zero, and the result is a double even with 0 digits. Negative digits round
// to the left of the point, as 1250 with -2 gives 1300. With 8 or -8 digits the number comes back
// unchanged: rounding -1.25 to hundreds of millions would have given 0.
TEST(MathFunctions, RoundingToDigits)
{
    // Expected values carry 17 significant digits, so the double nearest to 1234.57 reads
    // 1234.5699999999999.
    const OutcomeCase cases[] = {
        {"Round(2.5, 0)", "double 3"},
        {"Round(-2.5, 0)", "double -3"},
        {"Round(0.5, 0)", "double 1"},
        {"Round(-0.4, 0)", "double 0"},   // not -0: only a result above 0 is negated
        {"Round(1234.5678, 2)", "double 1234.5699999999999"},
        {"Round(1250, -2)", "double 1300"},
        {"Round(1.5, 8)", "double 1.5"},
        {"Round(1.23456789, 7)", "double 1.2345679000000001"},
        {"Round(-1.25, -8)", "double -1.25"},
        {"Round(1234, &HFFFFFFFF)", "double 1230"},   // the digits' low 32 bits, signed: -1
        {"Round(1.25, 1.9)", "double 1.3"},   // digits truncated
        {"Round($\"2.5\", $\"0\")", "double 3"},
        {"Round(NAN, 2)", "double nan"},
        {"Round(INF, 2)", "double inf"},
        {"Round(1e300, 2)", "double 1.0000000000000001e+300"},   // too large to scale: as it was
    };
    expect_outcomes(cases);
}

// True is -1 and false is 0, both as doubles even when the operand is an integer or a date. A
// string is refused, not converted.
TEST(MathFunctions, FinitenessTest)
{
    const OutcomeCase cases[] = {
        {"IsFinite(INF)", "double 0"},
        {"IsFinite(-INF)", "double 0"},
        {"IsFinite(NAN)", "double 0"},
        {"IsFinite(1.5)", "double -1"},
        {"IsFinite(3)", "double -1"},
        {"IsFinite(SystemTimeGmt)", "double -1"},
        {"IsFinite($\"1\")", "MsgExcept: Invalid IsFinite operand type"},
    };
    expect_outcomes(cases);
}

TEST(MathFunctions, DoubleInDoubleOutAtTheEdges)
{
    // The sign of zero matters: ATN2(-0.0, -1) is minus pi where ATN2(0, -1) is plus pi, and
    // SQR(-0.0) keeps its sign. Strings are read as numbers by ATN, ATN2 and LOG10 but refused by
    // ASIN and ACOS. Overflow gives an infinity, not an exception.
    const OutcomeCase cases[] = {
        {"SQR(16)", "double 4"},
        {"SQR(-1)", "double nan"},
        {"SQR(-0.0)", "double -0"},
        {"EXP(0)", "double 1"},
        {"EXP(1000)", "double inf"},
        {"EXP(-INF)", "double 0"},
        {"LN(0)", "double -inf"},
        {"LN(-1)", "double nan"},
        {"LOG(1)", "double 0"},
        {"LOG10(1000)", "double 3"},
        {"LOG10($\"100\")", "double 2"},
        {"SIN(0)", "double 0"},
        {"COS(0)", "double 1"},
        {"TAN(0)", "double 0"},
        {"SIN(INF)", "double nan"},
        {"ASIN(1)", "double 1.5707963267948966"},
        {"ASIN(2)", "double nan"},
        {"ACOS(1)", "double 0"},
        {"ATN(1)", "double 0.78539816339744828"},
        {"ATN($\"1\")", "double 0.78539816339744828"},   // a string read as a number
        {"ASIN($\"1\")", "MsgExcept: Incompatible asin operand type"},
        {"ACOS($\"1\")", "MsgExcept: Incompatible acos operand"},
        {"ATN2(1, 0)", "double 1.5707963267948966"},
        {"ATN2(0, -1)", "double 3.1415926535897931"},
        {"ATN2(-0.0, -1)", "double -3.1415926535897931"},
        {"ATN2($\"1\", $\"1\")", "double 0.78539816339744828"},
        {"SINH(0)", "double 0"},
        {"COSH(0)", "double 1"},
        {"TANH(INF)", "double 1"},
        {"SINH(-1000)", "double -inf"},
        {"SQR(x)", "invalid_argument: variable value not set"},
    };
    expect_outcomes(cases);
}

// The number after @ is the result's stamp. A result made from both variables carries the later
// one, 200, whichever comes first, except that Round keeps the stamp of the number being rounded.
TEST(MathFunctions, TimeStamps)
{
    const ZirDate early(100), late(200);
    // Every text must use a, which is dereferenced unchecked; b is bound only where the text has
    // it.
    auto bind = [&](ExpressionHandler& handler) {
        handler.find_variable(wide("a"))->set_val_double(-2.5, early);
        if (auto b = handler.find_variable(wide("b")))
            b->set_val_int(3, late);
    };
    // The ATN2 rows compare with 0 so that only the angle's sign, shown as -1 for true, has to be
    // written out.
    const OutcomeCase cases[] = {
        {"ABS(a)", "double 2.5 @100"},
        {"SGN(a)", "double -1 @100"},
        {"INT(a)", "int -3 @100"},
        {"Ceiling(a)", "int -2 @100"},
        {"SQR(-a)", "double 1.5811388300841898 @100"},
        {"Round(a, b)", "double -2.5 @100"},   // the number's stamp
        {"ATN2(a, b) < 0", "double -1 @200"},
        {"ATN2(b, a) > 0", "double -1 @200"},
        {"IsFinite(a)", "double -1 @100"},
        {"CSGN(a)", "double 2.5 @100"},
        {"PWR(a, b)", "double -15.625 @200"},
    };
    expect_stamped_outcomes(cases, bind);
}

TEST(MathFunctions, RandomNumbersStayWithinZeroAndOne)
{
    ExpressionHandler handler;
    // Compiled once and evaluated many times, so each pass must draw a new number. A value fixed
    // at compile time would leave low and high equal, and the two bounds at the end could not both
    // hold.
    handler.compile(wide("RND() + 0 * 1"));
    // Each starts at the opposite end of the range, so the first draw replaces whichever it
    // improves on.
    double low = 1.0, high = 0.0;
    for (int i = 0; i < 20000; ++i) {
        auto result = handler.evaluate();
        ASSERT_EQ(result->get_type(), Tev::Expression::value_double);
        EXPECT_EQ(result->get_time_stamp(), ZirDate());
        const double value = result->get_val_double();
        ASSERT_GE(value, 0.0);
        ASSERT_LE(value, 1.0);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
    // Were RND to take an operand, it would use up the 5 waiting on the stack.
    EXPECT_EQ(outcome("5 + RND * 0"), "double 5") << "RND takes nothing off the stack";
}
