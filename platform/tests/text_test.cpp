#include "platform/text.h"

#include "testsupport/locale_guard.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cwctype>
#include <sstream>
#include <string>

namespace {

using namespace Tev::Platform;

// The classification of the C locale, for every value a signed or unsigned
// byte can take, whatever locale the process is in.
void expect_c_locale_classification(const char* context)
{
    for (int c = -128; c < 256; ++c) {
        bool ascii = c >= 0 && c < 0x80;
        EXPECT_EQ(is_space(c), ascii && std::isspace(c) != 0) << context << " byte " << c;
        EXPECT_EQ(is_digit(c), ascii && std::isdigit(c) != 0) << context << " byte " << c;
        EXPECT_EQ(is_xdigit(c), ascii && std::isxdigit(c) != 0) << context << " byte " << c;
        EXPECT_EQ(is_alpha(c), ascii && std::isalpha(c) != 0) << context << " byte " << c;
        EXPECT_EQ(is_alnum(c), ascii && std::isalnum(c) != 0) << context << " byte " << c;
        EXPECT_EQ(is_upper(c), ascii && std::isupper(c) != 0) << context << " byte " << c;
        EXPECT_EQ(is_lower(c), ascii && std::islower(c) != 0) << context << " byte " << c;
        EXPECT_EQ(is_print(c), ascii && std::isprint(c) != 0) << context << " byte " << c;
        EXPECT_EQ(to_upper(c), ascii ? std::toupper(c) : c) << context << " byte " << c;
        EXPECT_EQ(to_lower(c), ascii ? std::tolower(c) : c) << context << " byte " << c;
    }
    for (unsigned c = 0; c < 0x10000; ++c) {
        unsigned expected = c < 0x80 ? unsigned(std::toupper(int(c))) : c;
        ASSERT_EQ(to_upper_wide(c), expected) << context << " unit " << c;
        expected = c < 0x80 ? unsigned(std::tolower(int(c))) : c;
        ASSERT_EQ(to_lower_wide(c), expected) << context << " unit " << c;
    }
}

TEST(PlatformText, ClassificationIsTheCLocales)
{
    std::setlocale(LC_ALL, "C");
    expect_c_locale_classification("C locale");
}

TEST(PlatformText, ClassificationIgnoresTheProcessLocale)
{
    Tev::Testing::LocaleGuard guard(Tev::Testing::german_locale);
    if (!guard.available())
        GTEST_SKIP() << "locale " << Tev::Testing::german_locale << " is not installed";
    ASSERT_EQ(std::towupper(0xE9), 0xC9u) << "the locale itself would fold e-acute";
    EXPECT_EQ(to_upper_wide(0xE9), 0xE9u);
    EXPECT_LT(to_upper(static_cast<signed char>('\xE9')), to_upper('A')) << "0xE9 orders below 'A'";
    EXPECT_FALSE(is_space(0xA0));
    EXPECT_FALSE(is_alpha(0xE9));
}

TEST(PlatformText, CaseFoldingOfNamesTouchesOnlyAsciiLetters)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Software\\Maker", "SOFTWARE\\maker", true},
        {"", "", true},
        {"abc", "abcd", false},
        {"\xE9t\xE9", "\xC9T\xC9", false},   // Latin-1 letters keep their case
        {"a[z", "A{Z", false},             // '[' and '{' are not a letter pair
        {"x1_", "X1_", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(equal_no_case(c.a, c.b), c.equal);
        EXPECT_EQ(upper_ascii(c.a) == upper_ascii(c.b), c.equal);
    }
    EXPECT_EQ(upper_ascii("Mixed Case \xE9 1"), "MIXED CASE \xE9 1");
}

// Python's cp1252 codec, with the five bytes it leaves undefined taken as the
// code points of the same value.
TEST(PlatformText, AnsiPageAgreesWithPython)
{
    auto r = Tev::Testing::run_python(
        "print(' '.join('%04x' % ord(bytes([b]).decode('cp1252', errors='ignore') or chr(b)) for b in range(256)))");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::istringstream units(r.out);
    for (int b = 0; b < 256; ++b) {
        std::string hex;
        ASSERT_TRUE(units >> hex);
        char16_t want = char16_t(std::stoi(hex, nullptr, 16));
        EXPECT_EQ(unsigned(ansi_to_unit(static_cast<unsigned char>(b))), unsigned(want)) << "byte " << b;
        unsigned char back = 0;
        EXPECT_TRUE(unit_to_ansi(want, back)) << "byte " << b;
        EXPECT_EQ(back, b) << "byte " << b;
    }
    EXPECT_EQ(ansi_code_page, 1252u);

    unsigned char byte = 0;
    EXPECT_FALSE(unit_to_ansi(0x0100, byte)) << "no byte for A-macron";
    EXPECT_FALSE(unit_to_ansi(0x0080, byte)) << "U+0080 has no byte: 0x80 is the euro sign";
    char16_t out[4];
    ansi_to_utf16("\x80\x9F\xFF", 3, out);
    EXPECT_EQ(std::u16string(out, 3), u"\u20AC\u0178\u00FF");
}

} // namespace
