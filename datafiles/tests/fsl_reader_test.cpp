/*
 * Checks FSLReader on listings and program files that GeneratedFiles makes from JSON recipes.
 * Recipes are registered with add, which returns the path, and write comes before the first read.
 * The results are flattened into a map of strings, so a whole file is compared in one step. One
 * test uses a fresh reader for each file, while the others keep one reader to show what a further
 * read adds, replaces or clears.
 */
#include "datafiles/fsl_reader.h"

#include "datafiles/tests/support/generated_files.h"
#include "foundation/checksums.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::GeneratedFiles;

// Each array as its table name followed by its labels.
using Arrays = std::map<uint4, std::vector<std::string>>;

// Flattens the reader's arrays by id: the table name comes first, then the labels in order, as in
// 101 with "101", "Batt_Volt", "Temp". What is the same for every array, namely the station name,
// the data type and the lack of subscripts, is checked on the way and left out of the result.
Arrays arrays_of(const FSLReader& reader)
{
    Arrays result;
    for (const auto& [id, desc] : reader.get_arrays()) {
        std::vector<std::string>& texts = result[id];
        EXPECT_EQ(desc->station_name.to_utf8().to_string(), "Broker");
        texts.push_back(desc->table_name.to_utf8().to_string());
        for (const ValueDescHandle& value : desc->values) {
            EXPECT_EQ(value->data_type, 9u);
            EXPECT_TRUE(value->subscripts.empty());
            texts.push_back(value->name.to_utf8().to_string());
        }
    }
    return result;
}

TEST(FslReader, Listings)
{
    struct Case {
        const char* what;
        // The ending tells the reader which kind of file it has, in either letter case: PROG2.DLD
        // is read as a program file.
        const char* file_name;
        const char* recipe;
        // Empty where the reader should store nothing.
        Arrays arrays;
    };
    const Case cases[] = {
        {"one array", "one.fsl",
         R"j({"format": "FSL", "lines": ["*Table 1  Output_Table  60.00 Sec", "1 101 L", "2 Batt_Volt L", "3 Temp L", ""]})j",
         {{101, {"101", "Batt_Volt", "Temp"}}}},
        {"the header in another case, blanks before the numbers", "case.fsl",
         R"j({"format": "FSL", "lines": ["x OUTPUT_TABLE y", "  1 7", " 2 a", ""]})j", {{7, {"7", "a"}}}},
        {"arrays as the generator lists them, the total at the end", "listed.fsl",
         R"j({"format": "FSL", "final": true, "arrays": [{"id": 101, "labels": ["Batt_Volt", "Temp"]},
                                                          {"id": 102, "labels": ["Rain_mm"]}]})j",
         {{101, {"101", "Batt_Volt", "Temp"}}, {102, {"102", "Rain_mm"}}}},
        {"no empty line at the end", "open.fsl",
         R"j({"format": "FSL", "lines": ["a Output_Table b", "1 101", "2 Batt_Volt"]})j", {}},
        {"two arrays without an empty line between", "joined.fsl",
         R"j({"format": "FSL", "lines": ["a Output_Table b", "1 101", "2 x", "a Output_Table b", "1 102", "2 y", ""]})j",
         {}},
        {"an index out of turn", "gap.fsl",
         R"j({"format": "FSL", "lines": ["a Output_Table b", "1 101", "2 x", "4 y", "",
                                         "a Output_Table b", "1 102", "2 z", ""]})j",
         {{102, {"102", "z"}}}},
        {"a first line other than 1", "first.fsl",
         R"j({"format": "FSL", "lines": ["a Output_Table b", "2 101", "2 x", ""]})j", {}},
        {"the total before the last empty line", "total.fsl",
         R"j({"format": "FSL", "lines": ["a Output_Table b", "1 5", "2 x", "", "a Output_Table b", "1 6", "2 y",
                                         "Estimated Total Final Storage Locations used: 10"]})j",
         {{5, {"5", "x"}}}},
        {"two blanks before a name", "blanks.fsl",
         R"j({"format": "FSL", "lines": ["a Output_Table b", "1 9", "2  x", "3 y z", ""]})j", {{9, {"9", "", "y"}}}},
        {"\"Output_Table\" without its blanks", "tight.fsl",
         R"j({"format": "FSL", "lines": ["a Output_Table", "1 9", "2 x", ""]})j", {}},
        {"an array again replaces the first", "twice.fsl",
         R"j({"format": "FSL", "lines": ["a Output_Table b", "1 9", "2 x", "", "a Output_Table b", "1 9", "2 y", ""]})j",
         {{9, {"9", "y"}}}},
        {"comment marks before each line", "marked.fsl",
         R"j({"format": "FSL", "lines": [";a Output_Table b", ";1 3", ";2 v", ";"]})j", {{3, {"3", "v"}}}},
        {"a program file", "prog.dld",
         R"j({"format": "DLD", "arrays": [{"id": 60, "labels": ["AirT", "RH"]}]})j", {{60, {"60", "AirT", "RH"}}}},
        {"a program file named in capitals", "PROG2.DLD",
         R"j({"format": "DLD", "arrays": [{"id": 61, "labels": ["AirT"]}]})j", {{61, {"61", "AirT"}}}},
        {"a program file whose listing is not closed", "open.dld",
         R"j({"format": "DLD", "closed": false, "after": [], "arrays": [{"id": 60, "labels": ["AirT"]}]})j", {}},
        {"a program file without a listing", "none.dld", R"j({"format": "DLD", "lines": []})j", {}},
    };
    GeneratedFiles files;
    std::vector<std::string> paths;
    for (const Case& c : cases)
        paths.push_back(files.add(c.file_name, c.recipe));
    files.write();
    // Goes by index because paths runs parallel to cases.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // A new reader for each case, since a listing adds to what a reader already holds.
        FSLReader reader;
        reader.read(StrAsc(paths[i].c_str()));
        EXPECT_EQ(arrays_of(reader), cases[i].arrays);
        // The name is kept as it was given, even for a file that yields no arrays.
        EXPECT_EQ(reader.get_file_name().to_string(), paths[i]);
    }
}

TEST(FslReader, ArraysReadBefore)
{
    GeneratedFiles files;
    std::string first = files.add("first.fsl", R"j({"format": "FSL", "arrays": [{"id": 1, "labels": ["a"]},
                                                                           {"id": 2, "labels": ["b"]}]})j");
    std::string second = files.add("second.fsl", R"j({"format": "FSL", "arrays": [{"id": 2, "labels": ["c"]}]})j");
    std::string program = files.add("p.dld", R"j({"format": "DLD", "arrays": [{"id": 3, "labels": ["d"]}]})j");
    files.write();

    FSLReader reader;
    reader.read(StrAsc(first.c_str()));
    // Array 2 is in both listings: the later one replaces it whole, so its label is c and not b
    // and c, while array 1 stays.
    reader.read(StrAsc(second.c_str()));
    EXPECT_EQ(arrays_of(reader), (Arrays{{1, {"1", "a"}}, {2, {"2", "c"}}})) << "a listing adds to what was read";
    reader.read(StrAsc((files.folder() / "missing.fsl").string().c_str()));
    EXPECT_EQ(arrays_of(reader).size(), 2u) << "a missing listing changes nothing";
    reader.read(StrAsc(program.c_str()));
    EXPECT_EQ(arrays_of(reader), (Arrays{{3, {"3", "d"}}})) << "a program file replaces all";
    // A program file clears the arrays even when it cannot be found, whereas a missing listing
    // leaves them alone.
    reader.read(StrAsc((files.folder() / "missing.dld").string().c_str()));
    EXPECT_TRUE(reader.get_arrays().empty());
}

TEST(FslReader, Signature)
{
    GeneratedFiles files;
    std::string path = files.add("sig.fsl", R"j({"format": "FSL", "arrays": [{"id": 1, "labels": ["a"]}]})j");
    files.write();
    FSLReader reader;
    EXPECT_EQ(reader.get_signature(), 0xAAAA) << "no file";
    reader.read(StrAsc(path.c_str()));
    std::string bytes = files.bytes(path);
    // The signature covers all bytes of the file as it is on disk, not just the lines that gave
    // arrays.
    EXPECT_EQ(reader.get_signature(), Tev::calc_sig_for(bytes.data(), uint4(bytes.size())));
    // The failed read puts the signature back to its value before any file, so it does not keep
    // describing the file read earlier.
    reader.read(StrAsc((files.folder() / "gone.fsl").string().c_str()));
    EXPECT_EQ(reader.get_signature(), 0xAAAA);
}

} // namespace
