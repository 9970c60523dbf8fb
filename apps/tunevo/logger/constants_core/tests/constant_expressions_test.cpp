// Enable expressions and validation rules over the program's constants:
// binding each type, the integer rule of enabling, rules that fail or
// cannot be evaluated, names in any letter case, and descriptions whose
// expressions do not compile.
#include "apps/tunevo/logger/constants_core/constant_expressions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace PanelProgramConstantsHelpers;
using Tev::Tavscript::Constant;

namespace {

Tev::SharedPtr<Constant> constant(const char* name, const char* value)
{
    Tev::SharedPtr<Constant> c(new Constant);
    c->name = name;
    c->value = value;
    return c;
}

ConstantExpressions expressions_of(const std::string& xml)
{
    Tev::Xml::Element element(u"");
    std::istringstream in(xml);
    element.input(in);
    ConstantExpressions expressions;
    expressions.read(element);
    return expressions;
}

std::string bound(const char* type, const char* value)
{
    Tev::Expression::Variable variable(u"x");
    try {
        bind_constant_value(variable, type, value);
    } catch (const std::exception& e) {
        return std::string("throws ") + e.what();
    }
    const auto& v = variable.get_value();
    switch (v.type) {
    case Tev::Expression::value_string: return "string " + v.string_value.to_string();
    case Tev::Expression::value_int: return "int " + std::to_string(v.int_value);
    case Tev::Expression::value_double: {
        std::ostringstream out;
        out << "double " << v.double_value;
        return out.str();
    }
    }
    return "?";
}

} // namespace

TEST(ConstantExpressions, EachTypeBindsItsValue)
{
    const struct {
        const char* type;
        const char* value;
        const char* bound;
    } rows[] = {
        {"string", "\"North site\"", "string North site"},
        {"ipaddr", "\"10.0.0.1\"", "string 10.0.0.1"},
        {"Choice", "\"Fast\"", "string Fast"},
        {"choice", "Fast", "string Fast"},
        {"bool", "-1", "int -1"},
        {"bool", "True", "int -1"},
        {"BOOL", "TRUE", "int -1"},
        {"bool", "false", "int 0"},
        {"bool", "  7 apples", "int 7"},
        {"bool", "maybe", "int 0"},
        {"long", "42", "double 42"},
        {"float", "1.5e2", "double 150"},
        {"", "2.5", "double 2.5"},
        {"float", "fast", "throws invalid floating point conversion"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(bound(row.type, row.value), row.bound) << row.type << " " << row.value;
}

TEST(ConstantExpressions, TheEnableRuleTakesTheIntegerOfTheResult)
{
    ConstantBinder binder;
    binder.add(constant("Rate", "0.5"), "float");
    binder.add(constant("Mode", "2"), "long");
    binder.add(constant("Flag", "-1"), "bool");
    binder.add(constant("Gain", "fast"), "float");   // a value that does not parse
    binder.add(constant("Site", "\"North\""), "string");
    const struct {
        const char* expression;
        bool enabled;
    } rows[] = {
        {"rate", false},            // 0.5 is cut to 0
        {"RATE * 2", true},
        {"Mode - 3", true},         // -1
        {"Mode", true},             // 2
        {"Mode = 1", false},
        {"Flag", true},
        {"Gain > 1", true},         // Gain cannot be bound
        {"Undescribed = 1", true},  // no editor sets it
        {"Mode = 1 and Undescribed", true},
        {"Site = $\"North\"", true},
        {"Site = $\"South\"", false},
        {"(", true},                // does not compile
    };
    for (const auto& row : rows) {
        ConstantExpressions e = expressions_of(std::string("<constant><enable-expr>") + row.expression +
                                               "</enable-expr></constant>");
        EXPECT_TRUE(e.has_enable()) << row.expression;
        EXPECT_EQ(e.enabled(binder), row.enabled) << row.expression;
    }
    EXPECT_TRUE(expressions_of("<constant/>").enabled(binder)) << "no expression, always enabled";
}

TEST(ConstantExpressions, ValidationStopsAtARuleThatCannotBeEvaluated)
{
    ConstantBinder binder;
    binder.add(constant("Rate", "10"), "long");
    binder.add(constant("Gain", "fast"), "float");
    ConstantExpressions e = expressions_of(
        "<constant><validate>"
        "<rule><predicate>rate &lt; 1</predicate><message>Rate too small</message></rule>"
        "<rule><predicate>RATE &gt; 5</predicate><message><![CDATA[Rate <b>too</b> large]]></message></rule>"
        "<rule><predicate>Gain &gt; 1</predicate><message>Gain too large</message></rule>"
        "<rule><predicate>1</predicate><message>never reached</message></rule>"
        "</validate></constant>");
    ASSERT_EQ(e.rule_count(), 4u);
    std::vector<StrAsc> messages{"kept"};
    EXPECT_FALSE(e.validate(binder, messages));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].to_string(), "Rate <b>too</b> large");

    binder.clear();
    binder.add(constant("rate", "3"), "long");
    messages.clear();
    EXPECT_TRUE(expressions_of("<constant><validate><r><predicate>Rate &gt; 5</predicate><message>m</message>"
                               "</r></validate></constant>")
                    .validate(binder, messages));
    EXPECT_TRUE(messages.empty());
}

TEST(ConstantExpressions, AFaultyDescriptionKeepsWhatCameBeforeTheFault)
{
    const struct {
        const char* xml;
        bool enable;
        std::size_t rules;
    } rows[] = {
        {"<constant><enable-expr>(</enable-expr><validate><r><predicate>1</predicate><message>m</message></r>"
         "</validate></constant>",
         true, 0},
        {"<constant><validate><r><predicate>1</predicate><message>a</message></r>"
         "<r><predicate>1</predicate></r><r><predicate>1</predicate><message>c</message></r></validate></constant>",
         false, 1},
        {"<constant><validate><r><predicate>1</predicate><message>a</message></r>"
         "<r><predicate>(1</predicate><message>b</message></r></validate></constant>",
         false, 1},
        {"<constant><VALIDATE><Any><PREDICATE>0</PREDICATE><Message>a</Message></Any></VALIDATE></constant>", false,
         1},
    };
    for (const auto& row : rows) {
        ConstantExpressions e = expressions_of(row.xml);
        EXPECT_EQ(e.has_enable(), row.enable) << row.xml;
        EXPECT_EQ(e.rule_count(), row.rules) << row.xml;
    }
}
