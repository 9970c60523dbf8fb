// Tev::ZirDate, the time type of the whole system: a signed 64-bit count of
// nanoseconds since 1990-01-01 00:00:00 in the proleptic Gregorian calendar,
// with no time zone attached (the producer decides whether it is local time
// or UTC). The same type holds spans. It splits into calendar fields, reads
// the clock under a process-wide mode, reads datalogger stamps, formats under
// a strftime-like format of its own and parses the date texts the system
// meets (throwing MsgExcept "Unknown date format" for anything else).
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <compare>
#include <ctime>
#include <ostream>

namespace Tev {

class ZirDate {
public:
    static constexpr int8 nsec_per_sec = 1000000000LL;
    static constexpr int8 nsec_per_msec = 1000000LL;
    static constexpr int8 nsec_per_min = 60 * nsec_per_sec;
    static constexpr int8 nsec_per_hour = 60 * nsec_per_min;
    static constexpr int8 nsec_per_day = 24 * nsec_per_hour;

    // Values of clock_mode: what now() returns.
    enum ClockMode : int {
        clock_local_standard = 1,   // local time without daylight saving
        clock_local = 2,            // local time
        clock_utc = 3,              // UTC
    };
    // Set once during start-up (the programs choose clock_local); any other
    // value makes now() return the zero date.
    static inline int clock_mode = clock_local_standard;

    ZirDate() noexcept = default;
    ZirDate(int8 nanoseconds) noexcept : nsec_count(nanoseconds) {}
    // A year below 100 means 20yy below 50 and 19yy otherwise; the fields are
    // then clamped as set_date and set_time say.
    ZirDate(int4 year, int4 month, int4 day, int4 hour = 0, int4 minute = 0, int4 second = 0,
            int4 nanoseconds = 0);
    // Array-style stamp: year (0: this year), day of year (0: today),
    // hour * 100 + minute and seconds with their fraction.
    ZirDate(int4 year, int4 day_of_year, int4 hour_minute, double seconds);
    virtual ~ZirDate() = default;
    ZirDate(const ZirDate&) = default;
    ZirDate& operator=(const ZirDate&) = default;

    int8 get_count() const noexcept { return nsec_count; }

    // ---- Clock ----
    static ZirDate now();              // by clock_mode
    static ZirDate local();            // local wall-clock time, to the millisecond
    static ZirDate system();           // UTC, to the millisecond
    static ZirDate local_standard();   // local time less any daylight-saving shift

    // ---- Datalogger stamps ----
    // 8 bytes: big-endian signed seconds since 1990, big-endian unsigned nanoseconds.
    static ZirDate from_nsec(const void* bytes);
    // The same two words in the machine's own byte order.
    static ZirDate from_nsec(int4 seconds, uint4 nanoseconds);
    // 4 bytes: big-endian unsigned seconds since 1990.
    static ZirDate from_sec(const void* bytes);
    // 6 bytes: big-endian unsigned count of 10-microsecond units since 1990.
    static ZirDate from_usec(const void* bytes);

    // ---- Other time scales ----
    // Seconds since 1970-01-01 00:00:00 (1970 to 2106).
    static ZirDate from_unix_sec(uint4 seconds);
    // An OLE automation date: days since 1899-12-30 with the time of day as
    // the fraction (counting backwards for negative values), rounded to the
    // millisecond, half a millisecond up. A value beyond what a date can
    // hold gives the nearest end; NaN the zero date.
    static ZirDate from_ole_date(double value);
    // A compact stamp such as "Y12D034T12:30:45C": two-digit year after Y
    // (20yy below 50), day of year after D, the time after T, ended by C;
    // each letter ends the number before it (capitals only). A missing field
    // counts as 0, day 0 or a negative day as day 1, a day past the year's
    // end as 31 December; fields are clamped as set_date and set_time do. A
    // field longer than 15 characters is refused: the result is then the
    // zero date.
    static ZirDate from_day_of_year_text(const char* text, int length);

    // ---- Fields ----
    int4 year() const;
    int4 month() const;              // 1 to 12
    int4 day() const;                // 1 to 31
    int4 hour() const;
    int4 minute() const;
    int4 second() const;
    int4 nsec() const;               // 0 to 999999999
    void to_date(int4& year, int4& month, int4& day) const;
    void to_time(int4& hour, int4& minute, int4& second, int4& nanoseconds) const;
    int4 day_of_week() const;        // 1 Sunday to 7 Saturday
    int4 day_of_year() const;        // 1 to 366
    bool is_leap_year() const;

    // Keeps the time of day. Year below 1 is 1; month and day are clamped to
    // their ranges (day to the month's length).
    void set_date(int4 year, uint4 month, uint4 day);
    // Keeps the day. Hour is clamped to 24, minute and second to 59,
    // nanoseconds to 1000000000; hour 24 and a whole second carry over.
    void set_time(uint4 hour, uint4 minute, uint4 second, uint4 nanoseconds);
    // Keeps the whole second (also before 1990) and makes nanoseconds its
    // fraction; 1000000000 or more carries into the following seconds.
    void set_nsec(uint4 nanoseconds);

    // The C library's broken-down time (year never below 1900, daylight flag
    // -1). format() writes the date's own year, whatever this clamp does.
    std::tm to_tm() const;
    // mktime of to_tm: this date taken as local time, in seconds since 1970.
    int8 to_time_t() const;
    // The local zone's offset from UTC at this wall-clock time, as a span;
    // positive east of Greenwich.
    ZirDate gmt_offset() const;
    // The astronomical Julian date.
    double julian_day() const;

    // ---- Arithmetic on the counts ----
    ZirDate operator+(const ZirDate& other) const noexcept;
    ZirDate operator-(const ZirDate& other) const noexcept;
    ZirDate operator*(const ZirDate& other) const noexcept;
    // Truncates toward zero; division by a zero date gives the zero date.
    ZirDate operator/(const ZirDate& other) const noexcept;
    ZirDate& operator+=(const ZirDate& other) noexcept { return *this = *this + other; }
    ZirDate& operator-=(const ZirDate& other) noexcept { return *this = *this - other; }
    bool operator==(const ZirDate& other) const noexcept { return nsec_count == other.nsec_count; }
    std::strong_ordering operator<=>(const ZirDate& other) const noexcept
    {
        return nsec_count <=> other.nsec_count;
    }

    // ---- Text ----
    // Writes the date under the format. Characters other than "%" are copied;
    // after "%" (and an optional "#" flag):
    //   %     a "%"
    //   1..9  that many leading digits of the fraction of the second
    //   x     "." and the nine fraction digits without trailing zeros; nothing
    //         when the fraction is 0
    //   J     the Julian date (15 significant digits)
    //   z     the zone offset as [-]HMM (-600, 530, 000)
    //   a A b B c d H I j m M p S U w W X y Y Z   as strftime has them; with
    //         "#" the numbers lose their leading zeros and c gives the long
    //         date and time ("%#H" is "%H", but see below)
    //   n     the date as strftime's x (with "#", the long date)
    // anything else writes nothing. At midnight (hour and minute 0) a format
    // holding "%#H" writes the previous day with "24" in the first "%#H".
    // The names come from the stream's locale; in the classic locale they are
    // English and c is MM/DD/YY HH:MM:SS.
    std::ostream& format(std::ostream& out, const StrAsc& fmt) const;
    std::wostream& format(std::wostream& out, const StrUni& fmt) const;
    // Appends the text to dest and returns dest's text.
    const char* format(StrAsc& dest, const StrAsc& fmt) const;
    const char16_t* format(StrUni& dest, const StrUni& fmt) const;
    // "%a, %d %b %Y %H:%M:%S GMT" with English names, whatever the stream's
    // locale; the caller passes a UTC date.
    std::ostream& format_http(std::ostream& out) const;

    // Array-style fields joined by ",": year, day of year, hour-minute
    // (930 for 09:30), seconds with their fraction; flag 16 writes midnight
    // as 2400 of the day before.
    enum FieldFlags : uint4 {
        field_seconds = 1,
        field_hour_minute = 2,
        field_day_of_year = 4,
        field_year = 8,
        field_midnight_as_2400 = 16,
    };
    std::ostream& format_fields(std::ostream& out, uint4 flags) const;

    // Parses date text: month-day-year or day-month-year by the user's
    // short-date order, compact yyyymmdd or yymmdd, year-month-day, with a
    // month name first or second, or a time alone; then an optional time
    // h:m:s.fraction, which an AM or PM ends wherever it stands (12 AM is
    // midnight, 12 PM noon). Month and day are clamped to their ranges.
    // Throws MsgExcept "Unknown date format" for any other text, for an hour
    // above 23 (above 12 with AM or PM; 24:00:00 is the midnight that ends
    // a day), a minute or second above 59, or a date the count cannot hold;
    // "ListOf::seekToIndex: bounds error" when a date field is missing.
    static ZirDate from_str(const char* text);
    // The three forms of HTTP headers (RFC 1123, RFC 850 and asctime), with
    // the limits of from_str; any other text goes to from_str.
    static ZirDate from_http_date(const char* text);

private:
    int8 nsec_count = 0;
};

// For a pair of hours read apart (a time of day and the hour of a stamp),
// moves the date a day: nothing when either hour lies from 7 to 17; else one
// day on when the first is below the second, one day back when it is not.
void adjust_day_for_hours(ZirDate& date, int first_hour, int second_hour);

// Milliseconds since local midnight by the wall clock.
int msec_since_midnight();

} // namespace Tev
