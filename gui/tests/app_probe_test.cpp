// A whole program on the application base, started as a process of its own.
#include "testsupport/env_guard.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using Tev::Testing::run_process;

// Each case starts the probe program anew with a mode and the exit code it is to quit with, then
// reads the lines it printed. The flags in those lines are 1 at on_init and 0 after the shutdown,
// while on_exit still finds the dispatcher at 1, so the services outlast the program's own exit
// step.
TEST(ProgramOnAppBase, AQuitFromAWorkerEndsTheProgramWithItsCodeAndShutDownRunsInReverse)
{
    // A quit handled in the main loop, and one handled before that loop ran.
    struct QuitCase {
        const char* mode;
        int code;
    } cases[] = {{"quit", 7}, {"quit-in-init", 9}};
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.mode);
        Tev::Testing::TempDir home;
        Tev::Testing::EnvGuard env;
        // Set before the process starts, since the child takes its environment from here. The path
        // expected in the "data" line below is built from the same temporary folder.
        env.set("XDG_DATA_HOME", home.path().string());
        auto result = run_process({TEV_GUI_APP_PROBE, c.mode, std::to_string(c.code)});
        EXPECT_EQ(result.exit_code, c.code) << "signal " << result.signal << "\n" << result.out << result.err;
        EXPECT_NE(result.out.find("on_init class=1 dispatcher=1\n"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("on_exit dispatcher=1\n"), std::string::npos)
            << "the program's own steps come first";
        EXPECT_NE(result.out.find("after class=0 dispatcher=0\n"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("data " + (home.path() / "Quorrel" / "Probe").string() + "\n"), std::string::npos)
            << "the toolkit's paths are the platform layer's";
    }
}

// A start-up that fails still has to go through on_exit and the stopping of the services; the
// non-zero exit code alone would not show that.
TEST(ProgramOnAppBase, AFailedStartUpIsShownAndEndsTheProgram)
{
    auto result = run_process({TEV_GUI_APP_PROBE, "init-error"});
    EXPECT_NE(result.exit_code, 0);
    EXPECT_NE(result.out.find("box Initialisation Error: probe start-up failed\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("on_exit dispatcher=1\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("after class=0 dispatcher=0\n"), std::string::npos) << "stopped though the toolkit calls no OnExit";
}

// One run raises three exceptions in turn, the last of a type that offers no text. Exit code 0 and
// the line "went on" show that none of them ended the program.
TEST(ProgramOnAppBase, AnExceptionThatLeavesAnEventHandlerIsShownAndTheProgramGoesOn)
{
    auto result = run_process({TEV_GUI_APP_PROBE, "handler-errors"});
    EXPECT_EQ(result.exit_code, 0) << "signal " << result.signal << "\n" << result.out << result.err;
    for (const char* shown : {"box Probe: a command failed\n", "box Probe: a queued call failed\n",
                              "box Probe: an exception of unknown type\n"}) {
        EXPECT_NE(result.out.find(shown), std::string::npos) << shown << result.out;
        // Skips the 11 characters of "box Probe: ", so the first case looks for "a command failed"
        // in the error output, after that output's own prefix.
        EXPECT_NE(result.err.find(std::string("Probe: an event handler ended by ") + (shown + 11)), std::string::npos)
            << result.err;
    }
    EXPECT_NE(result.out.find("went on\n"), std::string::npos) << result.out;
}

TEST(ProgramOnAppBase, AFatalSignalInTheMainLoopIsReported)
{
    Tev::Testing::TempDir dir;
    std::string report = (dir.path() / "probe.rpt").string();
    // A sanitizer build lets the program's own handler take the signal first.
    Tev::Testing::EnvGuard env;
    env.set("ASAN_OPTIONS", "allow_user_segv_handler=1");
    auto result = run_process({TEV_GUI_APP_PROBE, "fault", report});
    EXPECT_NE(result.exit_code, 0);
    // If the probe wrote no report, nothing can be read here, the text stays empty and the search
    // below fails.
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("The main loop of Probe caught a structured exception"), std::string::npos)
        << text.str();
}
