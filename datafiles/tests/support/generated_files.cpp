/*
 * Builds JSON recipes for data files and has a Python generator turn them into files. Recipes are
 * collected by add, then write sends them all to one generator run and stores the reports, so
 * report finds a path only after write. FileAppender instead keeps one generator process running
 * and trades one command line for one answer line, so a test can read a file while it grows.
 */
#include "datafiles/tests/support/generated_files.h"

#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Tev::Testing {

const std::string& datafile_generator()
{
    static const std::string path = TEV_DATAFILES_PEERS "/datafile_gen.py";
    return path;
}

void replace_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            const char digits[] = "0123456789abcdef";
            out += "\\u00";
            out += digits[(c >> 4) & 15];
            out += digits[c & 15];
            continue;
        }
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string columns_recipe(const std::string& format, const std::vector<std::string>& kinds, const std::string& more_set)
{
    // True for the six-letter names such as TOACI1, false for TOA5 and TOA6; it decides how the
    // time and record number columns are named and whether they carry units and types.
    bool toa1 = format.size() == 6 && format.rfind("TOA", 0) == 0;
    std::string fields = toa1 ? R"j({"name": "TMSTAMP"}, {"name": "RECNBR"})j"
                              : R"j({"name": "TIMESTAMP", "units": "TS", "type": "NSec"},
                                    {"name": "RECORD", "units": "RN", "type": "ULONG"})j";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::string& kind = kinds[i];
        // A kind not named here, "number" included, becomes IEEE8.
        std::string type = kind == "float" ? "IEEE4" : kind == "int" ? "LONG" : kind == "text" ? "ASCII(64)"
                           : kind == "stamp" ? "NSec" : "IEEE8";
        fields += ", {\"name\": \"" + kind + std::to_string(i) + "\", \"units\": \"u" + std::to_string(i) +
                  "\", \"process\": \"Smp\", \"type\": \"" + type + "\"}";
    }
    return "\"format\": \"" + format + "\", \"set\": {\"fields\": [" + fields + "]" + more_set + "}";
}

std::string fixed_recipe(const std::string& format, const std::string& records, const std::string& more,
                       const std::string& more_set)
{
    return "{" + columns_recipe(format, {"number", "number", "number", "text"}, more_set) + ", \"records\": [" +
           records + "]" + more + "}";
}

std::string record_json(int i, const std::string& text)
{
    return "[\"2024-05-01 " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00:00\", " +
           std::to_string(100 + i) + ", " + std::to_string(i) + ".5, -" + std::to_string(i) + "e3, " +
           std::to_string(i * 7) + ", \"" + (text.empty() ? "line " + std::to_string(i) : text) + "\"]";
}

std::string records_json(int first, int count)
{
    std::string out;
    for (int i = first; i < first + count; ++i)
        out += (out.empty() ? "" : ", ") + record_json(i);
    return out;
}

std::string GeneratedFiles::add(const std::string& name, const std::string& recipe)
{
    std::string path = (dir.path() / name).string();
    // The recipe must start with its opening brace: substr(1) drops it so that the path can go in
    // front of the other members.
    recipes << (recipes.tellp() > 0 ? ",\n" : "") << "{\"path\": \"" << path << "\", " << recipe.substr(1);
    return path;
}

void GeneratedFiles::write()
{
    auto run = run_process({python_program(), datafile_generator(), "-"}, "[" + recipes.str() + "]");
    // A failed assertion only leaves this function; the caller runs on with no reports stored.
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
    // Passing the number of earlier commands makes the wait skip their answers, so an old length
    // is not taken for this one. An answer "ok 120" gives 120.
    std::string answer = peer->wait_for("ok ", answers++);
    return answer.empty() ? -1 : std::stoll(answer.substr(3));
}

} // namespace Tev::Testing
