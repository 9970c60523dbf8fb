#include "datafiles/tests/support/generated_files.h"

#include "testsupport/process.h"

#include <gtest/gtest.h>

namespace Tev::Testing {

const std::string& datafile_generator()
{
    static const std::string path = TEV_DATAFILES_PEERS "/datafile_gen.py";
    return path;
}

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string GeneratedFiles::add(const std::string& name, const std::string& spec)
{
    std::string path = (dir.path() / name).string();
    specs << (specs.tellp() > 0 ? ",\n" : "") << "{\"path\": \"" << path << "\", " << spec.substr(1);
    return path;
}

void GeneratedFiles::write()
{
    auto run = run_process({python_program(), datafile_generator(), "-"}, "[" + specs.str() + "]");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (const std::string& line : lines_of(run.out)) {
        Json::Object report;
        std::istringstream in(line);
        report.parse(in);
        reports[report.get_property_str("path").to_string()] = report;
    }
}

FileAppender::FileAppender()
    : peer(std::make_unique<PeerProcess>(std::vector<std::string>{python_program(), datafile_generator(), "--appender"}))
{
}

FileAppender::~FileAppender() = default;

long long FileAppender::run(const std::string& command)
{
    // One command a line: line ends between JSON tokens are blanks.
    std::string line = command;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    peer->send(line);
    std::string answer = peer->wait_for("ok ", answers++);
    return answer.empty() ? -1 : std::stoll(answer.substr(3));
}

} // namespace Tev::Testing
