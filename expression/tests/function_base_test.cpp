// The function vocabulary (names, listing facts, shared and cloned tokens)
// and the steps every built-in function shares: the stack-size check that
// leaves the stack alone, the operand check, and arguments that stay removed
// after a failure.
#include "expression/function_base.h"

#include "expression/conditional_functions.h"
#include "expression/expression_handler.h"
#include "expression/punctuation.h"
#include "expression/tests/support/expression_testing.h"
#include "expression/token_factory.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using Tev::CountedPtr;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Function;
using Tev::Expression::OperandStack;
using Tev::Expression::Token;
using Tev::Expression::TokenFactory;
using Tev::Expression::Testing::describe_current_exception;
using Tev::Expression::Testing::expect_outcomes;
using Tev::Expression::Testing::OutcomeCase;
using Tev::Expression::Testing::outcome;
using Tev::Expression::Testing::text_of;
using Tev::Expression::Testing::wide;

namespace {

std::string name_at(const Function& function, int4 index)
{
    try {
        return function.get_argument_name(index).to_utf8().to_string();
    } catch (...) {
        return describe_current_exception();
    }
}

const Function& function_named(const TokenFactory& factory, const char* name)
{
    auto found = factory.get_names().find(wide(name));
    if (found == factory.get_names().end() || !found->second->is_function())
        throw std::logic_error(std::string("no function ") + name);
    return static_cast<const Function&>(*found->second);
}

struct Listing {
    const char* name;
    const char* text;    // what format writes
    int category;
    int count;
    int max;
    const char* names;   // of indexes 0 to count - 1, joined by "|"
    int kind;            // of every index
    const char* beyond;  // the name of index count, or the exception
    // Where indexes differ: the kinds of indexes 0 to count + 1, joined by "|".
    const char* kinds = nullptr;
};

const char* const invalid_index = "invalid_argument: invalid argument index";

const Listing listings[] = {
    {"ABS", "ABS", 8, 1, 1, "number", 0, invalid_index},
    {"ACOS", "ACOS", 8, 1, 1, "number", 0, invalid_index},
    {"ASIN", "ASIN", 8, 1, 1, "number", 0, invalid_index},
    {"ATN", "ATN", 8, 1, 1, "number", 0, invalid_index},
    {"ATN2", "ATN2", 8, 2, 2, "y|x", 0, invalid_index},
    {"COS", "COS", 8, 1, 1, "angle", 0, invalid_index},
    {"COSH", "COSH", 8, 1, 1, "angle", 0, invalid_index},
    {"CSGN", "CSGN", 8, 1, 1, "number", 2, invalid_index},
    {"EXP", "EXP", 8, 1, 1, "exponent", 0, invalid_index},
    {"FIX", "FIX", 8, 1, 1, "number", 0, invalid_index},
    {"FRAC", "FRAC", 8, 1, 1, "number", 0, invalid_index},
    {"INT", "INT", 8, 1, 1, "number", 0, invalid_index},
    {"LN", "LN", 8, 1, 1, "number", 0, invalid_index},
    {"LOG", "LOG", 8, 1, 1, "number", 0, invalid_index},
    {"LOG10", "LOG10", 8, 1, 1, "number", 0, invalid_index},
    {"PWR", "PWR", 8, 2, 2, "base|exponent", 2, ""},
    {"RND", "RND", 8, 0, 0, "", 0, invalid_index},
    {"SGN", "SGN", 8, 1, 1, "number", 0, invalid_index},
    {"SIN", "SIN", 8, 1, 1, "angle", 0, invalid_index},
    {"SINH", "SINH", 8, 1, 1, "angle", 0, invalid_index},
    {"SQR", "SQR", 8, 1, 1, "number", 0, invalid_index},
    {"TAN", "TAN", 8, 1, 1, "angle", 0, invalid_index},
    {"TANH", "TANH", 8, 1, 1, "angle", 0, invalid_index},
    {"IsFinite", "IsFinite", 8, 1, 1, "value", 0, invalid_index},
    {"Ceiling", "CEILING", 8, 1, 1, "number", 0, invalid_index},
    {"Floor", "FLOOR", 8, 1, 1, "number", 0, invalid_index},
    {"Round", "ROUND", 8, 2, 2, "number|decimalPlaces", 0, invalid_index},
    {"IIF", "IIF", 9, 3, 3, "predicate|trueValue|falseValue", 0, invalid_index},
    {"SelectSwitch", "SelectSwitch", 9, 3, -1, "predicate|value|defaultValue", 0, "defaultValue"},
    {"FormatFloat", "FormatFloat", 10, 2, 2, "value|format", 0, invalid_index},
    {"FormatFloatL", "FormatFloatL", 10, 2, 2, "value|format", 0, invalid_index},
    {"Hex", "Hex", 10, 1, 1, "number", 0, invalid_index},
    {"HexToDec", "HexToDec", 10, 1, 1, "string", 0, invalid_index},
    {"InStr", "InStr", 10, 3, 3, "start|source|pattern", 0, invalid_index},
    {"InStrRev", "InStrRev", 10, 3, 3, "start|source|pattern", 0, invalid_index},
    {"Left", "Left", 10, 2, 2, "source|count", 0, invalid_index},
    {"Right", "Right", 10, 2, 2, "source|count", 0, invalid_index},
    {"Mid", "Mid", 10, 3, 3, "source|start|count", 0, invalid_index},
    {"Len", "Len", 10, 1, 1, "string", 0, invalid_index},
    {"LTrim", "LTrim", 10, 1, 1, "source", 0, invalid_index},
    {"RTrim", "RTrim", 10, 1, 1, "source", 0, invalid_index},
    {"Trim", "Trim", 10, 1, 1, "source", 0, invalid_index},
    {"Replace", "Replace", 10, 5, 5, "source|pattern|replacement|start|count", 0, invalid_index},
    {"Space", "Space", 10, 1, 1, "count", 0, invalid_index},
    {"StrComp", "StrComp", 10, 2, 2, "string1|string2", 0, invalid_index},
    {"StrReverse", "StrReverse", 10, 1, 1, "source", 0, invalid_index},
    {"ToDate", "ToDate", 11, 1, 1, "value", 0, "invalid_argument: unsupported argument index"},
    {"ToFloat", "ToFloat", 11, 1, 1, "value", 0, invalid_index},
    {"ToInt", "ToInt", 11, 1, 1, "value", 0, invalid_index},
    {"FormatTime", "FormatTime", 12, 2, 2, "time|format", 0, invalid_index},
    {"SystemTime", "SystemTime", 12, 0, 0, "", 0, invalid_index},
    {"SystemTimeGmt", "SystemTimeGmt", 12, 0, 0, "", 0, invalid_index},
    {"Timestamp", "Timestamp", 12, 1, 1, "value", 0, invalid_index},
    {"SetTimestamp", "SetTimestamp", 12, 2, 2, "value|value_timestamp", 0, invalid_index},
    {"LocalToGmt", "LocalToGmt", 12, 1, 1, "valueTimestamp", 0, "valueTimestamp"},
    {"GmtToLocal", "GmtToLocal", 12, 1, 1, "valueTimestamp", 0, "valueTimestamp"},
    {"Alias", "Alias", 5, 2, 2, "name|variable", 0, invalid_index},
    {"ValueSynch", "ValueSynch", 5, 2, 2, "name|variable", 0, invalid_index},
    {"AvgRun", "AvgRun", 13, 2, 2, "number|count", 0, invalid_index},
    {"MedianRun", "MedianRun", 13, 2, 2, "number|count", 0, invalid_index},
    {"StdDev", "StdDev", 13, 2, 2, "number|count", 0, invalid_index},
    {"MaxRun", "MaxRun", 13, 1, 1, "number", 0, invalid_index},
    {"MinRun", "MinRun", 13, 1, 1, "number", 0, invalid_index},
    {"Total", "Total", 13, 1, 1, "number", 0, invalid_index},
    {"AvgRunOverTime", "AvgRunOverTime", 13, 3, 3, "number|valueTimestamp|interval", 0, invalid_index},
    {"TotalOverTime", "TotalOverTime", 13, 3, 3, "number|valueTimestamp|interval", 0, invalid_index},
    {"MaxRunOverTime", "MaxRunOverTime", 13, 3, 3, "number|valueTimestamp|interval", 0, invalid_index},
    {"MinRunOverTime", "MinRunOverTime", 13, 3, 3, "number|valueTimestamp|interval", 0, invalid_index},
    {"MedianRunOverTime", "MedianRunOverTime", 13, 3, 3, "number|valueTimestamp|interval", 0, invalid_index},
    {"StdDevOverTime", "StdDevOverTime", 13, 3, 3, "number|valueTimestamp|interval", 0, invalid_index},
    {"AvgSpa", "AvgSpa", 13, 2, -1, "number|number", 0, "number"},
    {"MaxSpa", "MaxSpa", 13, 1, -1, "number", 0, "number"},
    {"MinSpa", "MinSpa", 13, 1, -1, "number", 0, "number"},
    {"Last", "Last", 13, 1, 1, "value", 0, invalid_index},
    {"ValueAtTime", "ValueAtTime", 13, 4, 4, "value|valueTimestamp|interval|defaultValue", 0, invalid_index},
    {"AvgRunOverTimeWithReset", "AvgRunOverTimeWithReset", 13, 3, 4, "number|valueTimestamp|resetOption", 0,
     "resetFlag"},
    {"TotalOverTimeWithReset", "TotalOverTimeWithReset", 13, 3, 4, "number|valueTimestamp|resetOption", 0,
     "resetFlag"},
    {"MaxRunOverTimeWithReset", "MaxRunOverTimeWithReset", 13, 3, 4, "number|valueTimestamp|resetOption", 0,
     "resetFlag"},
    {"MinRunOverTimeWithReset", "MinRunOverTimeWithReset", 13, 3, 4, "number|valueTimestamp|resetOption", 0,
     "resetFlag"},
    {"StdDevOverTimeWithReset", "StdDevOverTimeWithReset", 13, 3, 4, "number|valueTimestamp|resetOption", 0,
     "resetFlag"},
    {"StartAtRecord", "StartAtRecord", 6, 3, 3, "fileMark|recordNo|orderOption", 0, invalid_index, "2|2|3|2|2"},
    {"StartAtTime", "StartAtTime", 6, 2, 2, "time|orderOption", 0, invalid_index, "1|3|1|1"},
    {"StartAtNewest", "StartAtNewest", 6, 1, 1, "orderOption", 0, invalid_index, "3|3|3"},
    {"StartAfterNewest", "StartAfterNewest", 6, 1, 1, "orderOption", 0, invalid_index, "3|3|3"},
    {"StartRelativeToNewest", "StartRelativeToNewest", 6, 2, 2, "interval|orderOption", 0, invalid_index, "2|3|2|2"},
    {"StartAtOffsetFromNewest", "StartAtOffsetFromNewest", 6, 2, 2, "count|orderOption", 0, invalid_index,
     "2|3|2|2"},
    {"ReportOffset", "ReportOffset", 6, 1, 1, "interval", 0, invalid_index, "2|2|2"},
};

} // namespace

TEST(FunctionVocabulary, ListingFactsOfEveryName)
{
    TokenFactory factory;
    for (const Listing& row : listings) {
        SCOPED_TRACE(row.name);
        const Function& function = function_named(factory, row.name);
        EXPECT_TRUE(function.is_operator());
        EXPECT_EQ(function.get_precedence(), 7);
        EXPECT_EQ(text_of(function), row.text);
        EXPECT_EQ(function.get_category(), row.category);
        EXPECT_EQ(function.get_argument_count(), row.count);
        EXPECT_EQ(function.get_max_argument_count(), row.max);
        std::string names;
        for (int4 i = 0; i < row.count; ++i)
            names += (i ? "|" : "") + name_at(function, i);
        EXPECT_EQ(names, row.names);
        EXPECT_EQ(name_at(function, row.count), row.beyond);
        std::string kinds;
        for (int4 i = 0; i <= row.count + 1; ++i)
            kinds += (i ? "|" : "") + std::to_string(row.kinds ? function.get_argument_type(i) : row.kind);
        std::string want_kinds;
        for (int4 i = 0; i <= row.count + 1; ++i)
            want_kinds += (i ? "|" : "") + std::to_string(row.kind);
        EXPECT_EQ(kinds, row.kinds ? row.kinds : want_kinds);
        if (!row.kinds) {
            for (int4 i = 0; i <= row.count + 1; ++i)
                EXPECT_EQ(function.get_argument_type(i), row.kind) << "index " << i;
        }
        EXPECT_EQ(function.is_record_selector(), row.category == 6);
        EXPECT_EQ(function.runs_once(), row.category == 6 || row.category == 5);
        EXPECT_EQ(function.is_alias(), std::string(row.name) == "Alias");
        EXPECT_EQ(function.is_value_synch(), std::string(row.name) == "ValueSynch");
        EXPECT_EQ(function.has_state(), row.category == 13 || std::string(row.name) == "SelectSwitch");
        auto copy = function.clone();
        EXPECT_EQ(text_of(*copy), row.text) << "a clone writes the same name";
    }
}

TEST(FunctionVocabulary, IndexesOutsideTheNames)
{
    TokenFactory factory;
    struct Case {
        const char* name;
        int4 index;
        const char* answer;
    } cases[] = {
        {"ABS", -1, invalid_index},
        {"RND", 0, invalid_index},
        {"SystemTime", 0, invalid_index},
        {"SystemTimeGmt", 0, invalid_index},
        {"PWR", 7, ""},
        {"PWR", -1, invalid_index},
        {"LocalToGmt", -1, "valueTimestamp"},
        {"GmtToLocal", 9, "valueTimestamp"},
        {"ToDate", -1, "invalid_argument: unsupported argument index"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(name_at(function_named(factory, c.name), c.index), c.answer) << c.name << " index " << c.index;
}

TEST(FunctionVocabulary, TheRegisteredFunctionsAreExactlyTheListedOnes)
{
    TokenFactory factory;
    std::set<std::string> listed, registered;
    for (const Listing& row : listings)
        listed.insert(Tev::StrAsc(row.name).to_string());
    for (const auto& [name, token] : factory.get_names())
        if (token->is_function())
            registered.insert(name.to_utf8().to_string());
    EXPECT_EQ(registered, listed);
}

TEST(FunctionVocabulary, NamesInAnyCaseSwitchIsAVariableLogIsNatural)
{
    const OutcomeCase cases[] = {
        {"abs(-2)", "int 2"},
        {"Iif(1, 2, 3)", "int 2"},
        {"selectswitch(0, 1, 2)", "int 2"},
        {"LOG(1)", "double 0"},
        {"log(e ^ 2) > 1.99 AND log(e ^ 2) < 2.01", "int -1"},
        {"ln(1)", "double 0"},
        {"Switch", "invalid_argument: variable value not set"},
        {"Switch(1, 2, 3)", "ExcInvalidState"},   // a variable followed by its parenthesised list
    };
    expect_outcomes(cases);
    ExpressionHandler handler;
    handler.compile(wide("switch + LOG(1)"));
    EXPECT_EQ(handler.get_variables().size(), 1u);
}

TEST(FunctionVocabulary, StatelessFunctionsSharedSwitchesCloned)
{
    TokenFactory factory;
    CountedPtr<Token> none;
    auto abs_a = factory.make_token(none, wide("ABS"), 0);
    auto abs_b = factory.make_token(none, wide("abs"), 0);
    EXPECT_EQ(abs_a.get(), abs_b.get());
    auto switch_a = factory.make_token(none, wide("SelectSwitch"), 0);
    auto switch_b = factory.make_token(none, wide("SelectSwitch"), 0);
    EXPECT_NE(switch_a.get(), switch_b.get());
    EXPECT_NE(switch_a.get(), factory.get_names().at(wide("SelectSwitch")).get());

    // Two expressions on one factory count their own arguments.
    ExpressionHandler five(&factory), three(&factory);
    five.compile(wide("SelectSwitch(0, 1, 0, 2, 3)"));
    three.compile(wide("SelectSwitch(1, 7, 8)"));
    EXPECT_EQ(Tev::Expression::Testing::evaluation(five), "int 3");
    EXPECT_EQ(Tev::Expression::Testing::evaluation(three), "int 7");
}

TEST(FunctionVocabulary, SwitchArgumentNamesFollowTheCount)
{
    Tev::Expression::Switch fresh;
    Tev::Expression::Switch counted;
    counted.on_left_paren();
    counted.on_comma();
    counted.on_comma();
    counted.on_comma();
    counted.on_comma();   // five arguments
    const char* const want[] = {"predicate_i", "value_i", "predicate_i", "value_i", "default_value", "value_i"};
    for (int4 i = 0; i < 6; ++i)
        EXPECT_EQ(name_at(counted, i), want[i]) << i;
    EXPECT_EQ(name_at(fresh, 5), "defaultValue");
    auto copy = counted.clone();
    EXPECT_EQ(name_at(static_cast<const Function&>(*copy), 1), "value") << "a clone starts uncounted";
}

// ---- The common rules ------------------------------------------------------------------------

namespace {

// What a function does with one entry fewer than it needs.
struct ShortStack {
    const char* name;
    std::size_t needed;
    const char* outcome;
};

const ShortStack short_stacks[] = {
    {"ABS", 1, "MsgExcept: Unable to perform ABS, stack size must be >= 1 to perform unary operations"},
    {"SGN", 1, "MsgExcept: Unable to perform SIGN, stack size must be >= 1 to perform unary operations"},
    {"INT", 1, "MsgExcept: Unable to perform INT, stack size must be >= 1 to perform unary operations"},
    {"FIX", 1, "MsgExcept: Unable to perform FIX, stack size must be >= 1 to perform unary operations"},
    {"FRAC", 1, "MsgExcept: Unable to perform FRAC, stack size must be >= 1 to perform unary operations"},
    {"IsFinite", 1, "MsgExcept: Unable to perform IsFinite, stack size must be >= 1 to perform unary operations"},
    {"SQR", 1, "MsgExcept: Unable to perform SQR, stack size must be >= 1 to perform unary operations"},
    {"EXP", 1, "MsgExcept: Unable to perform EXP, stack size must be >= 1 to perform unary operations"},
    {"LN", 1, "MsgExcept: Unable to perform LOG, stack size must be >= 1 to perform unary operations"},
    {"LOG", 1, "MsgExcept: Unable to perform LOG, stack size must be >= 1 to perform unary operations"},
    {"LOG10", 1, "MsgExcept: Unable to perform LOG10, stack size must be >= 1 to perform unary operations"},
    {"SIN", 1, "MsgExcept: Unable to perform SIN, stack size must be >= 1 to perform unary operations"},
    {"COS", 1, "MsgExcept: Unable to perform COS, stack size must be >= 1 to perform unary operations"},
    {"TAN", 1, "MsgExcept: Unable to perform TAN, stack size must be >= 1 to perform unary operations"},
    {"ASIN", 1, "MsgExcept: Unable to perform ASIN, stack size must be >= 1 to perform unary operations"},
    {"ACOS", 1, "MsgExcept: Unable to perform ACOS, stack size must be >= 1 to perform unary operations"},
    {"ATN", 1, "MsgExcept: Unable to perform ATN, stack size must be >= 1 to perform unary operations"},
    {"SINH", 1, "MsgExcept: Unable to perform SINH, stack size must be >= 1 to perform unary operations"},
    {"COSH", 1, "MsgExcept: Unable to perform COSH, stack size must be >= 1 to perform unary operations"},
    {"TANH", 1, "MsgExcept: Unable to perform TANH, stack size must be >= 1 to perform unary operations"},
    {"ATN2", 2, "MsgExcept: Unable to perform ATN2, stack size must be >= 2 to perform binary operations"},
    {"Ceiling", 1, "invalid_argument: Ceiling() requires one argument"},
    {"Floor", 1, "invalid_argument: Floor() requires one argument"},
    {"Round", 2, "invalid_argument: Round(val, deci) requires two arguments"},
    {"CSGN", 1, "MsgExcept: Unable to perform negation, stack size must be >= 1 to perform binary operations"},
    {"PWR", 2, "MsgExcept: Unable to perform Exponentiation, stack size must be >= 2 to perform binary operations"},
    {"Len", 1, "MsgExcept: Len() requires one parameter"},
    {"Left", 2, "MsgExcept: Left() requires two parameters"},
    {"Right", 2, "MsgExcept: Right() requires two paremeters"},
    {"Mid", 3, "MsgExcept: Mid() requires three parameters"},
    {"LTrim", 1, "MsgExcept: LTrim() requires one parameter"},
    {"RTrim", 1, "MsgExcept: RTrim requires one parameter"},
    {"Trim", 1, "MsgExcept: Trim() requires one parameter"},
    {"Space", 1, "MsgExcept: Space() requires one parameter"},
    {"StrReverse", 1, "MsgExcept: StrReverse() requires one parameter"},
    {"StrComp", 2, "MsgExcept: two operands required for StrComp()"},
    {"InStr", 3, "MsgExcept: InStr requires three operands"},
    {"InStrRev", 3, "MsgExcept: InStrRev(offset, search, pattern) requires three operands"},
    {"Replace", 5, "MsgExcept: Replace requires five parameters"},
    {"Timestamp", 1, "MsgExcept: Timestamp requires one parameter"},
    {"SetTimestamp", 2, "invalid_argument: SetTimestamp(value, timestamp) requires two values"},
    {"LocalToGmt", 1, "invalid_argument: LocalToGmt() requires one operand"},
    {"GmtToLocal", 1, "invalid_argument: GmtToLocal() requires one operand"},
    {"FormatTime", 2, "invalid_argument: FormatTime() requires two parameters"},
    {"ToDate", 1, "invalid_argument: ToDate() requires one parameter"},
    {"ToFloat", 1, "invalid_argument: ToFloat() requires one parameter"},
    {"ToInt", 1, "invalid_argument: ToInt() requires one parameter"},
    {"FormatFloat", 2, "MsgExcept: FormatFloat() requires two parameters"},
    {"FormatFloatL", 2, "MsgExcept: FormatFloat() requires two parameters"},
    {"Hex", 1, "invalid_argument: Hex(int) requires one integer argument"},
    {"HexToDec", 1, "invalid_argument: HexToDec(str) requires one string argument"},
    {"IIF", 3, "MsgExcept: Unable to perform IIF, stack size must be >= 3 to perform tertiary operations"},
};

std::string run(Token& token, OperandStack& stack)
{
    ExpressionHandler handler;
    try {
        token.evaluate(stack, handler);
        return "pushed";
    } catch (...) {
        return describe_current_exception();
    }
}

CountedPtr<Token> double_token(double value)
{
    return CountedPtr<Token>(new Tev::Expression::Constant(value, StrUni(), 0));
}

} // namespace

TEST(FunctionRules, AShortStackFailsAndStaysAsItWas)
{
    TokenFactory factory;
    for (const ShortStack& row : short_stacks) {
        SCOPED_TRACE(row.name);
        auto token = factory.make_token({}, wide(row.name), 0);
        OperandStack stack;
        for (std::size_t i = 1; i < row.needed; ++i)
            stack.push(double_token(double(i)));
        EXPECT_EQ(run(*token, stack), row.outcome);
        EXPECT_EQ(stack.size(), row.needed - 1);
        // Compiled with too few arguments, the same text comes out.
        std::string call = std::string(row.name) + "(";
        for (std::size_t i = 1; i < row.needed; ++i)
            call += i > 1 ? ", 1" : "1";
        EXPECT_EQ(outcome((call + ")").c_str()), row.outcome);
    }
}

TEST(FunctionRules, SwitchCountChecks)
{
    const OutcomeCase cases[] = {
        {"SelectSwitch(1, 2)", "invalid_argument: Switch(): missing default value"},
        {"SelectSwitch(5)", "invalid_argument: Switch() requires at least one predicate, value, and default value"},
        {"SelectSwitch", "invalid_argument: Switch(): missing default value"},   // counted 0
        {"1 + SelectSwitch", "invalid_argument: Switch(): missing default value"},
    };
    expect_outcomes(cases);

    // Five arguments counted, four on the stack: refused, the stack kept.
    Tev::Expression::Switch token;
    token.on_left_paren();
    for (int i = 0; i < 4; ++i)
        token.on_comma();
    OperandStack stack;
    for (int i = 0; i < 4; ++i)
        stack.push(double_token(i));
    EXPECT_EQ(run(token, stack), "invalid_argument: Switch() requires at least 5 arguments");
    EXPECT_EQ(stack.size(), 4u);
}

TEST(FunctionRules, AnEntryThatIsNoOperandFailsWithTheSyntaxTextAndIsRemoved)
{
    struct Case {
        const char* name;
        std::size_t arguments;
        const char* outcome;
    } cases[] = {
        {"ABS", 1, "MsgExcept: Expression syntax error - unable to perform ABS"},
        {"SGN", 1, "MsgExcept: Expression syntax error - unable to perform SIGN"},
        {"FRAC", 1, "MsgExcept: Expression syntax error - unable to perform FRAC"},
        {"IsFinite", 1, "MsgExcept: Expression syntax error - unable to perform IsFinite"},
        {"ASIN", 1, "MsgExcept: Expression syntax error - unable to perform ASIN"},
        {"ACOS", 1, "MsgExcept: Expression syntax error - unable to perform ACOS"},
        {"ATN", 1, "MsgExcept: Expression syntax error - unable to perform ATAN"},
        {"ATN2", 2, "MsgExcept: Expression syntax error - unable to perform ATAN2"},
        {"ToDate", 1, "invalid_argument: Expression syntax error - unable to perform ToDate"},
        {"ToFloat", 1, "invalid_argument: Expression syntax error - unable to perform ToFloat"},
        {"ToInt", 1, "invalid_argument: Expression syntax error - unable to perform ToInt"},
        // Functions the language does not check cannot read such an entry either.
        {"SQR", 1, "MsgExcept: Expression syntax error - unable to perform SQR"},
        {"Len", 1, "MsgExcept: Expression syntax error - unable to perform Len"},
        {"IIF", 3, "MsgExcept: Expression syntax error - unable to perform IIF"},
        {"Hex", 1, "invalid_argument: Expression syntax error - unable to perform Hex"},
        {"AvgRun", 2, "MsgExcept: Expression syntax error - unable to perform AvgRun"},
        {"StdDev", 2, "invalid_argument: Expression syntax error - unable to perform StdDev"},
        {"MaxRun", 1, "MsgExcept: Expression syntax error - unable to perform MaxRun"},
        {"Total", 1, "MsgExcept: Expression syntax error - unable to perform Total"},
        {"AvgRunOverTime", 3, "MsgExcept: Expression syntax error - unable to perform AvgRunOverTime"},
        {"StdDevOverTime", 3, "invalid_argument: Expression syntax error - unable to perform StdDevOverTime"},
        {"Last", 1, "MsgExcept: Expression syntax error - unable to perform Last"},
        {"ValueAtTime", 4, "MsgExcept: Expression syntax error - unable to perform ValueAtTime"},
    };
    TokenFactory factory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto token = factory.make_token({}, wide(c.name), 0);
        OperandStack stack;
        stack.push(double_token(99));   // not an argument: stays
        for (std::size_t i = 1; i < c.arguments; ++i)
            stack.push(double_token(1));
        stack.push(CountedPtr<Token>(new Tev::Expression::LeftParen));
        EXPECT_EQ(run(*token, stack), c.outcome);
        ASSERT_EQ(stack.size(), 1u);
        EXPECT_EQ(stack.peek_operand()->get_val_double(), 99.0);
    }
}

TEST(FunctionRules, AFailureAfterTheCheckLeavesTheArgumentsRemoved)
{
    TokenFactory factory;
    struct Case {
        const char* name;
        std::size_t arguments;
        const char* outcome;
    } cases[] = {
        {"ABS", 1, "MsgExcept: Incompatible abs operand type"},
        {"ATN2", 2, "ok"},
        {"ToDate", 1, "MsgExcept: Unknown date format"},
        {"FormatFloat", 2, "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto token = factory.make_token({}, wide(c.name), 0);
        OperandStack stack;
        stack.push(double_token(99));
        for (std::size_t i = 0; i < c.arguments; ++i)
            stack.push(CountedPtr<Token>(new Tev::Expression::Constant(Tev::StrAsc("$\"text\""), true)));
        const std::string got = run(*token, stack);
        if (std::string(c.outcome) == "ok") {
            EXPECT_EQ(stack.size(), 2u) << got;
            continue;
        }
        EXPECT_EQ(got, c.outcome);
        EXPECT_EQ(stack.size(), 1u);
    }
}

TEST(FunctionRules, AnUnsetVariableArgumentFailsAsItIsRead)
{
    for (const char* text : {"ABS(x)", "SQR(x)", "Len(x)", "Mid(x, 1, 2)", "Hex(x)", "FormatFloat(x, $\"%g\")",
                             "ToInt(x)", "IIF(x, 1, 2)", "IIF(1, x, 2)", "SelectSwitch(x, 1, 2)"})
        EXPECT_EQ(outcome(text), "invalid_argument: variable value not set") << text;
    // What is not read may stay unset.
    for (const char* text : {"IIF(1, 2, x)", "SelectSwitch(1, 2, x)", "Timestamp(x)"})
        EXPECT_NE(outcome(text), "invalid_argument: variable value not set") << text;
}
