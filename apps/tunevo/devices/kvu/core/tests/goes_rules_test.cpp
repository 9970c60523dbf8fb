// The GOES page's intervals, enabling and status report.
#include "apps/tunevo/devices/kvu/core/goes_rules.h"
#include "apps/tunevo/manage_os/os_report.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>

using namespace DevKvu::GoesSubPanelHelpers;

// A colon closes a field, and whatever follows the last one goes to the seconds: "12:30" sets
// hours and seconds and leaves the minutes at 5. A field without digits reads as 0, so an empty
// text clears just the seconds, while ":::" clears all four.
TEST(KvuGoes, IntervalsReadFromTheLeftAndKeepFieldsOutOfRange)
{
    // The four values differ from each other and from 0, so a kept field can be told from one that
    // was read. Without days in the text, the days stay at 3.
    const interval_fields before{3, 4, 5, 6};
    struct Case {
        const char* text;
        bool with_days;
        interval_fields expected;
    } cases[] = {
        {"02:13:45:07", true, {2, 13, 45, 7}},
        {"00:10:00", false, {3, 0, 10, 0}},
        {"12:30", false, {3, 12, 5, 30}},          // minutes unchanged
        {"0a2:1x3:4-5:0 7", true, {2, 13, 45, 7}}, // letters ignored
        {"31:13:45:07", true, {3, 13, 45, 7}},     // 31 days: kept
        {"24:60:61", false, {3, 4, 5, 6}},
        {"01:02:03:04:05", false, {3, 1, 2, 6}}, // after the minutes every colon is ignored: 030405 is too big
        {"", false, {3, 4, 5, 0}},
        {"garbage", true, {3, 4, 5, 0}},
        {"99999999999999999999:1:2", false, {3, 4, 1, 2}},
        {":::", true, {0, 0, 0, 0}},
    };
    // The twenty nines exceed any 64-bit integer; the hours must then stay at 4 instead of taking
    // a wrapped value.
    for (const Case& c : cases) {
        const interval_fields got = read_interval(c.text, c.with_days, before);
        EXPECT_EQ(got.days, c.expected.days) << c.text;
        EXPECT_EQ(got.hours, c.expected.hours) << c.text;
        EXPECT_EQ(got.minutes, c.expected.minutes) << c.text;
        EXPECT_EQ(got.seconds, c.expected.seconds) << c.text;
    }
    // Writing pads each field to two digits and puts the days in front only when asked to.
    EXPECT_EQ(write_interval({1, 0, 0, 0}, true).to_string(), "01:00:00:00");
    EXPECT_EQ(write_interval({0, 0, 5, 0}, false).to_string(), "00:05:00");
    EXPECT_EQ(write_interval({30, 23, 59, 59}, true).to_string(), "30:23:59:59");
}

// Enabling is nested: the config's first field gates everything, the second must be nonzero for
// the general group, and only then do the third and fourth open their own groups, independently of
// each other. So {true, 0, 1, 1} leaves just the check box enabled, and {true, 7, 0, 6} opens the
// random group without the self-timed one.
TEST(KvuGoes, ControlsFollowEnabledAndTheChannels)
{
    struct Case {
        goes_config config;
        bool check_box, general, self_timed, random;
    } cases[] = {
        {{false, 1, 1, 1}, false, false, false, false},
        {{true, 0, 1, 1}, true, false, false, false},
        {{true, 1, 0, 0}, true, true, false, false},
        {{true, 1, 8, 0}, true, true, true, false},
        {{true, 7, 0, 6}, true, true, false, true},
        {{true, 1, 566, 1}, true, true, true, true},
    };
    for (const Case& c : cases) {
        const goes_enables e = goes_rule(c.config);
        EXPECT_EQ(e.check_box, c.check_box);
        EXPECT_EQ(e.general, c.general);
        EXPECT_EQ(e.self_timed, c.self_timed);
        EXPECT_EQ(e.random, c.random);
    }
}

namespace {

// Texts are keyed by component position and appear as received, whereas the singles are numbers
// that the report formats itself. That split is what the locale checks rely on.
goes_status fixture_status()
{
    goes_status status;
    const std::pair<int, const char*> texts[] = {
        {2, "GOES.Std.2"}, {16, "OK"}, {4, "21.5"}, {27, "Sent <b>&"}, {17, "512"}, {18, "9.8"},
        {19, "0.2"}, {20, "1.1"}, {22, "12:00:00"}, {23, "195"}, {25, "64"}, {15, "Good"},
        {14, "Locked"}, {11, "11:59:00"}, {12, "0"}, {8, "40.5"}, {9, "-105.25"}, {10, "1600.5"},
    };
    for (const auto& [component, text] : texts)
        status.texts[component] = text;
    // 12.5 shows the decimal sign and 1234.5 also the thousands separator; the NaN must come out
    // as "nan V" and not upset the row.
    status.singles = {{3, 12.5f}, {5, 1234.5f}, {7, std::numeric_limits<float>::quiet_NaN()}};
    return status;
}

std::string report_of(GoesReport& report) { return DevKvu::ManageOsHelpers::html_text(*report.get_document()).to_string(); }

const char* const expected_report_head = "<html>\n\n<head>\n<title></title>\n</head>\n\n<body>\n\n<table border=\"1\" width=\"100%\">";

// Binary mode keeps line ends untouched for the byte comparison. A fixture that cannot be opened
// reads as an empty string, so the comparison fails instead of throwing.
std::string fixture(const char* name)
{
    std::ifstream in(std::string(TEV_TEST_DIR) + "/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes what a report shows beside the fixture it is compared with, for a
// look when they differ.
void keep(const std::string& text, const char* name)
{
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the comparison that follows it.
    std::ofstream(std::string(TEV_BINARY_DIR) + "/" + name, std::ios::binary) << text;
}

} // namespace

// One report object is rendered before any update and then updated three times, so each rendering
// must also replace what the previous status left behind.
TEST(KvuGoes, TheReportShowsEveryRowInOrderEscapedAndInTheUsersNumberForm)
{
    GoesReport report;
    const std::string empty = report_of(report);
    // Exactly one character comes before the head, hence position 1 and not 0.
    EXPECT_EQ(empty.find(expected_report_head), 1u) << empty;
    EXPECT_NE(empty.find("<a href=\"?command=orient-antenna\">Orient Antenna</a>"), std::string::npos) << empty;
    EXPECT_NE(empty.find("bgcolor=\"silver\""), std::string::npos);
    EXPECT_NE(empty.find("valign=\"top\""), std::string::npos);

    report.update(fixture_status(), std::locale::classic());
    const std::string classic = report_of(report);
    // The degree sign's bytes and the "C" are separate literals because C is a hex digit: joined,
    // it would be read as part of the \xb0 escape.
    const char* const in_order[] = {
        "General Radio Status", "OS Version:", "GOES.Std.2", "Fail-safe Status:", "Radio Temperature:",
        "21.5 \xc2\xb0" "C", "Current Battery:", "12.5 V", "Last Transmission Status", "Status:",
        "Sent &lt;b&gt;&amp;", "Battery Volts Before TX:", "1234.5 V", "Battery Volts During TX:", "nan V",
        "Duration:", "512 msec", "Forward Power:", "9.8 W", "Reflected Power:", "0.2 W", "VSWR:", "1.1",
        "Start Time:", "12:00:00", "Channel Number:", "195", "Data Length:", "64 bytes", "GPS Status",
        "Antenna Status:", "Good", "Acquisition Status:", "Locked", "Last Fix Time:", "11:59:00",
        "Number of Missed Fixes:", "Location:", "Lat 40.5, Long -105.25, Alt 1600.5 m", "Orient Antenna",
    };
    // Each search resumes at the start of the previous hit, so the list checks order as well as
    // presence. An entry must not be the beginning of the one before it, or it would match the
    // same spot again.
    std::size_t at = 0;
    for (const char* text : in_order) {
        const std::size_t found = classic.find(text, at);
        // Stops the test at a missing text, since the next search would otherwise start from npos
        // and every later row would be reported too.
        ASSERT_NE(found, std::string::npos) << text << "\n" << classic;
        at = found;
    }
    EXPECT_EQ(classic.find("<b>&"), std::string::npos) << "device markup stays text";
    EXPECT_NE(classic.find("<td align=\"right\">Current Battery:</td><td>\n<tt>\n12.5 V\n</tt>"), std::string::npos)
        << classic;
    keep(classic, "goes_report_c.html");
    EXPECT_EQ(classic, fixture("goes_report_c.html")) << "byte for byte";

    // Thousands of characters of anything make a long cell, nothing more.
    goes_status huge = fixture_status();
    // Each '<' becomes the four characters "&lt;", so this cell grows to 20000 characters.
    huge.texts[2] = StrAsc(std::string(5000, '<').c_str());
    report.update(huge, std::locale::classic());
    EXPECT_NE(report_of(report).find("<tt>\n&lt;&lt;&lt;&lt;"), std::string::npos);

    // The classic checks come first, so they have already run when a machine without the German
    // locale skips the rest.
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    const auto locale = Tev::Testing::installed_locale(Tev::Testing::german_locale);
    if (!german.available() || !locale)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    report.update(fixture_status(), *locale);
    const std::string local = report_of(report);
    // Only the singles change form: 12.5 becomes 12,5 and 1234.5 becomes 1.234,5. The location and
    // the radio temperature arrive as texts and keep their point.
    EXPECT_NE(local.find("<tt>\n12,5 V\n</tt>"), std::string::npos) << local;
    EXPECT_NE(local.find("<tt>\n1.234,5 V\n</tt>"), std::string::npos) << local;
    EXPECT_NE(local.find("Lat 40.5, Long -105.25, Alt 1600.5 m"), std::string::npos) << local;
    EXPECT_NE(local.find("<tt>\n21.5 \xc2\xb0" "C\n</tt>"), std::string::npos) << local;
    keep(local, "goes_report_de.html");
    EXPECT_EQ(local, fixture("goes_report_de.html")) << "byte for byte";
}
