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
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Tev::Platform::date_order_of_locale(row.name), row.order);
    }
}

TEST(DateOrder, TestsCanSetIt)
{
    Tev::Platform::Testing::set_user_date_order(DateOrder::year_month_day);
    EXPECT_EQ(Tev::Platform::user_date_order(), DateOrder::year_month_day);
    Tev::Platform::Testing::set_user_date_order(DateOrder::day_month_year);
    EXPECT_EQ(Tev::Platform::user_date_order(), DateOrder::day_month_year);
    Tev::Platform::Testing::set_user_date_order(std::nullopt);
}

} // namespace
