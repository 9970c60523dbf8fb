/*
 * Expected texts, sizes and decisions are listed in tables and compared with what the rule
 * functions return, so no dialog has to be opened. Where numbers are written the locale is passed
 * in as an argument, which lets the German test run without changing the global locale.
 */
#include "gui/core/dialog_rules.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

using namespace Tev::Gui;

TEST(DialogRules, AboutVersionLine)
{
    struct VersionCase {
        const char* text;
        std::string line;
    };
    const VersionCase cases[] = {
        {"2.25.00.20", "Version 2.25.00.20 "},
        {"2.25.0.20", "Version 2.25.00.20 "},
        {"2.100.5", "Version 2.100.05 "},
        {"7", "Version 7 "},
        {"", "Version unknown"},
        {"no digits", "Version unknown"},
    };
    for (const auto& c : cases) {
        Tev::VersionNumber version(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(about_version_line(version, "Version", "unknown"), c.line);
    }
}

TEST(DialogRules, AboutIconSize)
{
    struct IconCase {
        int width, height;
        bool valid;
        IconSize shown;
    };
    // Each side is cut to 64 by itself, without keeping the proportions: 100 by 40 becomes 64 by
    // 40, where scaling would give about 64 by 26. An invalid icon has the size 0 by 0.
    const IconCase cases[] = {
        {100, 40, true, {64, 40}},   {40, 100, true, {40, 64}}, {64, 64, true, {64, 64}},
        {32, 16, true, {32, 16}},    {65, 65, true, {64, 64}},  {100, 40, false, {0, 0}},
        {0, 0, true, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.valid ? "" : " invalid"));
        EXPECT_EQ(about_icon_size(c.width, c.height, c.valid), c.shown);
    }
}

TEST(DialogRules, ElapsedText)
{
    constexpr int8 second = 1'000'000'000;
    struct ElapsedCase {
        int8 elapsed;
        std::string text;
    };
    // Elapsed time is in nanoseconds and parts of a second are dropped, so 75.5 seconds show as 1
    // minute 15. Minutes are not turned into hours, and a negative time shows as zero.
    const ElapsedCase cases[] = {
        {0, "0 minutes 0 seconds"},
        {second - 1, "0 minutes 0 seconds"},
        {75 * second, "1 minutes 15 seconds"},
        {75 * second + second / 2, "1 minutes 15 seconds"},
        {60 * second, "1 minutes 0 seconds"},
        {-5 * second, "0 minutes 0 seconds"},
        {1234 * 60 * second + 59 * second, "1234 minutes 59 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(elapsed_text(c.elapsed, "minutes", "seconds", std::locale::classic()), c.text);
    }
}

TEST(DialogRules, ElapsedTextWritesNumbersInTheUsersLocale)
{
    std::locale german;
    // std::locale throws when the system lacks the named locale. The test is then skipped, since
    // its absence says nothing about the code.
    try {
        german = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    constexpr int8 second = 1'000'000'000;
    // German groups thousands with a full stop; the words stay as given.
    EXPECT_EQ(elapsed_text(1234 * 60 * second + 5 * second, "Minuten", "Sekunden", german),
              "1.234 Minuten 5 Sekunden");
    EXPECT_EQ(elapsed_text(75 * second, "minutes", "seconds", german), "1 minutes 15 seconds");
}

TEST(DialogRules, RedirectUnderBase)
{
    struct UrlCase {
        std::string base;
        std::string url;
        bool redirect;
    };
    // Only a relative address with a base to put before it is redirected.
    const UrlCase cases[] = {
        {"file:///srv/lib", "picture.png", true},
        {"file:///srv/lib", "pictures/warn.png", true},
        {"file:///srv/lib", "file:///srv/lib/picture.png", false},   // already under the base
        {"file:///srv/lib", "file:///elsewhere/picture.png", false}, // absolute URL
        {"file:///srv/lib", "http://example.invalid/x.png", false},
        {"file:///srv/lib", "C:picture.png", false},                 // drive letter
        {"", "picture.png", false},                                  // no base
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base + " | " + c.url);
        EXPECT_EQ(redirect_under_base(c.base, c.url), c.redirect);
    }
}
