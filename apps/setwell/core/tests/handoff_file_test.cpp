#include "apps/setwell/core/handoff_file.h"

#include "foundation/tests/support/trace_capture.h"
#include "platform/files.h"
#include "testsupport/env_guard.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <atomic>

namespace Setwell {
namespace {

TEST(SetwellHandOff, AppendedLinesAreDrainedOnceAndTheFileGoes)
{
    Tev::Testing::TempDir dir;
    const StrAsc path((dir / "setwell.sessions").string().c_str());
    EXPECT_TRUE(drain_requests(path).empty()) << "a missing file is nothing to read";
    ASSERT_TRUE(append_request(path, "--station={A}\n"));
    ASSERT_TRUE(append_request(path, "--station={B}\n"));

    EXPECT_EQ(std::filesystem::status(path.c_str()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "it holds user names and passwords";

    EXPECT_EQ(drain_requests(path), (std::vector<std::string>{"--station={A}", "--station={B}"}));
    EXPECT_FALSE(std::filesystem::exists(path.c_str()));
    EXPECT_TRUE(drain_requests(path).empty());
}

TEST(SetwellHandOff, LinesAreSplitWhateverTheyHold)
{
    const std::string long_line(1 << 20, 'x');
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } rows[] = {
        {"CR LF ends and blank lines", "a\r\n\r\n\nb\r\n  \n", {"a", "b", "  "}},
        {"a last line cut short", "a\nb", {"a", "b"}},
        {"bytes of any value", std::string("\x00\x01\n\xff\xfe\n", 6), {std::string("\x00\x01", 2), "\xff\xfe"}},
        {"a very long line", long_line + "\nz\n", {long_line, "z"}},
        {"nothing", "", {}},
        {"carriage returns alone", "\r\r\r", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(split_request_lines(row.text), row.lines);
    }
}

// A file past the cap is removed unread, with a note; one at the cap is read.
TEST(SetwellHandOff, AFileLargerThanRequestsAreIsRemovedUnread)
{
    Tev::Testing::TempDir dir;
    const StrAsc path((dir / "setwell.sessions").string().c_str());
    auto file_of = [](std::size_t size) {
        std::string text = "--station={A}\n";
        text.resize(size - 1, 'x');
        return text + "\n";
    };
    const struct {
        const char* name;
        std::size_t size;
        std::size_t lines;
    } rows[] = {
        {"at the cap", max_handoff_bytes, 2},
        {"a byte past it", max_handoff_bytes + 1, 0},
        {"64 MiB", std::size_t(64) << 20, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dir.write("setwell.sessions", file_of(row.size));
        Tev::Testing::TraceCapture trace("instance");
        EXPECT_EQ(drain_requests(path).size(), row.lines);
        EXPECT_FALSE(std::filesystem::exists(path.c_str()));
        const bool noted = trace.has_prefix(path.to_string() + " is larger than 65536 bytes");
        EXPECT_EQ(noted, row.lines == 0);
    }
}

TEST(SetwellHandOff, AFileThatCannotBeMadeLeavesTheRequestUnwritten)
{
    Tev::Testing::TempDir dir;
    EXPECT_FALSE(append_request(StrAsc((dir / "missing" / "setwell.sessions").string().c_str()), "--station={A}\n"));
}

constexpr const char* writer_variable = "SETWELL_HANDOFF_TEST_FILE";
constexpr int per_writer = 50;

// Run by the test below in processes of its own: one later start's worth of
// appends, under a token it prints first.
TEST(SetwellHandOff, WriterProcess)
{
    const char* path = std::getenv(writer_variable);
    if (path == nullptr)
        GTEST_SKIP() << "run by ConcurrentStartsLoseNoRequest";
    const std::string token = std::to_string(std::random_device{}()) + "x" + std::to_string(std::random_device{}());
    std::cout << "token " << token << std::endl;
    for (int i = 0; i < per_writer; ++i)
        ASSERT_TRUE(append_request(StrAsc(path), "--station={" + token + "_" + std::to_string(i) + "}\n"));
}

// Twenty later starts append while the first instance drains: every request
// is read exactly once, none lost, and the file is gone at the end.
TEST(SetwellHandOff, ConcurrentStartsLoseNoRequest)
{
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    const StrAsc path((dir / "setwell.sessions").string().c_str());
    env.set(writer_variable, path.c_str());
    constexpr int writers = 20;
    std::vector<Tev::Testing::ProcessResult> results(writers);
    std::vector<std::thread> running;
    std::atomic<int> ended{0};
    for (int w = 0; w < writers; ++w)
        running.emplace_back([&, w] {
            results[std::size_t(w)] = Tev::Testing::run_process(
                {Tev::Platform::program_path(), "--gtest_filter=SetwellHandOff.WriterProcess"});
            ++ended;
        });
    std::multiset<std::string> read;
    while (ended.load() < writers)
        for (const std::string& line : drain_requests(path))
            read.insert(line);
    for (std::thread& thread : running)
        thread.join();
    for (const std::string& line : drain_requests(path))
        read.insert(line);

    EXPECT_EQ(read.size(), std::size_t(writers * per_writer));
    for (const auto& result : results) {
        ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
        const std::size_t at = result.out.find("token ");
        ASSERT_NE(at, std::string::npos);
        const std::string token = result.out.substr(at + 6, result.out.find('\n', at) - at - 6);
        for (int i = 0; i < per_writer; ++i)
            EXPECT_EQ(read.count("--station={" + token + "_" + std::to_string(i) + "}"), 1u) << token << " " << i;
    }
    EXPECT_FALSE(std::filesystem::exists(path.c_str()));
}

} // namespace
} // namespace Setwell
