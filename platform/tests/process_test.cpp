/*
 * Checks how command lines are split and how a file to open becomes an argument list, then runs
 * real programs through ChildProcess to follow them from start to exit, termination or detachment,
 * and last reads the test's own arguments. The tests of running programs work through `sh`, and
 * use files in a temporary directory where they must learn what a script did.
 */
#include "platform/process.h"

#include "platform/last_error.h"
#include "platform/thread.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

using namespace Tev::Platform;
using Clock = std::chrono::steady_clock;

TEST(CommandLineSplit, WindowsRules)
{
    // Backslashes are special only in front of a quote: each pair gives one backslash, and an odd
    // one left over makes the quote literal. A doubled quote inside quotes gives one quote. Shell
    // characters are plain text and nothing is expanded.
    struct Row {
        const char* text;
        std::vector<std::string> arguments;
    } rows[] = {
        {"", {}},
        {"   \t ", {}},
        {"-Tplain -o out.txt in.dot", {"-Tplain", "-o", "out.txt", "in.dot"}},
        {"\"C:\\Program Files\\x\" b", {"C:\\Program Files\\x", "b"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"\"", {""}},
        {"\"a \"\"quoted\"\" word\"", {"a \"quoted\" word"}},
        {"a\\\\b \\\\\\\"c", {"a\\\\b", "\\\"c"}},          // 3 backslashes + quote: one backslash, a quote
        {"\"x\\\\\" y", {"x\\", "y"}},                       // 2 backslashes + quote: one backslash, quote ends
        {"back\\ slash\\", {"back\\", "slash\\"}},
        {"$(rm -rf /) `id` ; | & > <", {"$(rm", "-rf", "/)", "`id`", ";", "|", "&", ">", "<"}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(split_command_line(row.text), row.arguments) << row.text;
}

TEST(CommandLineSplit, UndoesPythonsWindowsQuoting)
{
    // Python's subprocess module quotes an argument list into one Windows
    // command line by the same rules, independently of ours.
    std::vector<std::string> arguments{"plain", "a b", "x\"y", "back\\", "tr\\\"ick", "", "two  spaces",
                                       "end\\\\", "\\\\server\\share", "tab\there", "\"\""};
    // A round trip: Python joins the list into one line and split_command_line must give the same
    // list back, the empty argument and trailing backslashes included. sys.stdout.write adds no
    // newline of its own.
    auto result = Tev::Testing::run_python(
        "import subprocess, sys; sys.stdout.write(subprocess.list2cmdline(sys.argv[1:]))", arguments);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(split_command_line(result.out), arguments) << result.out;
}

TEST(ShellArguments, ProgramsRunAndDocumentsOpen)
{
    Tev::Testing::TempDir dir;
    auto document = dir.write("report.html", "<p/>");
    std::string folder = dir.str();
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
    // A program gets its parameters split into arguments. A document or folder goes to xdg-open,
    // and the document's parameters are dropped. Explorer in either spelling opens the folder it
    // is given, or the home folder without one. An unknown name stays a program, so that starting
    // it reports the error.
    struct Row {
        std::string file, parameters;
        std::vector<std::string> arguments;
    } rows[] = {
        {"dot", "-Tplain \"my graph.dot\"", {"dot", "-Tplain", "my graph.dot"}},
        {"/bin/sh", "-c \"exit 5\"", {"/bin/sh", "-c", "exit 5"}},
        {document.string(), "ignored", {"xdg-open", document.string()}},
        {folder, "", {"xdg-open", folder}},
        {"explorer.exe", folder, {"xdg-open", folder}},
        {"Explorer", "", {"xdg-open", home}},
        {"no-such-program", "", {"no-such-program"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(shell_arguments(row.file, row.parameters), row.arguments) << row.file;
}

TEST(ChildProcess, ReportsTheExitCode)
{
    // In the last row the shell kills itself and so has no exit status; the code is then 128 plus
    // the signal number, 143 for SIGTERM.
    struct Row {
        const char* script;
        std::uint32_t code;
    } rows[] = {{"exit 0", 0}, {"exit 5", 5}, {"exit 255", 255}, {"kill -TERM $$", 128 + 15}};
    for (const auto& row : rows) {
        ChildProcess child;
        ASSERT_TRUE(child.start({"sh", "-c", row.script})) << row.script;
        EXPECT_EQ(child.wait(infinite_wait), ChildProcess::WaitResult::ended) << row.script;
        EXPECT_EQ(child.exit_code(), row.code) << row.script;
        EXPECT_FALSE(child.is_started());
    }
}

TEST(ChildProcess, AMissingProgramDoesNotStart)
{
    Tev::Testing::TempDir dir;
    auto not_executable = dir.write("data.bin", "x");
    struct Row {
        std::string program;
        std::uint32_t code;
    } rows[] = {
        {"tev-no-such-program", ENOENT},
        {(dir / "missing").string(), ENOENT},
        {not_executable.string(), EACCES},
        {"", ENOENT},
    };
    for (const auto& row : rows) {
        ChildProcess child;
        EXPECT_FALSE(child.start({row.program})) << row.program;
        EXPECT_EQ(get_last_error(), row.code) << row.program;
        // Nothing was started, so the wait must report failure and not a time-out.
        EXPECT_EQ(child.wait(10), ChildProcess::WaitResult::failed);
    }
}

TEST(ChildProcess, TerminateEndsTheProgramAndWhatItStarted)
{
    Tev::Testing::TempDir dir;
    auto pid_file = dir / "pid";
    ChildProcess child;
    // The script writes the pid of its background sleep to the path passed as $0, which needs no
    // quoting that way. The closing `wait` keeps the shell itself running, so the later wait of 50
    // ms times out.
    ASSERT_TRUE(child.start({"sh", "-c", "sleep 30 & echo $! > \"$0\"; wait", pid_file.string()}));
    auto start = Clock::now();
    int grandchild = 0;
    while (grandchild == 0 && Clock::now() - start < std::chrono::seconds(10)) {
        // Opened anew each round: until the shell has written the pid, the file is absent or
        // empty, the read fails and grandchild stays 0.
        std::ifstream in(pid_file);
        if (!(in >> grandchild))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(grandchild, 0);
    EXPECT_EQ(child.wait(50), ChildProcess::WaitResult::timed_out);
    child.terminate();
    EXPECT_FALSE(child.is_started());
    // The grandchild is killed too (reaped by whoever inherits it).
    start = Clock::now();
    // Polled because a killed process still exists until it has been reaped.
    while (Tev::Testing::is_process_alive(grandchild) && Clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(Tev::Testing::is_process_alive(grandchild));
}

TEST(ChildProcess, ADetachedProgramRunsOn)
{
    Tev::Testing::TempDir dir;
    auto marker = dir / "done";
    {
        ChildProcess child;
        ASSERT_TRUE(child.start({"sh", "-c", "sleep 0.2; echo x > \"$0\"", marker.string()}));
        // The object goes out of scope while the script still sleeps, so the marker appears only
        // if the program outlives it.
        child.detach();
        EXPECT_FALSE(child.is_started());
    }
    auto start = Clock::now();
    while (!std::filesystem::exists(marker) && Clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(OwnArguments, AsTheProcessWasStarted)
{
    std::vector<std::string> own = Tev::Platform::own_arguments();
    ASSERT_FALSE(own.empty());
    EXPECT_NE(own[0].find("tev_platform_tests"), std::string::npos) << own[0];
    std::string filter = "--gtest_filter=" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name());
    bool found = false;
    // rfind at position 0 tests for a prefix; only the suite's name is compared, as the test's
    // name follows it in the argument.
    for (const std::string& argument : own)
        found = found || argument.rfind(filter, 0) == 0;
    EXPECT_TRUE(found) << "CTest runs each case with its filter";
}
