// The user's short-date order and clock, as the system asks Windows for
// them (GetLocaleInfo: LOCALE_IDATE, LOCALE_ITIME, LOCALE_S1159 and
// LOCALE_S2359): taken here from the time locale that the environment names
// (LC_ALL, else LC_TIME, else LANG), never from the program's current
// setlocale. Tests set the answers directly.
#pragma once

#include <optional>
#include <string>

namespace Tev::Platform {

// The order of the fields of a short date such as 12/05/20.
enum class DateOrder { month_day_year, day_month_year, year_month_day };

// The test's answer when one is set, else the environment's.
DateOrder user_date_order();

// The order of a locale ("de_DE.UTF-8", "C"): from its date format when the
// locale is installed, else from its territory.
DateOrder date_order_of_locale(const char* locale_name);

// Whether times are written on the 24-hour clock, and the designators of
// the morning and the afternoon (UTF-8; "AM" and "PM" where the locale has
// none).
struct ClockFormat {
    bool twenty_four_hour = true;
    std::string am = "AM";
    std::string pm = "PM";
};

// The test's answer when one is set, else the environment's.
ClockFormat user_clock_format();

// The clock of a locale: from its time format when the locale is installed
// (12-hour when it writes hours with %I, %l or %r), else from its territory.
ClockFormat clock_format_of_locale(const char* locale_name);

namespace Testing {
// Stand in for the environment's answers (tests only); nullopt goes back to it.
void set_user_date_order(std::optional<DateOrder> order);
void set_user_clock_format(std::optional<ClockFormat> format);
} // namespace Testing

} // namespace Tev::Platform
