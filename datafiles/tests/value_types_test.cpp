/*
 * Checks the value classes that turn stored record bytes into text, numbers, JSON, SQL types and
 * binary output, and back again. One group runs a Python script as an independent reference and
 * compares its results row by row. The other tests use tables of codes with stored bytes in hex,
 * mostly through a Cell that holds a value and its storage. Many of them fill the storage with
 * 0xAA first, so that a byte left unwritten shows up in the result.
 */
#include "datafiles/value_types.h"

#include "datafiles/tests/support/cell.h"
#include "foundation/exceptions.h"
#include "foundation/json.h"
#include "foundation/number_format.h"
#include "testsupport/hex.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <typeinfo>

namespace {

using namespace Veyra::Broker;
using namespace Veyra::Broker::ValueTypes;
using Tev::Testing::Cell;
using Tev::Testing::hex_of;

// The script takes a mode as its argument: "expected" and "fs2" print reference rows, and
// "check-json" reads our JSON from its standard input.
std::string peer() { return TEV_TEST_DIR "/peers/value_forms.py"; }

// Compares doubles by bit pattern, because NaN never equals itself and 0.0 equals -0.0. The value
// 1.0 gives "3ff0000000000000", and a value that has no number gives "none".
std::string double_hex(const Value& value)
{
    double number;
    if (!value.to_double(number))
        return "none";
    // Sixteen hex digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint8>(number)));
    return text;
}

// Formats the type through both the narrow and the wide stream and expects the same characters
// from each, so that callers need to compare only the narrow result.
std::string sql_of(const Value& value)
{
    Tev::OStrAscStream out;
    value.format_sql_type(out);
    std::wostringstream wide;
    value.format_sql_type(wide);
    std::string narrow;
    for (wchar_t c : wide.str())
        narrow.push_back(char(c));
    EXPECT_EQ(narrow, out.str().to_string()) << "wide SQL type";
    return out.str().to_string();
}

// Every value form of every data type against what Python's struct and json
// make of the same stored bytes; then Python's json reads our JSON texts back.
void check_forms_against_python()
{
    auto expected = Tev::Testing::run_process({Tev::Testing::python_program(), peer(), "expected"});
    // A failed ASSERT returns from this function only, which is why the function has to return
    // void.
    ASSERT_EQ(expected.exit_code, 0) << expected.err;
    std::ostringstream json_lines;
    std::size_t rows = 0;
    for (const std::string& line : Tev::Testing::lines_of(expected.out)) {
        Tev::Json::Object row;
        std::istringstream in(line);
        row.parse(in);
        uint4 code = uint4(row.get_property_number("code"));
        std::string hex = row.get_property_str("hex").to_string();
        std::string bytes = Tev::Testing::bytes_from_hex(hex);
        SCOPED_TRACE("code " + std::to_string(code) + " bytes " + hex);
        // For these rows the factory itself must refuse the code. They add no JSON line and don't
        // count as rows.
        if (row.get_property_bool("unsupported")) {
            ValueDescHandle desc(new ValueDesc);
            desc->data_type = code;
            EXPECT_THROW(ValueFactory().make_value(desc), ValueFactory::ExcUnsupportedValueType);
            continue;
        }
        // The byte count matters for text (code 11), whose length varies. The other codes have a
        // fixed width.
        Cell cell(code, uint4(bytes.size()));
        cell.set_bytes(bytes);
        const Value& value = cell.value();
        std::string text = Tev::Testing::bytes_from_hex(Tev::Testing::hex_of(row.get_property_str("text").to_string()));
        EXPECT_EQ(cell.text(), text);
        EXPECT_EQ(cell.wide_text_utf8(), text);
        EXPECT_EQ(cell.binary_hex(), row.get_property_str("binary").to_string());
        // A null member means that the value has no double form. It has to be recognised by its
        // type before the member is read as a string.
        auto double_member = row.find("double");
        std::string want_double = double_member->second->get_type() == Tev::Json::type_null
                                      ? "none"
                                      : row.get_property_str("double").to_string();
        EXPECT_EQ(double_hex(value), want_double);
        EXPECT_EQ(sql_of(value), row.get_property_str("sql").to_string());
        EXPECT_EQ(value.is_binary_native(), row.get_property_bool("native"));
        EXPECT_EQ(value.get_size(), bytes.size());
        // Four fields separated by tabs, one value a line. This works because JSON escapes tabs
        // and line breaks inside strings, so neither JSON text can split a field or a line.
        json_lines << code << '\t' << hex << '\t' << cell.json() << '\t' << cell.to_json() << '\n';
        ++rows;
    }
    // Without a lower limit, a script that printed few rows or none would let the test pass with
    // hardly anything compared.
    EXPECT_GT(rows, 400u);
    auto checked = Tev::Testing::run_process({Tev::Testing::python_program(), peer(), "check-json"}, json_lines.str());
    ASSERT_EQ(checked.exit_code, 0) << checked.err;
    // The script reports differences on its output, so agreement is an empty output together with
    // exit code 0.
    EXPECT_EQ(checked.out, "");
}

TEST(ValueForms, EveryDataTypeAgreesWithPythonStructAndJson) { check_forms_against_python(); }

TEST(ValueForms, TheProcessLocaleChangesNothing)
{
    // German writes a comma as the decimal sign, so number formatting or parsing that followed the
    // process locale would differ from Python's. The guard stays in scope for the whole
    // comparison.
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    if (!german.available())
        GTEST_SKIP() << "no German locale";
    check_forms_against_python();
}

TEST(ValueForms, AllFs2WordsAgreeWithAPythonCodec)
{
    auto table = Tev::Testing::run_process({Tev::Testing::python_program(), peer(), "fs2"});
    ASSERT_EQ(table.exit_code, 0) << table.err;
    std::vector<std::string> lines = Tev::Testing::lines_of(table.out);
    // One line for each 16-bit word, 2 to the power 16 in all. A short table would leave words
    // untested without any sign of it.
    ASSERT_EQ(lines.size(), 65536u);
    Cell cell(Tev::TevFs2);
    std::size_t failures = 0;
    // Stops after ten differences, since one mistake in the codec could otherwise report
    // thousands.
    for (std::size_t word = 0; word < lines.size() && failures < 10; ++word) {
        std::istringstream in(lines[word]);
        std::string word_hex, double_bits, text, encoded;
        in >> word_hex >> double_bits >> text >> encoded;
        cell.set_hex(word_hex);
        // The number and the text must be taken before set_text below, which overwrites the same
        // storage.
        std::string ours = double_hex(cell.value()) + " " + cell.text();
        // Encodes Python's text rather than ours, so a wrong text from us can't also spoil the
        // encoding check.
        cell.value().set_text(text.c_str());
        ours += " " + cell.hex();
        std::string theirs = double_bits + " " + text + " " + encoded;
        if (ours != theirs) {
            ADD_FAILURE() << "word " << word_hex << ": ours " << ours << ", Python's " << theirs;
            ++failures;
        }
    }
}

TEST(ValueForms, Fs2EncodingEdges)
{
    struct Case {
        const char* text;
        const char* word;
    };
    // The top bit is the sign, the next two give the decimal places and the low thirteen the
    // magnitude. So -2.5 is 0x8000 for the sign, 0x6000 for three places and 0x09c4 for 2500,
    // together e9c4. The magnitude 8000 is reached only by rounding, as with 7.9999; larger values
    // saturate at 7999.
    const Case cases[] = {
        {"7.9999", "7f40"},   // magnitude 8000 with three places
        {"799.96", "3f40"},   // 8000 with one place
        {"12345.0", "1f3f"},  // saturates at 7999
        {"-12345", "9f3f"},
        {"0.0", "6000"},
        {"-0.0", "6000"},     // no negative zero
        {"-2.5", "e9c4"},
        {"inf", "1fff"},
        {"-inf", "9fff"},
        {"nan", "9ffe"},
        {"", "9ffe"},         // an empty field is a missing reading
        {"junk", "9ffe"},
    };
    Cell cell(Tev::TevFs2);
    for (const Case& c : cases) {
        cell.value().set_text(c.text);
        EXPECT_EQ(cell.hex(), c.word) << c.text;
    }
    // A sign bit with magnitude zero is never produced by the zeros above, but when read it must
    // still print without a minus.
    cell.set_hex("8000");
    EXPECT_EQ(cell.text(), "0");
}

TEST(ValueFactory, ClassOfEveryCode)
{
    struct Case {
        std::vector<uint4> codes;
        // A reference, because std::type_info can't be copied.
        const std::type_info& type;
    };
    const Case cases[] = {
        {{1}, typeid(VByte)},          {{4}, typeid(VSignedByte)},    {{2, 21}, typeid(VUInt2)},
        {{5, 19}, typeid(VInt2)},      {{3, 22}, typeid(VUInt4)},     {{6, 20}, typeid(VInt4)},
        {{32, 33}, typeid(VInt8)},     {{7}, typeid(VFs2)},           {{9, 24}, typeid(VFloat)},
        {{18, 25}, typeid(VDouble)},   {{10}, typeid(VBool)},         {{30}, typeid(VBool2)},
        {{31}, typeid(VBool4)},        {{17}, typeid(VBool8)},        {{11}, typeid(VAscii)},
        {{13, 14, 23, 28, 29}, typeid(VStamp)},
    };
    ValueFactory factory;
    for (const Case& c : cases) {
        for (uint4 code : c.codes) {
            ValueDescHandle desc(new ValueDesc);
            desc->data_type = code;
            ValueHandle value = factory.make_value(desc);
            EXPECT_EQ(typeid(*value), c.type) << code;
            // The value shares the description it was made from and starts without data. Storage
            // is attached later with set_data.
            EXPECT_EQ(value->get_desc(), desc);
            EXPECT_EQ(value->get_data(), nullptr);
            ValueHandle copy = value->clone();
            EXPECT_EQ(typeid(*copy), c.type) << code;
            EXPECT_EQ(copy->get_desc(), desc);
        }
    }
    // Code 12 is refused here although VStamp can handle it when constructed directly, as
    // SetAndGetEveryForm does.
    for (uint4 code : {0u, 8u, 12u, 15u, 16u, 26u, 27u, 34u, 0xFFFFFFFFu}) {
        ValueDescHandle desc(new ValueDesc);
        desc->data_type = code;
        try {
            factory.make_value(desc);
            ADD_FAILURE() << "made a value of code " << code;
        } catch (const ValueFactory::ExcUnsupportedValueType& e) {
            EXPECT_STREQ(e.what(), "Veyra::Broker::ValueFactory: Unsupported data type specified");
        }
    }
    // An empty handle is a different error from an unknown code and has its own exception type.
    EXPECT_THROW(factory.make_value(ValueDescHandle()), Tev::SharedPtrException<ValueDesc>);
}

TEST(ValueText, SetText)
{
    struct Case {
        uint4 code;
        const char* text;
        const char* stored;
    };
    // Codes of the same class differ in byte order: 513 is 0x0201, stored as "0201" for code 2 and
    // "0102" for code 21. Narrow integers wrap, so 70000, or 0x11170, leaves 1170, while text
    // beyond the 32-bit range is first limited to the nearest end. Stamps count from 1990: 1.5
    // seconds is 1500000000 nanoseconds, 0x59682f00. Code 13 counts steps of 10000 nanoseconds, so
    // 0.00002 seconds is 2.
    const Case cases[] = {
        // Integers as the 32-bit C library reads them, cut to the stored width.
        {1, "255", "ff"}, {1, "256", "00"}, {1, "-1", "ff"}, {1, "x", "00"},
        {4, "-128", "80"}, {4, "200", "c8"}, {4, " -3abc", "fd"},
        {2, "513", "0201"}, {21, "513", "0102"}, {2, "70000", "1170"}, {2, "-1", "ffff"},
        {5, "-2", "fffe"}, {19, "-2", "feff"}, {5, "40000", "9c40"},
        {3, "4294967295", "ffffffff"}, {3, "4294967296", "ffffffff"}, {22, "-1", "ffffffff"},
        {6, "-2147483648", "80000000"}, {6, "3000000000", "7fffffff"}, {20, "1", "01000000"},
        // 64-bit integers are read from text in full.
        {32, "-9007199254740993", "ffdfffffffffffff"}, {33, "1311768467463790320", "f0debc9a78563412"},
        {32, "99999999999999999999", "7fffffffffffffff"},
        // Floating values: rounded to single for the float class; empty is missing.
        {9, "1.5", "3fc00000"}, {24, "1.5", "0000c03f"}, {9, "0.1", "3dcccccd"}, {9, "1e39", "7f800000"},
        // The top of the range rounds to the largest float, not an infinity.
        {9, "3.4028235e38", "7f7fffff"}, {24, "-3.4028235e38", "ffff7fff"}, {9, "3.4028236e38", "7f800000"},
        {9, "1.4e-45", "00000001"}, {9, "-1.4e-45", "80000001"},
        {9, "-inf", "ff800000"}, {9, "", "7fc00000"}, {9, "  ", "7fc00000"}, {9, "x", "7fc00000"},
        {18, "0.1", "3fb999999999999a"}, {25, "-2", "00000000000000c0"}, {18, "", "7ff8000000000000"},
        // Booleans: a first letter t or f, else a number.
        {10, "t", "ff"}, {10, "True", "ff"}, {10, "2", "ff"}, {10, "x", "00"}, {10, "F", "00"}, {10, "0", "00"},
        {30, "t", "ffff"}, {30, "2", "ffff"}, {30, "x", "0000"}, {31, "-1", "ffffffff"}, {31, "f", "00000000"},
        // Eight flags in the order they are written: character i is bit i.
        {17, "10000000", "01"}, {17, "1", "01"}, {17, "01", "02"}, {17, "00000001", "80"}, {17, "101", "05"},
        {17, "111111111", "ff"}, {17, "1x1", "01"}, {17, "", "00"},
        // Stamps: unreadable text is the zero date.
        {29, "1990-01-01 00:00:01.5", "0000000059682f00"}, {14, "2000-01-01 00:00:00", "12cea60000000000"},
        {23, "2000-01-01 00:00:00.000000250", "00a6ce12fa000000"}, {13, "1990-01-01 00:00:00.00002", "000000000002"},
        {28, "not a date", "0000000000000000"},
    };
    for (const Case& c : cases) {
        Cell cell(c.code);
        // Two hex digits a byte, so the whole storage becomes 0xAA and set_text has to write every
        // byte of it.
        cell.set_hex(std::string(cell.record->get_storage_len() * 2, 'a'));
        cell.value().set_text(c.text);
        EXPECT_EQ(cell.hex(), c.stored) << "code " << c.code << " text \"" << c.text << '"';
    }
}

TEST(ValueText, WhatIsWrittenReadsBack)
{
    // Text forms that carry the whole value give back the same bytes.
    struct Case {
        uint4 code;
        const char* stored;
    };
    // The values favour sign bits and uneven byte patterns, which reveal a lost sign or swapped
    // bytes. In code 14 the second half, 3b9ac9ff, is 999999999, the last nanosecond of a second,
    // so the text needs all nine decimals.
    const Case cases[] = {
        {1, "c8"}, {4, "c8"}, {2, "8001"}, {5, "8001"}, {19, "0180"}, {3, "80000001"}, {6, "80000001"},
        {32, "8000000000000001"}, {33, "0100000000000080"}, {18, "3fb999999999999a"}, {10, "ff"}, {30, "ffff"},
        {31, "ffffffff"}, {17, "01"}, {17, "5a"}, {17, "80"}, {13, "0123456789ab"}, {14, "12cea6003b9ac9ff"},
        {23, "00a6ce12ff000000"}, {28, "0100000000000000"}, {29, "0000000000000015"},
    };
    for (const Case& c : cases) {
        Cell cell(c.code);
        cell.set_hex(c.stored);
        std::string text = cell.text();
        // Clears the first byte after the text is taken, so that a set_text that did nothing would
        // be noticed wherever that byte wasn't zero already.
        cell.set_hex(std::string(c.stored).replace(0, 2, "00"));
        cell.value().set_text(text.c_str());
        EXPECT_EQ(cell.hex(), c.stored) << "code " << c.code << " text " << text;
    }
}

TEST(ValueText, FloatingFormatOptions)
{
    struct Case {
        uint4 code;
        const char* stored;
        bool plain, as_7999, printf_form;
        const char* text;
    };
    // With as_7999, infinity becomes 7999, while minus infinity and a missing reading both become
    // -7999, so those two can't be told apart in the text. Without any option the double 100000000
    // is written in full; the plain flag leaves it to the stream, which gives 1e+08.
    const Case cases[] = {
        {9, "7f800000", false, true, false, "7999"},
        {9, "ff800000", false, true, false, "-7999"},
        {18, "7ff8000000000000", false, true, false, "-7999"},
        {7, "9ffe", false, true, false, "-7999"},
        {9, "4b3c614e", false, false, true, "1.234568E+07"},
        {18, "4197d78400000000", false, false, false, "100000000"},
        {18, "4197d78400000000", true, false, false, "1e+08"},  // the stream's own output (6 digits)
        {7, "1fff", true, false, false, "\"INF\""},              // FS2 ignores the plain flag
    };
    for (const Case& c : cases) {
        Cell cell(c.code);
        cell.set_hex(c.stored);
        Tev::OStrAscStream out;
        // The two null arguments are the time format and the time options, which have no part in
        // floating values.
        cell.value().format(out, c.plain, nullptr, nullptr, c.as_7999, c.printf_form);
        EXPECT_EQ(out.str().to_string(), c.text) << c.code << ' ' << c.stored;
        std::wostringstream wide;
        cell.value().format(wide, c.plain, nullptr, nullptr, c.as_7999, c.printf_form);
        // Widens the expected text character by character, which is enough because it is plain
        // ASCII.
        EXPECT_EQ(wide.str(), std::wstring(c.text, c.text + std::strlen(c.text)));
    }
}

TEST(ValueText, NanPatterns)
{
    struct Case {
        uint4 code;
        const char* stored;
        uint8 double_bits;
    };
    // Widening a quiet single moves its 23 fraction bits up by 29 places. For ffc00001 the lowest
    // bit becomes 0x20000000 and the sign stays, which gives FFF8000020000000. Stored doubles lose
    // sign and payload instead.
    const Case cases[] = {
        {18, "7ff0000000000001", 0x7FF8000000000000ull},  // any double NaN is the one quiet NaN
        {18, "fff8000000000000", 0x7FF8000000000000ull},
        {25, "010000000000f87f", 0x7FF8000000000000ull},
        {18, "7ff0000000000000", 0x7FF0000000000000ull},  // infinity stays
        {9, "7f800001", 0x7FF8000000000000ull},           // a signalling single becomes 0x7FC00000
        {9, "ffbfffff", 0x7FF8000000000000ull},
        {9, "ffc00001", 0xFFF8000020000000ull},           // a quiet single keeps sign and payload
        {24, "0100c07f", 0x7FF8000020000000ull},
        {24, "0100807f", 0x7FF8000000000000ull},          // in host order too
        {25, "000000000000f0ff", 0xFFF0000000000000ull},
    };
    for (const Case& c : cases) {
        Cell cell(c.code);
        cell.set_hex(c.stored);
        double number;
        // A NaN still counts as a number here: to_double returns true and hands over the pattern.
        ASSERT_TRUE(cell.value().to_double(number));
        EXPECT_EQ(std::bit_cast<uint8>(number), c.double_bits) << c.code << ' ' << c.stored;
    }
    Cell single(9);
    single.set_hex("ffc00001");
    // Binary output keeps the payload of the single too, with the low byte first although code 9
    // is stored high byte first.
    EXPECT_EQ(single.binary_hex(), "0100c0ff");
}

TEST(ValueJson, ReadJson)
{
    using Json = Tev::Json::ValueHandle;
    auto number = [](double v) { return Json(new Tev::Json::Number(v)); };
    auto string = [](const char* v) { return Json(new Tev::Json::String(v)); };
    auto boolean = [](bool v) { return Json(new Tev::Json::Boolean(v)); };
    Json null(new Tev::Json::Null);
    // Two seconds after the zero date, 2000000000 nanoseconds or 0x77359400. Code 28 stores that
    // low byte first.
    Json date(new Tev::Json::Date(Tev::ZirDate(2 * Tev::ZirDate::nsec_per_sec)));
    struct Case {
        uint4 code;
        Json json;
        const char* stored;   // null: refused with std::invalid_argument
    };
    // JSON numbers are cut toward zero and limited to the range of the target: 200.9 gives 200,
    // -2.9 gives -2, 300 gives 255 in one byte, and NaN gives 0. This differs from set_text, where
    // "256" wraps to 0. Flags differ as well: "1x1" gives 05 here, since the x only leaves its own
    // bit clear, but 01 from set_text, which stops at the x.
    const Case cases[] = {
        {1, number(200.9), "c8"}, {1, number(300), "ff"}, {1, number(-5), "00"}, {1, string("17"), "11"},
        {4, number(-2.9), "fe"}, {5, number(-1e9), "8000"}, {19, string("-2"), "feff"},
        {3, number(std::nan("")), "00000000"}, {6, string("-inf"), "80000000"}, {22, string("inf"), "ffffffff"},
        {32, string("-9007199254740993"), "ffdfffffffffffff"}, {32, number(1e300), "7fffffffffffffff"},
        {33, string(" 12 "), "0c00000000000000"}, {32, string("1.5e3"), "00000000000005dc"},
        {9, number(0.1), "3dcccccd"}, {9, string("nan"), "7fc00000"}, {24, number(1e40), "0000807f"},
        {18, string("-2.5"), "c004000000000000"}, {25, number(1), "000000000000f03f"},
        {1, boolean(true), nullptr}, {9, null, nullptr}, {18, string("two"), nullptr},
        // Booleans take booleans only and leave other kinds alone.
        {10, boolean(true), "ff"}, {30, boolean(true), "ffff"}, {31, boolean(false), "00000000"},
        {10, number(1), "aa"}, {30, string("true"), "aaaa"},
        // Eight flags from a string, character i as bit i, at most eight.
        {17, string("11111111"), "ff"}, {17, string("10000001"), "81"}, {17, string("101"), "05"},
        {17, string("01"), "02"}, {17, string("1x1"), "05"}, {17, string("000000001"), "00"}, {17, number(3), "aa"},
        // Strings from strings and dates; stamps from strings and dates.
        {11, string("xyz"), "78797a00"}, {11, string("abcdef"), "61626300"}, {11, number(1), "aaaaaaaa"},
        {29, string("1990-01-01T00:00:02"), "0000000077359400"}, {28, date, "0094357700000000"},
        {14, string("not a date"), "0000000000000000"}, {14, number(1), nullptr}, {14, boolean(true), nullptr},
    };
    for (const Case& c : cases) {
        Cell cell(c.code, 4);
        // In the table, a result of all "a" therefore means that read_json accepted the kind of
        // JSON without storing anything.
        cell.set_hex(std::string(cell.record->get_storage_len() * 2, 'a'));
        std::ostringstream what;
        // Puts the JSON text into the trace, since the handle itself would say nothing about which
        // case failed.
        c.json->format(what);
        SCOPED_TRACE("code " + std::to_string(c.code) + " JSON " + what.str());
        if (c.stored == nullptr) {
            EXPECT_THROW(cell.value().read_json(*c.json), std::invalid_argument);
            continue;
        }
        cell.value().read_json(*c.json);
        EXPECT_EQ(cell.hex(), c.stored);
    }
    // The table checks only the exception type. These blocks also fix the message, which differs
    // between stamps and numeric values.
    try {
        Cell cell(Tev::TevNSec);
        cell.value().read_json(*number(1));
        ADD_FAILURE() << "a stamp took a number";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid value data type");
    }
    try {
        Cell cell(Tev::TevUInt1);
        cell.value().read_json(*null);
        ADD_FAILURE() << "a byte took null";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "cannot convert json value to numeric");
    }
    // FS2 takes no JSON.
    Cell fs2(Tev::TevFs2);
    try {
        fs2.value().read_json(*number(1));
        ADD_FAILURE() << "FS2 took JSON";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_STREQ(e.what(), "Cannot convert a JSON value to a record value.");
    }
}

TEST(ValueJson, StringsAndFlagsAreJsonStringsOfTheirText)
{
    Cell text(Tev::TevAscii, 8);
    // A quote, a backslash and a line break are the characters that JSON has to escape. The six
    // characters fit the eight bytes with room for the terminating null.
    text.value().set_text("a\"b\\c\n");
    EXPECT_EQ(text.json(), "\"a\\\"b\\\\c\\n\"");
    EXPECT_EQ(text.to_json(), text.json());   // the text, not the text in quotes
    Cell flags(Tev::TevBool8);
    // 0x03 sets bits 0 and 1, and bit 0 is written first, hence "11000000".
    flags.set_hex("03");
    EXPECT_EQ(flags.json(), "\"11000000\"");
    EXPECT_EQ(flags.to_json(), "\"11000000\"");
}

TEST(ValueStamp, SetAndGetEveryForm)
{
    // A stamp is kept to the resolution of its form.
    const Tev::ZirDate stamp(Tev::ZirDate(2031, 5, 17, 13, 45, 7, 123456789));
    struct Case {
        uint4 code;
        int8 resolution;
        uint4 size;
    };
    // Resolution is in nanoseconds. The fraction 123456789 is kept as 123450000 by code 13,
    // dropped by code 12 and kept whole by the rest.
    const Case cases[] = {{12, Tev::ZirDate::nsec_per_sec, 4}, {13, 10000, 6}, {14, 1, 8},
                          {23, 1, 8}, {28, 1, 8}, {29, 1, 8}};
    for (const Case& c : cases) {
        ValueDescHandle desc(new ValueDesc);
        desc->data_type = c.code;
        // Constructed directly rather than by the factory, which refuses code 12.
        VStamp value(desc);
        unsigned char stored[8];
        // The buffer is eight bytes for every form, so bytes past a shorter form show whether
        // clear writes too far. For code 13, bytes 6 and 7 must still be 0xAA.
        std::memset(stored, 0xAA, sizeof stored);
        value.set_data(stored);
        value.set_stamp(stamp);
        int8 count = stamp.get_count();
        EXPECT_EQ(value.get_stamp().get_count(), count - count % c.resolution) << c.code;
        value.clear();
        for (uint4 i = 0; i < 8; ++i)
            EXPECT_EQ(stored[i], i < c.size ? 0 : 0xAA) << c.code << " byte " << i;
        EXPECT_EQ(value.get_stamp().get_count(), 0) << c.code;
    }
    // Not a stamp form: the zero date, and nothing is stored or cleared.
    ValueDescHandle other(new ValueDesc);
    // A floating code under a stamp class: reading gives the zero date, and the buffer must come
    // through set_stamp and clear unchanged.
    other->data_type = Tev::TevIeee4;
    VStamp odd(other);
    unsigned char stored[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    odd.set_data(stored);
    EXPECT_EQ(odd.get_stamp().get_count(), 0);
    odd.set_stamp(stamp);
    odd.clear();
    EXPECT_EQ(hex_of(stored, 8), "0102030405060708");
}

TEST(ValueStamp, TimeOptions)
{
    Cell cell(Tev::TevZirDate);
    // Midnight is chosen because the options can write it in two ways, as 000 or as 2400.
    cell.value().set_text("2024-03-01 00:00:00");
    struct Case {
        // A pointer, because no options at all and options of zero differ: null gives the full
        // date in quotes, zero gives empty text without quotes.
        const uint4* options;
        const char* format;
        const char* text;
        bool quoted;
    };
    // Adding 0x10 turns "000,0" into "2400,0". With 0x20 the result follows the format string and
    // needs quotes, just as it does without options.
    const uint4 fields = 0x80 | 0x40, midnight = 0x80 | 0x40 | 0x10, by_format = 0x20, none = 0;
    const Case cases[] = {
        {nullptr, nullptr, "2024-03-01 00:00:00", true},
        {nullptr, "%d.%m.%Y", "01.03.2024", true},
        {&by_format, "%H:%M", "00:00", true},
        {&fields, nullptr, "000,0", false},
        {&midnight, nullptr, "2400,0", false},
        {&none, nullptr, "", false},
    };
    for (const Case& c : cases) {
        Tev::OStrAscStream out;
        cell.value().format(out, false, c.format, c.options);
        EXPECT_EQ(out.str().to_string(), c.text);
        EXPECT_EQ(cell.value().needs_quotes(c.options), c.quoted) << c.text;
    }
    // The wide form keeps to the format, whatever the options.
    std::wostringstream wide;
    cell.value().format(wide, false, u"%Y/%m/%d", &fields);
    EXPECT_EQ(wide.str(), L"2024/03/01");
}

TEST(ValueClear, EmptyReadingOfEveryClass)
{
    struct Case {
        uint4 code;
        const char* stored;
    };
    // Integers, flags and stamps clear to zero, but FS2 and floating values clear to their missing
    // reading, which is not zero. Text gets only a null in its first byte, so the other two keep
    // the fill.
    const Case cases[] = {
        {1, "00"}, {4, "00"}, {5, "0000"}, {20, "00000000"}, {32, "0000000000000000"}, {7, "9ffe"},
        {9, "7fc00000"}, {24, "0000c07f"}, {18, "7ff8000000000000"}, {25, "000000000000f87f"}, {10, "00"},
        {30, "0000"}, {31, "00000000"}, {17, "00"}, {11, "00aaaa"}, {13, "000000000000"}, {23, "0000000000000000"},
    };
    for (const Case& c : cases) {
        // The size of 3 affects only code 11. The other codes keep their own width.
        Cell cell(c.code, 3);
        cell.set_hex(std::string(cell.record->get_storage_len() * 2, 'a'));
        cell.value().clear();
        EXPECT_EQ(cell.hex(), c.stored) << c.code;
    }
}

TEST(ValueBinary, IntegersOf64BitsAreLimitedTo32)
{
    struct Case {
        const char* stored;
        const char* binary;
    };
    // The limits are 2147483647 and -2147483647, equal on both sides. So ffffffff80000000, which
    // is -2147483648, comes out as -2147483647, written low byte first as 01000080. Values inside
    // the limits pass unchanged, such as -2.
    const Case cases[] = {
        {"0000000080000000", "ffffff7f"}, {"ffffffff80000000", "01000080"}, {"ffffffff80000001", "01000080"},
        {"000000007fffffff", "ffffff7f"}, {"fffffffffffffffe", "feffffff"},
    };
    for (const Case& c : cases) {
        Cell cell(Tev::TevInt8);
        cell.set_hex(c.stored);
        EXPECT_EQ(cell.binary_hex(), c.binary) << c.stored;
    }
}

TEST(ValueAscii, BufferAndText)
{
    Cell cell(Tev::TevAscii, 4);
    EXPECT_EQ(cell.value().get_size(), 4u);
    // One byte is kept for the terminating null, so four bytes hold "abc".
    cell.value().set_text("abcdef");
    EXPECT_EQ(cell.hex(), "61626300");
    // An empty text zeroes the whole buffer, while clear writes only the first byte.
    cell.value().set_text("");
    EXPECT_EQ(cell.hex(), "00000000");

    Cell line(Tev::TevAscii, 8);
    line.value().set_text("a\r\n\"b\"");
    Tev::OStrAscStream clean;
    // The last argument asks for clean text: the carriage return and the line feed each become a
    // blank, and double quotes become single ones. The stored text isn't changed, as the plain
    // text below shows.
    line.value().format(clean, false, nullptr, nullptr, false, false, true);
    EXPECT_EQ(clean.str().to_string(), "a  'b'");
    std::wostringstream wide;
    line.value().format(wide, false, nullptr, nullptr, false, false, true);
    EXPECT_EQ(wide.str(), L"a  'b'");
    EXPECT_EQ(line.text(), "a\r\n\"b\"");
    EXPECT_TRUE(line.value().needs_quotes(nullptr));

    // A clone keeps the size and the merged name, and has no data yet.
    ValueHandle copy = line.value().clone();
    EXPECT_EQ(copy->get_size(), 8u);
    EXPECT_TRUE(copy->is_merged_string());
    EXPECT_EQ(copy->get_data(), nullptr);
    // A clone has to be given storage with set_data before it is used. Until then, clear throws.
    EXPECT_THROW(copy->clear(), Tev::MsgExcept);
}

TEST(ValueAscii, AbsorbsTheNextCharactersOnly)
{
    auto desc = [](std::vector<uint4> subscripts) {
        ValueDescHandle d(new ValueDesc);
        d->name = StrUni(u"s");
        d->data_type = Tev::TevAscii;
        d->subscripts = subscripts;
        return d;
    };
    // The value stands at subscript 1. It refuses a description without subscripts and those
    // ending in 1, even {2, 1}, and takes {2} and {1, 7}. Refusals leave it unmerged.
    VAscii text(desc({1}));
    EXPECT_FALSE(text.absorb_desc(desc({})));
    EXPECT_FALSE(text.absorb_desc(desc({1})));
    EXPECT_FALSE(text.absorb_desc(desc({2, 1})));
    EXPECT_FALSE(text.is_merged_string());
    EXPECT_TRUE(text.absorb_desc(desc({2})));
    EXPECT_TRUE(text.absorb_desc(desc({1, 7})));
    // One character of its own and one for each description absorbed.
    EXPECT_EQ(text.get_size(), 3u);
    EXPECT_TRUE(text.is_merged_string());
    EXPECT_THROW(text.absorb_desc(ValueDescHandle()), Tev::SharedPtrException<ValueDesc>);

    VInt4 number(desc({2}));
    // An integer never merges, even with the subscript that text would accept, but it still throws
    // on an empty handle instead of answering false.
    EXPECT_FALSE(number.absorb_desc(desc({2})));
    EXPECT_THROW(number.absorb_desc(ValueDescHandle()), Tev::SharedPtrException<ValueDesc>);
}

TEST(ValueBase, WithoutDescriptionOrData)
{
    // Braces are needed here, since with round brackets C++ would read the line as a function
    // declaration. This value has data but no description, so whatever needs the description must
    // throw.
    VInt4 orphan{ValueDescHandle()};
    unsigned char bytes[4] = {};
    orphan.set_data(bytes);
    Tev::OStrAscStream out;
    EXPECT_THROW(orphan.format(out), Tev::SharedPtrException<ValueDesc>);
    EXPECT_THROW(orphan.format_name(out), Tev::SharedPtrException<ValueDesc>);
    EXPECT_THROW(orphan.get_process(), Tev::SharedPtrException<ValueDesc>);

    ValueDescHandle desc(new ValueDesc);
    desc->data_type = Tev::TevInt4;
    // The opposite case: a description but no data. The exception is then MsgExcept, so callers
    // can tell the two states apart.
    VInt4 unplaced(desc);
    EXPECT_THROW(unplaced.format(out), Tev::MsgExcept);
    StrBin binary;
    EXPECT_THROW(unplaced.write_binary(binary), Tev::MsgExcept);
}

} // namespace
