// The planner as a program: the real executable started with its options,
// in a working directory of its own, and driven by the launcher toolbar's
// stand-in over a real socket. Where a message box would wait for a user,
// the probe (the same program with its boxes answered and printed) runs
// instead.
#include "foundation/registry_manager.h"
#include "foundation/tests/support/test_secret_key.h"
#include "testsupport/env_guard.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

    // Starts the launcher stand-in, accepting registrations; ToolbarPort names it.
    void start_launcher()
    {
        toolbar = std::make_unique<Tev::Testing::PeerProcess>(std::vector<std::string>{
            Tev::Testing::python_program(), "-u", TEV_SOURCE_DIR "/standins/toolbar/toolbar_standin.py"});
        std::string line = toolbar->wait_for("port ");
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(command("answer accept launcher 6789 1"), "ok");
        env.set("ToolbarPort", line.substr(5));
    }
    // A command to the stand-in: "ok" or its error line.
    std::string command(const std::string& text)
    {
        std::size_t before = toolbar->line_count();
        toolbar->send(text);
        return toolbar->wait_for("ok", before).empty() ? toolbar->wait_for("error", before) : std::string("ok");
    }

    // The probe's run to its end, in PLOTWISE_PROBE's mode.
    Tev::Testing::ProcessResult run_probe(const std::string& mode, std::vector<std::string> arguments = {})
    {
        env.set("PLOTWISE_PROBE", mode);
        arguments.insert(arguments.begin(), {"timeout", "60", PLOTWISE_PROBE});
        return Tev::Testing::run_process(arguments);
    }

    Tev::Testing::TestSecretKey key;
    TempDir dir;
    Tev::Testing::EnvGuard env;
    std::unique_ptr<Tev::Testing::PeerProcess> toolbar;
};

// The lines of the output that start with the prefix.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : Tev::Testing::lines_of(text))
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

TEST_F(PlotwiseProgram, WriteStringsEndsAtOnceWithoutWindowOrConfiguration)
{
    fs::path strings = dir / "strings";
    fs::create_directories(strings);
    auto result = Tev::Testing::run_process({PLOTWISE_PROGRAM, "--write-strings=" + strings.string()});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::string written;
    for (const auto& entry : fs::recursive_directory_iterator(strings))
        if (entry.is_regular_file())
            written += Tev::Testing::read_file(entry.path());
    // The frame's, the dialogs', the canvas's, the links' and both
    // "MyDeviceShape" sections' texts.
    for (const char* text :
         {"The model has changed.  Do you want to save it?", "<english>Add Device Activity</english>",
          "<english>Add Peripheral to Station</english>", "<english>Add Link Between Devices</english>",
          "<english>Delete this Activity</english>", "<english>Delete this Link</english>",
          "<english>New Station Properties</english>", "<english>Add Peripheral...</english>",
          "<english>Add Peripheral</english>", "<english>Stations</english>"})
        EXPECT_NE(written.find(text), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(dir / "data/Quorrel/Plotwise"));
}

TEST_F(PlotwiseProgram, AnUndeclaredOptionIsShownAndEndsWithOne)
{
    auto result = run_probe("", {"--colour=red"});
    EXPECT_EQ(result.exit_code, 1) << result.err;
    auto boxes = lines_starting(result.out, "box ");
    ASSERT_EQ(boxes.size(), 1u) << result.out;
    EXPECT_EQ(boxes[0].rfind("box Plotwise Startup Failure: Command Line parsing error", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("colour"), std::string::npos) << boxes[0];
    EXPECT_EQ(result.out.find("frame shown"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "data/Quorrel/Plotwise")) << "no configuration";
}

TEST_F(PlotwiseProgram, AnUnreadableDeviceLibraryIsReportedOnceAfterTheFrameShows)
{
    // The stand-in library as it is kept for the reader's tests, with its two
    // descriptions that do not read.
    ASSERT_TRUE(Tev::Win32::write_registry_string(TEV_SOURCE_DIR "/standins/device_library/en", "TunevoLib",
                                                  Tev::Win32::registry_root, Tev::HKEY_LOCAL_MACHINE));
    auto result = run_probe("close");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    auto boxes = lines_starting(result.out, "box ");
    ASSERT_EQ(boxes.size(), 1u) << result.out;
    EXPECT_EQ(boxes[0].rfind("box Pelgram Settings Library Read Error: There was a critical error reading the "
                             "settings library:",
                             0),
              0u)
        << boxes[0];
    EXPECT_LT(result.out.find("frame shown"), result.out.find("box ")) << result.out;
    EXPECT_NE(result.out.find("Pelgram settings will not be displayed."), std::string::npos) << result.out;
    // The program went on to its end as usual.
    EXPECT_TRUE(fs::exists(config_file()));
}

TEST_F(PlotwiseProgram, ALauncherCloseIsRefusedWhileTheAboutBoxIsOpen)
{
    start_launcher();
    env.set("PLOTWISE_PROBE", "about");
    Tev::Testing::PeerProcess program({PLOTWISE_PROBE});
    ASSERT_TRUE(program.running());
    ASSERT_FALSE(toolbar->wait_for("register Plotwise", 0, 30000).empty());
    ASSERT_FALSE(program.wait_for("frame shown", 0, 30000).empty());
    // The About box comes up once the loop runs.
    ASSERT_FALSE(program.wait_for("about opening", 0, 30000).empty());
    std::size_t before = toolbar->line_count();
    ASSERT_EQ(command("close"), "ok");
    EXPECT_FALSE(toolbar->wait_for("close-answer 1", before).empty()) << "the close is refused at once";
    // A check that the refused close does not end the program (another
    // process): half a second goes by.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(Tev::Testing::is_process_alive(program.pid()));
    program.signal(SIGKILL);
}

TEST_F(PlotwiseProgram, TheProcessEndsASecondAfterTheFrameWhenAnotherWindowStays)
{
    auto run = std::async(std::launch::async, [this] { return run_probe("keeper"); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const long long ended =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    auto result = run.get();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    auto closed = lines_starting(result.out, "closed ");
    ASSERT_EQ(closed.size(), 1u) << result.out;
    const long long waited = ended - std::stoll(closed[0].substr(7));
    EXPECT_GE(waited, 900) << "the timer waits its second";
    EXPECT_LT(waited, 5000) << "and then ends the process";
    EXPECT_EQ(lines_starting(result.out, "exit steps").size(), 1u) << "the shut-down runs once";
    EXPECT_TRUE(fs::exists(config_file())) << "the configuration was written";
}

TEST_F(PlotwiseProgram, AnExceptionThatLeavesAnEventHandlerIsShownAndThePlannerGoesOn)
{
    auto result = run_probe("handler-errors");
    EXPECT_EQ(result.exit_code, 0) << "signal " << result.signal << "\n" << result.out << result.err;
    EXPECT_EQ(lines_starting(result.out, "box Plotwise Error: "),
              (std::vector<std::string>{"box Plotwise Error: a command failed", "box Plotwise Error: a queued call failed"}))
        << result.out;
    EXPECT_NE(result.err.find("Plotwise: an event handler ended by a command failed"), std::string::npos) << result.err;
    EXPECT_EQ(lines_starting(result.out, "went on").size(), 1u) << result.out;
    EXPECT_EQ(lines_starting(result.out, "exit steps").size(), 1u) << "it ends as it always does";
}

TEST_F(PlotwiseProgram, TheLauncherShowsHidesAndClosesIt)
{
    start_launcher();

    auto program = std::async(std::launch::async, [] { return Tev::Testing::run_process({"timeout", "60", PLOTWISE_PROGRAM}); });
    EXPECT_FALSE(toolbar->wait_for("register Plotwise", 0, 20000).empty());
    // Give the frame time to come up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    struct Case {
        const char* action;
        const char* reply;
    };
    const Case cases[] = {{"window 0", "window-reply 255"}, {"window 2", "window-reply 255"},
                          {"window 7", "window-reply 0"}, {"window 1", "window-reply"}};
    for (const Case& c : cases) {
        std::size_t before = toolbar->line_count();
        ASSERT_EQ(command(c.action), "ok");
        EXPECT_FALSE(toolbar->wait_for(c.reply, before).empty()) << c.action;
    }

    // An unchanged plan closes at once; the configuration is saved.
    std::size_t before = toolbar->line_count();
    ASSERT_EQ(command("close"), "ok");
    EXPECT_FALSE(toolbar->wait_for("close-received", before).empty());
    EXPECT_FALSE(toolbar->wait_for("close-answer 0", before).empty());
    ASSERT_EQ(program.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the program did not end after the launcher's close";
    auto result = program.get();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::exists(config_file()));
}

} // namespace
