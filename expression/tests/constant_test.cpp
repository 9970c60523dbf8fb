#include "expression/constant.h"

#include "expression/tests/support/expression_testing.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using Tev::ZirDate;
using Tev::Expression::Constant;
using Tev::Expression::Operand;
using Tev::Expression::Variable;
using Tev::Expression::Testing::describe;
using Tev::Expression::Testing::javascript_of;
using Tev::Expression::Testing::wide;

namespace {

std::string literal(const char* text, bool interpret = true)
{
    try {
        return describe(Tev::CountedPtr<Operand>(new Constant(wide(text), interpret)));
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    }
}

std::string byte_literal(const char* text, bool interpret = true)
{
    return describe(Tev::CountedPtr<Operand>(new Constant(StrAsc(text), interpret)));
}

std::string written(const Tev::Expression::Token& token)
{
    Tev::OStrAscStream out;
    token.format(out);
    return out.str().to_string();
}

} // namespace

TEST(ConstantLiterals, TextBecomesTypedValue)
{
    struct Case {
        const char* text;
        bool interpret;
        const char* want;
    } cases[] = {
        {"15", true, "int 15"},
        {"1.5", true, "double 1.5"},
        {"15E0", true, "double 15"},
        {"15e0", true, "double 15"},
        {".5", true, "double 0.5"},
        {"1e", true, "double 1"},
        {"1.e5", true, "double 100000"},
        {"3000000000", true, "int 2147483647"},
        {"2147483647", true, "int 2147483647"},
        {"-2147483648", true, "int -2147483648"},
        {"-3000000000", true, "int -2147483648"},
        {"12abc", true, "int 12"},
        {"&HFF", true, "int 255"},
        {"&hff", true, "int 255"},
        {"&HFFFFFFFF", true, "int 4294967295"},
        {"&H100000000", true, "int 4294967295"},
        {"&B101", true, "int 5"},
        {"&H1G", true, "int 1"},
        {"&H", true, "int 0"},
        {"&", true, "int 0"},
        {"&X1", true, "double -1"},
        {"$\"ab\"", true, "string ab"},
        {"$\"\"", true, "string "},
        {"$\"\u00e9\"", true, "string \u00e9"},
        {"\"ab\"", false, "string ab"},
        {"\"ab\"", true, "int 0"},
        {"", true, "double -1"},
        {".", true, "invalid_argument: invalid floating point conversion"},
        {"1e999", true, "invalid_argument: invalid floating point conversion"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(literal(c.text, c.interpret), c.want) << c.text;
}

TEST(ConstantLiterals, ByteTextFollowsTheSameRules)
{
    EXPECT_EQ(byte_literal("&HFF"), "int 255");
    EXPECT_EQ(byte_literal("$\"\xC3\xA9\""), "string \xC3\xA9");
    EXPECT_EQ(byte_literal("2.5"), "double 2.5");
    EXPECT_EQ(byte_literal("3000000000"), "int 2147483647");
    EXPECT_EQ(byte_literal("\"x\"", false), "string x");
    EXPECT_THROW(byte_literal("x.y"), std::invalid_argument);
}

TEST(ConstantLiterals, NonAsciiDollarStringKeepsItsUtf8Bytes)
{
    Constant two(wide("$\"ab\""), true);
    EXPECT_EQ(two.get_val_str().length(), 2u);
    Constant accented(wide("$\"\u00e9\u20ac\""), true);
    EXPECT_EQ(accented.get_val_str().to_string(), "\xC3\xA9\xE2\x82\xAC");
}

TEST(ConstantText, NamedConstantsWriteTheirNameLiteralsTheirValue)
{
    Constant pi(3.14159265359, wide("PI"), 3);
    EXPECT_EQ(written(pi), "PI");
    EXPECT_EQ(pi.get_category(), 3);
    EXPECT_TRUE(pi.is_constant());
    EXPECT_EQ(written(Constant(wide("2.5"), true)), "2.5");
    EXPECT_EQ(written(Constant(wide("$\"s\""), true)), "\"s\"");
    EXPECT_EQ(Constant(wide("7"), true).get_category(), 0);

    auto copy = pi.clone();
    EXPECT_FALSE(copy->as_operand()->is_constant()) << "a clone is a plain operand";
    EXPECT_EQ(copy->as_operand()->get_val_double(), 3.14159265359);
}

TEST(ConstantText, JavascriptForm)
{
    const double quiet_nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        Constant constant;
        const char* want;
    } cases[] = {
        {Constant(-1.0, wide("TRUE"), 3), "new TevConstant(-1)"},
        {Constant(quiet_nan, wide("NAN"), 3), "new TevConstant(Number.NaN)"},
        {Constant(infinity, wide("INF"), 3), "new TevConstant(Number.POSITIVE_INFINITY)"},
        {Constant(-infinity, StrUni(), 0), "new TevConstant(Number.NEGATIVE_INFINITY)"},
        {Constant(3.14159265359, wide("PI"), 3), "new TevConstant(3.14159)"},
        {Constant(1e20, StrUni(), 0), "new TevConstant(100000000000000000000)"},
        {Constant(int8(1000), wide("nsecPerUSec"), 4), "new TevConstant(1000)"},
        {Constant(wide("$\"a\"b\u00e9\""), true), "new TevConstant(\"a\\\"b\\u00e9\")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(javascript_of(c.constant), c.want);
    EXPECT_EQ(Constant(1.0, StrUni(), 0).get_javascript_file().to_string(), "TevConstant.js");
}

TEST(Variables, UnsetUntilTheCallerSetsThem)
{
    Variable x(wide("x"));
    EXPECT_TRUE(x.is_variable());
    EXPECT_FALSE(x.is_value_set());
    for (auto read : {+[](const Variable& v) { v.get_val_double(); }, +[](const Variable& v) { v.get_val_int(); },
                      +[](const Variable& v) { v.get_val_str(); }, +[](const Variable& v) { v.get_val_date(); },
                      +[](const Variable& v) { v.get_value(); }}) {
        try {
            read(x);
            ADD_FAILURE() << "an unset variable was read";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "variable value not set");
        }
    }

    x.set_val_int(7, ZirDate(3));
    EXPECT_EQ(x.get_val_int(), 7);
    EXPECT_EQ(x.get_val_str().to_string(), "7");
    EXPECT_EQ(x.get_val_double(), 7.0);
    EXPECT_EQ(x.get_time_stamp(), ZirDate(3));

    x.reset();
    EXPECT_FALSE(x.is_value_set());
    EXPECT_EQ(x.get_index(), -1);
    EXPECT_THROW(x.get_val_int(), std::invalid_argument);
}

TEST(Variables, EverySetterMarksTheValueSet)
{
    // The date setter of 64-bit nanoseconds marks the variable set like the
    // others: a variable given a date must not read as unset.
    struct Case {
        void (*set)(Variable&);
        const char* what;
    } cases[] = {
        {[](Variable& v) { v.set_val_double(1.5, ZirDate()); }, "double"},
        {[](Variable& v) { v.set_val_int(2, ZirDate()); }, "integer"},
        {[](Variable& v) { v.set_val_str("s", ZirDate()); }, "string"},
        {[](Variable& v) { v.set_val_date(int8(5), ZirDate()); }, "date as nanoseconds"},
        {[](Variable& v) { v.set_val_date(ZirDate(5), ZirDate()); }, "date as ZirDate"},
        {[](Variable& v) { v.set_value(Tev::Expression::OperandValue(), ZirDate()); }, "whole record"},
    };
    for (const auto& c : cases) {
        Variable v(wide("v"));
        c.set(v);
        EXPECT_TRUE(v.is_value_set()) << c.what;
        EXPECT_NO_THROW(v.get_val_str()) << c.what;
    }
}

TEST(Variables, TextAndJavascriptForms)
{
    Variable v(wide("\"a b\""));
    EXPECT_EQ(written(v), "(\"a b\"=-1)") << "unset: the value held";
    v.set_val_str("x", ZirDate());
    EXPECT_EQ(written(v), "(\"a b\"=\"x\")");
    v.set_javascript_index(3);
    EXPECT_EQ(javascript_of(v), "variables[3]");
    EXPECT_EQ(v.get_javascript_file().to_string(), "TevVariable.js");
    EXPECT_EQ(v.get_category(), 0);
    EXPECT_FALSE(v.is_constant());
}
