// A Setwell test: the real application object with its working folder, the
// registry and the guard's runtime folder in folders of the test, the
// fixture device library, and the stand-in server with the test stations.
#pragma once

#include "apps/setwell/app.h"
#include "apps/setwell/session_dialog.h"
#include "foundation/tests/support/test_secret_key.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/peer_process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Setwell::Testing {

class SetwellTest : public ::testing::Test {
protected:
    SetwellTest();
    ~SetwellTest() override;

    MyApp& app() const;
    // Starts the program in process with the command line; false when start-up ended.
    bool start(const std::string& command_line);
    // Starts harvex-standin on a free port with the test stations; its port.
    // Further options go to harvex-standin.
    uint2 start_server(const std::vector<std::string>& options = {});
    // A script line for the stand-in server, its reply.
    std::string server_command(const std::string& line);
    // The session dialog of the station, once it is open (null on time-out).
    DlgSession* dialog_of(const std::string& station);
    // The settings editor the dialog shows (null: none).
    static PanelSettingsEditor2::SettingsEditor* editor_of(DlgSession& dialog);
    // The text the editor's message pane shows.
    static std::string message_of(DlgSession& dialog);
    // Waits until the editor has its rows.
    static bool await_rows(DlgSession& dialog);

    std::filesystem::path work_dir() const { return dir / "work"; }
    std::filesystem::path config_file() const { return work_dir() / "sys" / "inifiles" / "setwell.xml"; }

    Tev::Testing::TempDir dir;
    Tev::Testing::TestSecretKey key;
    Tev::Testing::EnvGuard env;
    std::unique_ptr<Tev::Testing::PeerProcess> server;
    uint2 port = 0;
    int loop_ends = 0;
};

} // namespace Setwell::Testing
