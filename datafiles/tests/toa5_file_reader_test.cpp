/*
 * Generates TOA5 and TOA6 files, with table-definition files where needed, and runs them through
 * open, make_record, reading, seeking and indexing. The header failures come first, then how types
 * are found (from the first data line, a definition, or the type line of a TOA6 file), then bad
 * lines, 24:00 stamps and the choice of reader by make_data_file_reader. Each test writes its
 * files before it opens a reader. read_next_record answers with a status that the tests rely on
 * throughout: 1 for a record, 2 for the end of the data, 3 when the reader is closed or lacks the
 * table, and 4 for a bad line.
 */
#include "datafiles/toa5_file_reader.h"

#include "datafiles/tests/support/generated_files.h"
#include "datafiles/tests/support/value_text.h"
#include "datafiles/toa1_file_reader.h"
#include "datafiles/value_types.h"
#include "foundation/tests/support/text_forms.h"
#include "foundation/tests/support/trace_capture.h"
#include "foundation/zir_date.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::GeneratedFiles;
using Tev::Testing::number_of;
using Tev::Testing::text_of;
using Tev::Testing::columns_recipe;
using Tev::Testing::fixed_recipe;
using Tev::Testing::record_json;
using Tev::Testing::records_json;
using Tev::Testing::utf8;

// ---- header ------------------------------------------------------------------------------------

TEST(Toa5Reader, HeaderFailuresLeaveTheReaderClosed)
{
    // One file that must not open. A case expects either a DataFileException with a code or, when
    // invalid_argument is set, a std::invalid_argument with exactly that text.
    struct Case {
        const char* what;
        bool toa6;
        const char* recipe;              // null: the file is missing
        // Null names no definition at all, while a recipe without characters names a file that is
        // never written.
        const char* tdf_recipe;          // the table-definition file, when one is named
        int4 code;                     // DataFileException code, or 0 ...
        const char* invalid_argument;  // ... for this std::invalid_argument text
        const char* trace = "";        // the start of the last trace text
    };
    // A text learned from data gets ten times its first length: 10 x 6554 = 65540 characters, more
    // than the 65537 that the TOA6 case below already finds too long.
    const std::string long_text(6554, 'x');
    const std::string long_text_recipe =
        R"j({"format": "TOA5", "records": [["2024-05-01 01:00:00", 1, 1.5, 2.5, 3, ")j" + long_text + "\"]]}";
    // Codes seen here: 1 for a data file that does not open, 3 for a header or description that
    // cannot be used, 5 for a failure with the table definition. In the case of too many
    // characters, each text of 60000 is short enough by itself, but the five together ask for
    // 300000 values.
    const Case cases[] = {
        {"missing file", false, nullptr, nullptr, 1, nullptr, "input file open failed"},
        {"environment of 7 fields", false,
         R"j({"format": "TOA5", "set": {"environment": ["TOA5", "s", "m", "n", "o", "p", "q"]}, "records": [["2024-05-01 01:00:00", 1, 1, 2, 3, "x"]]})j",
         nullptr, 3, nullptr, "not enough environment header fields"},
        {"environment of 9 fields", false,
         R"j({"format": "TOA5", "set": {"environment": ["TOA5", "s", "m", "n", "o", "p", "q", "t", "u"]}, "records": [["2024-05-01 01:00:00", 1, 1, 2, 3, "x"]]})j",
         nullptr, 3, nullptr, "not enough environment header fields"},
        {"a TOA6 file", false, R"j({"format": "TOA6", "records": [["2024-05-01 01:00:00", 1, 1, 2, 3, "x"]]})j",
         nullptr, 3, nullptr, "invalid file format identifier"},
        {"the environment alone", false,
         R"j({"format": "RAW", "text": "\"TOA5\",\"s\",\"m\",\"n\",\"o\",\"p\",\"q\",\"t\"\r\n"})j", nullptr, 3, nullptr, "not enough field names"},
        {"units one short", false,
         R"j({"format": "TOA5", "set": {"units": ["TS", "RN", "V", "C", ""]}, "records": [["2024-05-01 01:00:00", 1, 1, 2, 3, "x"]]})j",
         nullptr, 3, nullptr, "not enough units"},
        {"processing one short", false,
         R"j({"format": "TOA5", "set": {"processes": ["", "", "Min", "Avg", "Smp"]}, "records": [["2024-05-01 01:00:00", 1, 1, 2, 3, "x"]]})j",
         nullptr, 3, nullptr, "not enough process strings"},
        {"no data to learn the types from", false, R"j({"format": "TOA5"})j", nullptr, 3, nullptr, "not enough description values"},
        {"a first data line one field short", false,
         R"j({"format": "TOA5", "records": [["2024-05-01 01:00:00", 1, 1, 2, 3]]})j", nullptr, 3, nullptr, "not enough description values"},
        {"a field name that is no value name", false,
         R"j({"format": "TOA5", "set": {"names": ["TIMESTAMP", "RECORD", "BattV", "T(1,)", "Count", "Label"]}, "records": [["2024-05-01 01:00:00", 1, 1, 2, 3, "x"]]})j",
         nullptr, 3, nullptr, "invalid field name"},
        {"a text too long to spread", false, long_text_recipe.c_str(), nullptr, 3, nullptr, "string too long"},
        {"a missing table-definition file", false, R"j({"format": "TOA5", "header_only": true})j", "", 5, nullptr, "tdf read failed: tdf file open failed"},
        {"a table-definition file without the table", false, R"j({"format": "TOA5", "header_only": true})j",
         R"j({"format": "TDF", "tables": [{"name": "Daily", "fields": [{"type": 9, "name": "BattV"}]}]})j", 5, nullptr, "table not present in fsl"},
        {"a table-definition file without a column", false, R"j({"format": "TOA5", "header_only": true})j",
         R"j({"format": "TDF", "tables": [{"name": "Hourly", "fields": [{"type": 9, "name": "BattV"}, {"type": 9, "name": "PTemp_C"}, {"type": 6, "name": "Count"}]}]})j",
         5, nullptr, "invalid tdf dimensions: Label"},
        {"a table-definition file cut short", false, R"j({"format": "TOA5", "header_only": true})j",
         R"j({"format": "TDF", "cut": 3, "tables": [{"name": "Hourly", "fields": [{"type": 9, "name": "BattV"}]}]})j", 5,
         nullptr, "tdf read failed: Stream read exception"},
        {"a table-definition file of another version", false, R"j({"format": "TOA5", "header_only": true})j",
         R"j({"format": "TDF", "version": 2})j", 5, nullptr, "tdf read failed: invalid TDF version"},
        {"a string length too large in the definition", false, R"j({"format": "TOA5", "header_only": true})j",
         R"j({"format": "TDF", "tables": [{"name": "Hourly", "fields": [{"type": 7, "name": "BattV"}, {"type": 9, "name": "PTemp_C"}, {"type": 6, "name": "Count"}, {"type": 11, "name": "Label", "dims": [4000000000]}]}]})j",
         3, nullptr, "string too long"},
        {"a type without a value class in the definition", false, R"j({"format": "TOA5", "header_only": true})j",
         R"j({"format": "TDF", "tables": [{"name": "Hourly", "fields": [{"type": 7, "name": "BattV"}, {"type": 9, "name": "PTemp_C"}, {"type": 16, "name": "Count"}, {"type": 11, "name": "Label"}]}]})j",
         3, nullptr, "no record of this description"},
        {"TOA6: a type line one short", true,
         R"j({"format": "TOA6", "set": {"types": ["NSec", "ULONG", "FP2", "IEEE4", "LONG"]}})j", nullptr, 3, nullptr, "not enough description values"},
        {"TOA6: an unknown type", true,
         R"j({"format": "TOA6", "set": {"types": ["NSec", "ULONG", "FP2", "IEEE5", "LONG", "ASCII(16)"]}})j", nullptr,
         0, "Unknown data type specified"},
        {"TOA6: a string length too large", true,
         R"j({"format": "TOA6", "set": {"types": ["NSec", "ULONG", "FP2", "IEEE4", "LONG", "ASCII(65537)"]}})j",
         nullptr, 3, nullptr, "string too long"},
        {"TOA6: too many characters in all", true,
         R"j({"format": "TOA6", "set": {"fields": [{"name": "TIMESTAMP"}, {"name": "RECORD"},
             {"name": "a", "type": "ASCII(60000)"}, {"name": "b", "type": "ASCII(60000)"}, {"name": "c", "type": "ASCII(60000)"},
             {"name": "d", "type": "ASCII(60000)"}, {"name": "e", "type": "ASCII(60000)"}]}})j",
         nullptr, 3, nullptr, "too many values"},
        {"TOA6: a bad escape in the header", true,
         R"j({"format": "RAW", "text": "\"TOA6\",\"s\\\\q\",\"m\",\"n\",\"o\",\"p\",\"q\",\"t\"\r\n"})j", nullptr, 0,
         "invalid escape sequence in string"},
    };
    // Collects the trace lines of datafiles, so that a case can check which of the failures
    // sharing a code really happened.
    Tev::Testing::TraceCapture trace("datafiles");
    GeneratedFiles files;
    // One valid file for each format, opened before every failing one, so that the checks after a
    // failure cannot pass merely because the reader was never open.
    const std::string good5 = files.add("good5.dat", fixed_recipe("TOA5", records_json(1, 2)));
    const std::string good6 = files.add("good6.dat", fixed_recipe("TOA6", records_json(1, 2)));
    std::vector<std::string> paths, tdfs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string name = "case" + std::to_string(i);
        // A null recipe yields a path for which nothing is added, so the file is missing when the
        // reader looks for it.
        paths.push_back(cases[i].recipe ? files.add(name + ".dat", cases[i].recipe) : (files.folder() / "none.dat").string());
        tdfs.push_back(!cases[i].tdf_recipe   ? ""
                       : *cases[i].tdf_recipe ? files.add(name + ".tdf", cases[i].tdf_recipe)
                                            : (files.folder() / "none.tdf").string());
    }
    files.write();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Toa6FileReader derives from Toa5FileReader, so one pointer type serves both kinds of
        // case.
        std::unique_ptr<Toa5FileReader> reader(c.toa6 ? new Toa6FileReader : new Toa5FileReader);
        // What was open before goes.
        reader->open(StrAsc((c.toa6 ? good6 : good5).c_str()), StrAsc());
        // Either exception type may arrive, and each handler compares its own field. When the
        // wrong type comes, the comparison still fails: a DataFileException meets the expected
        // code 0, and a std::invalid_argument meets a null text.
        try {
            reader->open(StrAsc(paths[i].c_str()), StrAsc(tdfs[i].c_str()));
            ADD_FAILURE() << "opened";
        } catch (const DataFileException& e) {
            EXPECT_EQ(e.get_code(), c.code);
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.invalid_argument);
        }
        std::vector<std::string> notes = trace.lines();
        std::string last_trace = notes.empty() ? std::string() : notes.back();
        // rfind with position 0 can match at the start only, which makes this a prefix test. An
        // empty expected trace matches whatever was logged, as in the two cases that end in
        // std::invalid_argument.
        EXPECT_EQ(last_trace.rfind(c.trace, 0), 0u) << last_trace;
        EXPECT_TRUE(reader->get_descriptions().empty());
        // On a closed reader the length query throws, whereas reading a record reports status 3
        // and does not throw.
        EXPECT_THROW(reader->get_data_len(), DataFileException);
        RecordHandle record;
        EXPECT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 3);
        // Without this, a case that logs nothing would be judged by the last line of the case
        // before it.
        trace.clear();
    }
}

// ---- descriptions ------------------------------------------------------------------------------

// One value of a record: its name (merged texts without their character
// subscript), data type and size.
struct ValueShape {
    std::string name;
    uint4 type;
    uint4 size;
    // Lets EXPECT_EQ compare whole vectors of shapes, member by member.
    bool operator==(const ValueShape&) const = default;
};

// Used by the test library to print shapes when a comparison fails, for example as Label/11/16.
std::ostream& operator<<(std::ostream& out, const ValueShape& shape)
{
    return out << shape.name << "/" << shape.type << "/" << shape.size;
}

// Goes through the values of the record and not through its descriptions, so a text spread over 64
// descriptions gives one shape.
std::vector<ValueShape> shapes_of(const Record& record)
{
    std::vector<ValueShape> shapes;
    for (const ValueHandle& value : record.get_values()) {
        std::ostringstream name;
        value->format_name(name);
        shapes.push_back({name.str(), value->get_data_type(), value->get_size()});
    }
    return shapes;
}

TEST(Toa5Reader, HeaderAndTypesFromTheFirstLine)
{
    GeneratedFiles files;
    // The one data line decides the types. Its texts get 64 characters for abc (10 x 3 = 30 is
    // below the minimum), 100 for the ten letters of F, and 64 for T(2) (10 x 2 = 20). With the
    // four numbers A to D, the stamp G and the number T(1), that makes 234 descriptions. The
    // format name in lower case is accepted too.
    const std::string path = files.add("types.dat", R"j({"format": "TOA5",
        "set": {"environment": ["toa5", "Gr\u00fcn", "KV2700X", "4321", "KV2700X.Std.07.00", "CPU:weather.KV9X", "12345", "Hourly"],
                "names": ["TIMESTAMP", "RECORD", "A", "B", "C", "D", "E", "F", "G", "T(1)", "T(2)"],
                "units": ["TS", "RN", "V", "", "", "", "", "", "", "m", "\u00b0C"],
                "processes": ["", "", "Avg", "", "", "", "", "", "", "Smp", "Max"]},
        "records": [["2024-05-01 00:00:00", 1, 12.5, {"raw": "\"NaN\""}, {"raw": "\"nan\""}, {"raw": "\"-INF\""},
                     "abc", "abcdefghij", "2024-05-01 12:00:00", 5, "12"]]})j");
    files.write();
    Toa5FileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc());
    const RecordDesc& desc = *reader.get_descriptions().at(0);
    EXPECT_EQ(utf8(desc.station_name), "Gr\xC3\xBCn");
    EXPECT_EQ(utf8(desc.table_name), "Hourly");
    EXPECT_EQ(desc.model.to_string(), "KV2700X");
    EXPECT_EQ(desc.serial_no.to_string(), "4321");
    EXPECT_EQ(desc.os_version.to_string(), "KV2700X.Std.07.00");
    EXPECT_EQ(desc.program_name.to_string(), "CPU:weather.KV9X");
    EXPECT_EQ(desc.program_sig.to_string(), "12345");
    EXPECT_TRUE(reader.has_time_stamps());
    EXPECT_TRUE(reader.has_record_numbers());
    // Texts spread over their characters: max(64, 10 x the first text's length).
    ASSERT_EQ(desc.values.size(), 4u + 64 + 100 + 1 + 1 + 64);
    EXPECT_EQ(utf8(desc.values[0]->units), "V");
    EXPECT_EQ(utf8(desc.values[0]->process), "Avg");
    // The literal is in two pieces because C is a hexadecimal digit and would otherwise be read as
    // part of the escape before it.
    EXPECT_EQ(utf8(desc.values.back()->units), "\xC2\xB0" "C");
    EXPECT_EQ(utf8(desc.values.back()->process), "Max");
    // A to D take indexes 0 to 3, so the characters of E lie at 4 to 67 with subscripts 1 to 64.
    EXPECT_EQ(desc.values[4]->subscripts, std::vector<uint4>{1});
    EXPECT_EQ(desc.values[4 + 63]->subscripts, std::vector<uint4>{64});
    // For a text that is itself an array element, the element's subscript comes first and the
    // character's last: character 64 of T(2) is 2, 64.
    EXPECT_EQ(desc.values.back()->subscripts, (std::vector<uint4>{2, 64}));

    // make_record needs only the descriptions, so it works before any line is read. The 234
    // descriptions come together as nine values.
    RecordHandle record = reader.make_record(0);
    const std::vector<ValueShape> expected = {
        {"A", 25, 8},  {"B", 25, 8},   {"C", 25, 8},    {"D", 25, 8}, {"E", 11, 64},
        {"F", 11, 100}, {"G", 23, 8},  {"T(1)", 25, 8}, {"T(2)", 11, 64},
    };
    EXPECT_EQ(shapes_of(*record), expected);
    ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(number_of(*record->get_values()[1])));
    EXPECT_EQ(number_of(*record->get_values()[3]), -INFINITY);
    EXPECT_EQ(text_of(*record->get_values()[5]), "abcdefghij");
    // Written as a string in the recipe, 12 is learned as a text, while the plain 5 of T(1)
    // becomes a number.
    EXPECT_EQ(text_of(*record->get_values()[8]), "12");
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 2);
}

TEST(Toa5Reader, StampAndRecordColumns)
{
    struct Case {
        const char* names;
        const char* record;
        bool stamps;
        bool record_numbers;
        std::vector<std::string> values;
    };
    // The names are recognised in any case, but only in their places: the stamp column first, and
    // the record column first or directly after the stamp. In the third case RECORD stands behind
    // x and is therefore an ordinary value.
    const Case cases[] = {
        {R"j(["timestamp", "Record", "x"])j", R"j(["2024-05-01 00:00:00", 7, 1.5])j", true, true, {"x"}},
        {R"j(["RECORD", "x"])j", R"j([7, 1.5])j", false, true, {"x"}},
        {R"j(["TIMESTAMP", "x", "RECORD"])j", R"j(["2024-05-01 00:00:00", 1.5, 2])j", true, false, {"x", "RECORD"}},
        {R"j(["x", "y"])j", R"j([1.5, 2])j", false, false, {"x", "y"}},
    };
    GeneratedFiles files;
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        std::string names = c.names;
        // No name contains a comma, so three names have two commas and give three columns. Units
        // and processes need an entry for each of them, or open would fail for want of units.
        std::size_t columns = std::size_t(std::count(names.begin(), names.end(), ',')) + 1;
        std::string empty_line = "[\"\"";
        for (std::size_t i = 1; i < columns; ++i)
            empty_line += ", \"\"";
        empty_line += "]";
        // Each record is written twice, so one can be read and the index still has two lines to
        // find.
        paths.push_back(files.add("flags" + std::to_string(paths.size()) + ".dat",
                                  "{\"format\": \"TOA5\", \"set\": {\"names\": " + names + ", \"units\": " + empty_line +
                                      ", \"processes\": " + empty_line + "}, \"records\": [" + c.record + ", " +
                                      c.record + "]}"));
    }
    files.write();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.names);
        Toa5FileReader reader;
        reader.open(StrAsc(paths[i].c_str()), StrAsc());
        EXPECT_EQ(reader.has_time_stamps(), c.stamps);
        EXPECT_EQ(reader.has_record_numbers(), c.record_numbers);
        RecordHandle record = reader.make_record(0);
        std::vector<std::string> names;
        for (const ValueShape& shape : shapes_of(*record))
            names.push_back(shape.name);
        EXPECT_EQ(names, c.values);
        // Taken before the read, it is the lower bound for the stamp of a record whose file has no
        // stamp column.
        Tev::ZirDate before = Tev::ZirDate::now();
        ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
        if (c.stamps)
            EXPECT_EQ(record->get_stamp(), Tev::ZirDate(2024, 5, 1));
        else
            EXPECT_GE(record->get_stamp(), before) << "records without a stamp carry the time they were read";
        EXPECT_EQ(record->get_record_no(), c.record_numbers ? 7u : 0u);
        EXPECT_EQ(number_of(*record->get_values()[0]), 1.5);
        DataFileIndex index;
        // The read above has moved past the first record; going back to the start lets indexing
        // meet both.
        reader.seek_data(0, false);
        reader.index_records(index, std::atomic<bool>{false}, nullptr);
        // A file without stamps is indexed as empty, even when it has record numbers, as the
        // second case shows.
        EXPECT_EQ(index.size(), c.stamps ? 2u : 0u);
        // The index marks a missing record number with the largest 32-bit value, while the record
        // itself, checked above, reports 0.
        if (c.stamps && !c.record_numbers) {
            EXPECT_EQ(index[0].record_no, 4294967295LL) << "no record numbers and no counter";
        }
    }
}

// Types and texts from a table-definition file: its file-format codes turned
// into data types, eight flags read as a boolean, a text as long as its last
// dimension, array elements found in the run that holds them.
TEST(Toa5Reader, TypesFromATableDefinition)
{
    GeneratedFiles files;
    // Other has to be passed over to find the table. Type 137 is 9 with the bit 128 added, and
    // comes out as 9. T is stored in two runs: elements 1 to 4 with type 6, and 5 to 6 with type
    // 24. With dimensions 2 and 3, T(1,1) is element 1 and T(2,3) is element (2 - 1) x 3 + 3 = 6,
    // so the two get different types.
    const std::string tdf = files.add("hourly.tdf", R"j({"format": "TDF", "tables": [{"name": "Other"}, {"name": "HOURLY", "fields": [
        {"type": 7, "name": "BattV"}, {"type": 137, "name": "PTemp_C"}, {"type": 6, "name": "Count"},
        {"type": 11, "name": "Label", "dims": [16], "piece": 16}, {"type": 17, "name": "Flag"},
        {"type": 6, "name": "T", "dims": [2, 3], "begin": 1, "piece": 4},
        {"type": 24, "name": "T", "dims": [2, 3], "begin": 5, "piece": 2},
        {"type": 28, "name": "Ok"}, {"type": 14, "name": "When"}]}]})j");
    const char* const names = R"j("names": ["TIMESTAMP", "RECORD", "BattV", "PTemp_C", "Count", "Label", "Flag", "T(1,1)", "T(2,3)", "Ok", "When"],
        "units": ["", "", "", "", "", "", "", "", "", "", ""], "processes": ["", "", "", "", "", "", "", "", "", "", ""])j";
    // Just two of the six elements of T are columns here, so each type must be found through the
    // subscripts and not by counting columns.
    const std::string path = files.add("typed.dat", std::string(R"j({"format": "TOA5", "set": {)j") + names + R"j(},
        "records": [["2024-05-01 01:00:00", 1, 12.5, 21.25, -7, "abc", 1, 4, 6.5, -1, "2024-05-01 02:00:00"]]})j");
    const std::string header_only = files.add("header.dat", std::string(R"j({"format": "TOA5", "header_only": true, "set": {)j") + names + "}}");
    files.write();

    Toa5FileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc(tdf.c_str()));
    RecordHandle record;
    ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
    const std::vector<ValueShape> expected = {
        {"BattV", 7, 2}, {"PTemp_C", 9, 4}, {"Count", 6, 4}, {"Label", 11, 16}, {"Flag", 10, 1},
        {"T(1,1)", 6, 4}, {"T(2,3)", 24, 4}, {"Ok", 31, 4}, {"When", 14, 8},
    };
    EXPECT_EQ(shapes_of(*record), expected);
    const Record::values_type& values = record->get_values();
    EXPECT_EQ(number_of(*values[0]), 12.5);
    EXPECT_EQ(number_of(*values[1]), 21.25);
    EXPECT_EQ(number_of(*values[2]), -7);
    EXPECT_EQ(text_of(*values[3]), "abc");
    // Booleans are tested for being nonzero only, since a true value need not read as 1: BOOL2 in
    // the TOA6 test turns a written 1 into -1.
    EXPECT_NE(number_of(*values[4]), 0);
    EXPECT_EQ(number_of(*values[6]), 6.5);
    EXPECT_NE(number_of(*values[7]), 0);
    EXPECT_EQ(dynamic_cast<const ValueTypes::VStamp&>(*values[8]).get_stamp(), Tev::ZirDate(2024, 5, 1, 2));

    // A header alone opens with a definition, and has no record yet.
    reader.open(StrAsc(header_only.c_str()), StrAsc(tdf.c_str()));
    EXPECT_EQ(reader.get_data_len(), 0);
    // With no record to go to, seeking the last one stays at position 0, and the read after it
    // reports the end of the data.
    reader.seek_last(0);
    EXPECT_EQ(reader.get_data_pos(), 0);
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 2);
}

// ---- TOA6 ----------------------------------------------------------------------------------------

TEST(Toa6Reader, TypeNames)
{
    // One TOA6 type name with a value to write and the data type code, size and number expected
    // back.
    struct Column {
        const char* type;
        const char* value;   // as JSON
        uint4 code;
        uint4 size;
        double number;       // NaN: not compared
    };
    // NaN can mark the texts and stamps because no number in the table is NaN; it has to be tested
    // with isnan, never with ==.
    const double skip = NAN;
    // The checks at the end pick rows 13 (NSec), 14 (ASCII) and 25 (ASCII(16)) by index, so a new
    // row belongs at the end. Lower case names and a known name with more text behind it are
    // accepted. The fractions are exact in binary, so they can be compared without a tolerance.
    const Column columns[] = {
        {"IEEE4", "1.5", 24, 4, 1.5},
        {"IEEE4L", "2.5", 24, 4, 2.5},
        {"IEEE4B", "3.5", 9, 4, 3.5},
        {"FP2", "12.5", 7, 2, 12.5},
        {"SHORT", "-2", 19, 2, -2},
        {"USHORT", "3", 21, 2, 3},
        {"INT2", "-4", 5, 2, -4},
        {"UINT2", "5", 2, 2, 5},
        {"ULONG", "6", 22, 4, 6},
        {"LONG", "-7", 20, 4, -7},
        {"UINT4", "8", 3, 4, 8},
        {"INT4", "-9", 6, 4, -9},
        {"SecNano", "\"2024-05-01 00:00:01\"", 23, 8, skip},
        {"NSec", "\"2024-05-01 00:00:02.5\"", 14, 8, skip},
        {"ASCII", "\"x\"", 11, 1, skip},
        {"BOOL4", "-1", 31, 4, -1},
        {"BOOL2", "1", 30, 2, -1},
        {"BOOL", "0", 10, 1, 0},
        {"BYTE", "200", 1, 1, 200},
        {"INT1", "-5", 4, 1, -5},
        {"BOOL8", "\"10000001\"", 17, 1, skip},
        {"IEEE8", "1e300", 25, 8, 1e300},
        {"ieee8l", "-2.5", 25, 8, -2.5},
        {"IEEE8B", "0.125", 18, 8, 0.125},
        {"IEEE4 and more", "7.5", 24, 4, 7.5},
        {"ASCII(16)", "\"sixteen\"", 11, 16, skip},
        {"ascii(1)", "\"y\"", 11, 1, skip},
    };
    // The types given for the stamp and record columns are no known names, yet the file opens,
    // whereas an unknown type on a value column makes open fail.
    std::string fields = R"j({"name": "TIMESTAMP", "type": "?"}, {"name": "RECORD", "type": "?"})j";
    std::string record = R"j(["2024-05-01 00:00:00", 1)j";
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        fields += ", {\"name\": \"c" + std::to_string(i) + "\", \"type\": \"" + columns[i].type + "\"}";
        record += std::string(", ") + columns[i].value;
    }
    GeneratedFiles files;
    const std::string path = files.add("types.dat", "{\"format\": \"TOA6\", \"set\": {\"fields\": [" + fields +
                                                        "]}, \"records\": [" + record + "]]}");
    files.write();
    Toa6FileReader reader;
    // No such definition file exists. A TOA6 file carries its own types, so naming one does no
    // harm, while Toa5FileReader would fail with code 5.
    reader.open(StrAsc(path.c_str()), StrAsc("ignored.tdf"));
    RecordHandle record_read;
    ASSERT_EQ(reader.read_next_record(record_read, nullptr, nullptr, 0), 1);
    const Record::values_type& values = record_read->get_values();
    ASSERT_EQ(values.size(), std::size(columns));
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        SCOPED_TRACE(columns[i].type);
        EXPECT_EQ(values[i]->get_data_type(), columns[i].code);
        EXPECT_EQ(values[i]->get_size(), columns[i].size);
        if (!std::isnan(columns[i].number)) {
            EXPECT_EQ(number_of(*values[i]), columns[i].number);
        }
    }
    // A plain ASCII column is one description that holds no character.
    EXPECT_TRUE(values[14]->get_desc()->subscripts.empty());
    // The column was given a character to hold, but plain ASCII has size 1 and no room for it, so
    // the text reads as empty.
    EXPECT_EQ(text_of(*values[14]), "");
    EXPECT_EQ(text_of(*values[25]), "sixteen");
    // The half second of 2.5 arrives as 500000000 nanoseconds.
    EXPECT_EQ(dynamic_cast<const ValueTypes::VStamp&>(*values[13]).get_stamp(),
              Tev::ZirDate(2024, 5, 1, 0, 0, 2, 500000000));
}

// Comment lines are passed over; an empty line is a line of one empty field;
// texts carry JSON escapes, their backslashes written twice; a bad escape
// fails its line only, in reading and in indexing.
TEST(Toa6Reader, DataLines)
{
    GeneratedFiles files;
    const std::string path = files.add("lines.dat", fixed_recipe("TOA6",
        record_json(1) + R"j(, [{"raw": "#comment"}, 2, 3],
        ["2024-05-01 02:00:00", 102, 1, 2, 3, "a\"b\\c\nd\u00e9\ud83d\ude00/"], [{"raw": ""}],
        ["2024-05-01 03:00:00", 103, 1, 2, 3, {"raw": "\"bad\\\\q\""}],
        [{"raw": "\"2024-05-01 03:30:00\\\\q\""}, 1031, 1, 2, 3, "x"], )j" + record_json(4) + R"j(, [{"raw": ""}])j",
        R"j(, "ascii": true)j"));
    files.write();
    Toa6FileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc());
    RecordHandle record;
    std::vector<int> statuses;
    // The loop ends with status 2. The limit of 10 stops it should the end never be reported, and
    // the comparison below then fails instead of the test hanging.
    for (int status; (status = reader.read_next_record(record, nullptr, nullptr, 0)) != 2 && statuses.size() < 10;) {
        statuses.push_back(status);
        if (status == 1 && record->get_record_no() == 102) {
            // The escapes are decoded to UTF-8: the single code to two bytes, and the surrogate
            // pair to one character of four bytes.
            EXPECT_EQ(text_of(*record->get_values()[3]), "a\"b\\c\nd\xC3\xA9\xF0\x9F\x98\x80/");
        }
    }
    // In file order: record 1, then 102 with the comment passed over before it, then status 4 for
    // the empty line, the bad text of 103 and the bad stamp of 1031, and last record 104. The
    // empty line at the very end counts as the end of the data and not as a bad line.
    EXPECT_EQ(statuses, (std::vector<int>{1, 1, 4, 4, 4, 1}));
    // The read that reported the end has left the last good record in the handle.
    EXPECT_EQ(record->get_record_no(), 104u);
    // The comment is no place to align on either, and a stamp whose escape
    // does not decode is passed over as its read is.
    DataFileIndex index;
    reader.seek_data(0, false);
    reader.index_records(index, std::atomic<bool>{false}, nullptr);
    // Record 103 is indexed although reading it fails, since its stamp and number are sound and
    // just its text is bad. Together with the first record, 102 and 104 that makes four; 1031 and
    // the empty lines are left out.
    ASSERT_EQ(index.size(), 4u);
    EXPECT_EQ(index[1].record_no, 102);
}

// ---- records -----------------------------------------------------------------------------------

TEST(Toa5Reader, BadLinesAndKeys)
{
    GeneratedFiles files;
    const std::string path = files.add("bad.dat", fixed_recipe("TOA5", record_json(1) +
        R"j(, ["2024-05-01 02:00:00", 102, 1, 2, 3, "x", "one too many"], )j" + record_json(3) +
        R"j(, ["2024-05-01 04:00:00", 104, 1, 2, 3])j"));
    const std::string other = files.add("other.dat", fixed_recipe("TOA5", record_json(1)));
    files.write();
    Toa5FileReader reader, other_reader;
    reader.open(StrAsc(path.c_str()), StrAsc());
    other_reader.open(StrAsc(other.c_str()), StrAsc());
    // The other file is made from the same kind of recipe, so its columns are alike, but its
    // record belongs to the description of another reader.
    RecordHandle record = other_reader.make_record(0);
    // Keeps the record of the other reader at hand, so that its address can be compared once the
    // read has set the handle anew.
    const RecordHandle foreign = record;
    ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
    EXPECT_NE(record.get(), foreign.get()) << "a record of another description is replaced";
    const RecordHandle own = record;
    // A bad line is consumed even though it fails, so the next read goes on with record 103.
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 4);
    ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
    EXPECT_EQ(record.get(), own.get()) << "a record of this description is kept";
    EXPECT_EQ(record->get_record_no(), 103u);
    // In last place a line that is short of fields gives 2, not the 4 that the bad line in the
    // middle gave, and asking again changes nothing.
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 2) << "a bad last line";
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 2);
    // The table index is refused with 3, where Toa1FileReader answers 4.
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 1), 3) << "no table 1";
}

TEST(Toa5Reader, MidnightWrittenAs2400)
{
    GeneratedFiles files;
    // 24:00 on 1 May is the same instant as 00:00 on 2 May. Both spellings are written, the second
    // 24:00 with a T between date and time.
    const std::string path = files.add("midnight.dat", fixed_recipe("TOA5",
        R"j(["2024-05-01 23:00:00", 1, 1, 2, 3, "x"], ["2024-05-01 24:00:00", 2, 1, 2, 3, "x"],
            ["2024-05-02 00:00:00", 3, 1, 2, 3, "x"], ["2024-05-02T24:00:00", 4, 1, 2, 3, "x"])j"));
    files.write();
    Toa5FileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc());
    EXPECT_FALSE(reader.stamps_use_2400());
    RecordHandle record;
    const bool uses_2400[] = {false, true, false, true};
    const Tev::ZirDate stamps[] = {Tev::ZirDate(2024, 5, 1, 23), Tev::ZirDate(2024, 5, 2), Tev::ZirDate(2024, 5, 2),
                                   Tev::ZirDate(2024, 5, 3)};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
        // The answer belongs to the record read last and is no lasting property of the file: it
        // falls back to false at the third record. Whoever needs it has to ask after each read.
        EXPECT_EQ(reader.stamps_use_2400(), uses_2400[i]) << i;
        EXPECT_EQ(record->get_stamp(), stamps[i]) << i;
    }
}

TEST(TextDataFileFactory, ReaderForEachKind)
{
    GeneratedFiles files;
    const std::string toa5 = files.add("a.dat", fixed_recipe("TOA5", record_json(1)));
    const std::string toa6 = files.add("b.dat", fixed_recipe("TOA6", record_json(1)));
    const std::string toa1 = files.add("c.dat", fixed_recipe("TOARI1", record_json(1)));
    files.write();
    // The factory finds the reader from the file's content: all three names end in .dat, and no
    // kind is passed in.
    DataFileReaderHandle reader = make_data_file_reader(StrAsc(toa5.c_str()), ValueFactoryHandle(), StrAsc());
    EXPECT_NE(dynamic_cast<Toa5FileReader*>(reader.get()), nullptr);
    // A Toa6FileReader would pass the cast to Toa5FileReader as well, so the plain reader is
    // proved only by this second cast failing.
    EXPECT_EQ(dynamic_cast<Toa6FileReader*>(reader.get()), nullptr);
    EXPECT_EQ(reader->get_file_kind(), 2);
    // Assigning the new reader replaces the TOA5 one in the handle.
    reader = make_data_file_reader(StrAsc(toa6.c_str()), ValueFactoryHandle(), StrAsc());
    EXPECT_NE(dynamic_cast<Toa6FileReader*>(reader.get()), nullptr);
    EXPECT_EQ(reader->get_file_kind(), 10);
    reader = make_data_file_reader(StrAsc(toa1.c_str()), ValueFactoryHandle(), StrAsc());
    // TOARI1 is one of the several format names that Toa1FileReader opens, and the kind reported
    // for it is 1.
    EXPECT_NE(dynamic_cast<Toa1FileReader*>(reader.get()), nullptr);
    EXPECT_EQ(reader->get_file_kind(), 1);
}

} // namespace
