/*
 * Checks the conversions between 8-bit text, UTF-16 text and wxString, and the stream that builds
 * a wxString from text, numbers and single bytes. Results are compared as code points through
 * code_points. The 8-bit cases share one rule: bytes that form UTF-8 are decoded as such, others
 * are read in the ANSI code page.
 */
#include "gui/wx_string.h"

#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <iomanip>

using namespace Tev::Gui;

namespace {

std::u32string code_points(const wxString& text)
{
    std::u32string result;
    for (wxUniChar c : text)
        result += static_cast<char32_t>(c.GetValue());
    return result;
}

} // namespace

TEST(WxString, FromEightBitText)
{
    struct Case {
        const char* name;
        const char* text;
        std::u32string expected;
    };
    // In the last row E9 announces a three-byte sequence but 't' cannot continue it, so the code
    // page decides, and there 80 is the euro sign.
    const Case cases[] = {
        {"empty", "", U""},
        {"ascii", "Logger 7", U"Logger 7"},
        {"two-byte UTF-8", "caf\xC3\xA9", U"caf\u00E9"},
        {"four-byte UTF-8 is one character", "\xF0\x9F\x9B\x88", U"\U0001F6C8"},
        {"not UTF-8: the ANSI code page", "\xE9t\xE9 \x80", U"\u00E9t\u00E9 \u20AC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(code_points(make_wx_string(c.text)), c.expected) << c.name;
        EXPECT_EQ(code_points(make_wx_string(StrAsc(c.text))), c.expected) << c.name;
    }
    EXPECT_TRUE(make_wx_string(static_cast<const char*>(nullptr)).empty());
}

TEST(WxString, SurrogatesPairUpOrBecomeTheReplacementCharacter)
{
    // The two halves combine as 0x10000 + (0x3D << 10) + 0x2C8 = 0x1F6C8.
    const char16_t pair[] = {u'a', 0xD83D, 0xDEC8, u'b', 0};
    EXPECT_EQ(code_points(make_wx_string(StrUni(pair))), U"a\U0001F6C8b");
    const char16_t lone[] = {0xDC00, u'x', 0xD800, 0};
    EXPECT_EQ(code_points(make_wx_string(StrUni(lone))), U"\uFFFDx\uFFFD");
}

TEST(WxString, BackToFoundationStrings)
{
    wxString text = wxString::FromUTF8("caf\xC3\xA9 \xF0\x9F\x9B\x88");
    StrAsc utf8 = make_str_asc(text);
    EXPECT_STREQ(utf8.c_str(), "caf\xC3\xA9 \xF0\x9F\x9B\x88") << "one 4-byte sequence, not two surrogates";
    StrUni wide = make_str_uni(text);
    // Five units up to the space and two for the surrogate pair. It has to stop the test on
    // failure, since the next lines index up to 6.
    ASSERT_EQ(wide.length(), 7u);
    EXPECT_EQ(wide[5], 0xD83D);
    EXPECT_EQ(wide[6], 0xDEC8);
    EXPECT_EQ(code_points(make_wx_string(wide)), code_points(text)) << "round trip";
    EXPECT_EQ(make_str_asc(wxString()).length(), 0u);
}

TEST(OwxStringStream, CollectsRunsAndSingleBytes)
{
    // German uses a decimal comma, so 1234.5 would come out differently if the stream followed the
    // process locale.
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    ASSERT_TRUE(german.available());
    OwxStringStream out(wxString::FromUTF8("start "));
    out << "caf\xC3\xA9 " << 1234.5 << ' ' << std::setw(4) << 7;
    EXPECT_EQ(code_points(out.str()), U"start caf\u00E9 1234.5    7") << "numbers ignore the process locale";
}

TEST(OwxStringStream, BytesOneAtATimeMakeWholeCharacters)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // The third literal is split because \xC3a would be read as a single hex escape. In the last
    // row E2 82 still waits for a third byte, so each byte comes out as a code page character.
    const Case cases[] = {
        {"a two-byte sequence", "\xC3\xA9", U"\u00E9"},
        {"a four-byte sequence", "\xF0\x9F\x9B\x88", U"\U0001F6C8"},
        {"a sequence cut short by ASCII", "\xC3" "a", U"\u00C3a"},
        {"a byte that starts nothing", "\x80!", U"\u20AC!"},
        {"a sequence left open at the end", "x\xE2\x82", U"x\u00E2\u201A"},
    };
    for (const Case& c : cases) {
        OwxStringStream out;
        for (char byte : c.bytes)
            out.put(byte);
        EXPECT_EQ(code_points(out.str()), c.expected) << c.name;
    }

    OwxStringStream mixed;
    mixed.put('\xC3');
    mixed << "\xA9 ok";
    EXPECT_EQ(code_points(mixed.str()), U"\u00E9 ok") << "a run completes a sequence begun byte by byte";
}
