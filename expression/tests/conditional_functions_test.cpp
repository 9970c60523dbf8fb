// Choosing between values: truth by the integer conversion, the chosen
// value's type and stamp, arguments that are never read, and the switch's
// own operand handed back.
#include "expression/conditional_functions.h"

#include "expression/expression_handler.h"
#include "expression/tests/support/expression_testing.h"

#include <gtest/gtest.h>

#include <string>

using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Testing::expect_outcomes;
using Tev::Expression::Testing::expect_stamped_outcomes;
using Tev::Expression::Testing::OutcomeCase;
using Tev::Expression::Testing::wide;

namespace {

} // namespace

TEST(ConditionalFunctions, ChoosingByTruth)
{
    const OutcomeCase cases[] = {
        {"IIF(1, 10, 20)", "int 10"},
        {"IIF(0, 10, 20)", "int 20"},
        {"IIF(0.5, 10, 20)", "int 20"},   // truncated to 0
        {"IIF(-0.5, 10, 20)", "int 20"},
        {"IIF(NAN, 10, 20)", "int 10"},   // read as -1
        {"IIF(TRUE, $\"yes\", 2)", "string yes"},
        {"IIF(FALSE, 1, ToDate(5))", "date 5"},
        {"IIF($\"1\", 1.5, 2)", "double 1.5"},
        {"IIF($\"abc\", 1, 2)", "int 1"},   // NaN again
        {"IIF(1 < 2, $\"a\", $\"b\") + IIF(1 > 2, $\"a\", $\"b\")", "string ab"},
        {"SelectSwitch(0, 1, 1, 2, 3)", "int 2"},
        {"SelectSwitch(0, 1, 0, 2, 3)", "int 3"},
        {"SelectSwitch(1, 1, 1, 2, 3)", "int 1"},
        {"SelectSwitch(0.5, 1, NAN, $\"two\", 3)", "string two"},
        {"SelectSwitch(0, 1, 2)", "int 2"},
        {"SelectSwitch(1, 5, x, 6, 7)", "int 5"},   // predicates after the chosen one are not read
        {"SelectSwitch(0, x, 1, 6, 7)", "int 6"},   // nor values not chosen
        {"SelectSwitch(0, 1, x, 6, 7)", "invalid_argument: variable value not set"},
        {"SelectSwitch(1, SelectSwitch(0, 1, 2), 3)", "int 2"},
        {"IIF(1, SelectSwitch(0, 1, 0, 2, 3), 4) * 2", "int 6"},
    };
    expect_outcomes(cases);
}

TEST(ConditionalFunctions, StampsOfTheChosenValue)
{
    auto bind = [](ExpressionHandler& handler) {
        if (auto x = handler.find_variable(wide("x")))
            x->set_val_int(1, ZirDate(500));
        if (auto v = handler.find_variable(wide("v")))
            v->set_val_double(2.5, ZirDate(100));
        if (auto z = handler.find_variable(wide("z")))
            z->set_val_int(0, ZirDate(900));
    };
    const OutcomeCase cases[] = {
        {"IIF(x, 10, 20)", "int 10 @500"},   // a constant takes the latest stamp
        {"IIF(z, 10, 20)", "int 20 @900"},
        {"IIF(x, v, 20)", "double 2.5 @100"},   // a variable keeps its own, though x is later
        {"IIF(z, 10, v)", "double 2.5 @100"},
        {"IIF(1, 10, v)", "int 10 @100"},   // the latest of all three, the unchosen included
        {"IIF(1, 10, 20)", "int 10 @0"},
        {"SelectSwitch(x, v, 3)", "double 2.5 @100"},
        {"SelectSwitch(z, v, 3)", "int 3 @0"},   // the operand itself, no stamp taken over
        {"SelectSwitch(x, 4, 3)", "int 4 @0"},
    };
    expect_stamped_outcomes(cases, bind);
}

TEST(ConditionalFunctions, TheSwitchHandsBackTheOperandItselfAndIIFACopy)
{
    ExpressionHandler handler;
    handler.compile(wide("SelectSwitch(0, 1, v)"));
    auto v = handler.find_variable(wide("v"));
    v->set_val_int(4, ZirDate(3));
    EXPECT_EQ(handler.evaluate().get(), static_cast<Tev::Expression::Operand*>(v.get()));

    handler.compile(wide("IIF(0, 1, v)"));
    v = handler.find_variable(wide("v"));
    v->set_val_int(4, ZirDate(3));
    auto copy = handler.evaluate();
    EXPECT_NE(copy.get(), static_cast<Tev::Expression::Operand*>(v.get()));
    v->set_val_int(5, ZirDate(3));
    EXPECT_EQ(copy->get_val_int(), 4);
}

TEST(ConditionalFunctions, EvaluatedAgainAfterNewBindings)
{
    ExpressionHandler handler;
    handler.compile(wide("SelectSwitch(x < 0, $\"negative\", x = 0, $\"zero\", $\"positive\")"
                         " + IIF(x MOD 2, $\" odd\", $\"\")"));
    auto x = handler.find_variable(wide("x"));
    const struct {
        int8 value;
        const char* text;
    } rows[] = {{-3, "string negative odd"}, {0, "string zero"}, {4, "string positive"}, {7, "string positive odd"}};
    for (const auto& row : rows) {
        x->set_val_int(row.value, ZirDate());
        EXPECT_EQ(Tev::Expression::Testing::evaluation(handler), row.text) << row.value;
    }
}
