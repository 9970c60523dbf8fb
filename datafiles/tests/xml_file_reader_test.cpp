#include "datafiles/xml_file_reader.h"

#include "datafiles/tests/support/generated_files.h"
#include "datafiles/tests/support/value_text.h"
#include "foundation/number_format.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::FileAppender;
using Tev::Testing::GeneratedFiles;
using Tev::Testing::json_string;
using Tev::Testing::number_of;
using Tev::Testing::text_of;

// Fields: a float, an integer, a text of 8 characters.
const char* const xml_fields = R"j("fields": [{"name": "T", "units": "C", "process": "Avg", "xml_type": "xsd:float"},
    {"name": "N", "process": "Smp", "xml_type": "xsd:int"}, {"name": "S", "xml_type": "xsd:string", "string_len": 8}])j";

// Record i: hour i of 2024-05-01, i.5, -i and "s" i.
std::string xml_record(int i)
{
    return "[\"2024-05-01T" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00:00\", " + std::to_string(i) +
           ".5, " + std::to_string(-i) + ", \"s" + std::to_string(i) + "\"]";
}

std::string xml_records(int first, int count)
{
    std::string out;
    for (int i = first; i < first + count; ++i)
        out += (i > first ? ", " : "") + xml_record(i);
    return out;
}

std::string xml_recipe(const std::string& records, const std::string& more = "", const std::string& more_set = "")
{
    return "{\"format\": \"XML\", \"set\": {" + std::string(xml_fields) + more_set + "}, \"records\": [" + records +
           "]" + more + "}";
}

int8 hour_stamp(int hour) { return Tev::ZirDate(2024, 5, 1, hour).get_count(); }

TEST(XmlDataFiles, HeaderVariants)
{
    struct Case {
        const char* what;
        std::string recipe;   // empty: no file there
        int code;           // 0: opens
        std::size_t descriptions;
        const char* model;
    };
    const Case cases[] = {
        {"missing file", "", 1, 0, ""},
        {"every element", xml_recipe(""), 0, 10, "KV2700X"},
        {"without model and signature", xml_recipe("", "", ", \"omit\": [\"model\", \"dld-sig\"]"), 0, 10, ""},
        {"without station name", xml_recipe("", "", ", \"omit\": [\"station-name\"]"), 3, 0, ""},
        {"without table name", xml_recipe("", "", ", \"omit\": [\"table-name\"]"), 3, 0, ""},
        {"a type in capitals", R"j({"format": "XML", "set": {"fields": [{"name": "T", "xml_type": "XSD:FLOAT"}]}})j", 0,
         1, "KV2700X"},
        {"a decimal type", R"j({"format": "XML", "set": {"fields": [{"name": "T", "xml_type": "xsd:decimal"}]}})j", 3, 0,
         ""},
        {"a text without length", R"j({"format": "XML", "set": {"fields": [{"name": "S", "xml_type": "xsd:string"}]}})j",
         0, 64, "KV2700X"},
        {"a text of one character",
         R"j({"format": "XML", "set": {"fields": [{"name": "S", "xml_type": "xsd:string", "string_len": 1}]}})j", 0, 1,
         "KV2700X"},
        {"a text of no characters",
         R"j({"format": "XML", "set": {"fields": [{"name": "S", "xml_type": "xsd:string", "string_len": 0}]}})j", 0, 1,
         "KV2700X"},
        {"a length that is no number",
         R"j({"format": "XML", "set": {"fields": [{"name": "S", "xml_type": "xsd:string", "string_len": "many"}]}})j", 3,
         0, ""},
        {"a length too large to build",
         R"j({"format": "XML", "set": {"fields": [{"name": "S", "xml_type": "xsd:string", "string_len": 65537}]}})j", 3,
         0, ""},
        {"a field name that is no value name", R"j({"format": "XML", "set": {"fields": [{"name": "T(1,)"}]}})j", 3, 0, ""},
        {"a head that never ends", R"j({"format": "RAW", "text": "<tevxml><head><environment>"})j", 3, 0, ""},
        {"a head that does not parse", R"j({"format": "RAW", "text": "<tevxml><head><environment></head>\r\n"})j", 3, 0,
         ""},
    };
    GeneratedFiles files;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        paths.push_back(cases[i].recipe.empty() ? (files.folder() / "none.xml").string()
                                              : files.add("case" + std::to_string(i) + ".xml", cases[i].recipe));
    files.write();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        XmlFileReader reader;
        try {
            reader.open(StrAsc(paths[i].c_str()), StrAsc());
            ASSERT_EQ(c.code, 0);
        } catch (const DataFileException& e) {
            EXPECT_EQ(e.get_code(), c.code);
            EXPECT_TRUE(reader.get_descriptions().empty());
            EXPECT_THROW(reader.get_data_len(), DataFileException);
            continue;
        }
        const RecordDesc& desc = *reader.get_descriptions().at(0);
        EXPECT_EQ(desc.station_name.to_utf8().to_string(), "Station1");
        EXPECT_EQ(desc.model.to_string(), c.model);
        EXPECT_EQ(desc.values.size(), c.descriptions);
        EXPECT_EQ(desc.values.back()->subscripts.empty(), desc.values.back()->data_type != Tev::TevAscii);
        // Nothing after the header yet.
        EXPECT_FALSE(reader.has_time_stamps());
        RecordHandle record;
        EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 2);
    }
}

TEST(XmlDataFiles, RecordsAndTheirValues)
{
    // Twelve number columns, the first an empty element: value element 1
    // (or its end tag) must not be taken for 10, 11 or 12.
    std::string twelve_fields, twelve_values = "<v1/>";
    for (int k = 1; k <= 12; ++k) {
        twelve_fields += std::string(k > 1 ? ", " : "") + "{\"name\": \"c" + std::to_string(k) + "\", \"xml_type\": \"xsd:int\"}";
        if (k > 1)
            twelve_values += "<v" + std::to_string(k) + ">" + std::to_string(k) + "</v" + std::to_string(k) + ">";
    }
    GeneratedFiles files;
    const std::string path = files.add(
        "records.xml",
        xml_recipe(xml_record(1) + ", " +
                 R"j({"no": 40, "time": "2024-05-01T24:00:00", "values": [2.5, null, "a&b \u00e9"]},
                     {"time": "2024-05-01T03:00:00", "values": [3.5, 3, "kept"]},
                     {"raw": "<r no=\"42\" time=\"2024-05-01T04:00:00\"><v1>4.5</v1><v2>4</v2></r>"},
                     {"raw": "<R no=\"43\" time=\"2024-05-01T05:00:00\"><V1>5.5</V1><v2 >5</v2><v3>&#65;&amp;&lt;</v3></R>"},
                     {"raw": "<r no=\"44\" time=\"2024-05-01T06:00:00\"><v1>6.5</v1><v2>6</v2><v3>&bogus;</v3></r>"},
                     {"raw": "<r no=\"45\" time=\"2024-05-01T07:00:00\"><v1>7.5</v1><v2>7</v2><v3 /></r>"})j"));
    const std::string twelve = files.add(
        "twelve.xml", "{\"format\": \"XML\", \"set\": {\"fields\": [" + twelve_fields +
                          "]}, \"records\": [{\"raw\": \"<r no=\\\"1\\\" time=\\\"2024-05-01T00:00:00\\\">" +
                          twelve_values + "</r>\"}]}");
    files.write();

    XmlFileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc());
    EXPECT_TRUE(reader.has_time_stamps());
    EXPECT_TRUE(reader.has_record_numbers());
    RecordHandle record;
    struct Row {
        int status;
        uint4 record_no;
        int hour;
        double number;
        const char* text;
        bool midnight;
    } rows[] = {
        {1, 1, 1, 1.5, "s1", false},
        {1, 40, 24, 2.5, "a&b \xc3\xa9", true},   // an empty v2; 24:00 is the next day's midnight
        {1, 40, 3, 3.5, "kept", false},           // no "no": the number stays
        {4, 0, 0, 0, "", false},                  // v3 missing
        {1, 43, 5, 5.5, "A&<", false},            // capital tags, references
        {4, 0, 0, 0, "", false},                  // an unknown entity
        {1, 45, 7, 7.5, "", false},               // an empty element with blanks
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hour);
        ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), row.status);
        if (row.status != 1)
            continue;
        EXPECT_EQ(record->get_record_no(), row.record_no);
        EXPECT_EQ(record->get_stamp().get_count(), hour_stamp(row.hour));
        EXPECT_EQ(number_of(*record->get_values()[0]), row.number);
        EXPECT_EQ(text_of(*record->get_values()[2]), row.text);
        EXPECT_EQ(reader.stamps_use_2400(), row.midnight);
    }
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 2);
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 2);
    reader.close();
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 3);

    reader.open(StrAsc(twelve.c_str()), StrAsc());
    ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
    EXPECT_EQ(text_of(*record->get_values()[0]), "0");
    for (int k = 2; k <= 12; ++k)
        EXPECT_EQ(number_of(*record->get_values()[std::size_t(k - 1)]), k);
}

TEST(XmlDataFiles, PositionsAndIndex)
{
    GeneratedFiles files;
    const std::string path = files.add("five.xml", xml_recipe(xml_records(1, 4) + R"j(, {"no": 9, "values": [5.5, 5, "x"]})j"));
    files.write();
    XmlFileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc());
    RecordHandle record;
    std::vector<int8> starts;
    for (int i = 0; i < 5; ++i) {
        starts.push_back(reader.get_data_pos());
        ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
    }
    // At a record's first byte or inside it, aligned: that record; before
    // the first record: the first.
    // The header ends one past the character after "</head>".
    const int8 header = reader.get_header_len();
    EXPECT_EQ(header + 1, int8(files.report(path).get_property_number("header_length")));
    const std::string text = files.bytes(path);
    std::vector<int8> record_starts;
    for (std::size_t at = text.find("<r ", std::size_t(header)); at != std::string::npos; at = text.find("<r ", at + 1))
        record_starts.push_back(int8(at) - header);
    ASSERT_EQ(record_starts.size(), 5u);
    for (int i = 4; i >= 0; --i) {
        for (int8 offset : {record_starts[std::size_t(i)], record_starts[std::size_t(i)] + 9}) {
            reader.seek_data(offset, true);
            EXPECT_EQ(reader.get_data_pos(), record_starts[std::size_t(i)]) << offset;
            ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
            EXPECT_EQ(number_of(*record->get_values()[1]), i < 4 ? -(i + 1) : 5);
        }
    }
    reader.seek_data(2, true);
    EXPECT_EQ(reader.get_data_pos(), 0);
    ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
    EXPECT_EQ(record->get_record_no(), 1u);
    reader.seek_data(reader.get_data_len() + 100, false);
    EXPECT_EQ(reader.get_data_pos(), reader.get_data_len());
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 2);

    // Records without a stamp are not indexed; a counter numbers none here.
    reader.seek_data(0, true);
    DataFileIndex index;
    std::atomic<bool> abort{false};
    uint4 counter = 7;
    reader.index_records(index, abort, &counter);
    ASSERT_EQ(index.size(), 4u);
    EXPECT_EQ(index[3].record_no, 4);
    EXPECT_EQ(index[3].stamp.get_count(), hour_stamp(4));
    EXPECT_EQ(index[2].data_offset, starts[2]);
    EXPECT_EQ(counter, 10u);
    reader.suspend();
    EXPECT_THROW(reader.index_records(index, abort, &counter), DataFileException);
}

TEST(XmlDataFiles, ReadingWhileALoggerWrites)
{
    GeneratedFiles files;
    const std::string path = files.add("grows.xml", xml_recipe(xml_records(1, 2), ", \"open\": true"));
    const std::string renamed = files.add("renamed.xml", xml_recipe(xml_records(1, 2), ", \"open\": true",
                                                                  ", \"station\": \"Elsewhere\""));
    files.write();
    FileAppender appender;
    XmlFileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc());
    RecordHandle record;
    auto next = [&] {
        int status = reader.read_next_record(record, nullptr, nullptr, 0);
        return status == 1 ? int(record->get_record_no()) : -status;
    };
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(next(), 2);
    EXPECT_EQ(next(), -2);
    // A record that arrives in pieces is read once whole.
    const std::string command = "{\"path\": " + json_string(path) + ", \"format\": \"XML\", \"records\": [" +
                                R"j({"no": 3, "time": "2024-05-01T03:00:00", "values": [3.5, 3, "c"]})j" + "]";
    ASSERT_GT(appender.run(command + ", \"keep\": 40}"), 0);
    EXPECT_EQ(next(), -2);
    reader.suspend();
    EXPECT_EQ(next(), -3);
    ASSERT_GT(appender.run("{\"path\": " + json_string(path) + ", \"rest\": true}"), 0);
    bool restarted = true;
    ASSERT_TRUE(reader.resume(restarted));
    EXPECT_FALSE(restarted);
    EXPECT_EQ(next(), 3);
    EXPECT_EQ(next(), -2);

    // Other first data: from the start again.
    reader.suspend();
    std::string text = files.bytes(path);
    text.replace(text.find("<v2>-1</v2>"), 11, "<v2>-8</v2>");
    Tev::Testing::replace_file(path, text);
    ASSERT_TRUE(reader.resume(restarted));
    EXPECT_TRUE(restarted);
    ASSERT_EQ(next(), 1);
    EXPECT_EQ(number_of(*record->get_values()[1]), -8);

    // Another header: not resumed.
    reader.suspend();
    Tev::Testing::replace_file(path, files.bytes(renamed));
    EXPECT_FALSE(reader.resume(restarted));
    EXPECT_EQ(next(), -3);
}

TEST(XmlDataFiles, TheFactoryMakesTheReader)
{
    GeneratedFiles files;
    const std::string path = files.add("f.xml", xml_recipe(xml_records(1, 1)));
    files.write();
    DataFileReaderHandle reader = make_data_file_reader(StrAsc(path.c_str()), ValueFactoryHandle(), StrAsc());
    ASSERT_NE(dynamic_cast<XmlFileReader*>(reader.get()), nullptr);
    RecordHandle record;
    EXPECT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 1);
}

} // namespace
