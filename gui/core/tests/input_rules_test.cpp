/*
 * The rules behind number, interval, clock and satellite time fields are checked with plain
 * values, without any control. Most tests walk a table and name the failing row in the message.
 * Together they fix how typed text becomes a number, how a number is kept within its limits and
 * shown in a unit, and what happens at the ends of the int and 64-bit ranges. One last table
 * covers the key that ends the program.
 */
#include "gui/core/input_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace Tev::Gui;

TEST(InputRules, ParseDecimalTakesWholeNumbersOnly)
{
    struct ParseCase {
        std::string text;
        std::optional<int8> value;
    };
    // One sign and then digits to the very end are accepted, with no white space around them. Both
    // ends of the 64-bit range parse, and one step beyond either gives nullopt instead of the
    // nearest limit.
    const ParseCase cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"0", 0},
        {"-0", 0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"1-2", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1e3", std::nullopt},
        {"\xef\xbc\x91\xef\xbc\x92", std::nullopt},   // full-width digits
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {std::string(1 << 20, '9'), std::nullopt},
        {"4294967295", 4294967295LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_decimal(c.text), c.value) << '"' << c.text.substr(0, 24) << '"';
}

TEST(InputRules, SpinTextIsCorrectedOnLeaving)
{
    struct CorrectionCase {
        std::string text;
        int8 current;
        int8 value;
        // Says whether the field's text has to be replaced. It is true for any text other than the
        // plain form of the resulting value, even when the number itself is unchanged.
        bool rewrite;
    };
    // Range 1 to 4094.
    const CorrectionCase cases[] = {
        {"5000", 12, 4094, true},
        {"", 12, 12, true},              // emptied: the value it had, not the minimum
        {"12", 12, 12, false},
        {"0", 12, 1, true},
        {"-", 12, 12, true},             // not a number: the current value
        {"0012", 12, 12, true},          // the same number, written another way
        {std::string(1000, '9'), 12, 12, true},
        {"4094", 7, 4094, false},
    };
    for (const auto& c : cases) {
        SpinCorrection corrected = correct_spin_text(c.text, c.current, 1, 4094);
        EXPECT_EQ(corrected.value, c.value) << '"' << c.text.substr(0, 24) << '"';
        EXPECT_EQ(corrected.rewrite, c.rewrite) << '"' << c.text.substr(0, 24) << '"';
    }
}

TEST(InputRules, SpinStepsStopAtTheLimits)
{
    EXPECT_EQ(spin_step(5, 0, 10, true), 6);
    EXPECT_EQ(spin_step(10, 0, 10, true), std::nullopt);
    EXPECT_EQ(spin_step(0, 0, 10, false), std::nullopt);
    // The step onto the largest value still works, and the next one must be refused before
    // anything is added, as the sum would overflow.
    EXPECT_EQ(spin_step(INT64_MAX - 1, 0, INT64_MAX, true), INT64_MAX);
    EXPECT_EQ(spin_step(INT64_MAX, 0, INT64_MAX, true), std::nullopt);
}

TEST(InputRules, SpinButtonFollowsTheValueWithinTheIntRange)
{
    struct ButtonCase {
        const char* name;
        int8 value, minimum, maximum;
        SpinButtonState state;
    };
    // Limits outside the int range are cut to it, and the position then only tells whether the
    // value is at a limit. 3000000000 is below its maximum, so it gets INT_MAX - 1, which leaves
    // one place free above; 4294967295 is the maximum and gets INT_MAX. Below the int range
    // INT_MIN + 1 does the same for the lower end.
    const ButtonCase cases[] = {
        {"within int: the control's own", 12, 1, 4094, {1, 4094, 12}},
        {"at the maximum", 4094, 1, 4094, {1, 4094, 4094}},
        {"an unsigned 32-bit setting above the int range", 3000000000LL, 0, 4294967295LL, {0, INT_MAX, INT_MAX - 1}},
        {"its maximum", 4294967295LL, 0, 4294967295LL, {0, INT_MAX, INT_MAX}},
        {"below the int range", -3000000000LL, -4294967295LL, 0, {INT_MIN, 0, INT_MIN + 1}},
        {"one value only", 5, 5, 5, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        SpinButtonState state = spin_button_state(c.value, c.minimum, c.maximum);
        EXPECT_EQ(state.minimum, c.state.minimum) << c.name;
        EXPECT_EQ(state.maximum, c.state.maximum) << c.name;
        EXPECT_EQ(state.position, c.state.position) << c.name;
    }
    // The expected width is that of the longer limit plus two: 4094 has 4 characters and gives 6,
    // -2147483648 has 11 with its sign and gives 13.
    EXPECT_EQ(spin_text_chars(1, 4094), 6);
    EXPECT_EQ(spin_text_chars(-2147483648LL, 2147483647LL), 13);
}

TEST(InputRules, IntervalUnitsOfferedForARange)
{
    struct OfferCase {
        int8 minimum, maximum;
        std::vector<int8> lengths;
    };
    // A unit is offered when its own length lies within the range, both ends included. From 2 to
    // 999 there is none, because 1 is too short and 1000 too long.
    const OfferCase cases[] = {
        {1000, 86400000, {1000, 60000, 3600000, 86400000}},
        {1, 604800000, {1, 1000, 60000, 3600000, 86400000, 604800000}},
        {0, 999, {1}},
        {2, 999, {}},
        {60000, 60000, {60000}},
    };
    for (const auto& c : cases) {
        std::vector<int8> lengths;
        for (const IntervalUnit& unit : offered_units(c.minimum, c.maximum))
            lengths.push_back(unit.length);
        EXPECT_EQ(lengths, c.lengths) << c.minimum << " to " << c.maximum;
    }
}

TEST(InputRules, IntervalsInTheLongestWholeUnit)
{
    struct WholeCase {
        int8 interval, minimum, maximum;
        std::optional<int8> count;
        int8 unit;
    };
    // The longest allowed unit that divides the interval without a rest is taken. 90000 leaves
    // 30000 over in minutes, so it becomes 90 units of 1000. Zero is divisible by every unit and
    // therefore gets the longest one. The sign of a negative interval goes into the count.
    const WholeCase cases[] = {
        {300000, 1, 604800000, 5, 60000},
        {90000, 1, 604800000, 90, 1000},
        {1500, 1, 604800000, 1500, 1},
        {0, 1, 604800000, 0, 604800000},          // 0 weeks when weeks are allowed
        {604800000, 1, 86400000, 7, 86400000},    // a week where days are the most
        {1500, 1000, 86400000, std::nullopt, 0},  // no unit fits
        {-7200000, 1, 604800000, -2, 3600000},
        {INT64_MAX, 1, INT64_MAX, INT64_MAX, 1},
    };
    for (const auto& c : cases) {
        auto whole = whole_units(c.interval, c.minimum, c.maximum);
        // An assertion that ends the test, since the values below are read through the optional. A
        // row without a count has a unit of 0 that is not compared.
        ASSERT_EQ(whole.has_value(), c.count.has_value()) << c.interval;
        if (whole) {
            EXPECT_EQ(whole->count, *c.count) << c.interval;
            EXPECT_EQ(whole->unit.length, c.unit) << c.interval;
        }
    }
}

TEST(InputRules, WhatTheIntervalControlShows)
{
    struct ShowCase {
        const char* name;
        int8 interval, minimum, maximum;
        // Whether the number part may go below zero, and whether it may be zero.
        // interval_number_range turns the two into the smallest number allowed: INT_MIN, 0 or 1.
        bool negative, zero;
        // False where the control is left as it is, because no offered unit fits the interval or
        // the count is too large for an int. The number and unit of such a row are not compared.
        bool changes;
        int8 number;
        std::optional<int8> unit;
    };
    // Zero is treated differently here than in whole_units: it takes the unit whose length equals
    // the minimum, 60000 in the fifth row, and no unit at all when the minimum is 1500.
    const ShowCase cases[] = {
        {"two hours", 7200000, 1000, 86400000, false, false, true, 2, 3600000},
        {"ninety seconds", 90000, 1000, 86400000, false, false, true, 90, 1000},
        {"1500 without milliseconds", 1500, 1000, 86400000, false, false, false, 0, std::nullopt},
        {"1500 with milliseconds", 1500, 1, 86400000, false, false, true, 1500, 1},
        {"zero selects the minimum's unit", 0, 60000, 86400000, false, true, true, 0, 60000},
        {"zero without a unit of the minimum's length", 0, 1500, 86400000, false, true, true, 0, std::nullopt},
        {"a count beyond the number part", 5000000001LL, 1, 5000000001LL, false, false, false, 0, std::nullopt},
        {"negative", -60000, -86400000, 86400000, true, true, true, -1, 60000},
    };
    for (const auto& c : cases) {
        auto shown = show_interval(c.interval, c.minimum, c.maximum, interval_number_range(c.negative, c.zero));
        ASSERT_EQ(shown.has_value(), c.changes) << c.name;
        if (!shown)
            continue;
        EXPECT_EQ(shown->number, c.number) << c.name;
        ASSERT_EQ(shown->unit.has_value(), c.unit.has_value()) << c.name;
        if (shown->unit) {
            EXPECT_EQ(shown->unit->length, *c.unit) << c.name;
        }
    }
    EXPECT_EQ(interval_number_range(true, false).minimum, INT_MIN);
    EXPECT_EQ(interval_number_range(false, true).minimum, 0);
    EXPECT_EQ(interval_number_range(false, false).minimum, 1);
    EXPECT_EQ(interval_number_range(false, false).maximum, INT_MAX);
}

TEST(InputRules, TwelveHourClockFace)
{
    struct FaceCase {
        int hour;
        int field;
        int half;
    };
    // half is 0 before noon and 12 after it. On the face 12 stands for 0, so hour 0 is 12 with
    // half 0 and hour 12 is 12 with half 12; the way back has to undo this.
    const FaceCase cases[] = {
        {0, 12, 0}, {1, 1, 0}, {11, 11, 0}, {12, 12, 12}, {13, 1, 12}, {23, 11, 12},
    };
    for (const auto& c : cases) {
        TwelveHour face = twelve_hour_face(c.hour);
        EXPECT_EQ(face.field, c.field) << c.hour;
        EXPECT_EQ(face.half, c.half) << c.hour;
        EXPECT_EQ(hour_of_face(face.field, face.half), c.hour) << c.hour << ": and back";
    }
    EXPECT_EQ(hour_of_face(5, -1), 5) << "no half chosen counts as AM";
    EXPECT_TRUE(use_24_hour_clock(0, false));
    EXPECT_FALSE(use_24_hour_clock(1, false));
    // With 2 as the first argument the second one decides. The two lines before pass false and get
    // different answers for 0 and 1, so there the first argument decides.
    EXPECT_TRUE(use_24_hour_clock(2, true));
    EXPECT_FALSE(use_24_hour_clock(2, false));
}

TEST(InputRules, TimeFieldsReadAndWrite)
{
    EXPECT_EQ(read_time_field("05"), 5);
    EXPECT_EQ(read_time_field(""), 0);
    EXPECT_EQ(read_time_field("x"), 0);
    // A number too large for an int stops at INT_MAX instead of wrapping round, whereas text that
    // is no number reads as 0.
    EXPECT_EQ(read_time_field("99999999999"), INT_MAX);
    EXPECT_EQ(time_field_text(5, 59), "05");
    // Values are brought within 0 and the given limit before they are written with two digits, so
    // 75 becomes 59 and -3 becomes 00.
    EXPECT_EQ(time_field_text(75, 59), "59");
    EXPECT_EQ(time_field_text(-3, 59), "00");
    EXPECT_EQ(time_field_text(24, 24), "24");
}

TEST(InputRules, SatelliteIntervalTextGoesToTheFieldsFromTheRight)
{
    struct GoesCase {
        const char* text;
        std::size_t fields;
        std::vector<std::optional<int4>> values;
    };
    // The last piece goes to the last field and the others follow leftwards. A field no piece
    // reaches gets nullopt, while an empty piece counts as 0: "" is one empty piece and sets only
    // the last field, "::" is three and sets three of the four.
    const GoesCase cases[] = {
        {"1:02:03", 4, {std::nullopt, 1, 2, 3}},   // the days field keeps its value
        {"75", 3, {std::nullopt, std::nullopt, 75}},
        {"1:2:3:4:5", 4, {2, 3, 4, 5}},             // extra leading pieces are ignored
        {" 7x:-2:", 3, {7, -2, 0}},                 // strtol: space, sign, stop at a letter, nothing is 0
        {"", 3, {std::nullopt, std::nullopt, 0}},
        {"::", 4, {std::nullopt, 0, 0, 0}},
        {"99999999999:1", 3, {std::nullopt, 2147483647, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(goes_field_values(c.text, c.fields), c.values) << '"' << c.text << '"';

    EXPECT_EQ(goes_text({1, 2, 3}), "01:02:03");
    EXPECT_EQ(goes_text({0, 0, 1, 0}), "00:00:01:00");
    // Fields are weighed from the right as seconds, minutes, hours and days: 1 * 3600 + 2 * 60 + 3
    // is 3723, and a fourth field in front adds 86400 for each day.
    EXPECT_EQ(goes_seconds({1, 2, 3}), 3723);
    EXPECT_EQ(goes_seconds({2, 1, 2, 3}), 2 * 86400 + 3723);
}

TEST(InputRules, OnlyControlAndQEndsTheProgram)
{
    struct QuitKeyCase {
        int key;
        bool control, shift, alt;
        bool quits;
    };
    // Control has to be the only modifier held. Both letter cases are listed because the key code
    // may arrive as either.
    const QuitKeyCase cases[] = {
        {'Q', true, false, false, true},
        {'q', true, false, false, true},    // Caps Lock
        {'Q', false, false, false, false},  // typed text
        {'Q', true, true, false, false},
        {'Q', true, false, true, false},
        {'W', true, false, false, false},
        {'X', true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.key)) + (c.control ? " ctrl" : "") + (c.shift ? " shift" : "") +
                     (c.alt ? " alt" : ""));
        EXPECT_EQ(is_quit_key(c.key, c.control, c.shift, c.alt), c.quits);
    }
}
