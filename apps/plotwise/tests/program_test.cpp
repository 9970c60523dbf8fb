// The planner as a program: the real executable started with its options,
// in a working directory of its own, and driven by the launcher toolbar's
// stand-in over a real socket.
#include "foundation/tests/support/test_secret_key.h"
#include "testsupport/env_guard.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Tev::Testing::TempDir;

class PlotwiseProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.set("XDG_DATA_HOME", (dir / "data").string());
        env.set("XDG_CONFIG_HOME", (dir / "config").string());
        env.set("TEV_REGISTRY_DIR", (dir / "registry").string());
        env.unset("ToolbarPort");
    }
    fs::path config_file() const { return dir / "data/Quorrel/Plotwise/sys/inifiles/Plotwise.xml"; }

    Tev::Testing::TestSecretKey key;
    TempDir dir;
    Tev::Testing::EnvGuard env;
};

TEST_F(PlotwiseProgram, WriteStringsEndsAtOnceWithoutWindowOrConfiguration)
{
    fs::path strings = dir / "strings";
    fs::create_directories(strings);
    auto result = Tev::Testing::run_process({PLOTWISE_PROGRAM, "--write-strings=" + strings.string()});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    bool found = false;
    for (const auto& entry : fs::recursive_directory_iterator(strings))
        if (entry.is_regular_file() && Tev::Testing::read_file(entry.path()).find("The model has changed.  Do you want to save it?") !=
            std::string::npos)
            found = true;
    EXPECT_TRUE(found) << "the frame's texts are in the string files";
    EXPECT_FALSE(fs::exists(dir / "data/Quorrel/Plotwise"));
}

TEST_F(PlotwiseProgram, TheLauncherShowsHidesAndClosesIt)
{
    Tev::Testing::PeerProcess toolbar(
        {Tev::Testing::python_program(), "-u", TEV_SOURCE_DIR "/standins/toolbar/toolbar_standin.py"});
    std::string line = toolbar.wait_for("port ");
    ASSERT_FALSE(line.empty());
    auto command = [&](const std::string& text) {
        std::size_t before = toolbar.line_count();
        toolbar.send(text);
        return toolbar.wait_for("ok", before).empty() ? toolbar.wait_for("error", before) : std::string("ok");
    };
    ASSERT_EQ(command("answer accept launcher 6789 1"), "ok");
    env.set("ToolbarPort", line.substr(5));

    auto program = std::async(std::launch::async, [] { return Tev::Testing::run_process({"timeout", "60", PLOTWISE_PROGRAM}); });
    EXPECT_FALSE(toolbar.wait_for("register Plotwise", 0, 20000).empty());
    // Give the frame time to come up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    struct Case {
        const char* action;
        const char* reply;
    };
    const Case cases[] = {{"window 0", "window-reply 255"}, {"window 2", "window-reply 255"},
                          {"window 7", "window-reply 0"}, {"window 1", "window-reply"}};
    for (const Case& c : cases) {
        std::size_t before = toolbar.line_count();
        ASSERT_EQ(command(c.action), "ok");
        EXPECT_FALSE(toolbar.wait_for(c.reply, before).empty()) << c.action;
    }

    // An unchanged plan closes at once; the configuration is saved.
    std::size_t before = toolbar.line_count();
    ASSERT_EQ(command("close"), "ok");
    EXPECT_FALSE(toolbar.wait_for("close-received", before).empty());
    EXPECT_FALSE(toolbar.wait_for("close-answer 0", before).empty());
    ASSERT_EQ(program.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the program did not end after the launcher's close";
    auto result = program.get();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::exists(config_file()));
}

} // namespace
