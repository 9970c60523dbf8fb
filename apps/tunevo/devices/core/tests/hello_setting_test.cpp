// The hello setting's two text forms, read and written, with garbage.
#include "apps/tunevo/devices/core/hello_setting.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Tev;
using namespace Tev::Tunevo;

namespace {

using Ranges = std::vector<std::pair<uint4, uint4>>;

// Flattens the list into pairs, which compare with == and can be written as braces in the tables.
Ranges ranges_of(const HelloSetting& setting)
{
    Ranges ranges;
    for (const auto& range : setting.ranges)
        ranges.emplace_back(range.first, range.last);
    return ranges;
}

// Goes through add_range, so the setting holds its ranges as the list arranges them, not just as
// the case wrote them.
HelloSetting setting_of(uint4 interval, const Ranges& ranges)
{
    HelloSetting setting;
    setting.interval = interval;
    for (const auto& [first, last] : ranges)
        setting.ranges.add_range(first, last);
    return setting;
}

} // namespace

TEST(HelloSetting, TextsReadAsTheirIntervalAndRanges)
{
    // The cap for ranges that run past the end: 4294967290 with a count of 100 would wrap round to
    // 93 in 32 bits, so the range stops here instead.
    const uint4 max = RangeList::max_value;
    // Dialect 0 has pairs of first and count, so 5,2 means 5 to 6; a lone 0 ends the list and 99,1
    // behind it is not read. Dialect 1 has first-last, turns 9-5 round and puts the ranges in
    // order. A bad second number drops the pair in dialect 0, but in dialect 1 leaves the first
    // alone, so 12-y gives 12. An interval of 0 discards the ranges in dialect 0 only.
    struct Case {
        const char* text;
        int dialect;
        uint4 interval;
        Ranges ranges;
    } cases[] = {
        {"300 1,10 20,1 0", 0, 300, {{1, 10}, {20, 20}}},
        {"300 1,10 20,1", 0, 300, {{1, 10}, {20, 20}}},
        {"300 1 , 10  20,1 0 99,1", 0, 300, {{1, 10}, {20, 20}}},
        {"0 1,10 0", 0, 0, {}},
        {"0", 0, 0, {}},
        {"", 0, 0, {}},
        {"garbage", 0, 0, {}},
        {"-5 1,10 0", 0, 0, {}},
        {"99999999999 1,10 0", 0, 0, {}},
        {"300 1,0 5,2 0", 0, 300, {{5, 6}}},
        {"300 4294967290,100 0", 0, 300, {{4294967290u, max}}},
        {"300 1,x", 0, 300, {}},
        {"300 1,", 0, 300, {}},
        {"300 1", 0, 300, {}},
        {"300 -1,5", 0, 300, {}},
        {"60:1 5-9", 1, 60, {{1, 1}, {5, 9}}},
        {"60:5-9 1", 1, 60, {{1, 1}, {5, 9}}},
        {"60", 1, 60, {}},
        {"0:1 5-9", 1, 0, {{1, 1}, {5, 9}}},
        {"60:9-5 7- x 12-y", 1, 60, {{5, 9}, {12, 12}}},
        {"60:3-99999999999", 1, 60, {{3, 3}}},
        {"", 1, 0, {}},
    };
    for (const Case& c : cases) {
        HelloSetting setting = read_hello_setting(c.text, c.dialect);
        EXPECT_EQ(setting.interval, c.interval) << c.text;
        EXPECT_EQ(ranges_of(setting), c.ranges) << c.text;
    }
}

TEST(HelloSetting, SettingsWriteTheirDialectsText)
{
    struct Case {
        uint4 interval;
        Ranges ranges;
        int dialect;
        const char* text;
    } cases[] = {
        {300, {{1, 10}, {20, 20}}, 0, "300 1,10 20,1 0"},
        {300, {}, 0, "300 0"},
        {0, {{1, 10}}, 0, "0"},
        {60, {{1, 1}, {5, 9}}, 1, "60:1 5-9"},
        {60, {}, 1, "60"},
        {0, {{1, 1}}, 1, "0"},
    };
    for (const Case& c : cases) {
        const StrAsc text = write_hello_setting(setting_of(c.interval, c.ranges), c.dialect);
        EXPECT_STREQ(text.c_str(), c.text);
        // With an interval of 0 only "0" is written, so the ranges could not be read back.
        if (c.interval != 0) {
            const HelloSetting back = read_hello_setting(text, c.dialect);
            EXPECT_EQ(ranges_of(back), c.ranges) << c.text;
        }
    }
}

TEST(HelloSetting, EditsMergeAndSplitRanges)
{
    HelloSetting setting = read_hello_setting("300 1,10 0", 0);
    setting.ranges.add_range(5, 15);
    EXPECT_EQ(ranges_of(setting), (Ranges{{1, 15}}));
    EXPECT_STREQ(write_hello_setting(setting, 0).c_str(), "300 1,15 0");

    setting = read_hello_setting("300 1,10 0", 0);
    // Cutting 4 to 6 out of the middle leaves two ranges. The second, 7 to 10, holds four values
    // and is written as 7,4.
    setting.ranges.remove_range(4, 6);
    EXPECT_EQ(ranges_of(setting), (Ranges{{1, 3}, {7, 10}}));
    EXPECT_STREQ(write_hello_setting(setting, 0).c_str(), "300 1,3 7,4 0");
}

TEST(HelloSetting, ErrorsNameTheirFault)
{
    // Only a wrong character where the comma belongs is a syntax error, such as the semicolon or
    // the 0 after 20. Text that merely stops, like "300 1", reads without error in the table
    // further up.
    struct Case {
        const char* text;
        int dialect;
        const char* error;
    } cases[] = {
        {"300 1;10 0", 0, "Hello Setting Syntax Error"},
        {"300 1,10 20 0", 0, "Hello Setting Syntax Error"},
        {"300 1,10 0", 2, "Invalid hello setting dialect specified"},
        {"300 1,10 0", -1, "Invalid hello setting dialect specified"},
    };
    for (const Case& c : cases) {
        try {
            read_hello_setting(c.text, c.dialect);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.text << ": no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.error) << c.text;
        }
    }
    // Writing checks the dialect too, even for a setting that was never filled.
    EXPECT_THROW(write_hello_setting(HelloSetting(), 7), std::invalid_argument);
}
