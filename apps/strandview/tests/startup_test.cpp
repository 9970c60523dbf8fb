#include "apps/strandview/tests/support/strandview_fixture.h"

#include "apps/strandview/core/strandview_strings.h"
#include "apps/strandview/canvas.h"
#include "foundation/registry_manager.h"
#include "testsupport/process.h"

#include <wx/checkbox.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Strandview::MyFrame;
using Strandview::Testing::StrandviewTest;
using Tev::Testing::pump_until;
using Tev::Testing::read_file;

using StartUp = StrandviewTest;

TEST_F(StartUp, OnEmbeddedDefaultsTheFrameShowsAndTheCanvasStarts)
{
    // Stops the test here on failure, because the checks below dereference the frame.
    ASSERT_TRUE(start());
    EXPECT_EQ(frame->GetTitle(), "Strandview 2.24 Beta");
    EXPECT_TRUE(frame->get_canvas()->was_started());
    EXPECT_FALSE(frame->has_launcher_link());
    EXPECT_TRUE(app().get_library().get_rep());
    EXPECT_EQ(frame->GetSize(), wxSize(880, 560));
    // The view switches show what is shown.
    for (int id : {MyFrame::id_show_list, MyFrame::id_show_log, MyFrame::id_show_metrics})
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(frame->FindWindow(id))->GetValue()) << id;
    // Every control of the toolbar and the log window is on the screen.
    for (int id : {MyFrame::id_zoom_box, MyFrame::id_pause, MyFrame::id_save_log, MyFrame::id_clear_log}) {
        wxWindow* w = frame->FindWindow(id);
        wxRect inside = frame->GetClientRect();
        // A control's own position is relative to its direct parent, which may be a panel inside
        // the frame. Going through screen coordinates puts it in the frame's client area, where it
        // can be compared with that area's rectangle.
        wxRect at(frame->ScreenToClient(w->GetScreenPosition()), w->GetSize());
        EXPECT_TRUE(w->IsShownOnScreen() && !at.IsEmpty() && inside.Contains(at)) << id;
    }
    Tev::Testing::save_screenshot(frame, "default");
}

TEST_F(StartUp, WriteStringsWritesEverySectionAndEndsWithoutAWindow)
{
    std::string folder = (dir / "strings").string();
    // The server option is there to be ignored: in a normal start it would store a login, so the
    // missing login file checked at the end shows that writing the strings came first.
    EXPECT_FALSE(start("strandview --server=ignored --write-strings=" + folder));
    EXPECT_EQ(app().get_frame(), nullptr);
    for (const char* file : {"strandview/2.24/strandview_2.24_english.str", "veyratools/1.39/veyratools_1.39_english.str",
                             "redorur/2.39/redorur_2.39_english.str"})
        EXPECT_TRUE(fs::exists(dir / "strings" / file)) << file;
    std::string own = read_file(dir / "strings" / "strandview/2.24/strandview_2.24_english.str");
    EXPECT_NE(own.find("Command Line parsing error"), std::string::npos);
    EXPECT_NE(own.find("MyFrame"), std::string::npos);
    std::string widgets = read_file(dir / "strings" / "redorur/2.39/redorur_2.39_english.str");
    EXPECT_NE(widgets.find("Login Dialogue"), std::string::npos);
    EXPECT_NE(widgets.find("Status Bar"), std::string::npos);
    // The store was not touched.
    EXPECT_FALSE(fs::exists(login_file()));
}

TEST_F(StartUp, AnUndeclaredOptionIsShownAndEndsTheProgram)
{
    wxString shown;
    // The first argument is the code that brings up the box, and the lambda's wxID_OK becomes the
    // result of its ShowModal(). The test also fails if the expected box does not appear.
    wxTEST_DIALOG(EXPECT_FALSE(start("strandview --colour=red")),
                  Strandview::Testing::DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
                      shown = box.GetMessage() + "|" + box.GetTitle();
                      return wxID_OK;
                  }));
    EXPECT_EQ(shown, "Command Line parsing error: Unrecognised command line option \"--colour\"; the options are "
                     "--Server, --User, --Password, --WorkDir, --write-strings and --help.|strandview Startup Failure");
    EXPECT_EQ(app().get_frame(), nullptr);
    // A refused option and --help both end without a frame; this flag is what tells a failure from
    // an end the user asked for.
    EXPECT_FALSE(Strandview::MyApp::ended_as_asked) << "a failure";
}

// "--help" says the options, here in a box (no terminal is there to read
// them in), and ends the program without a window, as asked.
TEST_F(StartUp, HelpSaysTheOptionsAndEnds)
{
    wxString shown;
    wxTEST_DIALOG(EXPECT_FALSE(start("strandview --help")),
                  Strandview::Testing::DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
                      shown = box.GetMessage();
                      return wxID_OK;
                  }));
    for (const char* option : {"--Server=HOST[:PORT]", "--User=NAME", "--Password=PASSWORD", "--WorkDir=FOLDER",
                               "--write-strings=FOLDER", "--help"})
        EXPECT_TRUE(shown.Contains(option)) << option << " in " << shown;
    EXPECT_EQ(app().get_frame(), nullptr);
    EXPECT_TRUE(Strandview::MyApp::ended_as_asked);
    EXPECT_FALSE(fs::exists(login_file())) << "the store was not touched";
}

TEST_F(StartUp, ALoginOnTheCommandLineIsStoredFirstWithAutomaticLogOn)
{
    // The option name in capitals is taken, while -user with a single dash leaves the user name
    // empty, as checked below. The login file is still expected in the fixture's own folder
    // despite the WorkDir given.
    ASSERT_TRUE(start("strandview --SERVER=Host9:7001 -user=ignored --WorkDir=/nowhere"));
    const Tev::LoginManager& logins = *app().get_logins();
    // Compared as C strings so that letter case counts: the stored address keeps its capital,
    // unlike the configuration's name below.
    EXPECT_STREQ(logins.get_server_address().c_str(), "Host9:7001");
    EXPECT_TRUE(logins.automatic);
    EXPECT_EQ(logins.get_user_name().length(), 0u);
    // The configuration is the server's own (its host and port), named
    // without letter case.
    EXPECT_STREQ(app().get_config()->server_name.c_str(), "host9_7001");
    EXPECT_NE(app().get_winsock(), nullptr) << "the socket start-up is held";
    EXPECT_NE(read_file(login_file()).find("Host9:7001"), std::string::npos);
}

TEST_F(StartUp, AnUnreadableLibraryIsReportedOnceTheFrameShows)
{
    // Replaces the library folder written by the fixture's constructor with one that was not
    // created. It has to happen before start(), during which the box appears.
    Tev::Win32::write_registry_string((dir / "no-library").string().c_str(), "TunevoLib", Tev::Win32::registry_root,
                                      Tev::HKEY_LOCAL_MACHINE);
    bool frame_visible = false;
    wxString caption;
    wxTEST_DIALOG(ASSERT_TRUE(start()), Strandview::Testing::DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
                      // Sampled while the box is open, since afterwards the frame would be visible
                      // either way. The application is asked because the fixture's own frame
                      // pointer is set after start_program() returns.
                      frame_visible = app().get_frame() && app().get_frame()->IsShown();
                      caption = box.GetTitle();
                      EXPECT_TRUE(box.GetMessage().StartsWith("There was a critical error reading the settings library"));
                      EXPECT_TRUE(box.GetMessage().EndsWith("Pelgram settings will not be displayed."));
                      return wxID_OK;
                  }));
    EXPECT_TRUE(frame_visible);
    EXPECT_EQ(caption, "Pelgram Settings Library Read Error");
    EXPECT_FALSE(app().get_library().get_rep());
    EXPECT_TRUE(frame->IsShown());
}

TEST_F(StartUp, AFrameClosedBesideAnotherWindowEndsTheProcessAfterASecond)
{
    ASSERT_TRUE(start());
    // A second top-level window stops wxWidgets from leaving the loop when the frame goes, so the
    // end has to come from the exit timer.
    auto* other = new wxFrame(nullptr, wxID_ANY, "keeps the loop alive");
    other->Show();
    frame->Close();
    // Taken after Close() returns, so a timer set during the close has already run a little; the
    // bound of 900 ms leaves room for that below the full second.
    auto closed = std::chrono::steady_clock::now();
    ASSERT_TRUE(pump_until([&] { return !process_ends.empty(); }, std::chrono::seconds(5)));
    auto waited = std::chrono::steady_clock::now() - closed;
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    // The fixture records exit codes instead of ending the process. Comparing the whole vector
    // also rules out a second request.
    EXPECT_EQ(process_ends, std::vector<int>{0});
    EXPECT_EQ(app().exits_run(), 1);
    // The configuration was saved by the shut-down.
    EXPECT_TRUE(fs::exists(config_dir() / "localhost_6789.xml"));
    other->Destroy();
}

// The built program as a user starts it: under this test's display, with the
// launcher stand-in, closed through the launcher.
TEST_F(StartUp, TheProgramClosedByTheLauncherEndsWithZeroAndItsConfiguration)
{
    // Also puts the port into the environment, so it has to come before the child process starts
    // and inherits it.
    uint2 port = start_launcher();
    ASSERT_NE(port, 0);
    launcher_command("answer accept hello");
    env.set("TEV_REGISTRY_DIR", (dir / "registry").string());
    Tev::Testing::ProcessResult result;
    // run_process() hands back the exit code, so it blocks until the program ends and needs a
    // thread of its own while this one talks to the launcher.
    std::thread program([&] { result = Tev::Testing::run_process({TEV_BINARY_DIR "/apps/strandview/strandview"}); });
    // The outcome is kept instead of asserted here: an ASSERT would leave the function with the
    // thread still joinable, and its destructor would then terminate the test program.
    bool registered = !launcher->wait_for("register strandview", 0, 60000).empty();
    if (registered)
        launcher_command("close");
    else
        launcher_command("quit");
    program.join();
    // The thread writes result, so it is read from here on, after the join.
    ASSERT_TRUE(registered) << result.err;
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::exists(config_dir() / "localhost_6789.xml"));
}

} // namespace
