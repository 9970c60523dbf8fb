/*
 * Checks how table definition files are read into a list of tables, and how tables, fields and
 * array elements are then looked up. Files are made from JSON recipes: a test adds them to a
 * GeneratedFiles, calls write, and only then reads the paths that add returned. Good, refused and
 * shortened files go through the same reader, while the lookup of elements in runs is tested on
 * definitions built in memory.
 */
#include "datafiles/table_defs.h"

#include "datafiles/tests/support/generated_files.h"
#include "foundation/exceptions.h"
#include "foundation/packet.h"
#include "foundation/tests/support/text_forms.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Pelgram::Bmp5TableDefHelpers;
using Tev::Testing::GeneratedFiles;
using Tev::Testing::utf8;

// Returns the list by value, so a caller gets nothing back when the reader throws. Tests that look
// at what a failed read leaves behind call read_table_defs with a list of their own.
TableDefs read(const std::string& path)
{
    TableDefs tables;
    read_table_defs(tables, StrUni(path.c_str(), true));
    return tables;
}

// Two tables as the generator writes them: names, texts in UTF-8, the type
// byte's two parts, runs of array elements and their shapes.
const char* const two_tables = R"j({"format": "TDF", "tables": [
    {"name": "Hourly", "table_size": 8760, "time_type": 3, "time_into": [60, 500], "interval": [3600, 250000000],
     "fields": [
        {"type": 9, "name": "BattV", "processing": "Min", "units": "Volts", "description": "battery"},
        {"type": 137, "name": "PTemp_C", "units": "\u00b0C"},
        {"type": 11, "name": "Label", "dims": [16]},
        {"type": 6, "name": "T", "begin": 1, "piece": 4, "dims": [2, 3]},
        {"type": 6, "name": "T", "begin": 5, "piece": 2, "dims": [2, 3]}]},
    {"name": "Gr\u00fcn", "fields": []}]})j";

TEST(TableDefs, ReadAsWritten)
{
    GeneratedFiles files;
    std::string path = files.add("two.tdf", two_tables);
    files.write();
    TableDefs tables = read(path);
    ASSERT_EQ(tables.size(), 2u);

    const TableDef& hourly = tables[0];
    EXPECT_EQ(utf8(hourly.name), "Hourly");
    EXPECT_EQ(hourly.table_size, 8760u);
    EXPECT_EQ(hourly.time_type, 3);
    // Seconds and nanoseconds come back as one count of nanoseconds: 60 * 1000000000 + 500 here,
    // and 3600 * 1000000000 + 250000000 for the interval.
    EXPECT_EQ(hourly.time_into, 60000000500LL);
    EXPECT_EQ(hourly.interval, 3600250000000LL);
    struct Expected {
        uint1 type;
        bool read_only;
        const char* name;
        const char* processing;
        const char* units;
        const char* description;
        uint4 begin;
        uint4 piece;
        std::vector<uint4> dims;
    };
    // Type 137 in the recipe is 128 + 9: the top bit comes back as read_only and the rest as type
    // 9. Where the recipe gives no begin or piece, both read as 1. The degree text is two literals
    // because C is a hex digit and would otherwise become part of the escape before it.
    const Expected fields[] = {
        {9, false, "BattV", "Min", "Volts", "battery", 1, 1, {}},
        {9, true, "PTemp_C", "", "\xC2\xB0" "C", "", 1, 1, {}},
        {11, false, "Label", "", "", "", 1, 1, {16}},
        {6, false, "T", "", "", "", 1, 4, {2, 3}},
        {6, false, "T", "", "", "", 5, 2, {2, 3}},
    };
    // Has to stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(hourly.fields.size(), std::size(fields));
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(fields[i].name);
        const FieldDef& field = hourly.fields[i];
        EXPECT_EQ(field.data_type, fields[i].type);
        EXPECT_EQ(field.read_only, fields[i].read_only);
        EXPECT_EQ(utf8(field.name), fields[i].name);
        EXPECT_EQ(utf8(field.processing), fields[i].processing);
        EXPECT_EQ(utf8(field.units), fields[i].units);
        EXPECT_EQ(utf8(field.description), fields[i].description);
        EXPECT_EQ(field.begin_index, fields[i].begin);
        EXPECT_EQ(field.piece_size, fields[i].piece);
        EXPECT_EQ(field.dimensions, fields[i].dims);
    }
    EXPECT_EQ(utf8(tables[1].name), "Gr\xC3\xBCn");
    EXPECT_TRUE(tables[1].fields.empty());
    // Compares addresses: find_table returns an element of the list itself, so the pointer is good
    // only while the list is neither changed in size nor destroyed.
    EXPECT_EQ(find_table(tables, StrUni(u"HOURLY")), &tables[0]) << "names compare without letter case";
    // The accented letter is in the same case as in the file, so only the folding of ASCII letters
    // is tested here.
    EXPECT_EQ(find_table(tables, StrUni(u"GR\u00fcN")), &tables[1]);
    // The start of a name is not a match.
    EXPECT_EQ(find_table(tables, StrUni(u"Hour")), nullptr);
}

// The failures differ in type: invalid_argument for the version, ReadException for a file without
// even a version byte, and OsException for a file that cannot be opened.
TEST(TableDefs, RefusedFiles)
{
    GeneratedFiles files;
    std::string version_2 = files.add("v2.tdf", R"j({"format": "TDF", "version": 2, "tables": [{"name": "T"}]})j");
    std::string version_only = files.add("v1.tdf", R"j({"format": "TDF"})j");
    std::string empty = files.add("empty.tdf", R"j({"format": "RAW", "text": ""})j");
    files.write();

    // The preset entry tells two outcomes apart. A refused version must leave it in place, while
    // the good file without tables, read into the same list further down, must clear it.
    TableDefs tables(1);
    tables[0].name = u"kept";
    try {
        read_table_defs(tables, StrUni(version_2.c_str(), true));
        ADD_FAILURE() << "version 2 read";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid TDF version");
    }
    ASSERT_EQ(tables.size(), 1u) << "the list is left alone";

    read_table_defs(tables, StrUni(version_only.c_str(), true));
    EXPECT_TRUE(tables.empty()) << "a version byte alone holds no table";

    EXPECT_THROW(read(empty), Stream::ReadException);
    try {
        read((files.folder() / "missing.tdf").string());
        ADD_FAILURE() << "a missing file read";
    } catch (const Tev::Win32::OsException& e) {
        // A search from the back that starts at position 0 can match only there, so this tests the
        // beginning of the message and leaves the rest of it open.
        EXPECT_EQ(std::string(e.what()).rfind("tdf file open failed", 0), 0u) << e.what();
        EXPECT_NE(e.os_error(), 0u);
    }
}

// A file cut anywhere inside its second table keeps the first one whole and
// nothing of the second.
TEST(TableDefs, CutInsideAnEntry)
{
    const char* const tables_recipe = R"j("tables": [
        {"name": "First", "fields": [{"type": 9, "name": "a", "dims": [3], "piece": 3}]},
        {"name": "Second", "fields": [{"type": 6, "name": "bb", "processing": "Avg", "units": "m",
                                       "description": "d", "dims": [2, 2], "piece": 4}]}])j";
    GeneratedFiles whole_file;
    std::string whole = whole_file.add("whole.tdf", std::string("{\"format\": \"TDF\", ") + tables_recipe + "}");
    whole_file.write();
    // Shows that the recipe is good when uncut, so that the failures below come from the cut
    // alone.
    ASSERT_EQ(read(whole).size(), 2u);
    // Name, table size, time type, two times, the field, the end of the fields.
    const std::size_t second_length = 7 + 4 + 1 + 16 + (1 + 3 + 1 + 4 + 2 + 2 + 4 + 4 + 12) + 1;

    GeneratedFiles files;
    std::vector<std::string> paths;
    // second_length adds up to 62 bytes: 28 before the field, 33 for the field and 1 after it,
    // with one byte more than its characters for each text (7 for Second). Cuts of 1 to 61 bytes
    // from the end thus stay inside the second table. A change to that table in the recipe needs
    // the sum changed as well.
    for (std::size_t cut = 1; cut < second_length; ++cut)
        paths.push_back(files.add("cut" + std::to_string(cut) + ".tdf", std::string("{\"format\": \"TDF\", \"cut\": ") +
                                                                          std::to_string(cut) + ", " + tables_recipe + "}"));
    files.write();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        TableDefs tables;
        EXPECT_THROW(read_table_defs(tables, StrUni(paths[i].c_str(), true)), Stream::ReadException);
        // Unlike a refused version, a file that ends too early changes the list: the tables
        // completed before the exception stay in it.
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(utf8(tables[0].name), "First");
        ASSERT_EQ(tables[0].fields.size(), 1u);
        EXPECT_EQ(tables[0].fields[0].dimensions, std::vector<uint4>{3});
    }
    // Cutting the whole second table off leaves a good file of one table.
    GeneratedFiles shorter;
    // Cuts exactly 62 bytes, so the data ends where the first table does and the reader must take
    // that as a normal end.
    std::string one = shorter.add("one.tdf", std::string("{\"format\": \"TDF\", \"cut\": ") +
                                                 std::to_string(second_length) + ", " + tables_recipe + "}");
    shorter.write();
    EXPECT_EQ(read(one).size(), 1u);
}

// A run holds piece_size elements from begin_index on, counted from 1 with the last subscript
// moving fastest. Over {2, 3}, the subscripts {2, 1} are element (2 - 1) * 3 + 1 = 4, the last of
// the first run, and {2, 2} are element 5, where the second run begins.
TEST(TableDefs, ElementsInRuns)
{
    FieldDef first, second, text, texts;
    first.data_type = second.data_type = 6;
    first.dimensions = second.dimensions = {2, 3};
    first.begin_index = 1, first.piece_size = 4;
    second.begin_index = 5, second.piece_size = 2;
    // A single string: its only dimension is its length, so it is asked for without subscripts.
    text.data_type = 11;
    text.dimensions = {16};
    text.begin_index = 1, text.piece_size = 16;
    // An array of three 8-character strings, its runs counted in characters.
    texts.data_type = 11;
    texts.dimensions = {3, 8};
    // Characters 9 to 24 are the second string (9 to 16) and the third (17 to 24); the first
    // string, 1 to 8, lies outside the run.
    texts.begin_index = 9, texts.piece_size = 16;

    struct Case {
        const FieldDef* field;
        std::vector<uint4> subscripts;
        bool held;
    };
    const Case cases[] = {
        {&first, {1, 1}, true},  {&first, {2, 1}, true},  {&first, {2, 2}, false}, {&second, {2, 2}, true},
        {&second, {2, 3}, true}, {&second, {1, 3}, false}, {&second, {3, 1}, false},
        {&text, {}, true},       {&texts, {1}, false},     {&texts, {2}, true},     {&texts, {3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.subscripts));
        EXPECT_EQ(c.field->holds_element(c.subscripts), c.held);
    }

    // The same array with its runs counted in strings.
    FieldDef by_strings = texts;
    // Begin 2 with piece 2 names strings 2 and 3, the same ones as above. Type and dimensions are
    // unchanged, so only these two numbers can tell holds_element which way of counting is meant.
    by_strings.begin_index = 2, by_strings.piece_size = 2;
    EXPECT_FALSE(by_strings.holds_element({1}));
    EXPECT_TRUE(by_strings.holds_element({2}));
    EXPECT_TRUE(by_strings.holds_element({3}));

    TableDef table;
    first.name = second.name = u"T";
    table.fields = {first, second};
    // Both fields have the same name, so the subscripts decide between them. The results are
    // compared with the elements of table.fields because the vector holds copies of first and
    // second. {3, 3} lies outside both runs and gives null although the name matches.
    EXPECT_EQ(table.find_field(u"t", {2, 2}), &table.fields[1]);
    EXPECT_EQ(table.find_field(u"t", {1, 2}), &table.fields[0]);
    EXPECT_EQ(table.find_field(u"T", {3, 3}), nullptr);
    EXPECT_EQ(table.find_field(u"U", {1, 1}), nullptr);
}

} // namespace
