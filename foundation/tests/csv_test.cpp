#include "foundation/csv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tev::CsvRec;

std::vector<std::string> fields_of(const CsvRec& rec)
{
    std::vector<std::string> result;
    for (const StrAsc& field : rec)
        result.push_back(field.to_string());
    return result;
}

std::vector<bool> quoted_of(const CsvRec& rec)
{
    std::vector<bool> result;
    for (const StrAsc& field : rec)
        result.push_back(rec.is_quoted(field));
    return result;
}

struct RecordCase {
    const char* what;
    std::string line;
    bool unescape;
    int max_fields;
    int count;
    std::vector<std::string> fields;
    std::vector<bool> quoted;
    const char* failure = nullptr; // std::invalid_argument text, when reading fails
};

// The records both readers are tried on: the byte reader on the line, the
// wide reader on its UTF-16 form.
const std::vector<RecordCase>& csv_record_cases()
{
    static const std::vector<RecordCase> cases = {
        {"quoted comma", "a,\"b,c\",d\n", false, -1, 3, {"a", "b,c", "d"}, {false, true, false}},
        {"CR LF line end", "a,\"b,c\",d\r\n", false, -1, 3, {"a", "b,c", "d"}, {false, true, false}},
        {"doubled quotes store nothing", "\"x\"\"y\"\n", false, -1, 1, {"xy"}, {true}},
        {"escaped comma", "a\\,b\n", false, -1, 1, {"a,b"}, {false}},
        {"escaped quote", "\\\"q\\\",r\n", false, -1, 2, {"\"q\"", "r"}, {false, false}},
        {"escaped backslash then comma", "a\\\\,b\n", false, -1, 2, {"a\\", "b"}, {false, false}},
        {"escaped line feed stays in the field", "a\\\nb\n", false, -1, 1, {"a\nb"}, {false}},
        {"line feed inside quotes ends the record", "\"a\nb\"\n", false, -1, 1, {"a"}, {true}},
        {"maximum two", "1,2,3\n", false, 2, 3, {"1", "2"}, {false, false}},
        {"maximum zero", "1,2\n", false, 0, 2, {}, {}},
        {"maximum above the count", "1,2\n", false, 5, 2, {"1", "2"}, {false, false}},
        {"empty line", "\n", false, -1, 1, {""}, {false}},
        {"end of input", "", false, -1, 1, {""}, {false}},
        {"no line feed at the end", "a,b", false, -1, 2, {"a", "b"}, {false, false}},
        {"empty fields", ",,\n", false, -1, 3, {"", "", ""}, {false, false, false}},
        {"empty quoted field", "\"\",x\n", false, -1, 2, {"", "x"}, {true, false}},
        {"quote in the middle marks the field", "ab\"c\"d\n", false, -1, 1, {"abcd"}, {true}},
        {"quoted last field", "1,\"t\"\n", false, -1, 2, {"1", "t"}, {false, true}},
        // Quoted fields with unescaping on are decoded twice: the line's own
        // backslashes first, then the escapes that remain.
        {"unescape: \\u in a quoted field", "\"\\\\u00e9\"\n", true, -1, 1, {"\xC3\xA9"}, {true}},
        {"unescape: a line feed is written with two backslashes", "\"a\\\\nb\"\n", true, -1, 1, {"a\nb"}, {true}},
        {"unescape: one backslash and n is the letter n", "\"a\\nb\"\n", true, -1, 1, {"anb"}, {true}},
        {"unescape: a backslash is written with four", "\"a\\\\\\\\nb\"\n", true, -1, 1, {"a\\nb"}, {true}},
        {"unescape: an escaped quote does not end the quotes", "\"a\\\",b\"\n", true, -1, 1, {"a\",b"}, {true}},
        {"unescape: a quote escaped at both levels", "\"a\\\\\\\"b\"\n", true, -1, 1, {"a\"b"}, {true}},
        {"unescape: unquoted fields stay", "\\\\n,\"\\\\t\"\n", true, -1, 2, {"\\n", "\t"}, {false, true}},
        {"unescape off keeps escapes", "\"\\\\u00e9\"\n", false, -1, 1, {"\\u00e9"}, {true}},
        {"unescape: bad escape", "x,\"\\\\q\"\n", true, -1, 0, {"x"}, {false}, "invalid escape sequence in string"},
        {"unescape: one level of a bad escape is the letter", "x,\"\\q\"\n", true, -1, 2, {"x", "q"}, {false, true}},
        {"unescape: bad unicode", "\"\\\\u00g9\"\n", true, -1, 0, {}, {}, "invalid unicode sequence in string"},
        {"unescape: field beyond the maximum is not decoded", "a,\"\\\\q\"\n", true, 1, 2, {"a"}, {false}},
        {"non-ASCII text", "caf\xC3\xA9,\"\xE2\x82\xAC\"\n", false, -1, 2, {"caf\xC3\xA9", "\xE2\x82\xAC"}, {false, true}},
        {"a character beyond the first plane", "\xF0\x9F\x98\x80,x\n", false, -1, 2, {"\xF0\x9F\x98\x80", "x"}, {false, false}},
        {"maximum two of four", "a,b,c,d\n", false, 2, 4, {"a", "b"}, {false, false}},
        {"maximum zero of four", "a,b,c,d\n", false, 0, 4, {}, {}},
        {"unterminated quote", "\"abc,def", false, -1, 1, {"abc,def"}, {true}},
    };
    return cases;
}

std::wstring wide_of(const std::string& utf8)
{
    Tev::StrUni units(StrAsc(utf8.data(), uint4(utf8.size())), true);
    std::wstring wide;
    for (char16_t unit : units.view())
        wide.push_back(wchar_t(unit));
    return wide;
}

std::vector<std::string> wide_fields_of(const Tev::CsvRecUni& rec)
{
    std::vector<std::string> result;
    for (const Tev::StrUni& field : rec)
        result.push_back(field.to_utf8_joined().to_string());
    return result;
}

std::vector<bool> wide_quoted_of(const Tev::CsvRecUni& rec)
{
    std::vector<bool> result;
    for (const Tev::StrUni& field : rec)
        result.push_back(rec.is_quoted(field));
    return result;
}

// Reads one case's line with a reader and checks its count (or refusal),
// fields and quoted marks.
template <typename Record, typename Stream, typename Fields, typename Quoted>
void expect_case(const RecordCase& c, Record& rec, Stream& in, Fields fields, Quoted quoted)
{
    if (c.failure) {
        try {
            rec.read(in, c.max_fields);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.failure);
        }
    } else {
        EXPECT_EQ(rec.read(in, c.max_fields), c.count);
    }
    EXPECT_EQ(fields(rec), c.fields);
    EXPECT_EQ(quoted(rec), c.quoted);
}

// Each record through the byte reader, and through the wide reader on the
// UTF-16 form of the same text, which must give the same fields.
TEST(CsvRecRead, Cases)
{
    for (const RecordCase& c : csv_record_cases()) {
        SCOPED_TRACE(c.what);
        CsvRec rec(c.unescape);
        std::istringstream in(c.line);
        expect_case(c, rec, in, fields_of, quoted_of);
        SCOPED_TRACE("wide");
        Tev::CsvRecUni wide_rec(c.unescape);
        std::wistringstream wide_in(wide_of(c.line));
        expect_case(c, wide_rec, wide_in, wide_fields_of, wide_quoted_of);
    }
}

TEST(CsvRecRead, LineAfterLineStartsClean)
{
    std::istringstream in("\"h1\",h2,\"h3\"\n1,\"2\n3,4,5,6\n");
    CsvRec rec;
    EXPECT_EQ(rec.read(in), 3);
    EXPECT_EQ(quoted_of(rec), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(rec.is_quoted(0));
    EXPECT_FALSE(rec.is_quoted(1));
    EXPECT_FALSE(rec.is_quoted(3)) << "beyond the record";
    // An unclosed quote does not run into the next line.
    EXPECT_EQ(rec.read(in), 2);
    EXPECT_EQ(fields_of(rec), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(quoted_of(rec), (std::vector<bool>{false, true}));
    EXPECT_EQ(rec.read(in), 4);
    EXPECT_EQ(quoted_of(rec), (std::vector<bool>(4, false)));
    StrAsc elsewhere("5");
    EXPECT_FALSE(rec.is_quoted(elsewhere)) << "a text that is not a field of the record";
}

// A bad escape fails its line once the line is read: no field of the record
// before stays, and the next read starts at the next line.
TEST(CsvRecRead, AFailedRecordIsReadToItsEnd)
{
    std::istringstream in("\"1\",\"2\",\"3\",\"4\"\nx,\"\\\\q\",y\nz\n");
    CsvRec rec(true);
    EXPECT_EQ(rec.read(in), 4);
    EXPECT_THROW(rec.read(in), std::invalid_argument);
    EXPECT_EQ(fields_of(rec), std::vector<std::string>{"x"});
    EXPECT_EQ(rec.read(in), 1);
    EXPECT_EQ(fields_of(rec), std::vector<std::string>{"z"});
}

// Fed in two pieces split at every byte, a line gives the fields of a read in
// one piece, and the piece that holds the line feed is used up to it.
TEST(CsvRecFeed, AnySplitGivesTheSameRecord)
{
    const std::vector<std::pair<bool, std::string>> lines = {
        {false, "\"2024-05-01 00:00:00\",17,-1.5e3,\"text, with comma\",,\"\"\r\nnext"},
        {false, "a\\\nb,\\\"c\\\\\nnext"},
        {true, "\"\\\\u00e9\\\"\\\\\\\\\",\"\\\\n\",x\nnext"},
    };
    for (const auto& [unescape, line] : lines) {
        SCOPED_TRACE(line);
        CsvRec whole(unescape);
        std::istringstream in(line);
        int count = whole.read(in);
        std::size_t line_end = line.find("next");
        for (std::size_t split = 0; split <= line_end; ++split) {
            SCOPED_TRACE(split);
            CsvRec rec(unescape);
            rec.begin_record();
            bool ended = false;
            std::size_t used = rec.feed(line.data(), split, -1, ended);
            if (!ended) {
                EXPECT_EQ(used, split);
                used += rec.feed(line.data() + split, line.size() - split, -1, ended);
            }
            EXPECT_TRUE(ended);
            EXPECT_EQ(used, line_end);
            EXPECT_EQ(rec.end_record(), count);
            EXPECT_EQ(fields_of(rec), fields_of(whole));
            EXPECT_EQ(quoted_of(rec), quoted_of(whole));
        }
    }
}

TEST(CsvRecRead, FromAFile)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("a,\"b,c\"\r\n\\,x\n", file);
    std::rewind(file);
    CsvRec rec;
    EXPECT_EQ(rec.read(file), 2);
    EXPECT_EQ(fields_of(rec), (std::vector<std::string>{"a", "b,c"}));
    EXPECT_EQ(quoted_of(rec), (std::vector<bool>{false, true}));
    EXPECT_EQ(rec.read(file, 1), 1);
    EXPECT_EQ(fields_of(rec), std::vector<std::string>{",x"});
    EXPECT_EQ(rec.read(file), 1) << "at the end: one empty field";
    EXPECT_EQ(fields_of(rec), std::vector<std::string>{""});
    std::fclose(file);
    EXPECT_EQ(rec.read(static_cast<std::FILE*>(nullptr)), 1);
}

TEST(CsvUnescape, Cases)
{
    struct Row {
        const char* what;
        std::string text;
        std::string result;
        const char* failure;
    } rows[] = {
        {"plain", "abc", "abc", nullptr},
        {"self-standing", "\\\"\\'\\/\\\\", "\"'/\\", nullptr},
        {"controls", "\\b\\f\\n\\r\\t", "\b\f\n\r\t", nullptr},
        {"ASCII unit", "\\u0041", "A", nullptr},
        {"two-byte UTF-8", "\\u00E9", "\xC3\xA9", nullptr},
        {"three-byte UTF-8", "\\u20ac", "\xE2\x82\xAC", nullptr},
        {"lone surrogate as it is", "\\ud83d", "\xED\xA0\xBD", nullptr},
        {"surrogate pair", "\\ud83d\\ude00", "\xF0\x9F\x98\x80", nullptr},
        {"high surrogate then another unit", "\\ud83d\\u0041", "\xED\xA0\xBD" "A", nullptr},
        {"low surrogate alone", "\\ude00x", "\xED\xB8\x80x", nullptr},
        {"digits after the four stay", "\\u00411", "A1", nullptr},
        {"escape cut off at the end", "ab\\", "ab", nullptr},
        {"unicode cut off at the end", "ab\\u00", "ab", nullptr},
        {"unknown escape", "\\q", "", "invalid escape sequence in string"},
        {"non-hex digit", "\\u0x41", "", "invalid unicode sequence in string"},
        {"sign is not a digit", "\\u+041", "", "invalid unicode sequence in string"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StrAsc text(row.text.data(), uint4(row.text.size()));
        if (row.failure) {
            try {
                Tev::unescape_string(text);
                ADD_FAILURE() << "no exception";
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), row.failure);
            }
        } else {
            EXPECT_EQ(Tev::unescape_string(text).to_string(), row.result);
        }
    }
}

TEST(CsvRecUniRead, SuccessiveLinesCopiesAndLongLines)
{
    std::wistringstream in(L"\"h1\",h2\n1,\"2\n3\r\n");
    Tev::CsvRecUni rec;
    EXPECT_EQ(rec.read(in), 2);
    Tev::CsvRecUni copy(rec);
    EXPECT_EQ(wide_fields_of(copy), wide_fields_of(rec));
    EXPECT_EQ(wide_quoted_of(copy), (std::vector<bool>{true, false})) << "the copy answers for its own columns";
    EXPECT_EQ(rec.read(in), 2);
    EXPECT_EQ(wide_fields_of(rec), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(rec.read(in), 1);
    EXPECT_EQ(wide_fields_of(rec), (std::vector<std::string>{"3"}));
    EXPECT_EQ(wide_fields_of(copy), (std::vector<std::string>{"h1", "h2"})) << "the copy stands apart";
    EXPECT_EQ(rec.read(in), 1) << "at the end: one empty column";
    EXPECT_EQ(wide_fields_of(rec), (std::vector<std::string>{""}));

    // A wide character beyond U+FFFF is its surrogate pair; one beyond
    // U+10FFFF is U+FFFD.
    std::wistringstream odd(std::wstring(L"a") + wchar_t(0x1F600) + L"," + wchar_t(0x110000) + L"\n");
    ASSERT_EQ(rec.read(odd), 2);
    EXPECT_EQ(rec[0].length(), 3u);
    EXPECT_EQ(rec[0][1], 0xD83D);
    EXPECT_EQ(rec[1][0], 0xFFFD);

    // Megabytes on one line with an unterminated quote: one column.
    std::wstring big(3 * 1024 * 1024, L'x');
    std::wistringstream long_line(L"\"" + big);
    ASSERT_EQ(rec.read(long_line), 1);
    EXPECT_EQ(rec[0].length(), big.size());
    EXPECT_TRUE(rec.is_quoted(0));

    // The byte reader's copy keeps its fields and marks too.
    std::istringstream bytes("\"q\",r\n");
    CsvRec byte_rec;
    byte_rec.read(bytes);
    CsvRec byte_copy(byte_rec);
    EXPECT_EQ(fields_of(byte_copy), (std::vector<std::string>{"q", "r"}));
    EXPECT_EQ(quoted_of(byte_copy), (std::vector<bool>{true, false}));
}

} // namespace
