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

namespace Tev::Testing {

// The generator script.
const std::string& datafile_generator();

// The text as a JSON string, quotes included.
std::string json_string(const std::string& text);

// Files from JSON specs (a spec without its "path"), one generator run for a
// whole table of them.
class GeneratedFiles {
public:
    // Adds a file; returns its path.
    std::string add(const std::string& name, const std::string& spec);
    // Runs the generator (a failed test when it fails); each file's report
    // by path.
    void write();

    const Json::Object& report(const std::string& path) const { return reports.at(path); }
    std::string bytes(const std::string& path) const { return read_file(path); }
    const TempDir& folder() const { return dir; }

private:
    TempDir dir;
    std::ostringstream specs;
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
