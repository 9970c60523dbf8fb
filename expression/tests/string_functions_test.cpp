// The string functions: byte counts and 1-based positions, counts and
// starts out of range, ASCII-only case folding and C-locale white space
// whatever the process locale, time stamps, and results too long to make.
#include "expression/string_functions.h"

#include "expression/expression_handler.h"
#include "expression/tests/support/expression_testing.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <string>

using Tev::StrAsc;
using Tev::ZirDate;
using Tev::Expression::ExpressionHandler;
using Tev::Expression::Testing::expect_outcomes;
using Tev::Expression::Testing::expect_stamped_outcomes;
using Tev::Expression::Testing::OutcomeCase;
using Tev::Expression::Testing::outcome;
using Tev::Expression::Testing::wide;

namespace {

// Binds s to a byte string.
Tev::Expression::Testing::Binder string_s(const std::string& bytes)
{
    return [bytes](ExpressionHandler& handler) {
        if (auto s = handler.find_variable(wide("s")))
            s->set_val_str(StrAsc(std::string_view(bytes)), ZirDate());
    };
}

} // namespace

TEST(StringFunctions, LengthsAndParts)
{
    const OutcomeCase cases[] = {
        {"Len($\"abc\")", "int 3"},
        {"Len($\"\")", "int 0"},
        {"Len($\"\u00e9\")", "int 2"},   // bytes, not characters
        {"Len(12.5)", "int 4"},          // the number's text
        {"Len(1/3)", "int 9"},           // 0.3333333
        {"Left($\"abc\", -1)", "string abc"},
        {"Left($\"abc\", 2)", "string ab"},
        {"Left($\"abc\", 10)", "string abc"},
        {"Left($\"abc\", 0)", "string "},
        {"Left($\"abc\", &HFFFFFFFF + 1 + 1)", "string a"},   // the count's low 32 bits
        {"Right($\"abc\", -1)", "string "},
        {"Right($\"abc\", 2)", "string bc"},
        {"Right($\"abc\", 10)", "string abc"},
        {"Mid($\"abcdef\", 0, 2)", "string ab"},
        {"Mid($\"abcdef\", 5, 10)", "string ef"},
        {"Mid($\"abcdef\", 7, 1)", "string "},
        {"Mid($\"abcdef\", 3, -1)", "string cdef"},
        {"Mid($\"abcdef\", -5, 3)", "string abc"},
        {"Mid($\"abcdef\", 2, 0)", "string "},
        {"Mid($\"abcdef\", $\"2\", 2.9)", "string bc"},
        {"Mid(123456, 2, 3)", "string 234"},
        {"StrReverse($\"abc\")", "string cba"},
        {"StrReverse($\"\")", "string "},
        {"Len(StrReverse($\"\u00e9\"))", "int 2"},
    };
    expect_outcomes(cases);
    // Reversed byte by byte: a two-byte character comes out with its bytes swapped.
    ExpressionHandler handler;
    handler.compile(wide("StrReverse($\"\u00e9\")"));
    EXPECT_EQ(handler.evaluate()->get_val_str().to_string(), "\xA9\xC3");
}

TEST(StringFunctions, TrimmingCLocaleWhiteSpace)
{
    const OutcomeCase cases[] = {
        {"Trim(s)", "string "},
        {"LTrim(s)", "string "},
    };
    expect_outcomes(cases, string_s(" \t\n\v\f\r"));
    struct Row {
        const char* text;
        std::string source;
        std::string trimmed;
    } rows[] = {
        {"LTrim(s)", "  a b  ", "a b  "},
        {"RTrim(s)", "  a b  ", "  a b"},
        {"Trim(s)", "\t a b \r\n", "a b"},
        {"Trim(s)", "\xA0x\xA0", "\xA0x\xA0"},   // a no-break space is no white space here
        {"Trim(s)", "x", "x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        ExpressionHandler handler;
        handler.compile(wide(row.text));
        string_s(row.source)(handler);
        EXPECT_EQ(handler.evaluate()->get_val_str().to_string(), row.trimmed);
    }
}

TEST(StringFunctions, Spaces)
{
    const OutcomeCase cases[] = {
        {"Space(3)", "string    "},
        {"Space(0)", "string "},
        {"Space(-3)", "string "},
        {"Space(2.9)", "string   "},
        {"Len(Space(65536))", "int 65536"},
        // More than a result may hold: empty, as when the memory is not there.
        {"Len(Space(1e12))", "int 0"},
        {"Len(Space(2^62))", "int 0"},
        {"Len(Space(INF))", "int 0"},   // read as -1
    };
    expect_outcomes(cases);
}

TEST(StringFunctions, ComparisonIgnoresAsciiCaseOnly)
{
    const OutcomeCase cases[] = {
        {"StrComp($\"abc\", $\"ABC\")", "int 0"},
        {"StrComp($\"ab\", $\"abc\")", "int -1"},
        {"StrComp($\"b\", $\"A\")", "int 1"},
        {"StrComp($\"\", $\"a\")", "int -1"},
        {"StrComp($\"\", $\"\")", "int 0"},
        {"StrComp($\"\u00e9\", $\"z\")", "int -1"},   // bytes from 0x80 up sort first
        {"StrComp($\"\u00e9\", $\"\u00c9\")", "int 1"},   // and do not fold
        {"StrComp(10, 9)", "int -1"},                     // as text
    };
    expect_outcomes(cases);
}

TEST(StringFunctions, ForwardAndBackwardSearch)
{
    const OutcomeCase cases[] = {
        {"InStr(1, $\"Hello\", $\"L\")", "int 3"},
        {"InStr(0, $\"Hello\", $\"o\")", "int 5"},
        {"InStr(-9, $\"Hello\", $\"h\")", "int 1"},
        {"InStr(6, $\"Hello\", $\"o\")", "int 0"},
        {"InStr(5, $\"Hello\", $\"o\")", "int 5"},
        {"InStr(4, $\"Hello\", $\"lo\")", "int 4"},
        {"InStr(5, $\"Hello\", $\"lo\")", "int 0"},   // would run past the end
        {"InStr(1, $\"Hello\", $\"\")", "int 0"},
        {"InStr(1, $\"\", $\"a\")", "int 0"},
        {"InStr(1, $\"ab\", $\"abc\")", "int 0"},
        {"InStr(1, $\"x\u00e9\", $\"\u00c9\")", "int 0"},
        {"InStr(1, 12345, 34)", "int 3"},
        {"InStrRev(0, $\"abcabc\", $\"abc\")", "int 4"},
        {"InStrRev(-1, $\"abcabc\", $\"ABC\")", "int 4"},
        {"InStrRev(5, $\"abcabc\", $\"abc\")", "int 1"},   // the match at 4 would end after 4
        {"InStrRev(7, $\"abcabc\", $\"abc\")", "int 4"},
        {"InStrRev(99, $\"abcabc\", $\"c\")", "int 6"},
        {"InStrRev(3, $\"abc\", $\"abc\")", "int 0"},
        {"InStrRev(4, $\"abc\", $\"abc\")", "int 1"},
        {"InStrRev(0, $\"abc\", $\"\")", "int 0"},
        {"InStrRev(0, $\"abc\", $\"x\")", "int 0"},
    };
    expect_outcomes(cases);
    // The backward search's pattern ends at its first NUL byte; the forward
    // search's does not.
    auto bind = [](ExpressionHandler& handler) {
        handler.find_variable(wide("p"))->set_val_str(StrAsc(std::string_view("b\0zz", 4)), ZirDate());
    };
    EXPECT_EQ(outcome("InStrRev(0, $\"abc\", p)", bind), "int 2");
    EXPECT_EQ(outcome("InStr(1, $\"abc\", p)", bind), "int 0");
}

TEST(StringFunctions, Replacing)
{
    const OutcomeCase cases[] = {
        {"Replace($\"aAa\", $\"a\", $\"b\", 1, 0)", "string bbb"},
        {"Replace($\"aaa\", $\"a\", $\"b\", 2, 1)", "string aba"},
        {"Replace($\"aa\", $\"a\", $\"aa\", 1, 0)", "string aaaa"},   // no endless loop
        {"Replace($\"abab\", $\"ab\", $\"\", 1, -1)", "string "},
        {"Replace($\"abc\", $\"\", $\"x\", 1, 0)", "string abc"},
        {"Replace($\"abc\", $\"c\", $\"x\", 4, 0)", "string abc"},   // start past the end
        {"Replace($\"abc\", $\"c\", $\"x\", 3, 0)", "string abx"},
        {"Replace($\"abc\", $\"b\", $\"x\", -5, 0)", "string axc"},
        {"Replace($\"aaaa\", $\"aa\", $\"b\", 1, 0)", "string bb"},
        {"Replace($\"aaa\", $\"A\", $\"b\", 1, 2)", "string bba"},
        {"Replace(1000, 0, 9, 1, 0)", "string 1999"},
    };
    expect_outcomes(cases);
}

TEST(StringFunctions, ResultsTooLongAreRefusedBeforeTheyAreMade)
{
    // A trillion bytes asked for in a short text.
    EXPECT_EQ(outcome("Len(Replace(Space(1000000), $\" \", Space(1000000), 1, 0))"),
              "MsgExcept: Replace() result is too long");
    // Up to the bound it is made.
    EXPECT_EQ(outcome("Len(Replace(Space(4096), $\" \", Space(4096), 1, 0))"), "int 16777216");
    // A caller's long source may be searched without growing.
    ExpressionHandler handler;
    handler.compile(wide("Len(Replace(s, $\"x\", $\"y\", 1, 0))"));
    // Bound straight into the variable: the source is large enough that
    // copies of it cost the test more than the search does.
    const std::string long_source(Tev::Expression::max_string_result + 10, 'a');
    handler.find_variable(wide("s"))->set_val_str(StrAsc(std::string_view(long_source)), ZirDate());
    EXPECT_EQ(Tev::Expression::Testing::evaluation(handler),
              "int " + std::to_string(Tev::Expression::max_string_result + 10));
}

TEST(StringFunctions, TimeStamps)
{
    auto bind = [](ExpressionHandler& handler) {
        if (auto s = handler.find_variable(wide("s")))
            s->set_val_str("Hello", ZirDate(100));
        if (auto n = handler.find_variable(wide("n")))
            n->set_val_int(2, ZirDate(200));
    };
    const OutcomeCase cases[] = {
        {"Len(s) + n * 0", "int 5 @200"},
        {"Len(s)", "int 5 @100"},
        {"Left(s, n)", "string He @100"},
        {"Right(s, n)", "string lo @100"},
        {"Mid(s, n, n)", "string el @100"},
        {"Trim(s)", "string Hello @100"},
        {"Space(n)", "string    @200"},
        {"StrReverse(s)", "string olleH @100"},
        {"StrComp(s, n)", "int 1 @200"},
        {"InStr(n, s, $\"l\")", "int 3 @200"},
        {"InStr(1, s, n)", "int 0 @0"},   // the start's stamp, a constant's
        {"InStrRev(0, s, $\"l\")", "int 4 @0"},
        {"Replace(s, $\"l\", n, 1, 0)", "string He22o @100"},
    };
    expect_stamped_outcomes(cases, bind);
}

TEST(StringFunctions, SameUnderAGermanOrTurkishProcessLocale)
{
    for (const char* name : {Tev::Testing::german_locale, "tr_TR.UTF-8"}) {
        Tev::Testing::LocaleGuard locale(name);
        if (!locale.available())
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(outcome("InStr(1, $\"FILE\", $\"i\")"), "int 2");
        EXPECT_EQ(outcome("StrComp($\"i\", $\"I\")"), "int 0");
        EXPECT_EQ(outcome("Len(Trim(Space(3)))"), "int 0");
        EXPECT_EQ(outcome("Mid(2.5, 2, 1)"), "string .");
    }
}
