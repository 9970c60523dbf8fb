/*
 * Builds trees of JSON values, writes them to text, parses text into trees and compares exact
 * strings. Small helpers format a value, parse a document into an object, and turn a parse failure
 * into its message, so most tests are tables of input and expected text. Other tests check where a
 * stream stands after a parse, how members are found, converted, copied and removed, and how a
 * file's bytes are written as base64. Python and jq act as independent judges of the output, and
 * randomly edited input checks that a parse either succeeds or raises the one expected exception
 * type.
 */
#include "foundation/json.h"
#include "foundation/exceptions.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"
#include "testsupport/stream_buffers.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace Tev::Json;

// A document larger than the writer's pieces reaches the stream whole and in
// order, numbers, texts needing escapes and a date among the strings.
TEST(JsonWrite, LargeDocumentArrivesWholeAndInOrder)
{
    // The raw pointer stays usable for filling the list after it goes into a handle, because root
    // keeps the array alive.
    Object root;
    auto* list = new Array;
    root.set_property("list", ValueHandle(list));
    std::string expected = "{\"list\": [";
    for (int i = 0; i < 100000; ++i) {
        if (i)
            expected += ',';
        // For i = 3 the element is the number 3.5; for i = 4 it is the text item "4" and a tab,
        // which must come out with \" and \t. The halves are exact in a double and short enough to
        // be written without rounding, so to_string plus ".5" predicts them.
        if (i % 3 == 0) {
            list->push_back(ValueHandle(new Number(i + 0.5)));
            expected += std::to_string(i) + ".5";
        } else {
            std::string text = "item \"" + std::to_string(i) + "\"\t";
            list->push_back(ValueHandle(new String(text.c_str())));
            expected += "\"item \\\"" + std::to_string(i) + "\\\"\\t\"";
        }
    }
    // The last argument is in nanoseconds: 250000000 is a quarter of a second, written as .25 with
    // the trailing zeros dropped.
    list->push_back(ValueHandle(new Date(Tev::ZirDate(2021, 3, 4, 5, 6, 7, 250000000))));
    expected += ",\"2021-03-04T05:06:07.25\"]}";
    // Guards the test itself: with a text under a mebibyte it would no longer show that a large
    // document survives being written in pieces.
    ASSERT_GT(expected.size(), 1u << 20);
    Tev::OStrAscStream out;
    root.format(out, false, 0);
    EXPECT_EQ(std::string(out.str().c_str(), out.str().length()), expected);
    // The same tree also goes to a standard stream, which must receive the same bytes as the
    // library's own.
    std::ostringstream standard;
    root.format(standard, false, 0);
    EXPECT_EQ(standard.str(), expected);
}

std::string write(const ValueBase& value, bool pretty = false)
{
    Tev::OStrAscStream out;
    value.format(out, pretty, 0);
    return out.str().to_string();
}

// Parses a document the way every caller does: an empty object, a buffer
// stream, first character 0 and no counters.
void read(Object& doc, const std::string& text)
{
    Tev::IBuffStream in(text.data(), uint4(text.size()));
    doc.parse(in, 0);
}

// Starts from a fresh object and lets parse exceptions through, so a test that expects success
// fails on the parser's own message.
Object parsed(const std::string& text)
{
    Object doc;
    read(doc, text);
    return doc;
}

// Catches parse_exception alone, so a failure of another type still fails the test. A text that
// parses gives "no error", which equals no expected message and shows up as a mismatch.
std::string error_of(const std::string& text)
{
    try {
        parsed(text);
    } catch (const parse_exception& e) {
        return e.what();
    }
    return "no error";
}

ValueHandle num(double v) { return ValueHandle(new Number(v)); }
ValueHandle str(const char* v) { return ValueHandle(new String(v)); }

// ---- Writing ----------------------------------------------------------------------------------

TEST(JsonWrite, CompactAndPretty)
{
    Object doc;
    doc.set_property("a", num(1));
    auto* list = new Array;
    list->push_back(ValueHandle(new Boolean(true)));
    // An empty handle, holding no value at all, is written as null just like a Null object.
    list->push_back(ValueHandle());
    doc.set_property("b", ValueHandle(list));
    EXPECT_EQ(write(doc), R"({"a": 1,"b": [true,null]})");
    // Each level indents by two spaces, and the closing bracket lines up with the line that opened
    // it.
    EXPECT_EQ(write(doc, true), "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null\n  ]\n}");

    Object empty;
    // An empty container has no line break in compact form, but in pretty form the closing bracket
    // still goes on its own line.
    EXPECT_EQ(write(empty), "{}");
    EXPECT_EQ(write(empty, true), "{\n}");
    EXPECT_EQ(write(Array(), true), "[\n]");
    Tev::OStrAscStream nested;
    // The last argument is the nesting level, not a number of spaces: level 2 puts four spaces
    // before the closing brace. The opening brace is not indented, since a nested object follows
    // its member name on the same line.
    empty.format(nested, true, 2);
    EXPECT_EQ(nested.str().to_string(), "{\n    }");
}

TEST(JsonWrite, Scalars)
{
    // JSON has no numbers for these, so the writer turns them into quoted texts that the number
    // getter can read back.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Numbers are written with up to 15 significant digits and without trailing zeros.
    // 123456789012345678 becomes 1.23456789012346e+17, and 2.2250738585072014e-308 loses its last
    // digits and the zero before them to become 2.2250738585072e-308.
    struct Row {
        ValueHandle value;
        const char* text;
    } rows[] = {
        {num(3), "3"},
        {num(0.1), "0.1"},
        {num(1e20), "1e+20"},
        {num(1e-5), "1e-05"},
        {num(-2.5), "-2.5"},
        {num(123456789012345678.0), "1.23456789012346e+17"},
        // At the ends of the range 15 digits would round past the largest
        // double, a text no reader takes: the digits that read back instead.
        {num(1.7976931348623157e308), "1.7976931348623157e+308"},
        {num(-1.7976931348623157e308), "-1.7976931348623157e+308"},
        {num(1.79769313486231e308), "1.79769313486231e+308"},
        {num(1e308), "1e+308"},
        {num(2.2250738585072014e-308), "2.2250738585072e-308"},
        {num(nan), "\"NAN\""},
        {num(inf), "\"INF\""},
        {num(-inf), "\"-INF\""},
        {ValueHandle(new Boolean(true)), "true"},
        {ValueHandle(new Boolean(false)), "false"},
        {ValueHandle(new Null), "null"},
        {ValueHandle(new Date(Tev::ZirDate(2021, 3, 4, 5, 6, 7, 250000000))), "\"2021-03-04T05:06:07.25\""},
        {ValueHandle(new Date(Tev::ZirDate())), "\"1990-01-01T00:00:00\""},
        {ValueHandle(new Date(Tev::ZirDate(1850, 6, 15))), "\"1850-06-15T00:00:00\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(write(*row.value), row.text);
        // Every number's text reads back (a neighbour where 15 digits round).
        if (row.value->get_type() == type_number) {
            // The cast relies on the type check just above. NaN and the infinities also pass
            // through the parse, but neither comparison below applies to them.
            double written = static_cast<const Number&>(*row.value).get_value();
            Object back = parsed(std::string("{\"n\": ") + row.text + "}");
            // Strictly above 1e308 the value must come back exactly, which covers the rows at the
            // ends of the range; 1e308 itself takes the tolerant branch.
            if (std::isfinite(written) && std::fabs(written) > 1e308) {
                EXPECT_EQ(back.get_property_number("n"), written);
            } else if (std::isfinite(written)) {
                // Rounding to 15 significant digits moves a value by at most 5 parts in 10^15, so
                // a relative tolerance of 1e-14 accepts the rounding and little else.
                EXPECT_NEAR(back.get_property_number("n"), written, std::fabs(written) * 1e-14);
            }
        }
    }
}

TEST(JsonWrite, StringsArePureAscii)
{
    // Code points above U+FFFF are written as two escapes. For U+1F600, subtracting 0x10000 leaves
    // 0xF600; its upper ten bits, 0x3D, give d83d and its lower ten, 0x200, give de00. The
    // over-long form C1 81 carries the bits 1 and 000001, which make 0x41, the letter A.
    struct Row {
        std::string utf8;
        const char* text;
    } rows[] = {
        {"\t\"\x7F", R"("\t\"\u007f")"},
        {std::string("\0\b\f\n\r\x01\x1F", 7), R"("\u0000\b\f\n\r\u0001\u001f")"},
        {"a/b\\c'", R"("a/b\\c'")"},
        {"\xC3\xA9", R"("\u00e9")"},
        {"\xE2\x82\xAC", R"("\u20ac")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        {"\xED\xA0\xBD\xED\xB8\x80", R"("\ud83d\ude00")"},   // the pair as two 3-byte forms
        {"\xE9t\xE9", R"("\u00e9t\u00e9")"},                 // not UTF-8: the ANSI code page
        // Valid sequences before a bad one: the whole text is read in the code page.
        {"a\xC3\xA9 \xE9", R"("a\u00c3\u00a9 \u00e9")"},
        {"\xE2\x82", R"("\u00e2\u201a")"},                     // cut short at the end
        {"\xC1\x81", R"("A")"},                                // an over-long form, read as the wide string reads it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Built with an explicit length, so the row that begins with a zero byte is written whole.
        EXPECT_EQ(write(String(StrAsc(row.utf8.data(), uint4(row.utf8.size())))), row.text);
    }
    Tev::OStrAscStream out;
    // Called directly, the function escapes the text but adds no surrounding quotes; those come
    // from the String value.
    format_string(out, StrUni(u"x\"\u00e9\U0001F600"));
    EXPECT_EQ(out.str().to_string(), R"(x\"\u00e9\ud83d\ude00)");
}

// Names go through the same escaping as string values. Reading the text back must restore the
// original bytes, or a name holding quotes could not be found again after a round trip.
TEST(JsonWrite, MemberNamesAreEscaped)
{
    Object doc;
    doc.set_property("say \"hi\"\\", num(1));
    doc.set_property("caf\xC3\xA9", num(2));
    EXPECT_EQ(write(doc), R"({"say \"hi\"\\": 1,"caf\u00e9": 2})");
    Object back = parsed(write(doc));
    EXPECT_EQ(back.get_property_number("say \"hi\"\\"), 1);
    EXPECT_EQ(back.get_property_number("caf\xC3\xA9"), 2);
}

TEST(JsonWrite, NumbersIgnoreTheStreamLocale)
{
    // German number format uses a decimal comma and groups digits with dots, so 12345.5 could come
    // out as 12.345,5, which is not JSON.
    Tev::Testing::LocaleGuard guard(Tev::Testing::german_locale);
    if (!guard.available())
        GTEST_SKIP() << "German locale not installed";
    std::ostringstream out;
    // The stream gets the locale of its own accord, because a stream formats numbers by its imbued
    // locale.
    out.imbue(std::locale(Tev::Testing::german_locale));
    Object doc;
    doc.set_property("n", num(12345.5));
    doc.format(out, false, 0);
    EXPECT_EQ(out.str(), R"({"n": 12345.5})");
    EXPECT_EQ(parsed(out.str()).get_property_number("n"), 12345.5);
    // Converting a string member to a number must also take the dot as the decimal sign while the
    // guard is in place.
    EXPECT_EQ(parsed(R"({"s": "2.5"})").get_property_number("s"), 2.5);
}

// ---- Reading ------------------------------------------------------------------------------------

TEST(JsonRead, EveryValueKind)
{
    Object doc = parsed(R"( { "o": {"x": {}}, "a": [1, [2, 3], {"y": []}, "s"], "s": "t\u00e9\n\'\/",
        "n": -1.5e3, "t": true, "f": false, "z": null, "e": {}, "ea": [] } )");
    // Fatal, because operator[] adds a missing name instead of failing, and the checks below would
    // then work on empty handles.
    ASSERT_EQ(doc.size(), 9u);
    EXPECT_EQ(doc["o"]->get_type(), type_object);
    // A cast to a reference throws if the value is of another kind, so these lines check the type
    // as well as the size.
    auto& a = dynamic_cast<Array&>(*doc["a"]);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(dynamic_cast<Array&>(*a[1]).size(), 2u);
    EXPECT_EQ(dynamic_cast<Object&>(*a[2]).size(), 1u);
    EXPECT_EQ(doc.get_property_str("s").to_string(), "t\xC3\xA9\n'/");
    EXPECT_EQ(doc.get_property_number("n"), -1500);
    EXPECT_TRUE(doc.get_property_bool("t"));
    EXPECT_FALSE(doc.get_property_bool("f"));
    EXPECT_EQ(doc["z"]->get_type(), type_null);
    EXPECT_TRUE(dynamic_cast<Object&>(*doc["e"]).empty());
    EXPECT_TRUE(dynamic_cast<Array&>(*doc["ea"]).empty());
    // Writing normalises the document: \' and \/ lose their needless backslashes, -1.5e3 becomes
    // -1500, and the layout of the input is gone, while the order of members stays.
    EXPECT_EQ(write(doc), R"({"o": {"x": {}},"a": [1,[2,3],{"y": []},"s"],"s": "t\u00e9\n'/","n": -1500,)"
                          R"("t": true,"f": false,"z": null,"e": {},"ea": []})");
}

TEST(JsonRead, LenientForms)
{
    // The second text is what the parsed tree writes, so it shows the value each loose form was
    // taken for: 007 is read as decimal 7, and .5 gains its leading zero.
    struct Row {
        const char* text;
        const char* rewritten;
    } rows[] = {
        {R"({"a": 1,})", R"({"a": 1})"},            // trailing comma
        {R"({"a": [1,2,]})", R"({"a": [1,2]})"},
        {R"({"a": +5})", R"({"a": 5})"},
        {R"({"a": .5, "b": 1., "c": 007})", R"({"a": 0.5,"b": 1,"c": 7})"},
        {R"({"a": 1E2, "b": 2e-2, "c": 3e+0})", R"({"a": 100,"b": 0.02,"c": 3})"},
        {R"({"a": -.})", R"({"a": 0})"},            // unreadable number text keeps 0
        {R"({"a": .e5, "b": -.E-400})", R"({"a": 0,"b": 0})"}, // exponent digits alone do not read
        {R"({"a": 1e-400})", R"({"a": 0})"},        // too small for a double: the nearest, 0
        {R"({"a":1,"a":2})", R"({"a": 1,"a": 2})"}, // duplicates kept
        {R"({"a": [1]   })", R"({"a": [1]})"},
        {"{\"a\"\n:\ttrue\r\n}", R"({"a": true})"},
        {"{\"raw\": \"\xC3\xA9\x01\"}", R"({"raw": "\u00e9\u0001"})"},
        {R"({"a": {"b": {"c": [[[]]]}}})", R"({"a": {"b": {"c": [[[]]]}}})"},
        {R"({"a": 1} trailing junk is never read)", R"({"a": 1})"},
        {R"(  {"sur": "\ud83d\ude00"})", R"({"sur": "\ud83d\ude00"})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(write(parsed(row.text)), row.rewritten);
    }
    // Numbers longer than any written (leading and trailing zeros, more
    // digits than a double holds) read as their values.
    std::string zeros(80, '0');
    // A 1 with 80 zeros is 1e+80. After 80 zeros behind the point, the 2 stands in the 81st place,
    // which gives 2.5e-81. The tail of the third number is far below a double's precision, so it
    // reads as 1, times 100.
    EXPECT_EQ(write(parsed("{\"a\": 1" + zeros + ", \"b\": 0." + zeros + "25, \"c\": " + zeros +
                           "1.00000000000000000000000000001e2}")),
              R"({"a": 1e+80,"b": 2.5e-81,"c": 100})");
    // A unicode escape is stored as UTF-8, one unit at a time.
    EXPECT_EQ(parsed(R"({"e": "\u00E9"})").get_property_str("e").to_string(), "\xC3\xA9");
    // Half of a surrogate pair is kept rather than refused: D83D goes into the three-byte pattern
    // as ED, A0, BD. A full pair is therefore stored as two such forms, which the writer turns
    // back into two escapes.
    EXPECT_EQ(parsed(R"({"e": "\ud83d"})").get_property_str("e").to_string(), "\xED\xA0\xBD");
}

TEST(JsonRead, ErrorTexts)
{
    // The message depends on which value is being read when the input goes wrong. "[1, 2" fails in
    // the number, still waiting for its terminator, while "[1, \"x\"" fails in the array, since a
    // string ends at its own quote. 1.79769313486232e+308 is just above the largest double, and
    // 400 nines after the point with e309 come to nearly 1e309, so both are out of range. The run
    // of opening braces fails at its second character, where a name is due, long before depth
    // matters.
    struct Row {
        std::string text;
        const char* message;
    } rows[] = {
        // object
        {"{\"a\": \"x\"", "premature end of object input"},
        {"", "premature end of object input"},
        {"x{}", "opening brace not found"},
        {"{\"a", "a value name was not terminated"},
        {"{\"a\\x\": 1}", "a value name was not terminated"},
        {"{,}", "value name not found"},
        {"{a: 1}", "value name not found"},
        {"{\"a\" 1}", "error before value: a"},
        {"{\"name\":}", "invalid value type for: name"},
        {"{\"name\": x}", "invalid value type for: name"},
        {"{\"a\": 1 \"b\": 2}", "invalid post-value termination"},
        {"{\"a\": \"x\" \"b\": 2}", "invalid post-value termination"},
        // array
        {"{\"a\": [1, \"x\"", "invalid array syntax"},
        {"{\"a\": [1, 2", "syntax error parsing a number"},  // a number needs a terminator
        {"{\"a\": [,]}", "invalid character between array values"},
        {"{\"a\": [1 2]}", "invalid character following array values"},
        {"{\"a\": [\"x\" 2]}", "invalid character following array values"},
        // string
        {"{\"a\": \"abc", "improperly terminated string value"},
        {"{\"a\": \"\\", "improperly terminated string value"},
        {"{\"a\": \"\\u12", "improperly terminated string value"},
        {"{\"a\": \"\\x\"}", "invalid escape sequence in a string"},
        {"{\"a\": \"\\u12G4\"}", "invalid unicode sequence in a string"},
        // number
        {"{\"a\": 12", "syntax error parsing a number"},
        {"{\"a\": -}", "invalid character following the numeric sign"},
        {"{\"a\": 1x}", "invalid character within the integer portion of a number"},
        {"{\"a\": 1.2.3}", "invalid character within the fractional part of a number"},
        {"{\"a\": 1e}", "invalid character within the exponent of a number"},
        {"{\"a\": 1e+}", "invalid character within a number exponent"},
        {"{\"a\": 1e5x}", "invalid character within a number exponent"},
        {"{\"a\": 1:}", "invalid character within the integer portion of a number"},
        // Beyond a double no value stands for the number: not a silent 0.
        {"{\"a\": 1e400}", "number beyond the range of a double"},
        {"{\"a\": [-1e400]}", "number beyond the range of a double"},
        {"{\"a\": 1.79769313486232e+308}", "number beyond the range of a double"},
        {"{\"a\": ." + std::string(400, '9') + "e309}", "number beyond the range of a double"},
        // boolean and null
        {"{\"a\": tru}", "invalid boolean syntax"},
        {"{\"a\": falsey}", "invalid boolean syntax"},
        {"{\"a\": tr", "invalid boolean syntax"},
        {"{\"a\": nul}", "invalid null syntax"},
        {"{\"a\": nullx}", "invalid null syntax"},
        {"{\"a\": nu", "invalid null syntax"},
        // nesting
        {"{\"a\": " + std::string(100000, '['), "values nested too deeply"},
        {std::string(100000, '{'), "value name not found"},
    };
    for (const auto& row : rows) {
        // Some texts are 100000 characters long, so the trace shows only their start.
        SCOPED_TRACE(row.text.substr(0, 40));
        // Without counters the message carries no position; the form with one is checked in the
        // test of the position counters.
        EXPECT_EQ(error_of(row.text), std::string("JSON Parsing Exception: ") + row.message);
    }
    // Each level here is an object inside a member, so the depth limit has to count objects as
    // well as arrays. It must raise an exception before the recursion uses up the stack.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "{\"a\":";
    EXPECT_EQ(error_of(deep), "JSON Parsing Exception: values nested too deeply");
}

// Errors that only a value parsed on its own can raise.
TEST(JsonRead, ValueErrorTexts)
{
    // The char is the one the caller has already taken from the stream, and 0 means that none was
    // taken. An Array given 0 reads its own first character, as the second row shows, whereas a
    // String refuses 0 even with a quote waiting in the stream.
    struct Row {
        ValueBase* value;
        char first;
        std::string text;
        const char* message;
    } rows[] = {
        {new Array, 'x', "", "invalid character preceding an array"},
        {new Array, 0, "x", "invalid character preceding an array"},
        {new String, 0, "\"a\"", "invalid string syntax"},
        {new String, ' ', " x\"", "invalid character preceding a string value."},
        {new Number, 'x', "1 ", "invalid start of number"},
        {new Number, ' ', " x", "invalid character preceding a number"},
        {new Boolean, 'x', "true ", "invalid character before a boolean"},
        {new Null, 'x', "null ", "invalid null syntax"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // The handle takes over the value made in the table and frees it at the end of the round,
        // also when parse throws.
        ValueHandle owner(row.value);
        Tev::IBuffStream in(row.text.data(), uint4(row.text.size()));
        try {
            row.value->parse(in, row.first);
            // Reached only if parse returns normally; without it a row that raised nothing would
            // pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const parse_exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("JSON Parsing Exception: ") + row.message);
        }
    }
    // Entered with white space, the values skip it first.
    std::string text = "  \"s\" ";
    Tev::IBuffStream in(text.data(), uint4(text.size()));
    String s;
    // The result is the last character taken. A string ends at its own quote and returns that,
    // while a word such as null must read one character further to know that it has ended, and
    // returns that one.
    EXPECT_EQ(s.parse(in, ' '), '"');
    EXPECT_EQ(s.get_value().to_string(), "s");
    std::string word = "  null,";
    Tev::IBuffStream word_in(word.data(), uint4(word.size()));
    Null null_value;
    EXPECT_EQ(null_value.parse(word_in, ' '), ',');
    Date date;
    // A Date hands back the character it was given. The Null before it has used up word_in, so the
    // q cannot have come from the stream.
    EXPECT_EQ(date.parse(word_in, 'q'), 'q');
}

TEST(JsonRead, PositionCounters)
{
    std::string text = "{\n  \"a\": 1,\n  \"b\": tru }";
    Tev::IBuffStream in(text.data(), uint4(text.size()));
    Object doc;
    // Passing both counters is what puts the position into the message; the caller owns them and
    // starts them at 0.
    uint4 row = 0, column = 0;
    try {
        doc.parse(in, 0, &row, &column);
        ADD_FAILURE() << "no error";
    } catch (const parse_exception& e) {
        // Two line ends come before the failure, hence row 3. The word breaks off at the blank
        // after tru, the eleventh character of its line, and the column reported is one past it.
        EXPECT_STREQ(e.what(), "JSON Parsing Exception at (3, 12): invalid boolean syntax");
    }
    // Members read before the failure stay.
    EXPECT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc.get_property_number("a"), 1);

    // Line ends inside a string count as any other.
    std::string in_string = "{\"a\": \"x\ny\",\n \"b\": 1x}";
    Tev::IBuffStream second(in_string.data(), uint4(in_string.size()));
    // This text has one line end inside the string and one between the members, so row 3 proves
    // that both were counted. The x is the eighth character of the last line and is reported as
    // column 9.
    row = column = 0;
    try {
        doc.parse(second, 0, &row, &column);
        ADD_FAILURE() << "no error";
    } catch (const parse_exception& e) {
        EXPECT_STREQ(e.what(), "JSON Parsing Exception at (3, 9): invalid character within the integer portion of a number");
    }
}

// However the stream's buffer hands out its bytes, the document reads the
// same and the stream stands right after the closing brace, as with get();
// reading on past the end leaves the stream as get() leaves it.
TEST(JsonRead, AnyStreamBufferAndWhereTheStreamStands)
{
    std::string text = "{\"name\": \"caf\xC3\xA9 \\\"q\\\" \\u00e9\", \"list\": [1.5, -2e3, true, null, {}],"
                       " \"long\": \"" + std::string(5000, 'x') + "\"}";
    // Comparing against a parse from memory shows only that the streams agree with it. The fixed
    // start checked below pins down the actual content, so a mistake common to all readers would
    // show too.
    const std::string expected = write(parsed(text));
    const std::string start = R"({"name": "caf\u00e9 \"q\" \u00e9","list": [1.5,-2000,true,null,{}],"long": "xxx)";
    ASSERT_EQ(expected.substr(0, start.size()), start);
    // Each kind of stream needs its own way to fetch what is left, so that part comes in as a
    // function. It runs last, because fetching the rest may itself set the stream's end-of-file
    // flag.
    auto check = [&](std::istream& in, const std::function<std::string()>& rest, const std::string& which) {
        SCOPED_TRACE(which);
        Object doc;
        EXPECT_EQ(doc.parse(in), '}');
        EXPECT_EQ(write(doc), expected);
        EXPECT_TRUE(in.good());
        // The blank must still be there: the parser may take the closing brace and nothing after
        // it.
        EXPECT_EQ(rest(), " tail");
    };
    std::string source = text + " tail";
    std::istringstream string_stream(source);
    check(string_stream, [&] { return string_stream.str().substr(std::size_t(string_stream.tellg())); }, "string stream");
    Tev::Testing::TrickleBuffer trickle(source);
    std::istream trickling(&trickle);
    // The text holds no zero byte, so using one as the delimiter makes getline take everything up
    // to the end.
    check(trickling, [&] { std::string r; std::getline(trickling, r, '\0'); return r; }, "one byte a refill");
    Tev::Testing::UnbufferedBuffer unbuffered(source);
    std::istream unbuffered_stream(&unbuffered);
    check(unbuffered_stream, [&] { return unbuffered.rest(); }, "no get area");

    // Values one after another from one stream: each starts where the last
    // one's terminator was taken.
    std::string values = "12 \"s\" true,";
    Tev::IBuffStream in(values.data(), uint4(values.size()));
    Number n;
    String s;
    // Starts as false, so the final check for true proves that the value was really read.
    Boolean b(false);
    // The number takes the blank after 12 as its terminator and returns it. That blank is handed
    // to the string, which reads on to its closing quote. The next blank is still in the stream
    // and is taken by hand into c; then the t is taken and passed as the first character of true,
    // and the comma ends the word.
    EXPECT_EQ(n.parse(in), ' ');
    EXPECT_EQ(s.parse(in, ' '), '"');
    char c = 0;
    EXPECT_TRUE(in.get(c));
    EXPECT_EQ(b.parse(in, char(in.get())), ',');
    EXPECT_EQ(n.get_value(), 12);
    EXPECT_EQ(s.get_value().to_string(), "s");
    EXPECT_TRUE(b.get_value());
    EXPECT_EQ(c, ' ');

    // Past the end, as get() leaves it: end of file and failure.
    std::string cut = "{\"a\": [1";
    // The input ends inside a number, so the parser has to ask for a character that is not there.
    // That sets both the end-of-file and the failure flag, as a plain get() would.
    Tev::IBuffStream short_in(cut.data(), uint4(cut.size()));
    Object doc;
    EXPECT_THROW(doc.parse(short_in), parse_exception);
    EXPECT_TRUE(short_in.eof());
    EXPECT_TRUE(short_in.fail());
}

// A failure deep inside keeps the members read before the value that failed
// (a value joins its container once it is read whole), and the next
// document starts afresh at every level.
TEST(JsonRead, FailureInsideNestedContainersThenAnotherDocument)
{
    Object doc;
    // The bad x sits inside y, inside an object, inside list. None of these was complete, so none
    // is attached, and z is never reached; only a remains.
    EXPECT_THROW(read(doc, R"({"a": 1, "list": [2, {"x": 3, "y": [4, 5, x]}], "z": 6})"), parse_exception);
    ASSERT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc.get_property_number("a"), 1);

    // Reuses the object that has just failed. A member left over from the first document would
    // make the size 2.
    read(doc, R"({"b": [7, {"c": [8]}]})");
    ASSERT_EQ(doc.size(), 1u);
    auto& again = dynamic_cast<Array&>(*doc["b"]);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(dynamic_cast<Array&>(*dynamic_cast<Object&>(*again[1])["c"]).size(), 1u);
}

TEST(JsonRead, ParsingClearsFirst)
{
    Object doc;
    doc.set_property("old", num(1));
    read(doc, R"({"new": 2})");
    EXPECT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc.find("old"), doc.end());
}

// ---- Members and conversions -----------------------------------------------------------------------

TEST(JsonObject, Lookup)
{
    // Look-up ignores case and returns the first match, so asking for A finds a. Both members are
    // still kept, in their order.
    Object doc = parsed(R"({"a": 1, "A": 2})");
    EXPECT_EQ(doc.size(), 2u);
    EXPECT_EQ(doc.get_property_number("a"), 1);
    EXPECT_EQ(doc.get_property_number("A"), 1);
    EXPECT_EQ(doc.find("aa"), doc.end());

    // Only the value is replaced. The member keeps its own spelling a, as the written text further
    // down shows.
    doc.set_property("A", num(5));            // replaces the first match
    EXPECT_EQ(doc.get_property_number("a"), 5);
    // The false turns off the search for an existing member, which is how a second member of the
    // same name comes about.
    doc.set_property("a", num(6), false);     // appends
    EXPECT_EQ(doc.size(), 3u);
    // Unlike the getters, operator[] inserts a missing name with an empty handle. The reference it
    // returns can then be assigned, as done below.
    EXPECT_TRUE(doc["missing"].is_null());    // added empty
    EXPECT_EQ(doc.size(), 4u);
    EXPECT_EQ(write(doc), R"({"a": 5,"A": 2,"a": 6,"missing": null})");
    doc["missing"] = str("here");
    EXPECT_EQ(doc.get_property_str("MISSING").to_string(), "here");
    doc.clear();
    EXPECT_TRUE(doc.empty());
}

// Returns the message if the expected type was thrown. Another standard exception is reported with
// a prefix and no exception as a fixed text, so one string comparison checks both the type and the
// message.
template <typename Exception>
std::string thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("wrong exception: ") + e.what();
    }
    return "no exception";
}

TEST(JsonObject, Getters)
{
    // One member for each kind of source value; each getter below is run against several of them
    // to fix its conversion rules.
    Object doc = parsed(R"({"n": 2.5, "t": true, "f": false, "s": "12.5", "inf": "-INF", "nan": "NAN",
        "z": null, "o": {}, "a": [], "upper": "TRUE", "one": "1", "w": "yes", "zero": 0,
        "iso": "2021-03-04T05:06:07.25", "ns": 1500000000, "big": 1e300})");
    doc.set_property("d", ValueHandle(new Date(Tev::ZirDate(2021, 3, 4))));
    // Present but without a value. This is different from the null member z: a getter that follows
    // the empty handle throws, while null converts.
    doc.set_property("empty", ValueHandle());

    EXPECT_EQ(doc.get_property_number("n"), 2.5);
    // True converts to -1, not 1, so code that adds up or compares such numbers must allow for the
    // sign.
    EXPECT_EQ(doc.get_property_number("t"), -1.0);
    EXPECT_EQ(doc.get_property_number("f"), 0.0);
    EXPECT_EQ(doc.get_property_number("s"), 12.5);
    EXPECT_EQ(doc.get_property_number("inf"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(doc.get_property_number("nan")));
    EXPECT_TRUE(std::isnan(doc.get_property_number("z")));
    // A text that is no number gives NaN without an exception. Exceptions are for containers,
    // dates, missing names and empty handles.
    EXPECT_TRUE(std::isnan(doc.get_property_number("w")));
    EXPECT_EQ(thrown<std::invalid_argument>([&] { doc.get_property_number("a"); }), "property not convertable");
    EXPECT_EQ(thrown<std::invalid_argument>([&] { doc.get_property_number("o"); }), "property not convertable");
    EXPECT_EQ(thrown<std::out_of_range>([&] { doc.get_property_number("x"); }), "property not found");
    EXPECT_EQ(thrown<Tev::SharedPtrException<ValueBase>>([&] { doc.get_property_number("empty"); }),
              "attempt to reference null pointer of type class Tev::Json::ValueBase");
    // A Date is no number, as a container is not.
    EXPECT_EQ(thrown<std::invalid_argument>([&] { doc.get_property_number("d"); }), "property not convertable");

    // Values other than strings come back as their JSON text, so null gives the four letters and
    // an empty array its brackets. A Date is refused.
    EXPECT_EQ(doc.get_property_str("n").to_string(), "2.5");
    EXPECT_EQ(doc.get_property_str("t").to_string(), "true");
    EXPECT_EQ(doc.get_property_str("z").to_string(), "null");
    EXPECT_EQ(doc.get_property_str("a").to_string(), "[]");
    EXPECT_EQ(doc.get_property_str("s").to_string(), "12.5");
    EXPECT_THROW(doc.get_property_str("d"), std::bad_cast);
    EXPECT_EQ(thrown<std::out_of_range>([&] { doc.get_property_str("x"); }), "property not found");

    EXPECT_EQ(doc.get_property_date("iso"), Tev::ZirDate(2021, 3, 4, 5, 6, 7, 250000000));
    EXPECT_EQ(doc.get_property_date("d"), Tev::ZirDate(2021, 3, 4));
    // A plain number is taken as a count of nanoseconds: 1500000000 is one and a half seconds. A
    // number too large for the count is held at the largest one instead of wrapping, as 1e300
    // shows.
    EXPECT_EQ(doc.get_property_date("ns").get_count(), 1500000000);
    EXPECT_EQ(doc.get_property_date("big").get_count(), std::numeric_limits<int8>::max());
    EXPECT_EQ(thrown<Tev::MsgExcept>([&] { doc.get_property_date("w"); }), "Unknown date format");
    EXPECT_EQ(thrown<std::invalid_argument>([&] { doc.get_property_date("t"); }), "property not convertable");
    EXPECT_EQ(thrown<std::out_of_range>([&] { doc.get_property_date("x"); }), "property not found");

    // The one getter here that does not throw for a missing name: absence counts as false. Numbers
    // are true unless zero, the texts TRUE and 1 count as true, and other texts, null, containers
    // and dates give false. An empty handle still throws.
    EXPECT_FALSE(doc.get_property_bool("x"));
    EXPECT_TRUE(doc.get_property_bool("t"));
    EXPECT_TRUE(doc.get_property_bool("n"));
    EXPECT_FALSE(doc.get_property_bool("zero"));
    EXPECT_TRUE(doc.get_property_bool("upper"));
    EXPECT_TRUE(doc.get_property_bool("one"));
    EXPECT_FALSE(doc.get_property_bool("w"));
    EXPECT_FALSE(doc.get_property_bool("z"));
    EXPECT_FALSE(doc.get_property_bool("o"));
    EXPECT_FALSE(doc.get_property_bool("d")) << "a Date is one of the other types";
    EXPECT_THROW(doc.get_property_bool("empty"), Tev::SharedPtrException<ValueBase>);
}

// The round trip changes the type of the member from number to string. Code that asks for the
// number still gets NaN, but code that looks at the type sees the difference.
TEST(JsonObject, NanReadsBackAsStringThatConverts)
{
    Object doc;
    doc.set_property("v", num(std::numeric_limits<double>::quiet_NaN()));
    Object back = parsed(write(doc));
    EXPECT_EQ(back["v"]->get_type(), type_string);
    EXPECT_TRUE(std::isnan(back.get_property_number("v")));
}

TEST(JsonObject, CloneIsDeep)
{
    Object doc = parsed(R"({"a": [1, {"b": "c"}], "d": true})");
    // A date made from 7 alone lies seven nanoseconds after the start of 1990, so the copy's text
    // also shows that the full precision is kept.
    doc.set_property("when", ValueHandle(new Date(Tev::ZirDate(7))));
    // clone() returns a plain pointer that the caller must free, so it goes straight into a
    // handle.
    ValueHandle copy(doc.clone());
    EXPECT_EQ(write(*copy), write(doc));
    // Empties the array in the original. A copy that shared its children would now show an empty
    // list.
    dynamic_cast<Array&>(*doc["a"]).clear();
    EXPECT_EQ(write(*copy), R"({"a": [1,{"b": "c"}],"d": true,"when": "1990-01-01T00:00:00.000000007"})");

    auto* with_hole = new Array;
    with_hole->push_back(ValueHandle());
    Object holder;
    holder.set_property("h", ValueHandle(with_hole));
    // Writing accepts an empty handle as null, but cloning has to follow it and throws. The delete
    // only matters if clone() returns after all, so that the failed check does not leak.
    EXPECT_THROW(delete holder.clone(), Tev::SharedPtrException<ValueBase>);
}

// ---- Cross-checks with Python's json and jq ------------------------------------------------------

// A varied corpus from Python (ensure_ascii output, compact and indented):
// we read each document and write it compact and pretty; Python reads our
// texts back to the same value, and jq normalises ours and Python's alike.
TEST(JsonCrossCheck, PythonCorpusRoundTrips)
{
    if (!Tev::Testing::have_program("python3"))
        GTEST_SKIP() << "python3 missing";
    // The fixed seed keeps the corpus repeatable. Numbers have at most 15 significant digits,
    // because the writer keeps no more and longer ones would not compare equal. Each document is
    // printed twice, compact and indented, and ends with 0x1E. That byte cannot occur within a
    // document, since JSON output escapes control characters inside strings.
    auto corpus = Tev::Testing::run_python(R"(
import json, random, sys
rng = random.Random(1115)
def text():
    pool = ['a', 'Z', ' ', '"', '\\', '/', '\n', '\t', '\x00', '\x1f', '\x7f', '\u00e9', '\u20ac',
            '\ud7ff', '\ue000', '\uffff', '\U0001F600', '\U0010FFFF', "'", '{', ']', ',', ':']
    return ''.join(rng.choice(pool) for _ in range(rng.randint(0, 12)))
def number():
    kind = rng.randint(0, 4)
    if kind == 0: return rng.randint(-10**15 + 1, 10**15 - 1)
    if kind == 1: return float('%.12g' % rng.uniform(-1e6, 1e6))
    if kind == 2: return float('%.15g' % (rng.uniform(1, 10) * 10.0 ** rng.randint(-300, 300)))
    if kind == 3: return rng.choice([0, -0.0, 0.5, 1e-5, 1e20, 1e21, 123456789012345])
    return -float('%.9g' % rng.random())
def value(depth):
    kind = rng.randint(0, 7 if depth < 5 else 4)
    if kind == 0: return None
    if kind == 1: return rng.random() < 0.5
    if kind == 2: return number()
    if kind in (3, 4): return text()
    if kind == 5: return [value(depth + 1) for _ in range(rng.randint(0, 4))]
    return obj(depth + 1)
def obj(depth):
    return {text(): value(depth) for _ in range(rng.randint(0, 5))}
docs = [obj(0) for _ in range(300)]
for d in docs:
    sys.stdout.write(json.dumps(d, ensure_ascii=True) + '\x1e')
    sys.stdout.write(json.dumps(d, ensure_ascii=True, indent=2) + '\x1e')
)");
    ASSERT_EQ(corpus.exit_code, 0) << corpus.err;
    std::vector<std::string> python_texts;
    std::string ours;
    std::istringstream in(corpus.out);
    for (std::string doc; std::getline(in, doc, '\x1e');) {
        SCOPED_TRACE(doc.substr(0, 80));
        Object parsed_doc;
        // Fatal, because a document left out here would shift the pairing by position that the
        // checks below rely on.
        ASSERT_NO_THROW(read(parsed_doc, doc));
        python_texts.push_back(doc);
        // The document has already been added, so the size is odd for Python's compact form and
        // even for its indented form, and each is written back in the matching layout.
        ours += write(parsed_doc, python_texts.size() % 2 == 0) + '\x1e';
    }
    // 300 documents in two forms each. This also catches a corpus that was cut short but whose
    // lines all parsed.
    ASSERT_EQ(python_texts.size(), 600u);
    // The cast is needed where char is signed: a byte such as 0xC3 would be negative there and
    // pass as less than 0x80.
    for (char c : ours)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "not pure ASCII";

    std::string both;
    for (std::size_t i = 0; i < python_texts.size(); ++i)
        both += python_texts[i] + '\x1e';
    // A 0x1D byte splits the input into Python's texts and ours. Every text ends with 0x1E, so
    // splitting leaves an empty last piece, which [:-1] drops. The loaded values are compared
    // rather than the texts, so layout and the spelling of numbers make no difference.
    auto check = Tev::Testing::run_python(R"(
import json, sys
python, ours = sys.stdin.read().split('\x1d')
python = python.split('\x1e')[:-1]
ours = ours.split('\x1e')[:-1]
assert len(python) == len(ours), (len(python), len(ours))
bad = 0
for i, (p, o) in enumerate(zip(python, ours)):
    if json.loads(p) != json.loads(o):
        bad += 1
        if bad < 5: print('document', i, 'differs:', p[:200], '|', o[:200])
print('differences', bad)
)",
                                           {}, both + '\x1d' + ours);
    ASSERT_EQ(check.exit_code, 0) << check.err;
    EXPECT_EQ(check.out, "differences 0\n");

    // By now the comparison in Python has run, so a missing jq gives up only the second opinion.
    if (!Tev::Testing::have_program("jq"))
        GTEST_SKIP() << "jq missing";
    std::string python_stream, our_stream;
    std::istringstream ours_in(ours);
    std::size_t i = 0;
    for (std::string doc; std::getline(ours_in, doc, '\x1e'); ++i) {
        python_stream += python_texts[i] + "\n";
        our_stream += doc + "\n";
    }
    // The -S option sorts the keys and -c prints one document a line. With both sides put through
    // the same program, any difference left in the output is a difference in content.
    auto jq_python = Tev::Testing::run_process({"jq", "-S", "-c", "."}, python_stream);
    auto jq_ours = Tev::Testing::run_process({"jq", "-S", "-c", "."}, our_stream);
    ASSERT_EQ(jq_python.exit_code, 0) << jq_python.err;
    ASSERT_EQ(jq_ours.exit_code, 0) << jq_ours.err;
    EXPECT_EQ(jq_ours.out, jq_python.out);
}

// ---- Hostile input --------------------------------------------------------------------------------

// Mutations of a valid document either parse or raise parse_exception; what
// parses writes text that parses again to the same text.
TEST(JsonRead, MutatedInputNeverCrashes)
{
    // Holds every kind of value, an escape, nesting and empty texts and containers, so that a few
    // edits can reach each part of the parser.
    const std::string seed = R"({"a": [1, -2.5e3, true, false, null, {"b": "c\u00e9\n"}], "d": {}, "e": ""})";
    const char alphabet[] = "{}[]\":,.+-eE0123456789tfnul \\/bu\x80\xFF";
    // The generator gives the same sequence for the same seed everywhere, so a failing round comes
    // back on the next run; the trace shows its text.
    std::mt19937 gen(2128);
    for (int round = 0; round < 5000; ++round) {
        std::string text = seed;
        int edits = 1 + int(gen() % 6);
        // An erasure can leave the text empty. The loop must stop then, because the next position
        // would be taken modulo zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = gen() % text.size();
            switch (gen() % 3) {
            // The size of the array includes its terminating zero, and the minus one keeps that
            // out of the choice.
            case 0: text[at] = alphabet[gen() % (sizeof alphabet - 1)]; break;
            // The count may reach past the end, and erase then removes just what is there.
            case 1: text.erase(at, 1 + gen() % 3); break;
            default: text.insert(at, 1, alphabet[gen() % (sizeof alphabet - 1)]); break;
            }
        }
        SCOPED_TRACE(text);
        Object doc;
        // Only parse_exception is an accepted refusal; any other exception escapes and fails the
        // test.
        try {
            read(doc, text);
        } catch (const parse_exception&) {
            continue;
        }
        // The edited text itself cannot be the yardstick, because loose forms such as a trailing
        // comma are not written back. The first output is already normalised, so writing it again
        // must change nothing.
        std::string once = write(doc);
        EXPECT_EQ(write(parsed(once)), once);
    }
}

} // namespace

namespace {

// ---- read-only look-up, removal, wide escapes and file contents ----

std::string compact(const ValueBase& value)
{
    // Relies on the default arguments of format, which give the compact layout, and writes to a
    // standard stream.
    std::ostringstream out;
    value.format(out);
    return out.str();
}

TEST(JsonObjectMembers, ReadOnlyLookUpAndRemoval)
{
    Object object;
    object.set_property("first", ValueHandle(new Number(1)));
    object.set_property("Name", ValueHandle(new String("value")));
    object.set_property("last", ValueHandle(new Boolean(false)));
    // The const reference allows only the look-up that cannot add a member, unlike operator[] on
    // the object itself.
    const Object& view = object;
    // Compares the pointers inside the handles, so the look-up has to return the very same value
    // and not an equal copy.
    for (const char* name : {"Name", "name", "NAME"})
        EXPECT_EQ(view.get_value(name).get_rep(), object["Name"].get_rep()) << name;
    EXPECT_EQ(object.size(), 3u) << "looking up adds nothing";
    try {
        // A beginning of an existing name must not match.
        view.get_value("nam");
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "property does not exist");
    }
    EXPECT_EQ(object.size(), 3u);

    // Removal ignores case as look-up does, and the remaining members keep their order. Removing a
    // name that is absent does nothing and throws nothing.
    object.remove_property("NAME");
    EXPECT_EQ(compact(object), "{\"first\": 1,\"last\": false}");
    EXPECT_THROW(view.get_value("name"), std::out_of_range);
    object.remove_property("absent");
    EXPECT_EQ(compact(object), "{\"first\": 1,\"last\": false}");

    // Only the first of two equal names goes.
    object.set_property("dup", ValueHandle(new Number(1)), false);
    // Without the false this call would find dup and overwrite its value, leaving only one member
    // to remove.
    object.set_property("DUP", ValueHandle(new Number(2)), false);
    object.remove_property("dup");
    EXPECT_EQ(compact(object), "{\"first\": 1,\"last\": false,\"DUP\": 2}");
}

TEST(JsonWideEscapes, SameAsTheByteForm)
{
    const char16_t units[] = {u'\t', u'\u00e9', u'"', 0, 8, 10, 12, 13, u'\\', 31, 127, u'~', 0xD83D, 0xDE00, u'a'};
    // Appended one by one: the zero unit is text too.
    StrUni text;
    for (char16_t unit : units)
        text.append(unit);
    std::wostringstream wide;
    // An unusual fill character and hex mode are set on purpose: the four-digit escapes must not
    // pick up the asterisk, and both settings must still hold afterwards.
    wide.fill(L'*');
    wide << std::hex;
    // The returned stream is used for one more number. It prints as ff only if hex mode has
    // survived, so the expected text ends with the letter a followed by ff.
    format_string(wide, text) << 255;
    EXPECT_EQ(wide.str(), L"\\t\\u00e9\\\"\\u0000\\b\\n\\f\\r\\\\\\u001f\\u007f~\\ud83d\\ude00aff");
    EXPECT_EQ(wide.fill(), L'*');
    std::ostringstream bytes;
    format_string(bytes, text);
    const std::string narrow = bytes.str();
    // The byte form is plain ASCII, so each char widens to the same character. Only its length is
    // compared, because the wide text also carries the ff at its end.
    std::wstring widened(narrow.begin(), narrow.end());
    EXPECT_EQ(wide.str().substr(0, widened.size()), widened);
}

TEST(JsonFileContent, Base64OfTheFileAgreesWithPython)
{
    Tev::Testing::TempDir dir;
    std::mt19937 random(7);
    std::string input;
    // Base64 turns three bytes into four characters, so 0 to 3 cover each remainder. The sizes
    // around 1023, which is 3 times 341, and 3069, 3 times 1023, lie at or next to whole groups in
    // larger files.
    for (uint4 size : {0u, 1u, 2u, 3u, 1022u, 1023u, 1024u, 3069u, 5000u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = char(random());
        // The blank and the accented letter in the name check that the path reaches the file
        // system unchanged.
        auto path = dir.write("file" + std::to_string(size) + " \u00e9.bin", bytes);
        FileContent value(StrAsc(path.string().c_str()));
        std::ostringstream compact_out, pretty_out;
        value.format(compact_out);
        value.format(pretty_out, true, 3);
        EXPECT_EQ(pretty_out.str(), compact_out.str()) << "layout changes nothing";
        // Two lines for each file, its path and then our text; the script below steps through them
        // in pairs.
        input += path.string() + "\n" + compact_out.str() + "\n";
        std::string text = compact_out.str();
        // 1023 bytes are 341 whole groups, giving 1364 characters; the other 2 are the quotes.
        if (size == 1023) {
            EXPECT_EQ(text.size(), 1364u + 2) << "no padding";
        }
        // One byte is left over after 341 groups. It takes a 342nd group of its own, which makes
        // 1368 characters and ends in two padding signs.
        if (size == 1024) {
            EXPECT_EQ(text.size(), 1368u + 2);
            EXPECT_EQ(text.substr(text.size() - 3), "==\"");
        }
        if (size == 0) {
            EXPECT_EQ(text, "\"\"");
        }
    }
    auto python = Tev::Testing::run_python(
        "import sys, base64\n"
        "lines = sys.stdin.read().split('\\n')[:-1]\n"
        "for path, ours in zip(lines[0::2], lines[1::2]):\n"
        "    theirs = '\"' + base64.b64encode(open(path, 'rb').read()).decode() + '\"'\n"
        "    print('same' if theirs == ours else 'differs ' + path)\n",
        {}, input);
    ASSERT_EQ(python.exit_code, 0) << python.err;
    for (const std::string& line : Tev::Testing::lines_of(python.out))
        EXPECT_EQ(line, "same");
    // Without the count, empty output from the script would pass, since the loop above would have
    // nothing to check. One line is due for each of the nine sizes.
    EXPECT_EQ(Tev::Testing::lines_of(python.out).size(), 9u);

    // A file that cannot be read gives an empty string instead of an exception, so the written
    // document stays valid JSON, but its reader cannot tell a missing file from an empty one.
    FileContent missing(StrAsc((dir / "no such file").string().c_str()));
    EXPECT_EQ(compact(missing), "\"\"");
    FileContent folder(StrAsc(dir.str().c_str()));
    EXPECT_EQ(compact(folder), "\"\"") << "a folder reads as nothing";
    // The copy belongs to the caller, hence the unique_ptr. It reports itself as a string, so code
    // that goes by the type treats file contents like any other text.
    std::unique_ptr<ValueBase> copy(missing.clone());
    EXPECT_EQ(copy->get_type(), int(type_string));
}

} // namespace
