/*
 * Checks how data files are recognised, where new records would be appended, and whether a new
 * header fits an existing file. Many inputs are JSON recipes: a test adds them to GeneratedFiles,
 * calls write once, and then compares the functions' results with the produced bytes and with the
 * generator's own report. The header comparison is driven by one table of cases whose files are
 * made once for the whole suite. The last test feeds hand-written text to the XML head reader and
 * checks both the head and the stream position it leaves. Kinds appear as plain numbers, which the
 * Names test ties to their names.
 */
#include "datafiles/data_file_kind.h"

#include "datafiles/tests/support/generated_files.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/json.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::GeneratedFiles;
using Tev::Testing::TempDir;

// The append position: the length, or for an XML file the offset of "</data>".
uint8 expected_position(GeneratedFiles& files, const std::string& path, int4 kind)
{
    // The report comes from the generator, so the expected offset does not rest on the code under
    // test.
    const Tev::Json::Object& report = files.report(path);
    auto data_end = report.find("data_end");
    // The comparison with end() must come before data_end is dereferenced. An XML file whose
    // report has no numeric data_end falls through to the file length, like the other kinds.
    if (kind == data_file_tevxml && data_end != report.end() && data_end->second->get_type() == Tev::Json::type_number)
        return uint8(report.get_property_number("data_end"));
    return files.bytes(path).size();
}

// Neighbouring cases mark the borders between kinds. A quoted tag is known in lower case and even
// when the file ends before its closing quote, but not with an extra character; the XML root is
// not known in upper case. Three bytes of plain letters already count as binary, two bytes do not.
// Digits need a comma or a space among them to be more than unknown.
TEST(DataFileKind, RecognisedByTheFirstBytes)
{
    struct Case {
        const char* what;
        // A raw string, so C++ leaves the backslashes alone: the two characters \r reach the
        // generator as a JSON escape and become one byte in the file.
        const char* recipe;
        int4 kind;
    };
    const Case cases[] = {
        {"an empty file", R"j({"format": "RAW", "text": ""})j", 0},
        {"blanks only", R"j({"format": "RAW", "text": " \r\n\t\u000b\u000c "})j", 0},
        {"numbers and a space", R"j({"format": "PRINTABLE", "text": "12 34\r\n"})j", 8},
        {"numbers and a comma", R"j({"format": "CSV", "text": "12,34\r\n"})j", 7},
        {"a leading comma", R"j({"format": "CSV", "text": ",5"})j", 7},
        {"digits alone", R"j({"format": "RAW", "text": "1234"})j", 0},
        {"a quoted number", R"j({"format": "CSV", "text": "\"2024-01-01 00:00\",1,2\r\n"})j", 7},
        {"an empty quoted word", R"j({"format": "RAW", "text": "\"\",1"})j", 0},
        {"a quoted word of letters", R"j({"format": "RAW", "text": "\"abc\",1"})j", 0},
        {"toa5 in lower case", R"j({"format": "RAW", "text": "\"toa5\",\"x\""})j", 2},
        {"a longer tag", R"j({"format": "RAW", "text": "\"TOA55\",\"x\""})j", 0},
        {"a tag cut off by the end", R"j({"format": "RAW", "text": "\"TOB3"})j", 5},
        {"TOA5", R"j({"format": "TOA5", "records": [["2024-05-01 01:00:00", 0, 12.5, 21.25, 7, "a"]]})j", 2},
        {"TOA6", R"j({"format": "TOA6"})j", 10},
        {"TOB1", R"j({"format": "TOB1"})j", 3},
        {"TOB2", R"j({"format": "TOB2", "frames": 2})j", 4},
        {"TOB3", R"j({"format": "TOB3", "frames": 2})j", 5},
        {"TOACI1", R"j({"format": "TOACI1"})j", 1},
        {"TOAQR1", R"j({"format": "TOAQR1"})j", 1},
        {"TOARI1", R"j({"format": "TOARI1"})j", 1},
        {"TOAQRI", R"j({"format": "RAW", "text": "\"TOAQRI\",\"st\",\"tb\"\r\n"})j", 1},
        {"blank lines first", R"j({"format": "TOA5", "lead": "\r\n  \t"})j", 2},
        {"an XML data file", R"j({"format": "XML"})j", 6},
        {"XML without the root", R"j({"format": "RAW", "text": "<?xml version=\"1.0\"?><data/>"})j", 0},
        {"the root in upper case", R"j({"format": "RAW", "text": "<TEVXML>"})j", 0},
        {"binary bytes", R"j({"format": "BINARY", "hex": "00010203"})j", 9},
        {"three bytes", R"j({"format": "RAW", "text": "abc"})j", 9},
        {"two bytes", R"j({"format": "BINARY", "hex": "ff01"})j", 0},
        {"binary after blanks", R"j({"format": "BINARY", "hex": "2020ff0102"})j", 9},
    };
    GeneratedFiles files;
    std::vector<std::string> paths;
    // Paths are kept in the order of the cases, because the checking loop pairs them by index.
    for (const Case& c : cases)
        paths.push_back(files.add(std::string(c.what) + ".dat", c.recipe));
    // The root beyond the first 1024 bytes is not seen.
    std::string late = "<!--" + std::string(1100, 'x') + "--><tevxml/>";
    // The comment in front of the root takes 4 + 1100 + 3 = 1107 bytes, which puts the root tag
    // past the limit. This path has no entry in the case table, so the loop below expects kind 0
    // for it.
    paths.push_back(files.add("late root.dat", "{\"format\": \"RAW\", \"text\": \"" + late + "\"}"));
    files.write();

    for (std::size_t i = 0; i < paths.size(); ++i) {
        int4 expected = i < std::size(cases) ? cases[i].kind : 0;
        // Starts away from 0 so that the empty file, whose append position is 0, shows whether the
        // position was really written.
        uint8 position = 12345;
        EXPECT_EQ(data_file_type_by_name(StrAsc(paths[i].c_str()), &position), expected) << paths[i];
        EXPECT_EQ(position, expected_position(files, paths[i], expected)) << paths[i];
        // The position argument may be left out, and doing so must not change the kind.
        EXPECT_EQ(data_file_type_by_name(StrAsc(paths[i].c_str())), expected) << paths[i];
    }
    // A file that cannot be opened gives -1, which keeps it apart from 0, a readable file of
    // unknown kind.
    EXPECT_EQ(data_file_type_by_name(StrAsc((files.folder() / "missing.dat").string().c_str())), -1);
    // A folder opens but reads nothing.
    EXPECT_EQ(data_file_type_by_name(StrAsc(files.folder().str().c_str())), 0);
}

// Three XML files place the closing data tag differently: in a file longer than the 1024 bytes
// searched at the end, in a short one, and too far from the end to be found. The first two must
// give the tag's offset, the third the file length.
TEST(DataFileKind, AppendPositionOfAnXmlFile)
{
    GeneratedFiles files;
    std::string records;
    // The separator goes before each record except the first, since JSON allows no trailing comma.
    for (int i = 0; i < 40; ++i)
        records += std::string(i ? "," : "") + "[\"2024-05-01T00:00:00\", 1.5, 2.5, 3, \"text\"]";
    std::string long_file = files.add("long.xml", "{\"format\": \"XML\", \"records\": [" + records + "]}");
    std::string short_file = files.add("short.xml", R"j({"format": "XML"})j");
    // "</data>" more than 1024 bytes before the end is not looked for.
    std::string far_end = files.add(
        "far.xml", "{\"format\": \"RAW\", \"text\": \"<tevxml><data></data>" + std::string(1100, ' ') + "</tevxml>\"}");
    files.write();
    for (const std::string& path : {long_file, short_file}) {
        // Guards the premise of the test: unless the long file exceeds 1024 bytes, it would
        // exercise the same path as the short one.
        ASSERT_GT(files.bytes(path).size(), path == long_file ? 1024u : 0u);
        uint8 position = 0;
        EXPECT_EQ(data_file_type_by_name(StrAsc(path.c_str()), &position), 6);
        EXPECT_EQ(position, uint8(files.report(path).get_property_number("data_end"))) << path;
    }
    uint8 position = 0;
    EXPECT_EQ(data_file_type_by_name(StrAsc(far_end.c_str()), &position), 6);
    // After the closing data tag come 1100 blanks and the 9 bytes of the closing root tag, so the
    // search misses it. The kind is still XML, as that is decided at the start of the file.
    EXPECT_EQ(position, files.bytes(far_end).size());
}

TEST(DataFileKind, Names)
{
    // The index in this array is the kind's number, the same numbers the other tests write out. A
    // new kind needs an entry here and a higher bound in the loop below.
    const char* names[] = {"unknown", "TOACI1", "TOA5", "TOB1", "TOB2", "TOB3",
                           "TEVXML",  "CSV",    "PRINTABLE", "BINARY", "TOA6"};
    for (int4 kind = 0; kind <= 10; ++kind)
        EXPECT_STREQ(data_file_type_name(kind), names[kind]);
    // Numbers just outside the range on either side must give the name of kind 0, not read past a
    // table.
    EXPECT_STREQ(data_file_type_name(11), "unknown");
    EXPECT_STREQ(data_file_type_name(-1), "unknown");
}

// One comparison of an existing file with a new header. Both are generated from recipes, and the
// outcome is pinned by the result code together with the message text.
struct AppendCase {
    // Doubles as the base name of both generated files, so it must be unique: two cases with the
    // same text would share their files.
    const char* what;
    const char* file;     // generator recipe of the existing file
    // Has to begin with the opening brace and hold at least one member, because the set-up cuts
    // off that brace and splices another member in front.
    const char* header;   // generator recipe of the new header (header_only is added)
    // The kind the caller claims for the existing file. When the file turns out to be another
    // kind, the result is -2 before any header line is compared.
    int4 expected_kind;
    // In the cases below 1 means the headers agree and 0 that an unknown file was expected and
    // found. 2 and 3 accept the file with warnings: 3 for station, table, units or processing, 2
    // for details such as serial number or program. -2 is a different kind, -3 a header that is
    // unreadable or has other columns or types, -4 is given for TOB2 and TOB3. An XML model
    // difference alone gives 3, but a serial number difference found after it turns the result
    // into 2.
    int4 result;
    // Several messages are joined by commas without a blank. An empty text means that the check
    // must leave the caller's string as it was.
    const char* error;
};

// Every result and message of the check, the messages in the order the
// comparisons find them.
const AppendCase append_cases[] = {
    // TOA5
    {"same TOA5 header", R"j({"format": "TOA5", "records": [["2024-05-01 01:00:00", 1, 12.5, 21.25, 7, "x"]]})j",
     R"j({"format": "TOA5"})j", 2, 1, ""},
    {"letter case alone", R"j({"format": "TOA5"})j", R"j({"format": "TOA5", "set": {"station": "STATION1", "model": "kv2700x"}})j", 2, 1, ""},
    {"model", R"j({"format": "TOA5"})j", R"j({"format": "TOA5", "set": {"model": "KV6"}})j", 2, 2,
     "the model numbers don't match"},
    {"serial number", R"j({"format": "TOA5"})j", R"j({"format": "TOA5", "set": {"serial": "99"}})j", 2, 2,
     "the serial numbers don't match"},
    {"OS version", R"j({"format": "TOA5"})j", R"j({"format": "TOA5", "set": {"os": "KV2700X.Std.08.01"}})j", 2, 2,
     "the OS versions don't match"},
    {"program name", R"j({"format": "TOA5"})j", R"j({"format": "TOA5", "set": {"program": "CPU:other.KV9X"}})j", 2, 2,
     "the program names don't match"},
    {"program signature", R"j({"format": "TOA5"})j", R"j({"format": "TOA5", "set": {"signature": "54321"}})j", 2, 2,
     "the program signatures don't match"},
    {"station", R"j({"format": "TOA5"})j", R"j({"format": "TOA5", "set": {"station": "Station12"}})j", 2, 3,
     "the station names don't match"},
    {"table", R"j({"format": "TOA5"})j", R"j({"format": "TOA5", "set": {"table": "Daily"}})j", 2, 3,
     "the table names don't match"},
    {"model and station", R"j({"format": "TOA5"})j", R"j({"format": "TOA5", "set": {"model": "KV6", "station": "S2"}})j",
     2, 3, "the model numbers don't match,the station names don't match"},
    {"station in UTF-8", R"j({"format": "TOA5", "set": {"station": "Gr\u00fcn"}})j",
     R"j({"format": "TOA5", "set": {"station": "GR\u00fcN"}})j", 2, 1, ""},
    {"environment of 7 fields", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"environment": ["TOA5", "s", "m", "n", "o", "p", "q"]}})j", 2, -3,
     "invalid number of fields in the environment line"},
    {"another tag in the new header", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"environment": ["TOA6", "Station1", "KV2700X", "4321", "KV2700X.Std.07.00", "CPU:weather.KV9X", "12345", "Hourly"]}})j",
     2, -3, "invalid file type specified"},
    {"a column more", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"names": ["TIMESTAMP", "RECORD", "BattV", "PTemp_C", "Count", "Label", "X"]}})j", 2,
     -3, "the number of columns doesn't match"},
    {"a column name", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"names": ["TIMESTAMP", "RECORD", "BattV", "PTemp_F", "Count", "Label"]}})j", 2, -3,
     "some column names don't match"},
    {"units of the time stamp", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"units": ["UTC", "", "Volts", "Deg C", "", ""]}})j", 2, 1, ""},
    {"units of a value", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"units": ["TS", "RN", "mV", "Deg C", "", ""]}})j", 2, 3,
     "the units for field BattV don't match"},
    {"units and a model", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"model": "KV6", "units": ["TS", "RN", "Volts", "K", "", ""]}})j", 2, 3,
     "the model numbers don't match,the units for field PTemp_C don't match"},
    {"processing of a value", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"processes": ["", "", "Min", "Max", "Smp", "Smp"]}})j", 2, 3,
     "the process strings for field PTemp_C don't match"},
    {"count of units", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"units": ["TS", "RN", "Volts", "Deg C", ""]}})j", 2, -3,
     "the number of units strings doesn't match"},
    {"units against columns", R"j({"format": "TOA5", "set": {"units": ["TS", "RN"]}})j",
     R"j({"format": "TOA5", "set": {"units": ["TS", "RN"]}})j", 2, -3,
     "the number of units strings doesn't match the columns count"},
    {"count of processing", R"j({"format": "TOA5"})j",
     R"j({"format": "TOA5", "set": {"processes": ["", "", "Min", "Avg", "Smp", "Smp", "Smp"]}})j", 2, -3,
     "the number of process strings doesn't match"},
    {"processing against columns", R"j({"format": "TOA5", "set": {"processes": []}})j",
     R"j({"format": "TOA5", "set": {"processes": []}})j", 2, -3,
     "the number of process strings doesn't match the columns count"},
    // TOA6 adds data types and reads escapes in quoted fields.
    {"same TOA6 header", R"j({"format": "TOA6", "set": {"station": "a\"b"}})j",
     R"j({"format": "TOA6", "set": {"station": "a\"b"}})j", 10, 1, ""},
    {"count of data types", R"j({"format": "TOA6"})j",
     R"j({"format": "TOA6", "set": {"types": ["NSec", "ULONG", "FP2", "IEEE4", "LONG"]}})j", 10, -3,
     "the number of data types doesn't match"},
    {"a data type", R"j({"format": "TOA6"})j",
     R"j({"format": "TOA6", "set": {"types": ["NSec", "ULONG", "FP2", "IEEE8", "LONG", "ASCII(16)"]}})j", 10, -3,
     "one or more data types don't match"},
    {"data types in another case", R"j({"format": "TOA6"})j",
     R"j({"format": "TOA6", "set": {"types": ["nsec", "ulong", "fp2", "ieee4", "long", "ascii(16)"]}})j", 10, 1, ""},
    {"units of the record number", R"j({"format": "TOA6"})j",
     R"j({"format": "TOA6", "set": {"units": ["TS", "#", "Volts", "Deg C", "", ""]}})j", 10, 1, ""},
    {"a bad escape", R"j({"format": "RAW", "text": "\"TOA6\",\"a\\\\q\"\r\n"})j", R"j({"format": "TOA6"})j", 10, -3,
     "invalid escape sequence in string"},
    // TOB1 compares every column, the time and record columns too.
    {"same TOB1 header", R"j({"format": "TOB1", "records": [[1, 2, 3, 12.5, 21.0, 7, "x"]]})j",
     R"j({"format": "TOB1"})j", 3, 1, ""},
    {"units of SECONDS", R"j({"format": "TOB1"})j",
     R"j({"format": "TOB1", "set": {"units": ["s", "NANOSECONDS", "RN", "Volts", "Deg C", "", ""]}})j", 3, 3,
     "the units for field SECONDS don't match"},
    {"a TOB1 data type", R"j({"format": "TOB1"})j",
     R"j({"format": "TOB1", "set": {"types": ["ULONG", "ULONG", "ULONG", "FP2", "IEEE4", "ULONG", "ASCII(16)"]}})j", 3,
     -3, "one or more data types don't match"},
    // TOACI1
    {"same TOACI1 header", R"j({"format": "TOACI1"})j", R"j({"format": "TOACI1"})j", 1, 1, ""},
    {"TOACI1 station and table", R"j({"format": "TOACI1"})j",
     R"j({"format": "TOACI1", "set": {"station": "x", "table": "y"}})j", 1, 3,
     "the station names don't match,the table names don't match"},
    {"TOACI1 environment of two fields", R"j({"format": "TOACI1"})j",
     R"j({"format": "TOACI1", "set": {"environment": ["TOACI1", "Station1"]}})j", 1, -3,
     "invalid number of fields in the environment line"},
    {"a TOAQR1 file", R"j({"format": "TOAQR1"})j", R"j({"format": "TOAQR1"})j", 1, -3, "invalid file type specified"},
    {"TOACI1 column names", R"j({"format": "TOACI1"})j",
     R"j({"format": "TOACI1", "set": {"names": ["TMSTAMP", "RECNBR", "BattV"]}})j", 1, -3,
     "the number of columns doesn't match"},
    // TEVXML
    {"same XML head", R"j({"format": "XML", "records": [["2024-05-01T00:00:00", 1, 2, 3, "x"]]})j",
     R"j({"format": "XML"})j", 6, 1, ""},
    {"XML station", R"j({"format": "XML"})j", R"j({"format": "XML", "set": {"station": "x"}})j", 6, 3,
     "the station names don't match"},
    {"XML table", R"j({"format": "XML"})j", R"j({"format": "XML", "set": {"table": "x"}})j", 6, 3,
     "the table names don't match"},
    {"XML model", R"j({"format": "XML"})j", R"j({"format": "XML", "set": {"model": "KV6"}})j", 6, 3,
     "the model numbers don't match"},
    {"XML model and serial: the last one found decides", R"j({"format": "XML"})j",
     R"j({"format": "XML", "set": {"model": "KV6", "serial": "1"}})j", 6, 2,
     "the model numbers don't match,the serial numbers don't match"},
    {"XML OS, program and signature", R"j({"format": "XML"})j",
     R"j({"format": "XML", "set": {"os": "1", "program": "2", "signature": "3"}})j", 6, 2,
     "the OS versions don't match,the program names don't match,the program signatures don't match"},
    {"XML signature in one head only", R"j({"format": "XML", "set": {"omit": ["dld-sig"]}})j", R"j({"format": "XML"})j",
     6, 2, "the program signatures don't match"},
    {"XML model in neither head", R"j({"format": "XML", "set": {"omit": ["model"]}})j",
     R"j({"format": "XML", "set": {"omit": ["model"]}})j", 6, 1, ""},
    {"XML field count", R"j({"format": "XML"})j",
     R"j({"format": "XML", "set": {"fields": [{"name": "BattV", "units": "Volts", "process": "Min"}]}})j", 6, -3,
     "the number of columns doesn't match"},
    {"XML field name", R"j({"format": "XML", "set": {"fields": [{"name": "a"}]}})j",
     R"j({"format": "XML", "set": {"fields": [{"name": "b"}]}})j", 6, -3, "some column names don't match"},
    {"XML field type", R"j({"format": "XML", "set": {"fields": [{"name": "a"}]}})j",
     R"j({"format": "XML", "set": {"fields": [{"name": "a", "xml_type": "xsd:int"}]}})j", 6, -3,
     "one or more data types don't match"},
    {"XML units in one head only", R"j({"format": "XML", "set": {"fields": [{"name": "a", "units": null}]}})j",
     R"j({"format": "XML", "set": {"fields": [{"name": "a", "units": ""}]}})j", 6, 3,
     "the units for field a don't match"},
    {"XML processing", R"j({"format": "XML", "set": {"fields": [{"name": "a", "process": "Avg"}]}})j",
     R"j({"format": "XML", "set": {"fields": [{"name": "a", "process": "Max"}]}})j", 6, 3,
     "the process strings for field a don't match"},
    {"XML without a station name", R"j({"format": "XML", "set": {"omit": ["station-name"]}})j", R"j({"format": "XML"})j",
     6, -3, "Specified element does not exist"},
    {"XML new header without a head", R"j({"format": "XML"})j", R"j({"format": "RAW", "text": "<tevxml><data/>"})j", 6,
     -3, "invalid target header"},
    {"XML file whose head never ends", R"j({"format": "RAW", "text": "<tevxml><head><environment>"})j",
     R"j({"format": "XML"})j", 6, -3, "Unable to parse the XML header in the file"},
    // The kind decides before any comparison.
    {"another kind", R"j({"format": "TOA5"})j", R"j({"format": "TOB1"})j", 3, -2,
     "the existing format, TOA5, is not the same as the expected format, TOB1"},
    {"an unknown file expected", R"j({"format": "RAW", "text": "1234"})j", R"j({"format": "TOA5"})j", 0, 0, ""},
    {"an unknown file unexpected", R"j({"format": "RAW", "text": "1234"})j", R"j({"format": "TOA5"})j", 2, -2,
     "the existing format, unknown, is not the same as the expected format, TOA5"},
    {"TOB2", R"j({"format": "TOB2", "frames": 1})j", R"j({"format": "TOB2"})j", 4, -4, ""},
    {"TOB3", R"j({"format": "TOB3", "frames": 1})j", R"j({"format": "TOB3"})j", 5, -4, ""},
    {"CSV", R"j({"format": "CSV", "text": "1,2\r\n"})j", R"j({"format": "CSV", "text": "9,9"})j", 7, 1, ""},
    {"PRINTABLE", R"j({"format": "PRINTABLE", "text": "1 2\r\n"})j", R"j({"format": "RAW"})j", 8, 1, ""},
    {"BINARY", R"j({"format": "BINARY", "hex": "01020304"})j", R"j({"format": "RAW"})j", 9, 1, ""},
};

// Generates the files of all append cases once, before the first test of the suite, and shares
// them through a static pointer. The tests only read them, so their order does not matter; a test
// that changed one would disturb the others.
class AppendCheck : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files = new GeneratedFiles;
        for (const AppendCase& c : append_cases) {
            files->add(std::string(c.what) + ".dat", c.file);
            // Removing the first character drops the opening brace: {"format": "TOA5"} becomes
            // {"header_only": true, "format": "TOA5"}. The existing file and the new header thus
            // come from the same generator and differ just where the recipe says so.
            files->add(std::string(c.what) + ".hdr",
                       "{\"header_only\": true, " + std::string(c.header).substr(1));
        }
        files->write();
    }
    static void TearDownTestSuite()
    {
        delete files;
        files = nullptr;
    }
    // Must build names the same way as the set-up does, with ".dat" for the existing file and
    // ".hdr" for the new header.
    static std::string path(const AppendCase& c, const char* extension)
    {
        return (files->folder() / (std::string(c.what) + extension)).string();
    }
    static GeneratedFiles* files;
};

// A static data member that is not inline needs this definition outside its class.
GeneratedFiles* AppendCheck::files = nullptr;

// Runs each case twice, with and without the optional outputs, so that a result cannot come to
// depend on whether the caller asked for the message or the position.
TEST_F(AppendCheck, EveryResultAndMessage)
{
    for (const AppendCase& c : append_cases) {
        // The header is passed on as bytes with a length, so it needs no terminating 0.
        std::string header = files->bytes(path(c, ".hdr"));
        uint8 position = 777;
        // A text that no message contains, which lets the comparison below tell whether the check
        // replaced, extended or left alone what the caller had.
        StrAsc error("stale");
        // The last argument is the size limit. Neither -1 here nor 0 in the second call may refuse
        // a file, since both calls must give the case's result.
        int4 result = check_data_file_header(StrAsc(path(c, ".dat").c_str()), c.expected_kind, header.data(),
                                             uint4(header.size()), &position, &error, -1);
        EXPECT_EQ(result, c.result) << c.what;
        // Messages replace the text when the check fails and follow it after
        // a comma when they only warn; without a message it stays.
        std::string expected = !*c.error ? "stale" : c.result < 0 ? c.error : std::string("stale,") + c.error;
        // The "model" case has result 2 and expects "stale,the model numbers don't match"; the "a
        // column name" case has result -3 and expects its message alone; TOB2 fails with -4 but
        // has no message, so "stale" remains.
        EXPECT_EQ(std::string(error.c_str()), expected) << c.what;
        // The position is expected for refusals such as -2, -3 and -4 as well, so a caller learns
        // the append position even when the headers do not fit.
        if (c.result != -1 && c.result != -5) {
            EXPECT_EQ(position, expected_position(*files, path(c, ".dat"), c.expected_kind)) << c.what;
        }

        // Without an error text or a position the result is the same.
        EXPECT_EQ(check_data_file_header(StrAsc(path(c, ".dat").c_str()), c.expected_kind, header.data(),
                                         uint4(header.size()), nullptr, nullptr, 0),
                  c.result)
            << c.what;
    }
}

// This header does open a head, unlike the case that expects "invalid target header", so the check
// gets as far as parsing it. The elements left open must then give -3 with the parser's own text.
TEST_F(AppendCheck, UnparsableNewXmlHeaderGivesTheParsersText)
{
    std::string file;
    // Finds the existing file by the text of its case. If that case were renamed, the path would
    // stay empty and the test would fail.
    for (const AppendCase& c : append_cases)
        if (std::string(c.what) == "same XML head")
            file = path(c, ".dat");
    // sizeof counts the terminating 0 of the literal, hence the - 1 in the call below.
    const char header[] = "<head><environment><station-name>";
    StrAsc error;
    EXPECT_EQ(check_data_file_header(StrAsc(file.c_str()), 6, header, sizeof header - 1, nullptr, &error, 0), -3);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The rest
    // of the text is left open, since it depends on the parser.
    EXPECT_EQ(std::string(error.c_str()).rfind("XML Parsing Error", 0), 0u) << error.c_str();
}

TEST_F(AppendCheck, SizeLimitAndMissingFile)
{
    TempDir dir;
    // Digits without a separator are of unknown kind, so with expected kind 0 the check returns 0
    // unless the size limit stops it first.
    std::string path = dir.write("thousand.dat", std::string(1000, '7')).string();
    StrAsc error;
    // The limit itself is already refused: 1000 bytes fail at limit 1000 and pass at 1001.
    EXPECT_EQ(check_data_file_header(StrAsc(path.c_str()), 0, "", 0, nullptr, &error, 1000), -5);
    EXPECT_EQ(std::string(error.c_str()), "the file is larger than 1000 bytes");
    // Emptied so that the next check proves that a passing size adds no message.
    error = "";
    EXPECT_EQ(check_data_file_header(StrAsc(path.c_str()), 0, "", 0, nullptr, &error, 1001), 0);
    EXPECT_EQ(std::string(error.c_str()), "");
    // A missing file gives -1, the same code that data_file_type_by_name uses for it.
    EXPECT_EQ(check_data_file_header(StrAsc((dir / "missing.dat").string().c_str()), 2, "", 0, nullptr, &error, 0),
              -1);
}

// Reads heads directly from a stream. Besides the extracted text it matters where the reader
// stops, because a caller may go on reading right behind the closing tag.
TEST(XmlHead, ExtractedFromTheFile)
{
    struct Case {
        const char* text;
        const char* head;   // null: the file ends first
        const char* rest;   // what is left after the head
    };
    // The tag name matches in either letter case, with attributes, and with blanks inside the
    // closing tag. Names that merely begin with it do not count, whether opening or closing. A
    // second opening bracket restarts the match, and an element closed in its own tag is passed
    // over in favour of the next one.
    const Case cases[] = {
        {"<?xml?><tevxml><head><a/></head>\r\n<data/>", "<head><a/></head>", "\r\n<data/>"},
        {"<HEAD\n x='1'>t</ head >z", "<HEAD\n x='1'>t</ head >", "z"},
        {"<header><head>a</headx></head>", "<head>a</headx></head>", ""},
        {"<<head>x< / HEAD\t>", "<head>x< / HEAD\t>", ""},
        {"<head/><head>y</head>", "<head>y</head>", ""},
        {"<head>never closed", nullptr, nullptr},
        {"no head at all", nullptr, nullptr},
        {"<head", nullptr, nullptr},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.write("head.xml", c.text).string();
        // Binary mode matters on Windows, where text mode would turn \r\n into \n and the
        // comparison of the remaining bytes would fail.
        Tev::FilePtr file(std::fopen(path.c_str(), "rb"));
        ASSERT_TRUE(file);
        StrAsc head;
        if (c.head == nullptr) {
            // Reaching ADD_FAILURE means the call returned normally although the file has no
            // complete head. An exception of a type other than MsgExcept is not caught here and
            // fails the test by itself.
            try {
                read_xml_head(head, file.get());
                ADD_FAILURE() << "read a head from " << c.text;
            } catch (const Tev::MsgExcept& e) {
                EXPECT_STREQ(e.what(), "Unable to parse the XML header in the file");
            }
            continue;
        }
        read_xml_head(head, file.get());
        EXPECT_EQ(std::string(head.c_str()), c.head) << c.text;
        // Collects what the stream still holds. A reader that took even one byte too many would
        // make this differ from the expected rest.
        std::string rest;
        // The character stays an int until it has been compared with EOF; as a char, the byte 0xFF
        // could be mistaken for the end.
        for (int ch; (ch = std::fgetc(file.get())) != EOF;)
            rest.push_back(char(ch));
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

} // namespace
