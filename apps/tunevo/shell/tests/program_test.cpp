// The real program, started as a user starts it (with a private working
// directory and XDG folders), driven through the launcher toolbar's
// stand-in and a second start.
#include "apps/tunevo/config/app_config.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/window_manager.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

using namespace Tev::Testing;

namespace {

class TunevoProgram : public ::testing::Test {
protected:
    TunevoProgram()
    {
        setenv("XDG_CONFIG_HOME", (dir.str() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir.str() + "/data").c_str(), 1);
        setenv("TEV_REGISTRY_DIR", (dir.str() + "/config").c_str(), 1);
        std::filesystem::create_directories(dir.path() / "config");
        std::filesystem::create_directories(dir.path() / "data");
        toolbar = std::make_unique<PeerProcess>(
            std::vector<std::string>{python_program(), "-u", TEV_SOURCE_DIR "/standins/toolbar/toolbar_standin.py"});
        std::string line = toolbar->wait_for("port ");
        EXPECT_FALSE(line.empty());
        setenv("ToolbarPort", line.substr(5).c_str(), 1);
        command("answer accept Hello");
    }
    ~TunevoProgram() override
    {
        unsetenv("ToolbarPort");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        unsetenv("TEV_REGISTRY_DIR");
    }

    void command(const std::string& line)
    {
        std::size_t skip = toolbar->line_count();
        toolbar->send(line);
        EXPECT_FALSE(toolbar->wait_for("ok", skip).empty()) << line;
    }

    // The stand-in's answer to a command: its first line with the prefix.
    std::string ask(const std::string& line, const std::string& prefix)
    {
        std::size_t skip = toolbar->line_count();
        toolbar->send(line);
        return toolbar->wait_for(prefix, skip, 20000);
    }

    std::future<ProcessResult> start(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), TEV_TUNEVO_PROGRAM);
        return std::async(std::launch::async, [arguments] { return run_process(arguments); });
    }

    // Waits until the program's window stands so on the display.
    static bool window_becomes(ForeignWindow state)
    {
        return pump_until([state] { return foreign_window_state("Tunevo 2.25") == state; },
                          std::chrono::seconds(20));
    }

    TempDir dir;
    std::unique_ptr<PeerProcess> toolbar;
};

} // namespace

TEST_F(TunevoProgram, TheToolbarHidesShowsRaisesAndClosesIt)
{
    const std::string work = dir.str() + "/work/";
    auto run = start({"-w", work});
    ASSERT_FALSE(toolbar->wait_for("register Tunevo", 0, 60000).empty());
    EXPECT_EQ(ask("window 0", "window-reply"), "window-reply 255");
    EXPECT_EQ(ask("window 2", "window-reply"), "window-reply 255");
    EXPECT_FALSE(ask("window 1", "window-reply").empty());
    EXPECT_EQ(ask("close", "close-answer"), "close-answer 0");
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto result = run.get();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(work + "sys/inifiles/Tunevo.xml")) << result.err;
}

TEST_F(TunevoProgram, ASecondStartEndsWithoutAWindowAndBringsTheFirstBack)
{
    auto first = start({});
    ASSERT_FALSE(toolbar->wait_for("register Tunevo", 0, 60000).empty());
    std::size_t registered = toolbar->line_count();
    ASSERT_TRUE(window_becomes(ForeignWindow::shown));
    // A fresh start opens centred on the display (1280 by 1024), whole.
    EXPECT_EQ(foreign_window_rect("Tunevo 2.25"), wxRect(128, 128, 1024, 768));
    // Hidden, as the launcher toolbar may leave it.
    EXPECT_EQ(ask("window 0", "window-reply"), "window-reply 255");
    ASSERT_TRUE(window_becomes(ForeignWindow::hidden));

    auto second = start({});
    ASSERT_EQ(second.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const ProcessResult ended = second.get();
    EXPECT_NE(ended.exit_code, 0) << "the second start ends at once";
    EXPECT_NE(ended.err.find("Tunevo already runs on the working folder " + dir.str() + "/data/Quorrel/Tunevo"),
              std::string::npos)
        << ended.err;
    EXPECT_TRUE(toolbar->find("register", registered).empty()) << "no second window joined the toolbar";
    EXPECT_TRUE(window_becomes(ForeignWindow::shown))
        << "the first instance comes to the front";

    EXPECT_EQ(ask("close", "close-answer"), "close-answer 0");
    ASSERT_EQ(first.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(first.get().exit_code, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data"));
}

// One Tunevo a working folder given with -w, by the folder's real path: a
// second start on it, written as the same text, as the real path or through
// a link, from the same home or another, brings the first to the front and
// ends; a start on another folder runs beside it.
TEST_F(TunevoProgram, ASecondStartOnTheSameWorkingFolderEndsHoweverTheFolderIsWritten)
{
    const std::filesystem::path real = dir.path() / "real" / "work";
    std::filesystem::create_directories(real);
    std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "linked");
    auto first = start({"-w", real.string()});
    ASSERT_FALSE(toolbar->wait_for("register Tunevo", 0, 60000).empty());
    ASSERT_TRUE(window_becomes(ForeignWindow::shown));
    EXPECT_EQ(ask("window 0", "window-reply"), "window-reply 255");
    ASSERT_TRUE(window_becomes(ForeignWindow::hidden));

    const std::string other_home = dir.str() + "/home2";
    std::filesystem::create_directories(other_home + "/config");
    const struct {
        const char* what;
        std::vector<std::string> command;
    } seconds[] = {
        {"the same text", {TEV_TUNEVO_PROGRAM, "-w", real.string()}},
        {"with a trailing separator", {TEV_TUNEVO_PROGRAM, "-w", real.string() + "/"}},
        {"through a link", {TEV_TUNEVO_PROGRAM, "-w", (dir.path() / "linked" / "work").string()}},
        {"with dots", {TEV_TUNEVO_PROGRAM, "-w", (dir.path() / "real" / "." / ".." / "real" / "work").string()}},
        {"from another home",
         {"env", "HOME=" + other_home, "XDG_CONFIG_HOME=" + other_home + "/config",
          "XDG_DATA_HOME=" + other_home + "/data", "TEV_REGISTRY_DIR=" + other_home + "/config",
          TEV_TUNEVO_PROGRAM, "-w", (dir.path() / "linked" / "work").string()}},
    };
    for (const auto& second : seconds) {
        SCOPED_TRACE(second.what);
        const std::size_t registered = toolbar->line_count();
        auto run = std::async(std::launch::async, [command = second.command] { return run_process(command); });
        ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const ProcessResult ended = run.get();
        EXPECT_NE(ended.exit_code, 0) << "the second start ends at once";
        EXPECT_NE(ended.err.find("Tunevo already runs on the working folder"), std::string::npos) << ended.err;
        EXPECT_TRUE(toolbar->find("register", registered).empty()) << "no second window joined the toolbar";
        EXPECT_TRUE(window_becomes(ForeignWindow::shown)) << "the first comes to the front";
        EXPECT_EQ(ask("window 0", "window-reply"), "window-reply 255");
        ASSERT_TRUE(window_becomes(ForeignWindow::hidden));
    }

    // Another folder runs beside it.
    const std::size_t registered = toolbar->line_count();
    auto beside = start({"-w", dir.str() + "/elsewhere"});
    EXPECT_FALSE(toolbar->wait_for("register Tunevo", registered, 60000).empty()) << "another folder runs";
    EXPECT_EQ(ask("to 2 close", "close-answer"), "close-answer 0");
    ASSERT_EQ(beside.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(beside.get().exit_code, 0);
    EXPECT_EQ(ask("to 1 close", "close-answer"), "close-answer 0");
    ASSERT_EQ(first.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(first.get().exit_code, 0);
}

// The same user's Tunevo with another home (another display, say) is no
// second start of the first: its working folder differs, and it runs.
TEST_F(TunevoProgram, AStartWithAnotherHomeRunsBesideTheFirst)
{
    auto first = start({});
    ASSERT_FALSE(toolbar->wait_for("register Tunevo", 0, 60000).empty());
    const std::size_t registered = toolbar->line_count();
    const std::string other = dir.str() + "/other";
    std::filesystem::create_directories(other + "/config");
    std::future<ProcessResult> second = std::async(std::launch::async, [other] {
        return run_process({"env", "XDG_CONFIG_HOME=" + other + "/config", "XDG_DATA_HOME=" + other + "/data",
                            "TEV_REGISTRY_DIR=" + other + "/config", TEV_TUNEVO_PROGRAM});
    });
    EXPECT_FALSE(toolbar->wait_for("register Tunevo", registered, 60000).empty()) << "the second one runs";
    EXPECT_EQ(ask("to 2 close", "close-answer"), "close-answer 0");
    ASSERT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const ProcessResult ended = second.get();
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    EXPECT_TRUE(std::filesystem::exists(other + "/data/Quorrel/Tunevo/2.25/sys/inifiles/Tunevo.xml")) << ended.err;
    EXPECT_EQ(ask("to 1 close", "close-answer"), "close-answer 0");
    ASSERT_EQ(first.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(first.get().exit_code, 0);
}

// A backup killed half way leaves its temporary archive and part files
// beside the archive it was to be; the next start removes them, and
// nothing else there.
TEST_F(TunevoProgram, TheTemporariesOfAKilledBackupGoAtTheNextStart)
{
    const std::string work = dir.str() + "/work/";
    const std::filesystem::path out = dir.path() / "out";
    std::filesystem::create_directories(out);
    {
        AppConfig config(StrAsc(work.c_str()));
        config.set_last_backup(StrAsc((out / "KV9 Series-backup.zip").string().c_str()), "KV9 Series");
        ASSERT_TRUE(config.save());
        config.changed = false;
    }
    for (const char* name : {"KV9 Series-backup.zip", ".KV9 Series-backup.zip.AbC123", ".KV9 Series-backup.zip.x9Y8z7",
                             "other.zip", ".other.zip.AbC123"})
        std::ofstream(out / name) << name;
    auto run = start({"-w", work});
    ASSERT_FALSE(toolbar->wait_for("register Tunevo", 0, 60000).empty());
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> kept{".other.zip.AbC123", "KV9 Series-backup.zip", "other.zip"};
    EXPECT_TRUE(pump_until([&] { return names() == kept; }, std::chrono::seconds(20)));
    EXPECT_EQ(names(), kept);
    EXPECT_EQ(ask("close", "close-answer"), "close-answer 0");
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(run.get().exit_code, 0);
}

TEST_F(TunevoProgram, ABadCustomisationStillStartsAndItsMessageRefusesTheClose)
{
    auto made = run_process({python_program(), TEV_TEST_DIR "/peers/make_customisations.py", dir.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    PeerProcess program({TEV_TUNEVO_PROGRAM, "-w", dir.str() + "/work/", "-c", dir.str() + "/malformed.zip"});
    ASSERT_TRUE(program.running());
    ASSERT_FALSE(toolbar->wait_for("register Tunevo", 0, 60000).empty());
    // The message on what could not be used comes up once the program runs;
    // while it is open a close is refused.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(ask("close", "close-answer"), "close-answer 1");
    EXPECT_TRUE(is_process_alive(program.pid()));
    program.signal(SIGKILL);
}

// Started with a customisation whose icon is the GIF without colours (the
// toolkit's own decoder ended Tunevo at start on it): the program starts,
// shows its own icon and says why in the start-up message.
TEST_F(TunevoProgram, ACustomisationWithAHostileIconStartsAndSaysSo)
{
    auto made = run_process({python_program(), TEV_TEST_DIR "/peers/make_customisations.py", dir.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::string work = dir.str() + "/work/";
    const std::string archive = dir.str() + "/icon_no_colours.zip";
    auto run = std::async(std::launch::async,
                          [work, archive] { return run_process({TEV_BOX_PROBE, "-w", work, "--customise=" + archive}); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(90)), std::future_status::ready);
    auto result = run.get();
    EXPECT_EQ(result.exit_code, 0) << "signal " << result.signal << "\n" << result.out << result.err;
    EXPECT_NE(result.out.find("box Tunevo: The customisation's icon \"memory:bare.gif\" is not shown: it is cut short "
                              "or damaged, so it cannot be read whole (the GIF decoder says: "),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("frame icons 1 "), std::string::npos) << result.out;
}

TEST_F(TunevoProgram, TheProcessEndsASecondAfterTheFrameWhenTheMainLoopDoesNot)
{
    const std::string work = dir.str() + "/work/";
    auto run = std::async(std::launch::async, [work] { return run_process({TEV_EXIT_PROBE, "-w", work}); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    auto ended = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
    auto result = run.get();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    auto lines = lines_of(result.out);
    long long closed = 0;
    int exits = 0;
    for (const auto& line : lines) {
        if (line.rfind("closed ", 0) == 0)
            closed = std::stoll(line.substr(7));
        exits += line == "exit steps";
    }
    ASSERT_NE(closed, 0) << result.out;
    EXPECT_EQ(exits, 1) << "the exit steps run once";
    EXPECT_GE(ended - closed, 900) << "the timer waits its second";
    EXPECT_LT(ended - closed, 3000) << "and then ends the process";
    EXPECT_TRUE(std::filesystem::exists(work + "sys/inifiles/Tunevo.xml")) << "the configuration was written";
}

TEST_F(TunevoProgram, AnExceptionThatLeavesAnEventHandlerIsReportedOverTheFrameAndTheProgramGoesOn)
{
    const std::string work = dir.str() + "/work/";
    auto run = std::async(std::launch::async, [work] { return run_process({TEV_HANDLER_ERROR_PROBE, "-w", work}); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    auto result = run.get();
    EXPECT_EQ(result.exit_code, 0) << "signal " << result.signal << "\n" << result.out << result.err;
    // The server runs: the device-error dialog, with the link's messages.
    for (const char* shown : {"device-error Tunevo 2.25: a command failed", "device-error Tunevo 2.25: a queued call failed"})
        EXPECT_NE(result.out.find(shown), std::string::npos) << shown << result.out;
    EXPECT_NE(result.err.find("Tunevo: an event handler ended by a command failed"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("went on\n"), std::string::npos) << result.out;
}

// Under a window manager, which places a newly mapped window where it likes
// (openbox: in the corner) and may put its client rather than its frame at
// the place asked: each start stands to the pixel where the last one was
// left, from the first restart on, and so does a place a title bar's height
// from that corner.
TEST_F(TunevoProgram, UnderAWindowManagerEachRestartStandsWhereTheWindowWasLeft)
{
    WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    const std::string work = dir.str() + "/work/";
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect centred(area.x + (area.width - 1024) / 2, area.y + (area.height - 768) / 2, 1024, 768);
    // Waits until the window stands there on the screen, and stays: the
    // program's put-back comes while it opens, so a look a moment later
    // sees a window that moves again.
    auto stands_at = [](const wxRect& place) {
        const bool reached =
            pump_until([&] { return foreign_frame_rect("Tunevo 2.25") == place; }, std::chrono::seconds(30));
        pump_for(std::chrono::milliseconds(500));   // a check that nothing moves it again
        return reached && foreign_frame_rect("Tunevo 2.25") == place;
    };
    struct Start {
        const char* state;
        wxRect expected;
        wxRect left_at;   // where the user drags it before the close; empty: not moved
    };
    const Start starts[] = {
        {"first-start", centred, {}},
        {"first-restart", centred, wxRect(10, 20, 1024, 768)},
        {"restart-near-the-corner", wxRect(10, 20, 1024, 768), {}},
    };
    for (const Start& each : starts) {
        SCOPED_TRACE(each.state);
        const std::size_t skip = toolbar->line_count();
        auto run = start({"-w", work});
        ASSERT_FALSE(toolbar->wait_for("register Tunevo", skip, 60000).empty());
        EXPECT_TRUE(stands_at(each.expected)) << "at " << place_text(foreign_frame_rect("Tunevo 2.25")) << ", not "
                                              << place_text(each.expected);
        save_screen_area(wxDisplay(0u).GetGeometry(), each.state);
        if (!each.left_at.IsEmpty()) {
            // Dragged by its title bar as a user does.
            const wxRect from = foreign_frame_rect("Tunevo 2.25");
            const wxPoint grip(from.x + from.width / 2, from.y + 8);
            const wxPoint to = grip + (each.left_at.GetPosition() - from.GetPosition());
            wxUIActionSimulator mouse;
            mouse.MouseMove(grip);
            mouse.MouseDown();
            for (int step = 1; step <= 10; ++step) {
                mouse.MouseMove(grip + (to - grip) * step / 10);
                pump_for(std::chrono::milliseconds(20));   // the window manager's pace, in another process
            }
            mouse.MouseUp();
            ASSERT_TRUE(stands_at(each.left_at)) << "dragged to " << place_text(foreign_frame_rect("Tunevo 2.25"));
        }
        EXPECT_EQ(ask("close", "close-answer"), "close-answer 0");
        ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(run.get().exit_code, 0);
    }
}
