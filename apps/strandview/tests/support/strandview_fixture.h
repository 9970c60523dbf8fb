// A Strandview test: the real application object and main frame, with the
// login store, the configuration files and the registry in folders of the
// test, the fixture device library, and the stand-ins of the server and the
// launcher started on request. The graph canvas takes the frame's calls but
// does not connect (no_server_connection.h) unless a test gives it its own
// connection back (connect_canvas).
#pragma once

#include "apps/strandview/app.h"
#include "apps/strandview/main_frame.h"
#include "foundation/tests/support/test_secret_key.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/peer_process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/testing.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Strandview::Testing {

// Answers a modal dialog of type T by running the function on it.
template <class T>
class DriveModal : public wxExpectModalBase<T, DriveModal<T>> {
public:
    explicit DriveModal(std::function<int(T&)> drive) : drive(std::move(drive)) {}

protected:
    int OnInvoked(T* dialog) const override { return drive(*dialog); }

private:
    std::function<int(T&)> drive;
};

class StrandviewTest : public ::testing::Test {
protected:
    StrandviewTest();
    ~StrandviewTest() override;

    MyApp& app() const;
    // Starts the program with the command line ("strandview ..."); the
    // frame, or null when start-up ended.
    MyFrame* start(const std::string& command_line = "strandview");
    // Destroys the program's frame, if it has one, and waits until it has
    // gone (before the program's objects are released).
    void end_frame();
    // The frames started from now on have the canvas's own connection,
    // which logs on and tracks.
    void connect_canvas();
    // Starts harvex-standin on a free port with the accounts
    // ("NAME:PASSWORD") and further options; returns its port.
    uint2 start_server(const std::vector<std::string>& accounts = {}, const std::vector<std::string>& options = {});
    // Runs the loop until nothing waits in it (no native event, no queued
    // call): what the events so far set going is done, so the absence of
    // what they would have brought can be checked.
    static bool quiet(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Asks the window to draw itself again and waits until it has.
    static bool redrawn(wxWindow* w);
    // Starts the launcher stand-in and sets ToolbarPort to its port.
    uint2 start_launcher();
    // A launcher stand-in command, waited for.
    void launcher_command(const std::string& line);

    std::filesystem::path harvex_dir() const { return dir / "harvex"; }
    std::filesystem::path config_dir() const { return dir / "sv" / "sys" / "inifiles"; }
    std::filesystem::path login_file() const { return harvex_dir() / "sys" / "inifiles" / "login.xml"; }

    Tev::Testing::TempDir dir;
    Tev::Testing::TestSecretKey key;
    Tev::Testing::EnvGuard env;
    std::unique_ptr<Tev::Testing::PeerProcess> server;
    std::unique_ptr<Tev::Testing::PeerProcess> launcher;
    MyFrame* frame = nullptr;
    std::vector<int> process_ends;   // what the exit timer asked for
    Tev::Testing::UserInput input;
};

} // namespace Strandview::Testing
