// The user's short-date order, as the system asks Windows for it
// (GetLocaleInfo, LOCALE_IDATE): taken here from the time locale that the
// environment names (LC_ALL, else LC_TIME, else LANG), never from the
// program's current setlocale. Tests set the answer directly.
#pragma once

#include <optional>

namespace Tev::Platform {

// The order of the fields of a short date such as 12/05/20.
enum class DateOrder { month_day_year, day_month_year, year_month_day };

// The test's answer when one is set, else the environment's.
DateOrder user_date_order();

// The order of a locale ("de_DE.UTF-8", "C"): from its date format when the
// locale is installed, else from its territory.
DateOrder date_order_of_locale(const char* locale_name);

namespace Testing {
// Stands in for the environment's order (tests only); nullopt goes back to it.
void set_user_date_order(std::optional<DateOrder> order);
} // namespace Testing

} // namespace Tev::Platform
