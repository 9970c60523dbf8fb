// The time and conversion functions under pinned time zones and a pinned
// clock: local time and UTC both ways, stamps read and replaced, dates
// written in the user's locale, and the conversions' edge values.
#include "expression/time_functions.h"

#include "expression/expression_handler.h"
#include "expression/tests/support/expression_testing.h"
#include "foundation/tests/support/user_locale.h"
#include "foundation/tests/support/pinned_clock.h"
#include "foundation/zir_date.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Testing::expect_outcomes;
using Tev::Expression::Testing::expect_stamped_outcomes;
using Tev::Expression::Testing::OutcomeCase;
using Tev::Expression::Testing::outcome;
using Tev::Expression::Testing::stamped_outcome;
using Tev::Expression::Testing::wide;
using Tev::Testing::PinnedClock;
using Tev::Testing::UserLocale;

namespace {

std::string nanoseconds(const ZirDate& date) { return std::to_string(date.get_count()); }

// A string literal in the expression language, quotes included. Its %x writes the fraction of a
// second without trailing zeros, and nothing for a whole second: 250 ms gives ".25".
const char* const iso_format = "$\"%Y-%m-%d %H:%M:%S%x\"";

// Takes the source text of a date expression, not a date, and wraps it in FormatTime. The result
// keeps the "string " prefix, or is the exception's line if the expression fails.
std::string iso(const char* date_expression)
{
    return outcome(("FormatTime(" + std::string(date_expression) + ", " + iso_format + ")").c_str());
}

} // namespace

// The clock stands at 12:00:00.250 UTC. The zones are POSIX rules, whose sign counts westwards:
// CET-1 is an hour ahead of UTC, so January shows 13:00 and July, with summer time, 14:00. EST5 is
// five hours behind, giving 07:00 and 08:00. LocalToGmt goes the other way, so noon becomes 11:00
// and 10:00, or 17:00 and 16:00.
TEST(TimeFunctions, ClockAndZonesUnderTwoPinnedZones)
{
    struct Row {
        const char* zone;
        int month;
        const char* local_now;
        const char* to_gmt;     // LocalToGmt of <date> 12:00:00
        const char* to_local;   // GmtToLocal of <date> 12:00:00
    } rows[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1, "2021-01-15 13:00:00.25", "2021-01-15 11:00:00", "2021-01-15 13:00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 7, "2021-07-15 14:00:00.25", "2021-07-15 10:00:00", "2021-07-15 14:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", 1, "2021-01-15 07:00:00.25", "2021-01-15 17:00:00", "2021-01-15 07:00:00"},
        {"EST5EDT,M3.2.0,M11.1.0", 7, "2021-07-15 08:00:00.25", "2021-07-15 16:00:00", "2021-07-15 08:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " month " + std::to_string(row.month));
        PinnedClock clock(row.zone);
        clock.at_utc(2021, row.month, 15, 12, 0, 0, 250);
        // The mode is a static setting that an earlier test may have changed; the comparison of
        // SystemTime with now() below relies on local time.
        ZirDate::clock_mode = ZirDate::clock_local;
        // The zero is part of the text, so a row's month must have one digit.
        const std::string noon = "ToDate($\"2021-0" + std::to_string(row.month) + "-15 12:00:00\")";
        EXPECT_EQ(iso("SystemTime"), std::string("string ") + row.local_now);
        EXPECT_EQ(iso("SystemTimeGmt"), "string 2021-0" + std::to_string(row.month) + "-15 12:00:00.25");
        EXPECT_EQ(iso(("LocalToGmt(" + noon + ")").c_str()), std::string("string ") + row.to_gmt);
        EXPECT_EQ(iso(("GmtToLocal(" + noon + ")").c_str()), std::string("string ") + row.to_local);
        // The result is stamped with the date it converted.
        EXPECT_EQ(iso(("Timestamp(LocalToGmt(" + noon + "))").c_str()),
                  "string 2021-0" + std::to_string(row.month) + "-15 12:00:00");
        EXPECT_EQ(iso(("Timestamp(GmtToLocal(" + noon + "))").c_str()),
                  "string 2021-0" + std::to_string(row.month) + "-15 12:00:00");
        // True is -1 in this language. The round trip holds because noon on the 15th is far from
        // the changes of summer time, where a local hour is skipped or repeated.
        EXPECT_EQ(outcome(("GmtToLocal(LocalToGmt(" + noon + ")) = " + noon).c_str()), "int -1");
        // The clock's values are stamped with themselves.
        EXPECT_EQ(outcome("Timestamp(SystemTime) = SystemTime"), "int -1");
        EXPECT_EQ(outcome("Timestamp(SystemTimeGmt) = SystemTimeGmt"), "int -1");
        // now() and the evaluation read the clock separately; they agree to the nanosecond only
        // because it is pinned.
        const ZirDate now = ZirDate::now();
        EXPECT_EQ(stamped_outcome("SystemTime"), "date " + nanoseconds(now) + " @" + nanoseconds(now));
    }
}

TEST(TimeFunctions, StampsReadAndReplaced)
{
    PinnedClock clock("UTC0");
    clock.at_utc(2021, 3, 1, 0, 0, 0, 0);
    ZirDate::clock_mode = ZirDate::clock_local;
    const std::string now = nanoseconds(ZirDate::now());
    auto bind = [](ExpressionHandler& handler) {
        // Rows that do not mention x get an empty pointer here. y is never bound, so its stamp can
        // be read but SetTimestamp(y, 5) finds no value and throws.
        if (auto x = handler.find_variable(wide("x")))
            x->set_val_double(1.5, ZirDate(777));
    };
    // SetTimestamp keeps the value and type of its first argument and reads the second as a date.
    // The 1.5 in x is cut to 1, hence "@1", and one second after the start of 1990 is 1000000000.
    const OutcomeCase cases[] = {
        {"Timestamp(5)", "date 0 @0"},   // a constant's: 1990-01-01
        {"Timestamp(x)", "date 777 @777"},
        {"Timestamp(x + 1)", "date 777 @777"},
        {"Timestamp(y)", "date 0 @0"},   // an unset variable has a stamp too
        {"SetTimestamp(x, 5)", "double 1.5 @5"},
        {"SetTimestamp($\"s\", x)", "string s @1"},
        {"SetTimestamp(ToDate(9), $\"1990-01-01 00:00:01\")", "date 9 @1000000000"},
        {"SetTimestamp(y, 5)", "invalid_argument: variable value not set"},
        {"SetTimestamp(1, $\"no date\")", "MsgExcept: Unknown date format"},
    };
    expect_stamped_outcomes(cases, bind);
    // The expected text is known only at run time, so these two cases stand outside the table of
    // literals.
    EXPECT_EQ(stamped_outcome("SetTimestamp(5, SystemTime)"), "int 5 @" + now);
    EXPECT_EQ(stamped_outcome("Timestamp(SetTimestamp(5, SystemTime))"), "date " + now + " @" + now);
}

TEST(TimeFunctions, Conversions)
{
    // Fractions are cut towards zero, so -1.9 gives -1. Between 2^62 and 2^63 doubles lie 1024
    // apart, so ToInt loses the added 1, while FIX leaves the integer alone. Dates count
    // nanoseconds from 1990-01-01, so the next day is 86400 * 1000000000.
    const OutcomeCase cases[] = {
        {"ToInt(2.9)", "int 2"},
        {"ToInt(-2.9)", "int -2"},
        {"ToInt(NAN)", "int 0"},
        {"ToInt(INF)", "int 0"},
        {"ToInt(-INF)", "int 0"},
        {"ToInt(1e300)", "int -9223372036854775808"},
        {"ToInt($\"12.7\")", "int 12"},
        {"ToInt($\"abc\")", "int 0"},   // NaN
        {"ToInt(ToInt(2^62) + 1)", "int 4611686018427387904"},   // through a double
        {"FIX(ToInt(2^62) + 1)", "int 4611686018427387905"},
        {"ToFloat(3)", "double 3"},
        {"ToFloat($\"2.5\")", "double 2.5"},
        {"ToFloat(ToDate(5))", "double 5"},
        {"ToDate(0)", "date 0"},
        {"ToDate(-1.9)", "date -1"},
        {"ToDate($\"1990-01-02\")", "date 86400000000000"},
        {"ToDate($\"xyz\")", "MsgExcept: Unknown date format"},
        {"ToDate(x)", "invalid_argument: variable value not set"},
    };
    expect_outcomes(cases);
    EXPECT_EQ(iso("ToDate(0)"), "string 1990-01-01 00:00:00");
}

TEST(TimeFunctions, WritingDates)
{
    PinnedClock clock("UTC0");
    UserLocale user(std::locale::classic());
    // %3 and %6 cut the fraction and do not round: 123456789 ns gives 123456, where rounding would
    // give 123457. Day 063 is 31 + 28 + 4. A format that is a number is used as its text, so 5
    // comes out as "5".
    const OutcomeCase cases[] = {
        {"FormatTime(ToDate($\"2021-03-04 05:06:07\") + 500000000, $\"%Y-%m-%d %H:%M:%S%x\")",
         "string 2021-03-04 05:06:07.5"},
        {"FormatTime(ToDate($\"2021-03-04 05:06:07\") + 123456789, $\"%S.%3 %6\")", "string 07.123 123456"},
        {"FormatTime(ToDate($\"2021-03-04 17:06:07\"), $\"%a %A %b %B %d %j %m %I %p %y %%\")",
         "string Thu Thursday Mar March 04 063 03 05 PM 21 %"},
        // Conversions it does not know write nothing.
        {"FormatTime(ToDate($\"2021-03-04\"), $\"at %e: %H\")", "string at : 00"},
        {"FormatTime(0, 5)", "string 5"},
        {"FormatTime($\"bad\", $\"%Y\")", "MsgExcept: Unknown date format"},
    };
    expect_outcomes(cases);
    // The result takes the date's stamp, 42, and not the format constant's 0.
    EXPECT_EQ(stamped_outcome("FormatTime(SetTimestamp(ToDate(0), 42), $\"%Y\")"), "string 1990 @42");
}

TEST(TimeFunctions, NamesInTheUsersLocaleNotTheProcessLocale)
{
    // Without the German locale there are no German names to compare with, so the test is skipped
    // and does not fail.
    auto german = Tev::Testing::installed_locale(Tev::Testing::german_locale);
    if (!german)
        GTEST_SKIP() << Tev::Testing::german_locale << " is not installed";
    const char* text = "FormatTime(ToDate($\"2021-01-15\"), $\"%A %d. %B %Y\")";
    {
        UserLocale user(*german);
        EXPECT_EQ(outcome(text), "string Freitag 15. Januar 2021");
    }
    {
        // The reverse case: the process locale is German and the user's is classic. Names taken
        // from the process locale would give Freitag here.
        UserLocale user(std::locale::classic());
        Tev::Testing::LocaleGuard process(Tev::Testing::german_locale);
        EXPECT_EQ(outcome(text), "string Friday 15. January 2021");
    }
}
