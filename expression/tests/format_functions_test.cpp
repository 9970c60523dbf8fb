// Formatting numbers: Boost.Format's directives and its refusals, the C
// locale against the user's, and hexadecimal both ways.
#include "expression/format_functions.h"

#include "expression/expression_handler.h"
#include "expression/tests/support/expression_testing.h"
#include "foundation/tests/support/user_locale.h"
#include "testsupport/locale_guard.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>

using Tev::Expression::ExpressionHandler;
using Tev::Expression::Testing::expect_outcomes;
using Tev::Expression::Testing::OutcomeCase;
using Tev::Expression::Testing::outcome;
using Tev::Expression::Testing::stamped_outcome;
using Tev::Expression::Testing::wide;
using Tev::Testing::UserLocale;

namespace {

// The outcome, Boost.Format's refusals named by their class.
std::string formatted(const char* text)
{
    ExpressionHandler handler;
    try {
        handler.compile(wide(text));
        return Tev::Expression::Testing::describe(handler.evaluate());
    } catch (const boost::io::bad_format_string&) {
        return "bad_format_string";
    } catch (const boost::io::too_few_args&) {
        return "too_few_args";
    } catch (const boost::io::too_many_args&) {
        return "too_many_args";
    } catch (...) {
        return Tev::Expression::Testing::describe_current_exception();
    }
}

} // namespace

TEST(FormatFunctions, BoostFormatDirectivesAndRefusals)
{
    const OutcomeCase cases[] = {
        {"FormatFloat(3.14159, $\"%.2f\")", "string 3.14"},
        {"FormatFloat(2, $\"%5.1f\")", "string   2.0"},
        {"FormatFloat(-3.14159, $\"%+08.2f\")", "string -0003.14"},
        {"FormatFloat(3.14159, $\"%-7.1f|\")", "string 3.1    |"},
        {"FormatFloat(31415.9, $\"%e\")", "string 3.141590e+04"},
        {"FormatFloat(0.0001, $\"%G\")", "string 0.0001"},
        {"FormatFloat(1e-5, $\"%G\")", "string 1E-05"},
        {"FormatFloat(3.14159, $\"value %1% V\")", "string value 3.14159 V"},
        {"FormatFloat(7, $\"%1%/%1%\")", "string 7/7"},
        {"FormatFloat(1234567.5, $\"%.1f\")", "string 1234567.5"},
        {"FormatFloat($\"2.5\", $\"%.0f\")", "string 2"},
        {"FormatFloat(INF, $\"%.2f\")", "string INF"},
        {"FormatFloat(-INF, $\"no directive\")", "string -INF"},   // the format is not used
        {"FormatFloat(NAN, $\"%\")", "string NAN"},
        {"FormatFloat(1, $\"no directive\")", "too_many_args"},
        {"FormatFloat(1, $\"%f %f\")", "too_few_args"},
        {"FormatFloat(1, $\"%2%\")", "too_few_args"},
        {"FormatFloat(1, $\"100%\")", "bad_format_string"},
        {"FormatFloat(1, $\"%|\")", "bad_format_string"},
        {"FormatFloat(x, $\"%f\")", "invalid_argument: variable value not set"},
    };
    for (const OutcomeCase& c : cases)
        EXPECT_EQ(formatted(c.text), c.outcome) << c.text;
    EXPECT_EQ(stamped_outcome("FormatFloat(SetTimestamp(1, 9), $\"%.1f\")"), "string 1.0 @9");
}

TEST(FormatFunctions, TheUsersLocaleOnlyForTheLocalisedForm)
{
    auto german = Tev::Testing::installed_locale(Tev::Testing::german_locale);
    if (!german)
        GTEST_SKIP() << Tev::Testing::german_locale << " is not installed";
    struct Row {
        const std::locale& user;
        const char* process;
        const char* plain;       // FormatFloat(2.5, "%.1f")
        const char* localised;   // FormatFloatL(2.5, "%.1f")
        const char* grouped;     // FormatFloatL(1234567.5, "%.1f")
    } rows[] = {
        {*german, "C", "string 2.5", "string 2,5", "string 1.234.567,5"},
        {*german, Tev::Testing::german_locale, "string 2.5", "string 2,5", "string 1.234.567,5"},
        {std::locale::classic(), Tev::Testing::german_locale, "string 2.5", "string 2.5", "string 1234567.5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.process);
        UserLocale user(row.user);
        Tev::Testing::LocaleGuard process(row.process);
        EXPECT_EQ(outcome("FormatFloat(2.5, $\"%.1f\")"), row.plain);
        EXPECT_EQ(outcome("FormatFloatL(2.5, $\"%.1f\")"), row.localised);
        EXPECT_EQ(outcome("FormatFloatL(1234567.5, $\"%.1f\")"), row.grouped);
        EXPECT_EQ(outcome("FormatFloatL(-INF, $\"%.1f\")"), "string -INF") << "never localised";
    }
}

TEST(FormatFunctions, Hexadecimal)
{
    const OutcomeCase cases[] = {
        {"Hex(255)", "string ff"},
        {"Hex(0)", "string 0"},
        {"Hex(-1)", "string ffffffffffffffff"},
        {"Hex(2.9)", "string 2"},
        {"Hex(NAN)", "string ffffffffffffffff"},   // read as -1
        {"Hex(ToDate(16))", "string 10"},
        {"Hex($\"255\")", "string ff"},
        {"Hex($\" 16abc\")", "string 10"},
        {"Hex($\"inf\")", "string 8000000000000000"},
        {"Hex($\"xyz\")", "invalid_argument: invalid floating point conversion"},
        {"HexToDec($\"1A\")", "int 26"},
        {"HexToDec($\"0x1a\")", "int 26"},
        {"HexToDec($\"FFFFFFFF\")", "int -1"},
        {"HexToDec($\"80000000\")", "int -2147483648"},
        {"HexToDec($\"7fffffff\")", "int 2147483647"},
        {"HexToDec($\"100000000\")", "int -1"},   // saturated
        {"HexToDec($\"xyz\")", "int 0"},
        {"HexToDec($\"1A9Z\")", "int 425"},
        {"HexToDec($\"  -1\")", "int -1"},
        {"HexToDec($\"-0x10\")", "int -16"},
        {"HexToDec($\"+ff\")", "int 255"},
        {"HexToDec($\"0x\")", "int 0"},
        {"HexToDec($\"0xg\")", "int 0"},
        {"HexToDec(255)", "int 597"},   // the number's text read as hexadecimal
        {"HexToDec($\"\")", "int 0"},
    };
    expect_outcomes(cases);
    EXPECT_EQ(stamped_outcome("Hex(SetTimestamp(10, 3))"), "string a @3");
    EXPECT_EQ(stamped_outcome("HexToDec(SetTimestamp($\"a\", 4))"), "int 10 @4");
}
