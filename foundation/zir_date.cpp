#include "foundation/zir_date.h"

#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "platform/text.h"
#include "platform/date_order.h"
#include "platform/wall_clock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Tev {

namespace {

// The counts wrap instead of overflowing: far-off dates are not defined, but
// they must not be undefined behaviour either.
// 1970-01-01 less 1990-01-01, in seconds.
constexpr int8 unix_epoch_seconds = 631152000;

int8 wrap_add(int8 a, int8 b) { return int8(uint8(a) + uint8(b)); }
int8 wrap_sub(int8 a, int8 b) { return int8(uint8(a) - uint8(b)); }
int8 wrap_mul(int8 a, int8 b) { return int8(uint8(a) * uint8(b)); }

int8 floor_div(int8 a, int8 b)
{
    int8 q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// From the truncated remainder, so that the lowest counts do not overflow.
int8 floor_mod(int8 a, int8 b)
{
    int8 r = a % b;
    if (r != 0 && ((r < 0) != (b < 0)))
        r += b;
    return r;
}

// Days since 1990-01-01 of a date of the proleptic Gregorian calendar, with
// years counted from 1 March (400-year cycles of 146097 days).
int8 days_from_civil(int8 year, int4 month, int4 day)
{
    int8 y = year - (month <= 2 ? 1 : 0);
    int8 era = floor_div(y, 400);
    int8 year_of_era = y - era * 400;
    int8 day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int8 day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468 - 7305;
}

void civil_from_days(int8 days, int4& year, int4& month, int4& day)
{
    int8 z = days + 719468 + 7305;
    int8 era = floor_div(z, 146097);
    int8 day_of_era = z - era * 146097;
    int8 year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int8 day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    int8 mp = (5 * day_of_year + 2) / 153;
    day = int4(day_of_year - (153 * mp + 2) / 5 + 1);
    month = int4(mp < 10 ? mp + 3 : mp - 9);
    year = int4(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
}

bool is_leap(int8 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month whose first day is the last one not after day_of_year, and the
// day within it (past the year's end it stays in December).
void month_of_day_of_year(int8 year, int4 day_of_year, int4& month, int4& day)
{
    static const int4 starts[] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    int4 leap = is_leap(year) ? 1 : 0;
    month = 1;
    for (int4 m = 12; m >= 1; --m) {
        if (day_of_year >= starts[m - 1] + (m > 2 ? leap : 0)) {
            month = m;
            break;
        }
    }
    day = day_of_year - (starts[month - 1] + (month > 2 ? leap : 0)) + 1;
}

int4 month_length(int8 year, int4 month)
{
    static const int4 lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : lengths[month - 1];
}

struct Fields {
    int8 days;        // whole days since 1990-01-01, floored
    int4 year, month, day, hour, minute, second, nsec;
};

// A year below 100 means 20yy below 50 and 19yy otherwise.
int4 full_year(int4 year)
{
    if (year < 50)
        return year + 2000;
    if (year < 100)
        return year + 1900;
    return year;
}

// The calendar date set_date makes of the fields: year at least 1, month and
// day within their ranges.
void clamp_date(int4& year, int4& month, int4& day, uint4 month_in, uint4 day_in)
{
    if (year < 1)
        year = 1;
    month = month_in == 0 ? 1 : month_in > 12 ? 12 : int4(month_in);
    int4 length = month_length(year, month);
    day = day_in == 0 ? 1 : day_in > uint4(length) ? length : int4(day_in);
}

// The time of day set_time makes of the fields: hour at most 24, minute and
// second at most 59, nanoseconds at most a whole second.
int8 clamped_time_of_day(uint4 hour, uint4 minute, uint4 second, uint4 nanoseconds)
{
    return std::min<uint4>(hour, 24) * ZirDate::nsec_per_hour + std::min<uint4>(minute, 59) * ZirDate::nsec_per_min +
           std::min<uint4>(second, 59) * ZirDate::nsec_per_sec + std::min<uint4>(nanoseconds, 1000000000);
}

Fields split(int8 count)
{
    Fields f;
    f.nsec = int4(floor_mod(count, ZirDate::nsec_per_sec));
    int8 seconds = floor_div(count, ZirDate::nsec_per_sec);
    f.second = int4(floor_mod(seconds, 60));
    int8 minutes = floor_div(seconds, 60);
    f.minute = int4(floor_mod(minutes, 60));
    int8 hours = floor_div(minutes, 60);
    f.hour = int4(floor_mod(hours, 24));
    f.days = floor_div(hours, 24);
    civil_from_days(f.days, f.year, f.month, f.day);
    return f;
}

// The C library's broken-down time of the fields (year never below 1900).
std::tm tm_of(const Fields& f)
{
    std::tm tm{};
    tm.tm_sec = f.second;
    tm.tm_min = f.minute;
    tm.tm_hour = f.hour;
    tm.tm_mday = f.day;
    tm.tm_mon = f.month - 1;
    tm.tm_year = f.year < 1900 ? 0 : f.year - 1900;
    tm.tm_wday = int(floor_mod(f.days + 726776, 7));
    tm.tm_yday = int(f.days - days_from_civil(f.year, 1, 1));
    tm.tm_isdst = -1;
    return tm;
}

ZirDate from_civil(const Platform::LocalTime& t)
{
    return ZirDate(t.year, t.month, t.day, t.hour, t.minute, t.second,
                   int4(t.milliseconds * ZirDate::nsec_per_msec));
}

// ---- Formatting --------------------------------------------------------------

const char* const short_days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const long_days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const short_months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const long_months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The value in decimal, zero-filled to width characters after any "-" (the
// printf form "%0*ld").
void append_number(std::string& out, long value, int width)
{
    char text[48];
    char* end = text + sizeof text;
    char* p = end;
    unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    int zeros = width - int(end - p) - (value < 0 ? 1 : 0);
    for (; zeros > 0 && p > text + 1; --zeros)
        *--p = '0';
    if (value < 0)
        *--p = '-';
    // A character at a time: the fields are short, and a call to copy two
    // bytes costs more than the bytes.
    for (; p != end; ++p)
        out.push_back(*p);
}

// Nine fraction digits without trailing zeros, after a "."; nothing for 0.
// (The nanoseconds of a date are 0 to 999999999.)
void append_fraction(std::string& out, int4 nsec)
{
    if (nsec == 0)
        return;
    char digits[10] = {'.'};
    for (int k = 9; k >= 1; --k, nsec /= 10)
        digits[k] = char('0' + nsec % 10);
    int length = 10;
    while (digits[length - 1] == '0')
        --length;
    for (int k = 0; k < length; ++k)
        out.push_back(digits[k]);
}

// The text of a strftime letter in the classic locale, with the "#" flag as
// the Windows run-time library reads it: numbers lose their leading zeros,
// c and x give the long date.
void append_classic_letter(std::string& out, char letter, bool alt, const std::tm& tm)
{
    int pad2 = alt ? 1 : 2;
    switch (letter) {
    case 'a': out += short_days[tm.tm_wday % 7]; break;
    case 'A': out += long_days[tm.tm_wday % 7]; break;
    case 'b': out += short_months[tm.tm_mon % 12]; break;
    case 'B': out += long_months[tm.tm_mon % 12]; break;
    case 'c':
        append_classic_letter(out, 'x', alt, tm);
        out += alt ? ", " : " ";
        append_classic_letter(out, 'X', false, tm);
        break;
    case 'x':
        if (alt) {
            out += long_days[tm.tm_wday % 7];
            out += ", ";
            out += long_months[tm.tm_mon % 12];
            out += ' ';
            append_number(out, tm.tm_mday, 2);
            out += ", ";
            append_number(out, tm.tm_year + 1900L, 4);
        } else {
            append_number(out, tm.tm_mon + 1, 2);
            out += '/';
            append_number(out, tm.tm_mday, 2);
            out += '/';
            append_number(out, (tm.tm_year + 1900L) % 100, 2);
        }
        break;
    case 'X':
        append_number(out, tm.tm_hour, 2);
        out += ':';
        append_number(out, tm.tm_min, 2);
        out += ':';
        append_number(out, tm.tm_sec, 2);
        break;
    case 'd': append_number(out, tm.tm_mday, pad2); break;
    case 'H': append_number(out, tm.tm_hour, pad2); break;
    case 'I': append_number(out, tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, pad2); break;
    case 'j': append_number(out, tm.tm_yday + 1, alt ? 1 : 3); break;
    case 'm': append_number(out, tm.tm_mon + 1, pad2); break;
    case 'M': append_number(out, tm.tm_min, pad2); break;
    case 'p': out += tm.tm_hour < 12 ? "AM" : "PM"; break;
    case 'S': append_number(out, tm.tm_sec, pad2); break;
    case 'U': append_number(out, (tm.tm_yday + 7 - tm.tm_wday) / 7, pad2); break;
    case 'W': append_number(out, (tm.tm_yday + 7 - (tm.tm_wday + 6) % 7) / 7, pad2); break;
    case 'w': append_number(out, tm.tm_wday, 1); break;
    case 'y': append_number(out, (tm.tm_year + 1900L) % 100, pad2); break;
    case 'Y': append_number(out, tm.tm_year + 1900L, alt ? 1 : 4); break;
    case 'Z': out += Platform::time_zone_name(tm); break;
    default: break;
    }
}

// The letters passed to the time formatter as they stand.
bool is_strftime_letter(char letter)
{
    switch (letter) {
    case 'A': case 'B': case 'I': case 'M': case 'S': case 'U': case 'W': case 'X': case 'Y': case 'Z':
    case 'a': case 'b': case 'c': case 'd': case 'j': case 'm': case 'p': case 'w': case 'y':
        return true;
    default:
        return false;
    }
}

// Letters whose text depends on the language of the stream's locale.
bool is_locale_letter(char letter)
{
    switch (letter) {
    case 'a': case 'A': case 'b': case 'B': case 'c': case 'p': case 'x': case 'X': case 'Z':
        return true;
    default:
        return false;
    }
}

// The UTC offset as [-]H followed by two minute digits.
void append_offset(std::string& out, const ZirDate& date)
{
    int8 minutes = date.gmt_offset().get_count() / ZirDate::nsec_per_min;
    if (minutes < 0) {
        out += '-';
        minutes = -minutes;
    }
    append_number(out, long(minutes / 60), 1);
    append_number(out, long(minutes % 60), 2);
}

// Finds "%#H" without regard to case.
template <typename Unit>
std::size_t find_alt_hour(std::basic_string_view<Unit> fmt)
{
    for (std::size_t i = 0; i + 2 < fmt.size(); ++i)
        if (fmt[i] == Unit('%') && fmt[i + 1] == Unit('#') && (fmt[i + 2] == Unit('H') || fmt[i + 2] == Unit('h')))
            return i;
    return std::basic_string_view<Unit>::npos;
}

// Writes a date under a format. The text collects in one buffer that goes to
// the stream in one piece; only what the stream's own locale must write (the
// names of a locale other than the classic one, a Julian date in a stream
// with another decimal point or a field width) goes to the stream directly,
// after what came before it. Without a stream the text is the classic one.
template <typename CharT, typename Unit>
class DateWriter {
public:
    DateWriter(std::basic_ostream<CharT>* out, bool force_classic) : out(out), classic(force_classic || !out)
    {
        text.reserve(48);
    }

    void write(ZirDate date, std::basic_string_view<Unit> fmt)
    {
        std::basic_string<Unit> altered;
        Fields f = split(date.get_count());
        if (f.hour == 0 && f.minute == 0) {
            std::size_t at = find_alt_hour(fmt);
            if (at != std::basic_string_view<Unit>::npos) {
                altered.assign(fmt);
                altered.replace(at, 3, {Unit('2'), Unit('4')});
                fmt = altered;
                date = date - ZirDate(ZirDate::nsec_per_day);
                f = split(date.get_count());
            }
        }
        // The date's own year: the clamp of to_tm is for the C library's
        // conversions, and would write every year before 1900 as 1900.
        std::tm tm = tm_of(f);
        tm.tm_year = f.year - 1900;
        for (std::size_t i = 0; i < fmt.size(); ++i) {
            Unit u = fmt[i];
            if (u != Unit('%')) {
                text += CharT(u);
                continue;
            }
            if (++i >= fmt.size())
                break;
            bool alt = false;
            if (fmt[i] == Unit('#') && i + 1 < fmt.size() && fmt[i + 1] != 0) {
                alt = true;
                ++i;
            }
            auto code = static_cast<uint4>(fmt[i]);
            char letter = code < 0x80 ? char(code) : 0;
            if (letter == '%') {
                text += CharT('%');
            } else if (letter >= '1' && letter <= '9') {
                int digits = letter - '0';
                long value = f.nsec;
                for (int k = digits; k < 9; ++k)
                    value /= 10;
                append_number(ascii(), value, digits);
                put_ascii();
            } else if (letter == 'x') {
                append_fraction(ascii(), f.nsec);
                put_ascii();
            } else if (letter == 'J') {
                put_julian(date.julian_day());
            } else if (letter == 'z') {
                append_offset(ascii(), date);
                put_ascii();
            } else if (letter == 'n') {
                put_letter('x', alt, tm);
            } else if (letter == 'H') {
                put_letter('H', false, tm);
            } else if (is_strftime_letter(letter)) {
                put_letter(letter, alt, tm);
            }
        }
        flush();
    }

    // Without a stream: the text written.
    std::basic_string<CharT> text;

private:
    // Where a field's ASCII text goes: the text itself when it is narrow.
    std::string& ascii()
    {
        if constexpr (std::is_same_v<CharT, char>)
            return text;
        else
            return wide_field;
    }

    void put_ascii()
    {
        if constexpr (!std::is_same_v<CharT, char>) {
            for (char c : wide_field)
                text += CharT(static_cast<unsigned char>(c));
            wide_field.clear();
        }
    }

    void flush()
    {
        if (out && !text.empty()) {
            out->write(text.data(), std::streamsize(text.size()));
            text.clear();
        }
    }

    bool is_classic()
    {
        if (classic_known == 0)
            classic_known = classic || out->getloc() == std::locale::classic() ? 1 : 2;
        return classic_known == 1;
    }

    void put_letter(char letter, bool alt, const std::tm& tm)
    {
        if (!is_locale_letter(letter) || is_classic()) {
            append_classic_letter(ascii(), letter, alt, tm);
            put_ascii();
            return;
        }
        flush();
        std::use_facet<std::time_put<CharT>>(out->getloc())
            .put(std::ostreambuf_iterator<CharT>(*out), *out, out->fill(), &tm, letter);
    }

    // As float_to_stream writes it at precision 15 in the general form.
    void put_julian(double value)
    {
        if (out && (out->width() != 0 || out->getloc() != std::locale::classic())) {
            flush();
            float_to_stream(*out, value, 15);
            return;
        }
        char digits[64];
        auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr;
        ascii().append(digits, end);
        put_ascii();
    }

    std::basic_ostream<CharT>* out;
    bool classic;
    int classic_known = 0;   // 0 not yet asked, 1 classic, 2 another locale
    std::string wide_field;  // the ASCII text of one field, to be widened
};

// ---- Parsing -----------------------------------------------------------------

// The tokens of a date text: the text is split at each separator (space,
// "-", ".", "/", ":", ";" and, when asked, "T"); a token ends at a separator
// even when it is empty, a space right after a space is skipped, a "," is
// dropped, and the last token counts only when it is not empty. Tokens are
// views of the text's other characters, kept in order in one buffer; a
// short text (nearly every date) needs no allocation.
class Tokens {
    // What each character is to the split, looked up once a character.
    enum class CharKind : unsigned char { kept, dropped, space, separator, letter_t };
    static constexpr std::array<CharKind, 256> char_kinds = [] {
        std::array<CharKind, 256> kinds{};
        for (unsigned char c : std::string_view("-./:;"))
            kinds[c] = CharKind::separator;
        kinds[' '] = CharKind::space;
        kinds[','] = CharKind::dropped;
        kinds['T'] = CharKind::letter_t;
        return kinds;
    }();

public:
    Tokens(const char* text, bool t_separates)
    {
        std::size_t length = std::strlen(text);
        if (length > inline_size) {
            heap_chars.resize(length);
            heap_bounds.resize(length + 1);
            heap_separators.resize(length);
            chars = heap_chars.data();
            bounds = heap_bounds.data();
            separator_chars = heap_separators.data();
        }
        // Locals, not the members: the stores through char pointers could
        // change any member, which would then be read again every character.
        char* const token_chars = chars;
        Bounds* const ends = bounds;
        char* const separators_seen = separator_chars;
        uint4 used = 0, start = 0, tokens = 0, separators = 0;
        for (const char* p = text; *p; ++p) {
            const char c = *p;
            switch (char_kinds[static_cast<unsigned char>(c)]) {
            case CharKind::kept:
                token_chars[used++] = c;
                continue;
            case CharKind::dropped:
                continue;
            case CharKind::space:
                if (p != text && p[-1] == ' ')
                    continue;
                break;
            case CharKind::letter_t:
                if (!t_separates) {
                    token_chars[used++] = c;
                    continue;
                }
                break;
            case CharKind::separator:
                break;
            }
            ends[tokens++] = {start, used - start};
            start = used;
            separators_seen[separators++] = c;
        }
        if (used > start)
            ends[tokens++] = {start, used - start};
        count = tokens;
        separator_count = separators;
    }
    Tokens(const Tokens&) = delete;
    Tokens& operator=(const Tokens&) = delete;

    uint4 size() const noexcept { return count; }
    // The parser asks for a token a dozen times a date: the throw stays out
    // of line, so this stays small enough to be inlined wherever it is used.
    std::string_view operator[](uint4 index) const
    {
        if (index >= count)
            throw_missing_field();
        return {chars + bounds[index].start, bounds[index].length};
    }
    std::string_view separators() const noexcept { return {separator_chars, separator_count}; }

private:
    struct Bounds {
        uint4 start, length;
    };
    // The message is the one the date parser's token list has always given
    // for a missing date field; callers and tests know it.
    [[noreturn, gnu::cold, gnu::noinline]] static void throw_missing_field()
    {
        throw MsgExcept("ListOf::seekToIndex: bounds error");
    }
    static constexpr std::size_t inline_size = 64;
    char inline_chars[inline_size];
    Bounds inline_bounds[inline_size + 1];
    char inline_separators[inline_size];
    std::vector<char> heap_chars;
    std::vector<Bounds> heap_bounds;
    std::vector<char> heap_separators;
    char* chars = inline_chars;
    Bounds* bounds = inline_bounds;
    char* separator_chars = inline_separators;
    uint4 count = 0;
    uint4 separator_count = 0;
};

bool is_numeric(std::string_view token)
{
    for (char c : token)
        if (!Platform::is_digit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool equals_no_case(std::string_view token, std::string_view word)
{
    if (token.size() != word.size())
        return false;
    for (std::size_t i = 0; i < token.size(); ++i)
        if (Platform::to_upper(static_cast<unsigned char>(token[i])) !=
            Platform::to_upper(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

// 1 to 12 for a three-letter month name in any case, else 0.
int4 month_of(std::string_view token)
{
    if (token.size() != 3)
        return 0;
    for (int4 i = 0; i < 12; ++i)
        if (equals_no_case(token, short_months[i]))
            return i + 1;
    return 0;
}

// As atoi reads: white space, a sign, digits; saturated instead of overflowing.
int4 read_int(std::string_view token)
{
    const char* p = token.data();
    const char* end = p + token.size();
    while (p != end && Platform::is_space(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    int8 value = 0;
    for (; p != end && Platform::is_digit(static_cast<unsigned char>(*p)); ++p)
        if (value <= INT_MAX)
            value = value * 10 + (*p - '0');
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int4(value);
}

// Fraction of a second: "5" is 500000000, "123" 123000000.
int4 read_fraction(std::string_view token)
{
    if (!token.empty() && token[0] == '.')
        token.remove_prefix(1);
    if (token.size() > 9)
        token = token.substr(0, 9);
    int8 value = read_int(token);
    for (std::size_t n = token.size(); n < 9; ++n)
        value *= 10;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int4(value);
}

struct Time {
    int4 hour = 0, minute = 0, second = 0, nsec = 0;
    char marker = 0;   // 'A' or 'P' after an AM or PM token
};

// Hour, minute, second and fraction from the start index; an "AM" or "PM"
// token (any case) ends the time wherever it stands.
Time read_time(const Tokens& tokens, uint4 start)
{
    Time t;
    for (uint4 i = start, field = 0; i < tokens.size() && field < 5; ++i, ++field) {
        std::string_view token = tokens[i];
        if (equals_no_case(token, "AM") || equals_no_case(token, "PM")) {
            t.marker = char(Platform::to_upper(static_cast<unsigned char>(token[0])));
            break;
        }
        switch (field) {
        case 0: t.hour = read_int(token); break;
        case 1: t.minute = read_int(token); break;
        case 2: t.second = read_int(token); break;
        case 3: t.nsec = read_fraction(token); break;
        default: break;
        }
    }
    return t;
}

// The date of parsed fields. Unlike the constructor, which clamps and wraps,
// text is refused ("Unknown date format") when a time field is out of its
// range or the date lies beyond what the count can hold: a time carried into
// another day or a far date wrapped into another century would be read as a
// valid but wrong date. Midnight ending a day may be written 24:00:00.
[[noreturn]] void throw_unknown_format() { throw MsgExcept("Unknown date format"); }

ZirDate parsed_date(int4 year, int4 month, int4 day, Time t)
{
    if (t.hour < 0 || t.minute < 0 || t.second < 0 || t.nsec < 0 || t.minute > 59 || t.second > 59)
        throw_unknown_format();
    if (t.marker != 0) {
        if (t.hour > 12)
            throw_unknown_format();
        if (t.hour == 12)
            t.hour = 0;
        if (t.marker == 'P')
            t.hour += 12;
    } else if (t.hour > 24 || (t.hour == 24 && (t.minute != 0 || t.second != 0 || t.nsec != 0))) {
        throw_unknown_format();
    }
    int4 y = full_year(year), m, d;
    clamp_date(y, m, d, uint4(month), uint4(day));
    const int8 time_of_day =
        t.hour * ZirDate::nsec_per_hour + t.minute * ZirDate::nsec_per_min + t.second * ZirDate::nsec_per_sec + t.nsec;
    // The first day of the range starts before it, so the day alone may not fit.
    const __int128 count = __int128(days_from_civil(y, m, d)) * ZirDate::nsec_per_day + time_of_day;
    if (count < INT64_MIN || count > INT64_MAX)
        throw_unknown_format();
    return ZirDate(int8(count));
}

} // namespace

// ---- Construction and clock ------------------------------------------------------

ZirDate::ZirDate(int4 year, int4 month, int4 day, int4 hour, int4 minute, int4 second, int4 nanoseconds)
{
    // As set_date and then set_time, in one step: the first day of the range
    // starts before it, and its midnight alone would wrap.
    int4 y = full_year(year), m, d;
    clamp_date(y, m, d, uint4(month), uint4(day));
    nsec_count = wrap_add(wrap_mul(days_from_civil(y, m, d), nsec_per_day),
                          clamped_time_of_day(uint4(hour), uint4(minute), uint4(second), uint4(nanoseconds)));
}

ZirDate::ZirDate(int4 year, int4 day_of_year, int4 hour_minute, double seconds)
{
    if (year == 0 || day_of_year == 0) {
        ZirDate today = local();
        if (year == 0)
            year = today.year();
        if (day_of_year == 0)
            day_of_year = today.day_of_year();
    }
    int4 month, day;
    month_of_day_of_year(year, day_of_year, month, day);
    // Keeps the conversions below defined; set_time clamps the second anyway.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    if (seconds > 4294967295.0)
        seconds = 4294967295.0;
    double whole = std::trunc(seconds);
    set_date(year, uint4(month), uint4(day));
    set_time(uint4(hour_minute / 100), uint4(hour_minute % 100), uint4(whole),
             uint4((seconds - whole) * 1e9));
}

ZirDate ZirDate::now()
{
    switch (clock_mode) {
    case clock_local_standard: return local_standard();
    case clock_local: return local();
    case clock_utc: return system();
    default: return ZirDate();
    }
}

ZirDate ZirDate::local() { return from_civil(Platform::local_time()); }

ZirDate ZirDate::system()
{
    // To the millisecond, as the local clock is.
    Platform::FileTime now = Platform::utc_now();
    return ZirDate((now.seconds - unix_epoch_seconds) * nsec_per_sec +
                   int8(now.nanoseconds / nsec_per_msec) * nsec_per_msec);
}

ZirDate ZirDate::local_standard()
{
    int bias = 0;
    ZirDate date = from_civil(Platform::local_time(&bias));
    return date + ZirDate(bias * nsec_per_min);
}

ZirDate ZirDate::from_nsec(const void* bytes)
{
    auto b = static_cast<const unsigned char*>(bytes);
    return from_nsec(be_to_int4(b), be_to_uint4(b + 4));
}

ZirDate ZirDate::from_nsec(int4 seconds, uint4 nanoseconds)
{
    return ZirDate(int8(seconds) * nsec_per_sec + int8(nanoseconds));
}

ZirDate ZirDate::from_sec(const void* bytes) { return ZirDate(int8(be_to_uint4(bytes)) * nsec_per_sec); }

ZirDate ZirDate::from_usec(const void* bytes)
{
    auto b = static_cast<const unsigned char*>(bytes);
    int8 units = (int8(be_to_uint2(b)) << 32) | int8(be_to_uint4(b + 2));
    return ZirDate(units * 10000);
}

// ---- Fields -----------------------------------------------------------------------

int4 ZirDate::year() const { return split(nsec_count).year; }
int4 ZirDate::month() const { return split(nsec_count).month; }
int4 ZirDate::day() const { return split(nsec_count).day; }
int4 ZirDate::hour() const { return split(nsec_count).hour; }
int4 ZirDate::minute() const { return split(nsec_count).minute; }
int4 ZirDate::second() const { return split(nsec_count).second; }
int4 ZirDate::nsec() const { return int4(floor_mod(nsec_count, nsec_per_sec)); }

void ZirDate::to_date(int4& year, int4& month, int4& day) const
{
    Fields f = split(nsec_count);
    year = f.year;
    month = f.month;
    day = f.day;
}

void ZirDate::to_time(int4& hour, int4& minute, int4& second, int4& nanoseconds) const
{
    Fields f = split(nsec_count);
    hour = f.hour;
    minute = f.minute;
    second = f.second;
    nanoseconds = f.nsec;
}

int4 ZirDate::day_of_week() const
{
    return int4(floor_mod(floor_div(nsec_count, nsec_per_day) + 726776, 7) + 1);
}

int4 ZirDate::day_of_year() const
{
    Fields f = split(nsec_count);
    return int4(f.days - days_from_civil(f.year, 1, 1) + 1);
}

void ZirDate::set_date(int4 year, uint4 month, uint4 day)
{
    int4 m, d;
    clamp_date(year, m, d, month, day);
    int8 time_of_day = floor_mod(nsec_count, nsec_per_day);
    nsec_count = wrap_add(wrap_mul(days_from_civil(year, m, d), nsec_per_day), time_of_day);
}

void ZirDate::set_time(uint4 hour, uint4 minute, uint4 second, uint4 nanoseconds)
{
    int8 time_of_day = clamped_time_of_day(hour, minute, second, nanoseconds);
    nsec_count = wrap_add(wrap_mul(floor_div(nsec_count, nsec_per_day), nsec_per_day), time_of_day);
}

std::tm ZirDate::to_tm() const { return tm_of(split(nsec_count)); }

int8 ZirDate::to_time_t() const { return Platform::local_to_epoch(to_tm()); }

ZirDate ZirDate::gmt_offset() const
{
    std::tm tm = to_tm();
    return ZirDate((Platform::utc_to_epoch(tm) - Platform::local_to_epoch(tm)) * nsec_per_sec);
}

double ZirDate::julian_day() const
{
    Fields f = split(nsec_count);
    int8 year = f.year, month = f.month, day = f.day;
    int8 a = (month - 14) / 12;
    int8 jdn = day - 32075 + 1461 * (year + 4800 + a) / 4 + 367 * (month - 2 - 12 * a) / 12 -
               3 * ((year + 4900 + a) / 100) / 4;
    return double(jdn) + (f.hour - 12) / 24.0 + f.minute / 1440.0 + (f.second + f.nsec / 1e9) / 86400.0;
}

// ---- Arithmetic ----------------------------------------------------------------------

ZirDate ZirDate::operator+(const ZirDate& other) const noexcept { return wrap_add(nsec_count, other.nsec_count); }
ZirDate ZirDate::operator-(const ZirDate& other) const noexcept { return wrap_sub(nsec_count, other.nsec_count); }
ZirDate ZirDate::operator*(const ZirDate& other) const noexcept { return wrap_mul(nsec_count, other.nsec_count); }

ZirDate ZirDate::operator/(const ZirDate& other) const noexcept
{
    if (other.nsec_count == 0)
        return ZirDate();
    if (other.nsec_count == -1)
        return wrap_sub(0, nsec_count);
    return nsec_count / other.nsec_count;
}

// ---- Text ------------------------------------------------------------------------------

std::ostream& ZirDate::format(std::ostream& out, const StrAsc& fmt) const
{
    DateWriter<char, char>(&out, false).write(*this, std::string_view(fmt.c_str()));
    return out;
}

std::wostream& ZirDate::format(std::wostream& out, const StrUni& fmt) const
{
    DateWriter<wchar_t, char16_t>(&out, false).write(*this, std::u16string_view(fmt.c_str()));
    return out;
}

const char* ZirDate::format(StrAsc& dest, const StrAsc& fmt) const
{
    // The text a classic string stream would get.
    DateWriter<char, char> writer(nullptr, true);
    writer.write(*this, std::string_view(fmt.c_str()));
    dest.append(writer.text.data(), uint4(writer.text.size()));
    return dest.c_str();
}

const char16_t* ZirDate::format(StrUni& dest, const StrUni& fmt) const
{
    DateWriter<wchar_t, char16_t> writer(nullptr, true);
    writer.write(*this, std::u16string_view(fmt.c_str()));
    // The classic texts and the format's own units are all below U+10000.
    for (wchar_t c : writer.text)
        dest.append(char16_t(c));
    return dest.c_str();
}

std::ostream& ZirDate::format_http(std::ostream& out) const
{
    DateWriter<char, char>(&out, true).write(*this, "%a, %d %b %Y %H:%M:%S GMT");
    return out;
}

std::ostream& ZirDate::format_fields(std::ostream& out, uint4 flags) const
{
    Fields f = split(nsec_count);
    int4 year = f.year, day_of_year = this->day_of_year(), hour = f.hour;
    if ((flags & field_midnight_as_2400) && f.hour == 0 && f.minute == 0) {
        hour = 24;
        if (--day_of_year == 0) {
            --year;
            day_of_year = is_leap(year) ? 366 : 365;
        }
    }
    std::string text;
    auto field = [&](const std::string& value) {
        if (!text.empty())
            text += ',';
        text += value;
    };
    if (flags & field_year)
        field(std::to_string(year));
    if (flags & field_day_of_year)
        field(std::to_string(day_of_year));
    if (flags & field_hour_minute) {
        std::string hm = std::to_string(hour);
        append_number(hm, f.minute, 2);
        field(hm);
    }
    if (flags & field_seconds) {
        std::string seconds = std::to_string(f.second);
        append_fraction(seconds, f.nsec);
        field(seconds);
    }
    out.write(text.data(), std::streamsize(text.size()));
    return out;
}

ZirDate ZirDate::from_str(const char* text)
{
    const Tokens t(text ? text : "", true);
    const uint4 n = t.size();
    auto numeric_of_length = [&](uint4 index, uint4 max_length) {
        return t[index].size() <= max_length && is_numeric(t[index]);
    };
    int4 year = 0, month = 0, day = 0;
    uint4 time_start;
    if (n >= 2 && numeric_of_length(0, 2) && numeric_of_length(1, 2)) {
        switch (Platform::user_date_order()) {
        case Platform::DateOrder::month_day_year:
            month = read_int(t[0]);
            day = read_int(t[1]);
            break;
        case Platform::DateOrder::day_month_year:
            day = read_int(t[0]);
            month = read_int(t[1]);
            break;
        default:
            throw_unknown_format();
        }
        year = read_int(t[2]);
        time_start = 3;
    } else if (n >= 1 && (t[0].size() == 6 || t[0].size() == 8) && is_numeric(t[0])) {
        int4 v = read_int(t[0]);
        year = v / 10000;
        month = (v / 100) % 100;
        day = v % 100;
        time_start = 1;
    } else if (n >= 3 && t[0].size() == 4 && is_numeric(t[0]) && is_numeric(t[1]) && is_numeric(t[2])) {
        year = read_int(t[0]);
        month = read_int(t[1]);
        day = read_int(t[2]);
        time_start = 3;
    } else if (n >= 2 && month_of(t[0]) != 0) {
        month = month_of(t[0]);
        day = read_int(t[1]);
        year = read_int(t[2]);
        time_start = 3;
    } else if (n >= 2 && month_of(t[1]) != 0) {
        day = read_int(t[0]);
        month = month_of(t[1]);
        year = read_int(t[2]);
        time_start = 3;
    } else if (n >= 1 && is_numeric(t[0])) {
        time_start = 0;
    } else {
        throw_unknown_format();
    }
    return parsed_date(year, month, day, read_time(t, time_start));
}

ZirDate ZirDate::from_http_date(const char* text)
{
    const Tokens t(text ? text : "", false);
    if (t.size() == 8 && (t.separators() == "    :: " || t.separators() == " -- :: ")) {
        Time time{read_int(t[4]), read_int(t[5]), read_int(t[6]), read_fraction(t[7])};
        return parsed_date(read_int(t[3]), month_of(t[2]), read_int(t[1]), time);
    }
    if (t.size() == 7 && t.separators() == "   :: ") {
        Time time{read_int(t[3]), read_int(t[4]), read_int(t[5])};
        return parsed_date(read_int(t[6]), month_of(t[1]), read_int(t[2]), time);
    }
    return from_str(text);
}

void adjust_day_for_hours(ZirDate& date, int first_hour, int second_hour)
{
    auto daytime = [](int hour) { return hour >= 7 && hour <= 17; };
    if (daytime(first_hour) || daytime(second_hour))
        return;
    date = ZirDate(date.get_count() + (first_hour < second_hour ? ZirDate::nsec_per_day : -ZirDate::nsec_per_day));
}

int msec_since_midnight()
{
    Platform::LocalTime now = Platform::local_time();
    return ((now.hour * 3600 + now.minute * 60 + now.second) * 1000) + now.milliseconds;
}

// ---- Other time scales -----------------------------------------------------------

ZirDate ZirDate::from_unix_sec(uint4 seconds)
{
    return ZirDate((int8(seconds) - 631152000LL) * nsec_per_sec);
}

ZirDate ZirDate::from_ole_date(double value)
{
    constexpr int8 ole_day_of_1990 = 32874;
    if (std::isnan(value))
        return ZirDate();
    double whole;
    double fraction = std::modf(value, &whole);
    // About 106751.99 days fit either side of 1990: anything past them is
    // the nearest end (this also takes the infinities).
    constexpr double days_held = 106752.0;
    if (whole - double(ole_day_of_1990) >= days_held)
        return ZirDate(LLONG_MAX);
    if (whole - double(ole_day_of_1990) <= -days_held)
        return ZirDate(LLONG_MIN);
    int8 days = int8(whole) - ole_day_of_1990;
    double msec_whole;
    double msec_rest = std::modf(fraction * 86400000.0, &msec_whole);
    int8 msec = int8(msec_whole);
    if (msec_rest >= 0.5)
        ++msec;
    int8 count;
    if (__builtin_mul_overflow(days, nsec_per_day, &count) ||
        __builtin_add_overflow(count, msec * nsec_per_msec, &count))
        return ZirDate(days < 0 ? LLONG_MIN : LLONG_MAX);
    return ZirDate(count);
}

ZirDate ZirDate::from_day_of_year_text(const char* text, int length)
{
    enum class State { none, year, day, hour, minute, second };
    // Room for any number an int can hold, with sign and blanks to spare.
    constexpr std::size_t field_room = 15;
    char field[field_room + 1];
    std::size_t used = 0;
    // Read as atoi would, saturating where atoi's result would be undefined.
    auto take = [&]() -> int8 {
        field[used] = 0;
        used = 0;
        long long number = std::strtoll(field, nullptr, 10);
        return std::clamp<long long>(number, INT_MIN, INT_MAX);
    };
    State state = State::none;
    int8 year_number = 0, day_of_year = 0, hour = 0, minute = 0, second = 0;
    for (int i = 0; text != nullptr && i < length; ++i) {
        char c = text[i];
        switch (c) {
        case 'Y': state = State::year; break;
        case 'D': year_number = take(); state = State::day; break;
        case 'T': day_of_year = take(); state = State::hour; break;
        case ':':
            if (state == State::hour) {
                hour = take();
                state = State::minute;
            } else if (state == State::minute) {
                minute = take();
                state = State::second;
            }
            break;
        case 'C': second = take(); break;
        default:
            if (used == field_room)
                return ZirDate();
            field[used++] = c;
        }
    }
    int8 year = year_number < 50 ? 2000 + year_number : 1900 + year_number;
    if (day_of_year < 1)
        day_of_year = 1;
    int4 month, day;
    month_of_day_of_year(year, int4(day_of_year), month, day);
    ZirDate date;
    date.set_date(int4(std::min<int8>(year, INT_MAX)), uint4(month), uint4(day));
    // Unsigned as set_time takes them: a negative number is clamped as too large.
    date.set_time(uint4(hour), uint4(minute), uint4(second), 0);
    return date;
}

bool ZirDate::is_leap_year() const { return is_leap(year()); }

void ZirDate::set_nsec(uint4 nanoseconds)
{
    // Wrapping as set_time does: the lowest dates' whole second lies before the range.
    nsec_count = wrap_add(wrap_add(nsec_count, -floor_mod(nsec_count, nsec_per_sec)), int8(nanoseconds));
}

} // namespace Tev
