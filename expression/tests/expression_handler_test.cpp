/*
 * Checks the handler from the caller's side: a text is compiled, its variables are found by name
 * and given values, and the result or exception becomes a short string to compare. outcome does
 * all of this for one text, with an optional step that binds between compiling and evaluating;
 * evaluation runs a further pass over what is already compiled, and postfix shows the handler's
 * current list. So compile must come before find_variable. Later tests plug in a factory whose
 * tokens misbehave. No handler is shared between tests.
 */
#include "expression/expression_handler.h"

#include "expression/exceptions.h"
#include "expression/operand_stack.h"
#include "expression/tests/support/expression_testing.h"
#include "foundation/exceptions.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Tev::CountedPtr;
using Tev::ZirDate;
using Tev::Expression::ExcInvalidState;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Operand;
using Tev::Expression::Token;
using Tev::Expression::TokenFactory;
using Tev::Expression::Variable;
using Tev::Expression::Testing::evaluation;
using Tev::Expression::Testing::outcome;
using Tev::Expression::Testing::postfix;
using Tev::Expression::Testing::wide;

namespace {

// The name must occur in the text compiled last, in any case of letters: the pointer from
// find_variable is used without a null test.
void set_int(ExpressionHandler& handler, const char* name, int8 value)
{
    handler.find_variable(wide(name))->set_val_int(value, ZirDate());
}

} // namespace

// Rows that fail when evaluated still have a postfix form, as their fault shows up only in the
// pass: 1; 2 compiles to two operands and ends with one too many.
TEST(Compiling, PrecedenceAndAssociativity)
{
    // Truth is -1 and the logical words work bit by bit: 5 XOR 3 is 6, and 6 IMP 0 is (NOT 6) OR
    // 0, which is -7. Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64 and not 2 ^ 9, and
    // negation binds tighter still, so -2 ^ 2 is 4. In 1 AND NOT 0 the NOT sends the waiting AND
    // to the list first, where AND finds one operand instead of two.
    struct Case {
        const char* text;
        const char* postfix;
        const char* value;
    } cases[] = {
        {"1 + 2 * 3", "1 2 3 * +", "int 7"},
        {"(1 + 2) * 3", "1 2 + 3 *", "int 9"},
        {"2 ^ 3 ^ 2", "2 3 ^ 2 ^", "double 64"},
        {"-2 ^ 2", "2 (-) 2 ^", "double 4"},
        {"2 ^ -2", "2 2 (-) ^", "double 0.25"},
        {"10 - 4 - 3", "10 4 - 3 -", "int 3"},
        {"2 * 3 MOD 4", "2 3 * 4 MOD", "int 2"},
        {"7 MOD 4 * 2", "7 4 MOD 2 *", "int 6"},
        {"1 + 2 = 3", "1 2 + 3 =", "int -1"},
        {"1 < 2 AND 3 > 4", "1 2 < 3 4 > AND", "int 0"},
        {"NOT 1 = 2", "1 2 = NOT", "int -1"},
        {"1 AND NOT 0", "1 AND 0 NOT", "MsgExcept: Unable to perform AND, stack size must be >= 2 to perform binary operations"},
        {"NOT (1 = 2)", "1 2 = NOT", "int -1"},
        {"0 OR 1 AND 0", "0 1 0 AND OR", "int 0"},
        {"1 EQV 1 OR 0", "1 1 EQV 0 OR", "int -1"},
        {"5 XOR 3 IMP 0", "5 3 XOR 0 IMP", "int -7"},
        {"2 - -3", "2 3 (-) -", "int 5"},
        {"--2", "(-) 2 (-)", "MsgExcept: Unable to perform negation, stack size must be >= 1 to perform binary operations"},
        {"-(1 + 2)", "1 2 + (-)", "int -3"},
        {"((((4))))", "4", "int 4"},
        {"(1))", "1", "int 1"},
        {"8 / 2 / 2", "8 2 / 2 /", "double 2"},
        {", 1 + 2", "1 2 +", "int 3"},
        {") 1", "1", "int 1"},
        {"1; 2", "1 2", "ExcInvalidState"},
        {"(1; 2", "1 2", "ExcInvalidState"},
        {"pi * 2", "PI 2 *", "double 6.2831853071800001"},
        {"E", "e", "double 2.7182819999999999"},
        {"7 mod 3", "7 3 MOD", "int 1"},
    };
    // outcome has to run first: it compiles the text into this handler, and postfix then reads the
    // list left there, even where the evaluation threw.
    for (const auto& c : cases) {
        ExpressionHandler handler;
        EXPECT_EQ(outcome(handler, c.text), c.value) << c.text;
        EXPECT_EQ(postfix(handler), c.postfix) << c.text;
    }
}

TEST(Compiling, FaultsAreParseErrorsWithPosition)
{
    // Positions count characters from 0. A bad character is reported where it stands (the second
    // point of 1.2.3 is at 3), an unknown token at its start, and a quoted name left open at the
    // end of the text. For a comma or surplus closing parenthesis after 1 + 2 the position is that
    // of the waiting +, which is 2, while an unclosed parenthesis is reported where it opens. With
    // no operator waiting, as in (1)) above, the surplus parenthesis passes.
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"+1", "parse 0: unrecognised token name"},
        {"2 * +1", "parse 4: unrecognised token name"},
        {"(+1)", "parse 1: unrecognised token name"},
        {"1; +1", "parse 3: unrecognised token name"},
        {"$\"open", "parse 0: unrecognised token name"},
        {"x + $\"open", "parse 4: unrecognised token name"},
        {"x $\"open", "parse 2: unrecognised token name"},
        {"1 x", "parse 2: Syntax Error: operand followed by an operand"},
        {"x 1", "parse 2: Syntax Error: operand followed by an operand"},
        {"x y", "parse 2: Syntax Error: operand followed by an operand"},
        {"$\"a\" PI", "parse 5: Syntax Error: operand followed by an operand"},
        {"1 + 2, 3", "parse 2: Commas must appear within parentheses"},
        {"(1 + 2", "parse 0: Mismatched parenthesis"},
        {"1 + 2)", "parse 2: Mismatched parenthesis"},
        {"(1 + (2)", "parse 0: Mismatched parenthesis"},
        {"1.2.3", "parse 3: Unexpected character in number constant"},
        {"2x", "parse 1: Unexpected character in number constant"},
        {"&H1G", "parse 3: Invalid hexadecimal sequence"},
        {"&X", "parse 1: Invalid ampersand expression"},
        {"&B102", "parse 4: Invalid binary sequence"},
        {"$a", "parse 1: Double quotes expected after an unquoted dollar sign"},
        {"\"open", "parse 5: Unbalanced quotes in expression"},
        {"1 + .", "parse 4: invalid floating point conversion"},
        {"1e999 + 1", "parse 0: invalid floating point conversion"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.text), c.want) << c.text;
}

TEST(Compiling, NothingToEvaluate)
{
    // None of these is a parse error: each leaves nothing to compute, and the complaint is the
    // same as from a handler that never compiled a text.
    for (const char* text : {"", "   ", ",", ")", ";"}) {
        ExpressionHandler handler;
        EXPECT_EQ(outcome(handler, text), "ExcInvalidState") << '"' << text << '"';
    }
    ExpressionHandler never_compiled;
    EXPECT_EQ(evaluation(never_compiled), "ExcInvalidState");
}

TEST(Compiling, AFailedCompileRefusesToEvaluateTheOldExpression)
{
    ExpressionHandler handler;
    // The value 1 set here must survive the first failed compile below, or the answer would no
    // longer be 2.
    EXPECT_EQ(outcome(handler, "x + 1", [](ExpressionHandler& h) { set_int(h, "x", 1); }), "int 2");

    // A fault found by the scanner leaves the handler as it was.
    EXPECT_THROW(handler.compile(wide("1.2.3")), Tev::Expression::ExcParseError);
    EXPECT_EQ(evaluation(handler), "int 2");

    // A fault found later has emptied the variables already; the old list
    // must not be evaluated against them.
    EXPECT_THROW(handler.compile(wide("y z")), Tev::Expression::ExcParseError);
    EXPECT_EQ(evaluation(handler), "ExcInvalidState");
    EXPECT_THROW(handler.compile(wide("(y")), Tev::Expression::ExcParseError);
    EXPECT_EQ(evaluation(handler), "ExcInvalidState");
}

TEST(Variables, BoundByTheCallerAndEvaluatedAgainWithoutCompiling)
{
    ExpressionHandler handler;
    handler.compile(wide("(x - 32) * 5 / 9"));
    // One lookup serves all the passes below: x stays the live variable, and setting it changes
    // what the next evaluate reads.
    auto x = handler.find_variable(wide("X"));
    ASSERT_FALSE(x.is_null());
    EXPECT_EQ(evaluation(handler), "invalid_argument: variable value not set");
    // The division makes the result a double although whole numbers go in: for -40, -72 * 5 is
    // -360, and / 9 gives double -40.
    for (auto [fahrenheit, celsius] : {std::pair{212, "double 100"}, {32, "double 0"}, {-40, "double -40"}}) {
        x->set_val_int(fahrenheit, ZirDate());
        EXPECT_EQ(evaluation(handler), celsius) << fahrenheit;
    }
    x->set_val_str("50", ZirDate());
    EXPECT_EQ(evaluation(handler), "double 10");
}

TEST(Variables, OneVariablePerNameWhateverTheCase)
{
    ExpressionHandler handler;
    // Plain double quotes enclose a variable name, while a $ before them makes a string constant,
    // so this text has two variables and no string. With x = 3 and "a b" = 2 it gives 3 + 3 * 2 -
    // 2 = 7.
    handler.compile(wide("x + X * \"a b\" - \"A B\""));
    const auto& variables = handler.get_variables();
    ASSERT_EQ(variables.size(), 2u);
    EXPECT_EQ(variables.begin()->first.to_utf8().to_string(), "\"a b\"");
    EXPECT_EQ(std::next(variables.begin())->first.to_utf8().to_string(), "x") << "the first spelling is the key";
    set_int(handler, "X", 3);
    set_int(handler, "\"A b\"", 2);
    EXPECT_EQ(evaluation(handler), "int 7");

    // A name used twice in a row reaches the factory once: no operand
    // check runs for the second use.
    ExpressionHandler twice;
    EXPECT_NO_THROW(twice.compile(wide("x x")));
    EXPECT_EQ(twice.get_variables().size(), 1u);
}

TEST(Variables, ASingleOperandIsTheResultItself)
{
    ExpressionHandler handler;
    handler.compile(wide("x"));
    auto x = handler.find_variable(wide("x"));
    x->set_val_double(1.5, ZirDate(9));
    CountedPtr<Operand> result = handler.evaluate();
    // No copy is made, so setting x later would also change the result held here. Only computed
    // results keep their value, as ResultsHeldByTheCallerNeverChange checks.
    EXPECT_EQ(result.get(), x.get());
    EXPECT_EQ(result->get_time_stamp(), ZirDate(9));
}

TEST(Variables, TimeStampsFollowTheLaterOperand)
{
    ExpressionHandler handler;
    handler.compile(wide("a + b * 2"));
    handler.find_variable(wide("a"))->set_val_int(1, ZirDate(500));
    handler.find_variable(wide("b"))->set_val_int(2, ZirDate(700));
    EXPECT_EQ(handler.evaluate()->get_time_stamp(), ZirDate(700));
    handler.find_variable(wide("a"))->set_val_int(1, ZirDate(900));
    EXPECT_EQ(handler.evaluate()->get_time_stamp(), ZirDate(900));
    handler.compile(wide("-a"));
    // Compiling replaces the variables, so a has to be looked up anew before it is set.
    handler.find_variable(wide("a"))->set_val_int(1, ZirDate(42));
    EXPECT_EQ(handler.evaluate()->get_time_stamp(), ZirDate(42));
}

TEST(Variables, ResultsHeldByTheCallerNeverChange)
{
    ExpressionHandler handler;
    handler.compile(wide("x * 2"));
    auto x = handler.find_variable(wide("x"));
    x->set_val_int(1, ZirDate());
    CountedPtr<Operand> first = handler.evaluate();
    x->set_val_int(5, ZirDate());
    CountedPtr<Operand> second = handler.evaluate();
    x->set_val_int(7, ZirDate());
    CountedPtr<Operand> third = handler.evaluate();
    EXPECT_EQ(first->get_val_int(), 2);
    EXPECT_EQ(second->get_val_int(), 10);
    EXPECT_EQ(third->get_val_int(), 14);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first.use_count(), 2) << "held by the caller and kept by the handler for reuse";

    // More results held than the handler keeps for reuse, some let go on
    // the way, through the compiled way and the general one (a string x).
    std::vector<CountedPtr<Operand>> held;
    // Rounds with i % 4 == 1 drop their result at the end of the round, so 45 of 60 stay held and
    // free objects lie between held ones. A pass that wrote into a held one would show up as a
    // wrong number in the next loop.
    for (int i = 0; i < 60; ++i) {
        if (i % 3 == 2)
            x->set_val_str(StrAsc(std::to_string(i).c_str()), ZirDate());
        else
            x->set_val_int(i, ZirDate());
        CountedPtr<Operand> result = handler.evaluate();
        if (i % 4 != 1)
            held.push_back(result);
        if (i % 3 != 2) {
            EXPECT_EQ(handler.get_last_way(), ExpressionHandler::Way::compiled) << i;
        }
    }
    std::size_t k = 0;
    for (int i = 0; i < 60; ++i) {
        // Skips the same rounds as above so that k and i stay in step: held[1] belongs to i = 2,
        // the string "2" doubled to 4.
        if (i % 4 == 1)
            continue;
        ASSERT_LT(k, held.size());
        EXPECT_EQ(held[k]->get_val_double(), 2.0 * i) << i;
        EXPECT_TRUE(held[k]->get_value().string_value.empty()) << i;
        ++k;
    }

    // A result the caller changed and let go comes back as a number alone,
    // also when the types of x take turns between passes.
    held.clear();
    // Odd rounds use a double and even ones an int: i = 3 gives 3.5 * 2 = 7 as a double, i = 4
    // gives 8 as an int. A reused object must take on the new type as well as the new value.
    for (int i = 0; i < 6; ++i) {
        if (i % 2)
            x->set_val_double(i + 0.5, ZirDate());
        else
            x->set_val_int(i, ZirDate());
        CountedPtr<Operand> result = handler.evaluate();
        EXPECT_EQ(handler.get_last_way(), ExpressionHandler::Way::compiled) << i;
        EXPECT_EQ(result->get_val_double(), 2 * (i % 2 ? i + 0.5 : i)) << i;
        EXPECT_EQ(result->get_type(), i % 2 ? Tev::Expression::value_double : Tev::Expression::value_int) << i;
        EXPECT_TRUE(result->get_value().string_value.empty()) << i;
        // Has to be the last step of the round: result is let go right after it, and the next
        // round's empty string check would find any text left in a reused object.
        result->set_val_str(StrAsc("changed by the caller"), ZirDate());
    }
}

TEST(Alias, LaterUsesReadTheOtherVariable)
{
    ExpressionHandler handler;
    // The first pass runs the statement, which puts b in place of the later a and drops out of the
    // list itself. The second pass therefore starts at the expression and gives 4 * 2 = 8.
    handler.compile(wide("Alias(a, b); a * 2"));
    auto b = handler.find_variable(wide("b"));
    b->set_val_int(4, ZirDate());
    EXPECT_EQ(evaluation(handler), "empty") << "the statement ends the first pass";
    EXPECT_EQ(evaluation(handler), "int 8");
    EXPECT_EQ(postfix(handler), "(b=4) 2 *");
    ASSERT_EQ(handler.get_variables().size(), 1u);
    EXPECT_EQ(handler.get_variables().begin()->first.to_utf8().to_string(), "b");
    b->set_val_int(5, ZirDate());
    EXPECT_EQ(evaluation(handler), "int 10");
}

TEST(Alias, Cases)
{
    // first is the pass right after compiling, second a further one on the same handler. With
    // every variable set to 3, a + B gives 6, and an alias to the constant 5 gives 10. Alias(a, b)
    // alone leaves nothing for the second pass. A refused statement fails again in the same way.
    struct Case {
        const char* text;
        const char* first;
        const char* second;
    } cases[] = {
        {"alias(A, b); a + B", "empty", "int 6"},
        {"Alias(a, a); a + 1", "empty", "int 4"},
        {"Alias(a, 5); a * 2", "empty", "int 10"},
        {"Alias(a, b)", "empty", "ExcInvalidState"},
        {"Alias(1, b); b", "MsgExcept: Alias(alias_name, var_name) requires two variable names",
         "MsgExcept: Alias(alias_name, var_name) requires two variable names"},
        {"Alias(b); b", "MsgExcept: Alias(alias_name, var_name) requires two variable names",
         "MsgExcept: Alias(alias_name, var_name) requires two variable names"},
        {"1 + Alias(a, b)", "ExcInvalidState", "ExcInvalidState"},
        // The statement replaces a token that is on the stack already.
        {"a + Alias(a, b)", "ExcInvalidState", "ExcInvalidState"},
    };
    for (const auto& c : cases) {
        ExpressionHandler handler;
        // Goes by the variables found in the text, so it suits every row; the second pass relies
        // on the values staying set.
        auto bind = [](ExpressionHandler& h) {
            for (const auto& [name, variable] : h.get_variables())
                variable->set_val_int(3, ZirDate());
        };
        EXPECT_EQ(outcome(handler, c.text, bind), c.first) << c.text;
        EXPECT_EQ(evaluation(handler), c.second) << c.text;
    }
}

TEST(DataRequest, OrderOption)
{
    ExpressionHandler handler;
    EXPECT_FALSE(handler.get_data_request().start_option_set);
    EXPECT_EQ(handler.get_data_request().start_option, 3);
    // 4 is the default as well as an allowed choice, so start_option_set is what tells the two
    // apart.
    EXPECT_EQ(handler.get_data_request().order_option, 4);
    for (int4 bad : {0, 5, -1}) {
        try {
            handler.set_order_option(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid order option specified");
        }
    }
    // Has to stand before the accepted values, which set the flag; a refused one must leave it
    // false.
    EXPECT_FALSE(handler.get_data_request().start_option_set);
    for (int4 good : {1, 2, 3, 4}) {
        handler.set_order_option(good);
        EXPECT_EQ(handler.get_data_request().order_option, good);
        EXPECT_TRUE(handler.get_data_request().start_option_set);
    }
}

namespace {

// Tokens that misbehave in ways a derived factory's tokens could.
class Reentrant : public Tev::Expression::Function {
public:
    // The pushed value would satisfy the + that follows, so the expected error is down to the
    // nested call. If evaluate allowed that call, the nested pass would reach this token again and
    // recurse without end.
    void evaluate(Tev::Expression::OperandStack& stack, ExpressionHandler& handler) override
    {
        stack.push_int(0, 1, ZirDate());
        handler.evaluate();
    }
    void format(std::ostream& out) const override { out << "Reenter"; }
    CountedPtr<Token> clone() const override { return CountedPtr<Token>(new Reentrant); }
    int4 get_argument_count() const override { return 0; }
    StrUni get_argument_name(int4) const override { Tev::Expression::throw_invalid_argument_index(); }
};

class Recompiling : public Reentrant {
public:
    // Compiling here would replace the list while the pass is still walking it, so the handler
    // must refuse before it changes anything.
    void evaluate(Tev::Expression::OperandStack& stack, ExpressionHandler& handler) override
    {
        stack.push_int(0, 1, ZirDate());
        handler.compile(wide("2"));
    }
    void format(std::ostream& out) const override { out << "Recompile"; }
};

// Neither operator nor operand: pushed as it is.
class Stray : public Token {
public:
    void evaluate(Tev::Expression::OperandStack&, ExpressionHandler&) override {}
    uint2 get_precedence() const override { return 0xFFFF; }
    void format(std::ostream& out) const override { out << "stray"; }
    CountedPtr<Token> clone() const override { return CountedPtr<Token>(new Stray); }
};

class OddFactory : public TokenFactory {
public:
    // These names come on top of what the base factory knows, so the texts can mix them with
    // ordinary operators and Alias.
    OddFactory()
    {
        register_token(u"Reenter", CountedPtr<Token>(new Reentrant));
        register_token(u"Recompile", CountedPtr<Token>(new Recompiling));
        register_token(u"stray", CountedPtr<Token>(new Stray));
    }
};

} // namespace

TEST(Evaluating, TokensCannotRestartOrRecompileTheirOwnPass)
{
    OddFactory factory;
    ExpressionHandler handler(&factory);
    EXPECT_EQ(outcome(handler, "Reenter() + 1"), "ExcInvalidState");
    EXPECT_EQ(outcome(handler, "Recompile() + 1"), "ExcInvalidState");
    EXPECT_EQ(postfix(handler), "Recompile 1 +") << "the list is intact";
    EXPECT_EQ(outcome(handler, "1 + 1"), "int 2") << "the handler works on afterwards";
}

TEST(Evaluating, AnEntryThatIsNoOperand)
{
    OddFactory factory;
    // A stray left alone as the result is a fault of the pass, while under an operator the
    // operator refuses it and names itself in the message. The rows try it as left, right and sole
    // operand.
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"stray", "ExcInvalidState"},
        {"stray + 1", "MsgExcept: Expression syntax error - unable to perform addition"},
        {"1 = stray", "MsgExcept: Expression syntax error - unable to perform ="},
        {"-stray", "MsgExcept: Expression syntax error - unable to perform negation"},
        // These three read their operands without the test; a clear error
        // stands in for reading a token that holds no value.
        {"stray ^ 2", "MsgExcept: Expression syntax error - unable to perform Exponentiation"},
        {"stray IMP 2", "MsgExcept: Expression syntax error - unable to perform IMP"},
        {"NOT stray", "MsgExcept: Expression syntax error - unable to perform NOT"},
        {"Alias(stray, 1)", "MsgExcept: Alias(alias_name, var_name) requires two variable names"},
    };
    for (const auto& c : cases) {
        ExpressionHandler handler(&factory);
        EXPECT_EQ(outcome(handler, c.text), c.want) << c.text;
    }
}

TEST(Evaluating, NamesIgnoreCaseUnderATurkishOrGermanLocale)
{
    // In Turkish the capital of i is a dotted letter and not I, so folding case by the locale
    // could miss PI for pi and make the two strings differ.
    for (const char* name : {"tr_TR.UTF-8", Tev::Testing::german_locale}) {
        Tev::Testing::LocaleGuard guard(name);
        // A locale that is not available is passed over, so with neither of them the test succeeds
        // without comparing anything.
        if (!guard.available())
            continue;
        EXPECT_EQ(outcome("pi > 3 and $\"i\" = $\"I\""), "int -1") << name;
    }
}
