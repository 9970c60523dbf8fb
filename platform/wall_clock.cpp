#include "platform/wall_clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <time.h>

namespace Tev::Platform {

namespace {

std::atomic<bool> fixed_set{false};
std::atomic<std::int64_t> fixed_value{0};

std::int64_t now_unix_ns()
{
    if (fixed_set.load())
        return fixed_value.load();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Floored split of nanoseconds since 1970 into seconds and nanoseconds.
FileTime split(std::int64_t ns)
{
    FileTime t;
    t.seconds = ns / 1000000000;
    std::int64_t rest = ns % 1000000000;
    if (rest < 0) {
        rest += 1000000000;
        --t.seconds;
    }
    t.nanoseconds = static_cast<std::uint32_t>(rest);
    return t;
}

// tzset looks at the zone's file on every call, and a burst of log lines
// asks for the local time hundreds of times a second: the zone is read
// again when TZ changes, otherwise at most once a second.
void read_zone()
{
    static std::mutex lock;
    static std::int64_t read_second = -1;
    static std::optional<std::string> read_tz;
    const std::int64_t second =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::lock_guard<std::mutex> guard(lock);
    const char* tz = std::getenv("TZ");
    std::optional<std::string> now_tz;
    if (tz != nullptr)
        now_tz = tz;
    if (second == read_second && now_tz == read_tz)
        return;
    tzset();
    read_second = second;
    read_tz = std::move(now_tz);
}

// The zone's standard offset from UTC in seconds for the year of `when`: the
// offset of whichever of 1 January and 1 July is outside daylight-saving time.
long standard_offset(time_t when, long fallback)
{
    std::tm tm{};
    localtime_r(&when, &tm);
    for (int month : {0, 6}) {
        std::tm probe{};
        probe.tm_year = tm.tm_year;
        probe.tm_mon = month;
        probe.tm_mday = 1;
        probe.tm_hour = 12;
        probe.tm_isdst = -1;
        time_t t = mktime(&probe);
        std::tm check{};
        if (t != time_t(-1) && localtime_r(&t, &check) && check.tm_isdst == 0)
            return check.tm_gmtoff;
    }
    return fallback;
}

} // namespace

LocalTime local_time(int* daylight_bias)
{
    FileTime now = utc_now();
    read_zone();
    if (daylight_bias) {
        *daylight_bias = 0;
        time_t seconds = static_cast<time_t>(now.seconds);
        std::tm tm{};
        localtime_r(&seconds, &tm);
        if (tm.tm_isdst > 0)
            *daylight_bias = static_cast<int>((standard_offset(seconds, tm.tm_gmtoff - 3600) - tm.tm_gmtoff) / 60);
    }
    return to_local_time(now);
}

FileTime utc_now() { return split(now_unix_ns()); }

std::int64_t local_to_epoch(std::tm tm)
{
    read_zone();
    return static_cast<std::int64_t>(mktime(&tm));
}

std::int64_t utc_to_epoch(std::tm tm) { return static_cast<std::int64_t>(timegm(&tm)); }

std::string time_zone_name(std::tm tm)
{
    read_zone();
    mktime(&tm);
    char buf[64];
    std::size_t n = strftime(buf, sizeof buf, "%Z", &tm);
    return std::string(buf, n);
}

namespace Testing {
void set_fixed_now(std::optional<std::int64_t> unix_nanoseconds)
{
    if (unix_nanoseconds) {
        fixed_value.store(*unix_nanoseconds);
        fixed_set.store(true);
    } else {
        fixed_set.store(false);
    }
}
} // namespace Testing

} // namespace Tev::Platform
