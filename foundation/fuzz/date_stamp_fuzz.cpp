// libFuzzer entry point of the compact day-of-year stamps and OLE dates. The
// stamp text is held in a buffer of exactly its length, so a read past it
// shows; any bytes read as a double give a date (the nearest end when the
// value lies beyond the dates a count can hold) of whole milliseconds.
#include "foundation/zir_date.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Tev::ZirDate;
    std::unique_ptr<char[]> text(new char[size]);
    std::memcpy(text.get(), data, size);
    (void)ZirDate::from_day_of_year_text(text.get(), int(size));
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        ZirDate ole = ZirDate::from_ole_date(value);
        // Whole milliseconds, unless clamped to an end.
        if (ole.get_count() % ZirDate::nsec_per_msec != 0 && ole.get_count() != INT64_MAX &&
            ole.get_count() != INT64_MIN)
            std::abort();
        (void)ole.is_leap_year();
        std::uint32_t nanoseconds;
        std::memcpy(&nanoseconds, data, sizeof nanoseconds);
        ole.set_nsec(nanoseconds);
    }
    return 0;
}
