// The wall clock and the local time-zone rules: the current UTC time, the
// current local time broken down into calendar fields (as GetLocalTime gives
// it), the daylight-saving shift in force, and the C library's conversions
// between broken-down time and seconds since 1970 (mktime, timegm, the zone
// name). The zone is the process's TZ setting. Tests can pin the current
// instant, so that summer and winter can be tried on any day.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace Tev::Platform {

// The local time now, to the millisecond. When daylight_bias is given it receives the minutes to
// add to that local time to get local standard time: negative (usually -60)
// while daylight-saving time is in force, else 0.
LocalTime local_time(int* daylight_bias = nullptr);

// UTC now, as seconds and nanoseconds since 1970.
FileTime utc_now();

// Seconds since 1970 of a broken-down time taken as local time (mktime; the
// daylight flag -1 lets the zone rules decide) or as UTC (timegm). The tm is
// copied, so the caller's stays as it was.
std::int64_t local_to_epoch(std::tm tm);
std::int64_t utc_to_epoch(std::tm tm);

// The zone's name for a broken-down local time ("CET", "CEST", "UTC").
std::string time_zone_name(std::tm tm);

namespace Testing {
// Pins "now" to an instant, as nanoseconds since 1970 UTC; nullopt returns to
// the real clock (tests only).
void set_fixed_now(std::optional<std::int64_t> unix_nanoseconds);
} // namespace Testing

} // namespace Tev::Platform
