#include "foundation/tests/support/pinned_clock.h"

#include "foundation/zir_date.h"
#include "platform/wall_clock.h"

#include <cstdlib>
#include <ctime>

namespace Tev::Testing {

namespace {

// 1990-01-01 less 1970-01-01.
constexpr int8 unix_seconds_at_zero_date = 631152000LL;

} // namespace

PinnedClock::PinnedClock(const char* tz)
{
    if (const char* old = std::getenv("TZ"))
        old_tz = old;
    setenv("TZ", tz, 1);
    tzset();
}

PinnedClock::~PinnedClock()
{
    if (old_tz)
        setenv("TZ", old_tz->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    Platform::Testing::set_fixed_now(std::nullopt);
    ZirDate::clock_mode = ZirDate::clock_local_standard;
}

void PinnedClock::at_utc(int year, int month, int day, int hour, int minute, int second, int ms)
{
    ZirDate utc(year, month, day, hour, minute, second, ms * 1000000);
    at_unix(utc.get_count() + unix_seconds_at_zero_date * ZirDate::nsec_per_sec);
}

void PinnedClock::at_unix(int8 nanoseconds) { Platform::Testing::set_fixed_now(nanoseconds); }

} // namespace Tev::Testing
