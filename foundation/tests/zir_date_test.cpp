/*
 * Checks ZirDate, a signed 64-bit count of nanoseconds from 1990-01-01T00:00:00, on the way from
 * calendar fields, raw bytes or text to the count and back again to text. Many tests walk a table
 * of rows and compare through the iso() helper, so a change in the formatter shows up in the
 * calendar and parsing groups as well. Some tests take their expected values from Python and are
 * skipped where it is not installed. Zone and clock, the user's date order and the process locale
 * are shared by the whole process, so they are changed through objects whose lifetime covers the
 * test or the table row. Fields handed to constructors and setters are clamped, while text given
 * to from_str with time fields or dates out of range is refused.
 */
#include "foundation/zir_date.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "foundation/tests/support/pinned_clock.h"
#include "platform/date_order.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <iomanip>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::ZirDate;
using Tev::Testing::PinnedClock;

// The number in int8 and int4 counts bytes, not bits: int8 has to hold INT64_MIN and INT64_MAX in
// the tables below.
constexpr int8 sec = ZirDate::nsec_per_sec;
constexpr int8 day_ns = ZirDate::nsec_per_day;

std::string fmt(const ZirDate& d, const char* format)
{
    Tev::OStrAscStream out;
    d.format(out, format);
    return out.str().to_string();
}

// %x brings its own dot, drops trailing zeros and writes nothing for a whole second. Expected
// texts therefore end in ".25" and not ".250000000", or have no fraction at all.
std::string iso(const ZirDate& d) { return fmt(d, "%Y-%m-%dT%H:%M:%S%x"); }

// Holds the user's date order for a scope. The destructor clears the setting instead of putting an
// earlier order back, so two of these must not overlap: the end of the inner one would also end
// the order of the outer one.
class UserDateOrder {
public:
    explicit UserDateOrder(Tev::Platform::DateOrder order) { Tev::Platform::Testing::set_user_date_order(order); }
    ~UserDateOrder() { Tev::Platform::Testing::set_user_date_order(std::nullopt); }
};

// ---- Calendar -------------------------------------------------------------------------

TEST(ZirDateCalendar, EdgeCases)
{
    // Days count from 1 on Sunday, so 1990-01-01, a Monday, is 2. The large counts are days from
    // 1990 to 1 January of some year plus an offset: 10957 days reach 2020-01-01, and 59 more give
    // day 60, which is 29 February in that leap year but 1 March in 2001 and 1900.
    struct Row {
        int8 count;
        const char* text;
        int4 day_of_week, day_of_year;
    } rows[] = {
        {0, "1990-01-01T00:00:00", 2, 1},
        {-1, "1989-12-31T23:59:59.999999999", 1, 365},
        {250 * ZirDate::nsec_per_msec, "1990-01-01T00:00:00.25", 2, 1},
        {-day_ns, "1989-12-31T00:00:00", 1, 365},
        {(10957 + 59) * day_ns, "2020-02-29T00:00:00", 7, 60},   // leap day
        {(4018 + 59) * day_ns, "2001-03-01T00:00:00", 5, 60},
        {(-32872 + 59) * day_ns, "1900-03-01T00:00:00", 5, 60},  // 1900 is no leap year
        {(40177 - 1) * day_ns + 3599 * sec, "2099-12-31T00:59:59", 5, 365},
        // The ends of the range: the lowest second splits without overflow.
        {INT64_MIN, "1697-09-21T00:12:43.145224192", 7, 264},
        {INT64_MIN + 1, "1697-09-21T00:12:43.145224193", 7, 264},
        {INT64_MAX, "2282-04-11T23:47:16.854775807", 3, 101},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ZirDate d(row.count);
        EXPECT_EQ(iso(d), row.text);
        EXPECT_EQ(d.day_of_week(), row.day_of_week);
        EXPECT_EQ(d.day_of_year(), row.day_of_year);
        // The same text must parse back to the very same count, at both ends of the range too, so
        // text and count are checked as exact inverses.
        EXPECT_EQ(ZirDate::from_str(row.text), d);
    }
}

// Random counts across the whole range, split here and by Python's datetime;
// the fields built back here give the count again.
TEST(ZirDateCalendar, AgreesWithPythonDatetime)
{
    if (!Tev::Testing::have_program("python3"))
        GTEST_SKIP() << "python3 missing";
    // The fixed seed repeats the same counts on every run with the same library, so a failing
    // count can be found again.
    std::mt19937_64 gen(1990);
    // Stays a little inside the int8 range. The extreme values, which the random draw would hardly
    // hit, are put into the list by hand below.
    const int8 limit = 9200000000000000000LL;   // about 291 years either side
    std::uniform_int_distribution<int8> anywhere(-limit, limit);
    // Roughly 1950 to 2049. Over the full range of about 580 years few draws would fall into these
    // years, so half of the samples are taken from here.
    std::uniform_int_distribution<int8> near(-40 * 365 * day_ns, 60 * 365 * day_ns);
    std::vector<int8> counts = {0, -1, 1, day_ns - 1, -day_ns, limit, -limit, INT64_MIN, INT64_MIN + 1, INT64_MAX};
    for (int i = 0; i < 1500; ++i) {
        counts.push_back(anywhere(gen));
        counts.push_back(near(gen));
    }
    std::string input;
    for (int8 c : counts)
        input += std::to_string(c) + "\n";
    // Python's // and % round down, so -1 becomes the last microsecond of 1989 with 999999999 ns,
    // the split expected of ZirDate for negative counts. The nanoseconds come from n itself
    // because datetime stops at microseconds. isoweekday() % 7 + 1 turns Monday = 1 into Sunday =
    // 1. The names are joined with "|" and hold no blank, so that >> reads them below as a single
    // word.
    auto result = Tev::Testing::run_python(R"(
import sys, datetime, time
base = datetime.datetime(1990, 1, 1)
for line in sys.stdin.read().split():
    n = int(line)
    d = base + datetime.timedelta(microseconds=n // 1000)
    ns = n % 1000000000
    jd = d.toordinal() + 1721424.5 + (d.hour * 3600 + d.minute * 60 + d.second + ns / 1e9) / 86400
    t = d.timetuple()
    names = time.strftime('%a|%A|%b|%B|%d|%H|%I|%j|%m|%M|%p|%S|%U|%w|%W|%y|%Y', t)
    print(d.year, d.month, d.day, d.hour, d.minute, d.second, ns,
          d.isoweekday() % 7 + 1, t.tm_yday, repr(jd), names)
)",
                                                 {}, input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    // Python answers in the order of the input, one line per count. The read below is an ASSERT
    // because after one bad line the values would belong to other counts.
    for (int8 c : counts) {
        SCOPED_TRACE(c);
        int4 y, mo, d, h, mi, s, ns, dow, doy;
        double jd;
        std::string names;
        ASSERT_TRUE(lines >> y >> mo >> d >> h >> mi >> s >> ns >> dow >> doy >> jd >> names);
        ZirDate date(c);
        int4 fy, fmo, fd, fh, fmi, fs, fns;
        date.to_date(fy, fmo, fd);
        date.to_time(fh, fmi, fs, fns);
        EXPECT_EQ(fy, y);
        EXPECT_EQ(fmo, mo);
        EXPECT_EQ(fd, d);
        EXPECT_EQ(fh, h);
        EXPECT_EQ(fmi, mi);
        EXPECT_EQ(fs, s);
        EXPECT_EQ(fns, ns);
        EXPECT_EQ(date.year(), y);
        EXPECT_EQ(date.nsec(), ns);
        EXPECT_EQ(date.day_of_week(), dow);
        EXPECT_EQ(date.day_of_year(), doy);
        // A double near 2.4 million days has steps of about 5e-10 day, some 40 microseconds, so
        // nanoseconds cannot survive here. The tolerance of 1e-6 day is about 0.09 seconds.
        EXPECT_NEAR(date.julian_day(), jd, 1e-6);
        // The way back: the fields computed by Python must build exactly the count they came from,
        // including the fraction of a negative count.
        EXPECT_EQ(ZirDate(y, mo, d, h, mi, s, ns), date);
        EXPECT_EQ(fmt(date, "%a|%A|%b|%B|%d|%H|%I|%j|%m|%M|%p|%S|%U|%w|%W|%y|%Y"), names);
    }
}

TEST(ZirDateCalendar, SetDateAndTimeClamp)
{
    // The time fields are all different and none is zero, so a set_date that disturbed one of them
    // would show in the text.
    ZirDate base(2021, 3, 4, 5, 6, 7, 8);
    // The month is brought into 1 to 12 and the day into the length of that month. Month 13 with
    // day 99 thus ends on 31 December, and day 31 of February on the 28th or, in 2020, on the
    // 29th.
    struct DateRow {
        int4 year;
        uint4 month, day;
        const char* expected;
    } dates[] = {
        {2021, 2, 31, "2021-02-28T05:06:07.000000008"},
        {2020, 2, 31, "2020-02-29T05:06:07.000000008"},
        {2021, 0, 0, "2021-01-01T05:06:07.000000008"},
        {2021, 13, 99, "2021-12-31T05:06:07.000000008"},
    };
    for (const auto& row : dates) {
        SCOPED_TRACE(row.expected);
        ZirDate d = base;
        d.set_date(row.year, row.month, row.day);
        EXPECT_EQ(iso(d), row.expected);
    }
    // The limits differ by field: hour 24, minute and second 59, and nanoseconds one whole second.
    // Hour 30 becomes 24, and the sum then carries into the next day. That carry is wanted, as
    // 24:00 means midnight at the end of the day.
    struct TimeRow {
        uint4 hour, minute, second, nsec;
        const char* expected;
    } times[] = {
        {24, 0, 0, 0, "2021-03-05T00:00:00"},
        {30, 0, 0, 0, "2021-03-05T00:00:00"},
        {23, 60, 60, 2000000000, "2021-03-05T00:00:00"},   // 23:59:59 and a whole second
        {1, 2, 3, 4, "2021-03-04T01:02:03.000000004"},
    };
    for (const auto& row : times) {
        SCOPED_TRACE(row.expected);
        ZirDate d = base;
        d.set_time(row.hour, row.minute, row.second, row.nsec);
        EXPECT_EQ(iso(d), row.expected);
    }
    // Before 1990 the day is kept as well.
    ZirDate early(1980, 6, 1, 12);
    // The count is negative here. Integer division in C++ goes toward zero, so taking the day by a
    // plain division would give 2 June instead of 1 June; the day has to be rounded down.
    early.set_time(1, 0, 0, 0);
    EXPECT_EQ(iso(early), "1980-06-01T01:00:00");
}

TEST(ZirDateCalendar, Constructors)
{
    // Years 0 to 49 mean 20xx and 50 to 99 mean 19xx. The rows with a floating-point fourth
    // argument use another constructor: year, day of the year, time as hours * 100 + minutes,
    // seconds. Day 60 at 930 with 5.25 is 09:30:05.25 on 1 March 2021. The decimal point matters,
    // since a plain integer in fourth place is read as the hour of a calendar date.
    struct Row {
        ZirDate date;
        const char* expected;
    } rows[] = {
        {ZirDate(20, 1, 5), "2020-01-05T00:00:00"},
        {ZirDate(49, 1, 5), "2049-01-05T00:00:00"},
        {ZirDate(50, 1, 5), "1950-01-05T00:00:00"},
        {ZirDate(99, 12, 31, 23, 59, 59, 999999999), "1999-12-31T23:59:59.999999999"},
        {ZirDate(2100, 2, 29), "2100-02-28T00:00:00"},
        {ZirDate(2021, 2, 30, 25, 61, 61, 5), "2021-03-01T00:59:59.000000005"},   // clamped, 24 h carries
        {ZirDate(2021, 60, 930, 5.25), "2021-03-01T09:30:05.25"},
        {ZirDate(2020, 60, 930, 5.25), "2020-02-29T09:30:05.25"},
        {ZirDate(2020, 366, 2359, 59.5), "2020-12-31T23:59:59.5"},
        {ZirDate(2021, 400, 0, 0.0), "2021-12-31T00:00:00"},
        {ZirDate(2021, 1, 0, std::nan("")), "2021-01-01T00:00:00"},
        {ZirDate(2021, 1, 0, 1e300), "2021-01-01T00:00:59"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(iso(row.date), row.expected);
    }
}

TEST(ZirDateCalendar, ArrayStyleZeroMeansToday)
{
    // Year 0 and day 0 are filled in from the current date, so the clock has to be pinned for a
    // fixed result. 10 March 2024 is day 70 of its year (31 + 29 + 10).
    PinnedClock clock("UTC0");
    clock.at_utc(2024, 3, 10, 8, 0, 0, 0);
    EXPECT_EQ(iso(ZirDate(0, 0, 1200, 0.0)), "2024-03-10T12:00:00");
    // Year and day are replaced independently: here the year comes from the clock and the given
    // day 32 stays, which is 1 February.
    EXPECT_EQ(iso(ZirDate(0, 32, 0, 0.0)), "2024-02-01T00:00:00");
    EXPECT_EQ(iso(ZirDate(2001, 0, 0, 0.0)), "2001-03-11T00:00:00");   // day 70 of a common year
}

TEST(ZirDateCalendar, LoggerStamps)
{
    // Eight bytes hold seconds and then nanoseconds, four bytes each with the highest byte first.
    // The seconds are signed here, so dates before 1990 can be expressed, unlike in from_sec
    // below, which reads four bytes as unsigned.
    const unsigned char minus_one[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(ZirDate::from_nsec(minus_one).get_count(), -sec);
    const unsigned char stamp[] = {0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x01, 0xF4};
    EXPECT_EQ(ZirDate::from_nsec(stamp).get_count(), 60 * sec + 500);
    EXPECT_EQ(ZirDate::from_nsec(-2, 7).get_count(), -2 * sec + 7);
    const unsigned char seconds[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ZirDate::from_sec(seconds).get_count(), 4294967295LL * sec);   // unsigned
    // Six bytes form one number, highest byte first, and one unit of it is 10,000 ns.
    const unsigned char units[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x02};
    EXPECT_EQ(ZirDate::from_usec(units).get_count(), ((1LL << 32) + 2) * 10000);
}

TEST(ZirDateCalendar, Arithmetic)
{
    // The operators work on the bare counts, so a date also serves as an interval: 10 s / 3 s is
    // the plain number 3, not three seconds.
    ZirDate a(10 * sec), b(3 * sec);
    EXPECT_EQ((a + b).get_count(), 13 * sec);
    EXPECT_EQ((a - b).get_count(), 7 * sec);
    EXPECT_EQ((ZirDate(7) * ZirDate(6)).get_count(), 42);
    EXPECT_EQ((a / b).get_count(), 3);
    EXPECT_EQ((ZirDate(-7) / ZirDate(2)).get_count(), -3);   // toward zero
    EXPECT_EQ((a / ZirDate()).get_count(), 0);               // no trap on a zero interval
    // The true quotient, 2 to the power 63, does not fit in int8. In C++ this division is
    // undefined and traps on common processors, so the operator needs a case of its own for it, as
    // it does for the zero divisor above.
    EXPECT_EQ((ZirDate(INT64_MIN) / ZirDate(-1)).get_count(), INT64_MIN);
    EXPECT_LT(b, a);
    EXPECT_EQ(ZirDate(5), ZirDate(5));
    ZirDate c = a;
    c += b;
    c -= ZirDate(sec);
    EXPECT_EQ(c.get_count(), 12 * sec);
}

TEST(ZirDateCalendar, ToTm)
{
    // std::tm counts years from 1900 and months, weekdays and days of the year from 0: March is 2,
    // Thursday is 4, and day 63 becomes 62. A tm_isdst of -1 leaves it to mktime to find out about
    // summer time.
    std::tm tm = ZirDate(2021, 3, 4, 5, 6, 7).to_tm();
    EXPECT_EQ(tm.tm_year, 121);
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_mday, 4);
    EXPECT_EQ(tm.tm_wday, 4);
    EXPECT_EQ(tm.tm_yday, 62);
    EXPECT_EQ(tm.tm_isdst, -1);
    // A year before 1900 gives 0 here and not -50. The formatter still writes 1850 for such a
    // date, so it cannot rely on tm_year alone.
    EXPECT_EQ(ZirDate(1850, 1, 1).to_tm().tm_year, 0);
}

// ---- Clock ------------------------------------------------------------------------------

TEST(ZirDateClock, SourcesUnderPinnedZone)
{
    // In these POSIX zone strings the sign is reversed: "CET-1" lies one hour east of UTC. The
    // southern zones have summer time in January, and "LHST" moves by half an hour only, so a
    // fixed hour for summer time would fail in that row.
    struct Row {
        const char* zone;
        int month;           // of the UTC instant, day 15 at 12:00:00.250
        const char* local;
        const char* standard;
    } rows[] = {
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1, "13:00:00.25", "13:00:00.25"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 7, "14:00:00.25", "13:00:00.25"},
        {"EST5EDT,M3.2.0,M11.1.0", 1, "07:00:00.25", "07:00:00.25"},
        {"EST5EDT,M3.2.0,M11.1.0", 7, "08:00:00.25", "07:00:00.25"},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 1, "23:00:00.25", "22:00:00.25"},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 7, "22:00:00.25", "22:00:00.25"},
        {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", 1, "23:00:00.25", "22:30:00.25"},
        {"UTC0", 7, "12:00:00.25", "12:00:00.25"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " month " + std::to_string(row.month));
        PinnedClock clock(row.zone);
        // The last argument is in milliseconds; it gives the ".25" in the expected texts.
        clock.at_utc(2021, row.month, 15, 12, 0, 0, 250);
        EXPECT_EQ(fmt(ZirDate::local(), "%H:%M:%S%x"), row.local);
        EXPECT_EQ(fmt(ZirDate::local_standard(), "%H:%M:%S%x"), row.standard);
        // The zero before the month is fixed text, so the months in the table must stay below 10.
        EXPECT_EQ(fmt(ZirDate::system(), "%Y-%m-%d %H:%M:%S%x"),
                  "2021-0" + std::to_string(row.month) + "-15 12:00:00.25");
        // clock_mode is shared by all dates and decides what now() returns; 0 stands for no clock
        // and gives a zero count. The exact comparisons hold because the clock is pinned: with a
        // running one, two calls would differ.
        ZirDate::clock_mode = ZirDate::clock_local_standard;
        EXPECT_EQ(ZirDate::now(), ZirDate::local_standard());
        ZirDate::clock_mode = ZirDate::clock_local;
        EXPECT_EQ(ZirDate::now(), ZirDate::local());
        ZirDate::clock_mode = ZirDate::clock_utc;
        EXPECT_EQ(ZirDate::now(), ZirDate::system());
        ZirDate::clock_mode = 0;
        EXPECT_EQ(ZirDate::now(), ZirDate());
    }
}

TEST(ZirDateClock, RealClockIsNearPython)
{
    if (!Tev::Testing::have_program("python3"))
        GTEST_SKIP() << "python3 missing";
    auto result = Tev::Testing::run_python("import time; print(int(time.time()))");
    ASSERT_EQ(result.exit_code, 0);
    int8 python_unix = std::stoll(result.out);
    // 631152000 is the number of seconds from 1970 to 1990: 7305 days of 86400 s. The five seconds
    // allowed below cover the time Python needs to start and finish.
    int8 ours = ZirDate::system().get_count() / sec + 631152000LL;
    EXPECT_NEAR(double(ours), double(python_unix), 5.0);
}

TEST(ZirDateClock, OffsetsAndTimeT)
{
    // The offset is that of the date in the row, taken as local time, not that of the current
    // moment; the two CET rows differ for that reason. %z writes hours * 100 + minutes with a
    // minus sign where needed, no plus sign and at least three digits: 5 h 30 min is "530", UTC is
    // "000".
    struct Row {
        const char* zone;
        ZirDate date;
        const char* z;
        const char* name;
    } rows[] = {
        {"CST6", ZirDate(2021, 7, 1), "-600", "CST"},
        {"IST-5:30", ZirDate(2021, 7, 1), "530", "IST"},
        {"UTC0", ZirDate(2021, 7, 1), "000", "UTC"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", ZirDate(2021, 1, 10), "100", "CET"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", ZirDate(2021, 7, 10), "200", "CEST"},
        {"NST3:30NDT,M3.2.0,M11.1.0", ZirDate(2021, 1, 10), "-330", "NST"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.zone);
        PinnedClock clock(row.zone);
        EXPECT_EQ(fmt(row.date, "%z"), row.z);
        EXPECT_EQ(fmt(row.date, "%Z"), row.name);
        int8 offset = row.date.gmt_offset().get_count() / sec;
        // to_time_t goes from local time to UTC, so the offset is subtracted: in "CST6" it is
        // -21600 s and the result lies six hours later than the bare count.
        EXPECT_EQ(row.date.to_time_t(), row.date.get_count() / sec + 631152000LL - offset);
    }
    PinnedClock clock("UTC0");
    EXPECT_EQ(ZirDate().to_time_t(), 631152000);
}

// ---- Formatting --------------------------------------------------------------------------

TEST(ZirDateFormat, EveryLetter)
{
    // Thursday 4 March 2021, 05:06:07.25 (day 63, weeks 09).
    ZirDate d(2021, 3, 4, 5, 6, 7, 250000000);
    ZirDate pm(2021, 12, 31, 23, 0, 0);
    // A Sunday on purpose: %U counts weeks from the first Sunday and gives 01, while %W waits for
    // the first Monday and still gives 00.
    ZirDate noon(2005, 1, 2, 12, 0, 0);
    // Several letters differ from strftime: %x is the fraction, %n a date, %J the Julian date, and
    // %1 to %9 give that many digits of the fraction, cut and not rounded, so 7 ns gives 00000000
    // under %8. A "#" drops leading zeros or selects a long form, but %#H keeps its zero because
    // it has another task, shown in MidnightAsHour24.
    struct Row {
        // A reference can stand here because the temporaries in the braces live as long as the
        // array they initialise. Rows built by a constructor call or pushed into a vector would be
        // left with dangling references.
        const ZirDate& date;
        const char* format;
        const char* expected;
    } rows[] = {
        {d, "%%", "%"},
        {d, "%a %A %b %B", "Thu Thursday Mar March"},
        {d, "%c", "03/04/21 05:06:07"},
        {d, "%#c", "Thursday, March 04, 2021, 05:06:07"},
        {d, "%d %#d", "04 4"},
        {d, "%H %#H %I %#I", "05 05 05 5"},
        {pm, "%H %I %p", "23 11 PM"},
        {noon, "%H %I %p", "12 12 PM"},
        {ZirDate(2021, 1, 1), "%I %p", "12 AM"},
        {d, "%j %#j", "063 63"},
        {d, "%m %#m %M %#M %S %#S", "03 3 06 6 07 7"},
        {d, "%U %W %w", "09 09 4"},
        {noon, "%U %W %w %#U", "01 00 0 1"},
        {d, "%X %#X", "05:06:07 05:06:07"},
        {d, "%y %#y %Y %#Y", "21 21 2021 2021"},
        {noon, "%y %#y", "05 5"},
        {d, "%n", "03/04/21"},
        {d, "%#n", "Thursday, March 04, 2021"},
        {d, "%x|%1|%2|%3|%9", ".25|2|25|250|250000000"},
        {ZirDate(2021, 3, 4), "[%x]", "[]"},
        {ZirDate(7), "%x %9 %8", ".000000007 000000007 00000000"},
        {ZirDate(), "%J", "2447892.5"},
        {ZirDate(2000, 1, 1, 12), "%J", "2451545"},
        {d, "%q%k%E|%", "|"},                       // unknown letters and a final "%" write nothing
        {d, "%#", ""},
        {d, "100%% %Y%m%d", "100% 20210304"},
        {ZirDate(1850, 6, 15), "%Y %y %#y", "1850 50 50"},   // years before 1900 as they are
        {ZirDate(1850, 6, 15), "%c|%n", "06/15/50 00:00:00|06/15/50"},
        {ZirDate(1850, 6, 15), "%#n", "Saturday, June 15, 1850"},
        {ZirDate(1705, 1, 2), "%Y-%m-%d", "1705-01-02"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(fmt(row.date, row.format), row.expected);
        // The wide form gives the same text.
        std::u16string wide_format(row.format, row.format + std::strlen(row.format));
        std::wostringstream wide;
        // A new stream takes over the global locale. The classic one is set so that names and
        // separators match the narrow expectation.
        wide.imbue(std::locale::classic());
        row.date.format(wide, StrUni(wide_format.c_str()));
        std::string expected = row.expected;
        // Widening character by character is right for ASCII only, so formats and expected texts
        // in this table must stay ASCII.
        EXPECT_EQ(wide.str(), std::wstring(expected.begin(), expected.end()));
    }
}

TEST(ZirDateFormat, MidnightAsHour24)
{
    // During the first minute of a day %#H writes 24 and the whole text moves to the day before:
    // 00:00:30 on 2 January gives "01 24:00:30". Since %d stands before %#H and changes too, the
    // format has to be searched before anything is written. From 00:01:00 on the normal hour and
    // date return.
    struct Row {
        ZirDate date;
        const char* format;
        const char* expected;
    } rows[] = {
        {ZirDate(2021, 1, 2, 0, 0, 30), "%d %#H:%M:%S", "01 24:00:30"},
        {ZirDate(2021, 1, 2, 0, 0, 30), "%d %#h:%M:%S", "01 24:00:30"},    // found without regard to case
        {ZirDate(2021, 1, 2, 0, 1, 0), "%d %#H:%M:%S", "02 00:01:00"},
        {ZirDate(2021, 1, 2, 0, 0, 0), "%d %H", "02 00"},
        {ZirDate(2021, 1, 2, 0, 0, 0), "%#H %#H", "24 00"},                 // only the first
        {ZirDate(2021, 1, 1, 0, 0, 0), "%Y-%m-%d %#H", "2020-12-31 24"},
        {ZirDate(2021, 1, 2, 9, 0, 0), "%#H", "09"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(fmt(row.date, row.format), row.expected);
    }
}

TEST(ZirDateFormat, WideFormatKeepsOtherCharacters)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    ZirDate(2021, 3, 4).format(out, StrUni(u"\u00e9t\u00e9 %Y \U0001F600"));
    // The text is passed on one UTF-16 unit at a time. The character beyond 16 bits therefore
    // arrives as two wchar_t values, even where wchar_t could hold it in one.
    EXPECT_EQ(out.str(), std::wstring(L"\u00e9t\u00e9 2021 ") + wchar_t(0xD83D) + wchar_t(0xDE00));
}

TEST(ZirDateFormat, IntoStrAscAppends)
{
    StrAsc dest("at ");
    // The return value is the complete text of dest, including what it held before the call.
    EXPECT_STREQ(ZirDate(2021, 3, 4, 5, 6, 7).format(dest, "%H:%M"), "at 05:06");
}

TEST(ZirDateFormat, NamesFollowTheStreamLocaleButHttpDoesNot)
{
    auto installed = Tev::Testing::installed_locale(Tev::Testing::german_locale);
    if (!installed)
        GTEST_SKIP() << "German locale not installed";
    const std::locale& german = *installed;
    ZirDate d(2021, 3, 4, 5, 6, 7);
    std::ostringstream out;
    out.imbue(german);
    // Both calls write to the same German stream. HTTP dates are defined with English names, so
    // format_http must not take its names from the stream's locale.
    d.format(out, "%A %d.%m.%Y|");
    d.format_http(out);
    EXPECT_EQ(out.str(), "Donnerstag 04.03.2021|Thu, 04 Mar 2021 05:06:07 GMT");
}

// What the stream itself must write (a name in its own language, a Julian
// date with its decimal point or in a field width) stands where its letter
// stands among the rest of the text.
TEST(ZirDateFormat, StreamWrittenPartsKeepTheirPlace)
{
    ZirDate d(2021, 3, 4, 5, 6, 7);
    StrAsc julian;
    d.format(julian, "%J");
    // The next checks need a Julian date with a decimal point, which 05:06:07 provides. Noon would
    // give a whole number and prove nothing.
    ASSERT_NE(julian.find("."), StrAsc::npos) << julian.c_str();

    std::ostringstream padded;
    // The width is set before format() is called, yet it must apply to the Julian date and not to
    // the "04 [" in front of it. Plain text thus has to reach the stream without using up the
    // width. The Julian text must not be longer than 20 characters, or the padding computed below
    // would be negative.
    padded << std::setw(20);
    d.format(padded, "%d [%J] %H");
    EXPECT_EQ(padded.str(), "04 [" + std::string(20 - julian.length(), ' ') + julian.c_str() + "] 05");

    auto installed = Tev::Testing::installed_locale(Tev::Testing::german_locale);
    if (!installed)
        GTEST_SKIP() << "German locale not installed";
    std::ostringstream german_julian;
    german_julian.imbue(*installed);
    // The expected number is produced with the same 15 digits through a German stream, and the
    // check for a comma proves that the locale has an effect on it.
    Tev::float_to_stream(german_julian, d.julian_day(), 15);
    ASSERT_NE(german_julian.str().find(','), std::string::npos) << german_julian.str();
    std::ostringstream out;
    out.imbue(*installed);
    // Plain letters, a number and a name alternate here. If the plain parts were gathered and
    // written at the end, the Julian date and the weekday would come out ahead of "04.03.".
    d.format(out, "%d.%m. %J %A|%H");
    EXPECT_EQ(out.str(), "04.03. " + german_julian.str() + " Donnerstag|05");
}

TEST(ZirDateFormat, ProcessLocaleDoesNotLeakIntoClassicStreams)
{
    // Here the process locale is German while the stream is classic. Names taken from strftime
    // would follow the process and come out in German.
    Tev::Testing::LocaleGuard guard(Tev::Testing::german_locale);
    if (!guard.available())
        GTEST_SKIP() << "German locale not installed";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    ZirDate(2021, 3, 4, 5, 6, 7).format(out, "%a %c");
    EXPECT_EQ(out.str(), "Thu 03/04/21 05:06:07");
}

TEST(ZirDateFormat, Fields)
{
    // The flags are bits: 8 year, 4 day of the year, 2 hours and minutes, 1 seconds, written in
    // that order with commas between them. 16 shows midnight as 2400 of the day before, so 1
    // January 2021 becomes "2020,366,2400,0". It moves the day even if the time is not written (4
    // | 16 on 4 March gives 62) and does nothing at 00:05.
    struct Row {
        ZirDate date;
        uint4 flags;
        const char* expected;
    } rows[] = {
        {ZirDate(2021, 1, 1), 31, "2020,366,2400,0"},
        {ZirDate(2022, 1, 1), 31, "2021,365,2400,0"},
        {ZirDate(2021, 1, 1), 15, "2021,1,000,0"},
        {ZirDate(2021, 3, 4, 9, 30, 5, 250000000), 15, "2021,63,930,5.25"},
        {ZirDate(2021, 3, 4, 0, 5, 0), 2 | 16, "005"},
        {ZirDate(2021, 3, 4, 23, 59, 59, 1), 1, "59.000000001"},
        {ZirDate(2021, 3, 4, 0, 0, 0), 4 | 16, "62"},
        {ZirDate(2021, 3, 4), 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        std::ostringstream out;
        // A caller may have left the stream in hexadecimal. The fields must still come out in
        // decimal, and the caller's setting must be in place again afterwards.
        out << std::hex;
        row.date.format_fields(out, row.flags);
        EXPECT_EQ(out.str(), row.expected);
        EXPECT_TRUE(out.flags() & std::ios::hex);
    }
}

// ---- Parsing -------------------------------------------------------------------------------

TEST(ZirDateParse, AcceptedForms)
{
    // Fixes the order, as "1/5/2020" is 5 January only when the month comes first.
    UserDateOrder order(Tev::Platform::DateOrder::month_day_year);
    // A text without a date falls on 2000-01-01, so "10" is ten o'clock on that day. Eight digits
    // are read as year, month, day and six digits with a two-digit year. Digits of the fraction
    // after the ninth are cut off.
    struct Row {
        const char* text;
        const char* expected;
    } rows[] = {
        {"2020-01-05T10:20:30.5", "2020-01-05T10:20:30.5"},
        {"2020-01-05 10:20:30.123456789123", "2020-01-05T10:20:30.123456789"},
        {"2020/1/5", "2020-01-05T00:00:00"},
        {"2020-01-05T10:20:30.5 PM", "2020-01-05T22:20:30.5"},
        {"20200105", "2020-01-05T00:00:00"},
        {"200105", "2020-01-05T00:00:00"},
        {"20200105 10:20", "2020-01-05T10:20:00"},
        {"5 Jan 2020", "2020-01-05T00:00:00"},
        {"5-JAN-20 1:2:3", "2020-01-05T01:02:03"},
        {"Jan 5 2020", "2020-01-05T00:00:00"},
        {"Jan 5, 2020 10:20", "2020-01-05T10:20:00"},
        {"10", "2000-01-01T10:00:00"},
        {"   ", "2000-01-01T00:00:00"},          // one empty token, which counts as numeric
        {"12/05/20", "2020-12-05T00:00:00"},
        {"1/5/2020 10:20:30.5 PM", "2020-01-05T22:20:30.5"},
        // AM and PM wherever the time ends; 12 AM is midnight, 12 PM noon.
        {"1/5/2020 10:20:30 PM", "2020-01-05T22:20:30"},
        {"1/5/2020 12:20:30 PM", "2020-01-05T12:20:30"},
        {"1/5/2020 12:20:30.5 pm", "2020-01-05T12:20:30.5"},
        {"1/5/2020 12:05 AM", "2020-01-05T00:05:00"},
        {"1/5/2020 11 am", "2020-01-05T11:00:00"},
        {"1/5/2020 0:30 PM", "2020-01-05T12:30:00"},
        // Midnight at the end of a day, as "%#H" writes it.
        {"2020-01-05 24:00:00", "2020-01-06T00:00:00"},
        {"2020-12-31 24:00", "2021-01-01T00:00:00"},
        // The ends of the range.
        {"1697-09-21T00:12:43.145224192", "1697-09-21T00:12:43.145224192"},
        {"1850-06-15T10:00:00", "1850-06-15T10:00:00"},
        {"2282-04-11T23:47:16.854775807", "2282-04-11T23:47:16.854775807"},
        {"1/5/2020  10:20:30", "2020-01-05T10:20:30"},    // a second space is skipped
        {"2/30/2021 10:20:30", "2021-02-28T10:20:30"},    // the day is clamped to the month
        {"2020-01-05 extra words here", "2020-01-05T00:00:00"},
        // Commas are dropped, also inside a token.
        {"Jan 5, 2,020", "2020-01-05T00:00:00"},
        // A text longer than most: its tokens are kept apart from the text.
        {"2020-01-05 10:20:30.5 followed by a long note, of many words, that the parser ignores entirely",
         "2020-01-05T10:20:30.5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(iso(ZirDate::from_str(row.text)), row.expected);
    }
}

TEST(ZirDateParse, ShortDateFollowsTheUserOrder)
{
    using Tev::Platform::DateOrder;
    // The order matters for dates whose year is not in front: "12/05/20" is 5 December or 12 May,
    // and with the year-first order it is refused, not read as 2012. "2020-01-05" is recognised by
    // its form.
    struct Row {
        DateOrder order;
        const char* text;
        const char* expected;   // or the error text
    } rows[] = {
        {DateOrder::month_day_year, "12/05/20", "2020-12-05T00:00:00"},
        {DateOrder::day_month_year, "12/05/20", "2020-05-12T00:00:00"},
        {DateOrder::year_month_day, "12/05/20", "Unknown date format"},
        {DateOrder::month_day_year, "10:20", "ListOf::seekToIndex: bounds error"},
        {DateOrder::day_month_year, "10:20", "ListOf::seekToIndex: bounds error"},
        {DateOrder::year_month_day, "10:20", "Unknown date format"},
        {DateOrder::day_month_year, "5.1.2020 8:00", "2020-01-05T08:00:00"},
        {DateOrder::year_month_day, "2020-01-05", "2020-01-05T00:00:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " order " + std::to_string(int(row.order)));
        UserDateOrder order(row.order);
        std::string got;
        // The error text goes into the same variable as a parsed date, so one comparison serves
        // both kinds of rows.
        try {
            got = iso(ZirDate::from_str(row.text));
        } catch (const Tev::MsgExcept& e) {
            got = e.what();
        }
        EXPECT_EQ(got, row.expected);
    }
}

TEST(ZirDateParse, Errors)
{
    UserDateOrder order(Tev::Platform::DateOrder::month_day_year);
    // Hour 24 is accepted only with everything after it zero, and an hour above 12 is refused with
    // PM. The last fitting text ends in .854775807, the value of INT64_MAX, so .854775808 is the
    // first one refused; below, ...192 fits and ...191 does not. The limit has to be checked
    // before the count is put together, because a wrapped count would look like a valid date.
    struct Row {
        const char* text;
        const char* error;
    } rows[] = {
        {"hello", "Unknown date format"},
        {"", "Unknown date format"},
        {"January 5 2020", "Unknown date format"},   // only three-letter names
        {"x-5", "Unknown date format"},
        {"Jan 5", "ListOf::seekToIndex: bounds error"},
        {"5 Jan", "ListOf::seekToIndex: bounds error"},
        {"1/5", "ListOf::seekToIndex: bounds error"},
        // Time fields out of their ranges are refused, not carried.
        {"100 20", "Unknown date format"},
        {"2/30/2021 25:61:61", "Unknown date format"},
        {"2020-01-05 24:00:01", "Unknown date format"},
        {"2020-01-05 24:00:00.5", "Unknown date format"},
        {"2020-01-05 10:60", "Unknown date format"},
        {"2020-01-05 10:20:60", "Unknown date format"},
        {"1/5/2020 13:00 PM", "Unknown date format"},
        {"1/5/2020 99999999999:00:00.0 PM", "Unknown date format"},
        {"1/1/2147483647 99999999999:9:9", "Unknown date format"},
        // Dates the count cannot hold are refused, never wrapped.
        {"9999-12-31", "Unknown date format"},
        {"2282-04-11T23:47:16.854775808", "Unknown date format"},
        {"2282-04-12", "Unknown date format"},
        {"1697-09-21T00:12:43.145224191", "Unknown date format"},
        {"1600-01-01", "Unknown date format"},
        {"2147483647-12-31", "Unknown date format"},
        {"99999999999999999999-1-1", "Unknown date format"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // EXPECT_THROW would check the type alone. Catching the exception here compares the
        // message too, and ADD_FAILURE reports a text that was accepted.
        try {
            ZirDate::from_str(row.text);
            ADD_FAILURE() << "no error";
        } catch (const Tev::MsgExcept& e) {
            EXPECT_STREQ(e.what(), row.error);
        }
    }
    EXPECT_THROW(ZirDate::from_str(nullptr), Tev::MsgExcept);
}

TEST(ZirDateParse, HostileTextDoesNotCrash)
{
    UserDateOrder order(Tev::Platform::DateOrder::month_day_year);
    const char* texts[] = {
        "2020-99999999999-1", "+5 Jan 2020", "1/1/1 1:1:1.99999999999999999", "0000-00-00",
        "1/1/99999 23:59:59.999999999 PM", "2282-12-31 24:00:00",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Both outcomes pass, a date or a refusal, but a refusal must carry this message. An
        // accepted date is also formatted, so that extreme values go through the formatter as
        // well.
        try {
            (void)iso(ZirDate::from_str(text));
        } catch (const Tev::MsgExcept& e) {
            EXPECT_STREQ(e.what(), "Unknown date format");
        }
    }
}

TEST(ZirDateParse, HttpForms)
{
    // The three forms an HTTP date may take. The last one pads the day with a blank, so two blanks
    // follow the month, and the second has a two-digit year, where 94 means 1994. All are in GMT,
    // and the fields are taken over without conversion to local time.
    const char* forms[] = {
        "Sun, 06 Nov 1994 08:49:37 GMT",
        "Sunday, 06-Nov-94 08:49:37 GMT",
        "Sun Nov  6 08:49:37 1994",
    };
    for (const char* text : forms) {
        SCOPED_TRACE(text);
        EXPECT_EQ(iso(ZirDate::from_http_date(text)), "1994-11-06T08:49:37");
    }
    // Anything else goes to from_str.
    UserDateOrder order(Tev::Platform::DateOrder::month_day_year);
    EXPECT_EQ(iso(ZirDate::from_http_date("1994-11-06T08:49:37.5")), "1994-11-06T08:49:37.5");
    EXPECT_EQ(iso(ZirDate::from_http_date("Sun, 06 Xyz 1994 08:49:37 GMT")), "1994-01-06T08:49:37");
    EXPECT_THROW(ZirDate::from_http_date("Sun, 06 Nov 1994"), Tev::MsgExcept);
    // The same limits as from_str.
    for (const char* text : {"Sun, 06 Nov 1994 25:49:37 GMT", "Sun Nov  6 08:60:37 1994",
                             "Fri, 31 Dec 9999 23:59:59 GMT"}) {
        SCOPED_TRACE(text);
        try {
            ZirDate::from_http_date(text);
            ADD_FAILURE() << "no error";
        } catch (const Tev::MsgExcept& e) {
            EXPECT_STREQ(e.what(), "Unknown date format");
        }
    }
}

// Python's email.utils writes RFC 1123 dates that we read, and reads ours;
// the RFC 850 and asctime forms come from Python's strftime and asctime.
TEST(ZirDateParse, HttpDatesAgreeWithPython)
{
    if (!Tev::Testing::have_program("python3"))
        GTEST_SKIP() << "python3 missing";
    std::mt19937_64 gen(1123);
    // 1950 to 2049, so that the two-digit years of the RFC 850 form are certain.
    std::uniform_int_distribution<int8> seconds(-40LL * 365 * 86400, 59LL * 365 * 86400);
    std::vector<ZirDate> dates;
    std::string input;
    for (int i = 0; i < 500; ++i) {
        // Whole seconds, because HTTP dates have no fraction and the exact comparisons below would
        // fail with one.
        ZirDate d(seconds(gen) * sec);
        dates.push_back(d);
        std::ostringstream http;
        d.format_http(http);
        input += std::to_string(d.get_count() / sec + 631152000LL) + "|" + http.str() + "\n";
    }
    // For each date Python returns four parts: the RFC 1123, RFC 850 and asctime forms, and the
    // Unix time it read from our own text. They are separated by "|" since the dates contain
    // blanks and commas.
    auto result = Tev::Testing::run_python(R"(
import sys, time, email.utils, calendar
for line in sys.stdin.read().splitlines():
    unix, ours = line.split('|')
    t = time.gmtime(int(unix))
    back = calendar.timegm(email.utils.parsedate_to_datetime(ours).timetuple())
    print(email.utils.formatdate(int(unix), usegmt=True) + '|' +
          time.strftime('%A, %d-%b-%y %H:%M:%S GMT', t) + '|' + time.asctime(t) + '|' + str(back))
)",
                                           {}, input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    for (const ZirDate& d : dates) {
        SCOPED_TRACE(iso(d));
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::vector<std::string> parts;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '|');)
            parts.push_back(part);
        // Stops the test before parts[0] to parts[3] are read from a line that is too short.
        ASSERT_EQ(parts.size(), 4u);
        EXPECT_EQ(ZirDate::from_http_date(parts[0].c_str()), d) << parts[0];
        EXPECT_EQ(ZirDate::from_http_date(parts[1].c_str()), d) << parts[1];
        EXPECT_EQ(ZirDate::from_http_date(parts[2].c_str()), d) << parts[2];
        EXPECT_EQ(std::stoll(parts[3]), d.get_count() / sec + 631152000LL);
        std::ostringstream http;
        d.format_http(http);
        EXPECT_EQ(http.str(), parts[0]);
    }
}

} // namespace

TEST(ZirDateHours, AdjustDayForHoursAndMillisecondsSinceMidnight)
{
    // The date moves by whole days or not at all; the time of day stays. Hours 18 and 6 move it
    // back, while 12 and 3 leave it alone. Two equal hours also move it back by a day.
    const Tev::ZirDate base(2024, 3, 10, 12, 0, 0);
    struct HourRow {
        int first, second;
        int days;
    } rows[] = {
        {23, 2, -1}, {2, 23, 1}, {5, 5, -1}, {12, 3, 0}, {3, 7, 0}, {17, 20, 0}, {18, 6, -1}, {0, 23, 1},
    };
    for (const HourRow& row : rows) {
        Tev::ZirDate date = base;
        Tev::adjust_day_for_hours(date, row.first, row.second);
        EXPECT_EQ(date.get_count() - base.get_count(), row.days * Tev::ZirDate::nsec_per_day)
            << row.first << " " << row.second;
    }

    // Milliseconds since midnight are counted in local time, so 22:00 UTC in July is already 0
    // here, and one millisecond earlier gives 86399999, the last value of the day.
    Tev::Testing::PinnedClock clock("CET-1CEST,M3.5.0,M10.5.0/3");
    struct MidnightRow {
        int month, hour, minute, second, ms;   // UTC
        int local_ms;
    } times[] = {
        {1, 0, 0, 0, 0, 3600000},                       // 01:00 in winter
        {7, 21, 59, 59, 999, 86399999},                  // 23:59:59.999 in summer
        {7, 22, 0, 0, 0, 0},                             // midnight
        {1, 12, 34, 56, 789, (13 * 3600 + 34 * 60 + 56) * 1000 + 789},
    };
    for (const MidnightRow& row : times) {
        clock.at_utc(2024, row.month, 15, row.hour, row.minute, row.second, row.ms);
        EXPECT_EQ(Tev::msec_since_midnight(), row.local_ms) << row.month << " " << row.hour;
    }
}

namespace {

// ---- other time scales ----

TEST(ZirDateScales, UnixSecondsAndOleDates)
{
    EXPECT_EQ(ZirDate::from_unix_sec(631152000).get_count(), 0);
    EXPECT_EQ(ZirDate::from_unix_sec(0).get_count(), -631152000LL * sec);
    // The seconds are unsigned: with all bits set they mean the year 2106, not one second before
    // 1970.
    EXPECT_EQ(ZirDate::from_unix_sec(0xFFFFFFFFu), ZirDate(2106, 2, 7, 6, 28, 15));

    constexpr double half_msec_in_days = 0.5 / 86400000.0;
    // The value is in days, with 0 at 1899-12-30 and 32874 at 1990-01-01. Negative values count
    // straight back, so -1.25 is 30 hours earlier, 28 December 18:00. The result is rounded to
    // whole milliseconds. NaN gives count 0, and values out of range stop at the nearest end. The
    // last row lies some 11 minutes past the end, on the same day, so a limit tested in whole days
    // would miss it.
    struct Row {
        double ole;
        ZirDate expected;
    } rows[] = {
        {32874.0, ZirDate(0)},
        {32874.5, ZirDate(1990, 1, 1, 12)},
        {0.0, ZirDate(1899, 12, 30)},
        {-1.25, ZirDate(1899, 12, 28, 18)},
        {half_msec_in_days, ZirDate(1899, 12, 30, 0, 0, 0, 1000000)},           // half a millisecond goes up
        {0.4 / 86400000.0, ZirDate(1899, 12, 30)},
        {45000.75, ZirDate(2023, 3, 15, 18)},
        {std::nan(""), ZirDate(0)},
        {INFINITY, ZirDate(INT64_MAX)},
        {1e300, ZirDate(INT64_MAX)},
        {-INFINITY, ZirDate(INT64_MIN)},
        {-1e300, ZirDate(INT64_MIN)},
        {32874.0 + 106751.999, ZirDate(INT64_MAX)},                              // past the last date by a day's fraction
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ole);
        EXPECT_EQ(ZirDate::from_ole_date(row.ole).get_count(), row.expected.get_count());
    }
}

TEST(ZirDateScales, LeapYears)
{
    // 1900 and 2100 can be divided by 100 but not by 400 and are common years; 2000 can be divided
    // by 400 and is a leap year.
    for (auto [year, leap] : {std::pair{1900, false}, {2100, false}, {2000, true}, {2024, true}, {2023, false}})
        EXPECT_EQ(ZirDate(year, 6, 1).is_leap_year(), leap) << year;
}

TEST(ZirDateScales, DayOfYearText)
{
    // A number is stored when the character after it is met: D stores the year, T the day, the
    // colons hour and minute, C the seconds. That is why "12:30C" gives 12:00:30, a missing C
    // leaves the seconds at 0, and "D034" without T never sets the day. Parts not given keep the
    // start value 2000-01-01T00:00:00, whereas a field of 16 characters or more refuses the whole
    // text with count 0.
    struct Row {
        std::string text;
        ZirDate expected;
    } rows[] = {
        {"Y12D034T12:30:45C", ZirDate(2012, 2, 3, 12, 30, 45)},
        {"Y99D365T23:59:59C", ZirDate(1999, 12, 31, 23, 59, 59)},
        {"Y12D060T00:00:00C", ZirDate(2012, 2, 29)},            // a leap year's day 60
        {"Y13D060T00:00:00C", ZirDate(2013, 3, 1)},
        {"Y12D000T01:02:03C", ZirDate(2012, 1, 1, 1, 2, 3)},
        {"Y12D400T01:02:03C", ZirDate(2012, 12, 31, 1, 2, 3)},
        {"Y12D-5T01:02:03C", ZirDate(2012, 1, 1, 1, 2, 3)},      // a negative day counts as day 1
        {"Y49D001T00:00:00C", ZirDate(2049, 1, 1)},
        {"Y50D001T00:00:00C", ZirDate(1950, 1, 1)},
        {"Y12D034T12:30C", ZirDate(2012, 2, 3, 12, 0, 30)},      // one colon: C takes the minute's digits
        {"Y12D034T12:30:45", ZirDate(2012, 2, 3, 12, 30, 0)},    // no C
        {"D034", ZirDate(2000, 1, 1)},
        {"", ZirDate(2000, 1, 1)},
        {"Y12D034T99:99:99C", ZirDate(2012, 2, 4, 0, 59, 59)},    // clamped: hour 24 carries
        {"Y12D034T-1:00:00C", ZirDate(2012, 2, 4, 0, 0, 0)},     // negative counts as too large
        {"Y 12D 34T 1: 2: 3C", ZirDate(2012, 2, 3, 1, 2, 3)},    // blanks before a number
        {"y12d034t12:30:45c", ZirDate(2000, 1, 1)},                // small letters are field text
        {"Y1234567890123456D1T0:0:0C", ZirDate(0)},                // a field past its room is refused
        {"Y000000000000012D034T12:30:45C", ZirDate(2012, 2, 3, 12, 30, 45)},   // 15 characters fit
        {"Y0099D001T00:00:00C", ZirDate(1999, 1, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The length is passed separately, so the text needs no terminating zero.
        EXPECT_EQ(ZirDate::from_day_of_year_text(row.text.data(), int(row.text.size())).get_count(),
                  row.expected.get_count());
    }
    // A year written with four digits is a number above 50: 3912, beyond
    // what a count holds, wraps as set_date does; nothing more is promised.
    (void)ZirDate::from_day_of_year_text("Y2012D034T00:00:00C", 19);
    (void)ZirDate::from_day_of_year_text("Y2147483647D034T00:00:00C", 25);
    // Only the given length is read.
    EXPECT_EQ(ZirDate::from_day_of_year_text("Y12D034T12:30:45C trailing", 17), ZirDate(2012, 2, 3, 12, 30, 45));
    // No text at all, or a negative length, counts as an empty text and gives the start value.
    EXPECT_EQ(ZirDate::from_day_of_year_text(nullptr, 5), ZirDate(2000, 1, 1));
    EXPECT_EQ(ZirDate::from_day_of_year_text("Y12", -3), ZirDate(2000, 1, 1));
}

TEST(ZirDateScales, SetNanoseconds)
{
    ZirDate date(2020, 5, 6, 12, 0, 0, 900000000);
    // Replaces the fraction and does not add to it: .9 becomes .5 within the same second.
    date.set_nsec(500000000);
    EXPECT_EQ(date, ZirDate(2020, 5, 6, 12, 0, 0, 500000000));
    ZirDate before_1990(1985, 3, 4, 5, 6, 7, 250000000);
    // For a negative count the remainder of a C++ division is negative too. Taking the old
    // fraction off that way would land on second 8 instead of 7, so the second has to be rounded
    // down first.
    before_1990.set_nsec(500000000);
    EXPECT_EQ(before_1990, ZirDate(1985, 3, 4, 5, 6, 7, 500000000));
    ZirDate carries(1985, 3, 4, 5, 6, 7);
    // Unlike set_time, which stops at one whole second, set_nsec lets the full amount carry: 7 s
    // plus 2.5 s gives 9.5 s.
    carries.set_nsec(2500000000u);
    EXPECT_EQ(carries, ZirDate(1985, 3, 4, 5, 6, 9, 500000000));
}

TEST(ZirDateScales, WideFormatAppends)
{
    StrUni out(u"at ");
    ZirDate date(2012, 2, 3, 4, 5, 6, 700000000);
    const char16_t* text = date.format(out, StrUni(u"%Y-%m-%d %H:%M:%S%x \u00e9"));
    date.format(out, StrUni(u";%b"));
    EXPECT_EQ(std::u16string(text), u"at 2012-02-03 04:05:06.7 \u00e9;Feb");
    EXPECT_EQ(text, out.c_str());
    StrUni empty;
    // An empty format into an empty string must still return a readable, terminated text, as
    // std::u16string cannot be built from a null pointer.
    EXPECT_EQ(std::u16string(date.format(empty, StrUni())), u"");
}

} // namespace
