/*
 * Checks what locale names yield as date order and clock format, and that tests can fix the user's
 * own settings. The first two tests run tables of locale names through the lookup functions, with
 * exact, empty, unknown and uninstalled names side by side. The last one changes settings that
 * outlive a single test, so it hands std::nullopt to each setter when it is done.
 */
#include "platform/date_order.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tev::Platform::DateOrder;

TEST(DateOrder, OfLocale)
{
    struct Row {
        const char* name;
        DateOrder order;
    } rows[] = {
        {"C", DateOrder::month_day_year},
        {"POSIX", DateOrder::month_day_year},
        {"", DateOrder::month_day_year},
        {"de_DE.UTF-8", DateOrder::day_month_year},   // installed by the test script: "%d.%m.%Y"
        {"de_CH.UTF-8", DateOrder::day_month_year},
        {"en_US.UTF-8", DateOrder::month_day_year},
        {"en_GB.UTF-8", DateOrder::day_month_year},
        {"ja_JP.UTF-8", DateOrder::year_month_day},
        {"sv_SE.UTF-8", DateOrder::year_month_day},
        {"fr_FR@euro", DateOrder::day_month_year},
        {"xx_YY.UTF-8", DateOrder::day_month_year},
    };
    for (const auto& row : rows) {
        // Puts the locale name into the message of a failing check, since the checks below show
        // the compared values but not the row.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Tev::Platform::date_order_of_locale(row.name), row.order);
    }
}

TEST(DateOrder, ClockOfLocale)
{
    struct ClockRow {
        const char* name;
        bool twenty_four_hour;
        // The rows hold no afternoon text; the loop asks just that it is not empty, even for a
        // locale that names no designators.
        const char* am;
    } rows[] = {
        {"C", true, "AM"},
        {"", true, "AM"},
        {"de_DE.UTF-8", true, "AM"},    // installed; it names no designators
        {"en_US.UTF-8", false, "AM"},   // not installed here: its territory's clock
        {"en_GB.UTF-8", true, "AM"},
        {"xx_YY.UTF-8", true, "AM"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Tev::Platform::ClockFormat clock = Tev::Platform::clock_format_of_locale(row.name);
        EXPECT_EQ(clock.twenty_four_hour, row.twenty_four_hour);
        EXPECT_EQ(clock.am, row.am);
        EXPECT_FALSE(clock.pm.empty());
    }
}

TEST(DateOrder, TestsCanSetIt)
{
    Tev::Platform::Testing::set_user_date_order(DateOrder::year_month_day);
    EXPECT_EQ(Tev::Platform::user_date_order(), DateOrder::year_month_day);
    Tev::Platform::Testing::set_user_date_order(DateOrder::day_month_year);
    EXPECT_EQ(Tev::Platform::user_date_order(), DateOrder::day_month_year);
    // Without this the order set last, day_month_year, would stay in force for tests that run
    // later in the same process.
    Tev::Platform::Testing::set_user_date_order(std::nullopt);

    // The first member is the 24-hour flag, so false asks for a 12-hour clock; the two texts after
    // it are am and pm.
    Tev::Platform::Testing::set_user_clock_format(Tev::Platform::ClockFormat{false, "vorm.", "nachm."});
    EXPECT_FALSE(Tev::Platform::user_clock_format().twenty_four_hour);
    EXPECT_EQ(Tev::Platform::user_clock_format().pm, "nachm.");
    Tev::Platform::Testing::set_user_clock_format(std::nullopt);
}

} // namespace
