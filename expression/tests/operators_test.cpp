/*
 * Evaluates short expression texts and compares each outcome, written as a type and value or as an
 * exception and its message, with a table. A row goes from run_table to outcome, which is handed
 * bind_fixture to set the variables the text uses. Because the type is part of the expected text,
 * a right number of the wrong type fails. The last two tests call operator tokens directly, to
 * reach stacks that are too short or hold a null entry and to check the argument names of modulo.
 */
#include "expression/operators.h"

#include "expression/constant.h"
#include "expression/expression_handler.h"
#include "expression/operand_stack.h"
#include "expression/tests/support/expression_testing.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using Tev::CountedPtr;
using Tev::ZirDate;
using Tev::Expression::Constant;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::OperandStack;
using Tev::Expression::OperandValue;
using Tev::Expression::Token;
using Tev::Expression::TokenFactory;
using Tev::Expression::Testing::describe_current_exception;
using Tev::Expression::Testing::most_negative;
using Tev::Expression::Testing::outcome;
using Tev::Expression::Testing::wide;

namespace {

constexpr int8 most_positive = std::numeric_limits<int8>::max();

// Binds whichever of these names the expression uses:
//   t date 5 s after the epoch, t0 the zero date, tmin the most negative date,
//   big the largest integer, odd a value of a type outside the four;
//   u stays unset.
void bind_fixture(ExpressionHandler& handler)
{
    for (const auto& [name, variable] : handler.get_variables()) {
        std::string n = name.to_utf8().to_string();
        // The counts are nanoseconds, so 5000000000 is the 5 s of t. A name that matches no branch
        // stays unset, and evaluating it throws, which is what the rows with u rely on.
        if (n == "t")
            variable->set_val_date(int8(5000000000), ZirDate());
        else if (n == "t0")
            variable->set_val_date(int8(0), ZirDate());
        else if (n == "tmin")
            variable->set_val_date(most_negative, ZirDate());
        else if (n == "big")
            variable->set_val_int(most_positive, ZirDate());
        else if (n == "odd") {
            OperandValue record;
            record.type = 9;
            variable->set_value(record, ZirDate());
        }
    }
}

struct Case {
    const char* text;
    const char* want;
};

void run_table(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(outcome(c->text, bind_fixture), c->want) << c->text;
}

// N is taken from the array, so a table can grow without a count to keep in step.
template <std::size_t N>
void run_table(const Case (&cases)[N])
{
    run_table(cases, cases + N);
}

} // namespace

// A string on either side of + joins texts. Under -, * and / a string is read as the other
// operand's number type, while two strings multiply and divide as doubles but cannot be
// subtracted. A date with an integer stays a date under + and *. Dividing two integers gives a
// double even when it is exact, as in 8 / 4, but a date divided by an integer gives an integer.
TEST(Arithmetic, TypesDecideTheKindOfArithmetic)
{
    // $"x" is no number and reads as the most negative integer, so taking 2 away wraps round to
    // 9223372036854775806.
    const Case cases[] = {
        {"1 + 2", "int 3"},
        {"1 + 2.5", "double 3.5"},
        {"$\"a\" + 1", "string a1"},
        {"1 + $\"a\"", "string 1a"},
        {"1.5 + $\"a\"", "string 1.5a"},
        {"t + $\"|\"", "string 1990-01-01 00:00:05|"},
        {"t + 1", "date 5000000001"},
        {"t + 0.5", "double 5000000000.5"},
        {"t - t0", "date 5000000000"},
        {"$\"12\" - 2", "int 10"},
        {"$\"2.5\" - 1.0", "double 1.5"},
        {"$\"x\" - 2", "int 9223372036854775806"},
        {"$\"a\" - $\"b\"", "invalid_argument: invalid subtraction operand types"},
        {"t * 2", "date 10000000000"},
        {"3 * 4", "int 12"},
        {"$\"2\" * $\"3\"", "double 6"},
        {"$\"2\" * 3", "int 6"},
        {"7 / 2", "double 3.5"},
        {"8 / 4", "double 2"},
        {"$\"10\" / 4", "double 2.5"},
        {"$\"9\" / $\"2\"", "double 4.5"},
        {"t / 2", "int 2500000000"},
        {"t / 0.5", "double 10000000000"},
        {"2 ^ 0.5", "double 1.4142135623730951"},
        {"$\"2\" ^ $\"3\"", "double 8"},
        {"-t", "date -5000000000"},
        {"-2.5", "double -2.5"},
        {"-$\"a\"", "MsgExcept: Invalid negation operand"},
    };
    run_table(cases);
}

// A zero divisor gives infinity without a sign, so -1 / 0 and 1 / -0.0 are both plain inf, and a
// zero dividend gives NaN. A NaN dividend is not equal to zero and so gives inf too. In 1 / $"0.5"
// the string is read as an integer like its neighbour, and 0.5 becomes 0.
TEST(Arithmetic, DivisionByZeroAndNaN)
{
    const Case cases[] = {
        {"1 / 0", "double inf"},
        {"-1 / 0", "double inf"},
        {"0 / 0", "double nan"},
        {"0.0 / 0", "double nan"},
        {"1.5 / 0.0", "double inf"},
        {"1 / -0.0", "double inf"},
        {"NAN / 0", "double inf"},
        {"1 / $\"0.5\"", "double inf"},
        {"t / t0", "double inf"},
        {"t0 / t0", "double nan"},
        {"t / 0", "double inf"},
        {"NAN + 1", "double nan"},
        {"INF - INF", "double nan"},
    };
    run_table(cases);
}

// Integer results keep the low 64 bits: big * 2 is 2^64 - 2, which reads as -2. Signed overflow is
// undefined in C++, as is dividing the most negative number by -1, so these rows cannot be left to
// plain signed arithmetic. big / -1 does not wrap, because two integers divide as doubles; it is
// rounded to -2^63.
TEST(Arithmetic, IntegersWrapIn64Bits)
{
    const Case cases[] = {
        {"big + 1", "int -9223372036854775808"},
        {"-big - 2", "int 9223372036854775807"},
        {"big * 2", "int -2"},
        {"-tmin", "date -9223372036854775808"},
        {"tmin / -1", "int -9223372036854775808"},
        {"tmin - 1", "date 9223372036854775807"},
        {"tmin MOD -1", "int 0"},
        {"big / -1", "double -9.2233720368547758e+18"},
    };
    run_table(cases);
}

// The result takes the sign of the dividend, so -7 MOD 3 is -1 and 7 MOD -3 is 1. A double on
// either side gives a double, and a zero divisor gives a NaN double even for integers. A date is
// accepted as dividend but not as divisor, and strings are refused on both sides.
TEST(Arithmetic, Modulo)
{
    const Case cases[] = {
        {"7 MOD 3", "int 1"},
        {"-7 MOD 3", "int -1"},
        {"7 MOD -3", "int 1"},
        {"7.5 MOD 2", "double 1.5"},
        {"-7.5 MOD 2", "double -1.5"},
        {"7 MOD 2.5", "double 2"},
        {"t MOD 3", "int 2"},
        {"t MOD 3.0", "double 2"},
        {"7.5 MOD 0", "double nan"},
        {"7 MOD 0.0", "double nan"},
        {"7 MOD 0", "double nan"},
        {"$\"7\" MOD 2", "MsgExcept: Unsupported modulo operand type"},
        {"7 MOD $\"2\"", "MsgExcept: Unsupported modulo operand type"},
        {"7 MOD t", "MsgExcept: Unsupported modulo operand type"},
    };
    run_table(cases);
}

// TRUE is -1, all bits set, so bitwise results also serve as truth values. Doubles lose their
// fraction first: NOT 2.7 works on 2 and gives -3. NaN and infinity pass through NOT unchanged. 5
// EQV 3 is the complement of 5 XOR 3, so 6 becomes -7, and a IMP b is (NOT a) OR b, so a left side
// of 0 gives -1.
TEST(Logic, BitByBitOnIntegerValues)
{
    const Case cases[] = {
        {"NOT 0", "int -1"},
        {"NOT -1", "int 0"},
        {"NOT TRUE", "double 0"},
        {"NOT 2.7", "double -3"},
        {"NOT -2.7", "double 1"},
        {"NOT NAN", "double nan"},
        {"NOT INF", "double inf"},
        {"NOT $\"3\"", "int -4"},
        {"NOT t", "int -5000000001"},
        {"5 AND 3", "int 1"},
        {"5 OR 3", "int 7"},
        {"5 XOR 3", "int 6"},
        {"5 EQV 3", "int -7"},
        {"0 IMP 12345", "int -1"},
        {"-1 IMP 0", "int 0"},
        {"TRUE AND FALSE", "int 0"},
        {"TRUE OR FALSE", "int -1"},
        {"2.9 AND 3", "int 2"},
        {"$\"6\" AND 3", "int 2"},
        {"$\"0\" IMP 5", "int -1"},
        {"$\"a\" XOR 1", "MsgExcept: Incompatible XOR operand types"},
        {"1 XOR $\"a\"", "MsgExcept: Incompatible XOR operand types"},
        {"$\"a\" EQV $\"a\"", "int -1"},
    };
    run_table(cases);
}

// True is -1 and false 0. Here = and <> answer with an integer even for doubles, while an ordering
// that involves a double answers with a double.
TEST(Comparisons, ResultsAndTheirTypes)
{
    // Equality has a tolerance: differences of 0.00000001 and 0.00000002 count as equal, 0.0000001
    // does not. A difference alone cannot settle INF = INF, since infinity minus infinity is NaN.
    const Case cases[] = {
        {"2 > 1", "int -1"},
        {"2.0 > 1", "double -1"},
        {"2.0 < 1", "double 0"},
        {"2 = 2.0", "int -1"},
        {"2 <> 2.0", "int 0"},
        {"1 = 1.00000001", "int -1"},
        {"1 = 1.0000001", "int 0"},
        {"0.00000001 = -0.00000001", "int -1"},
        {"1e12 = 2e12", "int 0"},
        {"1e12 < 2e12", "double -1"},
        {"5 < INF", "double -1"},
        {"INF > 5", "double -1"},
        {"-INF < -1e300", "double -1"},
        {"INF = INF", "int -1"},
        {"t > t0", "int -1"},
        {"t > 4", "int -1"},
        {"t <= nsecPerSec * 5", "int -1"},
        {"t < 5000000000", "int 0"},
        {"3 >= 4", "int 0"},
        {"3 <= 3", "int -1"},
    };
    run_table(cases);
}

// Against a number, = and <> are both false for NaN, so <> is not simply the reverse of =. Two
// NaNs count as equal, which makes <= and >= true for them as well, unlike the C++ operators.
TEST(Comparisons, NaNIsUnorderedButEqualToItself)
{
    const Case cases[] = {
        {"NAN = 5", "int 0"},  {"NAN <> 5", "int 0"},    {"NAN < 5", "double 0"},   {"NAN <= 5", "double 0"},
        {"NAN > 5", "double 0"}, {"5 >= NAN", "double 0"}, {"NAN = NAN", "int -1"},  {"NAN <> NAN", "int 0"},
        {"NAN <= NAN", "double -1"}, {"NAN >= NOPLOT", "double -1"}, {"NAN < NAN", "double 0"},
        {"NAN > NAN", "double 0"},
    };
    run_table(cases);
}

// A number or date next to a string is compared as text, so $"10" < 9 is true because the
// character 1 sorts before 9.
TEST(Comparisons, StringsIgnoreAsciiCase)
{
    const Case cases[] = {
        {"$\"abc\" = $\"ABC\"", "int -1"},
        {"$\"abc\" <> $\"ABC\"", "int 0"},
        {"$\"ab\" < $\"abc\"", "int -1"},
        {"$\"ab\" = $\"abc\"", "int 0"},
        {"$\"abd\" > $\"ABC\"", "int -1"},
        {"$\"b\" >= $\"abc\"", "int -1"},
        {"$\"\u00e9\" = $\"\u00c9\"", "int 0"},
        {"$\"10\" = 10", "int -1"},
        {"$\"10\" < 9", "int -1"},
        {"1.5 = $\"1.5\"", "int -1"},
        {"t = $\"1990-01-01 00:00:05\"", "int -1"},
    };
    run_table(cases);
}

// With the odd type on both sides the operator throws its own message. Next to an integer the odd
// value reads as -1, so odd + 1 is 0 and odd XOR 1 is -2; modulo throws even then.
TEST(Operands, UnsetVariablesAndOddTypes)
{
    const Case cases[] = {
        {"u + 1", "invalid_argument: variable value not set"},
        {"1 < u", "invalid_argument: variable value not set"},
        {"-u", "invalid_argument: variable value not set"},
        {"NOT u", "invalid_argument: variable value not set"},
        {"u ^ 2", "invalid_argument: variable value not set"},
        {"odd + odd", "invalid_argument: unsupported addition argument types"},
        {"odd - odd", "invalid_argument: invalid subtraction operand types"},
        {"odd * odd", "invalid_argument: invalid multiply operand types"},
        {"odd / odd", "invalid_argument: invalid divide operand types"},
        {"odd = odd", "invalid_argument: unsupported comparison types"},
        {"odd < odd", "invalid_argument: unsupported less than argument types"},
        {"odd <> odd", "invalid_argument: unsupported comparison operand types"},
        {"odd <= odd", "invalid_argument: unsupported comparison operand types"},
        {"odd > odd", "invalid_argument: unsupported comparison operand types"},
        {"odd >= odd", "invalid_argument: unsupported comparison operand types"},
        {"odd MOD 2", "MsgExcept: Unsupported modulo operand type"},
        {"-odd", "MsgExcept: Invalid negation operand"},
        {"NOT odd", "MsgExcept: Incompatible NOT operand type"},
        {"odd + 1", "int 0"},
        {"odd XOR 1", "int -2"},
        {"odd + $\"s\"", "string s"},
        {"odd = $\"\"", "int -1"},
    };
    run_table(cases);
}

TEST(Operators, ShortStacks)
{
    TokenFactory factory;
    const Case binary[] = {
        {"+", "MsgExcept: Unable to perform addition, stack size must be >= 2 to perform binary operations"},
        {"-", "MsgExcept: Unable to perform subtraction, stack size must be >= 2 to perform binary operations"},
        {"*", "MsgExcept: Unable to perform multiplication, stack size must be >= 2 to perform binary operations"},
        {"/", "MsgExcept: Unable to perform division, stack size must be >= 2 to perform binary operations"},
        {"MOD", "MsgExcept: Unable to perform modulo, stack size must be >= 2 to perform binary operations"},
        {"^", "MsgExcept: Unable to perform Exponentiation, stack size must be >= 2 to perform binary operations"},
        {"AND", "MsgExcept: Unable to perform AND, stack size must be >= 2 to perform binary operations"},
        {"OR", "MsgExcept: Unable to perform OR, stack size must be >= 2 to perform binary operations"},
        {"XOR", "MsgExcept: Unable to perform XOR, stack size must be >= 2 to perform binary operations"},
        {"EQV", "MsgExcept: Unable to perform EQV, stack size must be >= 2 to perform binary operations"},
        {"IMP", "MsgExcept: Unable to perform IMP, stack size must be >= 2 to perform binary operations"},
        {"=", "MsgExcept: Unable to perform = operation, stack size must be >= 2 to perform binary operations"},
        {"<>", "MsgExcept: Unable to perform <> operation, stack size must be >= 2 to perform binary operations"},
        {"<", "MsgExcept: Unable to perform < operation, stack size must be >= 2 to perform binary operations"},
        {"<=", "MsgExcept: Unable to perform <= operation, stack size must be >= 2 to perform binary operations"},
        {">", "MsgExcept: Unable to perform > operation, stack size must be >= 2 to perform binary operations"},
        {">=", "MsgExcept: Unable to perform >= operation, stack size must be >= 2 to perform binary operations"},
    };
    // Negation is listed as (-), apart from - for subtraction.
    const Case unary[] = {
        {"(-)", "MsgExcept: Unable to perform negation, stack size must be >= 1 to perform binary operations"},
        {"NOT", "MsgExcept: Unable to perform NOT, stack size must be >= 1 to perform binary operations"},
    };
    ExpressionHandler handler;
    // Runs the named operator on a stack of that many ones. An unknown name makes at throw as
    // well, and the text of that exception then fails the comparison.
    auto run = [&](const Case& c, int operands) {
        OperandStack stack;
        for (int i = 0; i < operands; ++i)
            stack.push(CountedPtr<Token>(new Constant(int8(1), StrUni(), 0)));
        try {
            factory.get_names().at(wide(c.text))->evaluate(stack, handler);
            ADD_FAILURE() << c.text << " evaluated";
        } catch (...) {
            EXPECT_EQ(describe_current_exception(), c.want) << c.text;
        }
    };
    for (const auto& c : binary)
        run(c, 1);
    for (const auto& c : unary)
        run(c, 0);

    // Two entries get past the size check, so the failure comes from reading the null left
    // operand.
    OperandStack with_empty_entry;
    with_empty_entry.push(CountedPtr<Token>());
    with_empty_entry.push(CountedPtr<Token>(new Constant(int8(1), StrUni(), 0)));
    try {
        factory.get_names().at(wide("+"))->evaluate(with_empty_entry, handler);
        ADD_FAILURE() << "an empty entry was read";
    } catch (...) {
        EXPECT_EQ(describe_current_exception().rfind("SharedPtrException: ", 0), 0u);
    }
}

TEST(Operators, ModuloListsItsArguments)
{
    // Names are listed in the order the operands are written, dividend first; the indexes just
    // outside 0 and 1 throw.
    Tev::Expression::Modulo modulo;
    EXPECT_EQ(modulo.get_argument_count(), 2);
    EXPECT_EQ(modulo.get_argument_name(0).to_utf8().to_string(), "dividend");
    EXPECT_EQ(modulo.get_argument_name(1).to_utf8().to_string(), "divisor");
    EXPECT_THROW(modulo.get_argument_name(2), std::invalid_argument);
    EXPECT_THROW(modulo.get_argument_name(-1), std::invalid_argument);
}
