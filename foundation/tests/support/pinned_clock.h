// Pins the time zone (the TZ of this test process) and, on request, the
// current instant, and puts both back, with the foundation's clock mode,
// when it goes: tests of local time, zone offsets and the clock.
#pragma once

#include "foundation/int_types.h"

#include <optional>
#include <string>

namespace Tev::Testing {

class PinnedClock {
public:
    // A zone in the POSIX TZ form ("CET-1CEST,M3.5.0,M10.5.0/3").
    explicit PinnedClock(const char* tz);
    ~PinnedClock();
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

    // Pins now to a UTC instant.
    void at_utc(int year, int month, int day, int hour, int minute, int second, int ms);
    // Pins now to nanoseconds since 1970 UTC.
    void at_unix(int8 nanoseconds);

private:
    std::optional<std::string> old_tz;
};

} // namespace Tev::Testing
