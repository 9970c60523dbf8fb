#include "foundation/trace.h"

#include "foundation/tests/support/trace_capture.h"
#include "platform/files.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Tev;
using Tev::Testing::TraceCapture;

TEST(Trace, CategoriesByName)
{
    TraceCapture capture("");
    struct Row {
        const char* names;
        std::vector<TraceCategory> on;
        std::string unknown;
    } rows[] = {
        {"", {}, ""},
        {"socket,router", {TraceCategory::socket, TraceCategory::router}, ""},
        {" serial , http ,", {TraceCategory::serial, TraceCategory::http}, ""},
        {"engine,bogus,Router", {TraceCategory::engine}, "bogus,Router"},
        {"all", {TraceCategory::events, TraceCategory::socket, TraceCategory::router, TraceCategory::serial,
                 TraceCategory::http, TraceCategory::engine, TraceCategory::instance, TraceCategory::update,
                 TraceCategory::gui, TraceCategory::datafiles, TraceCategory::config},
         ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(set_trace_categories(row.names), row.unknown) << row.names;
        for (uint4 c = 0; c < uint4(TraceCategory::count); ++c) {
            bool wanted = false;
            for (TraceCategory on : row.on)
                wanted = wanted || on == TraceCategory(c);
            EXPECT_EQ(trace_on(TraceCategory(c)), wanted) << row.names << ": " << trace_category_name(TraceCategory(c));
        }
    }
}

TEST(Trace, NotesOfCategoriesThatAreOffCostNoFormatting)
{
    TraceCapture capture("router");
    int formatted = 0;
    auto counted = [&] { return ++formatted; };
    TEV_TRACE(socket, "socket %d", counted());
    TEV_TRACE_BYTES(socket, "bytes", "ab", std::size_t(counted()));
    TEV_TRACE(router, "router %d", counted());
    EXPECT_EQ(formatted, 1) << "only the router note's arguments are worked out";
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"router 1"});
}

TEST(Trace, BytesAsHexLines)
{
    TraceCapture capture("serial");
    std::string bytes = "AB\x01\xff" "0123456789abcdefXY";
    TEV_TRACE_BYTES(serial, "read", bytes.data(), bytes.size());
    TEV_TRACE_BYTES(serial, "nothing", "", 0);
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{
                  "read (22 bytes)\n"
                  "  0000  41 42 01 ff 30 31 32 33 34 35 36 37 38 39 61 62  AB..0123456789ab\n"
                  "  0010  63 64 65 66 58 59                                cdefXY",
                  "nothing (0 bytes)"}));
}

TEST(Trace, AFileGetsTimeAndCategory)
{
    Tev::Testing::TempDir dir;
    TraceCapture capture("http");
    EXPECT_FALSE(set_trace_file((dir / "missing" / "trace.log").string()));
    TEV_TRACE(http, "still captured");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"still captured"}) << "a file that cannot be opened changes nothing";

    dir.write("trace.log", "before\n");
    ASSERT_TRUE(set_trace_file((dir / "trace.log").string()));
    TEV_TRACE(http, "status %d", 200);
    TEV_TRACE_BYTES(http, "body", "ok", 2);
    auto lines = Tev::Testing::lines_of(Tev::Testing::read_file(dir / "trace.log"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "before") << "appended";
    EXPECT_THAT(lines[1], testing::MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} http     status 200"));
    EXPECT_TRUE(lines[2].ends_with(" http     body (2 bytes)")) << lines[2];
    EXPECT_EQ(lines[3], "  0000  6f 6b                                            ok");
    EXPECT_TRUE(set_trace_file(""));
}

// Run by the next test in a child process, where the environment is read
// the first time anything is traced.
TEST(TraceEnvironment, ChildNotes)
{
    if (std::getenv("TEV_TRACE_TEST_CHILD") == nullptr)
        GTEST_SKIP() << "runs as the child of TraceEnvironment.IsReadOnFirstUse";
    TEV_TRACE(router, "a router note");
    TEV_TRACE(socket, "a socket note");
}

TEST(TraceEnvironment, IsReadOnFirstUse)
{
    Tev::Testing::TempDir dir;
    std::string log = (dir / "child.log").string();
    auto child = Tev::Testing::run_process({"env", "TEV_TRACE=router,bogus", "TEV_TRACE_FILE=" + log,
                                            "TEV_TRACE_TEST_CHILD=1", Platform::program_path(),
                                            "--gtest_filter=TraceEnvironment.ChildNotes"});
    ASSERT_EQ(child.exit_code, 0) << child.out << child.err;
    EXPECT_NE(child.err.find("TEV_TRACE: unknown categories bogus"), std::string::npos) << child.err;
    auto lines = Tev::Testing::lines_of(Tev::Testing::read_file(dir / "child.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(" router   a router note")) << lines[0];

    // A file that cannot be opened: the notes go to standard error.
    child = Tev::Testing::run_process({"env", "TEV_TRACE=socket", "TEV_TRACE_FILE=" + (dir / "no" / "x").string(),
                                       "TEV_TRACE_TEST_CHILD=1", Platform::program_path(),
                                       "--gtest_filter=TraceEnvironment.ChildNotes"});
    ASSERT_EQ(child.exit_code, 0) << child.out << child.err;
    EXPECT_NE(child.err.find("TEV_TRACE_FILE: cannot open"), std::string::npos) << child.err;
    EXPECT_NE(child.err.find(" socket   a socket note"), std::string::npos) << child.err;
    EXPECT_EQ(child.err.find("a router note"), std::string::npos) << child.err;
}
