#include "apps/strandview/tests/support/graph_fixture.h"
#include "apps/strandview/tests/support/strandview_fixture.h"

#include "apps/strandview/login_dialog.h"
#include "apps/strandview/canvas.h"
#include "apps/strandview/status_bar.h"
#include "gui/combo_box.h"
#include "gui/controls.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/window_manager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <chrono>
#include <initializer_list>

#include <signal.h>

namespace {

namespace fs = std::filesystem;
using Strandview::DlgLogin;
using Strandview::LoginForm;
using Strandview::Testing::DriveModal;
using Strandview::Testing::StrandviewTest;
using Tev::Testing::pump_until;
using Tev::Testing::read_file;

using LogOn = StrandviewTest;

template <class T>
T* child(wxWindow& parent, int id)
{
    return dynamic_cast<T*>(parent.FindWindow(id));
}

void press(DlgLogin& dialog, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(event);
}

// Types into a field as the user would: the text changes, the dialog hears it.
void type_into(wxTextEntry& field, const wxString& text)
{
    field.SetValue(text);
}

// Shows the dialog and fills in the server, user name and password.
void fill_login(DlgLogin& dialog, const std::string& address, const wxString& user, const wxString& password)
{
    dialog.Show();
    child<Tev::Gui::MyComboBox>(dialog, DlgLogin::id_server)->SetValue(address);
    type_into(*child<wxTextCtrl>(dialog, DlgLogin::id_user), user);
    type_into(*child<wxTextCtrl>(dialog, DlgLogin::id_password), password);
}

// A log-on the dialog tries and cannot make: the boxes' texts and the status
// once the try has ended (the canvas's text is read then too), with a
// screenshot of that state.
struct FailedLogOn {
    std::vector<wxString> texts;
    wxString state;
    std::string following;
    bool escape_closed = false;   // Escape, typed after the box, reached the dialog
};

FailedLogOn fail_log_on(Strandview::MyFrame* frame, const std::string& address, const char* shot)
{
    FailedLogOn seen;
    wxTEST_DIALOG(
        frame->select_server(),
        DriveModal<DlgLogin>([&](DlgLogin& dialog) {
            fill_login(dialog, address, "op", "pw");
            // OK as the user presses it: it has the focus, and is greyed
            // while the log-on is tried.
            wxWindow* ok = dialog.FindWindow(DlgLogin::id_ok);
            EXPECT_TRUE(Tev::Testing::focus(ok));
            press(dialog, DlgLogin::id_ok);
            EXPECT_TRUE(pump_until([&] { return !dialog.is_testing(); }, std::chrono::seconds(20)));
            seen.state = frame->get_status_bar()->get_pane()->get_text();
            seen.following = frame->get_canvas()->following_text().c_str();
            frame->Refresh();
            Tev::Testing::save_screenshot(frame, shot);
            // After the box the keyboard is back in the dialog's field.
            wxWindow* server = dialog.FindWindow(DlgLogin::id_server);
            wxWindow* focused = Tev::Testing::focused_within(&dialog);
            EXPECT_TRUE(focused == server || (focused && server->IsDescendant(focused)))
                << "the focus is on " << (focused ? focused->GetName().utf8_string() : std::string("nothing"));
            Tev::Testing::UserInput keys;
            keys.key(focused ? focused : &dialog, WXK_ESCAPE);
            seen.escape_closed = pump_until([&] { return dialog.GetReturnCode() == DlgLogin::id_cancel; },
                                            std::chrono::seconds(5));
            dialog.Hide();
            return int(DlgLogin::id_cancel);
        }),
        DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
            seen.texts.push_back(box.GetMessage());
            return wxID_OK;
        }));
    return seen;
}


// Sends the stand-in each script line in turn; false, naming the line,
// unless every one is answered.
::testing::AssertionResult script_answered(Tev::Testing::PeerProcess& server, std::initializer_list<const char*> lines)
{
    for (const char* line : lines) {
        std::size_t before = server.line_count();
        server.send(line);
        if (server.wait_for("ok", before).empty())
            return ::testing::AssertionFailure() << line;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(LogOn, AWrongPasswordStaysAndTheRightOneSwitchesServers)
{
    uint2 port = start_server({"op:right"});
    Tev::LoginManager("Harvex", "4.7").add_login("first-server", u"", u"", false, false);
    ASSERT_TRUE(start());
    EXPECT_STREQ(app().get_config()->server_name.c_str(), "first-server_6789");
    // Something to save before the switch.
    app().get_config()->search_width = 444;
    app().get_config()->changed = true;
    std::string address = "127.0.0.1:" + std::to_string(port);
    std::vector<wxString> states;
    std::vector<wxString> failure_texts;
    wxTEST_DIALOG(
        frame->select_server(),
        DriveModal<DlgLogin>([&](DlgLogin& dialog) {
            fill_login(dialog, address, "op", "wrong");
            child<wxCheckBox>(dialog, DlgLogin::id_remember)->SetValue(true);
            Tev::Testing::save_screenshot(&dialog, "filled");
            press(dialog, DlgLogin::id_ok);
            states.push_back(frame->get_status_bar()->get_pane()->get_text());
            EXPECT_FALSE(child<wxButton>(dialog, DlgLogin::id_ok)->IsEnabled());   // no second OK while testing
            EXPECT_TRUE(pump_until([&] { return !dialog.is_testing(); }, std::chrono::seconds(20)));
            EXPECT_TRUE(child<wxButton>(dialog, DlgLogin::id_ok)->IsEnabled());
            states.push_back(frame->get_status_bar()->get_pane()->get_text());
            Tev::Testing::save_screenshot(frame, "refused");

            type_into(*child<wxTextCtrl>(dialog, DlgLogin::id_password), "right");
            child<wxCheckBox>(dialog, DlgLogin::id_remember)->SetValue(true);
            press(dialog, DlgLogin::id_ok);
            states.push_back(frame->get_status_bar()->get_pane()->get_text());
            EXPECT_TRUE(pump_until([&] { return !dialog.is_testing(); }, std::chrono::seconds(20)));
            states.push_back(frame->get_status_bar()->get_pane()->get_text());
            dialog.Hide();
            return dialog.GetReturnCode();
        }),
        DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
            failure_texts.push_back(box.GetMessage());
            return wxID_OK;
        }));
    std::string host_port = "127.0.0.1:" + std::to_string(port);
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0], "Connecting: " + host_port);
    EXPECT_EQ(states[1], "Disconnected: " + host_port);   // the address tried, not the stored login
    EXPECT_EQ(states[2], "Connecting: " + host_port);
    EXPECT_EQ(states[3], "Connected: " + host_port);
    ASSERT_EQ(failure_texts.size(), 1u);
    EXPECT_TRUE(failure_texts[0].Contains("The server did not recognise your user name/password"));
    EXPECT_TRUE(failure_texts[0].Contains("press Cancel to close this dialogue"));
    Tev::Testing::save_screenshot(frame, "connected");

    // Stored first, the password protected; the frame moved to the server's file.
    const Tev::LoginManager& logins = *app().get_logins();
    EXPECT_STREQ(logins.get_server_address().c_str(), address.c_str());
    std::string stored = read_file(login_file());
    EXPECT_LT(stored.find(address), stored.find("first-server"));
    EXPECT_NE(stored.find("<password>"), std::string::npos);
    EXPECT_EQ(stored.find("right"), std::string::npos);
    EXPECT_EQ(std::string(app().get_config()->server_name.c_str()), "localhost_" + std::to_string(port));
    EXPECT_NE(read_file(config_dir() / "first-server_6789.xml").find("<search_width>444</search_width>"),
              std::string::npos);
    EXPECT_TRUE(frame->get_canvas()->get_connection().get_rep() != nullptr ||
                pump_until([&] { return frame->get_canvas()->get_connection().get_rep() != nullptr; }));
}

// A server that takes the connection and never answers the log-on: the
// dialog's test ends after its time-out with a message, and a second try
// once the server answers goes through.
TEST_F(LogOn, ALogOnWithoutAnswerEndsWithAMessageAndTheDialogStays)
{
    uint2 port = start_server({"op:right"});
    ASSERT_TRUE(script_answered(*server, {"fault 124 drop", "fault 927 drop"}));
    app().limits.logon_timeout_ms = 1500;
    Tev::LoginManager("Harvex", "4.7").add_login("first-server", u"", u"", false, false);
    ASSERT_TRUE(start());
    std::string address = "127.0.0.1:" + std::to_string(port);
    std::vector<wxString> states;
    std::vector<wxString> texts;
    wxTEST_DIALOG(
        frame->select_server(),
        DriveModal<DlgLogin>([&](DlgLogin& dialog) {
            fill_login(dialog, address, "op", "right");
            press(dialog, DlgLogin::id_ok);
            states.push_back(frame->get_status_bar()->get_pane()->get_text());
            EXPECT_TRUE(pump_until([&] { return !dialog.is_testing(); }, std::chrono::seconds(20)));
            EXPECT_TRUE(child<wxButton>(dialog, DlgLogin::id_ok)->IsEnabled());
            EXPECT_TRUE(child<wxTextCtrl>(dialog, DlgLogin::id_user)->IsEnabled());
            states.push_back(frame->get_status_bar()->get_pane()->get_text());
            Tev::Testing::save_screenshot(&dialog, "logon-timed-out");

            EXPECT_TRUE(script_answered(*server, {"fault 124 none", "fault 927 none"}));
            press(dialog, DlgLogin::id_ok);
            EXPECT_TRUE(pump_until([&] { return !dialog.is_testing(); }, std::chrono::seconds(20)));
            states.push_back(frame->get_status_bar()->get_pane()->get_text());
            dialog.Hide();
            return dialog.GetReturnCode();
        }),
        DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
            texts.push_back(box.GetMessage());
            return wxID_OK;
        }));
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0], "Connecting: " + address);
    EXPECT_EQ(states[1], "Disconnected: " + address);
    EXPECT_EQ(states[2], "Connected: " + address);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Could not log on to " + address + ".\n\nThe server did not answer the log-on in time.");
}

// While the graph of one server is tracked, a log-on to an address where
// nothing answers says why in the dialog, the status names the address
// tried, and the canvas still names the server whose graph it shows.
using TrackedLogOn = Strandview::Testing::GraphTest;

TEST_F(TrackedLogOn, ALogOnWhereNothingAnswersSaysWhyAndTheCanvasNamesItsServer)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    Strandview::MyCanvas& graph = *frame->get_canvas();
    EXPECT_EQ(std::string(graph.following_text().c_str()), "Following " + host);
    const FailedLogOn seen = fail_log_on(frame, "127.0.0.1:1", "nothing-answers");
    ASSERT_EQ(seen.texts.size(), 1u) << "the dialog said nothing";
    // Nothing listens there: the connection was refused, never lost.
    EXPECT_EQ(seen.texts[0],
              "Could not log on to 127.0.0.1:1.\n\nThe connection was refused: no server listens on port 1 of 127.0.0.1.");
    EXPECT_TRUE(seen.escape_closed) << "Escape after the box did not reach the dialog";
    EXPECT_EQ(seen.state, "Disconnected: 127.0.0.1:1");
    EXPECT_EQ(seen.following, "Following " + host);
}

// The log-on asked at start to another server than the stored one: what
// the session changes (a pinned node, the zoom, the router) is that
// server's, in its own file, as after File > Select Server, and the next
// start, which logs on there, finds it.
TEST_F(TrackedLogOn, TheFirstLogOnToAnotherServerKeepsTheSessionInThatServersFile)
{
    port = start_server({}, {"--scenario", scenario()});
    ASSERT_NE(port, 0);
    host = "127.0.0.1:" + std::to_string(port);
    Tev::LoginManager("Harvex", "4.7").add_login("first-server", u"op", u"pw", true, false);
    const std::string chosen_file = "localhost_" + std::to_string(port) + ".xml";
    wxTEST_DIALOG(
        {
            ASSERT_TRUE(start());
            ASSERT_TRUE(pump_until([&] { return frame->get_router_choice()->GetCount() == 2; }));
            passes_before = canvas().layout_passes();
            pick_router("4094");
            ASSERT_TRUE(tracked(6));
            EXPECT_EQ(std::string(app().get_config()->server_name.c_str()), "localhost_" + std::to_string(port));
            canvas().set_tooltips_enabled(false);
            const wxRect node = canvas().find_node(9)->get_window_rect();
            const wxPoint from(node.x + node.width / 2, node.y + node.height / 2);
            ASSERT_TRUE(input.drag(&canvas(), from, from + wxPoint(60, 30)));
            ASSERT_TRUE(pump_until([&] { return canvas().find_node(9)->is_locked(); }));
            ASSERT_TRUE(type_zoom("150"));
            Tev::Testing::save_screenshot(frame, "first-log-on-elsewhere");
        },
        DriveModal<DlgLogin>([&](DlgLogin& dialog) {
            fill_login(dialog, host, "op", "pw");
            press(dialog, DlgLogin::id_ok);
            EXPECT_TRUE(pump_until([&] { return !dialog.is_testing(); }, std::chrono::seconds(20)));
            dialog.Hide();
            return dialog.GetReturnCode();
        }));
    end_frame();
    app().release_program();

    const std::string saved = read_file(config_dir() / chosen_file);
    EXPECT_NE(saved.find("<router_selection>4094</router_selection>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("scale-factor=\"1.5\""), std::string::npos) << saved;
    const std::size_t node = saved.find("<node address=\"9\">");
    ASSERT_NE(node, std::string::npos) << saved;
    EXPECT_LT(saved.find("<value name=\"is-locked\">true</value>", node), saved.find("</node>", node)) << saved;
    EXPECT_EQ(read_file(config_dir() / "first-server_6789.xml").find("is-locked"), std::string::npos)
        << "the session went into the first server's file";

    // The next start logs on there by itself (the store's first login now)
    // and finds the node pinned where it was left.
    passes_before = 0;
    ASSERT_TRUE(start("strandview --server=" + host + " --user=op --password=pw"));
    ASSERT_TRUE(tracked(6));
    EXPECT_TRUE(canvas().find_node(9)->is_locked());
    EXPECT_DOUBLE_EQ(canvas().get_scale(), 1.5);
}

// On a desktop the log-on question of a start comes up above the frame
// with the keyboard, every start: the window manager maps the frame and the
// question one after the other, and in some starts it put the frame on top
// and gave it the keyboard, which looked like a program that hung. The
// built program as a user starts it, start after start.
TEST_F(LogOn, OnADesktopTheStartsLogOnQuestionIsAboveTheFrameWithTheKeyboard)
{
    Tev::Testing::WindowManager manager;
    ASSERT_TRUE(manager.running()) << manager.error();
    Tev::LoginManager("Harvex", "4.7").add_login("127.0.0.1:1", u"op", u"pw", true, false);
    env.set("TEV_REGISTRY_DIR", (dir / "registry").string());
    const std::string frame_title = "Strandview 2.24 Beta";
    const std::string question = frame_title + " - Log into Server";
    auto seen = [&] {
        std::string order;
        for (const std::string& title : Tev::Testing::stacked_titles())
            order += (order.empty() ? "" : " < ") + (title == question ? std::string("question") : title == frame_title ? std::string("frame") : title);
        const std::string active = Tev::Testing::active_title();
        return order + ", keyboard: " +
               (active == question ? std::string("question") : active == frame_title ? std::string("frame") : active);
    };
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("start " + std::to_string(round));
        Tev::Testing::PeerProcess program({TEV_BINARY_DIR "/apps/strandview/strandview"});
        ASSERT_TRUE(program.running());
        // Both windows shown, and the window manager done with them: its
        // work comes from outside this test's loop.
        const bool above = pump_until([&] { return seen() == "frame < question, keyboard: question"; },
                                      std::chrono::seconds(10));
        EXPECT_TRUE(above) << seen();
        if (!above || round == 1)
            Tev::Testing::save_screen_area(wxRect(0, 0, 1280, 1024), "start-" + std::to_string(round) + "-log-on-question");
        program.signal(SIGTERM);
    }
}

// A server name that does not resolve: the box names the name and the
// resolver's reason, not the socket's raw error record.
TEST_F(LogOn, ANameThatDoesNotResolveIsSaidSo)
{
    ASSERT_TRUE(start());
    const FailedLogOn seen = fail_log_on(frame, "no-such-host.invalid", "name-not-resolved");
    ASSERT_EQ(seen.texts.size(), 1u) << "the dialog said nothing";
    const std::string text = seen.texts[0].utf8_string();
    EXPECT_EQ(text.rfind("Could not log on to no-such-host.invalid.\n\nThe name \"no-such-host.invalid\" does not "
                         "resolve to an address: ",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.find("\",\""), std::string::npos) << "a raw error record: " << text;
    EXPECT_EQ(seen.state, "Disconnected: no-such-host.invalid");
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each([](std::size_t) {}), (std::vector<std::string>{"File", "View", "Help"}));
}

TEST_F(LogOn, WithoutRememberNoPasswordIsStored)
{
    uint2 port = start_server({"op:right"});
    ASSERT_TRUE(start());
    std::string address = "127.0.0.1:" + std::to_string(port);
    wxTEST_DIALOG(frame->select_server(), DriveModal<DlgLogin>([&](DlgLogin& dialog) {
                      child<Tev::Gui::MyComboBox>(dialog, DlgLogin::id_server)->SetValue(address);
                      type_into(*child<wxTextCtrl>(dialog, DlgLogin::id_user), "op");
                      type_into(*child<wxTextCtrl>(dialog, DlgLogin::id_password), "right");
                      press(dialog, DlgLogin::id_ok);
                      EXPECT_TRUE(pump_until([&] { return !dialog.is_testing(); }, std::chrono::seconds(20)));
                      return dialog.GetReturnCode();
                  }));
    std::string stored = read_file(login_file());
    EXPECT_NE(stored.find(address), std::string::npos);
    EXPECT_EQ(stored.find("<password>"), std::string::npos);
    EXPECT_EQ(stored.find("<username>"), std::string::npos);
}

TEST_F(LogOn, TheFieldsFollowTheUserAndCancelRestoresTheStatus)
{
    ASSERT_TRUE(start());
    app().get_logins()->add_login("Gamma:6790", u"gu", u"gp", true, false);
    app().get_logins()->add_login("delta", u"", u"", false, false);
    frame->get_status_bar()->set_connection_state(1, "delta");
    int result = 0;
    wxTEST_DIALOG(result = [&] {
        Strandview::DlgLogin dialog(frame, frame->get_status_bar(), app().get_logins(), app().limits,
                                    "Strandview 2.24 Beta");
        return dialog.ShowModal();
    }(), DriveModal<DlgLogin>([&](DlgLogin& dialog) {
        dialog.Show();
        auto* server = child<Tev::Gui::MyComboBox>(dialog, DlgLogin::id_server);
        EXPECT_EQ(server->GetCount(), 3u);   // with the store's first, "localhost"
        // The current login opens the dialog.
        EXPECT_EQ(dialog.read_form(), (LoginForm{"delta", u"", u"", false, false, true}));
        // A remembered address typed in another letter case fills its login.
        server->SetValue("GAMMA:6790");
        EXPECT_EQ(dialog.read_form(), (LoginForm{"GAMMA:6790", u"gu", u"gp", true, false, true}));
        // Typing in the user name unchecks both boxes.
        child<wxCheckBox>(dialog, DlgLogin::id_automatic)->SetValue(true);
        type_into(*child<wxTextCtrl>(dialog, DlgLogin::id_user), "gx");
        EXPECT_FALSE(dialog.read_form().remember);
        EXPECT_FALSE(dialog.read_form().automatic);
        // Automatic log-on checks and locks "remember".
        auto* automatic = child<wxCheckBox>(dialog, DlgLogin::id_automatic);
        automatic->SetValue(true);
        wxCommandEvent click(wxEVT_CHECKBOX, DlgLogin::id_automatic);
        click.SetInt(1);
        click.SetEventObject(automatic);
        automatic->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(dialog.read_form().remember);
        EXPECT_FALSE(dialog.read_form().remember_enabled);
        Tev::Testing::save_screenshot(&dialog, "automatic");
        // Escape is Cancel.
        EXPECT_TRUE(Tev::Testing::focus(child<wxTextCtrl>(dialog, DlgLogin::id_user)));
        input.key(child<wxTextCtrl>(dialog, DlgLogin::id_user), WXK_ESCAPE);
        EXPECT_TRUE(pump_until([&] { return dialog.GetReturnCode() == DlgLogin::id_cancel; }, std::chrono::seconds(5)));
        dialog.Hide();
        return dialog.GetReturnCode();
    }));
    EXPECT_EQ(result, DlgLogin::id_cancel);
    EXPECT_EQ(frame->get_status_bar()->get_pane()->get_text(), "Connected: delta");
}

TEST_F(LogOn, AStoreWithAutomaticLogOnOpensWithBothBoxes)
{
    ASSERT_TRUE(start("strandview --server=auto-host"));
    wxTEST_DIALOG(frame->select_server(), DriveModal<DlgLogin>([&](DlgLogin& dialog) {
                      EXPECT_EQ(dialog.GetParent(), static_cast<wxWindow*>(frame));
                      EXPECT_EQ(dialog.read_form(), (LoginForm{"auto-host", u"", u"", true, true, false}));
                      return int(DlgLogin::id_cancel);
                  }));
}

} // namespace

namespace {

TEST_F(LogOn, TheDialogComesBackWhenTheServerRefusesTheRoutersAndCancelLeavesTheCanvasIdle)
{
    connect_canvas();
    uint2 port = start_server({"op:right"});
    std::string address = "127.0.0.1:" + std::to_string(port);
    // The routers are refused once the dialog's log-on went through.
    ASSERT_TRUE(script_answered(*server, {"fault 177 reject 4", "fault 192 reject 4"}));
    Tev::LoginManager("Harvex", "4.7").add_login(address.c_str(), u"op", u"right", true, false);
    int dialogs = 0;
    wxTEST_DIALOG(
        {
            ASSERT_TRUE(start());
            EXPECT_TRUE(pump_until([&] { return dialogs == 2; }, std::chrono::seconds(20)));
        },
        DriveModal<DlgLogin>([&](DlgLogin& dialog) {
            ++dialogs;
            // Over the frame, so it comes to the front with it, never behind it.
            EXPECT_EQ(dialog.GetParent(), static_cast<wxWindow*>(app().get_frame()));
            press(dialog, DlgLogin::id_ok);
            EXPECT_TRUE(pump_until([&] { return !dialog.is_testing(); }, std::chrono::seconds(20)));
            return dialog.GetReturnCode();
        }),
        DriveModal<DlgLogin>([&](DlgLogin& dialog) {
            ++dialogs;
            Tev::Testing::save_screenshot(&dialog, "dialog-back");
            return int(DlgLogin::id_cancel);
        }));
    Strandview::MyCanvas& canvas = *frame->get_canvas();
    EXPECT_EQ(frame->get_status_bar()->get_pane()->get_text(), "Disconnected: " + address);
    // Nothing may come back by itself: what the events so far set going is done.
    EXPECT_TRUE(quiet());
    EXPECT_EQ(canvas.get_connection_timers().connect_timer(), 0u) << "idle: nothing comes back by itself";
    EXPECT_EQ(canvas.get_connection_timers().socket_timer(), 0u);
    EXPECT_EQ(canvas.get_connection_timers().tracking_timer(), 0u);
    EXPECT_EQ(frame->get_router_choice()->GetCount(), 0u);
    Tev::Testing::save_screenshot(frame, "idle-after-cancel");
}

// The launcher's close (or the window's) as the program starts: before the
// first connect has shown the log-on dialog, and while the dialog shows.
// The frame goes with its configuration saved, and no dialog is left over a
// frame being deleted.
TEST_F(LogOn, AFrameClosedBeforeOrDuringTheFirstLogOnGoesWithItsConfiguration)
{
    connect_canvas();
    for (bool during_dialog : {false, true}) {
        SCOPED_TRACE(during_dialog ? "closed during the dialog" : "closed before the dialog");
        fs::remove_all(config_dir());
        bool dialog_seen = false;
        Tev::Testing::ModalDriver<DlgLogin> driver([&](DlgLogin* dialog) {
            dialog_seen = true;
            Tev::Testing::save_screenshot(dialog, "closed-during-log-on");
            app().get_frame()->Close(false);
        });
        ASSERT_TRUE(app().start_program("strandview"));
        if (!during_dialog)
            app().get_frame()->Close(false);
        EXPECT_TRUE(pump_until([&] { return app().get_frame() == nullptr; }, std::chrono::seconds(20)));
        EXPECT_EQ(dialog_seen, during_dialog);
        end_frame();
        // What the program's exit lets go of writes the configuration.
        app().release_program();
        EXPECT_TRUE(fs::exists(config_dir() / "localhost_6789.xml"));
    }
}

} // namespace
