/*
 * Writes small text data files from recipes, opens them with Toa1FileReader and checks the error
 * codes, descriptions and record values that come back. Each test adds its recipes, calls write
 * once and only then opens a reader. Value types come either from the first data line or from a
 * table-definition file; both ways are covered, and a header without data shows the difference,
 * since it opens only when a definition supplies the types.
 */
#include "datafiles/toa1_file_reader.h"

#include "datafiles/tests/support/generated_files.h"
#include "datafiles/tests/support/value_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::GeneratedFiles;

// Passing the text through json_string keeps its quotes and line ends intact inside the JSON
// recipe.
std::string raw_recipe(const std::string& text) { return "{\"format\": \"RAW\", \"text\": " + Tev::Testing::json_string(text) + "}"; }

// A stamp, record number 7 and two values, to go with the columns a and b of the headers below.
const char* const data_line = "\"2024-05-01 01:00:00\",7,1.5,\"some text\"\r\n";

TEST(Toa1Reader, Headers)
{
    struct Case {
        const char* what;
        std::string header;
        int4 code;   // 0: opens
    };
    const Case cases[] = {
        {"TOACI1", "\"TOACI1\",\"st\",\"tb\"\r\n\"TMSTAMP\",\"RECNBR\",\"a\",\"b\"\r\n", 0},
        {"in lower case", "\"toaci1\",\"st\",\"tb\"\r\n\"tmstamp\",\"recnbr\",\"a\",\"b\"\r\n", 0},
        {"TOARI1", "\"TOARI1\",\"st\",\"tb\"\r\n\"TMSTAMP\",\"RECNBR\",\"a\",\"b\"\r\n", 0},
        {"TOAQR1", "\"TOAQR1\",\"st\",\"tb\"\r\n\"TMSTAMP\",\"RECNBR\",\"a\",\"b\"\r\n", 0},
        {"TOAQRI", "\"TOAQRI\",\"st\",\"tb\"\r\n\"TMSTAMP\",\"RECNBR\",\"a\",\"b\"\r\n", 0},
        {"TOA5", "\"TOA5\",\"st\",\"tb\"\r\n\"TMSTAMP\",\"RECNBR\",\"a\",\"b\"\r\n", 3},
        {"an environment of 4 fields", "\"TOACI1\",\"st\",\"tb\",\"x\"\r\n\"TMSTAMP\",\"RECNBR\",\"a\",\"b\"\r\n", 3},
        {"an environment of 2 fields", "\"TOACI1\",\"st\"\r\n\"TMSTAMP\",\"RECNBR\",\"a\",\"b\"\r\n", 3},
        {"the names swapped", "\"TOACI1\",\"st\",\"tb\"\r\n\"RECNBR\",\"TMSTAMP\",\"a\",\"b\"\r\n", 3},
        {"a name line of one field", "\"TOACI1\",\"st\",\"tb\"\r\n\"TMSTAMP\"\r\n", 3},
        {"no name line", "\"TOACI1\",\"st\",\"tb\"\r\n", 3},
    };
    GeneratedFiles files;
    std::vector<std::string> paths;
    for (const Case& c : cases)
        paths.push_back(files.add(std::string(c.what) + ".dat", raw_recipe(c.header + data_line)));
    // The first header, which is valid, without a data line behind it; it is opened after the
    // loop.
    const std::string header_only = files.add("header.dat", raw_recipe(cases[0].header));
    files.write();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        Toa1FileReader reader;
        if (cases[i].code != 0) {
            // open has to throw here. ADD_FAILURE records a wrong success without ending the test,
            // so the remaining cases still run.
            try {
                reader.open(StrAsc(paths[i].c_str()), StrAsc());
                ADD_FAILURE() << "opened";
            } catch (const DataFileException& e) {
                EXPECT_EQ(e.get_code(), cases[i].code);
            }
            // A failed open leaves no descriptions behind, and asking for the position then throws
            // instead of returning some number.
            EXPECT_TRUE(reader.get_descriptions().empty());
            EXPECT_THROW(reader.get_data_pos(), DataFileException);
            continue;
        }
        reader.open(StrAsc(paths[i].c_str()), StrAsc());
        const RecordDesc& desc = *reader.get_descriptions().at(0);
        EXPECT_EQ(desc.station_name.to_utf8().to_string(), "st");
        EXPECT_EQ(desc.table_name.to_utf8().to_string(), "tb");
        // The environment line holds just the format, station and table, and no units line
        // follows, so model and units stay empty.
        EXPECT_TRUE(desc.model.empty());
        EXPECT_TRUE(desc.values[0]->units.empty());
        RecordHandle record;
        ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
        EXPECT_EQ(record->get_record_no(), 7u);
        EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 1), 4) << "no table 1";
    }
    // With no definition named, the types can come from a data line only, so a header alone is
    // refused.
    Toa1FileReader reader;
    try {
        reader.open(StrAsc(header_only.c_str()), StrAsc());
        ADD_FAILURE() << "a header alone opened";
    } catch (const DataFileException& e) {
        EXPECT_EQ(e.get_code(), DataFileException::corrupt_file);
    }
}

// Without a table definition: numbers and the special words are floats,
// stamp-like texts stamps, other texts 64 characters whatever their length.
TEST(Toa1Reader, TypesFromTheFirstLine)
{
    // Longer than the 64 characters a text value gets, so that the cut shows below.
    const std::string long_text(200, 'x');
    GeneratedFiles files;
    const std::string path = files.add("types.dat", raw_recipe(
        "\"TOACI1\",\"st\",\"tb\"\r\n\"TMSTAMP\",\"RECNBR\",\"n\",\"inf\",\"s\",\"t\",\"u\"\r\n"
        "\"2024-05-01 01:00:00\",7,0.1,\"-INF\",\"2024-05-01 02:00:00\",\"" + long_text + "\",\"\"\r\n"));
    files.write();
    Toa1FileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc());
    RecordHandle record;
    ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
    const Record::values_type& values = record->get_values();
    ASSERT_EQ(values.size(), 5u);
    // The codes are those the TOA6 type names give in the Toa6Reader tests: 24 for IEEE4, 23 for
    // SecNano, 11 for ASCII.
    const uint4 types[] = {24, 24, 23, 11, 11};
    const uint4 sizes[] = {4, 4, 8, 64, 64};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(values[i]->get_data_type(), types[i]) << i;
        EXPECT_EQ(values[i]->get_size(), sizes[i]) << i;
    }
    // 0.1 has no exact binary form, so its float and double differ; a value kept in 8 bytes would
    // fail this comparison.
    EXPECT_EQ(Tev::Testing::number_of(*values[0]), double(0.1f)) << "kept as a float";
    // A text value of size 64 gives back at most 63 characters, so the 200 letters end after the
    // 63rd.
    EXPECT_EQ(Tev::Testing::text_of(*values[3]), long_text.substr(0, 63));
}

TEST(Toa1Reader, TypesFromATableDefinition)
{
    GeneratedFiles files;
    // The definition calls the table TB and the data file calls it tb: the two are matched without
    // regard to case.
    const std::string tdf = files.add("t.tdf", R"j({"format": "TDF", "tables": [{"name": "TB", "fields": [
        {"type": 7, "name": "n"}, {"type": 11, "name": "s", "dims": [8], "piece": 8}, {"type": 17, "name": "f"}]}]})j");
    const std::string header = "\"TOARI1\",\"st\",\"tb\"\r\n\"TMSTAMP\",\"RECNBR\",\"n\",\"s\",\"f\"\r\n";
    const std::string path = files.add("typed.dat", raw_recipe(header + "\"2024-05-01 01:00:00\",7,12.5,\"abc\",1\r\n"));
    const std::string header_only = files.add("header.dat", raw_recipe(header));
    files.write();
    Toa1FileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc(tdf.c_str()));
    RecordHandle record;
    ASSERT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 1);
    const Record::values_type& values = record->get_values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0]->get_data_type(), 7u);
    EXPECT_EQ(values[1]->get_size(), 8u);
    EXPECT_EQ(values[2]->get_data_type(), 10u) << "eight flags read as a boolean";

    // The same reader is opened again without a close. The definition supplies the types, so a
    // header alone opens, and the read reports 2 for no more data.
    reader.open(StrAsc(header_only.c_str()), StrAsc(tdf.c_str()));
    EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 0), 2);
    try {
        reader.open(StrAsc(path.c_str()), StrAsc((files.folder() / "none.tdf").string().c_str()));
        ADD_FAILURE() << "opened";
    } catch (const DataFileException& e) {
        EXPECT_EQ(e.get_code(), DataFileException::label_file_failure);
    }
    // The failed open has also dropped the descriptions of the header file that was open before
    // it.
    EXPECT_TRUE(reader.get_descriptions().empty());
}

} // namespace
