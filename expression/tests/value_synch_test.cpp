// Looking back in a series (Last, ValueAtTime), lining variables up by the
// second they share (ValueSynch), and the record-selection statements that
// fill the handler's data-request settings.
#include "expression/expression_handler.h"
#include "expression/punctuation.h"
#include "expression/token_factory.h"
#include "expression/tests/support/expression_testing.h"
#include "expression/value_synch.h"
#include "foundation/zir_date.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using Tev::ZirDate;
using Tev::Expression::DataRequestSettings;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Testing::describe_current_exception;
using Tev::Expression::Testing::describe_stamped;
using Tev::Expression::Testing::evaluation;
using Tev::Expression::Testing::postfix;
using Tev::Expression::Testing::one_second;
using Tev::Expression::Testing::wide;

namespace {

// Turns an evaluation into one line of text: type, value and, after the @, the stamp in
// nanoseconds. A thrown exception becomes text as well, so a refusal is compared like a value and
// the test runs on to its next step.
std::string stamped_evaluation(ExpressionHandler& handler)
{
    try {
        return describe_stamped(handler.evaluate());
    } catch (...) {
        return describe_current_exception();
    }
}

// Last answers what it was given the time before, with that value's own stamp. The first
// evaluation has nothing earlier and answers the current value, which is why int 1 @10 appears
// twice: once for itself and once as the predecessor of double 2 @20.
TEST(Last, AnswersThePreviousValueOfAnyType)
{
    ExpressionHandler handler;
    handler.compile(wide("Last(x)"));
    auto x = handler.find_variable(wide("x"));
    std::string got;
    x->set_val_int(1, ZirDate(10));
    got += stamped_evaluation(handler) + "; ";
    x->set_val_double(2, ZirDate(20));
    got += stamped_evaluation(handler) + "; ";
    x->set_val_str("three", ZirDate(30));
    got += stamped_evaluation(handler) + "; ";
    x->set_val_int(4, ZirDate(40));
    got += stamped_evaluation(handler) + "; ";
    // The function is the last token in postfix order, so back() reaches the object that remembers
    // the value. After its reset the next evaluation counts as a first one: 5 @50 is answered, not
    // the 4 @40 set before it.
    handler.get_tokens().back()->reset();
    x->set_val_int(5, ZirDate(50));
    got += stamped_evaluation(handler);
    EXPECT_EQ(got, "int 1 @10; int 1 @10; double 2 @20; string three @30; int 5 @50");
}

TEST(ValueAtTime, TheValueOneIntervalBack)
{
    ExpressionHandler handler;
    // The arguments are the value, the time that drives the history, the interval of ten seconds
    // and the answer to give while the history is too short.
    handler.compile(wide("ValueAtTime(x, t, 10 * nsecPerSec, -1)"));
    auto x = handler.find_variable(wide("x"));
    auto t = handler.find_variable(wide("t"));
    // Stamps x 7 ns later than the time passed in t. The stamp in the result therefore tells where
    // it came from: an ending of 7 is x's own stamp, a round second is the time recorded from t.
    auto feed = [&](double value, int8 seconds) {
        x->set_val_double(value, ZirDate(seconds * one_second + 7));
        t->set_val_int(seconds * one_second, ZirDate());
        return stamped_evaluation(handler);
    };
    // At 0 s and 5 s no sample lies ten seconds back, so the fourth argument is answered, as an
    // integer and with the stamp of x.
    EXPECT_EQ(feed(100, 0), "int -1 @7");
    EXPECT_EQ(feed(105, 5), "int -1 @5000000007");
    // The history spans the interval: the sample of 0 s, with its stamp.
    EXPECT_EQ(feed(110, 10), "double 100 @0");
    // 15 s less the interval is 5 s, so the sample fed at 5 s is the answer, and the one from 0 s
    // no longer is.
    EXPECT_EQ(feed(115, 15), "double 105 @5000000000");
    // An equal stamp replaces its sample.
    EXPECT_EQ(feed(116, 15), "double 105 @5000000000");
    // 25 s less 10 s is 15 s. The answer 116 shows that the second sample fed for 15 s took the
    // place of 115.
    EXPECT_EQ(feed(125, 25), "double 116 @15000000000");
    // A jump past the interval leaves nothing one interval back.
    EXPECT_EQ(feed(200, 100), "double 200 @100000000000");
    // Resetting the function token drops its history. At 200 s the default comes back although
    // samples had been fed before.
    handler.get_tokens().back()->reset();
    EXPECT_EQ(feed(1, 200), "int -1 @200000000007");
    // A negative interval empties the history at once; no endless walk.
    handler.compile(wide("ValueAtTime(x, t, -5, -1)"));
    // The lambda holds x and t by reference, so assigning them here makes it feed the variables of
    // the newly compiled expression.
    x = handler.find_variable(wide("x"));
    t = handler.find_variable(wide("t"));
    // With the history emptied there is neither a sample nor the default -1: the answer is a
    // double NaN under the stamp of x.
    EXPECT_EQ(feed(1, 1), "double nan @1000000007");
}

// Two variables that receive values at different moments, lined up.
struct Synchronised {
    ExpressionHandler handler;
    Tev::CountedPtr<Tev::Expression::Variable> x, y;

    // The default text has three statements, and each evaluation runs one until the last is
    // reached. A test must therefore evaluate twice before the sum is computed. The alias is
    // declared as b and used as B on purpose, to cover the matching of names.
    explicit Synchronised(const char* text = "ValueSynch(a, x); ValueSynch(b, y); a + B * 10")
    {
        handler.compile(wide(text));
        x = handler.find_variable(wide("x"));
        y = handler.find_variable(wide("y"));
    }
    void set(const Tev::CountedPtr<Tev::Expression::Variable>& v, double value, double seconds)
    {
        // Converts fractional seconds to whole nanoseconds, so 3.2 becomes 3200000000. The
        // fraction lets two values carry different stamps within one second.
        v->set_val_double(value, ZirDate(int8(seconds * double(one_second))));
    }
};

TEST(ValueSynch, ValuesOfTheSameSecond)
{
    Synchronised s;
    // The first two passes carry out the two ValueSynch statements, which give no value. Only
    // after them does the postfix form below consist of the sum alone, with both aliases replaced
    // by tokens bound to x and y.
    EXPECT_EQ(evaluation(s.handler), "empty");
    EXPECT_EQ(evaluation(s.handler), "empty");
    EXPECT_EQ(postfix(s.handler), "SynchVariable(x) SynchVariable(y) 10 * +");
    // Names are matched without regard to case; both names leave the variables.
    EXPECT_EQ(s.handler.get_variables().size(), 2U);
    s.set(s.x, 1, 3.2);
    s.set(s.y, 2, 3.7);
    // 3.2 s and 3.7 s both fall in second 3, so 1 + 2 * 10 gives 21. The result is stamped with
    // the start of the shared second, not with either variable's stamp.
    EXPECT_EQ(stamped_evaluation(s.handler), "double 21 @3000000000");
    // x is ahead at 5 s, y at 4 s: the common second is 4 and x has none.
    s.set(s.x, 5, 5.1);
    s.set(s.y, 4, 4.0);
    EXPECT_EQ(stamped_evaluation(s.handler), "MsgExcept: No matching values for ValueSynch()");
    // Both reach 6 s: answered from there on.
    s.set(s.x, 6, 6.5);
    s.set(s.y, 7, 6.9);
    // 6.5 s and 6.9 s share second 6: 6 + 7 * 10 is 76. The failed evaluation before this one did
    // not stop later values from being matched.
    EXPECT_EQ(stamped_evaluation(s.handler), "double 76 @6000000000");
}

TEST(ValueSynch, AVariableThatNeverReceivedAValue)
{
    Synchronised s;
    // These two passes use up the ValueSynch statements. With one of them left out, the first
    // evaluation in the loop would still be running a statement and would give empty instead of
    // the exception.
    evaluation(s.handler);
    evaluation(s.handler);
    s.set(s.x, 1, 1);
    // Evaluating twice with nothing new shows that the failure repeats and leaves no half-finished
    // state that would answer the second time.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(stamped_evaluation(s.handler), "MsgExcept: No matching values for ValueSynch()");
}

TEST(ValueSynch, FormsAndRefusals)
{
    Synchronised s;
    evaluation(s.handler);
    evaluation(s.handler);
    // The script text refers to a variable by its index, so the index must be set before
    // formatting. The first token in postfix order is the one bound to x, hence the 2 in the
    // expected text.
    s.x->set_javascript_index(2);
    const auto& first = *s.handler.get_tokens().front();
    std::ostringstream js;
    first.format_javascript(js);
    EXPECT_EQ(js.str(), "new TevSynchVariable(variables[2])");
    EXPECT_EQ(first.get_javascript_file().to_string(), "TevSynchVariable.js");
    try {
        first.clone();
        // Reached only if clone() returns. It records the failure without leaving the test, so the
        // checks below still run.
        ADD_FAILURE() << "cloned";
    } catch (...) {
        EXPECT_EQ(describe_current_exception(), "invalid_argument: cloning of SynchVariable not allowed");
    }
    // A token can be built around a null pointer; the exception comes when format() needs the
    // variable's name.
    Tev::Expression::SynchVariable unbound{Tev::CountedPtr<Tev::Expression::Variable>()};
    std::ostringstream text;
    EXPECT_THROW(unbound.format(text), Tev::SharedPtrException<Tev::Expression::Variable>);
    // Arguments that are no variables are refused with the usage text.
    const char* const refused[] = {"ValueSynch(a, 5); a", "ValueSynch(1 + 2, x); x"};
    // The first text has a number where the variable belongs, the second a sum where the alias
    // belongs. Both compile, and the refusal comes from the first evaluation.
    for (const char* text_of_case : refused) {
        ExpressionHandler handler;
        handler.compile(wide(text_of_case));
        EXPECT_EQ(evaluation(handler), "invalid_argument: ValueSynch(alias_name, variable) requires two arguments")
            << text_of_case;
    }
}

TEST(ValueSynch, HistoryIsBoundedToItsLimit)
{
    auto x = Tev::CountedPtr<Tev::Expression::Variable>(new Tev::Expression::Variable(wide("x")));
    Tev::Expression::SynchVariable s(x);
    // Feeds one value per second, 50 more than the limit, so the last second fed is max_history +
    // 49. collect() has to follow each set, since x holds just its current value.
    for (int8 second = 0; second < int8(Tev::Expression::SynchVariable::max_history) + 50; ++second) {
        x->set_val_int(second, ZirDate(second * one_second));
        s.collect();
    }
    // The oldest seconds went; trimming up to a second removes it and those before.
    s.trim(60 * one_second);
    // A collect() from a variable without a value must add nothing: the newest second stays the
    // last one fed in the loop.
    x->reset();
    s.collect();
    EXPECT_EQ(*s.newest(), (int8(Tev::Expression::SynchVariable::max_history) + 49) * one_second);
}

// ---- Record selection --------------------------------------------------------------------

std::string settings_of(const DataRequestSettings& d)
{
    // Puts the settings into one line so that a single comparison also catches a statement that
    // changes a field it should leave alone. An untouched handler reads as unset, start 3, order 4
    // and zeros.
    return std::string(d.start_option_set ? "set" : "unset") + " start " + std::to_string(d.start_option) +
           " order " + std::to_string(d.order_option) + " mark " + std::to_string(d.file_mark) + " record " +
           std::to_string(d.record_no) + " time " + std::to_string(d.start_time.get_count()) + " interval " +
           std::to_string(d.interval) + " count " + std::to_string(d.count) + " offset " +
           std::to_string(d.report_offset);
}

TEST(RecordSelection, SettingsAfterEachStatement)
{
    // Each text ends in a plain 1, which makes the selection a statement of its own: the first
    // pass runs it alone and gives empty, or the text of the exception.
    struct Case {
        const char* text;
        const char* after;   // the settings after the first pass
        const char* first;   // what the first pass gives
    };
    // Some expected numbers are derived. The file mark keeps the low 32 bits: 5000000002 -
    // 4294967296 = 705032706. Ten seconds into 1990 is 10000000000, as dates count from the start
    // of that year. 400 days are 34560000000000000 ns, so the interval needs 64 bits. Too few
    // operands leave everything unset, because the count is checked before anything is stored.
    const Case cases[] = {
        {"StartAtNewest(OrderRealTime); 1", "set start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset 0",
         "empty"},
        {"StartAfterNewest(OrderCollected); 1",
         "set start 4 order 1 mark 0 record 0 time 0 interval 0 count 0 offset 0", "empty"},
        {"StartAtRecord(nsecPerSec * 5 + 2, 7, OrderLoggedWithHoles); 1",
         "set start 1 order 2 mark 705032706 record 7 time 0 interval 0 count 0 offset 0", "empty"},
        {"StartAtTime(ToDate($\"1990-01-01 00:00:10\"), 3); 1",
         "set start 2 order 3 mark 0 record 0 time 10000000000 interval 0 count 0 offset 0", "empty"},
        {"StartAtTime(5000, 3); 1", "set start 2 order 3 mark 0 record 0 time 5000 interval 0 count 0 offset 0",
         "empty"},
        {"StartRelativeToNewest(nsecPerDay * 400, 4); 1",
         "set start 5 order 4 mark 0 record 0 time 0 interval 34560000000000000 count 0 offset 0", "empty"},
        {"StartAtOffsetFromNewest(12, 4); 1",
         "set start 6 order 4 mark 0 record 0 time 0 interval 0 count 12 offset 0", "empty"},
        {"ReportOffset(-5 * nsecPerSec); 1",
         "set start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset -5000000000", "empty"},
        // An invalid order fails after the start settings are stored.
        {"StartAtOffsetFromNewest(9, 0); 1",
         "set start 6 order 4 mark 0 record 0 time 0 interval 0 count 9 offset 0",
         "invalid_argument: Invalid order option specified"},
        {"StartAtNewest(5); 1", "set start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset 0",
         "invalid_argument: Invalid order option specified"},
        // Too few operands, and entries that are no operands.
        {"StartAtRecord(1, 2); 1", "unset start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset 0",
         "invalid_argument: StartAtRecord() requires at least three operands"},
        {"StartAtTime(4); 1", "unset start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset 0",
         "invalid_argument: StartAtTime() requires at least two operands"},
        {"StartAtNewest(); 1", "unset start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset 0",
         "invalid_argument: StartAtNewest() requires at least one operand"},
        {"StartAfterNewest(); 1", "unset start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset 0",
         "invalid_argument: StartAfterNewest() requires at least one operand"},
        {"StartRelativeToNewest(1); 1", "unset start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset 0",
         "invalid_argument: StartRelativeToNewest() requires at least two operands"},
        {"StartAtOffsetFromNewest(1); 1",
         "unset start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset 0",
         "invalid_argument: StartAtOffsetFromNewest() requires at least two operands"},
        {"ReportOffset(); 1", "unset start 3 order 4 mark 0 record 0 time 0 interval 0 count 0 offset 0",
         "invalid_argument: ReportOffset() requires one operand"},
    };
    for (const Case& c : cases) {
        // A new handler for each case, since settings stay in the handler and would otherwise
        // carry over into the next expectation.
        ExpressionHandler handler;
        handler.compile(wide(c.text));
        EXPECT_EQ(evaluation(handler), c.first) << c.text;
        EXPECT_EQ(settings_of(handler.get_data_request()), c.after) << c.text;
    }
}

TEST(RecordSelection, EachStatementRunsOnItsOwnPass)
{
    ExpressionHandler handler;
    handler.compile(wide("StartAtRecord(3, 4, 1); ReportOffset(nsecPerMin); StartAtNewest(OrderRealTime); x + 1"));
    handler.find_variable(wide("x"))->set_val_int(1, ZirDate());
    // The settings accumulate. ReportOffset adds its offset and leaves the start alone;
    // StartAtNewest then replaces start and order but keeps mark 3, record 4 and the offset of one
    // minute.
    const char* const after[] = {
        "set start 1 order 1 mark 3 record 4 time 0 interval 0 count 0 offset 0",
        "set start 1 order 1 mark 3 record 4 time 0 interval 0 count 0 offset 60000000000",
        "set start 3 order 4 mark 3 record 4 time 0 interval 0 count 0 offset 60000000000",
    };
    for (const char* want : after) {
        EXPECT_EQ(evaluation(handler), "empty");
        EXPECT_EQ(settings_of(handler.get_data_request()), want);
    }
    // The fourth pass reaches x + 1 and gives 1 + 1. The repeated call shows that the statements
    // are not run again and the last expression stays in place.
    EXPECT_EQ(evaluation(handler), "int 2");
    EXPECT_EQ(evaluation(handler), "int 2");
}

TEST(RecordSelection, EntriesThatAreNoOperands)
{
    using Tev::CountedPtr;
    using Tev::Expression::Token;
    // Pairs a function name with its exact refusal; the wording is not uniform, as some texts
    // carry parentheses after the name and others don't.
    const std::pair<const char*, const char*> cases[] = {
        {"StartAtRecord", "invalid_argument: invalid operands for StartAtRecord"},
        {"StartAtTime", "invalid_argument: invalid operands for StartAtTime"},
        {"StartAtNewest", "invalid_argument: invalid operands for StartAtNewest"},
        {"StartAfterNewest", "invalid_argument: invalid operands for StartAfterNewest"},
        {"StartRelativeToNewest", "invalid_argument: invalid operands for StartRelativeToNewest"},
        {"StartAtOffsetFromNewest", "invalid_argument: invalid operands for StartAtOffsetFromNewest()"},
        {"ReportOffset", "invalid_argument: invalid operand type for ReportOffset()"},
    };
    Tev::Expression::TokenFactory factory;
    for (const auto& [name, want] : cases) {
        Tev::Expression::OperandStack stack;
        // Three entries satisfy the largest operand count, that of StartAtRecord, so the count
        // check passes and the check of the operand's type is reached. A comma is a token but no
        // operand.
        for (int i = 0; i < 3; ++i)
            stack.push(CountedPtr<Token>(new Tev::Expression::Comma));
        ExpressionHandler handler;
        // Stays as it is when evaluate() returns normally, so a missing refusal shows up in the
        // comparison.
        std::string got = "no failure";
        try {
            factory.get_names().at(wide(name))->evaluate(stack, handler);
        } catch (...) {
            got = describe_current_exception();
        }
        EXPECT_EQ(got, want) << name;
        // A refused operand must leave the settings untouched: the types are checked before the
        // start option is stored.
        EXPECT_FALSE(handler.get_data_request().start_option_set) << name;
    }
}

} // namespace
