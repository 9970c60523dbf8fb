#include "apps/setwell/tests/support/setwell_fixture.h"

#include "foundation/registry_manager.h"
#include "testsupport/process.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace Setwell::Testing {
namespace {

using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;

const std::string program = TEV_BINARY_DIR "/apps/setwell/setwell";

class SetwellInstances : public SetwellTest {};

// A second start hands its request to this process, the first instance,
// and ends at once with 0; a request for an open station raises it.
TEST_F(SetwellInstances, ALaterStartHandsItsRequestOver)
{
    start_server();
    const std::string port_option = "--server-port=" + std::to_string(port);
    ASSERT_TRUE(start("setwell --station=Ridge " + port_option));
    DlgSession* first = dialog_of("Ridge");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(app().get_winsock(), nullptr) << "the socket start-up is held";

    const auto began = std::chrono::steady_clock::now();
    const Tev::Testing::ProcessResult second = Tev::Testing::run_process({program, "--station=Adrift", port_option});
    // A start that opened a dialog of its own would go on running until that was closed, so the
    // quick end shows that the request was handed over.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
    EXPECT_EQ(second.exit_code, 0) << second.err;
    DlgSession* other = dialog_of("Adrift");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    save_screenshot(other, "handed-over");

    const Tev::Testing::ProcessResult again = Tev::Testing::run_process({program, "--station=RIDGE", port_option});
    EXPECT_EQ(again.exit_code, 0) << again.err;
    // The child may have ended before its request is read here. A count taken too early would be 2
    // even if RIDGE were about to open a third session.
    pump_until([&] { return !std::filesystem::exists(work_dir() / "sys" / "inifiles" / "setwell.sessions"); });
    EXPECT_EQ(app().get_sessions().size(), 2u) << "the same station in another letter case is the open one";
    EXPECT_EQ(dialog_of("Ridge"), first);

    // The README's own form: the shell splits the braced name at its blank.
    const Tev::Testing::ProcessResult braced =
        Tev::Testing::run_process({program, "--station={North", "Ridge}", port_option});
    EXPECT_EQ(braced.exit_code, 0) << braced.err;
    // The station arrives as two arguments, "--station={North" and "Ridge}", and has to be joined
    // again with one blank. The dialog is awaited because it may open after the child has ended.
    EXPECT_TRUE(pump_until([&] { return dialog_of("North Ridge") != nullptr; })) << "no dialog for North Ridge";
}

// A start with another home has another working folder, so its request
// lies in a hand-off file this Setwell never reads: the start runs as the
// first Setwell of its own folder and opens its station there (it once
// found this one running, handed its request to nobody and ended with 0).
// Its dialog registers with the launcher, which closes it.
TEST_F(SetwellInstances, AStartWithAnotherHomeOpensItsStationInASetwellOfItsOwn)
{
    start_server();
    const std::string port_option = "--server-port=" + std::to_string(port);
    ASSERT_TRUE(start("setwell --station=Ridge " + port_option));
    ASSERT_NE(dialog_of("Ridge"), nullptr);

    Tev::Testing::PeerProcess launcher({Tev::Testing::python_program(), "-u",
                                        TEV_SOURCE_DIR "/standins/toolbar/toolbar_standin.py"});
    const std::string listening = launcher.wait_for("port ");
    ASSERT_FALSE(listening.empty());
    const auto home = dir / "other-home";
    std::filesystem::create_directories(home);
    // A child takes its environment when it starts, so all of this is set before the thread runs.
    // The XDG variables would take precedence over HOME and lead the child away from the new home.
    env.set("HOME", home.string());
    env.unset("XDG_DATA_HOME");
    env.unset("XDG_CONFIG_HOME");
    env.set("TEV_REGISTRY_DIR", (home / "registry").string());
    // Drops the five characters of "port ": "port 40123" gives "40123".
    env.set("ToolbarPort", listening.substr(5));

    Tev::Testing::ProcessResult ended;
    // run_process returns only when the child has ended, and this child waits for the launcher's
    // close. Called on the test thread, it would block before that close could be sent.
    std::thread running([&] { ended = Tev::Testing::run_process({program, "--station=Adrift", port_option}); });
    const bool registered =
        pump_until([&] { return !launcher.find("register setwell").empty(); }, std::chrono::seconds(30));
    // Not an ASSERT: returning here would destroy a thread that is still joinable, which
    // terminates the whole test program.
    EXPECT_TRUE(registered) << "the start with another home opened no dialog";
    if (registered) {
        // Only lines printed after this point count, so an earlier "ok" cannot pass for the answer
        // to the close.
        const std::size_t before = launcher.line_count();
        launcher.send("close");
        EXPECT_TRUE(pump_until([&] { return !launcher.find("ok", before).empty(); }, std::chrono::seconds(10)));
    }
    // The thread writes the result, so it is read only after the join.
    running.join();
    EXPECT_EQ(ended.exit_code, 0) << "signal " << ended.signal << ": " << ended.err;
    EXPECT_EQ(app().get_sessions().size(), 1u) << "this Setwell was asked for nothing";
    // This is the child's own data folder under its new home. A file still lying there would mean
    // that the child wrote a request and nobody took it.
    EXPECT_FALSE(std::filesystem::exists(home / ".local" / "share" / "Quorrel" / "strandview" / "1.0" / "sys" /
                                         "inifiles" / "setwell.sessions"))
        << "the request was left unread";
}

// The child has to write the files itself in both cases. If it handed the option to the running
// instance, it could still end with 0, so the files are checked too, in a fresh folder for the
// second run.
TEST_F(SetwellInstances, WritingTheStringsEndsWhetherOrNotAnotherRuns)
{
    const auto folder = dir / "strings";
    Tev::Testing::ProcessResult alone = Tev::Testing::run_process({program, "--write-strings=" + folder.string()});
    EXPECT_EQ(alone.exit_code, 0) << alone.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "setwell" / "1.20" / "setwell_1.20_english.str"));

    ASSERT_TRUE(start("setwell"));
    const auto again = dir / "strings2";
    Tev::Testing::ProcessResult beside = Tev::Testing::run_process({program, "--write-strings=" + again.string()});
    EXPECT_EQ(beside.exit_code, 0) << beside.err;
    EXPECT_TRUE(std::filesystem::exists(again / "veyratools" / "1.39" / "veyratools_1.39_english.str"));
    EXPECT_TRUE(app().get_sessions().empty()) << "started without a station: no dialog";
}

TEST_F(SetwellInstances, AnUnreadableLibraryIsReportedAndSetwellGoesOn)
{
    std::filesystem::create_directories(dir / "empty-library");
    // Has to be written before the start, which looks for the device library there and finds an
    // empty folder.
    Tev::Win32::write_registry_string((dir / "empty-library").string().c_str(), "TunevoLib", Tev::Win32::registry_root,
                                      Tev::HKEY_LOCAL_MACHINE);
    bool started = false;
    // The macro answers the message box with OK and fails the test if none appears. The result is
    // assigned inside it because it takes a statement to run.
    wxTEST_DIALOG(started = start("setwell"), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_TRUE(started);
    EXPECT_EQ(app().get_library().get_rep(), nullptr);
}

// The program on its own: the launcher closes its only dialog, and the
// process ends with 0.
TEST_F(SetwellInstances, ClosingTheLastDialogEndsTheProgramWithZero)
{
    start_server();
    Tev::Testing::PeerProcess launcher({Tev::Testing::python_program(), "-u",
                                        TEV_SOURCE_DIR "/standins/toolbar/toolbar_standin.py"});
    const std::string listening = launcher.wait_for("port ");
    ASSERT_FALSE(listening.empty());
    // start() is not called in this test, so the child finds no running instance and becomes the
    // first one itself.
    env.set("ToolbarPort", listening.substr(5));
    Tev::Testing::ProcessResult ended;
    std::thread running([&] {
        ended = Tev::Testing::run_process({program, "--station=Ridge", "--server-port=" + std::to_string(port)});
    });
    const bool registered = !launcher.wait_for("register setwell", 0, 30000).empty();
    EXPECT_TRUE(registered);
    if (registered) {
        // The request reaches DlgSession::on_close, which closes the dialog without a chance to
        // veto. With its last window gone the event loop ends, and main passes on the exit code.
        launcher.send("close");
        EXPECT_FALSE(launcher.wait_for("ok", 0, 10000).empty());
    }
    running.join();
    EXPECT_EQ(ended.exit_code, 0) << "signal " << ended.signal << ": " << ended.err;
}

// Answers the message box, keeping its text.
class ReadBox : public wxExpectModalBase<wxMessageDialog, ReadBox> {
public:
    explicit ReadBox(std::string& text) : text(text) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        // Caption and message are joined with a bar so that one comparison covers both.
        text = std::string(box->GetCaption().utf8_str()) + "|" + std::string(box->GetMessage().utf8_str());
        return wxID_OK;
    }

private:
    // A reference, so the text outlasts this temporary expectation and can be written from the
    // const OnInvoked. The caller's string has to outlive the object.
    std::string& text;
};

// A command line Setwell cannot use is boxed and ends the start; nothing is
// handed over and no guard is taken.
TEST_F(SetwellInstances, ACommandLineThatDoesNotReadEndsTheStart)
{
    // The ports lie on both sides of the valid range. 65537 would turn into 1 if it were cut to 16
    // bits before the check, and so pass as a valid port.
    const struct {
        const char* command_line;
        const char* text;
    } rows[] = {
        {"setwell --station=A --server-port=0",
         "Setwell Startup Failure|Command Line parsing error:\n\nInvalid server port \"0\": give a number from 1 to "
         "65535."},
        {"setwell --station=A --server-port=65537",
         "Setwell Startup Failure|Command Line parsing error:\n\nInvalid server port \"65537\": give a number from 1 "
         "to 65535."},
        {"setwell --station=A --port=1",
         "Setwell Startup Failure|Command Line parsing error:\n\nUnrecognised command line option \"--port\"; the "
         "options are --server-address, --server-port, --user-name, --password, --station and --write-strings."},
        {"setwell --station={A", "Setwell Startup Failure|Command Line parsing error:\n\nUnmatched braces in input"},
        {"setwell --station=\"a}b\"", "Setwell Startup Failure|Command Line parsing error:\n\nThe station holds a brace"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command_line);
        std::string text;
        // Begins as true, so that only a start that really returned false satisfies the check
        // below.
        bool started = true;
        wxTEST_DIALOG(started = start(row.command_line), ReadBox(text));
        EXPECT_FALSE(started);
        // Searching backwards from position 0 can match only at the very beginning, so this is a
        // prefix test: the box may say more after the expected text.
        EXPECT_EQ(text.rfind(row.text, 0), 0u) << text;
        // main returns 0 whenever this flag is set, so a failed start that set it would look like
        // a success to the caller.
        EXPECT_FALSE(MyApp::ended_as_asked) << "a failure, not a hand-over";
    }
    EXPECT_FALSE(std::filesystem::exists(work_dir() / "sys" / "inifiles" / "setwell.sessions"));
}

} // namespace
} // namespace Setwell::Testing
