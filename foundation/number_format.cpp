#include "foundation/number_format.h"

#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace Tev {

namespace {

// ---- text of finite values, classic form ------------------------------------

enum class Form { general, fixed, scientific };

std::string classic_text(double value, Form form, unsigned precision)
{
    // Fixed notation of a large value needs up to 309 integer digits.
    std::string text(std::size_t(precision) + 400, '\0');
    std::chars_format format = form == Form::general ? std::chars_format::general
                               : form == Form::fixed ? std::chars_format::fixed
                                                     : std::chars_format::scientific;
    auto result = std::to_chars(text.data(), text.data() + text.size(), value, format, int(precision));
    text.resize(std::size_t(result.ptr - text.data()));
    return text;
}

// The numeric punctuation of a locale, for either character width.
template <typename Char>
struct Punct {
    Char decimal_point;
    Char thousands_sep;
    std::string grouping;

    Punct(Char decimal_point, Char thousands_sep, std::string grouping)
        : decimal_point(decimal_point), thousands_sep(thousands_sep), grouping(std::move(grouping))
    {
    }

    explicit Punct(const std::locale& locale)
    {
        const auto& facet = std::use_facet<std::numpunct<Char>>(locale);
        decimal_point = facet.decimal_point();
        thousands_sep = facet.thousands_sep();
        grouping = facet.grouping();
    }
};

// Widens classic text into the locale's form: its decimal point, and its
// thousands separators inserted into the integer digits as a stream does.
template <typename Char>
std::basic_string<Char> localise(const std::string& text, const Punct<Char>& punct)
{
    std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    std::size_t end = start;
    while (end < text.size() && Platform::is_digit(text[end]))
        ++end;

    std::basic_string<Char> out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < start; ++i)
        out += Char(text[i]);

    // Positions (counted from the right end of the integer digits) after which
    // a separator goes.
    std::basic_string<Char> digits;
    std::size_t count = end - start;
    if (!punct.grouping.empty() && punct.grouping[0] > 0) {
        std::basic_string<Char> reversed;
        std::size_t group_index = 0;
        int group_size = punct.grouping[0];
        int in_group = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (in_group == group_size && group_size > 0) {
                reversed += punct.thousands_sep;
                in_group = 0;
                if (group_index + 1 < punct.grouping.size()) {
                    ++group_index;
                    int next = punct.grouping[group_index];
                    group_size = (next <= 0 || next == CHAR_MAX) ? 0 : next;
                }
            }
            reversed += Char(text[end - 1 - k]);
            ++in_group;
        }
        digits.assign(reversed.rbegin(), reversed.rend());
    } else {
        for (std::size_t k = start; k < end; ++k)
            digits += Char(text[k]);
    }
    out += digits;
    for (std::size_t i = end; i < text.size(); ++i)
        out += text[i] == '.' ? punct.decimal_point : Char(text[i]);
    return out;
}

std::string special_text(double value, bool quote_specials, bool logger_limits)
{
    const char* word;
    if (std::isnan(value))
        word = logger_limits ? "-7999" : "NAN";
    else if (value > 0)
        word = logger_limits ? "7999" : "INF";
    else
        word = logger_limits ? "-7999" : "-INF";
    if (quote_specials && !logger_limits)
        return std::string("\"") + word + "\"";
    return word;
}

// The fixed-decimals text in classic form (the digit count does not depend
// on the locale, since separators do not count as digits).
std::string fixed_decimals_text(double value, unsigned precision, unsigned decimals)
{
    std::string text = classic_text(value, Form::fixed, decimals);
    std::size_t digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(i == 0 && text[i] == '-') && text[i] != '.')
            ++digits;
    if (digits > std::size_t(precision) + 1)
        text = classic_text(value, Form::scientific, precision);
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

// Short texts of the general form are made in a buffer on the stack.
constexpr unsigned max_short_precision = 40;
constexpr std::size_t short_text_size = max_short_precision + 32;

// The "%g" layout of the significant digits [digits, digits + count) (no
// trailing zeros, at least one digit) of a value whose first digit stands
// for 10^exponent: scientific below 1e-4 and from 10^precision on, else
// fixed. Returns the end of the text.
char* lay_out_general(char* out, bool negative, const char* digits, int count, int exponent, int precision)
{
    if (negative)
        *out++ = '-';
    if (exponent < -4 || exponent >= precision) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            for (int i = 1; i < count; ++i)
                *out++ = digits[i];
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        unsigned magnitude = unsigned(exponent < 0 ? -exponent : exponent);
        if (magnitude >= 100)
            *out++ = char('0' + magnitude / 100);
        *out++ = char('0' + magnitude / 10 % 10);
        *out++ = char('0' + magnitude % 10);
    } else if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        for (int i = 0; i < count; ++i)
            *out++ = digits[i];
    } else {
        int whole = exponent + 1;
        for (int i = 0; i < whole; ++i)
            *out++ = i < count ? digits[i] : '0';
        if (count > whole) {
            *out++ = '.';
            for (int i = whole; i < count; ++i)
                *out++ = digits[i];
        }
    }
    return out;
}

// Writes the count decimal digits of n (leading zeros included) to out.
void write_digits(char* out, uint8 n, int count)
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    // In two halves of 32 bits, so that the divisions are short ones.
    while (count > 0) {
        int piece = count > 8 ? 8 : count;
        uint4 part = uint4(n % 100000000u);
        n /= 100000000u;
        char* end = out + count;
        for (int i = 0; i + 1 < piece; i += 2) {
            std::memcpy(end - i - 2, pairs + 2 * (part % 100), 2);
            part /= 100;
        }
        if (piece % 2)
            end[-piece] = char('0' + part % 10);
        count -= piece;
    }
}

// 10^0 to 10^19.
constexpr uint8 decimal_powers[] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull,
    10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
    1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
    10000000000000000000ull};

// The general form of a value from its significant digits worked out
// exactly in 128-bit integers: x = m * 2^e with m a 53-bit integer, so
// x * 10^k is m * 10^k shifted, exact while m * 10^k fits (k from 0 to 22),
// which covers magnitudes from about 10^(precision - 23) to
// 10^(precision - 1). Rounds half to even, as the exact conversion does.
// Returns null outside that range, for the exact conversion to decide.
char* general_by_scaling(char* out, double value, int precision)
{
    using uint16 = unsigned __int128;
    const auto& powers = decimal_powers;
    constexpr int max_power = 22;
    uint8 bits;
    std::memcpy(&bits, &value, sizeof bits);
    bool negative = (bits >> 63) != 0;
    int biased = int((bits >> 52) & 0x7FF);
    uint8 mantissa = bits & 0x000FFFFFFFFFFFFFull;
    if (biased == 0) {
        if (mantissa != 0)
            return nullptr;   // subnormal
        char zero = '0';
        return lay_out_general(out, negative, &zero, 1, 0, precision);
    }
    mantissa |= 1ull << 52;
    int shift = 1075 - biased;   // x = mantissa / 2^shift
    if (shift <= 0)
        return nullptr;
    // The decimal exponent from the binary one, corrected below when one off.
    // floor(e * log10(2)) in integers (exact for |e| below 1650).
    int exponent = ((biased - 1023) * 78913) >> 18;
    uint8 low = powers[precision - 1];
    uint8 high = powers[precision];
    for (int attempt = 0; attempt < 2; ++attempt) {
        int k = precision - 1 - exponent;
        if (k < 0 || k > max_power || shift > 127)
            return nullptr;
        uint16 product = k <= 19 ? uint16(mantissa) * powers[k] : uint16(mantissa) * powers[19] * powers[k - 19];
        uint16 whole = product >> shift;
        if (whole < low) {
            --exponent;
            continue;
        }
        if (whole >= high) {
            ++exponent;
            continue;
        }
        uint16 rest = product - (whole << shift);
        uint16 half = uint16(1) << (shift - 1);
        uint8 number = uint8(whole);
        if (rest > half || (rest == half && (number & 1)))
            ++number;
        if (number == high) {
            number = low;
            ++exponent;
        }
        char digits[24];
        write_digits(digits, number, precision);
        int count = precision;
        while (count > 1 && digits[count - 1] == '0')
            --count;
        return lay_out_general(out, negative, digits, count, exponent, precision);
    }
    return nullptr;
}

// The classic general form of a finite value at a precision of at most
// max_short_precision; returns the end of the text.
char* short_general_text(char* buffer, double value, unsigned precision)
{
    if (precision == 0)
        precision = 1;   // as "%g" has it
    if (precision <= 17) {
        // Whole numbers of at most precision digits (counts, identifiers,
        // samples) are their digits: no scaling, no rounding.
        double magnitude = std::fabs(value);
        if (magnitude < double(decimal_powers[precision]) && magnitude == std::trunc(magnitude)) {
            char* out = buffer;
            if (std::signbit(value))
                *out++ = '-';
            uint8 whole = uint8(magnitude);
            int count = 1;
            while (count < int(precision) && whole >= decimal_powers[count])
                ++count;
            write_digits(out, whole, count);
            return out + count;
        }
        if (char* end = general_by_scaling(buffer, value, int(precision)))
            return end;
    }
    return std::to_chars(buffer, buffer + short_text_size, value, std::chars_format::general, int(precision)).ptr;
}

// The same in the printf form ("%.*G": an upper-case exponent).
char* short_printf_text(char* buffer, double value, unsigned precision)
{
    char* end = short_general_text(buffer, value, precision);
    std::replace(buffer, end, 'e', 'E');
    return end;
}

template <typename Char, typename Scratch>
std::basic_ostream<Char>& write_float(std::basic_ostream<Char>& out, double value, unsigned precision,
                                      bool quote_specials, unsigned decimals, bool fixed_decimals,
                                      bool logger_limits, bool use_printf, Scratch* scratch)
{
    // The common cases, numbers into a classic stream and the printf form
    // (classic in any stream): the classic text as it stands, without
    // strings on the heap.
    if (!fixed_decimals && std::isfinite(value) && precision <= max_short_precision &&
        (use_printf || out.getloc() == std::locale::classic())) {
        char classic[short_text_size];
        char* end = use_printf ? short_printf_text(classic, value, precision)
                               : short_general_text(classic, value, precision);
        if (out.width() != 0) {
            *end = 0;
            return out << std::basic_string<Char>(classic, end).c_str();
        }
        if constexpr (std::is_same_v<Char, char>) {
            // Straight to the buffer when nothing needs the sentry's work (a
            // tied or unit-buffered stream to flush, a failed state): numbers
            // are written a few bytes at a time, and the sentry cost as much
            // as the digits.
            std::streamsize count = end - classic;
            if (out.good() && out.tie() == nullptr && out.rdbuf() != nullptr &&
                !(out.flags() & std::ios_base::unitbuf)) {
                if (out.rdbuf()->sputn(classic, count) != count)
                    out.setstate(std::ios_base::badbit);
            } else {
                out.write(classic, count);
            }
        } else {
            Char wide[short_text_size];
            std::copy(classic, end, wide);
            out.write(wide, end - classic);
        }
        return out;
    }
    std::basic_string<Char> text;
    if (!std::isfinite(value)) {
        std::string word = special_text(value, quote_specials, logger_limits);
        text.assign(word.begin(), word.end());
    } else if (!fixed_decimals) {
        std::string classic = classic_text(value, Form::general, precision);
        if (use_printf) {
            for (char& c : classic)
                if (c == 'e')
                    c = 'E';
            text.assign(classic.begin(), classic.end());
        } else {
            text = localise(classic, Punct<Char>(out.getloc()));
        }
    } else {
        std::string classic = fixed_decimals_text(value, precision, decimals);
        if (scratch) {
            scratch->str().clear();
            auto localised = localise(classic, Punct<Char>(scratch->getloc()));
            scratch->write(localised.data(), std::streamsize(localised.size()));
            const auto& written = scratch->str();
            text.assign(written.begin(), written.end());
        } else {
            text = localise(classic, Punct<Char>(out.getloc()));
        }
    }
    // Through the inserter, so a field width set by the caller applies.
    return out << text.c_str();
}

// ---- reading ---------------------------------------------------------------------

template <typename Char>
unsigned unit(Char c)
{
    return static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
bool is_digit_unit(Char c)
{
    unsigned u = unit(c);
    return u >= '0' && u <= '9';
}

template <typename Char>
bool contains_no_case(const Char* text, const char* word)
{
    std::size_t n = std::strlen(word);
    for (const Char* p = text; *p; ++p) {
        std::size_t i = 0;
        while (i < n && p[i] && unit(p[i]) < 0x80 &&
               Platform::to_lower(int(unit(p[i]))) == word[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

// Checks thousands-separator groups (sizes from left to right) against a
// locale's grouping, as a stream does: the rightmost group has the first
// size, each further one the next (the last size repeating), and the
// leftmost group may be shorter but not empty.
bool groups_valid(const std::string& sizes_left_to_right, const std::string& grouping)
{
    std::size_t n = sizes_left_to_right.size();
    std::size_t g = 0;
    for (std::size_t k = 0; k < n; ++k) {
        int size = static_cast<unsigned char>(sizes_left_to_right[n - 1 - k]);
        int want = grouping[g];
        if (want <= 0 || want == CHAR_MAX)
            return false;  // grouping ends: no separator may stand here
        bool leftmost = k + 1 == n;
        if (leftmost ? (size < 1 || size > want) : size != want)
            return false;
        if (g + 1 < grouping.size())
            ++g;
    }
    return true;
}

enum class ReadResult { ok, none };

// The number at the start of text (after white space) in the locale's form.
template <typename Char>
ReadResult read_number(const Char* text, const Punct<Char>& punct, double& value, const Char** end = nullptr)
{
    const Char* p = text;
    while (unit(*p) < 0x80 && Platform::is_space(int(unit(*p))) && *p)
        ++p;

    std::string clean;
    if (*p == Char('-')) {
        clean += '-';
        ++p;
    } else if (*p == Char('+')) {
        ++p;
    }

    bool grouped = !punct.grouping.empty() && punct.grouping[0] > 0 && punct.grouping[0] != CHAR_MAX &&
                   punct.thousands_sep != punct.decimal_point;
    std::string int_digits, groups;
    int in_group = 0;
    bool separator_seen = false;
    while (true) {
        if (is_digit_unit(*p)) {
            int_digits += char(unit(*p));
            ++in_group;
            ++p;
        } else if (grouped && *p == punct.thousands_sep && in_group > 0 && in_group < 256) {
            groups += char(in_group);
            in_group = 0;
            separator_seen = true;
            ++p;
        } else {
            break;
        }
    }
    std::string frac_digits;
    if (*p == punct.decimal_point) {
        const Char* q = p + 1;
        while (is_digit_unit(*q))
            frac_digits += char(unit(*q++));
        p = q;
    }
    if (int_digits.empty() && frac_digits.empty())
        return ReadResult::none;
    if (separator_seen) {
        groups += char(in_group < 256 ? in_group : 255);
        if (in_group == 0 || !groups_valid(groups, punct.grouping))
            return ReadResult::none;
    }

    std::string exponent;
    long long exponent_value = 0;
    if (*p == Char('e') || *p == Char('E')) {
        const Char* q = p + 1;
        bool negative = false;
        if (*q == Char('+') || *q == Char('-')) {
            negative = *q == Char('-');
            ++q;
        }
        if (is_digit_unit(*q)) {
            exponent = negative ? "e-" : "e";
            while (is_digit_unit(*q)) {
                exponent += char(unit(*q));
                if (exponent_value < 1000000)
                    exponent_value = exponent_value * 10 + (unit(*q) - '0');
                ++q;
            }
            if (negative)
                exponent_value = -exponent_value;
            p = q;
        }
        // Without digits after it the "e" is not part of the number.
    }

    if (end != nullptr)
        *end = p;
    clean += int_digits.empty() ? std::string("0") : int_digits;
    if (!frac_digits.empty())
        clean += "." + frac_digits;
    clean += exponent;

    double result = 0;
    auto outcome = std::from_chars(clean.data(), clean.data() + clean.size(), result);
    if (outcome.ec == std::errc::result_out_of_range) {
        // Too large does not read; too small reads as zero.
        long long magnitude;
        std::size_t lead = int_digits.find_first_not_of('0');
        if (lead != std::string::npos)
            magnitude = (long long)(int_digits.size() - lead) - 1 + exponent_value;
        else
            magnitude = -(long long)frac_digits.find_first_not_of('0') - 1 + exponent_value;
        if (magnitude > 0)
            return ReadResult::none;
        value = clean[0] == '-' ? -0.0 : 0.0;
        return ReadResult::ok;
    }
    if (outcome.ec != std::errc())
        return ReadResult::none;
    value = result;
    return ReadResult::ok;
}

template <typename Char>
double parse_double(const Char* text, const Punct<Char>& punct, bool strict)
{
    if (text == nullptr || *text == 0)
        return 0.0;
    double value = 0;
    if (read_number(text, punct, value) == ReadResult::ok)
        return value;
    if (contains_no_case(text, "-inf"))
        return -std::numeric_limits<double>::infinity();
    if (contains_no_case(text, "inf"))
        return std::numeric_limits<double>::infinity();
    if (strict && !contains_no_case(text, "nan"))
        throw std::invalid_argument("invalid floating point conversion");
    return std::numeric_limits<double>::quiet_NaN();
}

bool is_space_unit(char c) { return unit(c) < 0x80 && Platform::is_space(int(unit(c))) && c != 0; }

} // namespace

bool read_whole_double(const char* text, const std::locale& locale, double& value)
{
    if (text == nullptr)
        return false;
    const char* start = text;
    while (is_space_unit(*start))
        ++start;
    const char* stop = start + std::strlen(start);
    while (stop > start && is_space_unit(stop[-1]))
        --stop;
    const std::string whole(start, stop);
    // The words the writer gives numbers that are not finite.
    const struct {
        const char* word;
        double value;
    } words[] = {{"inf", std::numeric_limits<double>::infinity()},
                 {"+inf", std::numeric_limits<double>::infinity()},
                 {"-inf", -std::numeric_limits<double>::infinity()},
                 {"nan", std::numeric_limits<double>::quiet_NaN()}};
    for (const auto& word : words) {
        if (whole.size() == std::strlen(word.word) &&
            std::equal(whole.begin(), whole.end(), word.word,
                       [](char a, char b) { return Platform::to_lower(int(unit(a))) == b; })) {
            value = word.value;
            return true;
        }
    }
    const char* end = nullptr;
    double read = 0;
    if (read_number(whole.c_str(), Punct<char>(locale), read, &end) != ReadResult::ok ||
        end != whole.c_str() + whole.size())
        return false;
    value = read;
    return true;
}

namespace {

// ---- data types -------------------------------------------------------------------

const DataTypeInfo data_types[] = {
    {TevUInt1, 1, 8, "TevUInt1", "BYTE", "xsd:unsignedByte", 1},
    {TevUInt2, 2, 16, "TevUInt2", "USHORT", "xsd:unsignedShort", 2},
    {TevUInt4, 4, 32, "TevUInt4", "ULONG", "xsd:unsignedInt", 3},
    {TevInt1, 1, 8, "TevInt1", "INT1", "xsd:byte", 4},
    {TevInt2, 2, 16, "TevInt2", "SHORT", "xsd:short", 5},
    {TevInt4, 4, 32, "TevInt4", "LONG", "xsd:int", 6},
    {TevInt8, 8, 64, "TevInt8", "LONG", "xsd:long", 0},
    {TevFs2, 2, 16, "TevFs2", "FP2", "xsd:float", 7},
    {TevFs3, 3, 24, "TevFs3", "IEEE4", "xsd:float", 15},
    {TevFs4, 4, 32, "TevFs4", "IEEE4", "xsd:float", 26},
    {TevFsf, 4, 32, "TevFsf", "IEEE4", "xsd:float", 0},
    {TevFp4, 4, 32, "TevFp4", "IEEE4", "xsd:float", 8},
    {TevIeee4, 4, 32, "TevIeee4", "IEEE4", "xsd:float", 9},
    {TevIeee8, 8, 64, "TevIeee8", "IEEE8", "xsd:double", 18},
    {TevBool, 1, 8, "TevBool", "BOOL", "xsd:boolean", 10},
    {TevBool2, 2, 16, "TevBool2", "BOOL", "xsd:boolean", 27},
    {TevBool4, 4, 32, "TevBool4", "BOOL", "xsd:boolean", 28},
    {TevBool8, 1, 1, "TevBool8", "BOOL8", "xsd:boolean", 17},
    {TevSec, 4, 32, "TevSec", "SecNano", "xsd:dateTime", 12},
    {TevUSec, 6, 48, "TevUSec", "SecNano", "xsd:dateTime", 13},
    {TevNSec, 8, 64, "TevNSec", "SecNano", "xsd:dateTime", 14},
    {TevAscii, 1, 8, "TevAscii", "ASCII", "xsd:string", 11},
    {TevAsciiZ, 1, 8, "TevAsciiZ", nullptr, "xsd:string", 16},
    {TevInt2Lsf, 2, 16, "TevInt2Lsf", "SHORT", "xsd:short", 19},
    {TevInt4Lsf, 4, 32, "TevInt4Lsf", "LONG", "xsd:int", 20},
    {TevUInt2Lsf, 2, 16, "TevUInt2Lsf", "USHORT", "xsd:unsignedShort", 21},
    {TevUInt4Lsf, 4, 32, "TevUInt4Lsf", "ULONG", "xsd:unsignedInt", 22},
    {TevNSecLsf, 8, 64, "TevNSecLsf", "SecNano", "xsd:dateTime", 23},
    {TevIeee4Lsf, 4, 32, "TevIeee4Lsf", "IEEE4", "xsd:float", 24},
    {TevIeee8Lsf, 8, 64, "TevIeee8Lsf", "IEEE8", "xsd:double", 25},
    {TevInt8Lsf, 8, 64, "TevInt8Lsf", "LONG", "xsd:long", 0},
    {TevZirDate, 8, 64, "TevZirDate", "SecNano", "xsd:dateTime", 0},
    {TevZirDateLsf, 8, 64, "TevZirDateLsf", "SecNano", "xsd:dateTime", 0},
    {0, 0, 0, nullptr, nullptr, nullptr, 0},
};

struct HeaderName {
    const char* name;
    uint4 logger_code;
};

const HeaderName header_names[] = {
    {"IEEE4", 24}, {"IEEE4L", 24}, {"IEEE4B", 9}, {"FP2", 7},     {"SHORT", 19},  {"USHORT", 21},
    {"INT2", 5},   {"UINT2", 2},   {"ULONG", 22}, {"LONG", 20},   {"UINT4", 3},   {"INT4", 6},
    {"SecNano", 23}, {"NSec", 14}, {"ASCII", 11}, {"BOOL4", 28},  {"BOOL2", 27},  {"BOOL", 10},
    {"BYTE", 1},   {"INT1", 4},    {"BOOL8", 17}, {"IEEE8", 25},  {"IEEE8L", 25}, {"IEEE8B", 18},
};

// Saturates instead of the undefined conversion of an out-of-range double.
int8 saturating_difference(int8 a, int8 b)
{
    int8 result;
    if (__builtin_sub_overflow(a, b, &result))
        return a > b ? std::numeric_limits<int8>::max() : std::numeric_limits<int8>::min();
    return result;
}

// Powers of ten that a double holds exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

// ---- writing ------------------------------------------------------------------------

std::ostream& float_to_stream(std::ostream& out, double value, unsigned precision, bool quote_specials,
                              unsigned decimals, bool fixed_decimals, bool logger_limits, bool use_printf,
                              OStrAscStream* scratch)
{
    return write_float(out, value, precision, quote_specials, decimals, fixed_decimals, logger_limits,
                       use_printf, scratch);
}

std::wostream& float_to_stream(std::wostream& out, double value, unsigned precision, bool quote_specials,
                               unsigned decimals, bool fixed_decimals, bool logger_limits, bool use_printf,
                               OStrUniStream* scratch)
{
    return write_float(out, value, precision, quote_specials, decimals, fixed_decimals, logger_limits,
                       use_printf, scratch);
}

void append_classic_float(std::string& text, double value, unsigned precision, bool quote_specials,
                          bool logger_limits)
{
    if (!std::isfinite(value)) {
        text += special_text(value, quote_specials, logger_limits);
    } else if (precision <= max_short_precision) {
        char classic[short_text_size];
        char* end = short_general_text(classic, value, precision);
        text.append(classic, std::size_t(end - classic));
    } else {
        text += classic_text(value, Form::general, precision);
    }
}

namespace {

template <typename T>
unsigned readable_precision_of(T value, unsigned precision)
{
    constexpr unsigned exact = std::numeric_limits<T>::max_digits10;
    // Only a magnitude within a digit of the largest can round past it.
    double magnitude = std::fabs(double(value));
    if (!std::isfinite(magnitude) || magnitude < double(std::numeric_limits<T>::max()) / 10 || precision >= exact)
        return precision;
    char text[short_text_size];
    *short_general_text(text, double(value), precision) = 0;
    // The text is a finite number: it reads as NaN only when too large.
    double back = str_to_double(text);
    bool beyond = std::isnan(back);
    if constexpr (std::is_same_v<T, float>)
        beyond = beyond || std::isinf(narrow_to_float(back));
    return beyond ? exact : precision;
}

} // namespace

unsigned readable_precision(double value, unsigned precision) { return readable_precision_of(value, precision); }

unsigned readable_precision(float value, unsigned precision) { return readable_precision_of(value, precision); }

const char* float_to_string(StrAsc& dest, double value, unsigned precision, bool quote_specials,
                            unsigned decimals, bool fixed_decimals, bool logger_limits)
{
    // The text float_to_stream would write into a classic stream, made
    // without one: a stream and its locale cost several times the digits.
    dest.clear();
    if (!std::isfinite(value)) {
        dest.append(special_text(value, quote_specials, logger_limits).c_str());
    } else if (fixed_decimals) {
        // The classic locale neither groups nor has another decimal point.
        std::string text = fixed_decimals_text(value, precision, decimals);
        dest.append(text.data(), uint4(text.size()));
    } else if (precision <= max_short_precision) {
        char classic[short_text_size];
        char* end = short_printf_text(classic, value, precision);
        dest.append(classic, uint4(end - classic));
    } else {
        std::string text = classic_text(value, Form::general, precision);
        std::replace(text.begin(), text.end(), 'e', 'E');
        dest.append(text.data(), uint4(text.size()));
    }
    return dest.c_str();
}

// ---- reading --------------------------------------------------------------------------

namespace {

// The value of a digit byte, or 10 or more for any other byte.
unsigned classic_digit(char c) { return unsigned(static_cast<unsigned char>(c)) - '0'; }

// The common case of the classic locale, read in place in one pass: a sign
// and digits with an optional fraction and exponent. False when the text
// needs the general reader (no number where one starts, a value out of
// range).
//
// The digits are gathered as an integer w with a decimal exponent. When w
// has at most 19 significant digits and is below 2^53 and the exponent lies
// within 22 of zero, both w and the power of ten are exact doubles, so one
// multiplication or division rounds the exact value once, as correctly
// rounded reading does; anything else goes to from_chars over the number's
// characters.
bool read_classic(const char* text, double& value)
{
    while (Platform::is_space(static_cast<unsigned char>(*text)))
        ++text;
    const char* start = *text == '+' ? text + 1 : text;
    const char* p = *start == '-' && start == text ? start + 1 : start;
    // w wraps when there are more than 19 digits; it is only used when the
    // significant ones are fewer.
    uint8 w = 0;
    const char* first_digit = p;
    for (unsigned d; (d = classic_digit(*p)) < 10; ++p)
        w = w * 10 + d;
    int8 count = p - first_digit;
    int8 exponent = 0;
    if (*p == '.') {
        const char* fraction = ++p;
        for (unsigned d; (d = classic_digit(*p)) < 10; ++p)
            w = w * 10 + d;
        exponent = -(p - fraction);
        count -= exponent;
    }
    if (count == 0)
        return false;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool negative = *q == '-';
        if (*q == '+' || *q == '-')
            ++q;
        if (classic_digit(*q) < 10) {
            int8 e = 0;
            for (unsigned d; (d = classic_digit(*q)) < 10; ++q)
                if (e < 100000)
                    e = e * 10 + d;
            exponent += negative ? -e : e;
            p = q;
        }
        // Without digits after it the "e" is not part of the number.
    }
    if (count > 19) {
        // Leading zeros are not significant.
        for (const char* z = first_digit; *z == '0' || *z == '.'; ++z)
            count -= *z == '0';
    }
    if (count <= 19 && w <= (uint8(1) << 53) && exponent >= -22 && exponent <= 22) {
        double magnitude = double(w);
        magnitude = exponent < 0 ? magnitude / exact_powers_of_ten[-exponent] : magnitude * exact_powers_of_ten[exponent];
        value = *start == '-' ? -magnitude : magnitude;
        return true;
    }
    auto outcome = std::from_chars(start, p, value);
    return outcome.ec == std::errc();
}

bool is_classic(const std::locale& locale)
{
    static const std::locale* const classic = &std::locale::classic();
    return &locale == classic || locale == *classic;
}

} // namespace

double str_to_double(const char* text, const std::locale& locale, bool strict)
{
    // Data files are read in the classic locale, number after number.
    double value;
    if (text && is_classic(locale) && read_classic(text, value))
        return value;
    return parse_double(text, Punct<char>(locale), strict);
}

double str_to_double(const char* text)
{
    double value;
    if (text && read_classic(text, value))
        return value;
    return parse_double(text, Punct<char>(std::locale::classic()), false);
}

double str_to_double(const char16_t* text, const std::locale& locale, bool strict)
{
    // The locale's wide punctuation, taken as UTF-16 units.
    Punct<wchar_t> wide(locale);
    Punct<char16_t> punct{char16_t(wide.decimal_point), char16_t(wide.thousands_sep), wide.grouping};
    return parse_double(text, punct, strict);
}

float narrow_to_float(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two: from
    // here on rounding to nearest gives an infinity.
    constexpr double overflow = largest + 0x1p103;
    if (std::isfinite(value) && std::fabs(value) > largest) {
        float limit = std::fabs(value) < overflow ? std::numeric_limits<float>::max()
                                                  : std::numeric_limits<float>::infinity();
        return std::signbit(value) ? -limit : limit;
    }
    return float(value);
}

// ---- reading integers ---------------------------------------------------------------------

namespace {

// The magnitude of the number that starts the text, saturated at limit, and
// whether a "-" came before it.
uint8 read_magnitude(const char* text, uint8 limit, bool& negative)
{
    negative = false;
    if (text == nullptr)
        return 0;
    while (Platform::is_space(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    uint8 value = 0;
    for (; Platform::is_digit(static_cast<unsigned char>(*text)); ++text) {
        uint8 digit = uint8(*text - '0');
        if (value > (limit - digit) / 10)
            return limit;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

int4 text_to_long(const char* text)
{
    bool negative;
    uint8 value = read_magnitude(text, uint8(std::numeric_limits<int4>::max()) + 1, negative);
    if (negative)
        return int4(-int8(value));
    return value > uint8(std::numeric_limits<int4>::max()) ? std::numeric_limits<int4>::max() : int4(value);
}

uint4 text_to_ulong(const char* text)
{
    bool negative;
    uint8 value = read_magnitude(text, uint8(std::numeric_limits<uint4>::max()) + 1, negative);
    if (value > std::numeric_limits<uint4>::max())
        return std::numeric_limits<uint4>::max();
    return negative ? uint4(0u - uint4(value)) : uint4(value);
}

int8 text_to_int8(const char* text)
{
    bool negative;
    uint8 value = read_magnitude(text, uint8(std::numeric_limits<int8>::max()) + 1, negative);
    if (negative)
        return value > uint8(std::numeric_limits<int8>::max()) ? std::numeric_limits<int8>::min() : -int8(value);
    return value > uint8(std::numeric_limits<int8>::max()) ? std::numeric_limits<int8>::max() : int8(value);
}

// ---- binary forms -------------------------------------------------------------------------

double fp2_to_double(const void* bytes)
{
    uint2 word = be_to_uint2(bytes);
    if (word == fp2_pos_inf)
        return std::numeric_limits<double>::infinity();
    if (word == fp2_neg_inf)
        return -std::numeric_limits<double>::infinity();
    if (word == fp2_nan)
        return std::numeric_limits<double>::quiet_NaN();
    uint4 magnitude = word & 0x1FFF;
    uint4 places = (word >> 13) & 0x3;
    double value = magnitude;
    if (magnitude != 0)
        for (uint4 i = 0; i < places; ++i)
            value /= 10.0;
    if ((word & 0x8000) && magnitude != 0)
        value = -value;
    return static_cast<float>(value);
}

void double_to_fp2(void* out, double value)
{
    uint2 word;
    if (std::isnan(value)) {
        word = fp2_nan;
    } else if (std::isinf(value)) {
        word = value > 0 ? fp2_pos_inf : fp2_neg_inf;
    } else {
        uint4 sign = value < 0 ? 1 : 0;
        double m = std::fabs(value);
        uint4 places, magnitude;
        if (m < 8) {
            places = 3;
            magnitude = uint4(m * 1000 + 0.5);
        } else if (m < 80) {
            places = 2;
            magnitude = uint4(m * 100 + 0.5);
        } else if (m < 800) {
            places = 1;
            magnitude = uint4(m * 10 + 0.5);
        } else if (m < 7999) {
            places = 0;
            magnitude = uint4(m + 0.5);
        } else {
            places = 0;
            magnitude = 7999;
        }
        word = uint2(sign * 0x8000 + places * 0x2000 + magnitude);
    }
    auto* p = static_cast<unsigned char*>(out);
    p[0] = static_cast<unsigned char>(word >> 8);
    p[1] = static_cast<unsigned char>(word & 0xFF);
}

uint2 be_to_uint2(const void* bytes)
{
    auto* p = static_cast<const unsigned char*>(bytes);
    return uint2((uint2(p[0]) << 8) | p[1]);
}

uint4 be_to_uint4(const void* bytes)
{
    auto* p = static_cast<const unsigned char*>(bytes);
    return (uint4(p[0]) << 24) | (uint4(p[1]) << 16) | (uint4(p[2]) << 8) | uint4(p[3]);
}

int4 be_to_int4(const void* bytes) { return static_cast<int4>(be_to_uint4(bytes)); }

void append_native_int2(StrBin& dest, int2 value) { dest.append(&value, sizeof value); }
void append_native_int4(StrBin& dest, int4 value) { dest.append(&value, sizeof value); }
void append_native_float(StrBin& dest, float value) { dest.append(&value, sizeof value); }
void append_native_double(StrBin& dest, double value) { dest.append(&value, sizeof value); }

int final_storage_word_type(const void* bytes)
{
    uint2 w = be_to_uint2(bytes);
    uint2 high = w >> 8;
    if ((w & 0xFC00) == 0xFC00)
        return 3;
    if (high == 0x7F)
        return 4;
    if ((w & 0x7D00) == 0x7D00)
        return 7;
    if (high == 0xFF)
        return 8;
    if ((w & 0x1C00) != 0x1C00)
        return 1;
    if ((w & 0x3C00) == 0x3C00)
        return 5;
    return 2;
}

// ---- data types --------------------------------------------------------------------------------

const DataTypeInfo* data_type_table() { return data_types; }

const DataTypeInfo* data_type_info(uint4 code)
{
    for (const DataTypeInfo* row = data_types; row->code != 0; ++row)
        if (row->code == code)
            return row;
    return nullptr;
}

const char* data_type_logger_name(uint4 code)
{
    const DataTypeInfo* row = data_type_info(code);
    return row ? row->header_name : nullptr;
}

const char* data_type_xsd_name(uint4 code)
{
    const DataTypeInfo* row = data_type_info(code);
    return row ? row->schema_type : nullptr;
}

uint4 data_type_size(uint4 code)
{
    const DataTypeInfo* row = data_type_info(code);
    return row ? row->bytes : 0;
}

bool is_data_type(uint4 code) { return data_type_info(code) != nullptr; }

uint4 data_type_from_logger_code(uint4 logger_code)
{
    for (const DataTypeInfo* row = data_types; row->code != 0; ++row)
        if (row->logger_code == logger_code)
            return row->code;
    return 0;
}

void data_type_from_name(const char* name, uint4& logger_code, uint4& string_length)
{
    std::string text = name ? name : "";
    string_length = 0;
    std::size_t paren = text.find('(');
    if (paren != std::string::npos) {
        std::size_t i = paren + 1;
        while (i < text.size() && Platform::is_space(text[i]))
            ++i;
        uint8 length = 0;
        for (; i < text.size() && Platform::is_digit(text[i]); ++i) {
            length = length * 10 + uint8(text[i] - '0');
            if (length > std::numeric_limits<uint4>::max())
                length = std::numeric_limits<uint4>::max();
        }
        string_length = uint4(length);
        text.resize(paren);
    }
    std::size_t space = text.find(' ');
    if (space != std::string::npos)
        text.resize(space);
    for (const HeaderName& entry : header_names) {
        if (std::strlen(entry.name) != text.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < text.size() && same; ++i)
            same = Platform::to_upper(static_cast<unsigned char>(text[i])) ==
                   Platform::to_upper(static_cast<unsigned char>(entry.name[i]));
        if (same) {
            logger_code = entry.logger_code;
            return;
        }
    }
    throw std::invalid_argument("Unknown data type specified");
}

// ---- decimal places -------------------------------------------------------------------------------

int8 compare_at_places(double a, double b, int places, bool& unordered)
{
    unordered = false;
    bool a_nan = std::isnan(a), b_nan = std::isnan(b);
    if (a_nan || b_nan) {
        unordered = a_nan != b_nan;
        return 0;
    }
    if (std::isfinite(a) && std::isfinite(b)) {
        double factor = places >= 0 && places <= 7 ? exact_powers_of_ten[places] : std::pow(10.0, places);
        auto round_scaled = [factor](double v) {
            double s = v * factor;
            return v >= 0 ? std::floor(s + 0.5) : std::ceil(s - 0.5);
        };
        double scaled_a = round_scaled(a), scaled_b = round_scaled(b);
        // Beyond 64 bits every value would saturate to the same extreme, so
        // 1e12 and 2e12 would tie at 7 places; the places are far below a
        // double's precision there, and the values themselves decide.
        constexpr double limit = 9223372036854775808.0;  // 2^63
        if (!(scaled_a >= -limit && scaled_a < limit && scaled_b >= -limit && scaled_b < limit))
            return a < b ? -1 : a > b ? 1 : 0;
        return saturating_difference(int8(scaled_a), int8(scaled_b));
    }
    if (a == b)
        return 0;
    constexpr int8 largest = std::numeric_limits<int8>::max();
    constexpr int8 smallest = std::numeric_limits<int8>::min();
    if (std::isinf(a))
        return a > 0 ? largest : smallest;
    return b > 0 ? smallest : largest;
}

double round_to_places(double value, int places)
{
    if (places < -7 || places > 7 || !std::isfinite(value))
        return value;
    double magnitude = std::fabs(value);
    double scaled = places >= 0 ? magnitude * exact_powers_of_ten[places] : magnitude / exact_powers_of_ten[-places];
    double floored = std::floor(scaled + 0.5);
    if (floored >= 9223372036854775808.0)
        return value;
    auto whole = int8(floored);
    double result =
        places >= 0 ? double(whole) / exact_powers_of_ten[places] : double(whole) * exact_powers_of_ten[-places];
    if (value < 0 && result > 0)
        result = -result;
    return result;
}

double degrees_to_radians(double value) { return value * 0.0174532925; }

} // namespace Tev
