// The data lines of a record in each form: TOA5 (stream and buffer forms),
// array-compatible CSV, TOB1, XML and JSON, the record's signature, value
// lookup by name and emptying the values.
#include "datafiles/record.h"

#include "datafiles/tests/support/sample_records.h"
#include "datafiles/value_types.h"
#include "foundation/checksums.h"
#include "foundation/csv.h"
#include "foundation/json.h"
#include "testsupport/hex.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::describe_fields;
using Tev::Testing::record_of;

// Takes the length from the buffer instead of stopping at a NUL, which the binary TOB1 comparisons
// depend on.
std::string text_of_bin(const StrBin& bytes) { return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.length()); }

// A float, a text and a boolean: the line the format's example gives.
RecordHandle example_record()
{
    // The note has seven characters, CR and LF included, and with its closing NUL fills the eight
    // of its column exactly. A longer text would be cut.
    RecordDescHandle desc = describe_fields({{u"Temp", 9}, {u"Note", 11, {}, u"", u"", 8}, {u"On", 10}});
    return record_of(desc, {"12.48", "a \"b\"\r\n", "1"}, Tev::ZirDate(2024, 5, 2, 13, 4, 5), 17);
}

TEST(RecordLines, Toa5LineInItsForms)
{
    RecordHandle record = example_record();
    std::ostringstream stream;
    // The third flag selects the logger's numbers for NaN and infinity, the last one quoting. The
    // buffer form has neither; after the range it takes the flag for midnight as hour 24.
    record->format_toa5(stream, true, true, false, 0, Record::all_values, false, true);
    EXPECT_EQ(stream.str(), "\"2024-05-02 13:04:05\",17,12.48,\"a 'b'  \",-1\r\n")
        << "quotes become apostrophes, CR and LF blanks";

    StrBin line("stale", 5);
    record->format_toa5(line);
    EXPECT_EQ(text_of_bin(line), stream.str()) << "the buffer form replaces what out held";

    struct Toa5Case {
        const char* what;
        bool stamp, record_no;
        uint4 begin, end;
        bool quote;
        const char* line;
    };
    // Ranges are half open over the values: 1 to 2 is the note alone, and 3 to 9 starts past the
    // last value. The empty range must not leave a comma behind the record number. Without quoting
    // the quotes inside the text still become apostrophes.
    const Toa5Case cases[] = {
        {"no stamp", false, true, 0, Record::all_values, true, "17,12.48,\"a 'b'  \",-1\r\n"},
        {"values alone", false, false, 0, Record::all_values, true, "12.48,\"a 'b'  \",-1\r\n"},
        {"a range", true, false, 1, 2, true, "\"2024-05-02 13:04:05\",\"a 'b'  \"\r\n"},
        {"without quoting", false, false, 1, 3, false, "a 'b'  ,-1\r\n"},
        {"an empty range", false, true, 3, 9, true, "17\r\n"},
    };
    for (const Toa5Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        record->format_toa5(out, c.stamp, c.record_no, false, c.begin, c.end, false, c.quote);
        EXPECT_EQ(out.str(), c.line);
    }
}

TEST(RecordLines, TextsWithBackslashesReadBackWhole)
{
    // The readers take a backslash as making the next character literal: a
    // text's own backslash is written doubled, and one at its end cannot
    // swallow the closing quote.
    RecordDescHandle desc = describe_fields({{u"S", 11, {}, u"", u"", 8}, {u"N", 6}});
    RecordHandle record = record_of(desc, {"a\\b\\", "5"}, Tev::ZirDate(2024, 5, 2), 1);
    // Four characters, two of them backslashes, become six between the quotes. Undoubled, the last
    // backslash would make the closing quote literal and the 5 would run into the text.
    StrBin line;
    record->format_toa5(line, false, false, 0, Record::all_values, false);
    EXPECT_EQ(text_of_bin(line), "\"a\\\\b\\\\\",5\r\n");
    record->format_array_csv(line, 0);
    EXPECT_EQ(text_of_bin(line), "\"a\\\\b\\\\\",5\r\n");
    Tev::CsvRec fields;
    std::istringstream in(text_of_bin(line));
    // Two fields, so the comma after the closing quote was seen as a separator, and the first one
    // equals the text that was put in.
    ASSERT_EQ(fields.read(in), 2);
    EXPECT_EQ(fields[0], StrAsc("a\\b\\"));
    EXPECT_EQ(fields[1], StrAsc("5"));
}

TEST(RecordLines, Toa5SpecialNumbersAndMidnight)
{
    RecordDescHandle desc = describe_fields({{u"F", 9}, {u"G", 24}, {u"D", 18}, {u"When", 23}});
    RecordHandle record = record_of(desc, {"nan", "inf", "-inf", "2024-05-02 00:00:00"}, Tev::ZirDate(2024, 5, 2), 3);
    StrBin line;
    record->format_toa5(line, false, false, 0, Record::all_values, false);
    // NaN and the infinities are quoted because they are words, not numbers, in this form.
    EXPECT_EQ(text_of_bin(line), "\"NAN\",\"INF\",\"-INF\",\"2024-05-02 00:00:00\"\r\n");

    std::ostringstream logger;
    record->format_toa5(logger, false, false, true, 0, 3, false, true);
    // In the logger's form NaN and minus infinity both become -7999, so the two cannot be told
    // apart when read back.
    EXPECT_EQ(logger.str(), "-7999,7999,-7999\r\n");

    // Midnight as hour 24 of the day before, in the stamp and in stamp values.
    record->format_toa5(line, true, false, 3, 4, true);
    EXPECT_EQ(text_of_bin(line), "\"2024-05-01 24:00:00\",\"2024-05-01 24:00:00\"\r\n");
    // The rule covers the minute after midnight, not just the exact instant: 00:00:01.5 still
    // belongs to hour 24 of 1 May, while 00:01:00 is the first stamp written as 2 May. The empty
    // range 9 to 9 leaves the stamp alone on the line.
    record->set_stamp(Tev::ZirDate(2024, 5, 2, 0, 0, 1) + int8(500000000));
    record->format_toa5(line, true, false, 9, 9, true);
    EXPECT_EQ(text_of_bin(line), "\"2024-05-01 24:00:01.5\"\r\n") << "the whole first minute";
    record->set_stamp(Tev::ZirDate(2024, 5, 2, 0, 1, 0));
    record->format_toa5(line, true, false, 9, 9, true);
    EXPECT_EQ(text_of_bin(line), "\"2024-05-02 00:01:00\"\r\n");
}

TEST(RecordLines, ArrayCsvLine)
{
    RecordDescHandle desc = describe_fields({{u"F", 9}, {u"N", 6}, {u"S", 11, {}, u"", u"", 4}, {u"When", 23}});
    RecordHandle record =
        record_of(desc, {"1.25", "-3", "ab", "2024-03-01 00:00:00"}, Tev::ZirDate(2024, 1, 1) + int8(121) * 86400000000000 +
                                                                       int8(12) * 3600000000000, 5);
    // The array number sits in the upper 16 bits of the options, and bit 0x100 asks for it to be
    // written.
    const uint4 array_101 = 101u << 16;
    struct ArrayCase {
        const char* what;
        uint4 options;
        const char* line;
    };
    const ArrayCase cases[] = {
        // Stamp values take only the parts of bits 0x40 and 0x80: none here.
        {"identifier and every part of the stamp", 0x10F | array_101, "101,2024,122,1200,0,1.25,-3,\"ab\",\r\n"},
        {"stamp values as quoted text", 0x120 | array_101,
         "101,1.25,-3,\"ab\",\"2024-03-01 00:00:00\"\r\n"},
        {"stamp values with hour and seconds", 0xC0, "1.25,-3,\"ab\",000,0\r\n"},
        {"midnight as 2400 of the day before", 0xDE, "2024,122,1200,1.25,-3,\"ab\",2400,0\r\n"},
        {"the identifier is ten bits", 0x100 | (0xFFFFu << 16), "1023,1.25,-3,\"ab\",\r\n"},
    };
    for (const ArrayCase& c : cases) {
        SCOPED_TRACE(c.what);
        StrBin line("stale", 5);
        record->format_array_csv(line, c.options);
        EXPECT_EQ(text_of_bin(line), c.line);
    }
    StrBin range;
    record->format_array_csv(range, 0x100 | array_101, 1, 2);
    EXPECT_EQ(text_of_bin(range), "101,-3\r\n");
    // A NaN in this form is the logger's -7999.
    record->get_values()[0]->set_text("nan");
    record->format_array_csv(range, 0, 0, 1);
    EXPECT_EQ(text_of_bin(range), "-7999\r\n");
}

TEST(RecordLines, Tob1Record)
{
    // All little-endian: the stored bytes are the record as it stands.
    RecordDescHandle native = describe_fields({{u"F", 24}, {u"N", 20}, {u"S", 11, {}, u"", u"", 3}});
    // TOB1 counts seconds from the start of 1990, so this stamp gives 1 second and 7 nanoseconds.
    // The record number has four different bytes, which makes a wrong byte order show up.
    RecordHandle record = record_of(native, {"1.5", "-2", "ab"}, Tev::ZirDate(1990, 1, 1, 0, 0, 1) + int8(7), 0x01020304);
    // One byte is already in the buffer, 78 in hex. This form appends, unlike the TOA5 and array
    // forms, so a caller that reuses a buffer has to empty it first.
    StrBin out("x", 1);
    record->format_tob1(out, true, true);
    EXPECT_EQ(Tev::Testing::hex_of(text_of_bin(out)),
              "78" "01000000" "07000000" "04030201" "0000c03f" "feffffff" "616200")
        << "appended: seconds, nanoseconds, record number, then the stored bytes";

    // Big-endian storage: each value's binary form instead.
    RecordDescHandle big = describe_fields({{u"F", 9}, {u"N", 6}, {u"B", 10}});
    RecordHandle swapped = record_of(big, {"1.5", "-2", "1"});
    // Makes sure the record really is stored in the other byte order; otherwise the lines below
    // would only repeat the first case.
    ASSERT_FALSE(swapped->get_native_order());
    StrBin values;
    swapped->format_tob1(values, false, false);
    // Values come out little-endian whatever their storage, and a true boolean is the single byte
    // ff.
    EXPECT_EQ(Tev::Testing::hex_of(text_of_bin(values)), "0000c03f" "feffffff" "ff");

    // From the second value on the stored bytes are never taken whole.
    StrBin tail;
    record->format_tob1(tail, false, false, 1, Record::all_values);
    EXPECT_EQ(Tev::Testing::hex_of(text_of_bin(tail)), "feffffff" "616200");
    StrBin first;
    record->format_tob1(first, false, false, 0, 1);
    EXPECT_EQ(Tev::Testing::hex_of(text_of_bin(first)), "0000c03f");
}

TEST(RecordLines, XmlRecord)
{
    RecordDescHandle desc = describe_fields(
        {{u"A", 9}, {u"B", 6, {2, 3}}, {u"S", 11, {}, u"", u"", 6}, {u"When", 23}, {u"x", 11, {4}, u"", u"", 4}});
    RecordHandle record = record_of(desc, {"1.5", "7", "<&\">", "2024-05-02 00:00:00", "\xc3\xa4z"},
                                    Tev::ZirDate(2024, 5, 2), 9);
    struct XmlCase {
        const char* what;
        uint4 options, begin, end;
        const char* element;
    };
    const XmlCase cases[] = {
        {"bare values", 0, 0, 2, "<r><v1>1.5</v1><v2>7</v2></r>\n"},
        {"number and time", 0x3, 0, 1, "<r no=\"9\" time=\"2024-05-02 00:00:00\"><v1>1.5</v1></r>\n"},
        {"names; counting starts at the first value written", 0x4, 1, 3,
         "<r><v1 n=\"B(2,3)\">7</v1><v2 n=\"S\">&lt;&amp;&quot;&gt;</v2></r>\n"},
        {"midnight as 24 in the time and in stamp values", 0x9, 3, 4,
         "<r time=\"2024-05-01 24:00:00\"><v1>2024-05-01 24:00:00</v1></r>\n"},
        {"text beyond ASCII as a reference, a string array's name", 0x4, 4, 5, "<r><v1 n=\"x(4)\">&#228;z</v1></r>\n"},
        {"no values", 0x2, 5, 9, "<r no=\"9\" />\n"},
    };
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new buffer for each case, because this form appends to what it is given.
        StrBin out;
        record->format_xml(out, c.options, c.begin, c.end);
        EXPECT_EQ(text_of_bin(out), c.element);
    }
    StrBin two("<", 1);
    record->format_xml(two, 0, 0, 1);
    record->format_xml(two, 0, 1, 2);
    EXPECT_EQ(text_of_bin(two), "<<r><v1>1.5</v1></r>\n<r><v1>7</v1></r>\n") << "appended";
}

TEST(RecordLines, JsonRecord)
{
    RecordDescHandle desc = describe_fields({{u"F", 9}, {u"S", 11, {}, u"", u"", 6}, {u"On", 10}, {u"When", 23}});
    RecordHandle record = record_of(desc, {"2.5", "a\"b", "1", "2024-05-02 10:00:00"},
                                    Tev::ZirDate(2024, 5, 2, 1, 2, 3) + int8(40000000), 12);
    StrBin out("old", 3);
    // The last argument decides about appending: false replaces "old", true adds behind the first
    // member. No comma is put between members, so the caller has to write it.
    record->format_json(out, 0, Record::all_values, false);
    EXPECT_EQ(text_of_bin(out), "      {\n"
                                "        \"no\": 12,\n"
                                "        \"time\": \"2024-05-02T01:02:03.04\",\n"
                                "        \"vals\": [ 2.5, \"a\\\"b\", true, \"2024-05-02T10:00:00\" ]\n"
                                "      }");
    record->format_json(out, 1, 2, true);
    EXPECT_NE(text_of_bin(out).find("}      {\n"), std::string::npos) << "appended after the first";
    EXPECT_NE(text_of_bin(out).find("\"vals\": [ \"a\\\"b\" ]\n      }"), std::string::npos);

    auto json = record->make_json(2, 4);
    std::ostringstream compact;
    json->format(compact);
    // The object form gives the same members as the text form, with the range 2 to 4 leaving the
    // boolean and the time. A boolean is true here, not the -1 of the TOA5 line.
    EXPECT_EQ(compact.str(), "{\"no\": 12,\"time\": \"2024-05-02T01:02:03.04\",\"vals\": [true,\"2024-05-02T10:00:00\"]}");
    // The member text parses as JSON once it stands in an array.
    Tev::Json::Array data;
    // Cuts out the first member up to its closing brace. With both members the array would lack
    // the comma between them and would not parse.
    std::istringstream in("[" + text_of_bin(out).substr(0, text_of_bin(out).find("}      {") + 1) + "]");
    EXPECT_NO_THROW(data.parse(in));
}

TEST(RecordLines, RecordSignature)
{
    RecordDescHandle desc = describe_fields({{u"F", 24}, {u"N", 20}});
    RecordHandle record = record_of(desc, {"1.5", "-2"}, Tev::ZirDate(int8(0x0102030405060708)), 0x0A0B0C0D);
    // The signature runs over the stamp's eight bytes, then the record number's four, both with
    // the lowest byte first, and then the values as stored: 1.5 and -2.
    const unsigned char bytes[] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A,
                                   0x00, 0x00, 0xC0, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(record->calc_signature(), Tev::calc_sig_for(bytes, sizeof bytes));
    uint2 before = record->calc_signature();
    record->get_values()[1]->set_text("-3");
    EXPECT_NE(record->calc_signature(), before);
}

TEST(RecordLines, FindValueByNameAndClearValues)
{
    RecordDescHandle desc = describe_fields(
        {{u"Temp", 9, {1}}, {u"Temp", 9, {2}}, {u"Grid", 6, {1, 2}}, {u"Note", 11, {}, u"", u"", 4}, {u"Code", 11, {3}, u"", u"", 2}});
    RecordHandle record = record_of(desc, {"1.5", "2.5", "3", "abc", "x"});
    const auto& values = record->get_values();
    struct WideFind {
        const char16_t* name;
        std::ptrdiff_t at;   // -1 none
    };
    // The wide form compares the bare name without regard to case and takes the first match, so
    // "temp" gives Temp(1) at 0 and never reaches Temp(2). A prefix such as "Tem" is no match.
    for (const WideFind& c : {WideFind{u"temp", 0}, WideFind{u"GRID", 2}, WideFind{u"note", 3}, WideFind{u"Tem", -1}}) {
        SCOPED_TRACE(StrUni(c.name).to_utf8().c_str());
        auto found = record->find_value(StrUni(c.name));
        EXPECT_EQ(found == values.end() ? -1 : found - values.begin(), c.at);
    }
    struct NameFind {
        const char* name;
        std::ptrdiff_t at;
    };
    // The narrow form compares the whole printed name, subscripts included. "Temp" therefore finds
    // nothing, as both columns of that name have a subscript, and a blank after the comma is
    // enough to miss. A string is named without its character position, hence "NOTE".
    for (const NameFind& c : {NameFind{"temp(2)", 1}, NameFind{"Grid(1,2)", 2}, NameFind{"NOTE", 3},
                              NameFind{"code(3)", 4}, NameFind{"Temp", -1}, NameFind{"Grid(1, 2)", -1}}) {
        SCOPED_TRACE(c.name);
        auto found = record->find_value(c.name);
        EXPECT_EQ(found == values.end() ? -1 : found - values.begin(), c.at);
    }
    EXPECT_EQ(record->get_table_name(), StrUni(u"Hourly"));

    record->clear_values();
    // Cleared floats become NaN, not 0, so an emptied reading cannot be taken for a measured one;
    // integers have no such value and become 0, and texts become empty.
    EXPECT_EQ(Tev::Testing::value_texts(*record), (std::vector<std::string>{"\"NAN\"", "\"NAN\"", "0", "", ""}));
}

TEST(RecordLines, NumbersAreClassicUnderAGermanLocale)
{
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    if (!german.available())
        GTEST_SKIP() << "no " << Tev::Testing::german_locale;
    RecordDescHandle desc = describe_fields({{u"F", 9}, {u"N", 6}, {u"U", 3}});
    // In German style 1234.5 would be written 1.234,5, and its comma would split the value into
    // two fields. 4000000000 is above the signed 32-bit range, so it also shows that the last
    // column is written unsigned.
    RecordHandle record = record_of(desc, {"1234.5", "-1234567", "4000000000"}, Tev::ZirDate(2024, 5, 2), 123456);
    const std::string classic_line = "\"2024-05-02 00:00:00\",123456,1234.5,-1234567,4000000000\r\n";
    std::ostringstream stream;
    stream.imbue(std::locale(Tev::Testing::german_locale));
    record->format_toa5(stream, true, true, false, 0, Record::all_values, false, true);
    EXPECT_EQ(stream.str(), classic_line);
    StrBin line;
    record->format_toa5(line);
    EXPECT_EQ(text_of_bin(line), classic_line);
    // 1000 still fits the ten bits of the identifier and is long enough to be grouped.
    record->format_array_csv(line, 0x100 | (1000u << 16));
    EXPECT_EQ(text_of_bin(line), "1000,1234.5,-1234567,4000000000\r\n");
    StrBin xml;
    record->format_xml(xml, 0x2);
    EXPECT_EQ(text_of_bin(xml), "<r no=\"123456\"><v1>1234.5</v1><v2>-1234567</v2><v3>4000000000</v3></r>\n");
    StrBin json;
    record->format_json(json, 0, 3, false);
    EXPECT_NE(text_of_bin(json).find("\"no\": 123456,"), std::string::npos);
    EXPECT_NE(text_of_bin(json).find("[ 1234.5, -1234567, 4000000000 ]"), std::string::npos);
}

TEST(RecordLines, StringsLongerThanTheirFieldAndValuesThatDoNotTile)
{
    // A text longer than its column keeps what fits (and the closing NUL) in
    // every form; the TOB1 record stays exactly the record's length.
    RecordDescHandle desc = describe_fields({{u"S", 11, {}, u"", u"", 4}, {u"N", 20}});
    RecordHandle record = record_of(desc, {"abcdefgh", "5"}, Tev::ZirDate(), 1);
    StrBin line;
    record->format_toa5(line, false, false, 0, Record::all_values, false);
    EXPECT_EQ(text_of_bin(line), "\"abc\",5\r\n");
    StrBin tob1;
    record->format_tob1(tob1, false, false);
    // Writing all eight characters would shift every record behind this one in the file. The four
    // bytes of text and the four of the number make eight.
    EXPECT_EQ(tob1.length(), record->get_storage_len());
    EXPECT_EQ(Tev::Testing::hex_of(text_of_bin(tob1)), "61626300" "05000000");

    // Characters of a string that are not one byte each do not tile the record.
    RecordDescHandle untiled = describe_fields({{u"S", 11, {1}}, {u"S", 9, {2}}});
    // The description can be built without complaint; the check comes when a record is made from
    // it.
    try {
        Record refused(untiled, ValueFactory());
        ADD_FAILURE() << "made";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "the values of the record do not fit its length");
    }
    // The headers still describe it as written: two fields.
    std::ostringstream names;
    untiled->format_field_names(names);
    // The first entry is a string, so its one subscript is a character position and is dropped.
    // The second is a float and keeps its subscript.
    EXPECT_EQ(names.str(), "\"S\",\"S(2)\"");
}

} // namespace
