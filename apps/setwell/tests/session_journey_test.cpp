#include "apps/setwell/tests/support/setwell_fixture.h"

#include "apps/setwell/core/handoff_file.h"
#include "foundation/html.h"
#include "gui/file_questions.h"
#include "gui/core/modal_dialog_counter.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/settings_editor/editors_by_kind.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/settings_editor/tests/support/editor_rows.h"
#include "gui/settings_editor/text_editors.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"
#include "testsupport/gui/failing_handlers.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/free_port.h"
#include "testsupport/gui/window_manager.h"
#include "testsupport/process.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/listbox.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Setwell::Testing {
namespace {

using Tev::Testing::pump_for;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;

// Runs `act` on the modal dialog of that class when it shows; its result ends it.
template <typename Dialog>
class WhenModal : public wxExpectModalBase<Dialog, WhenModal<Dialog>> {
public:
    explicit WhenModal(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

class SetwellJourney : public SetwellTest {
protected:
    std::string server_option() const { return " --server-port=" + std::to_string(port); }

    // What a later start hands over: its line in the file, then the signal.
    void hand_over(const std::string& command_line)
    {
        Session request{StrAsc(command_line.c_str())};
        std::ostringstream line;
        request.write(line);
        ASSERT_TRUE(append_request(app().get_config()->get_sessions_file(), line.str()));
        (new Tev::Event(Tev::Win32::AppExcluder::comm_event_signalled, &app()))->post();
    }

    template <typename Row>
    static Row* row(DlgSession& dialog, const std::string& name)
    {
        return PanelSettingsEditor2::Testing::find_row<Row>(*editor_of(dialog), name);
    }

    void type_into(wxWindow* field, const std::string& text) { PanelSettingsEditor2::Testing::type_into(input, field, text); }

    bool message_shows(DlgSession& dialog, const std::string& text)
    {
        return pump_until([&] { return message_of(dialog).find(text) != std::string::npos; }, std::chrono::seconds(30));
    }

    // The launcher-toolbar stand-in, named to the program through "ToolbarPort".
    Tev::Testing::PeerProcess& start_launcher()
    {
        launcher = std::make_unique<Tev::Testing::PeerProcess>(std::vector<std::string>{
            Tev::Testing::python_program(), "-u", TEV_SOURCE_DIR "/standins/toolbar/toolbar_standin.py"});
        const std::string listening = launcher->wait_for("port ");
        EXPECT_FALSE(listening.empty());
        if (!listening.empty())
            env.set("ToolbarPort", listening.substr(5));
        return *launcher;
    }
    // One request to the launcher, answered "ok".
    void launcher_command(const std::string& line)
    {
        const std::size_t before = launcher->line_count();
        launcher->send(line);
        EXPECT_TRUE(pump_until([&] { return !launcher->find("ok", before).empty() || !launcher->find("error", before).empty(); }))
            << line;
        EXPECT_EQ(launcher->find("error", before), "") << line;
    }

    // Setwell on the stand-in's station Ridge, its rows read; the Net
    // Address row.
    void open_ridge(DlgSession*& dialog, PanelSettingsEditor2::IntegerEditor*& net)
    {
        start_server();
        ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
        dialog = dialog_of("Ridge");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(await_rows(*dialog));
        // The editor gives its first row the focus once the rows show; a
        // field focused before would lose it then.
        pump_until([&] { return editor_of(*dialog)->get_editors().front()->has_focus(); });
        net = row<PanelSettingsEditor2::IntegerEditor>(*dialog, "Net Address");
        ASSERT_NE(net, nullptr);
    }

    // The server goes away (the dialog says the link is lost) and comes
    // back on its port; the failed dialog's Try Again, once it shows.
    void lose_the_server_and_bring_it_back(DlgSession& dialog, wxButton*& try_again)
    {
        const uint2 old_port = port;
        server.reset();
        EXPECT_TRUE(message_shows(dialog, "Communication with the server has been lost")) << message_of(dialog);
        start_server({"--port", std::to_string(old_port)});
        ASSERT_EQ(port, old_port);
        try_again = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_RETRY));
        ASSERT_NE(try_again, nullptr);
        ASSERT_TRUE(pump_until([&] { return try_again->IsShownOnScreen(); }));
    }

    Tev::Testing::UserInput input;
    std::unique_ptr<Tev::Testing::PeerProcess> launcher;
};

TEST_F(SetwellJourney, EditsAStationAndSavesOnClosing)
{
    start_server();
    ASSERT_TRUE(start("setwell --station=Ridge --user-name=ann" + server_option()));
    DlgSession* dialog = dialog_of("Ridge");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(std::string(Tev::Gui::make_str_asc(dialog->GetTitle()).c_str()),
              "Settings for Ridge (localhost:" + std::to_string(port) + ")");
    EXPECT_NE(Tev::Gui::make_str_asc(editor_of(*dialog)->get_help_page()).find("Connecting to the server.  Please wait..."),
              std::string::npos);
    save_screenshot(dialog, "connecting");

    ASSERT_TRUE(await_rows(*dialog));
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    save_screenshot(dialog, "editing");
    auto* net = row<PanelSettingsEditor2::IntegerEditor>(*dialog, "Net Address");
    ASSERT_NE(net, nullptr);
    type_into(net->get_spin()->get_text(), "3");
    ASSERT_TRUE(editor_of(*dialog)->get_manager()->has_changes());

    // Cancel keeps editing, with the change in place.
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(editor_of(*dialog)->get_manager()->has_changes());

    // Yes saves, then the dialog goes and the last session ends the loop.
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_FALSE(dialog->IsShown()) << "hidden while the device saves";
    ASSERT_TRUE(pump_until([&] { return app().get_sessions().empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(loop_ends, 1);
    EXPECT_EQ(server_command("pelgram tunevo-value 4094 9 6"), "ok 03") << "the change reached the device";

    // The placement and the sash are kept for the server and station.
    app().release_program();
    std::ifstream in(config_file());
    std::stringstream xml;
    xml << in.rdbuf();
    EXPECT_NE(xml.str().find("name=\"localhost_Ridge\""), std::string::npos) << xml.str();
    EXPECT_NE(xml.str().find("sash-pos="), std::string::npos) << xml.str();
}

// On a desktop with a window manager (which places a program's first window
// itself unless told again once it shows), the station's window comes back
// where and as large as it was saved, start after start (it once opened at
// the screen's corner and lost the frame's size at each start); a place on
// no display is moved onto the screen.
TEST_F(SetwellJourney, UnderAWindowManagerTheSavedPlaceComesBackStartAfterStart)
{
    Tev::Testing::WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    start_server();
    auto place_text = [](const wxRect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    };
    struct SavedPlace {
        const char* name;
        wxRect saved;
        wxRect shown;
    };
    const SavedPlace places[] = {
        {"saved", {200, 10, 902, 985}, {200, 10, 902, 985}},
        {"off every display", {5000, 3000, 700, 600}, {290, 212, 700, 600}},
    };
    for (const SavedPlace& place : places) {
        SCOPED_TRACE(place.name);
        std::filesystem::create_directories(config_file().parent_path());
        std::ofstream(config_file()) << "<setwell><session name=\"localhost_Ridge\" width=\"" << place.saved.width
                                     << "\" height=\"" << place.saved.height << "\" pos-x=\"" << place.saved.x
                                     << "\" pos-y=\"" << place.saved.y << "\" maximised=\"false\"/></setwell>\n";
        for (int start_number = 1; start_number <= 2; ++start_number) {
            SCOPED_TRACE("start " + std::to_string(start_number));
            ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
            DlgSession* dialog = dialog_of("Ridge");
            ASSERT_NE(dialog, nullptr);
            // The frame the window manager drew, as the screen shows it.
            auto framed = [&] { return Tev::Testing::screen_window_at(dialog->GetScreenPosition() + wxPoint(40, 40)); };
            EXPECT_TRUE(pump_until([&] { return framed().found && framed().rect == place.shown; }, std::chrono::seconds(10)))
                << place_text(framed().rect);
            save_screenshot(dialog, std::string("placed-") + (place.saved.x < 5000 ? "saved-" : "off-display-") +
                                        std::to_string(start_number));
            wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_NO).Optional());
            ASSERT_TRUE(pump_until([&] { return app().get_sessions().empty(); }, std::chrono::seconds(30)));
            app().release_program();
            Setwell::AppConfig config(work_dir().string().c_str());
            auto params = config.find_session_params("localhost_Ridge");
            ASSERT_TRUE(params);
            EXPECT_EQ(place_text(wxRect(params->x, params->y, params->width, params->height)), place_text(place.shown))
                << "as saved";
        }
    }
}

// Apply commits the change and, once the station's settings are read
// again, says that they were committed, as Strandview's editor does.
TEST_F(SetwellJourney, ApplySaysTheSettingsWereCommitted)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    type_into(net->get_spin()->get_text(), "3");
    wxButton* apply = editor_of(*dialog)->get_button(PanelSettingsEditor2::SettingsEditor::id_apply);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(pump_until([&] { return apply->IsEnabled(); }));
    {
        // The device's question before it resets with the new values.
        Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> question(
            [&](Tev::Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
        ASSERT_TRUE(input.click(apply, wxPoint(apply->GetSize().x / 2, apply->GetSize().y / 2)));
        EXPECT_TRUE(question.saw_dialog());
    }
    EXPECT_TRUE(message_shows(*dialog, "Settings committed successfully.")) << message_of(*dialog);
    // The text stays once the rows are back.
    ASSERT_TRUE(pump_until([&] {
        return !editor_of(*dialog)->get_editors().empty() && editor_of(*dialog)->IsEnabled();
    }, std::chrono::seconds(30)));
    // A later report from the server that must not replace the text has
    // nothing to wait for: some time goes by.
    pump_for(std::chrono::milliseconds(500));
    EXPECT_NE(message_of(*dialog).find("Settings committed successfully."), std::string::npos) << message_of(*dialog);
    save_screenshot(dialog, "committed");
    EXPECT_EQ(server_command("pelgram tunevo-value 4094 9 6"), "ok 03") << "the change reached the device";
}

// Once the station's settings are read again, after Apply or after Try
// Again, the focus is in the first row, where its ring shows, and Tab goes
// on to the next row (it once jumped to Factory Defaults, which a typed
// blank then pressed: every value went back to its default).
TEST_F(SetwellJourney, AfterApplyOrTryAgainTabGoesFromTheFirstRowToTheNext)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    PanelSettingsEditor2::SettingsEditor& editor = *editor_of(*dialog);
    auto tab_from_the_first_row = [&](const std::string& state) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(pump_until([&] {
            return editor.IsEnabled() && editor.get_editors().size() > 1 && editor.get_editors().front()->has_focus();
        })) << "the first row has no focus";
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        wxWindow* focus = wxWindow::FindFocus();
        EXPECT_EQ(Tev::Testing::focused_within(dialog), focus) << "the ring is not where the focus is";
        save_screenshot(dialog, state + "-first-row");
        ASSERT_TRUE(input.key(focus, WXK_TAB));
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_TRUE(editor.get_editors()[1]->has_focus()) << "Tab left the rows";
        auto* name = row<PanelSettingsEditor2::StringEditor>(*dialog, "Station Name");
        ASSERT_NE(name, nullptr);
        ASSERT_EQ(wxWindow::FindFocus(), name->get_text());
        // Tab selected the field's text: the blank takes its place.
        ASSERT_TRUE(input.type(name->get_text(), " "));
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_EQ(name->get_text()->GetValue(), wxS(" ")) << "the blank went elsewhere";
        auto* address = row<PanelSettingsEditor2::IntegerEditor>(*dialog, "Pelgram Address");
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->get_spin()->get_value(), 9) << "the values were replaced";
        save_screenshot(dialog, state + "-tab");
    };

    type_into(net->get_spin()->get_text(), "3");
    wxButton* apply = editor.get_button(PanelSettingsEditor2::SettingsEditor::id_apply);
    ASSERT_TRUE(pump_until([&] { return apply->IsEnabled(); }));
    {
        Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> question(
            [&](Tev::Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
        ASSERT_TRUE(input.click(apply, wxPoint(apply->GetSize().x / 2, apply->GetSize().y / 2)));
    }
    EXPECT_TRUE(message_shows(*dialog, "Settings committed successfully.")) << message_of(*dialog);
    tab_from_the_first_row("applied");

    wxButton* try_again = nullptr;
    ASSERT_NO_FATAL_FAILURE(lose_the_server_and_bring_it_back(*dialog, try_again));
    // The blank is an edit the new session drops.
    wxTEST_DIALOG(input.click(try_again, wxPoint(try_again->GetSize().x / 2, try_again->GetSize().y / 2)),
                  wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_TRUE(await_rows(*dialog));
    tab_from_the_first_row("tried-again");
}

// A station that does not answer (the server's tries at its first request
// are spent): the dialog names the cause, not the server, and a Close
// button ends it, as every failed session's.
TEST_F(SetwellJourney, AStationThatDoesNotAnswerSaysWhyAndCanBeClosed)
{
    start_server();
    EXPECT_EQ(server_command("pelgram tunevo-withhold 4094 9"), "ok");
    ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
    DlgSession* dialog = dialog_of("Ridge");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(message_shows(*dialog, "Load Failed: Communication with the device failed or timed out"))
        << message_of(*dialog);
    EXPECT_EQ(message_of(*dialog).find("Failed to connect to the server"), std::string::npos) << message_of(*dialog);
    auto* close = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CLOSE));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(pump_until([&] { return close->IsShownOnScreen(); })) << "no button closes the failed dialog";
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    save_screenshot(dialog, "station-silent");
    ASSERT_TRUE(input.click(close, wxPoint(close->GetSize().x / 2, close->GetSize().y / 2)));
    EXPECT_TRUE(pump_until([&] { return app().get_sessions().empty(); })) << "Close did not end the session";
}

// Escape closes the dialog, wherever the focus is in it.
TEST_F(SetwellJourney, EscapeClosesTheDialog)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    ASSERT_TRUE(Tev::Testing::focus(net->get_spin()->get_text()));
    save_screenshot(dialog, "before-escape");
    input.key(dialog, WXK_ESCAPE);
    ASSERT_TRUE(pump_until([&] { return app().get_sessions().empty(); }, std::chrono::seconds(30)))
        << "Escape did not close the dialog";
}

TEST_F(SetwellJourney, CtrlQClosesTheStationsWindowsWhereverTheFocusIs)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    ASSERT_TRUE(Tev::Testing::focus(net->get_spin()->get_text()));
    input.key(net->get_spin()->get_text(), 'Q', wxMOD_CONTROL);
    ASSERT_TRUE(pump_until([&] { return app().get_sessions().empty(); }, std::chrono::seconds(30)))
        << "Ctrl+Q did not close the station's window";
}

TEST_F(SetwellJourney, DiscardingOnClosingCancelsTheSession)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    type_into(net->get_spin()->get_text(), "2");
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_NO));
    ASSERT_TRUE(pump_until([&] { return app().get_sessions().empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(server_command("pelgram tunevo-value 4094 9 6"), "ok 05") << "nothing was written";
}

TEST_F(SetwellJourney, StationsThatCannotBeReachedSayWhyAndStay)
{
    start_server();
    ASSERT_TRUE(start("setwell --station=Nowhere" + server_option()));
    const struct {
        const char* station;
        const char* command_line;   // handed over after the first
        const char* text;
    } rows[] = {
        {"Nowhere", nullptr, "Station \"Nowhere\" does not have a valid Pelgram address."},
        {"Adrift", "setwell --station=Adrift", "Station \"Adrift\" does not belong to a Pelgram network."},
        {"Elsewhere", "setwell --station=Elsewhere", "Station \"Elsewhere\" cannot be reached: Specified device is not defined"},
        {"Lost", "setwell --station=Lost --server-address=no-such-host.invalid",
         "Failed to connect to the server: The name \"no-such-host.invalid\" does not resolve to an address: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.station);
        if (row.command_line != nullptr)
            hand_over(std::string(row.command_line) + server_option());
        DlgSession* dialog = dialog_of(row.station);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(message_shows(*dialog, row.text)) << message_of(*dialog);
        if (std::string(row.text).rfind("Station", 0) == 0) {
            EXPECT_EQ(message_of(*dialog).find("Failed to connect to the server"), std::string::npos)
                << "the server answered: " << message_of(*dialog);
        }
        save_screenshot(dialog, std::string("failed-") + row.station);
        EXPECT_TRUE(dialog->IsShown());
    }
    // A server port where nothing listens: the connection was refused, not lost.
    Tev::Testing::RefusingTcpPort refusing;
    hand_over("setwell --station=Refused --server-address=127.0.0.1 --server-port=" + std::to_string(refusing.port()));
    DlgSession* refused = dialog_of("Refused");
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(message_shows(*refused, "Failed to connect to the server: The connection was refused: no server "
                                        "listens on port " + std::to_string(refusing.port()) + " of 127.0.0.1"))
        << message_of(*refused);
    save_screenshot(refused, "failed-refused");
    refused->Close();
    EXPECT_TRUE(pump_until([&] { return app().get_sessions().size() == 4u; }));
    EXPECT_EQ(app().get_sessions().size(), 4u);
    // A close would come from an event still waiting.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    for (const auto& row : rows)
        EXPECT_NE(dialog_of(row.station), nullptr) << row.station << " stays until it is closed";

    // Closing one with its Close button leaves the program running; closing
    // a failed session asks nothing.
    DlgSession* first = dialog_of("Nowhere");
    auto* close = dynamic_cast<wxButton*>(first->FindWindow(wxID_CLOSE));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->IsShown()) << "a failed dialog has no button to close it";
    first->Raise();
    ASSERT_TRUE(input.click(close, wxPoint(close->GetSize().x / 2, close->GetSize().y / 2)));
    EXPECT_TRUE(pump_until([&] { return app().get_sessions().size() == 3; }));
    EXPECT_EQ(loop_ends, 0);
    // Escape closes another.
    DlgSession* second = dialog_of("Adrift");
    second->Raise();
    ASSERT_TRUE(Tev::Testing::focus(second->FindWindow(wxID_CLOSE)));
    input.key(second, WXK_ESCAPE);
    EXPECT_TRUE(pump_until([&] { return app().get_sessions().size() == 2; })) << "Escape";
}

// A server that takes the connection and never answers the log-on: the
// dialog says so once the time-out has passed, and a late answer changes
// nothing.
TEST_F(SetwellJourney, ALogOnWithoutAnswerEndsWithItsMessage)
{
    start_server();
    EXPECT_EQ(server_command("fault 124 drop"), "ok");
    EXPECT_EQ(server_command("fault 927 drop"), "ok");
    app().session_limits.logon_timeout_ms = 1500;
    ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
    DlgSession* dialog = dialog_of("Ridge");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(message_shows(*dialog, "Connecting to the server."));
    EXPECT_TRUE(message_shows(*dialog, "Failed to connect to the server: the server did not answer the log-on in time"))
        << message_of(*dialog);
    save_screenshot(dialog, "logon-timed-out");
    // The log-on is over: the dialog offers to try again.
    auto* try_again = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_RETRY));
    ASSERT_NE(try_again, nullptr);
    EXPECT_TRUE(pump_until([&] { return try_again->IsShownOnScreen(); }));
    dialog->Close();
    pump_until([&] { return app().get_sessions().empty(); });
    EXPECT_TRUE(app().get_sessions().empty()) << "a failed session closes without a question";
}

// A server that falls silent once the settings show (it sends nothing, not
// even its heart beat) is given up, and the dialog says so.
TEST_F(SetwellJourney, AServerThatFallsSilentIsReported)
{
    start_server({"--heart-beat", "300"});
    app().session_limits.silence_limit_ms = 2000;
    ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
    DlgSession* dialog = dialog_of("Ridge");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(await_rows(*dialog));
    // Time itself is what is waited for: more than twice the silence limit,
    // which would have ended a session without heart beats.
    pump_for(std::chrono::milliseconds(5000));
    EXPECT_EQ(message_of(*dialog).find("Failed"), std::string::npos) << "heart beats keep an idle session";
    EXPECT_EQ(server_command("mute on"), "ok");
    EXPECT_TRUE(message_shows(*dialog, "Failed to connect to the server: Communication with the server has been lost"))
        << message_of(*dialog);
    save_screenshot(dialog, "server-silent");
}

// The server goes away while the user has edits: Close asks before they
// are lost, and once the server is back, Try Again connects and an edit
// made then reaches the device.
TEST_F(SetwellJourney, AfterTheServerWentAwayCloseAsksAndTryAgainConnects)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    open_ridge(dialog, net);
    type_into(net->get_spin()->get_text(), "3");
    ASSERT_TRUE(editor_of(*dialog)->get_manager()->has_changes());

    const uint2 old_port = port;
    server.reset();
    EXPECT_TRUE(message_shows(*dialog, "Communication with the server has been lost")) << message_of(*dialog);
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    save_screenshot(dialog, "server-gone");
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    EXPECT_TRUE(dialog->IsShown()) << "Cancel keeps the window and its edits";
    // Apply cannot reach the station: the failed commit leaves the manager
    // without the edits, and Close still asks before they are lost.
    {
        wxTEST_DIALOG(editor_of(*dialog)->apply(),
                      wxExpectDismissableModal<Tev::Gui::HtmlMessageDialog>(wxID_YES));
    }
    EXPECT_TRUE(message_shows(*dialog, "Commit failed")) << message_of(*dialog);
    save_screenshot(dialog, "apply-failed");
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_TRUE(dialog->IsShown()) << "No keeps the window";

    // The server is back: Try Again asks about the lost edits, then connects.
    start_server({"--port", std::to_string(old_port)});
    ASSERT_EQ(port, old_port);
    auto* try_again = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_RETRY));
    ASSERT_NE(try_again, nullptr);
    EXPECT_TRUE(try_again->IsShown());
    wxTEST_DIALOG(try_again->GetEventHandler()->ProcessEvent(
                      *std::make_unique<wxCommandEvent>(wxEVT_BUTTON, wxID_RETRY)),
                  wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_TRUE(await_rows(*dialog));
    EXPECT_TRUE(pump_until([&] { return !try_again->IsShown(); })) << "Try Again stayed";
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_FALSE(try_again->IsShown());
    save_screenshot(dialog, "connected-again");
    net = row<PanelSettingsEditor2::IntegerEditor>(*dialog, "Net Address");
    ASSERT_NE(net, nullptr);
    type_into(net->get_spin()->get_text(), "3");
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_TRUE(pump_until([&] { return app().get_sessions().empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(server_command("pelgram tunevo-value 4094 9 6"), "ok 03") << "the change reached the device";
}

// The server went away and came back while the manager still held the
// user's edits: Try Again asks before it drops them, as Close does (it once
// emptied the editor without a word). No keeps them in place; Yes connects
// anew and the rows show the station's values.
TEST_F(SetwellJourney, TryAgainAsksBeforeItDropsTheEdits)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    type_into(net->get_spin()->get_text(), "3");
    ASSERT_TRUE(editor_of(*dialog)->get_manager()->has_changes());

    wxButton* try_again = nullptr;
    ASSERT_NO_FATAL_FAILURE(lose_the_server_and_bring_it_back(*dialog, try_again));
    auto click = [&] { input.click(try_again, wxPoint(try_again->GetSize().x / 2, try_again->GetSize().y / 2)); };

    wxTEST_DIALOG(click(), wxExpectModal<wxMessageDialog>(wxID_NO));
    ASSERT_NE(editor_of(*dialog)->get_manager(), nullptr) << "No dropped the session's edits";
    EXPECT_TRUE(editor_of(*dialog)->get_manager()->has_changes());
    EXPECT_EQ(Tev::Gui::make_str_asc(net->get_spin()->get_text()->GetValue()), StrAsc("3"));
    EXPECT_TRUE(try_again->IsShown());
    save_screenshot(dialog, "try-again-kept");

    wxTEST_DIALOG(click(), wxExpectModal<wxMessageDialog>(wxID_YES));
    ASSERT_TRUE(await_rows(*dialog));
    net = row<PanelSettingsEditor2::IntegerEditor>(*dialog, "Net Address");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(Tev::Gui::make_str_asc(net->get_spin()->get_text()->GetValue()), StrAsc("5")) << "read anew";
    EXPECT_FALSE(try_again->IsShown());
}

// Once a session has failed, Enter does the dialog's default action, Try
// Again (it once did nothing): with the server back, the station's rows
// return.
TEST_F(SetwellJourney, EnterTriesAgainOnceTheSessionFailed)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    wxButton* try_again = nullptr;
    ASSERT_NO_FATAL_FAILURE(lose_the_server_and_bring_it_back(*dialog, try_again));
    EXPECT_EQ(dialog->GetDefaultItem(), try_again);
    ASSERT_TRUE(Tev::Testing::focus(net->get_spin()->get_text()));
    input.key(net->get_spin()->get_text(), WXK_RETURN);
    ASSERT_TRUE(await_rows(*dialog)) << "Enter did not try again: " << message_of(*dialog);
    EXPECT_TRUE(pump_until([&] { return !try_again->IsShown(); }));
    save_screenshot(dialog, "enter-tried-again");

    // Editing again, Enter in a field is no Try Again (the hidden button
    // would ask to drop the edit).
    pump_until([&] { return editor_of(*dialog)->get_editors().front()->has_focus(); });
    net = row<PanelSettingsEditor2::IntegerEditor>(*dialog, "Net Address");
    ASSERT_NE(net, nullptr);
    type_into(net->get_spin()->get_text(), "3");
    ASSERT_TRUE(Tev::Testing::focus(net->get_spin()->get_text()));
    int asked = 0;
    wxTEST_DIALOG(input.key(net->get_spin()->get_text(), WXK_RETURN), WhenModal<wxMessageDialog>([&](wxMessageDialog&) {
                      ++asked;
                      return wxID_NO;
                  }).Optional());
    // A question would come with the key's handling or an event it left.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(row<PanelSettingsEditor2::IntegerEditor>(*dialog, "Net Address"), net) << "the session started again";
    ASSERT_TRUE(editor_of(*dialog)->get_manager()->has_changes());
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_NO));
    ASSERT_TRUE(pump_until([&] { return app().get_sessions().empty(); }, std::chrono::seconds(30)));
}

// Enter on the Close button of a failed session presses that one.
TEST_F(SetwellJourney, EnterOnCloseClosesAFailedSession)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));

    server.reset();
    auto* close = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CLOSE));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(pump_until([&] { return close->IsShownOnScreen(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(Tev::Testing::focus(close));
    input.key(close, WXK_RETURN);
    EXPECT_TRUE(pump_until([&] { return app().get_sessions().empty(); })) << "Enter on Close";
}

TEST_F(SetwellJourney, AResourceTheServerLetsGoIsReported)
{
    start_server();
    const struct {
        const char* reason;
        const char* text;
    } rows[] = {
        {"3", "Station \"Ridge\" cannot be reached: the device has been shut down"},
        {"4", "Station \"Ridge\" cannot be reached: communication has been disabled"},
    };
    ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reason);
        DlgSession* dialog = dialog_of("Ridge");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(await_rows(*dialog));
        EXPECT_EQ(server_command(std::string("release Ridge ") + row.reason).rfind("ok", 0), 0u);
        EXPECT_TRUE(message_shows(*dialog, row.text)) << message_of(*dialog);
        save_screenshot(dialog, std::string("released-") + row.reason);
        dialog->Close();
        pump_until([&] { return app().get_sessions().empty(); });
        hand_over("setwell --station=Ridge" + server_option());
    }
}

TEST_F(SetwellJourney, ALaterRequestForTheSameStationRaisesItsDialog)
{
    start_server();
    ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
    DlgSession* first = dialog_of("Ridge");
    ASSERT_NE(first, nullptr);
    first->Iconize(true);
    hand_over("setwell --server-address=LOCALHOST --station=RIDGE" + server_option());
    hand_over("setwell --station=Adrift" + server_option());
    ASSERT_NE(dialog_of("Adrift"), nullptr);
    EXPECT_EQ(app().get_sessions().size(), 2u);
    EXPECT_EQ(dialog_of("Ridge"), first);
    EXPECT_TRUE(first->IsShown());
}

// Another window changed the station (here the stand-in's node itself):
// back in the station's window, the settings are read again and the pane
// says which changed (it once showed the old values until F5, with nothing
// said). With an edit of the user's, nothing is read over it.
TEST_F(SetwellJourney, BackFromAnotherWindowTheStationIsReadAgainAndTheChangeSaid)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    auto* other = new wxFrame(nullptr, wxID_ANY, wxS("Another window"), wxPoint(700, 600), wxSize(300, 200));
    auto* other_field = new wxTextCtrl(other, wxID_ANY);
    other->Show();
    auto go_away_and_back = [&] {
        ASSERT_TRUE(Tev::Testing::focus(other_field));
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        ASSERT_TRUE(Tev::Testing::focus(net->get_spin()->get_text()));
    };
    EXPECT_EQ(server_command("pelgram tunevo-set 4094 9 6 07"), "ok");
    go_away_and_back();
    EXPECT_TRUE(pump_until([&] { return net->get_spin()->get_text()->GetValue() == wxS("7"); }))
        << "still the old value";
    EXPECT_TRUE(message_shows(*dialog, "Net Address changed elsewhere")) << message_of(*dialog);
    EXPECT_FALSE(editor_of(*dialog)->get_manager()->has_changes());
    save_screenshot(dialog, "read-again");

    type_into(net->get_spin()->get_text(), "3");
    EXPECT_EQ(server_command("pelgram tunevo-set 4094 9 6 08"), "ok");
    go_away_and_back();
    // A read would come with the return's handling or what it left.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(net->get_spin()->get_text()->GetValue(), wxS("3")) << "the edit was read over";
    EXPECT_TRUE(editor_of(*dialog)->get_manager()->has_changes());
    other->Destroy();
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_NO));
}

// Tab through the station's rows: each row it reaches is scrolled into
// view, its caption and status with it, so what is typed there and its "*"
// can be seen (the list once stayed where it was while the focus went on
// below it).
TEST_F(SetwellJourney, TabScrollsTheFocusedRowIntoView)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    PanelSettingsEditor2::SettingsEditor& editor = *editor_of(*dialog);
    ASSERT_FALSE(editor.get_pages().empty());
    wxWindow* page = editor.get_pages().front();
    const wxRect view(page->ClientToScreen(wxPoint(0, 0)), page->GetClientSize());
    auto focused_row = [&]() -> PanelSettingsEditor2::CompEditorBase* {
        for (const auto& each : editor.get_editors())
            if (each->has_focus())
                return each.get_rep();
        return nullptr;
    };
    auto seen = [&](wxWindow* window) { return window != nullptr && view.Contains(window->GetScreenRect()); };
    ASSERT_NE(focused_row(), nullptr) << "the first row has the focus";
    PanelSettingsEditor2::CompEditorBase* last = nullptr;
    std::vector<std::string> reached;
    for (std::size_t step = 0; step < 2 * editor.get_editors().size(); ++step) {
        input.key(wxWindow::FindFocus(), WXK_TAB);
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        PanelSettingsEditor2::CompEditorBase* now = focused_row();
        if (dynamic_cast<wxButton*>(wxWindow::FindFocus()) != nullptr)
            break;   // on to the buttons
        if (now == nullptr || now == last)
            continue;   // a list's native part, or the second part of a row (a spin's buttons)
        last = now;
        reached.push_back(now->get_name().c_str());
        SCOPED_TRACE(now->get_name().c_str());
        EXPECT_TRUE(seen(wxWindow::FindFocus())) << "the focused field is out of view";
        EXPECT_TRUE(seen(now->get_label_control())) << "its caption is out of view";
    }
    // The lowest row with a field of its own (the lists below it take the
    // focus in the toolkit's own part, which the test cannot name); the
    // list on the last row was the focus before the buttons.
    EXPECT_NE(std::find(reached.begin(), reached.end(), "Channel 2 End Frequency"), reached.end())
        << "Tab did not reach the lowest rows";
    EXPECT_NE(dynamic_cast<wxButton*>(wxWindow::FindFocus()), nullptr) << "Tab did not reach the buttons";
    EXPECT_TRUE(seen(editor.get_editors().back()->get_label_control())) << "the last row stayed out of view";
    save_screenshot(dialog, "tab-low-row");
}

// A value the row refuses says what the row takes (it once said only
// "Invalid value: Pelgram Address"), and Apply stays off.
TEST_F(SetwellJourney, ARefusedValueSaysWhatTheRowTakes)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    auto* address = row<PanelSettingsEditor2::IntegerEditor>(*dialog, "Pelgram Address");
    ASSERT_NE(address, nullptr);
    wxTextCtrl* field = address->get_spin()->get_text();
    ASSERT_TRUE(Tev::Testing::focus(field));
    field->SelectAll();
    ASSERT_TRUE(input.type(field, "5000"));
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(std::string(Tev::Gui::make_str_asc(address->get_status_control()->GetLabel()).c_str()),
              "Pelgram Address is 1 to 4094");
    EXPECT_FALSE(editor_of(*dialog)->get_button(PanelSettingsEditor2::SettingsEditor::id_apply)->IsEnabled());
    save_screenshot(dialog, "refused-value");
}

// The rows the station does not let change look so: OS Version and Radio
// hold their values in fields that take no typing, on the page's grey
// where a field that takes typing is white (they once looked editable and
// ignored what was typed; Radio's even had a spin button).
TEST_F(SetwellJourney, ReadOnlyRowsLookReadOnlyAndKeepTheirValues)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    // The field a row puts the focus in, as Tab reaches it.
    auto field_of = [&](const char* name) -> wxTextCtrl* {
        auto* found = row<PanelSettingsEditor2::CompEditorBase>(*dialog, name);
        if (found == nullptr)
            return nullptr;
        found->set_focus();
        pump_until([&] { return found->has_focus(); });
        return dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
    };
    wxTextCtrl* editable = field_of("Station Name");
    ASSERT_NE(editable, nullptr);
    for (const char* name : {"OS Version", "Radio"}) {
        SCOPED_TRACE(name);
        wxTextCtrl* field = field_of(name);
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->IsEditable());
        EXPECT_NE(field->GetBackgroundColour(), editable->GetBackgroundColour()) << "it looks like a field to type in";
        const wxString before = field->GetValue();
        input.type(field, "7");
        // A typed character would come with the typing's handling.
        EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
        EXPECT_EQ(field->GetValue(), before);
        EXPECT_FALSE(editor_of(*dialog)->get_manager()->has_changes());
    }
    save_screenshot(dialog, "read-only-rows");
}


// Read File as a user meets it. A summary saved with one edit reads back
// with that row alone marked "*": a value read from the file that equals
// the station's is no change (every row of the file was once marked). A
// damaged summary is said in one sentence that names the file, what is
// wrong and where, on a page that wraps it (it was once a raw list cut at
// the window's edge).
TEST_F(SetwellJourney, ReadFileMarksWhatDiffersAndNamesADamagedFile)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    PanelSettingsEditor2::SettingsEditor& editor = *editor_of(*dialog);
    type_into(net->get_spin()->get_text(), "3");
    // Saved (where the summaries' Save and so Read File start next), then
    // edited back.
    const std::filesystem::path folder = work_dir();
    Tev::Tunevo::ConfigSummary(*editor.get_manager(), false).save_file(StrAsc((folder / "ridge.xml").string().c_str()));
    Tev::Gui::remember_question_file(wxString::FromUTF8((folder / "ridge.xml").string().c_str()));
    type_into(net->get_spin()->get_text(), "5");
    ASSERT_FALSE(editor.get_manager()->has_changes());
    std::ofstream(folder / "damaged.xml") << "<?xml version='1.0'?>\n<device-config device-type='22'>\n"
                                           << "<setting id='3'></device-config>\n";

    auto pick = [](const char* name) {
        return WhenModal<PanelSettingsEditor2::DlgConfigBrowser>([name](PanelSettingsEditor2::DlgConfigBrowser& browser) {
            browser.show_summary(browser.get_list()->FindString(wxString::FromUTF8(name)), true);
            return browser.get_button(wxID_OK)->IsEnabled() ? wxID_OK : wxID_CANCEL;
        });
    };
    wxTEST_DIALOG(editor.read_file(), pick("ridge.xml"));
    for (const auto& each : editor.get_editors()) {
        const std::string name = each->get_name().c_str();
        SCOPED_TRACE(name);
        EXPECT_EQ(std::string(Tev::Gui::make_str_asc(each->get_status_control()->GetLabel()).c_str()),
                  name == "Net Address" ? "*" : "");
    }
    EXPECT_TRUE(editor.get_button(PanelSettingsEditor2::SettingsEditor::id_apply)->IsEnabled());
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    save_screenshot(dialog, "read-file-one-change");

    std::string page;
    bool ok_enabled = true;
    wxTEST_DIALOG(editor.read_file(),
                  WhenModal<PanelSettingsEditor2::DlgConfigBrowser>([&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
                      browser.show_summary(browser.get_list()->FindString(wxS("damaged.xml")), true);
                      page = Tev::Gui::make_str_asc(browser.get_last_page()).c_str();
                      ok_enabled = browser.get_button(wxID_OK)->IsEnabled();
                      browser.Show();
                      EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
                      save_screenshot(&browser, "read-file-damaged");
                      browser.Hide();
                      return wxID_CANCEL;
                  }));
    const StrAsc said("The summary file \"damaged.xml\" cannot be read: its XML is damaged at line 3 (end tag mismatch).");
    EXPECT_NE(page.find(Tev::Html::escape(said, false).c_str()), std::string::npos) << page;
    EXPECT_EQ(page.find("<pre"), std::string::npos) << page;
    EXPECT_FALSE(ok_enabled);
}

// A server that stalls while it saves: the dialog waits with the editor
// off, and Stop Waiting (Escape) ends the wait (it once stayed at "please
// wait" with every button grey and Escape ignored for as long as the stall
// lasted). The edits stay shown, Close asks before they go, Try Again is
// there.
TEST_F(SetwellJourney, EscapeEndsTheWaitForAStalledServerAndKeepsTheEdits)
{
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    type_into(net->get_spin()->get_text(), "3");
    EXPECT_EQ(server_command("block 60000"), "ok");
    wxButton* apply = editor_of(*dialog)->get_button(PanelSettingsEditor2::SettingsEditor::id_apply);
    {
        Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> question(
            [&](Tev::Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
        ASSERT_TRUE(input.click(apply, wxPoint(apply->GetSize().x / 2, apply->GetSize().y / 2)));
    }
    EXPECT_TRUE(message_shows(*dialog, "Saving settings, please wait..."));
    auto* stop = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_STOP));
    ASSERT_NE(stop, nullptr) << "nothing ends the wait";
    ASSERT_TRUE(pump_until([&] { return stop->IsShownOnScreen() && stop->HasFocus(); })) << "nothing ends the wait";
    EXPECT_FALSE(editor_of(*dialog)->IsEnabled());
    save_screenshot(dialog, "stalled-saving");

    int boxes = 0;
    wxTEST_DIALOG(input.key(stop, WXK_ESCAPE), WhenModal<wxMessageDialog>([&](wxMessageDialog&) {
                      ++boxes;
                      return wxID_NO;
                  }).Optional());
    EXPECT_EQ(boxes, 0) << "Escape ends the wait without a question";
    EXPECT_TRUE(message_shows(*dialog, "You stopped waiting for the server")) << message_of(*dialog);
    auto* try_again = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_RETRY));
    ASSERT_NE(try_again, nullptr);
    EXPECT_TRUE(pump_until([&] { return try_again->IsShownOnScreen() && !stop->IsShown(); }));
    // A later report from the server that must not take the message's place
    // has nothing to wait for: some time goes by.
    pump_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_NE(message_of(*dialog).find("You stopped waiting for the server"), std::string::npos)
        << "a later report took its place: " << message_of(*dialog);
    net = row<PanelSettingsEditor2::IntegerEditor>(*dialog, "Net Address");
    ASSERT_NE(net, nullptr) << "the edits went";
    EXPECT_EQ(Tev::Gui::make_str_asc(net->get_spin()->get_text()->GetValue()), StrAsc("3"));
    save_screenshot(dialog, "stopped-waiting");
    // The session is over: the editor offers none of its commands, and
    // Alt+A asks nothing (Apply once stayed on and did nothing).
    using Editor = PanelSettingsEditor2::SettingsEditor;
    for (Editor::ControlId id : {Editor::id_apply, Editor::id_cancel, Editor::id_defaults, Editor::id_read_file})
        EXPECT_FALSE(editor_of(*dialog)->get_button(id)->IsEnabled()) << id;
    int asked = 0;
    wxTEST_DIALOG(input.key(net->get_spin()->get_text(), 'A', wxMOD_ALT), WhenModal<wxDialog>([&](wxDialog&) {
                      ++asked;
                      return wxID_NO;
                  }).Optional());
    // A question would come with the key's handling or an event it left.
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    EXPECT_EQ(asked, 0);

    // The edits go only when the user says so.
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_TRUE(dialog->IsShown());
    wxTEST_DIALOG(dialog->Close(), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_TRUE(pump_until([&] { return app().get_sessions().empty(); }));
}

// Two stations without saved places: the second one's window opens a step
// right and down from the first, not exactly over it (it once hid the first
// completely), and stays on the display.
TEST_F(SetwellJourney, ASecondStationsWindowDoesNotHideTheFirst)
{
    start_server();
    ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
    DlgSession* first = dialog_of("Ridge");
    ASSERT_NE(first, nullptr);
    hand_over("setwell --station=Adrift" + server_option());
    DlgSession* second = dialog_of("Adrift");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy";
    save_screenshot(second, "second-station");
    const wxPoint step = second->GetPosition() - first->GetPosition();
    EXPECT_GT(step.x, 0) << "the second window lies exactly over the first";
    EXPECT_GT(step.y, 0) << "the second window lies exactly over the first";
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(second->GetRect())) << "off the display";
}

// With "ToolbarPort" the dialog registers with the launcher first and reaches
// the server only once the launcher accepts; the launcher's window requests
// then act on it.
TEST_F(SetwellJourney, TheLauncherHoldsTheConnectionUntilItAccepts)
{
    start_server();
    Tev::Testing::PeerProcess& launcher = start_launcher();
    launcher_command("answer hold");

    ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
    DlgSession* dialog = dialog_of("Ridge");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(pump_until([&] { return !launcher.find("register setwell").empty(); }));
    // A connection that must not start before the launcher's word has
    // nothing to wait for: some time goes by.
    pump_for(std::chrono::milliseconds(500));
    // No server connection before the launcher accepts: no word of one, no rows.
    EXPECT_EQ(message_of(*dialog).find("Connecting to the server"), std::string::npos) << message_of(*dialog);
    EXPECT_TRUE(editor_of(*dialog)->get_editors().empty());
    save_screenshot(dialog, "launcher-waiting");

    launcher_command("release Welcome");
    ASSERT_TRUE(await_rows(*dialog));

    launcher_command("window 0");
    EXPECT_TRUE(pump_until([&] { return !dialog->IsShown(); }));
    launcher_command("window 2");
    EXPECT_TRUE(pump_until([&] { return dialog->IsShown(); }));
    dialog->Iconize(true);
    launcher_command("window 1");
    EXPECT_TRUE(pump_until([&] { return dialog->IsShown() && !dialog->IsIconized(); }));
    launcher_command("close");
    EXPECT_TRUE(pump_until([&] { return app().get_sessions().empty(); }));
    EXPECT_EQ(loop_ends, 1);
}

// The launcher's close request is refused while a modal question (here the
// save question of a close with changes) is open: no second question, the
// dialog and its edits stay. Once the question has ended, the same request
// closes the dialog, asking first.
TEST_F(SetwellJourney, TheLauncherMayNotCloseTheStationsWindowWhileAQuestionIsOpen)
{
    Tev::Testing::PeerProcess& launcher = start_launcher();
    DlgSession* dialog = nullptr;
    PanelSettingsEditor2::IntegerEditor* net = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_ridge(dialog, net));
    ASSERT_TRUE(pump_until([&] { return !launcher.find("register setwell").empty(); }));
    type_into(net->get_spin()->get_text(), "2");
    ASSERT_TRUE(editor_of(*dialog)->get_manager()->has_changes());

    int asked = 0;
    std::string answer;
    wxTEST_DIALOG(dialog->Close(), WhenModal<wxMessageDialog>([&](wxMessageDialog&) {
                      ++asked;
                      save_screenshot(dialog, "question-open-at-close-request");
                      const std::size_t before = launcher.line_count();
                      launcher_command("close");
                      pump_until([&] { return !launcher.find("close-answer", before).empty(); });
                      answer = launcher.find("close-answer", before);
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(asked, 1) << "the request asked nothing over the open question";
    EXPECT_EQ(answer, "close-answer 1") << "the close request is refused while the question is open";
    ASSERT_EQ(dialog_of("Ridge"), dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(editor_of(*dialog)->get_manager()->has_changes()) << "the edits stay";
    EXPECT_FALSE(is_modal_dialog_open()) << "the count is lowered when the question ends";

    const std::size_t before = launcher.line_count();
    wxTEST_DIALOG(
        {
            launcher_command("close");
            EXPECT_TRUE(pump_until([&] { return app().get_sessions().empty(); }, std::chrono::seconds(30)));
        },
        wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(launcher.find("close-answer", before), "close-answer 0") << "with no question open the request closes";
    EXPECT_EQ(server_command("pelgram tunevo-value 4094 9 6"), "ok 05") << "nothing was written";
}

// Each dialog registers on a link of its own: the launcher's requests for
// one registration act on that dialog alone.
TEST_F(SetwellJourney, EachDialogAnswersItsOwnRegistration)
{
    start_server();
    Tev::Testing::PeerProcess& launcher = start_launcher();

    ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
    DlgSession* ridge = dialog_of("Ridge");
    ASSERT_NE(ridge, nullptr);
    ASSERT_TRUE(await_rows(*ridge));
    hand_over("setwell --station=Adrift" + server_option());
    DlgSession* adrift = dialog_of("Adrift");
    ASSERT_NE(adrift, nullptr);
    EXPECT_TRUE(pump_until([&] {
        const auto lines = launcher.lines();
        return std::count(lines.begin(), lines.end(), std::string("register setwell")) == 2;
    }));
    EXPECT_TRUE(message_shows(*adrift, "does not belong to a Pelgram network"));

    launcher_command("to 2 window 0");
    EXPECT_TRUE(pump_until([&] { return !adrift->IsShown(); }));
    EXPECT_TRUE(ridge->IsShown());
    launcher_command("to 2 window 2");
    EXPECT_TRUE(pump_until([&] { return adrift->IsShown(); }));
    launcher_command("to 1 close");
    EXPECT_TRUE(pump_until([&] { return app().get_sessions().size() == 1; }));
    EXPECT_NE(dialog_of("Adrift"), nullptr);
    EXPECT_EQ(loop_ends, 0);
}

// A handler that throws ends no program: its text shows in the program's
// error box once its event is done, and the session goes on.
TEST_F(SetwellJourney, AnExceptionThatLeavesAHandlerIsShownAndTheSessionGoesOn)
{
    start_server();
    ASSERT_TRUE(start("setwell --station=Ridge" + server_option()));
    DlgSession* dialog = dialog_of("Ridge");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Tev::Testing::boxes_of_failing_handlers(dialog),
              (std::vector<std::string>{"Setwell Error|a command failed", "Setwell Error|a queued call failed"}))
        << "the program's error caption";
    EXPECT_TRUE(await_rows(*dialog)) << "the session still reads its station";
    EXPECT_EQ(dialog_of("Ridge"), dialog);
}

} // namespace
} // namespace Setwell::Testing
