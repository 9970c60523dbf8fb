// The compiled form against the handler's other two ways, which evaluate
// the same lists on a stack of plain numbers and through each token: every
// case is compiled three times, each handler held to one way, bound alike
// and evaluated; type, value (bit for bit through 17 digits, NaN as NaN),
// stamp and any exception must agree.
#include "expression/expression_handler.h"
#include "expression/arithmetic.h"
#include "expression/tests/support/expression_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::TokenFactory;
using Tev::Expression::Testing::describe_current_exception;
using Tev::Expression::Testing::describe_stamped;
using Tev::Expression::Testing::infinity;
using Tev::Expression::Testing::wide;
using Way = Tev::Expression::ExpressionHandler::Way;

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
// Paired with -1 in the extremes set below, where the true quotient, 2^63, does not fit the type.
constexpr int8 int_min = std::numeric_limits<int8>::min();
constexpr int8 int_max = std::numeric_limits<int8>::max();

// A variable's value for one evaluation.
struct VariableValue {
    char kind;   // 'd' double, 'i' integer, 't' date, 's' string, 'u' left unset
    // Read only for kind 'd', while i serves both 'i' and 't'. Kind 's' uses neither and is bound
    // to one fixed text.
    double d = 0;
    int8 i = 0;
    int8 stamp = 0;
};

VariableValue dbl(double d, int8 stamp = 0) { return {'d', d, 0, stamp}; }
VariableValue integer(int8 i, int8 stamp = 0) { return {'i', 0, i, stamp}; }
VariableValue date(int8 i, int8 stamp = 0) { return {'t', 0, i, stamp}; }

struct VariableBinding {
    const char* name;
    VariableValue value;
};

// Names the text does not use are skipped, so one set of a, b and c serves every formula. Kind 'u'
// does nothing at all: on a handler bound earlier, the variable would keep its former value.
void bind_variables(ExpressionHandler& handler, const std::vector<VariableBinding>& bindings)
{
    for (const VariableBinding& b : bindings) {
        auto variable = handler.find_variable(wide(b.name));
        if (variable.is_null())
            continue;
        const ZirDate stamp(b.value.stamp);
        switch (b.value.kind) {
        case 'd': variable->set_val_double(b.value.d, stamp); break;
        case 'i': variable->set_val_int(b.value.i, stamp); break;
        case 't': variable->set_val_date(b.value.i, stamp); break;
        case 's': variable->set_val_str(StrAsc("12.5"), stamp); break;
        default: break;
        }
    }
}

// An exception becomes text like any result, so the ways can be compared on failures too. The
// description has to be made inside the catch block, where the exception is still current.
std::string outcome_of(ExpressionHandler& handler)
{
    try {
        return describe_stamped(handler.evaluate());
    } catch (...) {
        return describe_current_exception();
    }
}

// One handler per way, on one factory.
struct ThreeWays {
    // Declared ahead of the handlers because they are given its address: members are built in this
    // order and destroyed in reverse, so the factory outlives all three.
    TokenFactory factory;
    ExpressionHandler compiled{&factory};
    ExpressionHandler numbers{&factory};
    ExpressionHandler general{&factory};

    // The two restricted handlers are told their way before they compile. The first keeps its
    // default and may choose the compiled form.
    explicit ThreeWays(const std::string& text)
    {
        numbers.set_fastest_way(Way::numbers);
        general.set_fastest_way(Way::general);
        for (ExpressionHandler* handler : {&compiled, &numbers, &general})
            handler->compile(wide(text.c_str()));
    }

    // Binds all three and evaluates; a failure names the text and the way.
    // True when the compiled form took the pass.
    bool expect_agree(const std::string& text, const std::vector<VariableBinding>& bindings)
    {
        std::string outcomes[3];
        // The order fixes the meaning of the indices: outcomes[2], the general way, is the
        // reference the other two are compared with.
        ExpressionHandler* handlers[] = {&compiled, &numbers, &general};
        for (int way = 0; way < 3; ++way) {
            bind_variables(*handlers[way], bindings);
            outcomes[way] = outcome_of(*handlers[way]);
        }
        EXPECT_EQ(outcomes[0], outcomes[2]) << text << ": the compiled form against the general way";
        EXPECT_EQ(outcomes[1], outcomes[2]) << text << ": the numbers' way against the general way";
        return compiled.get_last_way() == Way::compiled;
    }
};

} // namespace

// Runs every text with every set of bindings. All combinations must agree; which way was taken is
// demanded only for the first two sets.
TEST(NumberProgram, AgreesWithTheOtherWaysOnEveryOperatorAndType)
{
    const std::vector<VariableBinding> doubles{{"a", dbl(7.5, 3)}, {"b", dbl(-2.25, 9)}, {"c", dbl(0.0)}};
    const std::vector<VariableBinding> ints{{"a", integer(7, 3)}, {"b", integer(-2, 9)}, {"c", integer(0)}};
    // The first value does not fit in 32 bits, so a date cut short on one of the ways would show.
    const std::vector<VariableBinding> dates{{"a", date(7000000000, 3)}, {"b", date(-2, 9)}, {"c", date(0)}};
    // One type for each variable, with negative stamps on two of them, so that choosing the later
    // stamp is also tried below zero.
    const std::vector<VariableBinding> mixed{{"a", integer(7, -5)}, {"b", dbl(-2.25, -9)}, {"c", date(3, 1)}};
    const std::vector<VariableBinding> specials{{"a", dbl(not_a_number, 1)}, {"b", dbl(-infinity, 2)}, {"c", dbl(-0.0, 3)}};
    const std::vector<VariableBinding> extremes{{"a", integer(int_min)}, {"b", integer(-1)}, {"c", integer(int_max)}};
    // The values of a and b differ by only 1e-8, which shows whether the comparison operators
    // treat near numbers alike on all ways.
    const std::vector<VariableBinding> near{{"a", dbl(3.00000001)}, {"b", dbl(3.0)}, {"c", dbl(1e300)}};
    const std::vector<VariableBinding> sets[] = {doubles, ints, dates, mixed, specials, extremes, near};
    struct Case {
        const char* text;
        bool with_ints;   // taken by the compiled form with integers too
    } cases[] = {
        {"a + b * c", true},
        {"a - b - c", true},
        {"(a * b) / c", true},
        {"a / b", true},
        {"a / 0", true},
        {"0 / c", true},
        {"a MOD b", false},   // an integer remainder's type depends on the divisor
        {"a MOD 2.5", true},
        {"a ^ b", true},
        {"a ^ 2 + b ^ 2", true},
        {"-a + -b", true},
        {"NOT a", true},
        {"NOT b AND c", true},
        {"a AND b OR c", true},
        {"a XOR b EQV c IMP a", true},
        {"a = b", true},
        {"a <> b", true},
        {"a < b", true},
        {"a <= c", true},
        {"a > b", true},
        {"b >= a", true},
        {"(a = b) + (a < b) * 2", true},
        {"SIN(a) + COS(b) * TAN(c)", true},
        {"SQR(a) + EXP(b) - LN(c) + LOG(a) + LOG10(b)", true},
        {"SINH(a) + COSH(b) + TANH(c)", true},
        {"(a^2/SIN(2*PI/b))-a/2", true},
        {"2 * PI + 1", true},
        {"a * (2 + 3) - 7 / 2", true},
        {"a + 1 + 2 + 3", true},
        {"a * a * a", true},
    };
    for (const Case& c : cases) {
        for (std::size_t set = 0; set < std::size(sets); ++set) {
            // Made anew for each set, so neither types nor values from the set before can
            // influence the way taken.
            ThreeWays ways(c.text);
            const bool taken = ways.expect_agree(c.text, sets[set]);
            if (set == 0) {
                EXPECT_TRUE(taken) << c.text << " with doubles";
            } else if (set == 1) {
                EXPECT_EQ(taken, c.with_ints) << c.text << " with integers";
            }
        }
    }
}

// Here the compiled form must not be taken, yet the outcomes still have to agree. That covers
// strings, unset variables, dates in a division and integer remainders, but also a lone variable,
// a formula of constants only and a double minus.
TEST(NumberProgram, StringsUnsetVariablesAndFaultsTakeTheOtherWays)
{
    struct Case {
        const char* text;
        std::vector<VariableBinding> bindings;
    } cases[] = {
        {"a + 1", {{"a", {'s'}}}},
        {"a * 2", {{"a", {'u'}}}},
        {"a / b", {{"a", date(10)}, {"b", integer(0)}}},
        {"a / b", {{"a", date(10)}, {"b", date(3)}}},
        {"a MOD b", {{"a", integer(7)}, {"b", integer(0)}}},
        {"a MOD b", {{"a", dbl(7)}, {"b", date(2)}}},
        {"a", {{"a", dbl(1)}}},
        {"1 AND NOT 0", {}},
        {"--a", {{"a", dbl(1)}}},
    };
    for (const Case& c : cases) {
        ThreeWays ways(c.text);
        EXPECT_FALSE(ways.expect_agree(c.text, c.bindings)) << c.text;
    }
}

// One set of handlers lives through all the turns while the operand types change beneath it. The
// third turn returns to the types of the first, and the sixth to those of the second, so a program
// made for one pair of types must not be used for another. In the first turn (212 - 32) * 5 / 9 +
// 1 gives 101.
TEST(NumberProgram, TypesTakingTurnsKeepEachTheirProgram)
{
    ThreeWays ways("(x - 32) * 5 / 9 + y");
    const std::vector<VariableBinding> turns[] = {
        {{"x", dbl(212, 4)}, {"y", integer(1, 2)}},
        {{"x", integer(212, 1)}, {"y", integer(1, 2)}},
        {{"x", dbl(-40, 4)}, {"y", integer(1, 7)}},
        {{"x", {'s', 0, 0, 1}}, {"y", integer(1)}},
        {{"x", date(5, 1)}, {"y", dbl(0.5)}},
        {{"x", integer(5)}, {"y", integer(2)}},
        {{"x", dbl(not_a_number)}, {"y", integer(1)}},
    };
    // A string, then a date divided, take the other ways.
    const bool compiled[] = {true, true, true, false, false, true, true};
    // The two arrays are read side by side and must stay the same length.
    for (std::size_t turn = 0; turn < std::size(turns); ++turn)
        EXPECT_EQ(ways.expect_agree("turn " + std::to_string(turn), turns[turn]), compiled[turn]) << turn;
}

// A constant read when the program was made is read again once it changed.
TEST(NumberProgram, AChangedConstantIsReadAgain)
{
    // With x at 1.5 this first gives 1.5 * 3 + 8 = 12.5.
    ThreeWays ways("x * 3 + 2 * 4");
    const std::vector<VariableBinding> x{{"x", dbl(1.5)}};
    EXPECT_TRUE(ways.expect_agree("as compiled", x));
    // Each handler has its own token for the literal, so the change is made in all three, or they
    // would no longer agree.
    for (ExpressionHandler* handler : {&ways.compiled, &ways.numbers, &ways.general}) {
        // In postfix order the list starts with x and then 3, so one step from the beginning
        // reaches the 3.
        auto three = handler->get_tokens().begin();
        ++three;
        (*three)->reset();   // an operand's reset: the double -1
    }
    EXPECT_TRUE(ways.expect_agree("after a reset", x));
    // The 3 is now -1, so 1.5 * -1 + 8 gives 6.5. Agreement alone would not show that the new
    // value was used.
    EXPECT_EQ(outcome_of(ways.compiled), "double 6.5 @0");

    // A constant of another handler changing leaves this program as it is.
    ExpressionHandler other;
    other.compile(wide("2 * y"));
    // The first token of "2 * y" is the constant 2.
    other.get_tokens().front()->reset();
    EXPECT_TRUE(ways.expect_agree("after another handler's constant changed", x));
    EXPECT_EQ(outcome_of(ways.compiled), "double 6.5 @0");

    // A named constant is one token for every handler of a factory.
    ThreeWays named("PI * x");
    EXPECT_TRUE(named.expect_agree("with PI", x));
    // Taken from the factory the three handlers share, so a single change reaches them all. That
    // factory belongs to this object, and PI stays as it was for the other tests.
    auto pi = named.factory.get_names().at(wide("PI"));
    static_cast<Tev::Expression::Operand&>(*pi).set_val_int(3, ZirDate(5));
    EXPECT_TRUE(named.expect_agree("with PI set to 3", x));
    // 3 * 1.5 is 4.5, and the stamp is now that of the constant, 5, being later than the 0 of x.
    EXPECT_EQ(outcome_of(named.compiled), "double 4.5 @5");
}

// The first pass runs the statement and is not compiled; later passes are. From then on a stands
// for b, which is why a is never bound: 4 * 2 + 4 gives 12 with the stamp of b.
TEST(NumberProgram, StatementsThatRewriteTheListAreFollowed)
{
    ThreeWays ways("Alias(a, b); a * 2 + b");
    const std::vector<VariableBinding> b{{"b", dbl(4, 6)}};
    EXPECT_FALSE(ways.expect_agree("the statement's pass", b));
    EXPECT_TRUE(ways.expect_agree("after the statement", b));
    EXPECT_EQ(outcome_of(ways.compiled), "double 12 @6");
}

TEST(NumberProgram, AFailedCompileLeavesNothingToEvaluate)
{
    ExpressionHandler handler;
    handler.compile(wide("x + 1"));
    handler.find_variable(wide("x"))->set_val_double(1, ZirDate());
    EXPECT_EQ(outcome_of(handler), "double 2 @0");
    // A failed compile must also drop the earlier program. Otherwise the next evaluation would
    // quietly answer for "x + 1".
    EXPECT_ANY_THROW(handler.compile(wide("x + (")));
    EXPECT_EQ(outcome_of(handler), "ExcInvalidState");
}

// Compares the evaluation that fills in a plain value and stamp with the one that returns an
// operand. The same value object is used for all cases, so a member left over from the case before
// would show up as a difference.
TEST(NumberProgram, ThePlainResultIsTheOperandsValue)
{
    ExpressionHandler handler;
    Tev::Expression::OperandValue value;
    ZirDate stamp;
    struct Case {
        const char* text;
        Way way;
    } cases[] = {{"x * 2 + 1", Way::compiled}, {"x + $\"5\"", Way::general}, {"x MOD 0", Way::numbers}};
    // With x at 20 the three cases reach the three ways: plain arithmetic is compiled, the string
    // operand needs the general way, and a remainder by an integer 0 goes to the numbers' way.
    for (const Case& c : cases) {
        handler.compile(wide(c.text));
        // Binding follows the compile, since the variable is looked up in the handler's current
        // expression.
        handler.find_variable(wide("x"))->set_val_int(20, ZirDate(8));
        ASSERT_TRUE(handler.evaluate(value, stamp)) << c.text;
        // Checked before the second evaluation below, which would record its own way.
        EXPECT_EQ(handler.get_last_way(), c.way) << c.text;
        const auto operand = handler.evaluate();
        EXPECT_EQ(value.type, operand->get_value().type) << c.text;
        EXPECT_EQ(value.int_value, operand->get_value().int_value) << c.text;
        // Comparing the bytes tells -0 from 0, which == would not. NaNs are accepted with any bit
        // pattern.
        EXPECT_EQ(std::memcmp(&value.double_value, &operand->get_value().double_value, sizeof(double)) == 0 ||
                      (std::isnan(value.double_value) && std::isnan(operand->get_value().double_value)),
                  true)
            << c.text;
        EXPECT_EQ(value.string_value, operand->get_value().string_value) << c.text;
        EXPECT_EQ(stamp, operand->get_time_stamp()) << c.text;
    }
    // A statement that runs once ends its pass without a result.
    handler.compile(wide("StartAtNewest(OrderRealTime); x + 1"));
    handler.find_variable(wide("x"))->set_val_int(20, ZirDate(8));
    // False means that there was no result, not that anything failed. The second call finds the
    // statement already run and yields the sum.
    EXPECT_FALSE(handler.evaluate(value, stamp));
    EXPECT_TRUE(handler.evaluate(value, stamp));
}

// Random texts over the operators, the one-number functions, constants and
// three variables bound to values of every numeric type, ordinary and odd.
TEST(NumberProgram, RandomFormulasAgreeWithTheOtherWays)
{
    // The seed is fixed so that a failure can be repeated.
    std::mt19937_64 random(20261217);
    auto pick = [&random](std::size_t n) { return std::size_t(random() % n); };
    const char* const binary[] = {"+", "-", "*", "/", "MOD", "^", "AND", "OR", "XOR", "EQV",
                                  "IMP", "=", "<>", "<", "<=", ">", ">="};
    const char* const functions[] = {"SQR", "EXP", "LN", "LOG10", "SIN", "COS", "TAN", "SINH", "COSH", "TANH"};
    // The variables are listed twice to raise their share to 6 of the 17 leaves.
    const char* const leaves[] = {"a", "b", "c", "a", "b", "c", "2", "0", "1", "7", "-3", "0.5", "2.5",
                                  "1E300", "1E-7", "PI", "2147483647"};
    // Of eight choices two give a leaf, four a binary operation, one a sign or NOT, and one a
    // function. Each level lowers depth, and at 0 only a leaf is possible, which ends the
    // recursion. A std::function is used because the lambda has to call itself by name.
    std::function<std::string(int)> formula = [&](int depth) -> std::string {
        const std::size_t choice = depth <= 0 ? 0 : pick(8);
        if (choice < 2)
            return leaves[pick(std::size(leaves))];
        // The brackets fix the grouping, so the text keeps its random shape whatever the
        // operators' precedence.
        if (choice < 6)
            return "(" + formula(depth - 1) + " " + binary[pick(std::size(binary))] + " " + formula(depth - 1) + ")";
        if (choice == 6)
            return std::string(pick(2) == 0 ? "-" : "NOT ") + formula(depth - 1);
        return std::string(functions[pick(std::size(functions))]) + "(" + formula(depth - 1) + ")";
    };
    // Chosen for edges: 134217727 is 2^27 - 1, whose square needs 54 bits, and 9.3e18 lies just
    // outside the 64-bit integers.
    const double odd_doubles[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, not_a_number, infinity, -infinity, 1e308, -4.9e-324,
                                  3.00000001, 134217727.0, 9.3e18, -9.3e18, 0.1};
    const int8 odd_ints[] = {0, 1, -1, 2, 3, int_min, int_max, 1000000007, -65536};
    auto value = [&]() -> VariableValue {
        // The cast comes before the subtraction because pick returns an unsigned number, which
        // would wrap below 0. Stamps run from -2 to 2, so ties are common.
        const int8 stamp = int8(pick(5)) - 2;
        switch (pick(6)) {
        case 0: return dbl(odd_doubles[pick(std::size(odd_doubles))], stamp);
        // The quotient lies roughly between -1 and 1 and is scaled by a power of two from -40 to
        // 39.
        case 1: return dbl(std::ldexp(double(int64_t(random())) / 9.2e18, int(pick(80)) - 40), stamp);
        case 2: return integer(odd_ints[pick(std::size(odd_ints))], stamp);
        case 3: return integer(int8(pick(2001)) - 1000, stamp);
        // Each shifted number lies between 0 and 2^63 - 1, so their difference covers both signs
        // without overflowing.
        case 4: return date(int8(random() >> 1) - int8(random() >> 1), stamp);
        default: return dbl(double(pick(2001)) - 1000.0, stamp);
        }
    };
    int compiled_passes = 0;
    for (int n = 0; n < 3000; ++n) {
        const std::string text = formula(1 + int(pick(4)));
        ThreeWays ways(text);
        // The same handlers are bound again with fresh values, whose types may change from one
        // pass to the next.
        for (int pass = 0; pass < 3; ++pass) {
            const std::vector<VariableBinding> bindings{{"a", value()}, {"b", value()}, {"c", value()}};
            compiled_passes += ways.expect_agree(text, bindings) ? 1 : 0;
            // Stops at the first disagreement, so the report names one formula and is not buried
            // under thousands.
            if (::testing::Test::HasFailure())
                return;
        }
    }
    // Without this the test could pass with the compiled form never having run.
    EXPECT_GT(compiled_passes, 0);
}

TEST(Arithmetic, SquaresAreWhatPowGives)
{
    using Tev::Expression::Arithmetic::power_of_doubles;
    // Compared bit for bit, so a difference in the last place or in the sign of zero counts. Two
    // NaNs are the same whatever their bits.
    auto same = [](double base) {
        const double ours = power_of_doubles(base, 2.0);
        const double pow = std::pow(base, 2.0);
        return std::memcmp(&ours, &pow, sizeof ours) == 0 || (std::isnan(ours) && std::isnan(pow));
    };
    // Odd integers whose squares need 54 bits lie exactly half-way between
    // two doubles, where pow rounds either way.
    for (int8 odd = (int8(1) << 27) - 1; odd > (int8(1) << 27) - 200001; odd -= 2)
        ASSERT_TRUE(same(double(odd))) << odd;
    // The square of 2^-537 is 2^-1074, the smallest positive double; that of 1e-320 vanishes to 0
    // and that of 1e308 overflows to infinity. The values around 2^400 and 2^-400 have squares
    // well inside the range.
    const double edges[] = {0.0, -0.0, not_a_number, infinity, -infinity, 0x1p-400, -0x1p-400, 0x1p400, 0x1.fffffffffffffp399,
                            1e-320, 1e308, 0x1p-537, 0x1.6a09e667f3bcdp511};
    for (double edge : edges)
        EXPECT_TRUE(same(edge)) << edge;
    std::mt19937_64 random(7);
    for (int n = 0; n < 2000000; ++n) {
        // Clears the 11 exponent bits and keeps the random sign and fraction.
        uint8 bits = random() & ~(uint8(0x7FF) << 52);
        // Sets an exponent between -500 and 499 on top of the bias 0x3FF, so the square stays
        // between 2^-1000 and 2^1000 and neither overflows nor loses bits to underflow.
        bits |= uint8(0x3FF + int(random() % 1000) - 500) << 52;
        double base;
        std::memcpy(&base, &bits, sizeof base);
        ASSERT_TRUE(same(base)) << base;
    }
    // An exponent other than 2 has to match pow as well.
    EXPECT_EQ(power_of_doubles(3.0, 0.5), std::pow(3.0, 0.5));
}
