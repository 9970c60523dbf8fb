/*
 * Works out date order and clock format from a locale name in two stages: the formats of the
 * installed locale where it can be loaded, else a table of territories. The user_ functions first
 * look for an override under the lock, then fall back to an answer computed once from the
 * environment. Locales are opened as separate objects, so the program's own locale is neither read
 * nor changed.
 */
#include "platform/date_order.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <string>

namespace Tev::Platform {

namespace {

// Guards both overrides below.
std::mutex override_lock;
std::optional<DateOrder> override_value;
std::optional<ClockFormat> clock_override;

// The order of day, month and year in a strftime date format, or nullopt.
std::optional<DateOrder> order_of_format(const char* format)
{
    // -1 means not seen yet. The position counts date fields, not characters, so separators and
    // other conversions do not matter.
    int day = -1, month = -1, year = -1, position = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%' || !p[1])
            continue;
        ++p;
        // Steps over flags and modifiers, so that %-d counts as d and %Ey as y.
        while (*p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#' || *p == 'E' || *p == 'O')
            ++p;
        switch (*p) {
        case 'd':
        case 'e':
            // Only the first appearance of a field sets its place.
            if (day < 0)
                day = position++;
            break;
        case 'm':
        case 'b':
        case 'B':
        case 'h':
            if (month < 0)
                month = position++;
            break;
        case 'y':
        case 'Y':
        case 'C':
            if (year < 0)
                year = position++;
            break;
        // %D is short for %m/%d/%y and %F for %Y-%m-%d, so either settles the order at once.
        case 'D': return DateOrder::month_day_year;
        case 'F': return DateOrder::year_month_day;
        default: break;
        }
        // Flags may run to the end of the string; without this the loop's ++p would step past the
        // terminator.
        if (!*p)
            break;
    }
    // A format without all three fields gives no answer, and the caller turns to the territory.
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    if (year < month && month < day)
        return DateOrder::year_month_day;
    // For %d.%m.%Y the places are day 0, month 1, year 2, so the month is not before the day and
    // the result is day_month_year.
    return month < day ? DateOrder::month_day_year : DateOrder::day_month_year;
}

std::string territory_of(const std::string& name)
{
    // "de_DE.UTF-8" is cut to "de_DE" and gives "DE"; "C" has no underscore and gives an empty
    // string.
    std::string base = name.substr(0, name.find_first_of(".@"));
    std::size_t underscore = base.find('_');
    return underscore == std::string::npos ? std::string() : base.substr(underscore + 1);
}

// For locales that are not installed: the territory's usual order.
DateOrder order_of_territory(const std::string& name)
{
    std::string base = name.substr(0, name.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX")
        return DateOrder::month_day_year;
    std::string territory = territory_of(name);
    for (const char* t : {"US", "PH", "BZ", "FM", "MH", "PW"})
        if (territory == t)
            return DateOrder::month_day_year;
    for (const char* t : {"CN", "JP", "KR", "TW", "HU", "LT", "MN", "SE"})
        if (territory == t)
            return DateOrder::year_month_day;
    // Also the answer for a name without a territory, such as "de".
    return DateOrder::day_month_year;
}

// Whether a strftime time format writes hours on the 12-hour clock.
bool twelve_hour_format(const char* format)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%' || !p[1])
            continue;
        ++p;
        while (*p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#' || *p == 'E' || *p == 'O')
            ++p;
        // %r counts as well, being the locale's time with a morning or afternoon mark.
        if (*p == 'I' || *p == 'l' || *p == 'r')
            return true;
        if (!*p)
            break;
    }
    return false;
}

std::string environment_time_locale()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (value && *value)
            return value;
    }
    return "C";
}

} // namespace

DateOrder date_order_of_locale(const char* locale_name)
{
    std::string name = locale_name && *locale_name ? locale_name : "C";
    std::optional<DateOrder> order;
    // newlocale returns null for a locale that is not installed, which leaves order empty for the
    // fallback.
    if (locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), locale_t(nullptr))) {
        // The format text belongs to the locale object, so it is examined before freelocale.
        order = order_of_format(nl_langinfo_l(D_FMT, loc));
        freelocale(loc);
    }
    return order ? *order : order_of_territory(name);
}

DateOrder user_date_order()
{
    {
        std::lock_guard<std::mutex> guard(override_lock);
        // Tested on every call, so an override also works after the environment's answer has been
        // stored.
        if (override_value)
            return *override_value;
    }
    // The environment does not change while the program runs.
    static const DateOrder from_environment = date_order_of_locale(environment_time_locale().c_str());
    return from_environment;
}

ClockFormat clock_format_of_locale(const char* locale_name)
{
    std::string name = locale_name && *locale_name ? locale_name : "C";
    ClockFormat clock;
    if (locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), locale_t(nullptr))) {
        clock.twenty_four_hour = !twelve_hour_format(nl_langinfo_l(T_FMT, loc));
        const char* am = nl_langinfo_l(AM_STR, loc);
        const char* pm = nl_langinfo_l(PM_STR, loc);
        // Both marks are needed; if either is empty, the defaults AM and PM stay as a pair.
        if (am && *am && pm && *pm) {
            clock.am = am;
            clock.pm = pm;
        }
        // The marks were copied into strings above, so releasing the locale leaves them intact.
        freelocale(loc);
        return clock;
    }
    // Where the 12-hour clock is the usual one.
    std::string territory = territory_of(name);
    // Territories outside this list keep the 24-hour default of ClockFormat.
    for (const char* t : {"US", "PH", "AU", "NZ", "CA", "IN", "PK", "EG"})
        if (territory == t)
            clock.twenty_four_hour = false;
    return clock;
}

ClockFormat user_clock_format()
{
    {
        std::lock_guard<std::mutex> guard(override_lock);
        if (clock_override)
            return *clock_override;
    }
    // Computed on the first call that finds no override, then kept; initialising a local static is
    // thread-safe.
    static const ClockFormat from_environment = clock_format_of_locale(environment_time_locale().c_str());
    return from_environment;
}

namespace Testing {
void set_user_date_order(std::optional<DateOrder> order)
{
    // The same lock as the readers take, so none sees a half-written value.
    std::lock_guard<std::mutex> guard(override_lock);
    override_value = order;
}

void set_user_clock_format(std::optional<ClockFormat> format)
{
    std::lock_guard<std::mutex> guard(override_lock);
    clock_override = std::move(format);
}
} // namespace Testing

} // namespace Tev::Platform
