// The statistics that keep a series between evaluations: windows by count
// and by time, running extremes and totals, statistics across a call's
// arguments and those that restart at calendar periods; each fed a series
// through a variable and checked evaluation by evaluation, with their
// failure texts and their own state per use.
#include "expression/expression_handler.h"
#include "expression/reset_statistics.h"
#include "expression/running_statistics.h"
#include "expression/tests/support/expression_testing.h"
#include "foundation/tests/support/pinned_clock.h"
#include "foundation/zir_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::TokenFactory;
using Tev::Expression::Testing::describe_stamped;
using Tev::Expression::Testing::describe_current_exception;
using Tev::Expression::Testing::expect_outcomes;
using Tev::Expression::Testing::OutcomeCase;
using Tev::Expression::Testing::one_second;
using Tev::Expression::Testing::wide;

namespace {

// One value of a series: "3.5" a double, "i3" an integer, "sabc" a string,
// "d7" a date of 7 ns, "nan", "inf", "-inf"; bound to x with `stamp`, and
// the stamp also to t as an integer (nanoseconds), f to `flag`.
struct Input {
    const char* value;
    int8 stamp = 0;
    int8 flag = 0;
};

void bind(ExpressionHandler& handler, const Input& input)
{
    const ZirDate stamp(input.stamp);
    if (auto x = handler.find_variable(wide("x"))) {
        const std::string text = input.value;
        if (text == "inf" || text == "-inf" || text == "nan")
            x->set_val_double(std::strtod(text.c_str(), nullptr), stamp);
        else if (text[0] == 'i')
            x->set_val_int(std::atoll(text.c_str() + 1), stamp);
        else if (text[0] == 's')
            x->set_val_str(Tev::StrAsc(text.c_str() + 1), stamp);
        else if (text[0] == 'd')
            x->set_val_date(int8(std::atoll(text.c_str() + 1)), stamp);
        else
            x->set_val_double(std::strtod(text.c_str(), nullptr), stamp);
    }
    if (auto t = handler.find_variable(wide("t")))
        t->set_val_int(input.stamp, stamp);
    if (auto f = handler.find_variable(wide("f")))
        f->set_val_int(input.flag, stamp);
}

// The outcomes of evaluating `handler` once per input, joined by "; ".
std::string series(ExpressionHandler& handler, const std::vector<Input>& inputs, bool stamped)
{
    std::string out;
    for (const Input& input : inputs) {
        bind(handler, input);
        std::string one;
        try {
            auto result = handler.evaluate();
            one = stamped ? describe_stamped(result) : Tev::Expression::Testing::describe(result);
        } catch (...) {
            one = describe_current_exception();
        }
        out += (out.empty() ? "" : "; ") + one;
    }
    return out;
}

std::string series(const char* text, const std::vector<Input>& inputs, bool stamped = false)
{
    ExpressionHandler handler;
    handler.compile(wide(text));
    return series(handler, inputs, stamped);
}

std::vector<Input> values(std::initializer_list<const char*> texts)
{
    std::vector<Input> inputs;
    int8 stamp = 0;
    for (const char* text : texts)
        inputs.push_back({text, stamp += one_second});
    return inputs;
}

struct SeriesCase {
    const char* text;
    std::vector<Input> inputs;
    const char* want;
};

void expect_series(const std::vector<SeriesCase>& cases, bool stamped = false)
{
    for (const SeriesCase& c : cases)
        EXPECT_EQ(series(c.text, c.inputs, stamped), c.want) << c.text;
}

TEST(RunningStatistics, WindowsByCount)
{
    expect_series({
        {"AvgRun(x, 3)", values({"1", "2", "3", "4"}), "double 1; double 1.5; double 2; double 3"},
        {"AvgRun(x, 3)", values({"1", "nan", "3", "inf", "5"}), "double 1; double 1; double 2; double 2; double 3"},
        {"AvgRun(x, 2)", values({"i4", "s6", "sabc"}), "double 4; double 5; double 5"},
        // A count of 0 leaves the window as it is.
        {"AvgRun(x, 0)", values({"1", "2"}), "double nan; double nan"},
        {"MedianRun(x, 3)", values({"5", "1", "3"}), "double 5; double 3; double 3"},
        {"MedianRun(x, 4)", values({"5", "1", "3", "8"}), "double 5; double 3; double 3; double 4"},
        {"MedianRun(x, 3)", values({"5", "1", "3", "8", "nan", "-2"}),
         "double 5; double 3; double 3; double 3; double 3; double 3"},
        // A count of 0 or less keeps only the newest value.
        {"MedianRun(x, 0)", values({"5", "1", "nan"}), "double 5; double 1; double 1"},
        {"MedianRun(x, -4)", values({"5", "1"}), "double 5; double 1"},
        {"StdDev(x, 8)", values({"2", "4", "4", "4", "5", "5", "7", "9"}),
         "double 0; double 1; double 0.94280904158206291; double 0.8660254037844386; double "
         "0.97979589711327097; double 1; double 1.3997084244475306; double 2"},
        {"StdDev(x, 0)", values({"2", "4"}), "double nan; double nan"},
        {"StdDev(x, 2)", values({"1", "3", "nan", "7"}), "double 0; double 1; double 1; double 2"},
    });
}

TEST(RunningStatistics, AvgRunCountThatChangesBetweenEvaluations)
{
    ExpressionHandler handler;
    handler.compile(wide("AvgRun(x, n)"));
    auto n = handler.find_variable(wide("n"));
    const std::pair<int, const char*> steps[] = {
        {3, "1"}, {3, "2"}, {3, "3"},
        // Shrunk to 2: slots 0 and 1 are replaced in turn, slot 2 keeps 3.
        {2, "10"}, {2, "20"}, {2, "30"},
        // Grown to 4: appended.
        {4, "40"},
    };
    std::string got;
    for (const auto& [count, value] : steps) {
        n->set_val_int(count, ZirDate());
        got += series(handler, {{value, one_second}}, false) + "; ";
    }
    EXPECT_EQ(got, "double 1; double 1.5; double 2; double 5; double 11; double 17.666666666666668; double 23.25; ");
}

TEST(RunningStatistics, UnboundedTotalsAndExtremes)
{
    expect_series({
        {"Total(x)", values({"nan", "1", "inf", "2"}), "double nan; double 1; double 1; double 3"},
        // A double never replaces a stored integer; a string replaces any
        // number; a date never replaces anything.
        {"MaxRun(x)", values({"3", "i2"}), "double 3; double 3"},
        {"MaxRun(x)", values({"i5", "7", "i6"}), "int 5; int 5; int 6"},
        {"MaxRun(x)", values({"d9", "1", "i2", "sab", "i3", "d99"}),
         "double nan; double 1; int 2; string ab; string ab; string ab"},
        {"MaxRun(x)", values({"sabc", "sABD", "sab"}), "string abc; string ABD; string ABD"},
        {"MaxRun(x)", values({"sab", "sAB"}), "string ab; string ab"},
        {"MaxRun(x)", values({"nan", "-inf", "2", "inf"}), "double nan; double nan; double 2; double 2"},
        {"MinRun(x)", values({"3", "i5", "i2", "1.5", "sZ", "sa"}),
         "double 3; double 3; int 2; int 2; string Z; string a"},
        // An integer beats a stored string when the string sorts after its text.
        {"MinRun(x)", values({"sz", "i12", "i9"}), "string z; int 12; int 9"},
    });
    // The result carries the stamp of the extreme.
    EXPECT_EQ(series("MaxRun(x)", values({"2", "1", "3"}), true), "double 2 @1000000000; double 2 @1000000000; "
                                                                    "double 3 @3000000000");
}

TEST(RunningStatistics, ResetGoesBackToTheConstructedState)
{
    ExpressionHandler handler;
    handler.compile(wide("Total(x) + MaxRun(x) + AvgRun(x, 2)"));
    EXPECT_EQ(series(handler, values({"1", "3"}), false), "double 3; double 9");
    for (const auto& token : handler.get_tokens())
        token->reset();
    // Total answers 0 after a reset; the others NaN, so the sum is NaN.
    ExpressionHandler total;
    total.compile(wide("Total(x)"));
    EXPECT_EQ(series(total, values({"1", "nan"}), false), "double 1; double 1");
    total.get_tokens().back()->reset();
    EXPECT_EQ(series(total, values({"nan", "2"}), false), "double 0; double 2");
    EXPECT_EQ(series(handler, values({"nan"}), false), "double nan");
}

TEST(RunningStatistics, WindowsByTime)
{
    auto at = [](std::initializer_list<std::pair<const char*, int8>> samples) {
        std::vector<Input> inputs;
        for (const auto& [value, seconds] : samples)
            inputs.push_back({value, seconds * one_second});
        return inputs;
    };
    expect_series(
        {
            {"AvgRunOverTime(x, t, 10 * nsecPerSec)", at({{"1", 0}, {"2", 5}, {"6", 10}}),
             "double 1 @0; double 1.5 @5000000000; double 4 @10000000000"},
            {"StdDevOverTime(x, t, 10 * nsecPerSec)", at({{"1", 0}, {"2", 5}, {"6", 10}}),
             "double 0 @0; double 0.5 @5000000000; double 2.1602468994692869 @10000000000"},
            {"TotalOverTime(x, t, 10 * nsecPerSec)", at({{"1", 0}, {"inf", 5}, {"nan", 6}, {"2", 15}, {"3", 16}}),
             "double 1 @0; double inf @5000000000; double inf @6000000000; double 2 @15000000000; double 5 "
             "@16000000000"},
            {"TotalOverTime(x, t, 10 * nsecPerSec)", at({{"inf", 0}, {"-inf", 1}, {"1", 20}}),
             "double inf @0; double nan @1000000000; double 1 @20000000000"},
            {"MaxRunOverTime(x, t, 10 * nsecPerSec)", at({{"nan", 0}, {"inf", 1}, {"3", 2}, {"3", 4}, {"1", 13}}),
             "double nan @0; double nan @1000000000; double 3 @2000000000; double 3 @2000000000; double 3 "
             "@4000000000"},
            // NaN is admitted, moves the window forward and never wins.
            {"MinRunOverTime(x, t, 10 * nsecPerSec)", at({{"5", 0}, {"nan", 12}, {"7", 13}, {"snone", 14}}),
             "double 5 @0; double nan @12000000000; double 7 @13000000000; double 7 @13000000000"},
            {"MinRunOverTime(x, t, 10 * nsecPerSec)", at({{"inf", 0}}), "double nan @0"},
            {"MedianRunOverTime(x, t, 10 * nsecPerSec)", at({{"5", 0}, {"1", 5}, {"3", 9}, {"8", 10}}),
             "double 5 @0; double 3 @5000000000; double 3 @9000000000; double 3 @10000000000"},
            // Stamps going backwards are placed by stamp; one older than the
            // window leaves at once.
            {"AvgRunOverTime(x, t, 10 * nsecPerSec)", at({{"1", 20}, {"3", 15}, {"100", 2}, {"5", 21}}),
             "double 1 @20000000000; double 2 @15000000000; double 2 @2000000000; double 3 @21000000000"},
            // An interval of 0 or less keeps nothing.
            {"AvgRunOverTime(x, t, 0)", at({{"1", 1}, {"2", 2}}), "double nan @1000000000; double nan @2000000000"},
            {"StdDevOverTime(x, t, -1)", at({{"1", 1}}), "double nan @1000000000"},
            // Stamps at both ends of the scale neither overflow nor loop.
            {"AvgRunOverTime(x, t, nsecPerSec)", {{"1", INT64_MIN}, {"2", INT64_MAX}},
             "double 1 @-9223372036854775808; double 2 @9223372036854775807"},
        },
        true);
}

TEST(RunningStatistics, AcrossTheArgumentsOfOneCall)
{
    Tev::Testing::PinnedClock clock("UTC0");
    clock.at_unix(631152000LL * one_second + 42000000);   // 1990-01-01 00:00:00.042 UTC
    ExpressionHandler handler;
    handler.compile(wide("MaxSpa(a, b, c)"));
    auto a = handler.find_variable(wide("a")), b = handler.find_variable(wide("b")),
         c = handler.find_variable(wide("c"));
    a->set_val_int(1, ZirDate(10));
    b->set_val_int(3, ZirDate(20));
    c->set_val_double(3, ZirDate(30));
    // Ties keep the entry removed first: the last argument, itself.
    EXPECT_EQ(describe_stamped(handler.evaluate()), "double 3 @30");
    expect_outcomes(std::vector<OutcomeCase>{
        {"AvgSpa(1, NAN, 3)", "double 2"},
        {"AvgSpa(INF, NAN)", "double nan"},
        {"MinSpa(4, $\"2\", 3)", "string 2"},
        {"MaxSpa(NAN, NAN, NAN)", "double nan"},
    });
    EXPECT_EQ(Tev::Expression::Testing::stamped_outcome("MaxSpa(NAN, NAN, NAN)"), "double nan @42000000");
    handler.compile(wide("AvgSpa(a, b)"));
    handler.find_variable(wide("a"))->set_val_double(1, ZirDate(50));
    handler.find_variable(wide("b"))->set_val_double(2, ZirDate(20));
    EXPECT_EQ(describe_stamped(handler.evaluate()), "double 1.5 @50");
}

TEST(RunningStatistics, TooFewEntriesGiveEachFunctionsText)
{
    using Tev::Expression::OperandStack;
    // Evaluated on a stack of one entry: every function that takes more fails
    // with its own text, and the stack is left as it was.
    const std::pair<const char*, const char*> cases[] = {
        {"AvgRun", "MsgExcept: AvgRun() requires two parameters"},
        {"MedianRun", "MsgExcept: MedianRun() requires two parameters"},
        {"StdDev", "invalid_argument: StdDev(val, range) requires two argments"},
        {"AvgRunOverTime",
         "MsgExcept: AvgRunOverTime(value, stamp_nsec, time_range_nsec) requires three parameters"},
        {"TotalOverTime", "MsgExcept: TotalOverTime(value, stamp_nsec, time_range_nsec) requires three parameters"},
        {"MaxRunOverTime",
         "MsgExcept: MaxRunOverTime(value, stamp_nsec, time_range_nsec) requires three parameters"},
        {"MinRunOverTime",
         "MsgExcept: MinRunOverTime(value, stamp_nsec, time_range_nsec) requires three parameters"},
        {"MedianRunOverTime",
         "MsgExcept: MedianRunOverTime(value, stamp_nsec, time_range_nsec) requires three parameters"},
        {"StdDevOverTime", "invalid_argument: StdDevOverTime(val, time, range) requires three arguments"},
        {"ValueAtTime",
         "MsgExcept: ValueAtTime(value, stamp_nsec, time_range_nsec, default_value) requires four parameters"},
        {"ValueSynch", "invalid_argument: ValueSynch(alias_name, variable) requires two arguments"},
    };
    TokenFactory factory;
    for (const auto& [name, want] : cases) {
        OperandStack stack;
        stack.push(Tev::CountedPtr<Tev::Expression::Token>(new Tev::Expression::Operand(1.0)));
        auto token = factory.get_names().at(wide(name))->clone();
        ExpressionHandler handler;
        std::string got;
        try {
            token->evaluate(stack, handler);
            got = "no failure";
        } catch (...) {
            got = describe_current_exception();
        }
        EXPECT_EQ(got, want) << name;
        EXPECT_EQ(stack.size(), 1U) << name;
    }
    const std::pair<const char*, const char*> empty_stack[] = {
        {"MaxRun", "MsgExcept: MaxRun() requires one parameter"},
        {"MinRun", "MsgExcept: MinRun() requires one parameter"},
        {"Total", "MsgExcept: Total(value) requires one parameter"},
        {"Last", "MsgExcept: Last requires one parameter"},
    };
    for (const auto& [name, want] : empty_stack) {
        OperandStack stack;
        ExpressionHandler handler;
        std::string got;
        try {
            factory.get_names().at(wide(name))->clone()->evaluate(stack, handler);
        } catch (...) {
            got = describe_current_exception();
        }
        EXPECT_EQ(got, want) << name;
    }
    // Counted calls: the count written in the call, not the stack, decides.
    Tev::Expression::AvgSpa spa;
    spa.on_left_paren();
    spa.on_comma();
    spa.on_comma();
    OperandStack stack;
    stack.push(Tev::CountedPtr<Tev::Expression::Token>(new Tev::Expression::Operand(1.0)));
    stack.push(Tev::CountedPtr<Tev::Expression::Token>(new Tev::Expression::Operand(2.0)));
    ExpressionHandler handler;
    try {
        spa.evaluate(stack, handler);
        ADD_FAILURE() << "no failure";
    } catch (...) {
        EXPECT_EQ(describe_current_exception(), "invalid_argument: AvgSpa() requires at least 3 arguments");
    }
}

TEST(RunningStatistics, EveryUseKeepsItsOwnSeries)
{
    TokenFactory factory;
    ExpressionHandler first(&factory), second(&factory);
    first.compile(wide("AvgRun(x, 10)"));
    second.compile(wide("AvgRun(x, 10) - AvgRun(x, 1)"));
    EXPECT_EQ(series(first, values({"1", "3"}), false), "double 1; double 2");
    EXPECT_EQ(series(second, values({"10", "20"}), false), "double 0; double -5");
    EXPECT_EQ(series(first, values({"5"}), false), "double 3");
    // The prototype was never fed.
    EXPECT_NE(first.get_tokens().back().get(), factory.get_names().at(wide("AvgRun")).get());
}

// ---- Statistics with periodic reset -----------------------------------------------------

int8 at(int year, int month, int day, int hour, int minute = 0, int second = 0)
{
    return ZirDate(year, month, day, hour, minute, second).get_count();
}

TEST(ResetStatistics, PeriodsAndTheFlag)
{
    expect_series({
        // The value at midnight still belongs to the day that ends then.
        {"TotalOverTimeWithReset(x, t, RESET_DAILY)",
         {{"1", at(2024, 3, 4, 23)}, {"2", at(2024, 3, 5, 0)}, {"4", at(2024, 3, 5, 0, 0, 1)}},
         "double 1; double 3; double 4"},
        // A late value of the previous hour is dropped; an earlier one of
        // the current hour is added.
        {"TotalOverTimeWithReset(x, t, RESET_HOURLY)",
         {{"1", at(2024, 3, 4, 10, 30)}, {"2", at(2024, 3, 4, 11, 30)}, {"4", at(2024, 3, 4, 10, 50)},
          {"8", at(2024, 3, 4, 11, 10)}},
         "double 1; double 2; double 2; double 10"},
        // Saturday 23:30 and Sunday 00:30 are different weeks; Sunday 00:00
        // still ends the week before. 2024-03-09 was a Saturday.
        {"TotalOverTimeWithReset(x, t, RESET_WEEKLY)",
         {{"1", at(2024, 3, 9, 23, 30)}, {"2", at(2024, 3, 10, 0)}, {"4", at(2024, 3, 10, 0, 30)}},
         "double 1; double 3; double 4"},
        {"TotalOverTimeWithReset(x, t, RESET_WEEKLY)",
         {{"1", at(2024, 3, 4, 23, 59)}, {"2", at(2024, 3, 11, 0, 1)}}, "double 1; double 2"},
        {"TotalOverTimeWithReset(x, t, RESET_MONTHLY)",
         {{"1", at(2024, 1, 31, 12)}, {"2", at(2024, 2, 1, 0)}, {"4", at(2024, 2, 1, 0, 0, 1)},
          {"8", at(2024, 2, 29, 23)}},
         "double 1; double 3; double 4; double 12"},
        {"TotalOverTimeWithReset(x, t, RESET_YEARLY)",
         {{"1", at(2023, 12, 31, 23)}, {"2", at(2024, 1, 1, 0)}, {"4", at(2024, 1, 1, 1)}},
         "double 1; double 3; double 4"},
        // Custom: the non-zero flag restarts with its own value; written
        // with three arguments it never restarts.
        {"TotalOverTimeWithReset(x, t, RESET_CUSTOM, f)", {{"1", 1, 0}, {"2", 2, 1}, {"4", 3, 0}},
         "double 1; double 2; double 6"},
        {"TotalOverTimeWithReset(x, t, RESET_CUSTOM)", {{"1", 1}, {"2", 2}, {"4", 3}},
         "double 1; double 3; double 7"},
        // An unknown option keeps only the first value; NaN changes nothing.
        {"TotalOverTimeWithReset(x, t, 7)", {{"1", 1}, {"2", 2}}, "double 1; double 1"},
        {"TotalOverTimeWithReset(x, t, RESET_CUSTOM, f)", {{"1", 1, 0}, {"nan", 2, 1}}, "double 1; double 1"},
        {"AvgRunOverTimeWithReset(x, t, RESET_DAILY)", {{"1", 1}, {"inf", 2}, {"2", 3}},
         "double 1; double inf; double inf"},
        {"StdDevOverTimeWithReset(x, t, RESET_DAILY)", {{"2", 1}, {"4", 2}}, "double 0; double 1"},
    });
}

TEST(ResetStatistics, ResultStamps)
{
    const int8 noon = at(2024, 3, 4, 12);
    expect_series(
        {
            {"MaxRunOverTimeWithReset(x, t, RESET_DAILY)",
             {{"3", noon}, {"3", noon + one_second}, {"5", noon - one_second}},
             "double 3 @1078401599000000001; double 3 @1078401599000000001; double 5 @1078401598000000001"},
            {"MinRunOverTimeWithReset(x, t, RESET_DAILY)", {{"3", noon}, {"2", noon + one_second}},
             "double 3 @1078401599000000001; double 2 @1078401600000000001"},
            {"MaxRunOverTimeWithReset(x, t, RESET_DAILY)", {{"-inf", noon}, {"-inf", noon + one_second}},
             "double -1.7976931348623157e+308 @0; double -1.7976931348623157e+308 @0"},
            // Before any sample: NaN at the zero date, the deviation at t.
            {"AvgRunOverTimeWithReset(x, t, RESET_DAILY)", {{"nan", noon}}, "double nan @0"},
            {"TotalOverTimeWithReset(x, t, RESET_DAILY)", {{"nan", noon}}, "double nan @0"},
            {"MinRunOverTimeWithReset(x, t, RESET_DAILY)", {{"nan", noon}}, "double nan @0"},
            {"StdDevOverTimeWithReset(x, t, RESET_DAILY)", {{"nan", noon}}, "double nan @1078401600000000000"},
            {"AvgRunOverTimeWithReset(x, t, RESET_DAILY)", {{"2", noon}}, "double 2 @1078401600000000000"},
        },
        true);
}

TEST(ResetStatistics, WrongArgumentCountsFailAtEveryEvaluation)
{
    expect_series({
        {"AvgRunOverTimeWithReset(x, t)", values({"1", "2"}),
         "invalid_argument: AvgRunOverTimeWithReset: invalid number of arguments; invalid_argument: "
         "AvgRunOverTimeWithReset: invalid number of arguments"},
        {"MaxRunOverTimeWithReset(x, t, 1, 0, 0)", values({"1"}),
         "invalid_argument: MaxRunOverTimeWithReset: invalid number of arguments"},
        {"MinRunOverTimeWithReset(x, t)", values({"1"}),
         "invalid_argument: MinRunOverTimeWithReset: invalid number of arguments"},
        {"TotalOverTimeWithReset(x)", values({"1"}), "invalid_argument: TotalOverTimeWithReset insufficent arguments"},
        {"StdDevOverTimeWithReset(x, t, 1, 2, 3)", values({"1"}),
         "invalid_argument: StdDevOverTimeWithReset insufficent arguments"},
    });
}

TEST(ResetStatistics, WeeksStartOnSunday)
{
    // Hourly ones over four weeks: the total is the number of hours since
    // the last Sunday 00:00 of the key, by the date's own day of the week.
    ExpressionHandler handler;
    handler.compile(wide("TotalOverTimeWithReset(x, t, RESET_WEEKLY)"));
    const int8 first_sunday = at(2023, 12, 31, 0);
    for (int8 hour = 1; hour <= 24 * 28; ++hour) {
        const int8 stamp = first_sunday + hour * 3600 * one_second;
        bind(handler, {"1", stamp});
        const ZirDate key(stamp - one_second);
        const double want = (key.day_of_week() - 1) * 24 + key.hour() + 1;
        ASSERT_EQ(handler.evaluate()->get_val_double(), want) << "hour " << hour;
    }
}

} // namespace
