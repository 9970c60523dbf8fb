/*
 * Checks the table of names a token factory starts with and the tokens it makes from words outside
 * that table. make() hands over a word with the token before it, which decides whether a minus
 * subtracts or negates and whether an operand may stand there. kind_of and text_of turn tokens
 * into text for the tables of cases. Where the value of a registered token matters, a handler
 * built on the factory compiles and evaluates it. The tests that register tokens do so on a
 * factory of their own.
 */
#include "expression/token_factory.h"

#include "expression/constant.h"
#include "expression/exceptions.h"
#include "expression/expression_handler.h"
#include "expression/tests/support/expression_testing.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Tev::CountedPtr;
using Tev::Expression::ExcParseError;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Token;
using Tev::Expression::TokenFactory;
using Tev::Expression::Testing::describe;
using Tev::Expression::Testing::outcome;
using Tev::Expression::Testing::text_of;
using Tev::Expression::Testing::wide;

namespace {

// What a token is, in a word.
std::string kind_of(const Token& token)
{
    // The first question answered with yes decides, so the order counts: "constant" means an
    // operand that was not claimed as a variable or anything else above.
    if (token.is_left_paren())
        return "left paren";
    if (token.is_right_paren())
        return "right paren";
    if (token.is_semicolon())
        return "semicolon";
    if (token.is_comma())
        return "comma";
    if (token.is_function())
        return "function";
    if (token.is_operator())
        return "operator";
    if (token.is_variable())
        return "variable";
    if (token.is_operand())
        return "constant";
    return "?";
}

// An empty previous token stands for the start of the expression. The result can itself be empty,
// as for an unfinished string, so check it before use where that can happen.
CountedPtr<Token> make(TokenFactory& factory, const char* word, const CountedPtr<Token>& previous = {})
{
    return factory.make_token(previous, wide(word), 0);
}

} // namespace

TEST(Vocabulary, PunctuationOperatorsAndConstants)
{
    // Among the operators a higher number binds tighter: * at 4 goes before + at 3, and negation
    // at 6 before ^ at 5. NOT shares 1 with AND, and EQV stands at 2 with the comparisons, not at
    // 0 with IMP. Changing a number changes how expressions are grouped.
    struct Case {
        const char* name;
        const char* kind;
        unsigned precedence;
        int category;
        const char* text;
    } cases[] = {
        {"(", "left paren", 10, 0, "("},
        {")", "right paren", 10, 0, ")"},
        {";", "semicolon", 11, 0, ";"},
        {",", "comma", 9, 0, ","},
        {"^", "operator", 5, 1, "^"},
        {"*", "operator", 4, 1, "*"},
        {"/", "operator", 4, 1, "/"},
        {"+", "operator", 3, 1, "+"},
        {"-", "operator", 3, 1, "-"},
        {"(-)", "operator", 6, 1, "(-)"},
        {"=", "operator", 2, 1, "="},
        {"<>", "operator", 2, 1, "<>"},
        {">", "operator", 2, 1, ">"},
        {"<", "operator", 2, 1, "<"},
        {">=", "operator", 2, 1, ">="},
        {"<=", "operator", 2, 1, "<="},
        {"MOD", "operator", 4, 2, "MOD"},
        {"AND", "operator", 1, 9, "AND"},
        {"NOT", "operator", 1, 9, "NOT"},
        {"OR", "operator", 0, 9, "OR"},
        {"XOR", "operator", 0, 9, "XOR"},
        {"IMP", "operator", 0, 9, "IMP"},
        {"EQV", "operator", 2, 9, "EQV"},
        {"Alias", "function", 7, 5, "Alias"},
        {"NOPLOT", "constant", 0xFFFF, 3, "NOPLOT"},
        {"nsecPerWeek", "constant", 0xFFFF, 4, "nsecPerWeek"},
        {"RESET_WEEKLY", "constant", 0xFFFF, 14, "RESET_WEEKLY"},
        {"OrderRealTime", "constant", 0xFFFF, 7, "OrderRealTime"},
    };
    TokenFactory factory;
    for (const auto& c : cases) {
        // Looks in the table itself, so the rules of make_token about the previous token play no
        // part. The assertion ends the test before a missing name is dereferenced.
        auto found = factory.get_names().find(wide(c.name));
        ASSERT_NE(found, factory.get_names().end()) << c.name;
        const Token& token = *found->second;
        EXPECT_EQ(kind_of(token), c.kind) << c.name;
        EXPECT_EQ(token.get_precedence(), c.precedence) << c.name;
        EXPECT_EQ(token.get_category(), c.category) << c.name;
        EXPECT_EQ(text_of(token), c.text) << c.name;
        // Tokens without state can be shared between expressions; one that kept state would have
        // to be cloned.
        EXPECT_FALSE(token.has_state()) << c.name;
    }
}

TEST(Vocabulary, NamedConstantValues)
{
    // The type is part of the expectation: TRUE and FALSE are doubles, while the nanosecond counts
    // are integers. pi and E are compared to 17 digits, so adding digits to either constant shows
    // up here. The RESET values do not follow the length of the period: weekly is 5, after yearly
    // at 4. ORDERREALTIME is found although it is registered as OrderRealTime.
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"NOPLOT", "double nan"},
        {"NAN", "double nan"},
        {"INF", "double inf"},
        {"TRUE", "double -1"},
        {"FALSE", "double 0"},
        {"pi", "double 3.1415926535900001"},
        {"E", "double 2.7182819999999999"},
        {"nsecPerUSec", "int 1000"},
        {"nsecPerMSec", "int 1000000"},
        {"nsecPerSec", "int 1000000000"},
        {"nsecPerMin", "int 60000000000"},
        {"nsecPerHour", "int 3600000000000"},
        {"nsecPerDay", "int 86400000000000"},
        {"nsecPerWeek", "int 604800000000000"},
        {"RESET_HOURLY", "int 1"},
        {"RESET_DAILY", "int 2"},
        {"RESET_WEEKLY", "int 5"},
        {"RESET_MONTHLY", "int 3"},
        {"RESET_YEARLY", "int 4"},
        {"RESET_CUSTOM", "int 6"},
        {"OrderCollected", "int 1"},
        {"OrderLoggedWithHoles", "int 2"},
        {"OrderLoggedWithoutHoles", "int 3"},
        {"ORDERREALTIME", "int 4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.name), c.value) << c.name;
}

TEST(Vocabulary, StatelessPrototypesAreSharedStatefulOnesCloned)
{
    // A token that keeps state, as running statistics will.
    class Counter : public Tev::Expression::Function {
    public:
        void evaluate(Tev::Expression::OperandStack& stack, ExpressionHandler&) override
        {
            // Counts before pushing, so the first evaluation gives 1.
            stack.push_int(0, ++count, Tev::ZirDate());
        }
        void format(std::ostream& out) const override { out << "Counter"; }
        // This answer makes the factory clone the token. With false, both handlers below would
        // share one count, and b's first evaluation would give 3 instead of 1.
        bool has_state() const override { return true; }
        void reset() override { count = 0; }
        // The copy starts at 0 and does not take over the count, so an expression's count does not
        // depend on earlier use of the prototype.
        CountedPtr<Token> clone() const override { return CountedPtr<Token>(new Counter); }
        int4 get_argument_count() const override { return 0; }
        // With no arguments there is no valid index, so this throws whatever it is asked for.
        StrUni get_argument_name(int4) const override { Tev::Expression::throw_invalid_argument_index(); }

    private:
        int8 count = 0;
    };
    TokenFactory factory;
    factory.register_token(u"Counter", CountedPtr<Token>(new Counter));
    auto first = make(factory, "Counter");
    auto second = make(factory, "counter");
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), factory.get_names().at(wide("Counter")).get()) << "the prototype is never handed out";
    // Stateless tokens are the same object however the word is spelled, here the very one in the
    // table.
    EXPECT_EQ(make(factory, "mod").get(), make(factory, "MOD").get());
    EXPECT_EQ(make(factory, "pi").get(), factory.get_names().at(wide("PI")).get());

    // The handlers are given a pointer to the factory; it is declared before them and so destroyed
    // after them.
    ExpressionHandler a(&factory);
    ExpressionHandler b(&factory);
    a.compile(wide("Counter()"));
    b.compile(wide("Counter()"));
    EXPECT_EQ(describe(a.evaluate()), "int 1");
    // Evaluating again goes on counting: the state lives as long as the compiled expression and is
    // not reset between evaluations.
    EXPECT_EQ(describe(a.evaluate()), "int 2");
    EXPECT_EQ(describe(b.evaluate()), "int 1") << "each expression counts for itself";
}

TEST(Vocabulary, ALaterRegistrationReplacesTheName)
{
    TokenFactory factory;
    // Registered as "pi" and asked for as "PI": the name is replaced whatever its case. Had a
    // second entry been added beside the old one, the result could still be 3.14159.
    factory.register_token(u"pi", CountedPtr<Token>(new Tev::Expression::Constant(3.0, wide("pi"), 3)));
    ExpressionHandler handler(&factory);
    EXPECT_EQ(outcome(handler, "PI"), "double 3");
}

TEST(Words, UnregisteredWordsBecomeConstantsOrVariables)
{
    // The flag chooses how strings are written. With it $"s" is a string and "a b" in plain quotes
    // names a variable; without it the two change places. A word that is no proper number, such as
    // 1.2.3, becomes a variable and raises no error. Constants are written from their value, so .5
    // comes back as 0.5 and &H10 as 16.
    struct Case {
        const char* word;
        bool dollar_strings;
        const char* kind;
        const char* text;
    } cases[] = {
        {"42", true, "constant", "42"},
        {".5", true, "constant", "0.5"},
        {"&H10", true, "constant", "16"},
        {"$\"s\"", true, "constant", "\"s\""},
        {"\"a b\"", true, "variable", "(\"a b\"=-1)"},
        {"x.y", true, "variable", "(x.y=-1)"},
        {"1.2.3", true, "variable", "(1.2.3=-1)"},
        {"1e+-2", true, "variable", "(1e+-2=-1)"},
        {"\"a b\"", false, "constant", "\"a b\""},
        {"&B11", false, "constant", "3"},
        {"$\"s\"", false, "variable", "($\"s\"=-1)"},
        {"plain", false, "variable", "(plain=-1)"},
    };
    for (const auto& c : cases) {
        // The way strings are written is fixed at construction, so a row needs its own factory.
        TokenFactory factory(c.dollar_strings);
        auto token = make(factory, c.word);
        ASSERT_FALSE(token.is_null()) << c.word;
        EXPECT_EQ(kind_of(*token), c.kind) << c.word;
        EXPECT_EQ(text_of(*token), c.text) << c.word;
    }
    TokenFactory factory;
    // A word that begins with $ but is no closed string gives neither a token nor an exception.
    for (const char* incomplete : {"$", "$\"", "$\"open", "$x\""})
        EXPECT_TRUE(make(factory, incomplete).is_null()) << incomplete;
}

TEST(Words, SignsInPrefixPosition)
{
    // A sign is a prefix when no value can have ended before it: in 2*-3 the minus follows an
    // operator and becomes "(-)". After an operand or a right parenthesis it is binary. A function
    // name counts like an operand here. A prefix plus changes nothing, so no token is made for it.
    TokenFactory factory;
    CountedPtr<Token> none;
    auto operand = make(factory, "1");
    auto closing = make(factory, ")");
    auto function = make(factory, "Alias");
    struct Case {
        const char* before;
        CountedPtr<Token> previous;
        const char* minus;   // what "-" becomes
        bool plus_made;
    } cases[] = {
        {"nothing", none, "(-)", false},
        {"an operator", make(factory, "*"), "(-)", false},
        {"a negation", make(factory, "(-)"), "(-)", false},
        {"a comma", make(factory, ","), "(-)", false},
        {"a left parenthesis", make(factory, "("), "(-)", false},
        {"a semicolon", make(factory, ";"), "(-)", false},
        {"an operand", operand, "-", true},
        {"a right parenthesis", closing, "-", true},
        {"a function name", function, "-", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_of(*make(factory, "-", c.previous)), c.minus) << "after " << c.before;
        // Only the pointer is tested, since there is no token to dereference for a prefix plus.
        EXPECT_EQ(!make(factory, "+", c.previous).is_null(), c.plus_made) << "after " << c.before;
    }
    // Negation has no state, so the word "-" yields the table's own token and not a copy.
    EXPECT_EQ(make(factory, "-").get(), factory.get_names().at(wide("(-)")).get()) << "the shared negation";
}

TEST(Words, OperandAfterOperand)
{
    TokenFactory factory;
    auto operand = make(factory, "x");
    // One word for each way to an operand: a variable, a number, a string, a named constant and a
    // hexadecimal number. They must all be refused after x.
    for (const char* word : {"y", "1", "$\"s\"", "PI", "&H1"}) {
        try {
            // The 7 is the word's position, which the exception has to carry back unchanged. The
            // line after it is reached only if nothing was thrown.
            factory.make_token(operand, wide(word), 7);
            ADD_FAILURE() << word;
        } catch (const ExcParseError& e) {
            EXPECT_EQ(e.get_position(), 7) << word;
            EXPECT_STREQ(e.what(), "Syntax Error: operand followed by an operand") << word;
        }
    }
    // The check applies to a finished operand, so an open string after x is not refused yet.
    EXPECT_TRUE(make(factory, "$\"open", operand).is_null()) << "no token, no check";
    EXPECT_NO_THROW(make(factory, "(", operand)) << "a name followed by a parenthesis";
}

TEST(Words, NumberTest)
{
    // A number starts with a digit or a point, has at most one point and one e, and no point after
    // the e. A sign may stand only directly after the e, so -1 is not one number but a sign and a
    // 1. Unfinished forms such as "." and "1e" count as numbers.
    struct Case {
        const char* word;
        bool number;
    } cases[] = {
        {"0", true},      {".", true},      {"1e", true},     {"1.e5", true},  {"1.5E+3", true}, {".5e-2", true},
        {"1.2.3", false}, {"1e+-2", false}, {"1e5.0", false}, {"1+2", false},  {"e1", false},   {"1ee2", false},
        {"-1", false},    {"1x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TokenFactory::is_number(wide(c.word)), c.number) << c.word;
    // The empty word is not answered with false: reading its first character throws, so callers
    // must rule it out beforehand.
    try {
        TokenFactory::is_number(StrUni());
        ADD_FAILURE() << "the empty word";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid charAt subscript");
    }
}
