// The serial loopback test on real windows against a pty whose far end
// plays the cable (tests/peers/loopback_peer.py): what comes back decides
// the outcome; a port that does not exist is said with the system's text;
// Close during a run lets the port go at once.
#include "apps/tunevo/shell/loopback_dialog.h"

#include "gui/app_base.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/html_window.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Tev::Testing;

namespace {

// Runs the dialog against a helper process that holds the far end of a pty and answers according
// to its mode. A test starts the cable, gives the dialog the pty's path, calls run() and pumps
// events until the outcome's text number settles: 12 for everything received, 13 for nothing, 14
// for anything else that came back, 15 for a port that did not open. The cable has to outlive the
// run, and the program services from the fixture have to exist before a dialog is made.
std::string label_of(wxStaticText* label) { return label->GetLabel().utf8_string(); }

// One dialog with its own cable. The process is owned here and ends with the struct; the dialog is
// not, and must be given to Destroy().
struct LoopbackRun {
    std::string mode;
    uint4 expected;
    std::unique_ptr<PeerProcess> cable;
    LoopbackDialog* dialog = nullptr;
    std::set<std::string> labels;   // every countdown text seen
};

class LoopbackDialogs : public ::testing::Test {
protected:
    LoopbackDialogs()
    {
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"LoopbackTests::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
    }
    ~LoopbackDialogs() override { services.reset(); }

    // Returns the running cable and sets path to its pty, or to an empty string when the script
    // named none, which callers must check. The -u switch keeps Python from buffering its output,
    // so the lines waited for arrive at once.
    std::unique_ptr<PeerProcess> start_cable(const std::string& mode, std::string& path)
    {
        auto cable = std::make_unique<PeerProcess>(
            std::vector<std::string>{python_program(), "-u", peer_script(TEV_SOURCE_DIR "/apps/tunevo/shell/tests", "loopback_peer.py"), mode});
        std::string line = cable->wait_for("pty ", 0, 20000);
        // Drops the four characters of the prefix: "pty /dev/pts/7" gives "/dev/pts/7".
        path = line.size() > 4 ? line.substr(4) : std::string();
        cable->wait_for("ready", 0, 20000);
        return cable;
    }

    std::unique_ptr<Tev::Gui::ProgramServices> services;
};

} // namespace

TEST_F(LoopbackDialogs, WhatTheCableSendsBackDecidesTheOutcome)
{
    // All at once: each run takes the whole seven-second window.
    std::vector<LoopbackRun> runs;
    // The order matters: runs[0] and runs[1] are used below as echo and silence.
    for (auto [mode, expected] : std::vector<std::pair<std::string, uint4>>{
             {"echo", 12}, {"silence", 13}, {"tail", 14}, {"noise", 14}, {"changed", 14}}) {
        LoopbackRun run;
        run.mode = mode;
        run.expected = expected;
        std::string path;
        run.cable = start_cable(mode, path);
        ASSERT_FALSE(path.empty()) << mode;
        run.dialog = new LoopbackDialog(nullptr, "Serial Port Test");
        run.dialog->get_port_chooser()->set_port(wxString::FromUTF8(path), false);
        run.dialog->Show();
        runs.push_back(std::move(run));
    }
    // Started only when all the cables are ready, so the windows overlap. One after another, five
    // runs of seven seconds would need 35, past the 20 allowed below.
    for (auto& run : runs)
        run.dialog->run();
    const bool done = pump_until(
        [&] {
            // The loop has no early exit, because each poll also samples every dialog's countdown
            // text.
            bool all = true;
            for (auto& run : runs) {
                run.labels.insert(label_of(run.dialog->get_remaining()));
                const uint4 shown = run.dialog->get_outcome_text();
                // 15 counts as finished too, so a port that fails to open shows up as a wrong
                // outcome below, not as a timeout.
                all = all && shown >= 12 && shown <= 15;
            }
            return all;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(done);
    for (auto& run : runs) {
        EXPECT_EQ(run.dialog->get_outcome_text(), run.expected) << run.mode;
        EXPECT_EQ(label_of(run.dialog->get_remaining()), "0 seconds") << run.mode;
        EXPECT_FALSE(run.dialog->is_timing()) << run.mode;
        for (const char* step : {"7 seconds", "5 seconds", "3 seconds", "1 seconds"})
            EXPECT_TRUE(run.labels.count(step)) << run.mode << " never showed " << step;
        save_screenshot(run.dialog, "loopback-" + run.mode);
    }
    // Silence: the block went once at the start and again at each tick.
    const std::size_t writes = runs[1].cable->lines().size();
    EXPECT_GE(writes, 2u + 10u) << "ready, pty and one line per block read";
    const std::string outcome = runs[0].dialog->get_outcome()->ToText().utf8_string();
    EXPECT_NE(outcome.find("All data was received. Success!"), std::string::npos) << outcome;
    // Destroy() puts off deleting a top-level window until the event loop is idle; quiet() gives
    // it that chance while the cables in runs are still alive.
    for (auto& run : runs)
        run.dialog->Destroy();
    quiet();
}

TEST_F(LoopbackDialogs, APortThatDoesNotExistIsSaidWithTheSystemsText)
{
    auto* dialog = new LoopbackDialog(nullptr, "Serial Port Test");
    dialog->get_port_chooser()->set_port("/dev/tunevo-no-such-port", false);
    dialog->Show();
    dialog->run();
    ASSERT_TRUE(pump_until([&] { return dialog->get_outcome_text() == 15; }, std::chrono::seconds(10)));
    const std::string outcome = dialog->get_outcome()->ToText().utf8_string();
    // Matched only up to the opening quote, since what follows is the system's own text, looked
    // for separately.
    EXPECT_NE(outcome.find("Failed to open the serial port: \""), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("No such file or directory"), std::string::npos) << outcome;
    // The countdown still shows its full length, as no timing began.
    EXPECT_EQ(label_of(dialog->get_remaining()), "7 seconds");
    EXPECT_FALSE(dialog->is_timing());
    save_screenshot(dialog, "loopback-no-port");
    dialog->Destroy();
    quiet();
}

TEST_F(LoopbackDialogs, CloseDuringARunLetsThePortGoAtOnce)
{
    std::string path;
    auto cable = start_cable("silence", path);
    ASSERT_FALSE(path.empty());
    // On the stack, so it is not handed to Destroy(); run_modal shows it and runs the callback
    // while it is open.
    LoopbackDialog dialog(nullptr, "Serial Port Test");
    dialog.get_port_chooser()->set_port(wxString::FromUTF8(path), false);
    std::chrono::steady_clock::duration took{};
    const int answer = run_modal(&dialog, [&] {
        dialog.run();
        // Close must arrive while the run is timing, or the test would only close an idle dialog.
        ASSERT_TRUE(pump_until([&] { return dialog.is_timing(); }, std::chrono::seconds(10)));
        save_screenshot(&dialog, "loopback-running");
        const auto start = std::chrono::steady_clock::now();
        wxCommandEvent close(wxEVT_BUTTON, wxID_CANCEL);
        // ProcessEvent returns after the handler has finished, so the time taken covers all that
        // Close does itself.
        dialog.GetEventHandler()->ProcessEvent(close);
        took = std::chrono::steady_clock::now() - start;
    });
    // The button's id is wxID_CANCEL, yet the dialog ends with wxID_OK.
    EXPECT_EQ(answer, wxID_OK);
    EXPECT_FALSE(dialog.is_open());
    EXPECT_FALSE(dialog.is_timing());
    // Two seconds is well short of the seven-second window, so a Close that waited for the run to
    // end would fail here.
    EXPECT_LT(took, std::chrono::seconds(2));
}
