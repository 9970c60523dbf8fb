/*
 * Checks how numbers are written as text, read from text, and packed into or unpacked from binary
 * forms, along with the table of data type codes and their names. Most tests walk a table of
 * inputs and expected results; the rest compare many generated values with Python, the standard
 * library or a second path through the same code. Narrow and wide text go through the same tables,
 * and several tests repeat them under a German locale to separate the process locale from the one
 * passed in or imbued. Special values run through all parts, so a shared comparison helper treats
 * NaN and signed zero explicitly.
 */
#include "foundation/number_format.h"

#include "testsupport/hex.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::Testing::LocaleGuard;
using Tev::Testing::german_locale;

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// The fields after the label stand in the parameter order of float_to_stream, so a row reads like
// a call.
struct WriteCase {
    const char* what;
    double value;
    unsigned precision;
    bool quote;
    unsigned decimals;
    bool fixed;
    bool limits;
    bool printf_form;
    const char* expected;
};

// With fixed decimals the text stays fixed up to precision + 1 digits. At precision 7 with 2
// decimals, 123456.79 has 8 digits and stays, while 1234567.89 has 9 and turns into 1.2345679e+06.
// The value -1.25 at one decimal is an exact tie and goes to the even digit, -1.2.
const WriteCase write_cases[] = {
    {"plain tenth", 0.1, 7, false, 0, false, false, false, "0.1"},
    {"printf form exponent", 1e20, 15, false, 0, false, false, true, "1E+20"},
    {"stream form exponent", 1e20, 15, false, 0, false, false, false, "1e+20"},
    {"small exponent two digits", 1e-5, 15, false, 0, false, false, false, "1e-05"},
    {"integral value has no point", 100, 15, false, 0, false, false, false, "100"},
    {"precision 15 hides the binary error", 0.1 + 0.2, 15, false, 0, false, false, false, "0.3"},
    {"precision 17 shows it", 0.1 + 0.2, 17, false, 0, false, false, false, "0.30000000000000004"},
    {"too many digits go scientific", 123456789, 7, false, 0, false, false, false, "1.234568e+08"},
    {"precision 0 counts as 1", 0.26, 0, false, 0, false, false, false, "0.3"},
    {"negative", -2.5, 7, false, 0, false, false, true, "-2.5"},
    {"+INF logger limit", inf, 7, false, 0, false, true, false, "7999"},
    {"NaN logger limit", nan, 7, false, 0, false, true, false, "-7999"},
    {"-INF logger limit", -inf, 7, false, 0, false, true, false, "-7999"},
    {"logger limit is never quoted", nan, 7, true, 0, false, true, false, "-7999"},
    {"NaN quoted", nan, 15, true, 0, false, false, false, "\"NAN\""},
    {"+INF quoted", inf, 15, true, 0, false, false, false, "\"INF\""},
    {"-INF quoted", -inf, 15, true, 0, false, false, false, "\"-INF\""},
    {"NaN plain", nan, 15, false, 0, false, false, true, "NAN"},
    {"+INF plain", inf, 15, false, 0, false, false, false, "INF"},
    {"-INF plain", -inf, 15, false, 0, false, false, false, "-INF"},
    {"specials also with fixed decimals", inf, 7, false, 2, true, false, false, "INF"},
    {"fixed 2 pads", 1234.5, 7, false, 2, true, false, false, "1234.50"},
    {"fixed 2, 8 digits stay", 123456.789, 7, false, 2, true, false, false, "123456.79"},
    {"fixed 2, 9 digits go scientific", 1234567.891, 7, false, 2, true, false, false, "1.2345679e+06"},
    {"no negative zero", -0.001, 7, false, 2, true, false, false, "0.00"},
    {"no negative zero with 0 decimals", -0.4, 7, false, 0, true, false, false, "0"},
    {"0 decimals has no point", 2.6, 7, false, 0, true, false, false, "3"},
    {"negative fixed keeps sign", -1.25, 7, false, 1, true, false, false, "-1.2"},
    {"fixed ignores printf flag", 1.5, 7, false, 3, true, false, true, "1.500"},
};

std::string write_narrow(const WriteCase& c)
{
    Tev::OStrAscStream out;
    Tev::float_to_stream(out, c.value, c.precision, c.quote, c.decimals, c.fixed, c.limits, c.printf_form);
    return out.str().to_string();
}

// Goes back through UTF-8 so that the wide stream can be held to the same expected text as the
// narrow one.
std::string write_wide(const WriteCase& c)
{
    Tev::OStrUniStream out;
    Tev::float_to_stream(out, c.value, c.precision, c.quote, c.decimals, c.fixed, c.limits, c.printf_form);
    return out.str().to_utf8().to_string();
}

TEST(FloatToStream, CaseTable)
{
    for (const auto& c : write_cases) {
        EXPECT_EQ(write_narrow(c), c.expected) << c.what;
        EXPECT_EQ(write_wide(c), c.expected) << c.what << " (wide)";
    }
}

// Runs the whole table again with the process locale switched. A conversion that consulted it
// would write a comma for the point or group the digits.
TEST(FloatToStream, SameUnderGermanProcessLocale)
{
    LocaleGuard guard(german_locale);
    // Without the locale the guard changes nothing and the test would pass without testing
    // anything, so that counts as a failure here.
    ASSERT_TRUE(guard.available());
    for (const auto& c : write_cases) {
        EXPECT_EQ(write_narrow(c), c.expected) << c.what;
        EXPECT_EQ(write_wide(c), c.expected) << c.what << " (wide)";
    }
    StrAsc text;
    EXPECT_STREQ(Tev::float_to_string(text, 1234.5, 15), "1234.5");
    // The string streams do not group integers either.
    Tev::OStrAscStream out;
    out << 1234567 << ' ' << 0.5;
    EXPECT_EQ(out.str().to_string(), "1234567 0.5");
}

TEST(FloatToStream, StreamFormFollowsTheImbuedLocale)
{
    auto installed = Tev::Testing::installed_locale(german_locale);
    if (!installed)
        GTEST_SKIP() << "no " << german_locale;
    const std::locale& german = *installed;
    struct Case {
        const char* what;
        double value;
        unsigned decimals;
        bool fixed;
        bool printf_form;
        const char* expected;
    } cases[] = {
        {"general form", 0.1, 0, false, false, "0,1"},
        {"general form groups", 1234567.5, 0, false, false, "1.234.567,5"},
        {"printf form stays classic", 1234567.5, 0, false, true, "1234567.5"},
        {"printf form exponent", -1.5e-7, 0, false, true, "-1.5E-07"},
        {"fixed form", 1234.5, 2, true, false, "1.234,50"},
        {"fixed form, 9 digits, separators not counted", 1234567.891, 2, true, false, "1.234.567,89"},
        {"fixed form, 10 digits go scientific", 12345678.91, 2, true, false, "1,23456789e+07"},
        {"no negative zero", -0.001, 2, true, false, "0,00"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        out.imbue(german);
        // Precision 8 puts the limit for the fixed form at 9 digits. 1.234.567,89 has exactly 9
        // once its separators are left out; 12345678.91 has 10 and goes scientific.
        Tev::float_to_stream(out, c.value, 8, false, c.decimals, c.fixed, false, c.printf_form);
        EXPECT_EQ(out.str(), c.expected) << c.what;
        std::wostringstream wide;
        wide.imbue(german);
        Tev::float_to_stream(wide, c.value, 8, false, c.decimals, c.fixed, false, c.printf_form);
        std::wstring wide_text = wide.str();
        // Copies unit by unit, which is enough because the expected texts hold nothing beyond
        // ASCII.
        std::string narrowed(wide_text.begin(), wide_text.end());
        EXPECT_EQ(narrowed, c.expected) << c.what << " (wide)";
    }
    // A scratch stream passed by the caller decides the fixed form's locale.
    std::ostringstream out;
    out.imbue(german);
    Tev::OStrAscStream scratch;
    Tev::float_to_stream(out, 1234.5, 8, false, 2, true, false, false, &scratch);
    EXPECT_EQ(out.str(), "1234.50");
}

TEST(FloatToStream, HonoursFieldWidth)
{
    std::ostringstream out;
    out << std::setw(6) << std::left;
    Tev::float_to_stream(out, 0.5, 7);
    // The bar shows that the width was used up by the number. A width still set would pad the bar
    // as well.
    out << '|';
    EXPECT_EQ(out.str(), "0.5   |");
}

TEST(FloatToStream, KeepsTheStreamsRules)
{
    // A stream that has failed takes nothing, and fails on.
    std::ostringstream failed;
    failed.setstate(std::ios_base::failbit);
    Tev::float_to_stream(failed, 1.5, 7, false, 0, false, false, true);
    EXPECT_EQ(failed.str(), "");
    // A stream that another is tied to is flushed first, as every inserter does.
    struct CountingSync : std::stringbuf {
        // Flushing a stream ends in sync of its buffer, so the counter shows how often the tied
        // stream was flushed; exactly one flush is expected for one number.
        int syncs = 0;
        int sync() override { ++syncs; return std::stringbuf::sync(); }
    } tied_buffer;
    std::ostream tied(&tied_buffer);
    std::ostringstream out;
    out.tie(&tied);
    Tev::float_to_stream(out, 1.5, 7, false, 0, false, false, true);
    EXPECT_EQ(out.str(), "1.5");
    EXPECT_EQ(tied_buffer.syncs, 1);
    // A buffer that takes fewer bytes than given leaves the stream bad.
    struct FullBuffer : std::streambuf {
        // Reports that no character was taken. The writer has to compare this count with the
        // length it passed on and set badbit.
        std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
    } full;
    std::ostream refused(&full);
    Tev::float_to_stream(refused, 1.5, 7, false, 0, false, false, true);
    EXPECT_TRUE(refused.bad());
}

TEST(FloatToString, ReplacesTextAndUsesPrintfForm)
{
    // Starts with text in it to show that the result replaces the content and is not appended to
    // it.
    StrAsc text("old");
    EXPECT_STREQ(Tev::float_to_string(text, 1e20, 15), "1E+20");
    EXPECT_EQ(text.to_string(), "1E+20");
    EXPECT_STREQ(Tev::float_to_string(text, nan, 15, true), "\"NAN\"");
    EXPECT_STREQ(Tev::float_to_string(text, 3.14159, 7, false, 2, true), "3.14");

    // The words and forms beside the digits, as the printf form of a classic
    // stream has them.
    const double infinity = std::numeric_limits<double>::infinity();
    // Covers combinations of the flags: with both quote and logger_limits set, NaN gives the bare
    // -7999, so the limits win over the quotes. Precision 0 counts as 1, which is why 0.5 still
    // prints its digit.
    struct Case {
        double value;
        unsigned precision;
        bool quote;
        bool logger_limits;
        const char* expected;
    } cases[] = {
        {nan, 15, false, false, "NAN"},        {infinity, 15, true, false, "\"INF\""},
        {-infinity, 15, false, false, "-INF"}, {nan, 15, true, true, "-7999"},
        {infinity, 7, false, true, "7999"},    {-infinity, 7, false, true, "-7999"},
        {0.5, 0, false, false, "0.5"},         {1.25e-7, 3, false, false, "1.25E-07"},
        {-0.0, 7, false, false, "-0"},         {1e100, 7, false, false, "1E+100"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Tev::float_to_string(text, c.value, c.precision, c.quote, 0, false, c.logger_limits),
                     c.expected)
            << c.expected;
    // Beyond the precision of the short form, the text the stream writes.
    for (double v : {1.0 / 3.0, 1e-300, 123456.789}) {
        Tev::OStrAscStream out;
        Tev::float_to_stream(out, v, 60, false, 0, false, false, true);
        EXPECT_STREQ(Tev::float_to_string(text, v, 60), out.str().c_str());
    }
}

// Values as bit patterns, so Python and we start from the same double.
std::vector<double> sample_values()
{
    // Hand-picked values first: both zeros, the ends of the double range, and numbers around the
    // points where the general form changes to an exponent, such as 1e-4 against 1e-5.
    std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 2.5, 0.5, 1.5, 1e15, 1e16, 1e17, 123456789012345678.0,
                                  1e-4, 1e-5, 9.9999e-5, 0.00001234, 5e-324, 1.7976931348623157e308,
                                  -7999.0, 7999.5, 3.0 / 7.0, 2.0 / 3.0, 1234.5, 0.125, 999999.5};
    // State of a shift-and-xor generator, which gives the same values on every run. It must not
    // start at zero, because zero would stay zero in all three steps.
    unsigned long long state = 88172645463325252ULL;
    for (int i = 0; i < 200; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The mantissa runs from 0 to 99999.999 in steps of a thousandth and the exponent from -20
        // to 20. The lowest bit of the state picks the sign.
        double mantissa = double(state % 100000000) / 1000.0;
        int exponent = int((state >> 40) % 41) - 20;
        double v = mantissa * std::pow(10.0, exponent);
        values.push_back((state & 1) ? -v : v);
    }
    return values;
}

// Writes the 64 bits as plain hex without a prefix, the form that the script reads with int(bits,
// 16). memcpy takes the bits without converting the value.
std::string bits_hex(double v)
{
    unsigned long long bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::ostringstream out;
    out << std::hex << bits;
    return out.str();
}

TEST(FloatToStream, AgreesWithPythonPrintfForms)
{
    // For each value and precision Python prints four forms parted by bars: general, general with
    // capital E, fixed with p % 9 decimals, and scientific. The bit pattern is turned back into
    // the double, so no decimal text stands between the two sides.
    const char* script = R"(
import struct, sys
for line in sys.stdin:
    bits, p = line.split()
    x = struct.unpack('<d', struct.pack('<Q', int(bits, 16)))[0]
    p = int(p)
    print('%.*g|%.*G|%.*f|%.*e' % (p, x, p, x, p % 9, x, p, x))
)";
    std::vector<std::pair<double, unsigned>> rows;
    std::string input;
    unsigned precisions[] = {1, 5, 7, 9, 15, 17};
    for (double v : sample_values())
        for (unsigned p : precisions) {
            // Rows and input lines are filled together; the loop below relies on line n of the
            // answer belonging to row n.
            rows.emplace_back(v, p);
            input += bits_hex(v) + " " + std::to_string(p) + "\n";
        }
    auto result = Tev::Testing::run_python(script, {}, input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    for (const auto& [v, p] : rows) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::string parts[4];
        std::istringstream fields(line);
        for (auto& part : parts)
            std::getline(fields, part, '|');
        std::string context = "value " + bits_hex(v) + " precision " + std::to_string(p);

        Tev::OStrAscStream general, printf_form;
        Tev::float_to_stream(general, v, p);
        Tev::float_to_stream(printf_form, v, p, false, 0, false, false, true);
        EXPECT_EQ(general.str().to_string(), parts[0]) << context;
        EXPECT_EQ(printf_form.str().to_string(), parts[1]) << context;
        StrAsc text("old");
        EXPECT_STREQ(Tev::float_to_string(text, v, p), parts[1].c_str()) << context;

        // Fixed decimals: the fixed text when it has few enough digits, else
        // the scientific one (negative zero aside).
        Tev::OStrAscStream fixed;
        // The decimals p % 9 must match the script. Precision 17 gives 8 decimals, 9 gives none.
        Tev::float_to_stream(fixed, v, p, false, p % 9, true);
        std::string want_fixed = parts[2];
        std::size_t digits = 0;
        // Counts digits only, leaving out a leading minus and the point. For precision 1, 2.5 has
        // 2 digits and stays fixed, while 1234.5 has 5 and becomes 1.2e+03.
        for (std::size_t i = 0; i < want_fixed.size(); ++i)
            if (!(i == 0 && want_fixed[i] == '-') && want_fixed[i] != '.')
                ++digits;
        std::string want = digits > p + 1 ? parts[3] : want_fixed;
        // Python keeps the minus of a value that rounds to zero, as in -0.00, and the tested code
        // drops it. Such a zero has p % 9 + 1 digits, never more than p + 1, so it is always in
        // the fixed form here.
        if (want[0] == '-' && want.find_first_not_of("0.", 1) == std::string::npos)
            want.erase(0, 1);
        EXPECT_EQ(fixed.str().to_string(), want) << context;
        EXPECT_STREQ(Tev::float_to_string(text, v, p, false, p % 9, true), want.c_str()) << context;
    }
}

// The general form is made from exact integer arithmetic where it can be
// and by the library's exact conversion elsewhere: both must give what the
// exact conversion gives, at every precision, on the values where the two
// ways meet or could part (ties at the digit after the last, carries into a
// new leading digit, the edges of the range the integer way covers).
TEST(FloatToStream, GeneralFormAgreesWithTheExactConversion)
{
    // Fixed values where rounding is delicate: both zeros, the smallest subnormal and smallest
    // normal double, the largest double, halves, and numbers just below a power of ten that may
    // carry into a new leading digit.
    std::vector<double> values = {0.0, -0.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                                  0.5, 1.5, 2.5, 9.5, 0.05, 0.15, 0.25, 99999999999999.95, 999999999999999.5,
                                  9.9999999999999995, 0.99999999999999994, 1e-7, 1e-9, 1e15, 1e16, 1e22, 1e23};
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern.
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // A random bit pattern may be an infinity or NaN, whose spelling differs between to_chars
        // and the tested code, so only finite ones are kept.
        if (std::isfinite(v))
            values.push_back(v);
        // Decimal values of up to 16 digits, exact ties among them, and
        // their neighbours.
        double decimal = double(random() % 10000000000000000ull) * std::pow(10.0, int(random() % 44) - 30);
        // A whole number of up to 15 digits plus one half, which a double holds exactly. With
        // exponent 0 it is a true tie at the last whole digit; the scaled ones are ties only where
        // the product is exact.
        double tie = (double(random() % 1000000000000000ull) + 0.5) * std::pow(10.0, int(random() % 30) - 15);
        // Each value brings the next double toward zero and the negated next one above it, so a
        // rounding that goes wrong by one step on either side of a tie shows up.
        for (double d : {decimal, tie}) {
            values.push_back(d);
            values.push_back(std::nextafter(d, 0.0));
            values.push_back(-std::nextafter(d, inf));
        }
        // Just below and above powers of ten.
        double power = std::pow(10.0, int(random() % 60) - 30);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(std::nextafter(power, inf));
        // Whole numbers of every length, which have a way of their own.
        double whole = double(random() % (1ull << (1 + random() % 63)));
        values.push_back(whole);
        values.push_back(-whole);
    }
    // Whole numbers at the edges of each precision's digits, and beyond
    // 2^53, where doubles step by more than one.
    for (int digits = 1; digits <= 19; ++digits) {
        double power = std::pow(10.0, digits);
        // Numbers around 10^n test whether n digits suffice; power / 2 - 0.5 adds ties such as
        // 49.5 at two digits. Above 2^53 adding or taking 1 may give the same double again, which
        // only repeats a value.
        for (double w : {power - 1, power, power + 1, std::nextafter(power, 0.0), power / 2 - 0.5})
            values.insert(values.end(), {w, -w});
    }
    for (double w : {9007199254740992.0, 9007199254740994.0, 9007199254740996.0, 99999999999999984.0})
        values.push_back(w);
    std::size_t failures = 0;
    // Ends the walk once ten mismatches are noted, so a general error does not flood the output.
    for (std::size_t i = 0; i < values.size() && failures < 10; ++i) {
        double v = values[i];
        // The first precision cycles through 1 to 17 with the index; 15 and 17 are tried on every
        // value in addition.
        unsigned precisions[] = {unsigned(1 + i % 17), 15, 17};
        for (unsigned p : precisions) {
            char expected[64];
            // to_chars writes no closing zero, so the string is built from the returned end
            // pointer. It does not depend on any locale.
            char* end = std::to_chars(expected, expected + sizeof expected, v, std::chars_format::general, int(p)).ptr;
            std::string want(expected, end);
            std::string appended;
            Tev::append_classic_float(appended, v, p);
            Tev::OStrAscStream streamed;
            Tev::float_to_stream(streamed, v, p);
            // Appending to a string and writing to a stream must both give the exact text, which
            // also shows that the two agree with each other.
            if (appended != want || streamed.str().to_string() != want) {
                ++failures;
                ADD_FAILURE() << "value " << bits_hex(v) << " precision " << p << ": " << appended << " / "
                              << streamed.str().to_string() << ", want " << want;
            }
        }
    }
}

// ---- reading ------------------------------------------------------------------

struct ReadCase {
    const char* text;
    double lenient;  // result without strict
    // Set where the text holds neither a number nor one of the special words. The word NaN also
    // yields NaN, but does not throw.
    bool strict_throws;
};

// The lenient result is the longest number at the start after blanks, with the rest ignored. An
// empty text gives 0, but one of blanks alone gives NaN and throws in strict mode. A number too
// small becomes zero, while one too large counts as unreadable.
const ReadCase read_cases[] = {
    {"", 0.0, false},
    {"12abc", 12.0, false},
    {"  3.5", 3.5, false},
    {"\t\n-2.25e2xyz", -225.0, false},
    {"+2", 2.0, false},
    {".5", 0.5, false},
    {"5.", 5.0, false},
    {"1e5", 1e5, false},
    {"1E-2", 0.01, false},
    {"1e", 1.0, false},          // an "e" without digits is not part of the number
    {"1e+", 1.0, false},
    {"2.5e-x", 2.5, false},
    {"0x1A", 0.0, false},        // no hexadecimal numbers: "x" ends the number
    {"1,5", 1.0, false},         // classic locale: the comma ends the number
    {"1e-999", 0.0, false},      // too small reads as zero
    {"0.000", 0.0, false},
    {"-Infinity", -inf, false},
    {"inf", inf, false},
    {"  +INF", inf, false},
    {"xinfx", inf, false},       // the word is searched anywhere
    {"NaN", nan, false},
    {"-nan(ind)", nan, false},
    {"xyz", nan, true},
    {".", nan, true},
    {"-", nan, true},
    {"e5", nan, true},
    {"   ", nan, true},
    {"1e999", nan, true},        // too large does not read
    {"--1", nan, true},
    {"+-1", nan, true},
    {"-+1", nan, true},
    {"+.5", 0.5, false},
    {"-.5e1", -5.0, false},
    {"- 1", nan, true},
    {"-0", -0.0, false},
    {"007.50", 7.5, false},
    {"123456789012345678901234567890", 1.2345678901234568e29, false},
    {"4.9e-324", 4.9e-324, false},
    {"1.7976931348623157e308", 1.7976931348623157e308, false},
};

// A plain comparison would not do: NaN differs from itself, and -0.0 equals 0.0. NaN is therefore
// asked for by kind, and for other values the sign bit is compared as well.
void expect_same(double got, double want, const std::string& context)
{
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << context << " gave " << got;
    } else {
        EXPECT_EQ(got, want) << context;
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << context;
    }
}

// Goes through unsigned char so that a byte above 0x7F becomes a unit of the same value and is not
// extended by its sign.
std::u16string widen(const char* text)
{
    std::u16string out;
    for (; *text; ++text)
        out += char16_t(static_cast<unsigned char>(*text));
    return out;
}

// Reads every text four ways: narrow and wide, lenient and strict. It passes no locale in the
// lenient calls, so running it under another process locale shows whether the default depends on
// that.
void check_read_cases()
{
    for (const auto& c : read_cases) {
        std::string context = std::string("text \"") + c.text + "\"";
        expect_same(Tev::str_to_double(c.text), c.lenient, context);
        std::u16string wide = widen(c.text);
        expect_same(Tev::str_to_double(wide.c_str()), c.lenient, context + " (wide)");
        if (c.strict_throws) {
            try {
                Tev::str_to_double(c.text, std::locale::classic(), true);
                ADD_FAILURE() << context << " did not throw in strict mode";
            } catch (const std::invalid_argument& e) {
                // The message is compared too, so changing its wording breaks this check.
                EXPECT_STREQ(e.what(), "invalid floating point conversion") << context;
            }
            EXPECT_THROW(Tev::str_to_double(wide.c_str(), std::locale::classic(), true), std::invalid_argument)
                << context << " (wide)";
        } else {
            expect_same(Tev::str_to_double(c.text, std::locale::classic(), true), c.lenient, context + " strict");
            expect_same(Tev::str_to_double(wide.c_str(), std::locale::classic(), true), c.lenient,
                        context + " strict (wide)");
        }
    }
    // The cast picks the narrow overload, as a bare nullptr would fit the wide one equally well. A
    // null text reads as 0, just like an empty one.
    expect_same(Tev::str_to_double(static_cast<const char*>(nullptr)), 0.0, "null text");
    expect_same(Tev::str_to_double("-1e-999"), -0.0, "negative underflow keeps its sign");
}

TEST(StrToDouble, CaseTable) { check_read_cases(); }

// The classic locale reads plain numbers in place; any other locale with the
// same punctuation takes the general way. Both give the same double.
TEST(StrToDouble, ClassicAsTheGeneralWay)
{
    // A locale built with an added facet has no name and so is unequal to the classic one,
    // although a default numpunct has the same point and no grouping. That steers the call onto
    // the general path. The locale owns the facet and deletes it.
    const std::locale same_punctuation(std::locale::classic(), new std::numpunct<char>);
    // If the two compared equal, both calls below would take the same path and the test would
    // prove nothing.
    ASSERT_FALSE(same_punctuation == std::locale::classic());
    std::vector<std::string> texts;
    for (const auto& c : read_cases)
        texts.push_back(c.text);
    std::mt19937 random(12);
    const char pieces[] = "0123456789.eE+- x";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Texts have 0 to 11 characters, drawn mostly from parts of numbers, so many are nearly
        // valid: doubled signs, lone points, exponents without digits. The - 1 in the index keeps
        // out the closing zero of the array.
        for (int n = int(random() % 12); n > 0; --n)
            text += pieces[random() % (sizeof pieces - 1)];
        texts.push_back(text);
    }
    for (int i = 0; i < 2000; ++i) {
        std::uniform_real_distribution<double> mantissa(-10, 10);
        char text[64];
        // Prints 1 to 18 significant digits with exponents spread over about 600 powers of ten, so
        // well-formed long numbers are covered besides the random scraps.
        std::snprintf(text, sizeof text, "%.*e", int(random() % 18), mantissa(random) * std::pow(10.0, int(random() % 600) - 300));
        texts.push_back(text);
    }
    // Around the limits of reading in one step: 19 significant digits,
    // integers of 53 bits, powers of ten to 1e22; exponents that end the
    // text with or without their digits.
    const char* limits[] = {"9007199254740992", "9007199254740993", "9007199254740992e22", "9007199254740993e-22",
                            "1e22", "1e23", "1e-22", "1e-23", "1234567890123456789", "12345678901234567890",
                            "1234567890123456789e-22", "0.00000000000000000000000000012345678901234567891",
                            "1e", "1e+", "5e-", "1.5E", "-0.0e-5", "00000000000000000000000001e5", ".0e1"};
    texts.insert(texts.end(), std::begin(limits), std::end(limits));
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::to_string(random() % 1000000000) + std::to_string(random() % 1000000000) +
                           std::to_string(random() % 100);
        // Joins up to 9 + 9 + 2 = 20 digits and cuts them to a random length of at least 1, which
        // places texts on both sides of the 19-digit limit. The point may then land anywhere, in
        // front and at the end included.
        text.resize(1 + random() % text.size());
        text.insert(random() % (text.size() + 1), ".");
        text += "e" + std::to_string(int(random() % 61) - 30);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        // Strict mode is used on both sides because an unreadable text then throws, which keeps it
        // apart from a text that reads as NaN.
        bool general_throws = false, classic_throws = false;
        double general = 0, classic = 0;
        try {
            general = Tev::str_to_double(text.c_str(), same_punctuation, true);
        } catch (const std::invalid_argument&) {
            general_throws = true;
        }
        try {
            classic = Tev::str_to_double(text.c_str(), std::locale::classic(), true);
        } catch (const std::invalid_argument&) {
            classic_throws = true;
        }
        ASSERT_EQ(classic_throws, general_throws) << "\"" << text << "\"";
        // The values are compared only when both ways read the text; otherwise both variables
        // still hold their initial 0.
        if (!general_throws)
            expect_same(classic, general, "\"" + text + "\"");
    }
}

// These calls pass no locale or the classic one, so every expected result must stay as it is,
// including 1,5 ending at its comma.
TEST(StrToDouble, SameUnderGermanProcessLocale)
{
    LocaleGuard guard(german_locale);
    ASSERT_TRUE(guard.available());
    check_read_cases();
}

TEST(StrToDouble, ExplicitLocaleDecidesPunctuation)
{
    auto installed = Tev::Testing::installed_locale(german_locale);
    if (!installed)
        GTEST_SKIP() << "no " << german_locale;
    const std::locale& german = *installed;
    // The reads are lenient, so wrong grouping shows as NaN. 1.234,5 has a group of three after
    // the separator and reads as 1234.5, while 1.5 has a group of one.
    struct Case {
        const char* text;
        double want;
    } cases[] = {
        {"1,5", 1.5},
        {"1.234,5", 1234.5},
        {"12.345.678", 12345678.0},
        {"-0,25e1", -2.5},
        {"1.5", nan},        // a group of one digit after a separator is no number
        {"1234.5", nan},     // the first group may be short, the later ones may not
        {"12.", nan},
        {"1,5.3", 1.5},      // after the decimal point a separator ends the number
    };
    for (const auto& c : cases) {
        expect_same(Tev::str_to_double(c.text, german), c.want, c.text);
        std::u16string wide = widen(c.text);
        expect_same(Tev::str_to_double(wide.c_str(), german), c.want, std::string(c.text) + " (wide)");
    }
}

// Only a text that is one number as a whole reads: what a user typed into a
// number field must not stand for 0 or for the number it starts with.
TEST(ReadWholeDouble, TheWholeTextOrNothing)
{
    // The field want counts only where reads is true. Compared with str_to_double the rule is
    // stricter: 12abc and the empty text fail, and infinity fails although the lenient reader
    // finds the word inf in it.
    struct Case {
        const char* text;
        bool reads;
        double want;
    } cases[] = {
        {"1.5", true, 1.5},       {" -2e3\t", true, -2000.0}, {"+.5", true, 0.5}, {"7.", true, 7.0},
        {"1e-400", true, 0.0},    {"INF", true, inf},         {"-inf", true, -inf}, {"NaN", true, nan},
        {"", false, 0},           {"  ", false, 0},           {"abc", false, 0},   {"12abc", false, 0},
        {"1e", false, 0},         {"1e+", false, 0},          {"-", false, 0},     {".", false, 0},
        {"1 2", false, 0},        {"0x10", false, 0},         {"1e400", false, 0}, {"infinity", false, 0},
        {"1,5", false, 0},
    };
    for (const auto& c : cases) {
        // The starting value 42 occurs in none of the rows, so a refused text that still wrote to
        // the output would be seen.
        double value = 42;
        EXPECT_EQ(Tev::read_whole_double(c.text, std::locale::classic(), value), c.reads) << '"' << c.text << '"';
        if (c.reads)
            expect_same(value, c.want, c.text);
        else
            EXPECT_EQ(value, 42) << "left alone: " << c.text;
    }
    double value = 0;
    EXPECT_FALSE(Tev::read_whole_double(nullptr, std::locale::classic(), value));
    auto installed = Tev::Testing::installed_locale(german_locale);
    if (!installed)
        GTEST_SKIP() << "no " << german_locale;
    EXPECT_TRUE(Tev::read_whole_double("1.234,5", *installed, value));
    EXPECT_EQ(value, 1234.5);
    // The same text that reads as 1.5 in the classic locale is refused here, since the point is a
    // group separator and one digit is no full group.
    EXPECT_FALSE(Tev::read_whole_double("1.5", *installed, value)) << "no number in German";
}

TEST(StrToDouble, WideTextWithOtherUnits)
{
    // The unit after 42 lies outside ASCII and must simply end the number.
    const char16_t text[] = {u'4', u'2', 0x00E9, 0};
    EXPECT_EQ(Tev::str_to_double(text), 42.0);
    const char16_t digits_elsewhere[] = {0xFF11, 0};  // a full-width one is no digit
    EXPECT_TRUE(std::isnan(Tev::str_to_double(digits_elsewhere)));
}

TEST(StrToDouble, AgreesWithPythonFloat)
{
    // Texts near the limits of exact reading: 9007199254740993 is 2^53 + 1, which no double holds,
    // so the result depends on correct rounding. Others lie at the ends of the range or have more
    // digits than a double keeps.
    std::vector<std::string> texts = {"0.1", "1e23", "8.98846567431158e307", "2.2250738585072014e-308",
                                      "4.9e-324", "123456789012345678901234567890", "0.30000000000000004",
                                      "9007199254740993", "1.7976931348623157e308", "-0.0",
                                      "9007199254740993e-22", "1e22", "1e23", "123456789012345678e-3",
                                      "0.1e-22", "8.98846567431158e-22", "1234567890123456789e-22"};
    unsigned long long state = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 300; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::string text = std::to_string(state % 10000000000ULL);
        // The point may go before the first digit or after the last one, so forms like .5 and 5.
        // are covered too. The exponent runs from -300 to 300.
        int point = int((state >> 20) % (text.size() + 1));
        text.insert(std::size_t(point), ".");
        if (text == ".")
            text = "0";
        text += "e" + std::to_string(int((state >> 40) % 601) - 300);
        texts.push_back(text);
    }
    std::string input;
    for (const auto& t : texts)
        input += t + "\n";
    // Python prints the eight bytes of the double, lowest first, as hex. The comparison is thus
    // one of bits, with neither a tolerance nor a decimal text in between.
    auto result = Tev::Testing::run_python(
        "import sys, struct\n"
        "for line in sys.stdin:\n"
        "    print(struct.pack('<d', float(line)).hex())\n",
        {}, input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    for (const auto& t : texts) {
        std::string want;
        ASSERT_TRUE(std::getline(lines, want));
        double got = Tev::str_to_double(t.c_str());
        // Takes the bytes as they lie in memory, which matches the script's order on a
        // little-endian machine.
        EXPECT_EQ(Tev::Testing::hex_of(&got, sizeof got), want) << t;
    }
}

// A double rounds to the nearest float before anything beyond the largest one
// becomes an infinity: text at the top of the range is the largest float.
TEST(NarrowToFloat, RoundsBeforeTheRangeRule)
{
    constexpr double largest = std::numeric_limits<float>::max();
    constexpr double smallest = std::numeric_limits<float>::denorm_min();
    // The largest float is 2^128 - 2^104, so the next step would be 2^128 and the middle lies
    // 2^103 higher. The last bit of the largest float is odd, and a tie therefore goes up to the
    // infinity.
    constexpr double halfway = largest + 0x1p103;   // ties go to the infinity
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double value;
        uint32_t bits;
    };
    // 3.4028235e38 is slightly above the largest float but below the middle, so it must become the
    // largest float and not an infinity. At the bottom, half the smallest subnormal is a tie
    // between 0 and 1 in the last bit and goes to the even 0.
    const Case cases[] = {
        {"the largest float", largest, 0x7F7FFFFF},
        {"the next double above it", std::nextafter(largest, inf), 0x7F7FFFFF},
        {"the text at the top of the range", 3.4028235e38, 0x7F7FFFFF},
        {"just below halfway to the next step", std::nextafter(halfway, 0.0), 0x7F7FFFFF},
        {"halfway", halfway, 0x7F800000},
        {"far beyond", 1e39, 0x7F800000},
        {"the largest double", std::numeric_limits<double>::max(), 0x7F800000},
        {"the smallest subnormal", smallest, 0x00000001},
        {"the next double above it", std::nextafter(smallest, inf), 0x00000001},
        {"half of it rounds to even", smallest / 2, 0x00000000},
        {"just above half of it", std::nextafter(smallest / 2, inf), 0x00000001},
        {"zero", 0.0, 0x00000000},
        {"an infinity", inf, 0x7F800000},
        {"quiet NaN", std::numeric_limits<double>::quiet_NaN(), 0x7FC00000},
    };
    for (const Case& c : cases) {
        for (double sign : {1.0, -1.0}) {
            SCOPED_TRACE(std::string(c.what) + (sign < 0 ? ", negative" : ""));
            // Rounding must be symmetric, so the negative case expects the same bits with the sign
            // bit added. This holds for zero and NaN as well, because copysign sets their sign
            // too.
            uint32_t want = c.bits | (sign < 0 ? 0x80000000u : 0u);
            // Compares bits and not values, as a value comparison would accept -0 for 0 and refuse
            // every NaN.
            EXPECT_EQ(std::bit_cast<uint32_t>(Tev::narrow_to_float(std::copysign(c.value, sign))), want);
        }
    }
}

// The general form at the precision readable_precision picks reads back as a
// finite number of the value's type (by the C library's own readers), and the
// precision asked for is kept wherever its text already does.
TEST(ReadablePrecision, TheTextAtTheEndsOfTheRangeReadsBack)
{
    constexpr double dmax = std::numeric_limits<double>::max();
    constexpr float fmax = std::numeric_limits<float>::max();
    // Where the asked precision is too small the answer is 17 for a double and 9 for a float,
    // enough digits to give the exact value back. The largest double at 15 digits would be
    // 1.79769313486232e+308, which is beyond the range.
    struct Case {
        const char* what;
        double value;
        bool is_float;
        unsigned precision;
        unsigned expected;
    } cases[] = {
        {"the largest double at 15 digits rounds past it", dmax, false, 15, 17},
        {"at 16 digits as well", dmax, false, 16, 17},
        {"at 17 digits it is exact", dmax, false, 17, 17},
        {"at 3 digits 1.8e+308 is past it", dmax, false, 3, 17},
        {"at 1 digit 2e+308 is past it", dmax, false, 1, 17},
        {"at 2 digits 1.8e+308 is past it", dmax, false, 2, 17},
        {"a double whose 15 digits round below the largest", 1.79769313486231e308, false, 15, 15},
        {"a double whose 15 digits round up, still below the largest", 1.797693134862306e308, false, 15, 15},
        {"1e308", 1e308, false, 15, 15},
        {"the smallest normal double", 2.2250738585072014e-308, false, 15, 15},
        {"an ordinary double", 0.1, false, 15, 15},
        {"the largest float at 7 digits", fmax, true, 7, 7},
        {"at 4 digits 3.403e+38 is past it", fmax, true, 4, 9},
        {"at 8 digits 3.4028235e+38 still reads as the largest", fmax, true, 8, 8},
        {"the largest float's double at 15 digits", fmax, false, 15, 15},
        {"an infinity", inf, false, 15, 15},
        {"NaN", nan, false, 15, 15},
    };
    for (const Case& c : cases) {
        for (double sign : {1.0, -1.0}) {
            SCOPED_TRACE(std::string(c.what) + (sign < 0 ? ", negative" : ""));
            double value = std::copysign(c.value, sign);
            // The cast to float selects the overload for floats. The same number passed as a
            // double has far more room above it and keeps its 15 digits.
            EXPECT_EQ(c.is_float ? Tev::readable_precision(float(value), c.precision)
                                 : Tev::readable_precision(value, c.precision),
                      c.expected);
        }
    }

    // Near the largest numbers, at every precision a text might ask for.
    auto reads_back = [](const std::string& text, bool is_float) {
        // The C readers set errno on a range error but do not clear it on success, so a value left
        // by an earlier call must be removed first.
        errno = 0;
        // A float needs strtof: strtod would accept a text that is finite as a double and yet past
        // the largest float.
        if (is_float)
            return std::isfinite(std::strtof(text.c_str(), nullptr)) && errno != ERANGE;
        return std::isfinite(std::strtod(text.c_str(), nullptr)) && errno != ERANGE;
    };
    std::vector<std::pair<double, bool>> values;
    double d = dmax;
    float f = fmax;
    // Walks 600 neighbouring values down from the largest of each type, the region where rounding
    // a text up can leave the range.
    for (int i = 0; i < 600; ++i, d = std::nextafter(d, 0.0), f = std::nextafter(f, 0.0f)) {
        values.emplace_back(d, false);
        values.emplace_back(f, true);
    }
    for (auto [value, is_float] : values) {
        for (unsigned precision = 1; precision <= 20; ++precision) {
            unsigned chosen = is_float ? Tev::readable_precision(float(value), precision)
                                       : Tev::readable_precision(value, precision);
            std::string asked, written;
            Tev::append_classic_float(asked, value, precision);
            Tev::append_classic_float(written, value, chosen);
            EXPECT_TRUE(reads_back(written, is_float)) << written;
            // A changed precision is allowed only where the asked one gave an unreadable text.
            // Without this check a function that always answered 17 would pass.
            if (chosen != precision) {
                EXPECT_FALSE(reads_back(asked, is_float)) << asked << " was readable";
            }
        }
    }
}

// ---- FP2 and other binary forms -------------------------------------------------

TEST(TextToInteger, AsThe32BitCLibraryReadsThem)
{
    // One text with its three expected results, since the readers differ only in the range at
    // which they stop.
    struct Case {
        const char* text;
        int4 as_long;
        uint4 as_ulong;
        int8 as_int8;
    };
    // Values out of range stick at the nearest limit. The unsigned reader takes a minus as
    // wrapping within 32 bits: -1 gives 4294967295, and -2147483649 gives 2^32 - 2147483649 =
    // 2147483647. A magnitude of 2^32 or more gives the largest value whatever its sign. The
    // smallest limits are written as a difference because their magnitude does not fit the signed
    // type.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"  \t\n42xyz", 42, 42, 42},
        {"+7", 7, 7, 7},
        {"-1", -1, 4294967295u, -1},
        {"- 1", 0, 0, 0},
        {"12 34", 12, 12, 12},
        {"1e3", 1, 1, 1},
        {"2147483647", 2147483647, 2147483647u, 2147483647},
        {"2147483648", 2147483647, 2147483648u, 2147483648ll},
        {"-2147483648", -2147483647 - 1, 2147483648u, -2147483648ll},
        {"-2147483649", -2147483647 - 1, 2147483647u, -2147483649ll},
        {"4294967295", 2147483647, 4294967295u, 4294967295ll},
        {"4294967296", 2147483647, 4294967295u, 4294967296ll},
        {"-4294967296", -2147483647 - 1, 4294967295u, -4294967296ll},
        {"9223372036854775807", 2147483647, 4294967295u, 9223372036854775807ll},
        {"9223372036854775808", 2147483647, 4294967295u, 9223372036854775807ll},
        {"-9223372036854775808", -2147483647 - 1, 4294967295u, -9223372036854775807ll - 1},
        {"-99999999999999999999999", -2147483647 - 1, 4294967295u, -9223372036854775807ll - 1},
        {"00000000000000000000000000017", 17, 17, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tev::text_to_long(c.text), c.as_long) << c.text;
        EXPECT_EQ(Tev::text_to_ulong(c.text), c.as_ulong) << c.text;
        EXPECT_EQ(Tev::text_to_int8(c.text), c.as_int8) << c.text;
    }
    EXPECT_EQ(Tev::text_to_long(nullptr), 0);
}

TEST(Fp2, Decoding)
{
    // The high byte comes first. The top bit is the sign, the next two bits give the decimal
    // places and the low 13 bits the magnitude. 0x407B has places 2 and magnitude 0x7B = 123,
    // hence 1.23; 0xA005 is negative with 1 place and magnitude 5, hence -0.5.
    struct Case {
        unsigned char bytes[2];
        double want;
        const char* what;
    } cases[] = {
        {{0x1F, 0xFF}, inf, "+INF word"},
        {{0x9F, 0xFF}, -inf, "-INF word"},
        {{0x9F, 0xFE}, nan, "NaN word"},
        {{0x40, 0x7B}, double(1.23f), "2 places, magnitude 123"},
        {{0x80, 0x00}, 0.0, "negative zero word gives +0"},
        {{0xE0, 0x00}, 0.0, "negative zero with 3 places gives +0"},
        {{0x1F, 0x3F}, 7999.0, "largest written magnitude"},
        {{0x9F, 0x3F}, -7999.0, "largest negative"},
        {{0x7F, 0x3F}, double(7.999f), "3 places"},
        {{0xA0, 0x05}, -0.5, "negative, 1 place"},
        {{0x1F, 0xFD}, 8189.0, "magnitudes above 7999 still decode"},
    };
    for (const auto& c : cases) {
        double got = Tev::fp2_to_double(c.bytes);
        expect_same(got, c.want, c.what);
        // NaN is left out because it never equals itself. For all others a trip through float must
        // change nothing, so the result is already rounded to single precision.
        if (!std::isnan(got)) {
            EXPECT_EQ(got, double(float(got))) << c.what << ": rounded to single precision";
        }
    }
}

TEST(Fp2, Encoding)
{
    // The expected word is put together from its parts: 0x8000 for the sign, 0x6000, 0x4000 or
    // 0x2000 for 3, 2 or 1 places, and the magnitude. -123.45 with 1 place scales to 1234.5, which
    // rounds to 1235.
    struct Case {
        double value;
        unsigned word;
        const char* what;
    } cases[] = {
        {nan, 0x9FFE, "NaN"},
        {inf, 0x1FFF, "+INF"},
        {-inf, 0x9FFF, "-INF"},
        {7.5, 0x6000 | 7500, "below 8: 3 places"},
        {12345, 0x1F3F, "too large: magnitude 7999, 0 places"},
        {-7999.4, 0x9F3F, "negative beyond the largest"},
        {12.3, 0x4000 | 1230, "below 80: 2 places"},
        {-123.45, 0x8000 | 0x2000 | 1235, "below 800: 1 place, rounded half up"},
        {7998.6, 7999, "below 7999: rounded to a whole"},
        {0.0, 0x6000, "zero"},
        {-0.0, 0x6000, "negative zero is not below 0"},
        {7.9999, 0x6000 | 8000, "rounding up stays within 13 bits"},
    };
    for (const auto& c : cases) {
        // Filled with a pattern first, so a byte the function failed to write would show up in the
        // word.
        unsigned char out[2] = {0xAA, 0xAA};
        Tev::double_to_fp2(out, c.value);
        EXPECT_EQ(unsigned(out[0] << 8 | out[1]), c.word) << c.what;
    }
}

TEST(Fp2, RoundTripKeepsFourSignificantDigits)
{
    // Steps by 0.7 from -8000 to 8000, which passes through all four ranges of decimal places on
    // both sides of zero and a little beyond the largest magnitude.
    for (int i = -80000; i <= 80000; i += 7) {
        double v = i / 10.0;
        unsigned char word[2];
        Tev::double_to_fp2(word, v);
        double back = Tev::fp2_to_double(word);
        double m = std::fabs(v);
        // The step is the value of the last decimal place kept in each range. At 50 it is 0.01, so
        // the result may be off by 0.005; the extra 1e-4 covers the rounding to single precision.
        double step = m < 8 ? 0.001 : m < 80 ? 0.01 : m < 800 ? 0.1 : 1.0;
        if (m >= 7999) {
            EXPECT_EQ(std::fabs(back), 7999.0) << v;
        } else {
            EXPECT_LE(std::fabs(back - v), step / 2 + 1e-4) << v;
        }
    }
}

TEST(BinaryForms, BigEndianReadersAndNativeWriters)
{
    const unsigned char bytes[] = {0xFF, 0xFF, 0xFF, 0xFE};
    // Uses only the first two of the four bytes. The signed and unsigned readers then take the
    // same four bytes as -2 and 0xFFFFFFFE.
    EXPECT_EQ(Tev::be_to_uint2(bytes), 0xFFFFu);
    EXPECT_EQ(Tev::be_to_int4(bytes), -2);
    EXPECT_EQ(Tev::be_to_uint4(bytes), 0xFFFFFFFEu);
    // Four different bytes, so that any change in their order gives another number.
    const unsigned char ordered[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(Tev::be_to_uint4(ordered), 0x12345678u);

    StrBin out;
    Tev::append_native_int2(out, int2(0x1234));
    Tev::append_native_int4(out, -2);
    Tev::append_native_float(out, 1.0f);
    Tev::append_native_double(out, 1.0);
    // The writers append without gaps: 2 + 4 + 4 + 8 = 18 bytes, each value with its lowest byte
    // first as on a little-endian machine. The float 1.0 is 0x3F800000 and the double
    // 0x3FF0000000000000.
    const unsigned char want[] = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F,
                                  0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(out, StrBin(want, sizeof want));
}

TEST(BinaryForms, FinalStorageWordKinds)
{
    // The top bit matters for some words and not for others: 0x1C00 and 0x9C00 are both kind 2,
    // but 0x7F00 is kind 4 while 0xFF00 is kind 3. The order in which the rules are tried
    // therefore decides.
    struct Case {
        unsigned word;
        int kind;
    } cases[] = {
        {0xFC00, 3}, {0xFFFF, 3}, {0xFF00, 3},  // every 0xFFxx word matches the first rule
        {0x7F00, 4}, {0x7F12, 4}, {0x7D00, 7}, {0xFD00, 3}, {0x0000, 1},
        {0x1800, 1}, {0x1C00, 2}, {0x9C00, 2}, {0x3C00, 5}, {0x7E00, 5},
    };
    for (const auto& c : cases) {
        // Splits the word with its high byte first, the order in which the function reads it.
        unsigned char bytes[2] = {static_cast<unsigned char>(c.word >> 8), static_cast<unsigned char>(c.word)};
        EXPECT_EQ(Tev::final_storage_word_type(bytes), c.kind) << std::hex << c.word;
    }
}

// ---- data types ----------------------------------------------------------------

TEST(DataTypes, SizesOfEveryCode)
{
    // By size, as the data-file readers list them.
    const std::vector<std::pair<unsigned, std::vector<unsigned>>> by_size = {
        {1, {1, 4, 10, 11, 16, 17}},
        {2, {2, 5, 7, 19, 21, 30}},
        {3, {15}},
        {4, {3, 6, 8, 9, 12, 20, 22, 24, 26, 27, 31}},
        {6, {13}},
        {8, {14, 18, 23, 25, 28, 29, 32, 33}},
    };
    // Counts the codes listed above: 6 + 6 + 1 + 11 + 1 + 8 = 33. The table is counted separately
    // below, so a code added to only one of them shows.
    unsigned listed = 0;
    for (const auto& [size, codes] : by_size)
        for (unsigned code : codes) {
            EXPECT_EQ(Tev::data_type_size(code), size) << "code " << code;
            EXPECT_TRUE(Tev::is_data_type(code)) << "code " << code;
            ++listed;
        }
    EXPECT_EQ(listed, 33u);
    // The neighbours of the valid range 1 to 33 and one far outside. Unknown codes have size 0 and
    // do not throw.
    for (unsigned code : {0u, 34u, 1000u}) {
        EXPECT_EQ(Tev::data_type_size(code), 0u) << "code " << code;
        EXPECT_FALSE(Tev::is_data_type(code)) << "code " << code;
    }
    unsigned rows = 0;
    // The table has no stored length; a row with code 0 ends it, so that code can never stand for
    // a type.
    for (const Tev::DataTypeInfo* row = Tev::data_type_table(); row->code != 0; ++row) {
        // TevBool8 takes a whole byte or more but carries a single bit of information, the one
        // exception to eight bits per byte.
        EXPECT_EQ(row->bits, row->code == Tev::TevBool8 ? 1u : row->bytes * 8) << row->type_name;
        ++rows;
    }
    EXPECT_EQ(rows, 33u);
    EXPECT_STREQ(Tev::data_type_info(Tev::TevFs4)->type_name, "TevFs4");
    EXPECT_EQ(Tev::data_type_info(Tev::TevAsciiZ)->header_name, nullptr);
    EXPECT_STREQ(Tev::data_type_info(Tev::TevIeee8Lsf)->schema_type, "xsd:double");
}

TEST(DataTypes, FromLoggerCode)
{
    // An unknown logger code such as 99 gives 0, which is no valid type. Logger code 0 is itself
    // known and maps to a type, so a zero argument must not be taken for a missing one.
    struct Case {
        unsigned logger_code, type;
    } cases[] = {{9, Tev::TevIeee4}, {27, Tev::TevBool2}, {28, Tev::TevBool4},
                 {15, Tev::TevFs3},  {99, 0},             {0, Tev::TevInt8}};
    for (const auto& c : cases)
        EXPECT_EQ(Tev::data_type_from_logger_code(c.logger_code), c.type) << "logger code " << c.logger_code;
}

TEST(DataTypes, FromHeaderName)
{
    // Letter case does not matter, and text after a blank is ignored, as in LONG unit. The length
    // comes from the parentheses and may have a blank before it; without a readable number it is
    // 0.
    struct Case {
        const char* name;
        unsigned code, length;
    } cases[] = {
        {"ASCII(16)", 11, 16}, {"ieee4b", 9, 0},     {"IEEE4", 24, 0},  {"IEEE4L", 24, 0},
        {"FP2", 7, 0},         {"SecNano", 23, 0},   {"nsec", 14, 0},   {"IEEE8B", 18, 0},
        {"LONG unit", 20, 0},  {"ASCII( 8)", 11, 8}, {"ASCII(x)", 11, 0}, {"BOOL8", 17, 0},
    };
    for (const auto& c : cases) {
        // Both outputs start at a value no row expects, so a length of 0 must really have been
        // written and cannot be left over.
        uint4 code = 12345, length = 12345;
        Tev::data_type_from_name(c.name, code, length);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(length, c.length) << c.name;
    }
    // The name must begin at the first character and match in full: a leading blank, the shortened
    // IEEE and the extended IEEE44 are all refused.
    for (const char* bad : {"FLOAT", "IEEE", "IEEE44", "", " IEEE4", "(4)"}) {
        uint4 code = 0, length = 0;
        try {
            Tev::data_type_from_name(bad, code, length);
            ADD_FAILURE() << "\"" << bad << "\" did not throw";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Unknown data type specified") << bad;
        }
    }
}

// ---- decimal places ---------------------------------------------------------------

TEST(DecimalPlaces, CompareAtPlaces)
{
    constexpr int8 largest = std::numeric_limits<int8>::max();
    constexpr int8 smallest = std::numeric_limits<int8>::min();
    // Both values are scaled by the places, rounded and subtracted. At 7 places 9e11 becomes 9e18,
    // which fits 64 bits, but its distance to -9e18 does not, so the result sticks at the largest
    // value. At -2 places 1234 and 1249 both round to 12 and count as equal.
    struct Case {
        double a, b;
        int places;
        int sign;  // -1, 0, 1; 2 = largest, -2 = smallest
        bool unordered;
        const char* what;
    } cases[] = {
        {1.00000001, 1.0, 7, 0, false, "differs below the places"},
        {1.0000001, 1.0, 7, 1, false, "differs at the last place"},
        {1.0, 1.0000001, 7, -1, false, "the other way"},
        {0.5, 1.0, 0, 0, false, "0.5 rounds away from zero to 1"},
        {-0.5, -1.0, 0, 0, false, "-0.5 rounds to -1"},
        {1.0, nan, 7, 0, true, "one NaN"},
        {nan, 1.0, 7, 0, true, "NaN first"},
        {nan, nan, 7, 0, false, "two NaNs"},
        {inf, inf, 7, 0, false, "equal infinities"},
        {inf, 5.0, 7, 2, false, "+INF against a number"},
        {-inf, 5.0, 7, -2, false, "-INF against a number"},
        {5.0, inf, 7, -2, false, "a number against +INF"},
        {5.0, -inf, 7, 2, false, "a number against -INF"},
        {inf, -inf, 7, 2, false, "+INF against -INF"},
        {1e300, -1e300, 7, 1, false, "beyond 64 bits: the doubles decide"},
        {1e12, 2e12, 7, -1, false, "both scale beyond 64 bits, yet differ"},
        {2e12, 1e12, 7, 1, false, "the same the other way"},
        {1e12, 1e12, 7, 0, false, "equal beyond 64 bits"},
        {-1e12, -2e12, 7, 1, false, "negative, beyond 64 bits"},
        {5e11, 1e12, 7, -1, false, "one inside the range, one beyond"},
        {9e11, -9e11, 7, 2, false, "difference beyond 64 bits saturates"},
        {1234.0, 1249.0, -2, 0, false, "negative places"},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so the function has to write the flag in
        // every case and not only when it is true.
        bool unordered = !c.unordered;
        int8 r = Tev::compare_at_places(c.a, c.b, c.places, unordered);
        EXPECT_EQ(unordered, c.unordered) << c.what;
        switch (c.sign) {
        case 2: EXPECT_EQ(r, largest) << c.what; break;
        case -2: EXPECT_EQ(r, smallest) << c.what; break;
        // For ordinary differences only the sign is checked, as the size depends on the scaling.
        // The two limits above are compared exactly.
        case 1: EXPECT_GT(r, 0) << c.what; break;
        case -1: EXPECT_LT(r, 0) << c.what; break;
        default: EXPECT_EQ(r, 0) << c.what;
        }
    }
}

TEST(DecimalPlaces, RoundToPlaces)
{
    // 1250 at -2 places scales to 12.5 and rounds away from zero to 13, hence 1300. Outside -7 to
    // 7 places, or when the scaled value would be too large, the value comes back unchanged.
    struct Case {
        double value;
        int places;
        double want;
        const char* what;
    } cases[] = {
        {2.5, 0, 3.0, "half away from zero"},
        {-2.5, 0, -3.0, "negative half"},
        {1234, -2, 1200, "hundreds"},
        {1250, -2, 1300, "hundreds, half"},
        {1.23456789, 8, 1.23456789, "places beyond 7 leave the value"},
        {1.23456789, -8, 1.23456789, "places below -7 leave the value"},
        {1.23456789, 3, 1.235, "three places"},
        {-0.0004, 3, 0.0, "negative value rounding to zero gives +0"},
        {inf, 2, inf, "infinity unchanged"},
        {1e300, 7, 1e300, "too large to scale: unchanged"},
    };
    // The helper compares the sign of zero as well, which is what makes the row with -0.0004
    // demand a positive zero.
    for (const auto& c : cases)
        expect_same(Tev::round_to_places(c.value, c.places), c.want, c.what);
    EXPECT_TRUE(std::isnan(Tev::round_to_places(nan, 2)));
}

TEST(DecimalPlaces, DegreesToRadiansUsesTheShortConstant)
{
    EXPECT_EQ(Tev::degrees_to_radians(180.0), 180.0 * 0.0174532925);
    // Guards the exact constant: with a more precise factor the result would reach M_PI, and
    // values computed here would change in their last digits.
    EXPECT_NE(Tev::degrees_to_radians(180.0), M_PI);
}

} // namespace

namespace {

// The names the data writers use, row by row as the data writers' table
// gives them: code, logger type name (null: none), XML-schema type name.
TEST(DataTypes, NamesForDataWriters)
{
    // A null logger name marks a type that has only a schema name, as code 16 does. Codes 0, 34
    // and 99 are no types and have neither.
    struct Row {
        uint4 code;
        const char* logger;
        const char* xsd;
    } rows[] = {
        {1, "BYTE", "xsd:unsignedByte"},     {2, "USHORT", "xsd:unsignedShort"}, {3, "ULONG", "xsd:unsignedInt"},
        {4, "INT1", "xsd:byte"},             {5, "SHORT", "xsd:short"},          {6, "LONG", "xsd:int"},
        {32, "LONG", "xsd:long"},            {7, "FP2", "xsd:float"},            {15, "IEEE4", "xsd:float"},
        {26, "IEEE4", "xsd:float"},          {27, "IEEE4", "xsd:float"},         {8, "IEEE4", "xsd:float"},
        {9, "IEEE4", "xsd:float"},           {18, "IEEE8", "xsd:double"},        {10, "BOOL", "xsd:boolean"},
        {30, "BOOL", "xsd:boolean"},         {31, "BOOL", "xsd:boolean"},        {17, "BOOL8", "xsd:boolean"},
        {12, "SecNano", "xsd:dateTime"},     {13, "SecNano", "xsd:dateTime"},    {14, "SecNano", "xsd:dateTime"},
        {11, "ASCII", "xsd:string"},         {16, nullptr, "xsd:string"},        {19, "SHORT", "xsd:short"},
        {20, "LONG", "xsd:int"},             {21, "USHORT", "xsd:unsignedShort"}, {22, "ULONG", "xsd:unsignedInt"},
        {23, "SecNano", "xsd:dateTime"},     {24, "IEEE4", "xsd:float"},         {25, "IEEE8", "xsd:double"},
        {33, "LONG", "xsd:long"},            {29, "SecNano", "xsd:dateTime"},    {28, "SecNano", "xsd:dateTime"},
        {0, nullptr, nullptr},               {99, nullptr, nullptr},             {34, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("code " + std::to_string(row.code));
        const char* logger = Tev::data_type_logger_name(row.code);
        const char* xsd = Tev::data_type_xsd_name(row.code);
        // A std::string must not be built from a null pointer, so both sides replace null by the
        // same word. A null against a real name then fails with a readable message.
        EXPECT_EQ(logger ? std::string(logger) : "<none>", row.logger ? row.logger : "<none>");
        EXPECT_EQ(xsd ? std::string(xsd) : "<none>", row.xsd ? row.xsd : "<none>");
    }
    // Every code of the table has its row above.
    for (const Tev::DataTypeInfo* info = Tev::data_type_table(); info->code != 0; ++info) {
        // Runs the other way round from the loop above: each code of the table is looked up among
        // the rows, so a type added there without expected names fails here.
        bool listed = false;
        for (const Row& row : rows)
            listed = listed || row.code == info->code;
        EXPECT_TRUE(listed) << info->type_name;
    }
}

} // namespace
