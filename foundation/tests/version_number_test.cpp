#include "foundation/version_number.h"

#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::VersionNumber;

struct ParseCase {
    const char* text;
    std::vector<uint4> parts;
    const char* suffix;
};

const ParseCase parse_cases[] = {
    {"1.3.4.6", {1, 3, 4, 6}, ""},
    {"2.5 Std", {2, 5}, "Std"},            // the space ends the run, S starts the suffix
    {"ver1.2", {1, 2}, ""},                // letters before any component are skipped
    {"1.2a3", {1, 2}, "a3"},
    {"1a2", {12}, ""},                     // digits around a skipped letter join
    {"1.2.", {1, 2}, ""},
    {"", {}, ""},
    {"abc", {}, ""},
    {"  7 ", {7}, ""},
    {"1-2_3", {1, 2, 3}, ""},              // any punctuation separates
    {"4294967295.1", {4294967295u, 1}, ""},
    {"4294967296.1", {4294967295u, 1}, ""}, // a run too large for 32 bits is clamped
    {"99999999999999999999999", {4294967295u}, ""},
    {"1.2 beta 3", {1, 2}, "beta 3"},
    {"3\t4", {3, 4}, ""},
};

TEST(VersionNumberParse, CaseTable)
{
    for (const auto& c : parse_cases) {
        VersionNumber v(c.text);
        EXPECT_EQ(v.components(), c.parts) << c.text;
        EXPECT_EQ(v.get_suffix().to_string(), c.suffix) << c.text;

        VersionNumber assigned;
        assigned = c.text;
        EXPECT_EQ(assigned.components(), c.parts) << c.text;

        StrUni wide(c.text, true);
        VersionNumber from_wide;
        from_wide = wide;
        EXPECT_EQ(from_wide.components(), c.parts) << c.text << " (wide)";
    }
    EXPECT_TRUE(VersionNumber(static_cast<const char*>(nullptr)).empty());
}

TEST(VersionNumberParse, PunctuationWithoutNumberThrows)
{
    for (const char* text : {"..1", ".1", "1..2", "1.-2", "1 .2", "v.1"}) {
        try {
            VersionNumber v(text);
            ADD_FAILURE() << text << " did not throw";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid version string") << text;
        }
    }
    VersionNumber v("9.9 old");
    EXPECT_THROW(v = "1.2..3", std::invalid_argument);
    EXPECT_EQ(v.components(), (std::vector<uint4>{1, 2})) << "keeps what was read before the failure";
    v = "4";
    EXPECT_EQ(v.get_suffix().length(), 0u) << "a new parse drops the old suffix";
}

TEST(VersionNumberCompare, Table)
{
    struct Case {
        const char* a;
        const char* b;
        int order;  // -1 a < b, 0 neither, 1 a > b
    } cases[] = {
        {"1.2", "1.2.0", -1},     {"1.10", "1.9", 1},      {"1.2.3", "1.2.3", 0}, {"2", "10", -1},
        {"", "0", -1},            {"", "", 0},             {"2.5 Std", "2.5", 0}, {"1.0.1", "1.1", -1},
        {"4294967296", "4294967295", 0},
    };
    for (const auto& c : cases) {
        VersionNumber a(c.a), b(c.b);
        std::string context = std::string(c.a) + " vs " + c.b;
        EXPECT_EQ(a < b, c.order < 0) << context;
        EXPECT_EQ(a > b, c.order > 0) << context;
        EXPECT_EQ(a <= b, c.order <= 0) << context;
        EXPECT_EQ(a >= b, c.order >= 0) << context;
    }
}

TEST(VersionNumberFormat, PlainAndTwoDigits)
{
    struct Case {
        const char* text;
        const char* plain;
        const char* two;
    } cases[] = {
        {"1.2.3", "1.2.3", "1.02.03"},
        {"10.5", "10.5", "10.05"},
        {"3.100.7", "3.100.7", "3.100.07"},
        {"", "", ""},
        {"1234567.1", "1234567.1", "1234567.01"},
    };
    Tev::Testing::LocaleGuard guard(Tev::Testing::german_locale);
    for (const auto& c : cases) {
        VersionNumber v(c.text);
        EXPECT_EQ(v.to_str(true).to_string(), c.two) << c.text;
        std::wostringstream wide;
        wide.imbue(std::locale());
        v.format(wide, true);
        std::string two(c.two);
        EXPECT_EQ(wide.str(), std::wstring(two.begin(), two.end())) << c.text << " on a wide stream";
        std::ostringstream out;
        out.imbue(std::locale());  // the process locale, grouping included
        v.format(out, false);
        std::string plain = out.str();
        EXPECT_EQ(plain, c.plain) << c.text;
    }
    EXPECT_EQ(VersionNumber("1.2.3").to_str().to_string(), "1.2.3");
}

} // namespace
