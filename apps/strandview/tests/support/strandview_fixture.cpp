/*
 * Builds the surroundings of a Strandview test and takes them down again. The constructor points
 * the registry into the test's folder, fills in the work and library folders, and replaces the
 * canvas connection and the process exit by harmless ones; start() then runs the program and waits
 * until its frame is shown and the loop is quiet. The peer helpers start a child process, read the
 * port it prints and exchange script lines with it. The destructor goes the other way: first the
 * frame, then the program's objects, then the peers.
 */
#include "apps/strandview/tests/support/strandview_fixture.h"

#include "apps/strandview/tests/support/no_server_connection.h"
#include "foundation/registry_manager.h"
#include "platform/registry.h"
#include "testsupport/process.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>

namespace Strandview::Testing {

StrandviewTest::StrandviewTest()
{
    // Comes before the writes below, which are meant for this folder.
    Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
    Tev::Win32::RegistryManager("Harvex", "4.7")
        .write_string(harvex_dir().string().c_str(), "WorkDir", Tev::HKEY_LOCAL_MACHINE);
    Tev::Win32::RegistryManager("strandview", "2.24")
        .write_string((dir / "sv").string().c_str(), "WorkDir", Tev::HKEY_LOCAL_MACHINE);
    Tev::Win32::write_registry_string(TEV_SOURCE_DIR "/standins/device_library/en", "TunevoLib",
                                      Tev::Win32::registry_root, Tev::HKEY_LOCAL_MACHINE);
    // Values inherited from the shell that runs the tests would otherwise change what the program
    // connects to or runs.
    env.unset("ToolbarPort");
    env.unset("TEV_DOT_PROGRAM");
    // A derived fixture's constructor runs after this one, so a call to connect_canvas() there
    // wins.
    app().canvas_connection = NoServerConnection::maker();
    app().end_process = [this](int code) { process_ends.push_back(code); };
}

StrandviewTest::~StrandviewTest()
{
    end_frame();
    app().limits = {};
    app().release_program();
    launcher.reset();
    server.reset();
    Tev::Platform::Testing::set_registry_folder("");
}

void StrandviewTest::end_frame()
{
    // The frame goes at idle time, and what the program holds must outlive
    // it: a loaded machine can take a while to get there.
    if (app().get_frame())
        app().get_frame()->Destroy();
    Tev::Testing::pump_until([&] { return app().get_frame() == nullptr; }, std::chrono::milliseconds(20000));
    quiet();
    frame = nullptr;
}

bool StrandviewTest::quiet(std::chrono::milliseconds limit) { return Tev::Testing::quiet(limit); }

bool StrandviewTest::redrawn(wxWindow* w) { return Tev::Testing::redrawn(w); }

// Holds because the test program's main() creates a Strandview::MyApp as the application object.
MyApp& StrandviewTest::app() const { return static_cast<MyApp&>(*wxTheApp); }

void StrandviewTest::connect_canvas() { app().canvas_connection = nullptr; }

MyFrame* StrandviewTest::start(const std::string& command_line)
{
    // Clears the member too, so a test that starts twice does not keep the pointer of the earlier
    // frame.
    if (!app().start_program(command_line.c_str()))
        return frame = nullptr;
    frame = app().get_frame();
    Tev::Testing::pump_until([&] { return frame->IsShownOnScreen(); });
    quiet();
    return frame;
}

uint2 StrandviewTest::start_server(const std::vector<std::string>& accounts, const std::vector<std::string>& options)
{
    std::vector<std::string> argv = {TEV_BINARY_DIR "/standins/engine/harvex-standin", "--port", "0"};
    for (const std::string& account : accounts) {
        argv.push_back("--account");
        argv.push_back(account);
    }
    argv.insert(argv.end(), options.begin(), options.end());
    server = std::make_unique<Tev::Testing::PeerProcess>(argv);
    std::string line = server->wait_for("port ");
    EXPECT_FALSE(line.empty()) << "harvex-standin did not start";
    // Skips the five characters of "port ", so "port 40123" gives 40123; 0 tells the caller that
    // no line came.
    return line.empty() ? 0 : uint2(std::stoul(line.substr(5)));
}

uint2 StrandviewTest::start_launcher()
{
    launcher = std::make_unique<Tev::Testing::PeerProcess>(std::vector<std::string>{
        Tev::Testing::python_program(), "-u", TEV_SOURCE_DIR "/standins/toolbar/toolbar_standin.py"});
    std::string line = launcher->wait_for("port ");
    EXPECT_FALSE(line.empty()) << "the launcher stand-in did not start";
    if (line.empty())
        return 0;
    env.set("ToolbarPort", line.substr(5));
    return uint2(std::stoul(line.substr(5)));
}

void StrandviewTest::launcher_command(const std::string& line)
{
    // Answers are searched from this line on, so the "ok" of an earlier command is not taken for
    // this one's.
    std::size_t before = launcher->line_count();
    launcher->send(line);
    bool done = Tev::Testing::pump_until(
        [&] { return launcher->find("ok", before).size() != 0 || launcher->find("error", before).size() != 0; });
    EXPECT_TRUE(done) << line;
    EXPECT_EQ(launcher->find("error", before), "") << line;
}

} // namespace Strandview::Testing
