// Data files written for the tests by the Python generator of the formats
// (datafiles/tests/peers/datafile_gen.py), and a generator process that
// appends to files on command while a test reads them.
#pragma once

#include "foundation/json.h"
#include "testsupport/peer_process.h"
#include "testsupport/temp_dir.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Tev::Testing {

// The generator script.
const std::string& datafile_generator();

// The text as a JSON string, quotes included.
std::string json_string(const std::string& text);

// Writes the file afresh with the bytes (a logger that starts a file again).
void replace_file(const std::string& path, const std::string& bytes);

// Recipes of text data files (TOA5, TOA6, TOACI1, TOAQR1, TOARI1), without their path.
//
// The fields of a file whose value columns are of these kinds (the
// generator's "number", "float", "int", "text", "stamp"), named by kind and
// position; more_set goes into the changes of the table.
std::string columns_recipe(const std::string& format, const std::vector<std::string>& kinds,
                         const std::string& more_set = "");
// A whole recipe with three number columns and a text column, and the records;
// more goes into the recipe.
std::string fixed_recipe(const std::string& format, const std::string& records, const std::string& more = "",
                       const std::string& more_set = "");
// Record i of such a file: hour i of 2024-05-01, record number 100 + i,
// i.5, -i000, 7i and "line i" (or the text).
std::string record_json(int i, const std::string& text = "");
// Records first to first + count - 1, joined by commas.
std::string records_json(int first, int count);

// Files from JSON recipes (a recipe without its "path"), one generator run for a
// whole table of them.
class GeneratedFiles {
public:
    // Adds a file; returns its path.
    std::string add(const std::string& name, const std::string& recipe);
    // Runs the generator (a failed test when it fails); each file's report
    // by path.
    void write();

    const Json::Object& report(const std::string& path) const { return reports.at(path); }
    std::string bytes(const std::string& path) const { return read_file(path); }
    const TempDir& folder() const { return dir; }

private:
    TempDir dir;
    std::ostringstream recipes;
    std::map<std::string, Json::Object> reports;
};

// The generator's appender: each command (a JSON object, see the script) is
// carried out before the call returns.
class FileAppender {
public:
    FileAppender();
    ~FileAppender();
    FileAppender(const FileAppender&) = delete;
    FileAppender& operator=(const FileAppender&) = delete;

    // The file's length once the command is done; -1 when the appender did
    // not answer.
    long long run(const std::string& command);

private:
    std::unique_ptr<PeerProcess> peer;
    std::size_t answers = 0;
};

} // namespace Tev::Testing
