// The JavaScript rendering of the vocabulary: every registered name has its
// script file and constructor form, or none and the "unable to format"
// failure; forms that carry an argument count count while compiled; and
// Node parses what the tokens of compiled expressions write.
#include "datafiles/data_request.h"
#include "datafiles/data_sources.h"
#include "expression/expression_handler.h"
#include "expression/tests/support/expression_testing.h"
#include "expression/token_factory.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

using Tev::CountedPtr;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Token;
using Tev::Expression::TokenFactory;
using Tev::Expression::Testing::describe_current_exception;
using Tev::Expression::Testing::javascript_of;
using Tev::Expression::Testing::wide;

namespace {

// Looks a prototype up in the factory's name table. An unknown name throws, so a misspelt row in a
// table below fails with the name in the message instead of dereferencing the end iterator. The
// reference is to the token the table holds, not to a copy, so the factory must stay alive while
// it is used.
const Token& token_named(const TokenFactory& factory, const char* name)
{
    auto found = factory.get_names().find(wide(name));
    if (found == factory.get_names().end())
        throw std::logic_error(std::string("no token ") + name);
    return *found->second;
}

// A row is read in two ways, decided by file. With file null, script is only a class name:
// "AbsoluteValue" stands for the file "TevAbsoluteValue.js" and the text "new TevAbsoluteValue()".
// With file set, both strings are compared exactly as written, so script must then be the whole
// constructor text.
struct Form {
    const char* name;     // as registered
    const char* file;     // get_javascript_file
    const char* script;   // format_javascript of the prototype
};

// Every registered operator and function; where file is null the class
// follows the plain rule: "Tev" + class + ".js" and "new Tev" + class + "()",
// the class being given in script.
const Form forms[] = {
    {"ABS", nullptr, "AbsoluteValue"},
    {"ACOS", nullptr, "ArcCosine"},
    {"ASIN", nullptr, "ArcSine"},
    {"ATN", nullptr, "ArcTangent"},
    {"ATN2", nullptr, "ArcTangent2"},
    {"COS", nullptr, "Cosine"},
    {"COSH", nullptr, "HyperbolicCosine"},
    {"EXP", nullptr, "EtoPower"},
    {"FIX", nullptr, "Fix"},
    {"FRAC", nullptr, "FractionalPart"},
    {"INT", nullptr, "Int"},
    {"LN", nullptr, "NaturalLog"},
    {"LOG", nullptr, "NaturalLog"},
    {"LOG10", nullptr, "LogBase10"},
    {"RND", nullptr, "Random"},
    {"SGN", nullptr, "Sign"},
    {"SIN", nullptr, "Sine"},
    {"SINH", nullptr, "HyperbolicSine"},
    {"SQR", nullptr, "SquareRoot"},
    {"TAN", nullptr, "Tangent"},
    {"TANH", nullptr, "HyperbolicTangent"},
    {"IsFinite", nullptr, "IsFinite"},
    {"Ceiling", nullptr, "Ceiling"},
    {"Floor", nullptr, "Floor"},
    {"Round", nullptr, "Round"},
    {"IIF", nullptr, "IIF"},
    {"InStr", nullptr, "InStr"},
    {"InStrRev", nullptr, "InStrRev"},
    {"Left", nullptr, "Left"},
    {"Right", nullptr, "Right"},
    {"Mid", nullptr, "Mid"},
    {"Len", nullptr, "Len"},
    {"LTrim", nullptr, "LTrim"},
    {"RTrim", nullptr, "RTrim"},
    {"Trim", nullptr, "Trim"},
    {"Replace", nullptr, "Replace"},
    {"Space", nullptr, "Space"},
    {"StrComp", nullptr, "StrComp"},
    {"StrReverse", nullptr, "StrReverse"},
    {"FormatFloat", nullptr, "FormatFloat"},
    {"Hex", nullptr, "Hex"},
    {"HexToDec", nullptr, "HexToDec"},
    {"ToDate", nullptr, "ToDate"},
    {"ToFloat", nullptr, "ToFloat"},
    {"ToInt", nullptr, "ToInt"},
    {"FormatTime", nullptr, "FormatTime"},
    {"SystemTime", nullptr, "SystemTime"},
    {"SystemTimeGmt", nullptr, "SystemTimeGmt"},
    {"Timestamp", nullptr, "Timestamp"},
    {"SetTimestamp", nullptr, "SetTimestamp"},
    {"LocalToGmt", nullptr, "LocalToGmt"},
    {"GmtToLocal", nullptr, "GmtToLocal"},
    {"^", nullptr, "Exponentiation"},
    {"*", nullptr, "Multiplication"},
    {"/", nullptr, "Division"},
    {"+", nullptr, "Addition"},
    {"-", nullptr, "Subtraction"},
    {"(-)", nullptr, "Negation"},
    {"=", nullptr, "IsEqual"},
    {"<>", nullptr, "NotEqual"},
    {">", nullptr, "Greater"},
    {"<", nullptr, "Less"},
    {">=", nullptr, "GreaterEqual"},
    {"<=", nullptr, "LessEqual"},
    {"MOD", nullptr, "Modulo"},
    {"AND", nullptr, "AndOperator"},
    {"OR", nullptr, "OrOperator"},
    {"IMP", nullptr, "Implication"},
    {"EQV", nullptr, "Equivalence"},
    {"Last", nullptr, "Last"},
    {"ValueAtTime", nullptr, "ValueAtTime"},
    {"AvgRun", nullptr, "AvgRun"},
    {"MedianRun", nullptr, "MedianRun"},
    {"StdDev", nullptr, "StdDev"},
    {"MaxRun", nullptr, "MaxRun"},
    {"MinRun", nullptr, "MinRun"},
    {"Total", nullptr, "Total"},
    {"AvgRunOverTime", nullptr, "AvgRunOverTime"},
    {"TotalOverTime", nullptr, "TotalOverTime"},
    {"MaxRunOverTime", nullptr, "MaxRunOverTime"},
    {"MinRunOverTime", nullptr, "MinRunOverTime"},
    {"MedianRunOverTime", nullptr, "MedianRunOverTime"},
    {"StdDevOverTime", nullptr, "StdDevOverTime"},
    // The exceptions to the plain rule.
    {"CSGN", "TevNegation.js", "new TevNegation()"},
    {"PWR", "TevExponentiation.js", "new TevExponentiation()"},
    {"FormatFloatL", "TevFormatFloat.js", "new TevFormatFloat()"},
    {"NOT", "TevNot.js", "new TevNotOperator()"},
    {"XOR", "TevXorOperator.js", "new TevXorOperator()"},
    {"SelectSwitch", "TevSwitchFunction.js", "new TevSwitchFunction(0)"},
    {"AvgSpa", "TevAvgSpa.js", "new TevAvgSpa(0)"},
    {"MaxSpa", "TevMaxSpa.js", "new TevMaxSpa(0)"},
    {"MinSpa", "TevMinSpa.js", "new TevMinSpa(0)"},
    {"AvgRunOverTimeWithReset", "TevAvgRunOverTimeWithReset.js", "new TevAvgRunOverTimeWithReset(0)"},
    {"MaxRunOverTimeWithReset", "TevMaxRunOverTimeWithReset.js", "new TevMaxRunOverTimeWithReset(0)"},
    {"MinRunOverTimeWithReset", "TevMinRunOverTimeWithReset.js", "new TevMinRunOverTimeWithReset(0)"},
    {"StdDevOverTimeWithReset", "TevStdDevOverTimeWithReset.js", "new TevStdDevOverTimeWithReset(0)"},
    {"TotalOverTimeWithReset", "TevTotalOverTimeWithReset.js", "new TevTotalOverTimeWithReset(0)"},
};

// Registered names without a JavaScript form, and the text their failure names.
const std::pair<const char*, const char*> without_form[] = {
    {"(", "("},
    {")", ")"},
    {",", ","},
    {";", ";"},
    {"Alias", "Alias"},
    {"ValueSynch", "ValueSynch"},
    {"StartAtRecord", "StartAtRecord"},
    {"StartAtTime", "StartAtTime"},
    {"StartAtNewest", "StartAtNewest"},
    {"StartAfterNewest", "StartAfterNewest"},
    {"StartRelativeToNewest", "StartRelativeToNewest"},
    {"StartAtOffsetFromNewest", "StartAtOffsetFromNewest"},
    {"ReportOffset", "ReportOffset"},
};

// Runs in three passes over one factory: the names with a form, the names that must fail, and last
// a sweep over everything registered, which accepts a name missing from both tables only if it is
// an operand. A newly registered operator or function therefore fails here until it gets a row.
TEST(JavascriptTest, EveryNameHasItsFormOrFailsNamingItsText)
{
    TokenFactory factory;
    // Collects the names of both tables as they are checked, so that the sweep at the end is left
    // with only the names neither table lists.
    std::set<std::string> seen;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        seen.insert(form.name);
        const Token& token = token_named(factory, form.name);
        // For the row "LOG" this builds "TevNaturalLog.js", while for "NOT" the tabled "TevNot.js"
        // is taken as it stands. NOT needs its own row because its file and its class differ: the
        // constructor is TevNotOperator.
        const std::string file = form.file ? form.file : std::string("Tev") + form.script + ".js";
        const std::string script = form.file ? form.script : std::string("new Tev") + form.script + "()";
        EXPECT_EQ(token.get_javascript_file().to_string(), file);
        EXPECT_EQ(javascript_of(token), script);
    }
    // These names must report an empty file name as well as fail to render. The failure is
    // compared as text, in the form of exception type, colon and message, so no exception reaches
    // this loop.
    for (const auto& [name, text] : without_form) {
        SCOPED_TRACE(name);
        seen.insert(name);
        const Token& token = token_named(factory, name);
        EXPECT_TRUE(token.get_javascript_file().empty());
        EXPECT_EQ(javascript_of(token),
                  std::string("invalid_argument: unable to format \"") + text + "\" as Javascript");
    }
    // Nothing registered escapes the tables; named constants render as
    // constants (their values are the constant tests' concern).
    for (const auto& [name, token] : factory.get_names()) {
        // The table's names are wide strings while seen holds narrow ones, so each name is
        // converted before the two can be compared.
        const std::string utf8 = name.to_utf8().to_string();
        if (seen.count(utf8) != 0)
            continue;
        SCOPED_TRACE(utf8);
        // Reached only by names in neither table. An operand here is a named constant; anything
        // else is an operator or function without a row, and the assertion ends the test with its
        // name in the trace.
        ASSERT_TRUE(token->as_operand() != nullptr) << "no JavaScript form tabled";
        EXPECT_EQ(token->get_javascript_file().to_string(), "TevConstant.js");
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix. What follows the bracket, the constant's value, is left unchecked.
        EXPECT_EQ(javascript_of(*token).rfind("new TevConstant(", 0), 0U);
    }
}

// The functions whose constructor takes the argument count written in the
// call, counted while the expression is compiled. A clone of a counting
// function starts from 0; one of a statistic with reset keeps the count.
TEST(JavascriptTest, CountedArgumentsAreWrittenAsCompiled)
{
    // The field compiled is the rendering of the call's own token after compiling, and clone is
    // the rendering of a copy taken from that token.
    struct Case {
        const char* text;
        const char* compiled;
        const char* clone;
    };
    // Only a call's own arguments count. In "MinSpa(a, SelectSwitch(a, 1, 2), b)" the commas
    // inside the inner call belong to SelectSwitch, so MinSpa is written with 3 and not 5. The two
    // rows with a reset show the clone keeping its 3 or 4 where the others fall back to 0.
    const Case cases[] = {
        {"SelectSwitch(a = 1, 2, a = 3, 4, 5)", "new TevSwitchFunction(5)", "new TevSwitchFunction(0)"},
        {"AvgSpa(a, b, c)", "new TevAvgSpa(3)", "new TevAvgSpa(0)"},
        {"MaxSpa(a)", "new TevMaxSpa(1)", "new TevMaxSpa(0)"},
        {"MinSpa(a, SelectSwitch(a, 1, 2), b)", "new TevMinSpa(3)", "new TevMinSpa(0)"},
        {"TotalOverTimeWithReset(a, t, RESET_DAILY)", "new TevTotalOverTimeWithReset(3)",
         "new TevTotalOverTimeWithReset(3)"},
        {"AvgRunOverTimeWithReset(a, t, RESET_CUSTOM, f)", "new TevAvgRunOverTimeWithReset(4)",
         "new TevAvgRunOverTimeWithReset(4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExpressionHandler handler;
        handler.compile(wide(c.text));
        // Compiled tokens stand in postfix order, operands before the function that takes them, so
        // the outermost call is the last token. The reference is into the handler's list and is
        // good only while this handler lives and is not compiled again.
        const Token& last = *handler.get_tokens().back();
        EXPECT_EQ(javascript_of(last), c.compiled);
        EXPECT_EQ(javascript_of(*last.clone()), c.clone);
    }
}

// Every token of compiled expressions, rendered, is one JavaScript
// expression to Node.
TEST(JavascriptTest, NodeParsesEveryRenderedToken)
{
    // The check needs a real JavaScript parser, so a machine without Node skips the test instead
    // of failing it.
    if (!Tev::Testing::have_program("node"))
        GTEST_SKIP() << "node is not installed (nodejs)";
    // These texts are compiled and rendered but never evaluated, so variables need no values and
    // operand types may be mixed freely, as in adding Len(s) to Left(s, 1). The string constants
    // include a backslash, an empty string and a character outside ASCII, which the rendering has
    // to write as valid JavaScript literals.
    const char* const texts[] = {
        "(a^2/SIN(2*PI/b))-a/2",
        "NOT a OR b XOR c AND d IMP e EQV f",
        "a = 1 OR a <> 2 OR a < 3 OR a <= 4 OR a > 5 OR a >= 6",
        "-a + b - c * d / e MOD 3",
        "CSGN(a) + PWR(a, 2) + ABS(a) + SGN(a) + INT(a) + FIX(a) + FRAC(a) + Ceiling(a) + Floor(a) + Round(a, 2)",
        "SQR(a) + EXP(a) + LN(a) + LOG(a) + LOG10(a) + COS(a) + TAN(a) + ASIN(a) + ACOS(a) + ATN(a) + ATN2(a, b)",
        "SINH(a) + COSH(a) + TANH(a) + RND + IsFinite(a)",
        "Len(s) + Left(s, 1) + Right(s, 1) + Mid(s, 1, 2) + LTrim(s) + RTrim(s) + Trim(s) + Space(2)",
        "StrReverse(s) + StrComp(s, $\"x\") + InStr(1, s, $\"c:\\dir\") + InStrRev(1, s, $\"\") + Replace(s, $\"a\", "
        "$\"b\", 1, -1)",
        "FormatFloat(a, $\"%g\") + FormatFloatL(a, $\"%g\") + Hex(a) + HexToDec(s)",
        "SystemTime + SystemTimeGmt + Timestamp(a) + SetTimestamp(a, t) + LocalToGmt(t) + GmtToLocal(t)",
        "FormatTime(t, $\"%Y\") + ToDate(s) + ToFloat(s) + ToInt(s)",
        "IIF(a, 1, 2) + SelectSwitch(a = 1, 2, 3)",
        "NOPLOT + NAN + INF + -INF + TRUE + FALSE + e + nsecPerSec + 2.5 + 3.0 + &HFF + $\"ü\\\\\"",
        "AvgRun(a, 10) + MedianRun(a, 10) + StdDev(a, 10) + MaxRun(a) + MinRun(a) + Total(a)",
        "AvgRunOverTime(a, t, nsecPerMin) + TotalOverTime(a, t, 10) + MaxRunOverTime(a, t, 10)",
        "MinRunOverTime(a, t, 10) + MedianRunOverTime(a, t, 10) + StdDevOverTime(a, t, 10)",
        "AvgSpa(a, b) + MaxSpa(a, b, c) + MinSpa(a) + Last(a) + ValueAtTime(a, t, 10, -1)",
        "AvgRunOverTimeWithReset(a, t, RESET_DAILY) + MaxRunOverTimeWithReset(a, t, RESET_CUSTOM, f)",
        "MinRunOverTimeWithReset(a, t, 1) + StdDevOverTimeWithReset(a, t, 2) + TotalOverTimeWithReset(a, t, 3)",
    };
    // Holds one rendered token per line for all the texts together, so Node is started only once.
    // The count is kept alongside to be held against the number of lines the script saw: a token
    // rendered as nothing would be skipped there, and one containing a line break would be counted
    // twice, and either makes the totals differ.
    std::string lines;
    std::size_t count = 0;
    for (const char* text : texts) {
        ExpressionHandler handler;
        handler.compile(wide(text));
        // Each text has its own handler, so the indices start again from 0. They are all set
        // before the first token is rendered, since a variable may stand anywhere in the list.
        int4 index = 0;
        for (const auto& [name, variable] : handler.get_variables())
            variable->set_javascript_index(index++);
        for (const auto& token : handler.get_tokens()) {
            std::ostringstream out;
            token->format_javascript(out);
            lines += out.str() + "\n";
            ++count;
        }
    }
    // Each line must be one expression: wrapping it in parentheses and a
    // function body would fail for a statement list or a stray bracket.
    const char* const check = R"(
let text = require('fs').readFileSync(0, 'utf8');
let bad = 0, count = 0;
for (const line of text.split('\n')) {
  if (line === '') continue;
  ++count;
  try { new Function('variables', 'return (' + line + '\n);'); }
  catch (e) { ++bad; console.log('not an expression: ' + line + ' (' + e.message + ')'); }
}
console.log(count + ' parsed, ' + bad + ' refused');
)";
    // The script reads file descriptor 0, which is where the rendered lines are sent. Building a
    // Function parses its body without running it, so names such as the Tev classes need not exist
    // in Node. The line break the script puts before the closing bracket keeps a trailing line
    // comment in a rendering from swallowing that bracket.
    auto node = Tev::Testing::run_process({"node", "-e", check}, lines);
    // A refused line is caught inside the script and leaves the exit code at 0. Another code means
    // that the script itself failed, and its error output is then shown.
    ASSERT_EQ(node.exit_code, 0) << node.err;
    // The whole output is compared, so a refused line, printed ahead of the totals, both fails the
    // test and appears in the message with Node's reason.
    EXPECT_EQ(node.out, std::to_string(count) + " parsed, 0 refused\n");
}

} // namespace

namespace {

// A source that breaks "name:a.b.c" into "name", then a, b and c, the last
// of kind 6 (a column) when it ends in ")", else 3.
class DottedSource : public Veyra::DataSources::SourceBase {
public:
    // The name matches the prefix of the URIs used below: those starting with "server:" reach this
    // source, while "elsewhere:" finds none.
    StrUni get_name() const override { return StrUni(u"server"); }
    // For "server:st.tab.col(2)" the parts are "server" with 1, "st" with 2, "tab" with 2 and
    // "col(2)" with 6. For "server:st.tab" they are "server" with 1, "st" with 2 and "tab" with 3.
    void breakdown_uri(Veyra::DataSources::UriParts& parts, const StrUni& uri) const override
    {
        const std::string text = uri.to_utf8().to_string();
        parts.push_back({StrUni(u"server"), 1});
        // Without a colon, find gives npos, and adding 1 wraps to 0, so the whole text would be
        // kept.
        std::string rest = text.substr(text.find(':') + 1);
        for (std::size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1))
            parts.push_back({wide(rest.substr(0, dot).c_str()), 2});
        // The loop has removed everything up to the last dot. What is left must not be empty,
        // because back() needs a character, so a URI given to this source has to end in a name.
        parts.push_back({wide(rest.c_str()), rest.back() == ')' ? 6U : 3U});
    }
};

// Checks the form that names a variable by its data source. The last part of the URI becomes the
// first argument, and the second is true when that part is a column. Whatever cannot be traced to
// a source is written as null.
TEST(JavascriptTest, DataSourceFormOfAVariable)
{
    using Tev::Expression::Variable;
    using Veyra::DataSources::Manager;
    using Veyra::DataSources::Request;
    CountedPtr<Manager> manager(new Manager);
    manager->add_source(Veyra::DataSources::SourceHandle(new DottedSource));
    // Renders a fresh variable for each URI, so no request carries over from one check to the
    // next. A null pointer leaves the variable without a request at all.
    auto source_form = [&](const char* uri) {
        Variable variable(wide("v"));
        if (uri != nullptr)
            variable.set_request(Tev::SharedPtr<Request>(new Request(nullptr, wide(uri))));
        std::ostringstream out;
        variable.format_javascript_source(manager, out);
        return out.str();
    };
    EXPECT_EQ(source_form(nullptr), "null");
    EXPECT_EQ(source_form("elsewhere:st.tab.col(2)"), "null");
    EXPECT_EQ(source_form("server:st.tab.col(2)"), "new TevVariable(\"col(2)\", true)");
    EXPECT_EQ(source_form("server:st.tab"), "new TevVariable(\"tab\", false)");
    EXPECT_EQ(source_form("server:st.a\"b\\c\xc3\xa4(1)"), "new TevVariable(\"a\\\"b\\\\c\\u00e4(1)\", true)");
    Variable variable(wide("v"));
    std::ostringstream out;
    // A null manager throws even though this variable has no request, the case in which a real
    // manager yields "null".
    EXPECT_THROW(variable.format_javascript_source(CountedPtr<Manager>(), out),
                 Tev::SharedPtrException<Manager>);
}

} // namespace
