// The header writers of the record descriptions: the golden headers of the
// sample table in every form, the stamp and record columns and the field
// range, string fields, the JSON head's short form, numbers under a German
// locale, and what they refuse.
#include "datafiles/record_desc.h"

#include "datafiles/tests/support/sample_records.h"
#include "foundation/json.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::describe_fields;
using Tev::Testing::FieldSpec;
using Tev::Testing::lines_of;

constexpr uint4 every_field = RecordDesc::all_fields;

// Every header form of a description, by name.
using HeaderWriter = std::function<void(const RecordDesc&, std::ostream&)>;

// The lambdas are needed because a std::function carries no default arguments. The names double as
// the endings of the golden files, so renaming a form here makes the golden test look for another
// file. The JSON entry passes transaction 7 and previous signature 0.
const std::vector<std::pair<const char*, HeaderWriter>>& header_forms()
{
    static const std::vector<std::pair<const char*, HeaderWriter>> forms = {
        {"toa5", [](const RecordDesc& d, std::ostream& o) { d.format_toa5_header(o); }},
        {"toaci1", [](const RecordDesc& d, std::ostream& o) { d.format_toaci1_header(o); }},
        {"tob1", [](const RecordDesc& d, std::ostream& o) { d.format_tob1_header(o); }},
        {"csv", [](const RecordDesc& d, std::ostream& o) { d.format_csv_header(o); }},
        {"xml", [](const RecordDesc& d, std::ostream& o) { d.format_xml_header(o); }},
        {"json", [](const RecordDesc& d, std::ostream& o) { d.format_json_header(o, false, 0, every_field, 7, 0); }},
    };
    return forms;
}

std::string written(const HeaderWriter& writer, const RecordDesc& desc)
{
    std::ostringstream out;
    // A new stream takes the global locale, so the classic one is set explicitly. The German
    // locale test uses this text as its reference.
    out.imbue(std::locale::classic());
    writer(desc, out);
    return out.str();
}

TEST(RecordHeaders, GoldenHeadersOfTheSampleTable)
{
    RecordDescHandle desc = Tev::Testing::sample_desc();
    for (const auto& [name, writer] : header_forms()) {
        SCOPED_TRACE(name);
        std::string text = written(writer, *desc);
        EXPECT_EQ(text, Tev::Testing::golden_file(std::string("sample_header.") + name, text));
    }
}

TEST(RecordHeaders, StampAndRecordColumnsAndTheFieldRange)
{
    // S is a string of three characters, yet it counts as one field: the field numbers are A 0, B
    // 1, S 2 and C 3. Ranges are half open and count fields, so 2 to 3 is S alone.
    RecordDescHandle desc = describe_fields({{u"A", 9, {}, u"V", u"Avg"}, {u"B", 6, {}, u"n", u"Smp"},
                                             {u"S", 11, {}, u"", u"Smp", 3}, {u"C", 5, {}, u"mm", u"Tot"}});
    struct HeaderRangeCase {
        const char* what;
        bool stamp, record;
        uint4 begin, end;
        std::vector<std::string> toa5;   // lines 2 to 4
        std::string tob1_types;          // line 5
    };
    const HeaderRangeCase cases[] = {
        {"both columns, all fields", true, true, 0, every_field,
         {R"x("TIMESTAMP","RECORD","A","B","S","C")x", R"x("TS","RN","V","n","","mm")x", R"x("","","Avg","Smp","Smp","Tot")x"},
         R"x("ULONG","ULONG","ULONG","IEEE4","LONG","ASCII(3)","SHORT")x"},
        {"no columns: the fields alone", false, false, 0, every_field,
         {R"x("A","B","S","C")x", R"x("V","n","","mm")x", R"x("Avg","Smp","Smp","Tot")x"},
         R"x("IEEE4","LONG","ASCII(3)","SHORT")x"},
        {"from the second field: no leading comma", false, false, 1, every_field,
         {R"x("B","S","C")x", R"x("n","","mm")x", R"x("Smp","Smp","Tot")x"}, R"x("LONG","ASCII(3)","SHORT")x"},
        {"a middle range after the record column", false, true, 2, 3, {R"x("RECORD","S")x", R"x("RN","")x", R"x("","Smp")x"},
         R"x("ULONG","ASCII(3)")x"},
        {"the stamp alone, an empty range", true, false, 9, every_field, {R"x("TIMESTAMP")x", R"x("TS")x", R"x("")x"},
         R"x("ULONG","ULONG")x"},
        {"nothing at all: empty lines", false, false, 4, every_field, {"", "", ""}, ""},
    };
    for (const HeaderRangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream toa5, tob1;
        // The false asks for lines ending in a bare newline, so the TOA5 lines compare without a
        // carriage return. TOB1 lines end in CR LF, and splitting at the newline leaves the "\r"
        // that is expected below.
        desc->format_toa5_header(toa5, false, c.stamp, c.record, c.begin, c.end);
        desc->format_tob1_header(tob1, c.stamp, c.record, c.begin, c.end);
        std::vector<std::string> lines = lines_of(toa5.str());
        ASSERT_EQ(lines.size(), 4u);
        // The first line names the station and table rather than the columns, so the comparison
        // starts at the second.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.toa5);
        lines = lines_of(tob1.str());
        ASSERT_EQ(lines.size(), 5u);
        // The stamp takes two ULONG columns, seconds and nanoseconds, and the record number one.
        // With both switched on the types therefore start with three ULONG before the first field.
        EXPECT_EQ(lines[4], c.tob1_types + "\r");
    }

    // The two-line CSV header: the record column's unit is empty, not "RN".
    std::ostringstream csv;
    desc->format_csv_header(csv, true, true, 1, 3);
    // The text starts with the three bytes of the UTF-8 byte order mark, and fields 1 to 3 are B
    // and S.
    EXPECT_EQ(csv.str(), "\xEF\xBB\xBF\"TIMESTAMP\",\"RECORD\",\"B\",\"S\"\r\n\"TS\",\"\",\"n\",\"\"\r\n");
    // The line bodies alone.
    std::ostringstream names, units, processes;
    desc->format_field_names(names, 1, 3);
    desc->format_field_units(units, 0, 2);
    // An end past the last field is cut to the field count, so 3 to 9 gives C's process alone.
    desc->format_field_processes(processes, 3, 9);
    EXPECT_EQ(names.str(), R"("B","S")");
    EXPECT_EQ(units.str(), R"("V","n")");
    EXPECT_EQ(processes.str(), R"("Tot")");
    // TOACI1 always takes every field.
    std::ostringstream toaci1;
    desc->format_toaci1_header(toaci1, false);
    EXPECT_EQ(toaci1.str(), "\"TOACI1\",\"Stn\",\"Hourly\"\n\"TMSTAMP\",\"RECNBR\",\"A\",\"B\",\"S\",\"C\"\n");
}

TEST(RecordHeaders, StringFieldsShowTheirLengthInEachForm)
{
    struct StringFieldCase {
        const char* what;
        FieldSpec field;
        const char* name;
        const char* tob1_type;
        const char* xml_length;   // the string-len attribute, null when there is none
        int json_length;
    };
    // The length goes into TOB1 only above one character: length 10 gives ASCII(10), length 1
    // plain ASCII. XML shows a length of 1 as well and leaves the attribute out when the
    // description has none, where JSON gives 0.
    const StringFieldCase cases[] = {
        {"an array element of 10 characters", {u"Str", 11, {2}, u"", u"", 10}, "Str(2)", "ASCII(10)", "10", 10},
        {"a string of one character", {u"One", 11, {}, u"", u"", 1}, "One", "ASCII", "1", 1},
        {"a string without subscripts", {u"Bare", 11, {}}, "Bare", "ASCII", nullptr, 0},
        {"an array of two dimensions", {u"Grid", 11, {3, 4}, u"", u"", 16}, "Grid(3,4)", "ASCII(16)", "16", 16},
    };
    for (const StringFieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordDescHandle desc = describe_fields({c.field, {u"After", 9}});
        std::vector<RecordDesc::Field> fields = desc->get_fields();
        ASSERT_EQ(fields.size(), 2u) << "the continuation entries are not fields";
        // The index counts fields, not entries of the value list. In the first case Str fills ten
        // entries, one per character, and After is still field 1.
        EXPECT_EQ(fields[1].index, 1u);

        std::ostringstream names, tob1, xml;
        desc->format_field_names(names);
        EXPECT_EQ(names.str(), std::string("\"") + c.name + "\",\"After\"");
        desc->format_tob1_header(tob1, false, false);
        // at() throws if the header has fewer than five lines, so a shortened header fails the
        // test instead of reading past the vector.
        EXPECT_EQ(lines_of(tob1.str()).at(4), std::string("\"") + c.tob1_type + "\",\"IEEE4\"\r");

        desc->format_xml_header(xml, true);
        std::string expected_field = std::string("<field name=\"") + c.name + "\"" +
                                     (c.xml_length ? std::string(" string-len=\"") + c.xml_length + "\"" : "") +
                                     " type=\"xsd:string\" />";
        // The whole element is compared, so the order of the attributes counts: name, then
        // string-len, then type.
        EXPECT_NE(xml.str().find(expected_field), std::string::npos) << xml.str();

        auto head = desc->make_json_header(0, every_field, -1, 0);
        auto& list = dynamic_cast<Tev::Json::Array&>(*(*head)["fields"]);
        auto& first = dynamic_cast<Tev::Json::Object&>(*list[0]);
        EXPECT_EQ(first.get_property_str("name"), c.name);
        EXPECT_EQ(first.get_property_number("string_len"), c.json_length);
        auto& after = dynamic_cast<Tev::Json::Object&>(*list[1]);
        // Leaving the member out differs from writing 0, which is what a string of unknown length
        // gets.
        EXPECT_TRUE(after.find("string_len") == after.end()) << "only strings have a length";
    }
}

TEST(RecordHeaders, JsonHeadIsShortWhenTheSignatureIsKnown)
{
    RecordDescHandle desc = Tev::Testing::sample_desc();
    const uint2 signature = desc->calc_signature();
    auto compact = [](const Tev::SharedPtr<Tev::Json::Object>& head) {
        std::ostringstream out;
        head->format(out);
        return out.str();
    };
    const std::string sig = std::to_string(signature);
    // When the caller's previous signature matches, the head leaves out the environment and the
    // field list, as the caller already has them. A transaction of -1 is left out too, while 0 is
    // a real number and is written.
    EXPECT_EQ(compact(desc->make_json_header(0, every_field, 12, signature)),
              "{\"transaction\": 12,\"signature\": " + sig + "}");
    EXPECT_EQ(compact(desc->make_json_header(0, every_field, -1, signature)), "{\"signature\": " + sig + "}");
    EXPECT_EQ(compact(desc->make_json_header(0, every_field, 0, 0x10000u + signature)),
              "{\"transaction\": 0,\"signature\": " + sig + "}")
        << "the previous signature is compared in 16 bits";
    // Flipping the lowest bit gives a signature that surely differs, which brings back the full
    // head. With the transaction left out it has three members.
    auto full = desc->make_json_header(0, every_field, -1, signature ^ 1u);
    EXPECT_EQ(full->size(), 3u);
    EXPECT_TRUE(full->find("environment") != full->end());

    // Fragments leave out the document around the head.
    std::ostringstream fragment, whole;
    // Both calls take the same range, transaction and signature, so the whole document has to be
    // the fragment with its wrapping. The data array is left open for the records that follow.
    desc->format_json_header(fragment, true, 0, 1, 3, signature);
    desc->format_json_header(whole, false, 0, 1, 3, signature);
    EXPECT_EQ(fragment.str().front(), '{');
    EXPECT_EQ(whole.str(), "{\n  \"head\": " + fragment.str() + ",\n  \"data\": [\n");
}

TEST(RecordHeaders, ADescriptionWithoutFieldsStillWritesItsFieldList)
{
    RecordDescHandle desc = describe_fields({});
    std::ostringstream xml;
    desc->format_xml_header(xml, false);
    EXPECT_EQ(xml.str(), "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<tevxml version=\"1.0\">\r\n"
                         "  <head>\r\n    <environment>\r\n      <station-name>Stn</station-name>\r\n"
                         "      <table-name>Hourly</table-name>\r\n    </environment>\r\n    <fields />\r\n"
                         "  </head>\r\n  <data>\n");
    // A range past the last field gives the same empty list.
    std::ostringstream ranged;
    Tev::Testing::sample_desc()->format_xml_header(ranged, true, 50, every_field);
    EXPECT_NE(ranged.str().find("<fields />"), std::string::npos);

    std::ostringstream json;
    // The previous signature must not match here, because the short head has no field list and the
    // lookup below needs one.
    desc->format_json_header(json, true, 0, every_field, -1, 1);
    Tev::Json::Object head;
    std::istringstream in(json.str());
    head.parse(in);
    auto& fields = dynamic_cast<Tev::Json::Array&>(*head["fields"]);
    EXPECT_TRUE(fields.empty()) << json.str();
}

TEST(RecordHeaders, NumbersAreClassicUnderAGermanLocale)
{
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    // The locale may not be installed on the machine; the test is then skipped, since it would
    // prove nothing.
    if (!german.available())
        GTEST_SKIP() << "no " << Tev::Testing::german_locale;
    // Subscripts and lengths that a grouping locale would write as 1.000.
    RecordDescHandle desc =
        describe_fields({{u"Big", 9, {1000, 2}}, {u"Text", 11, {}, u"", u"", 1200}, {u"Wide", 11, {1500}, u"", u"", 2}});
    for (const auto& [name, writer] : header_forms()) {
        SCOPED_TRACE(name);
        std::ostringstream out;
        const std::locale user(Tev::Testing::german_locale);
        // The writers have to switch the stream to classic numbers themselves and put the caller's
        // locale back afterwards, even though the stream belongs to the caller.
        out.imbue(user);
        writer(*desc, out);
        EXPECT_EQ(out.getloc().name(), user.name()) << "the stream's locale comes back";
        EXPECT_EQ(out.str().find("1.000"), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("1.200"), std::string::npos);
        EXPECT_EQ(out.str().find("1.500"), std::string::npos);
        // Searching for three numbers could overlook another one, so the full text is compared as
        // well.
        EXPECT_EQ(out.str(), written(writer, *desc)) << "the same text as in the classic locale";
    }
}

TEST(RecordHeaders, WhatTheyRefuse)
{
    // A field whose type has no binary name: no TOB1 header, not a line of it.
    RecordDescHandle zero_ended = describe_fields({{u"A", 9}, {u"Z", 16}});
    std::ostringstream tob1;
    try {
        zero_ended->format_tob1_header(tob1);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "data type 16 of field \"Z\" has no binary form in TOB1 files");
    }
    // The type has to be checked for the whole range before the first line goes out. Otherwise a
    // caller would be left with the start of a header in its file.
    EXPECT_EQ(tob1.str(), "");
    // Outside the range it does not matter; the other forms name the field.
    zero_ended->format_tob1_header(tob1, true, true, 0, 1);
    EXPECT_NE(tob1.str().find("\"IEEE4\""), std::string::npos);
    std::ostringstream xml;
    zero_ended->format_xml_header(xml, true);
    EXPECT_NE(xml.str().find("<field name=\"Z\" type=\"xsd:string\" />"), std::string::npos);

    // An empty entry in the value list: the pointer's error, nothing written.
    RecordDescHandle holed = describe_fields({{u"A", 9}});
    holed->values.push_back(ValueDescHandle());
    for (const auto& [name, writer] : header_forms()) {
        SCOPED_TRACE(name);
        std::ostringstream out;
        EXPECT_THROW(writer(*holed, out), Tev::SharedPtrException<ValueDesc>);
        // The writers must reach the empty entry before they write, though A in front of it is a
        // good field. Writing while walking the list would leave A's part in the stream.
        EXPECT_EQ(out.str(), "");
    }
    // Without a range the signature takes in the whole list and so meets the empty entry.
    EXPECT_THROW(holed->calc_signature(), Tev::SharedPtrException<ValueDesc>);
    // The signature walk stops at the end of its range, before the hole.
    EXPECT_NO_THROW(holed->calc_signature(0, 1));
}

} // namespace
