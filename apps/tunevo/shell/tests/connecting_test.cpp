// Journeys through connecting on the real main frame: the fixture device
// library, the stand-in server engine in process, and the device stand-in
// (tunevo_device.py) on a pty whose path is typed into the port field, or
// on its TCP listener. Off-line mode opens an emulated session on a
// description's summary; the server's own terminal runs on a path without
// a session. Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/devices/select_summary_dialog.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/devices/session_terminal.h"
#include "apps/tunevo/server/road/tests/support/road_device.h"
#include "apps/tunevo/server/session_driver.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/file_questions.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/connect/serial_port_selector.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/html_window.h"
#include "gui/settings_editor/comp_editor_base.h"
#include "gui/settings_editor/editors_by_kind.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/settings_editor/text_editors.h"
#include "gui/spin_ctrl.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"
#include "foundation/hex_text.h"
#include "foundation/registry_manager.h"
#include "platform/registry.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "gui/connect/facilitator_dialog.h"
#include "tunevo/summary/config_summary.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/srchctrl.h>
#include <wx/tglbtn.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using PanelSettingsEditor2::SettingsEditor;
using SummaryDialog = PanelSettingsEditor2::DlgConfigSummary;
using Tev::Gui::make_wx_string;

namespace {

// Answers a message box and keeps its text.
class AnswerMessage : public wxExpectModal<wxMessageDialog> {
public:
    AnswerMessage(int answer, wxString* text) : wxExpectModal<wxMessageDialog>(answer), answer(answer), text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        if (text != nullptr)
            *text = dialog->GetMessage();
        return answer;
    }

private:
    int answer;
    wxString* text;
};

// Keeps the text of a message box that may or may not come, and cancels it.
class KeptText : public wxExpectModalBase<wxMessageDialog, KeptText> {
public:
    explicit KeptText(wxString* text) : text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text = dialog->GetMessage();
        return wxID_CANCEL;
    }

private:
    wxString* text;
};

std::string text_of(const wxString& text) { return text.utf8_string(); }

std::string screen_text(const Gui::TerminalControlBase& control)
{
    std::string text;
    for (const std::string& line : control.get_lines().get_lines())
        text += line + "\n";
    return text;
}

// A page that will not let the device go.
class RefusingPage : public Tev::Tunevo::DeviceHelpers::DisconnectQueryType {
public:
    bool may_disconnect_on_confirm(Tev::Tunevo::DeviceBase&) override
    {
        ++asked;
        return false;
    }
    bool may_disconnect(Tev::Tunevo::DeviceBase&) override { return false; }
    int asked = 0;
};

class Connecting : public FrameJourney {
protected:
    // The device stand-in with the fixture's every-kind EK100 (every setting of its
    // catalogue), or the model given, on a pty or on TCP.
    void start_device(bool pty, const std::string& model_json = std::string())
    {
        std::string model = model_json;
        if (model.empty()) {
            SharedPtr<Tev::Tunevo::LibraryManager> library(new Tev::Tunevo::LibraryManager(journey_library.c_str()));
            std::size_t readable = 0;
            model = ::Tunevo::Testing::every_kind_model(*library, readable);
            ASSERT_FALSE(model.empty());
        }
        start_device_file(pty, work.write("device.json", model).string());
    }

    // Requests of a control action seen in the stand-in's log ("rx" type 19).
    int control_requests(int action)
    {
        device_command("sync");
        int count = 0;
        for (const std::string& entry : device->lines()) {
            if (entry.rfind("rx ", 0) != 0)
                continue;
            const std::string hex = entry.substr(entry.rfind(' ') + 1);
            if (hex.size() >= 8 && hex.substr(2, 2) == "13" && std::stoi(hex.substr(hex.size() - 2), nullptr, 16) == action)
                ++count;
        }
        return count;
    }

    // Types the port as a user does, then presses Connect.
    void connect_to(const std::string& port)
    {
        type_port(port);
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    }

    // The EK100 connected over the pty, its settings shown.
    void connect_every_kind()
    {
        start_device(true);
        open();
        choose("EK100");
        connect_to(pty_path);
        ASSERT_TRUE(await_settings()) << "no settings were read";
    }

    SettingsEditor* editor() const { return find_page<SettingsEditor>(); }
    PanelSessionTermEmu* terminal() const { return find_page<PanelSessionTermEmu>(); }

    // Waits until the editor shows the device's settings; a command may
    // follow at once.
    bool await_settings()
    {
        return pump_until([&] { return editor() != nullptr && !editor()->get_editors().empty(); },
                          std::chrono::seconds(60));
    }

    template <typename Row>
    Row* row(const std::string& name) const
    {
        for (auto& each : editor()->get_editors())
            if (std::string(each->get_name().c_str()) == name)
                if (auto* found = dynamic_cast<Row*>(each.get_rep()))
                    return found;
        return nullptr;
    }

    void type_into(wxWindow* field, const std::string& text)
    {
        field->SetFocus();
        if (auto* entry = dynamic_cast<wxTextEntry*>(field))
            entry->SelectAll();
        ASSERT_TRUE(input.type(field, text));
        ASSERT_TRUE(input.key(field, WXK_TAB));
        quiet();
    }
};

} // namespace

TEST_F(Connecting, OverThePtyTheEditorAppliesAValueAndTheOffLinePagesReturn)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    EXPECT_EQ(text_of(frame->get_connect_button()->GetLabel()), "&Disconnect");
    EXPECT_FALSE(frame->get_palette()->IsEnabled());
    EXPECT_FALSE(frame->get_port_selector()->IsEnabled());
    EXPECT_FALSE(frame->get_search()->IsEnabled());
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"Setwell", "Send OS", "Terminal"}));
    // What the user typed reached the path: the root port's port setting.
    EXPECT_EQ(text_of(make_wx_string(config->get_com_port("EK100"))), pty_path);
    // The type connected as joined the favourites, one row: the library's
    // older EK100 description is a type of its own, which was not connected.
    std::vector<std::string> favourites;
    for (const auto& category : frame->get_palette()->get_categories())
        if (category->get_caption() == frame_text(FrameText::favourites))
            for (const auto& tool : category->get_tools())
                favourites.push_back(text_of(tool->get_caption()));
    EXPECT_EQ(favourites, (std::vector<std::string>{"EK100"}));
    EXPECT_EQ(text_of(make_wx_string(config->model_record("EK100").last_connect_category)), "Dataloggers");
    save_screenshot(frame, "connecting-session");

    // A value the rules refuse is red and blocks Apply; a good one shows "*".
    auto* address = row<PanelSettingsEditor2::IntegerEditor>("Pelgram Address");
    ASSERT_NE(address, nullptr);
    type_into(address->get_spin()->get_text(), "4094");
    EXPECT_FALSE(editor()->can_apply());
    EXPECT_TRUE(pump_until([&] {
        const auto& found = editor()->get_messages();
        return std::find(found.begin(), found.end(), StrAsc("Address 4094 is kept for the network's server.")) !=
               found.end();
    }));
    save_screenshot(frame, "connecting-refused-value");
    type_into(address->get_spin()->get_text(), "12");
    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "North Ridge");
    EXPECT_EQ(text_of(name->get_status_control()->GetLabel()), "*");
    EXPECT_TRUE(editor()->can_apply());
    // The first change leaves the editor alone on the notebook, and the
    // Disconnect button off until Apply or Cancel ends the session (the
    // README's words).
    EXPECT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Setwell"}; }));
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());
    save_screenshot(frame, "connecting-first-edit");

    // Apply: the stand-in holds the value, the summary reports it, and the
    // off-line pages come back.
    Tev::Testing::ModalDriver<Gui::HtmlMessageDialog> question([&](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    editor()->apply();
    EXPECT_TRUE(question.saw_dialog()) << "the device's apply question";
    std::string summary_text;
    std::string summary_title;
    bool summary_saves = false;
    Tev::Testing::ModalDriver<SummaryDialog> summary([&](SummaryDialog* box) {
        summary_title = text_of(box->GetTitle());
        summary_text = text_of(box->get_page_text());
        summary_saves = box->get_button(SummaryDialog::id_save) != nullptr &&
                        box->get_button(SummaryDialog::id_print) != nullptr;
        save_screenshot(box, "connecting-summary");
        box->EndModal(wxID_OK);
    });
    ASSERT_TRUE(idle_again());
    EXPECT_TRUE(summary.saw_dialog());
    EXPECT_FALSE(summary_title.empty()) << "the report names what happened";
    EXPECT_TRUE(summary_saves) << "the summary can be saved and printed";
    EXPECT_NE(summary_text.find("North Ridge"), std::string::npos) << summary_text;
    EXPECT_EQ(device_command("show 2", "value 2").rfind("value 2 4e6f727468205269646765", 0), 0u);
    EXPECT_GE(control_requests(1), 1) << "the commit control";
    EXPECT_EQ(text_of(frame->get_connect_button()->GetLabel()), "&Connect");
    EXPECT_TRUE(frame->get_palette()->IsEnabled());
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    save_screenshot(frame, "connecting-after-apply");
}

TEST_F(Connecting, ALocalServerOnTheLauncherToolbarIsAskedFirstAndHeldUntilTheEnd)
{
    // The launcher toolbar reports a local server in mode 1; its log-on
    // fields come with the server's security.
    PeerProcess toolbar({python_program(), "-u", TEV_SOURCE_DIR "/standins/toolbar/toolbar_standin.py"});
    const std::string listening = toolbar.wait_for("port ");
    ASSERT_FALSE(listening.empty());
    EnvGuard env;
    env.set("ToolbarPort", listening.substr(5));
    toolbar.send("answer accept Welcome 6789 1");
    ASSERT_FALSE(toolbar.wait_for("ok").empty());
    Platform::Testing::set_registry_folder(work.str() + "/registry");
    Win32::RegistryManager("Harvex", "4.7").write_uint4(3, "HXType", HKEY_LOCAL_MACHINE);
    start_device(true);
    open();
    ASSERT_TRUE(pump_until([&] {
        return frame->get_toolbar() && frame->get_toolbar()->get_state() == ToolbarCommunicator::state_registered;
    }, std::chrono::seconds(20)));
    choose("EK100");
    config->local_auth_user_name = "operator";

    // Cancel: nothing is stored and nothing starts.
    type_port(pty_path);
    std::string shown_name;
    ModalDriver<Gui::Connect::DlgLocalCommsFacilitator> cancelled([&](Gui::Connect::DlgLocalCommsFacilitator* dialog) {
        shown_name = text_of(dialog->get_logon_name());
        save_screenshot(dialog, "connecting-facilitator");
        dialog->EndModal(wxID_CANCEL);
    });
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    EXPECT_TRUE(cancelled.saw_dialog());
    EXPECT_EQ(shown_name, "operator") << "the stored log-on name is offered";
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    EXPECT_EQ(frame->get_facilitator(), nullptr);
    EXPECT_NE(text_of(make_wx_string(config->get_com_port("EK100"))), pty_path) << "the port is not stored";
    EXPECT_EQ(config->model_record("EK100").last_connect_stamp.get_count(), 0) << "no connection is stamped";

    // Bypass goes on with the connection; the log-on given is kept and the
    // dialog is held until the connection ends.
    ModalDriver<Gui::Connect::DlgLocalCommsFacilitator> bypassed([&](Gui::Connect::DlgLocalCommsFacilitator* dialog) {
        dialog->set_logon_name("field");
        dialog->set_logon_password("s3cret");
        ASSERT_TRUE(input.click(dialog->FindWindow(Gui::Connect::DlgLocalCommsFacilitator::id_bypass), wxPoint(5, 5)));
    });
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    EXPECT_TRUE(bypassed.saw_dialog());
    ASSERT_TRUE(await_settings());
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    EXPECT_NE(frame->get_facilitator(), nullptr);
    EXPECT_EQ(std::string(config->local_auth_user_name.c_str()), "field");
    EXPECT_EQ(std::string(config->local_auth_password.value.c_str()), "s3cret");
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(idle_again());
    EXPECT_EQ(frame->get_facilitator(), nullptr) << "the port goes back to the local server";
    Platform::Testing::set_registry_folder("");
}

TEST_F(Connecting, DisconnectWithChangesAsksAndFollowsTheAnswer)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Changed");

    // A page that refuses keeps the session without a question.
    {
        RefusingPage refusing;
        frame->get_current_type()->add_disconnect_client(&refusing);
        wxString asked;
        wxTEST_DIALOG(command(MyFrame::id_connect), KeptText(&asked).Optional());
        // Nothing is to follow: the wait gives a question the time to come.
        pump_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(asked.empty()) << "asked: " << text_of(asked);
        frame->get_current_type()->remove_disconnect_client(&refusing);
        EXPECT_EQ(refusing.asked, 1);
        EXPECT_EQ(frame->get_state(), MyFrame::state_session);
        ASSERT_NE(editor(), nullptr);
    }

    // Cancel keeps the session.
    wxTEST_DIALOG(command(MyFrame::id_connect), AnswerMessage(wxID_CANCEL, nullptr));
    quiet();
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    ASSERT_NE(editor(), nullptr);

    // No drops the changes with the device's cancel (action 5) and ends.
    wxString question;
    wxTEST_DIALOG(command(MyFrame::id_connect), AnswerMessage(wxID_NO, &question));
    EXPECT_EQ(text_of(question), "Device Settings have been changed but not saved.  Do you want to save them now?");
    ASSERT_TRUE(idle_again());
    EXPECT_GE(control_requests(5), 1);
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    EXPECT_NE(device_command("show 2", "value 2").rfind("value 2 4368616e676564", 0), 0u) << "nothing saved";

    // Yes saves.
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(await_settings());
    name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Saved");
    Tev::Testing::ModalDriver<SummaryDialog> summary([&](SummaryDialog* box) { box->EndModal(wxID_OK); });
    wxTEST_DIALOG(command(MyFrame::id_connect), AnswerMessage(wxID_YES, nullptr));
    ASSERT_TRUE(idle_again());
    EXPECT_TRUE(summary.saw_dialog());
    EXPECT_EQ(device_command("show 2", "value 2").rfind("value 2 5361766564", 0), 0u);
}

// Ctrl+Q with edits asks first, and Cancel means stay: the quit is
// forgotten, so a later Apply saves and the program goes on, on line and
// off. Yes to a later Ctrl+Q saves and then ends the program.
TEST_F(Connecting, ACancelledQuitIsForgottenAndApplyThenKeepsTheProgram)
{
    const auto quit = [&](int answer, wxString* asked) {
        wxTEST_DIALOG(ASSERT_TRUE(input.key(editor(), 'Q', wxMOD_CONTROL)), AnswerMessage(answer, asked));
    };
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Stayed");
    wxString asked;
    quit(wxID_CANCEL, &asked);
    EXPECT_EQ(text_of(asked), "Device Settings have been changed but not saved.  Do you want to save them now?");
    quiet();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    Tev::Testing::ModalDriver<Gui::HtmlMessageDialog> confirm(
        [](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    Tev::Testing::ModalDriver<SummaryDialog> saved([](SummaryDialog* box) { box->EndModal(wxID_OK); });
    editor()->apply();
    ASSERT_TRUE(pump_until(
        [&] { return frame == nullptr || (saved.saw_dialog() && frame->get_state() == MyFrame::state_idle); },
        std::chrono::seconds(60)));
    ASSERT_NE(frame, nullptr) << "Apply after a cancelled quit ended the program";
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(device_command("show 2", "value 2").rfind("value 2 537461796564", 0), 0u) << "the edit was saved";
    save_screenshot(frame, "quit-cancelled-then-applied");

    // Off line the same: Cancel stays, Apply shows the summary to save.
    Tev::Testing::ModalDriver<DlgSelectSummary> pick(
        [](DlgSelectSummary* dialog) { dialog->EndModal(DlgSelectSummary::id_ok); });
    choose("SE100");
    command(MyFrame::id_offline_mode);
    ASSERT_TRUE(await_settings());
    name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Bench copy");
    quit(wxID_CANCEL, nullptr);
    quiet();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get_state(), MyFrame::state_offline);
    std::string summary_text;
    Tev::Testing::ModalDriver<SummaryDialog> offline_summary([&](SummaryDialog* box) {
        summary_text = text_of(box->get_page_text());
        box->EndModal(wxID_OK);
    });
    editor()->apply();
    ASSERT_TRUE(pump_until(
        [&] {
            return frame == nullptr || (offline_summary.saw_dialog() && frame->get_state() == MyFrame::state_idle);
        },
        std::chrono::seconds(60)));
    ASSERT_NE(frame, nullptr) << "the off-line Apply after a cancelled quit ended the program";
    EXPECT_NE(summary_text.find("Bench copy"), std::string::npos) << "the edits are shown to save";
    {
        MenuOpener menus(frame);
        EXPECT_FALSE(menus.open_each().empty());
    }

    // Yes saves, then the quit goes on.
    choose("EK100");
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(await_settings());
    name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Then quit");
    // The pages are held while the save runs and then go: the key's
    // handling may not be seen.
    wxTEST_DIALOG(input.key(editor(), 'Q', wxMOD_CONTROL), AnswerMessage(wxID_YES, nullptr));
    ASSERT_TRUE(pump_until([&] { return frame == nullptr; }, std::chrono::seconds(60))) << "Yes ends the program";
    EXPECT_EQ(device_command("show 2", "value 2").rfind("value 2 5468656e2071756974", 0), 0u) << "saved first";
}

// Yes to Ctrl+Q saves first; a save the device no longer answers keeps the
// program and offers the edits, which reached no device, as their summary
// to save, instead of ending with them.
TEST_F(Connecting, AQuitWhoseSaveFailsKeepsTheProgramAndOffersTheEdits)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Not Lost");
    ASSERT_EQ(device_command("fault silent count=all type=16"), "ok fault silent count=all type=16");
    ShownSummary shown;
    auto summary = record_summary(shown, "quit-save-failed");
    // The pages are held while the save runs: the key's handling may not be seen.
    wxTEST_DIALOG(input.key(editor(), 'Q', wxMOD_CONTROL), AnswerMessage(wxID_YES, nullptr));
    ASSERT_TRUE(pump_until([&] { return frame == nullptr || summary->saw_dialog(); }, std::chrono::seconds(60)));
    ASSERT_NE(frame, nullptr) << "the program ended with the edits";
    EXPECT_NE(shown.title.find("Commit failed"), std::string::npos) << shown.title;
    EXPECT_NE(shown.text.find("Not Lost"), std::string::npos) << shown.text;
    EXPECT_TRUE(shown.saves);
    ASSERT_TRUE(idle_again());
    quiet();
    EXPECT_NE(frame, nullptr);
    EXPECT_EQ(destroyed, 0);
}

TEST_F(Connecting, ClosingWhileConnectedWaitsUntilTheServerHasRemovedThePath)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    // Kept beyond the frame, to see what the server held when it went.
    SharedPtr<Server> server = frame->get_server_ref();
    ASSERT_TRUE(server->holds_path());
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> report(
        [](Gui::Connect::DlgDeviceCommError* dialog) { dialog->EndModal(wxID_OK); });
    EXPECT_FALSE(frame->Close(false)) << "the close waits for the server";
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(destroyed, 0);
    ASSERT_TRUE(pump_until([&] { return frame == nullptr; }, std::chrono::seconds(30)))
        << "the server's report closes the frame";
    EXPECT_FALSE(server->has_root_devices()) << "the path went before the frame";
    EXPECT_FALSE(report.saw_dialog()) << "a close is no failure to report";
    server.clear();
}

// The first moment the settings show, before their pages have been laid
// out, a close or a Disconnect ends the session as it does later.
TEST_F(Connecting, ClosingOrDisconnectingTheMomentTheSettingsShowEndsTheSession)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(idle_again());
    save_screenshot(frame, "connecting-disconnected-at-once");
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));

    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(await_settings());
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> report(
        [](Gui::Connect::DlgDeviceCommError* dialog) { dialog->EndModal(wxID_OK); });
    frame->Close(false);
    ASSERT_TRUE(pump_until([&] { return frame == nullptr; }, std::chrono::seconds(30)));
    EXPECT_FALSE(report.saw_dialog());
}

TEST_F(Connecting, ASecurityCodeIsAskedForAndTheSettingsLoad)
{
    // The EK100 model with a security code of its own.
    SharedPtr<Tev::Tunevo::LibraryManager> library(new Tev::Tunevo::LibraryManager(journey_library.c_str()));
    std::size_t readable = 0;
    std::string model = ::Tunevo::Testing::every_kind_model(*library, readable);
    const std::string no_code = "\"security-code\": 0";
    ASSERT_NE(model.find(no_code), std::string::npos);
    model.replace(model.find(no_code), no_code.size(), "\"security-code\": 4321");
    start_device(true, model);
    open();
    choose("EK100");

    // Cancel ends the connection with no further report.
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> report([](Gui::Connect::DlgDeviceCommError* box) {
        box->EndModal(wxID_OK);
    });
    Tev::Testing::ModalDriver<Gui::IntEntryDialog> cancelled([&](Gui::IntEntryDialog* prompt) {
        save_screenshot(prompt, "connecting-security-code");
        prompt->EndModal(wxID_CANCEL);
    });
    connect_to(pty_path);
    ASSERT_TRUE(pump_until([&] { return cancelled.saw_dialog(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(idle_again());
    // No report is to follow the cancelled prompt: the wait gives a wrong one the time.
    pump_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(report.saw_dialog());
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    EXPECT_EQ(text_of(frame->get_connect_button()->GetLabel()), "&Connect");

    // The code given builds the path again and the settings load.
    bool asked = false;
    Tev::Testing::ModalDriver<Gui::IntEntryDialog> code([&](Gui::IntEntryDialog* prompt) {
        asked = true;
        EXPECT_EQ(prompt->get_spin()->get_max(), 65535);
        prompt->value = 4321;
        prompt->get_spin()->set_value(4321);
        prompt->EndModal(wxID_OK);
    });
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(await_settings());
    EXPECT_TRUE(asked);
    EXPECT_EQ(frame->get_security_code(), 4321);
}

// A device whose type the library has no description for, locked by a
// code: its refusal of the first read names no type, so the code is asked
// for once; with the code the device names its type, and the report says
// that it is not known, asking no second time.
TEST_F(Connecting, AnUnknownTypeBehindASecurityCodeIsNamedOnceTheCodeIsGiven)
{
    start_device_file(true, device_model_path("basic.json"));
    open();
    choose("EK100");
    int asked = 0;
    Tev::Testing::ModalDriver<Gui::IntEntryDialog> code([&](Gui::IntEntryDialog* prompt) {
        ++asked;
        prompt->value = 4321;
        prompt->get_spin()->set_value(4321);
        prompt->EndModal(wxID_OK);
    });
    std::string report;
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> box([&](Gui::Connect::DlgDeviceCommError* dialog) {
        report = text_of(dialog->get_report_window()->ToText());
        save_screenshot(dialog, "connecting-unknown-type-reported");
        dialog->EndModal(wxID_OK);
    });
    connect_to(pty_path);
    ASSERT_TRUE(pump_until([&] { return box.saw_dialog(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(idle_again());
    EXPECT_EQ(asked, 1);
    EXPECT_NE(report.find("no device description file that describes device type code 4001"), std::string::npos) << report;
    EXPECT_EQ(frame->get_security_code(), 4321);
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    EXPECT_EQ(text_of(frame->get_connect_button()->GetLabel()), "&Connect");
}

TEST_F(Connecting, OffLineModeChoosesASummaryAndAltDEndsItThoughItStartsNothingWhileIdle)
{
    // The SE100 with a second summary: the first has no label of its own.
    const std::filesystem::path library = work.path() / "library";
    std::filesystem::create_directories(library);
    const std::string fixture = TEV_SOURCE_DIR "/standins/device_library/en/v2";
    std::filesystem::create_directory_symlink(fixture + "/se100", library / "se100");
    std::ifstream original(fixture + "/se100.dd");
    std::string description((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    const std::string anchor = "<apply-message>";
    ASSERT_NE(description.find(anchor), std::string::npos);
    description.insert(description.find(anchor), "<alternative-summaries><alternative file=\"se100/summary.xml\" "
                                                 "description=\"Field defaults\"/></alternative-summaries>\n  ");
    std::ofstream(library / "se100.dd") << description;

    open(library.string());
    choose("SE100");
    // Alt+D disconnects: with nothing to end it does nothing (what a wrong
    // disconnect set going would be waiting in the loop).
    ASSERT_TRUE(input.key(frame, 'D', wxMOD_ALT));
    ASSERT_TRUE(quiet());
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"SE100"}));
    std::vector<std::string> items;
    Tev::Testing::ModalDriver<DlgSelectSummary> pick([&](DlgSelectSummary* dialog) {
        for (unsigned i = 0; i < dialog->get_choice()->GetCount(); ++i)
            items.push_back(text_of(dialog->get_choice()->GetString(i)));
        save_screenshot(dialog, "connecting-select-summary");
        dialog->get_choice()->SetSelection(1);
        dialog->EndModal(DlgSelectSummary::id_ok);
    });
    ASSERT_TRUE(input.key(frame, 'M', wxMOD_ALT));
    ASSERT_TRUE(pump_until([&] { return editor() != nullptr && !editor()->get_editors().empty(); },
                           std::chrono::seconds(20)));
    EXPECT_TRUE(pick.saw_dialog());
    EXPECT_EQ(items, (std::vector<std::string>{"SE100 field station", "Field defaults"}));
    EXPECT_EQ(frame->get_state(), MyFrame::state_offline);
    EXPECT_EQ(text_of(frame->GetTitle()), "Tunevo 2.25 - Off-line Mode");
    EXPECT_EQ(text_of(frame->get_connect_button()->GetLabel()), "&Disconnect");
    EXPECT_FALSE(frame->get_palette()->IsEnabled());
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"Setwell"})) << "no Send OS or terminal off line";
    save_screenshot(frame, "connecting-offline");

    ASSERT_TRUE(input.key(frame, 'D', wxMOD_ALT));
    ASSERT_TRUE(idle_again());
    EXPECT_EQ(text_of(frame->GetTitle()), "Tunevo 2.25");
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"SE100"}));

    // Cancelling the choice opens nothing.
    Tev::Testing::ModalDriver<DlgSelectSummary> cancel([&](DlgSelectSummary* dialog) { dialog->EndModal(DlgSelectSummary::id_cancel); });
    command(MyFrame::id_offline_mode);
    pump_until([&] { return cancel.saw_dialog(); });
    EXPECT_TRUE(cancel.saw_dialog());
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
}

TEST_F(Connecting, OffLineApplySpeaksOfNoDeviceAndLeavingWithEditsAsksFirst)
{
    open();
    choose("SE100");
    Tev::Testing::ModalDriver<DlgSelectSummary> pick([&](DlgSelectSummary* dialog) {
        dialog->EndModal(DlgSelectSummary::id_ok);
    });
    command(MyFrame::id_offline_mode);
    ASSERT_TRUE(await_settings());
    ASSERT_EQ(frame->get_state(), MyFrame::state_offline);
    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Bench copy");

    // Leaving with the edits asks first; Cancel stays.
    wxString question;
    wxTEST_DIALOG(command(MyFrame::id_connect), AnswerMessage(wxID_CANCEL, &question));
    quiet();
    EXPECT_EQ(text_of(question), "The off-line settings have been changed but not saved.  Do you want to see their "
                                 "summary to save them now?");
    EXPECT_EQ(frame->get_state(), MyFrame::state_offline);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(text_of(name->get_text()->GetValue()), "Bench copy") << "the edit is kept";
    save_screenshot(frame, "offline-edited");

    // Apply asks nothing of a device and says what is left: the summary.
    bool device_question = false;
    Tev::Testing::ModalDriver<Gui::HtmlMessageDialog> apply_message([&](Gui::HtmlMessageDialog* box) {
        device_question = true;
        box->EndModal(wxID_YES);
    });
    std::string summary_title;
    std::string summary_text;
    Tev::Testing::ModalDriver<SummaryDialog> summary([&](SummaryDialog* box) {
        summary_title = text_of(box->GetTitle());
        summary_text = text_of(box->get_page_text());
        save_screenshot(box, "offline-apply-summary");
        box->EndModal(wxID_OK);
    });
    editor()->apply();
    ASSERT_TRUE(idle_again());
    EXPECT_FALSE(device_question) << "the station's apply message is for a station";
    EXPECT_TRUE(summary.saw_dialog());
    EXPECT_EQ(summary_title, "The off-line settings are complete: save their summary to keep them.");
    EXPECT_EQ(summary_title.find("device"), std::string::npos);
    EXPECT_NE(summary_text.find("Bench copy"), std::string::npos) << summary_text;
    // A yes-or-no setting reads as the editor shows it.
    const std::size_t logging = summary_text.find("Logging Enabled");
    ASSERT_NE(logging, std::string::npos) << summary_text;
    const std::size_t value = summary_text.find("<pre>", logging) + 5;
    std::string shown = summary_text.substr(value, summary_text.find("</pre>", value) - value);
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    shown.erase(std::remove_if(shown.begin(), shown.end(), blank), shown.end());
    EXPECT_EQ(shown, "True");

    // No drops the edits and leaves.
    command(MyFrame::id_offline_mode);
    ASSERT_TRUE(await_settings());
    name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Dropped");
    wxTEST_DIALOG(command(MyFrame::id_connect), AnswerMessage(wxID_NO, nullptr));
    ASSERT_TRUE(idle_again());
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"SE100"}));
}

TEST_F(Connecting, TheTerminalSendsCapitalsHidesFramesPausesExportsAndSendsFiles)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    ASSERT_NE(terminal(), nullptr);
    ASSERT_EQ(device_command("echo terminal"), "ok echo terminal");
    PanelSessionTermEmu* page = terminal();
    auto* control = page->get_control();
    frame->get_notebook()->SetSelection(size_t(frame->get_notebook()->FindPage(page)));
    pump_until([&] { return page->IsShownOnScreen(); });
    EXPECT_TRUE(page->get_all_caps()->GetValue());
    EXPECT_FALSE(page->get_echo()->GetValue());
    EXPECT_FALSE(page->get_count()->IsShown());
    auto shown = [&] {
        std::string text = screen_text(*control);
        std::erase(text, '\n');
        return text;
    };

    // Typed keys go in capitals, and come back through the device's echo
    // (with no refresh of the editor running meanwhile).
    editor()->set_polling_enabled(false);
    pump_until([&] { return !editor()->is_polling(); }, std::chrono::seconds(10));
    // (The session takes the link over with a transaction of its own at the
    // first byte: a key typed meanwhile is refused, so each waits its echo.)
    control->SetFocus();
    ASSERT_TRUE(input.type(control, "a"));
    EXPECT_TRUE(pump_until([&] { return shown() == "A"; }, std::chrono::seconds(10))) << shown();
    ASSERT_TRUE(input.type(control, "t"));
    EXPECT_TRUE(pump_until([&] { return shown() == "AT"; }, std::chrono::seconds(10))) << shown();

    // A frame between plain bytes never reaches the screen.
    ASSERT_EQ(device_command("frame f27f0001"), "ok frame f27f0001");
    ASSERT_EQ(device_command("send 58595a"), "ok send 58595a");
    EXPECT_TRUE(pump_until([&] { return shown() == "ATXYZ"; }, std::chrono::seconds(10))) << shown();
    save_screenshot(frame, "connecting-terminal");

    // While paused nothing is shown; the resume shows it once.
    page->get_pause()->SetValue(true);
    wxCommandEvent pause(wxEVT_CHECKBOX, PanelSessionTermEmu::id_pause);
    pause.SetInt(1);
    page->GetEventHandler()->ProcessEvent(pause);
    ASSERT_EQ(device_command("send 313233"), "ok send 313233");
    // Paused, the bytes are not to show: the wait gives them the time to.
    pump_for(std::chrono::milliseconds(500));
    EXPECT_EQ(shown(), "ATXYZ");
    page->get_pause()->SetValue(false);
    pause.SetInt(0);
    page->GetEventHandler()->ProcessEvent(pause);
    EXPECT_TRUE(pump_until([&] { return shown() == "ATXYZ123"; }, std::chrono::seconds(5))) << shown();

    // The export holds exactly what arrives; its count shows; ending it
    // hides the count again.
    const std::string exported = (work.path() / "export.bin").string();
    page->toggle_export(wxString::FromUTF8(exported));
    EXPECT_EQ(text_of(page->get_export_button()->GetLabel()), "End &Export");
    ASSERT_EQ(device_command("send 00ff0d0a41"), "ok send 00ff0d0a41");
    EXPECT_TRUE(pump_until([&] { return page->get_count()->IsShown(); }, std::chrono::seconds(5)));
    EXPECT_EQ(text_of(page->get_count()->GetValue()), "Bytes Received: 5");
    page->toggle_export(wxString());
    EXPECT_EQ(text_of(page->get_export_button()->GetLabel()), "Start &Export");
    EXPECT_FALSE(page->get_count()->IsShown());
    std::ifstream in(exported, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("\x00\xff\x0d\x0a\x41", 5));

    // An export file that cannot be opened is said on the screen.
    page->toggle_export(wxString::FromUTF8((work.path() / "no-folder" / "x.bin").string()));
    EXPECT_FALSE(page->is_exporting());
    EXPECT_EQ(text_of(page->get_export_button()->GetLabel()), "Start &Export");
    EXPECT_NE(shown().find("No such file or directory"), std::string::npos) << shown();

    // A file goes in blocks of 512 bytes as it is, without the capitals.
    std::string file_bytes;
    for (int i = 0; i < 1100; ++i)
        file_bytes.push_back("abcdefghij"[i % 10]);
    const std::string sent_file = work.write("send.txt", file_bytes).string();
    device_command("echo off");
    std::size_t before = device->line_count();
    page->send_file(wxString::FromUTF8(sent_file));
    std::string arrived;
    pump_until([&] {
        arrived.clear();
        for (std::size_t i = before; i < device->lines().size(); ++i) {
            const std::string line = device->lines()[i];
            if (line.rfind("in ", 0) == 0) {
                const std::string hex = line.substr(line.rfind(' ') + 1);
                for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
                    arrived.push_back(char(std::stoi(hex.substr(at, 2), nullptr, 16)));
            }
        }
        return arrived.size() >= file_bytes.size();
    }, std::chrono::seconds(10));
    EXPECT_EQ(arrived, file_bytes);

    // Typing while a transaction runs is refused on the screen.
    editor()->refresh();
    control->SetFocus();
    ASSERT_TRUE(input.type(control, "z"));
    EXPECT_TRUE(pump_until([&] {
        return shown().find("Cannot do terminal data while transactions are active") != std::string::npos;
    }, std::chrono::seconds(5))) << shown();
}

TEST_F(Connecting, ATerminalFloodedByTheDeviceShowsTheNewestAndStillTakesKeys)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    PanelSessionTermEmu* page = terminal();
    ASSERT_NE(page, nullptr);
    frame->get_notebook()->SetSelection(size_t(frame->get_notebook()->FindPage(page)));
    editor()->set_polling_enabled(false);
    pump_until([&] { return !editor()->is_polling(); }, std::chrono::seconds(10));
    // The terminal takes the link over at its first key.
    ASSERT_EQ(device_command("echo terminal"), "ok echo terminal");
    auto* control = page->get_control();
    control->SetFocus();
    ASSERT_TRUE(input.type(control, "a"));
    ASSERT_TRUE(pump_until([&] { return screen_text(*control).find('A') != std::string::npos; },
                           std::chrono::seconds(10)));
    // 200 KB of lines, in writes of 4000 bytes, then a last line.
    std::string block;
    for (int line = 0; line < 50; ++line)
        block += std::string(78, char('a' + line % 26)) + "\r\n";
    const std::string hex = hex_text(block.data(), block.size());
    for (int i = 0; i < 50; ++i)
        device->send("send " + hex);
    device->send("send " + hex_text("THE END", 7));
    EXPECT_TRUE(pump_until([&] { return screen_text(*control).find("THE END") != std::string::npos; },
                           std::chrono::seconds(60)));
    save_screenshot(frame, "terminal-flood");
    // Keys still go and come back.
    ASSERT_TRUE(input.type(control, "z"));
    EXPECT_TRUE(pump_until([&] { return screen_text(*control).find("THE ENDZ") != std::string::npos; },
                           std::chrono::seconds(10)));
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
}

TEST_F(Connecting, ADeviceOfAnotherModelIsOfferedAndYesConnectsAsIt)
{
    // The stand-in reports the SE100 (its catalogue, no settings) while the
    // EK100 is chosen.
    start_device(true, R"({"device-type": 61, "major": 2, "minor": 0, "settings": []})");
    open();
    config->set_tcp_password("secret", "EK100");
    choose("EK100");
    wxString question;
    wxTEST_DIALOG(
        {
            connect_to(pty_path);
            pump_until([&] { return frame->get_current_type()->get_model_name() == StrUni(u"SE100"); },
                       std::chrono::seconds(60));
        },
        AnswerMessage(wxID_YES, &question));
    EXPECT_EQ(text_of(question),
              "The detected device type, SE100, is not the same as EK100.\nDo you want to connect as SE100?");
    ASSERT_TRUE(pump_until([&] { return editor() != nullptr; }, std::chrono::seconds(60)));
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    EXPECT_EQ(text_of(make_wx_string(config->get_com_port("SE100"))), pty_path);
    EXPECT_EQ(config->get_baud_rate("SE100"), config->get_baud_rate("EK100"));
    EXPECT_EQ(config->get_tcp_password("SE100"), config->get_tcp_password("EK100"));
    EXPECT_EQ(frame->get_palette()->get_current_tool(), frame->get_current_type()->get_palette_tool().get_rep());
    save_screenshot(frame, "connecting-as-other-model");
}

// Found over IP, the other model is one configured on serial ports only:
// Yes ends the connection with the new type chosen on its own serial port
// and says to choose it; the address never lands in a port field, now, on a
// Connect, or after a restart with what an older version stored.
TEST_F(Connecting, ASwitchToASerialOnlyModelFoundOverIpAsksForItsPort)
{
    start_device(false, R"({"device-type": 61, "major": 2, "minor": 0, "settings": []})");
    open();
    choose("EK100");
    ASSERT_TRUE(input.click(frame->get_ip_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->uses_ip_connection(); }));
    const std::string address = "127.0.0.1:" + std::to_string(tcp_port);
    wxString question;
    wxString said;
    wxTEST_DIALOG(
        {
            connect_to(address);
            pump_until([&] { return current_model() == "SE100" && frame->get_state() == MyFrame::state_idle; },
                       std::chrono::seconds(60));
        },
        AnswerMessage(wxID_YES, &question), AnswerMessage(wxID_OK, &said));
    EXPECT_EQ(text_of(question),
              "The detected device type, SE100, is not the same as EK100.\nDo you want to connect as SE100?");
    EXPECT_EQ(text_of(said), "The SE100 is configured through a serial port only: choose the port it is connected "
                             "to, then Connect again.");
    EXPECT_EQ(current_model(), "SE100");
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    EXPECT_FALSE(frame->uses_ip_connection());
    EXPECT_FALSE(frame->get_ip_button()->IsEnabled());
    EXPECT_EQ(text_of(frame->get_port_selector()->get_port()), "") << "no address in the port field";
    EXPECT_EQ(text_of(make_wx_string(config->get_com_port("SE100"))), "");
    EXPECT_EQ(text_of(make_wx_string(config->get_ip_address("EK100"))), address) << "the EK100 keeps its address";
    save_screenshot(frame, "switch-needs-serial-port");
    {
        MenuOpener menus(frame);
        EXPECT_FALSE(menus.open_each().empty());
    }

    // Connect with the field empty says what to give, and nothing starts.
    wxString empty_said;
    wxTEST_DIALOG(ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8))),
                  AnswerMessage(wxID_OK, &empty_said));
    EXPECT_EQ(text_of(empty_said), "Choose the port the device is connected to, then Connect.");
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);

    // An address an older version stored as the SE100's port is not shown,
    // after a restart or for another type chosen after it.
    destroy_frame();
    config->set_com_port(StrAsc(address.c_str()), "SE100");
    config->set_use_tcp(true, "SE100");
    config->last_model = "SE100";
    show_frame();
    ASSERT_TRUE(pump_until([&] { return current_model() == "SE100"; }));
    EXPECT_FALSE(frame->uses_ip_connection());
    EXPECT_EQ(text_of(frame->get_port_selector()->get_port()), "");
    choose("JX263");
    EXPECT_EQ(text_of(frame->get_port_selector()->get_port()), "");
    choose("SE100");
    type_port(address);
    wxString typed_said;
    wxTEST_DIALOG(ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8))),
                  AnswerMessage(wxID_OK, &typed_said));
    EXPECT_EQ(text_of(typed_said), address + " is a network address, not a serial port: press IP to connect over "
                                             "the network, or choose the serial port the device is connected to.");
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    save_screenshot(frame, "address-refused-as-port");
}

// The README's try-out over TCP, as a new user follows it: the device
// stand-in started with the shipped EK100 model and --tcp, the EK100
// chosen, IP pressed and the address typed; Connect gives the session, its
// settings on the editor page and the terminal beside it.
TEST_F(Connecting, TheReadmesTcpTryOutGivesTheSessionItDescribes)
{
    start_device_file(false, TEV_SOURCE_DIR "/standins/tunevo_device/models/ek100.json");
    open();
    choose("EK100");
    ASSERT_TRUE(input.click(frame->get_ip_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->uses_ip_connection(); }));
    type_port("127.0.0.1:" + std::to_string(tcp_port));
    EXPECT_EQ(connect_until([&] { return editor() != nullptr && !editor()->get_editors().empty(); }), "");
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    // Its operating system is not sent over TCP: no Send OS page.
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"Setwell", "Terminal"}));
    EXPECT_NE(row<PanelSettingsEditor2::StringEditor>("Station Name"), nullptr);
    save_screenshot(frame, "readme-tcp-try-out");
    MenuOpener menus(frame);
    EXPECT_FALSE(menus.open_each().empty());
}

// Letters typed into a number field are refused and change nothing: the
// Terminal page stays and Disconnect stays on; a real change then takes them.
TEST_F(Connecting, LettersANumberFieldRefusesKeepTheTerminalAndDisconnect)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    auto* address = row<PanelSettingsEditor2::IntegerEditor>("Pelgram Address");
    ASSERT_NE(address, nullptr);
    const wxString before = address->get_spin()->get_text()->GetValue();
    type_into(address->get_spin()->get_text(), "abc");
    // The frame's page deletion is posted: one pass of the queue has it.
    pump_until([&] { return page_titles() != std::vector<std::string>{"Setwell", "Send OS", "Terminal"}; },
               std::chrono::milliseconds(500));
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"Setwell", "Send OS", "Terminal"}));
    EXPECT_TRUE(frame->get_connect_button()->IsEnabled());
    EXPECT_FALSE(editor()->can_apply()) << "nothing to apply";
    EXPECT_EQ(address->get_spin()->get_text()->GetValue(), before);
    save_screenshot(frame, "letters-refused");
    type_into(address->get_spin()->get_text(), "12");
    EXPECT_TRUE(pump_until([&] { return page_titles() == std::vector<std::string>{"Setwell"}; }));
    EXPECT_FALSE(frame->get_connect_button()->IsEnabled());
}

// Connect with no port given says to choose one, and nothing starts.
TEST_F(Connecting, ConnectWithoutAPortSaysToChooseOne)
{
    open();
    choose("EK100");
    frame->get_port_selector()->set_port(wxString(), false);
    wxString said;
    wxTEST_DIALOG(ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8))),
                  AnswerMessage(wxID_OK, &said));
    EXPECT_EQ(text_of(said), "Choose the port the device is connected to, then Connect.");
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    EXPECT_EQ(text_of(frame->get_connect_button()->GetLabel()), "&Connect");
    EXPECT_TRUE(pump_until([&] { return focused_within(frame->get_port_selector()) != nullptr; }))
        << "the port field has the focus";
    ASSERT_TRUE(input.click(frame->get_ip_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->uses_ip_connection(); }));
    frame->get_port_selector()->set_port(wxString(), false);
    wxTEST_DIALOG(ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8))),
                  AnswerMessage(wxID_OK, &said));
    EXPECT_EQ(text_of(said), "Type the device's address (such as 192.168.1.20:6785), then Connect.");
    EXPECT_EQ(frame->get_state(), MyFrame::state_idle);
    save_screenshot(frame, "connect-without-port");
    MenuOpener menus(frame);
    EXPECT_FALSE(menus.open_each().empty());
}

// Apply while the device stops answering: the commit fails, and the
// report is the summary of the edits, which reached no device, to save.
TEST_F(Connecting, AnApplyTheDeviceNoLongerAnswersKeepsTheEditsAsASummaryToSave)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Kept Edit");
    ASSERT_EQ(device_command("fault silent count=all type=16"), "ok fault silent count=all type=16");
    Tev::Testing::ModalDriver<Gui::HtmlMessageDialog> question([&](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    std::string title;
    std::string text;
    bool saves = false;
    Tev::Testing::ModalDriver<SummaryDialog> summary([&](SummaryDialog* box) {
        title = text_of(box->GetTitle());
        text = text_of(box->get_page_text());
        saves = box->get_button(SummaryDialog::id_save) != nullptr;
        save_screenshot(box, "commit-failed-summary");
        box->EndModal(wxID_OK);
    });
    std::string report;
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> error_box([&](Gui::Connect::DlgDeviceCommError* box) {
        report = text_of(box->get_report_window()->ToText());
        box->EndModal(wxID_OK);
    });
    editor()->apply();
    EXPECT_TRUE(question.saw_dialog());
    ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(60)));
    pump_until([&] { return summary.saw_dialog() || error_box.saw_dialog(); }, std::chrono::seconds(5));
    EXPECT_TRUE(summary.saw_dialog()) << "the report was: " << report;
    EXPECT_NE(title.find("Commit failed"), std::string::npos) << title;
    EXPECT_NE(text.find("Kept Edit"), std::string::npos) << text;
    EXPECT_TRUE(saves) << "the summary can be saved";
    EXPECT_NE(device_command("show 2", "value 2").rfind("value 2 4b65707420456469", 0), 0u) << "nothing reached the device";
    save_screenshot(frame, "commit-failed-idle");
}

// Cancel with edits asks whether to apply them: Enter, the default, keeps
// them and writes nothing.
TEST_F(Connecting, CancelWithEditsDefaultsToKeepingThemUnwritten)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Not Yet");
    wxWindow* cancel = editor()->FindWindow(SettingsEditor::id_cancel);
    ASSERT_NE(cancel, nullptr);
    long style = 0;
    wxString asked;
    class Style : public wxExpectModalBase<wxMessageDialog, Style> {
    public:
        Style(long* style, wxString* text) : style(style), text(text) {}

    protected:
        int OnInvoked(wxMessageDialog* dialog) const override
        {
            *style = dialog->GetMessageDialogStyle();
            *text = dialog->GetMessage();
            return wxID_CANCEL;
        }

    private:
        long* style;
        wxString* text;
    };
    wxTEST_DIALOG(ASSERT_TRUE(input.click(cancel, wxPoint(10, 8))), Style(&style, &asked));
    EXPECT_FALSE(asked.empty());
    EXPECT_TRUE(style & wxCANCEL_DEFAULT) << "Enter answers Cancel: " << text_of(asked);
    EXPECT_FALSE(style & wxNO_DEFAULT);
    // Nothing is to follow the Cancel: the wait gives a wrong end the time.
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    EXPECT_EQ(text_of(name->get_text()->GetValue()), "Not Yet") << "the edit is kept";
    EXPECT_TRUE(editor()->can_apply());
}

TEST_F(Connecting, ADeviceOfAnotherModelRefusedEndsQuietly)
{
    start_device(true, R"({"device-type": 61, "major": 2, "minor": 0, "settings": []})");
    open();
    choose("EK100");
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> report([](Gui::Connect::DlgDeviceCommError* box) {
        box->EndModal(wxID_OK);
    });
    wxTEST_DIALOG(
        {
            connect_to(pty_path);
            pump_until([&] { return frame->get_state() == MyFrame::state_idle; }, std::chrono::seconds(60));
        },
        AnswerMessage(wxID_NO, nullptr));
    // No report is to follow: the wait gives a wrong one the time to come.
    pump_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(report.saw_dialog());
    EXPECT_EQ(current_model(), "EK100");
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
}

TEST_F(Connecting, ALinkLostWhileIdleEndsTheSessionWithTheReportAndTheServersLinkMessages)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    ::Tunevo::Testing::EngineControls engine;
    ASSERT_EQ(engine.command("link-message link_end 2 5000000000 port_closed_by_peer"), "ok");
    std::string message;
    std::string report;
    bool reported = false;
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> box([&](Gui::Connect::DlgDeviceCommError* dialog) {
        message = text_of(dialog->GetTitle());
        reported = pump_until([&] { return dialog->has_report(); }, std::chrono::seconds(10));
        report = text_of(dialog->get_report_window()->ToText());
        save_screenshot(dialog, "link-lost");
        dialog->EndModal(wxID_OK);
    });
    // Nothing is asked of the device: the session waits between requests
    // with its exchange open when the device hangs up.
    editor()->set_polling_enabled(false);
    ASSERT_EQ(device_command("hangup"), "ok hangup");
    ASSERT_TRUE(idle_again());
    EXPECT_TRUE(box.saw_dialog());
    EXPECT_EQ(message, "Device Disconnected");
    EXPECT_TRUE(reported) << report;
    EXPECT_NE(report.find("port_closed_by_peer"), std::string::npos) << report;
    EXPECT_NE(report.find("The link to the device was lost"), std::string::npos) << "the cause, not a time-out\n"
                                                                                  << report;
    EXPECT_EQ(report.find("timed out"), std::string::npos) << report;
    EXPECT_NE(report.find("Fault"), std::string::npos) << "each message says its severity\n" << report;
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    EXPECT_EQ(text_of(frame->get_connect_button()->GetLabel()), "&Connect");
    save_screenshot(frame, "link-lost-idle");
}

TEST_F(Connecting, APortThatCannotBeOpenedIsReportedWithItsCause)
{
    open();
    choose("SE100");
    const std::string port = "/dev/tunevo-no-such-port";
    std::string report;
    std::string reason;
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> box([&](Gui::Connect::DlgDeviceCommError* dialog) {
        pump_until([&] { return dialog->has_report(); }, std::chrono::seconds(10));
        report = text_of(dialog->get_report_window()->ToText());
        save_screenshot(dialog, "port-cannot-be-opened");
        dialog->EndModal(wxID_OK);
    });
    const auto started = std::chrono::steady_clock::now();
    connect_to(port);
    ASSERT_TRUE(idle_again());
    EXPECT_TRUE(box.saw_dialog());
    EXPECT_NE(report.find(port), std::string::npos) << report;
    EXPECT_NE(report.find("cannot be opened"), std::string::npos) << "the cause, not a time-out\n" << report;
    EXPECT_EQ(report.find("timed out"), std::string::npos) << report;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(25))
        << "a port that is not there is not tried again and again";
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"SE100"}));
}

// Receives what the test posts behind another event and nothing more.
class IgnoringReceiver : public Tev::EventReceiver {
public:
    void receive(SharedPtr<Tev::Event>&) override {}
};

// The lost link's report is shown outside the delivery of its event: there,
// with other events waiting behind it, the dispatcher (without nested
// delivery) would hand the report no answer while it is open.
TEST_F(Connecting, ALinkLostWithEventsWaitingBehindItStillShowsTheServersLinkMessages)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    ::Tunevo::Testing::EngineControls engine;
    ASSERT_EQ(engine.command("link-message link_end 2 5000000000 port_closed_by_peer"), "ok");
    bool reported = false;
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> box([&](Gui::Connect::DlgDeviceCommError* dialog) {
        reported = pump_until([&] { return dialog->has_report(); }, std::chrono::seconds(10));
        dialog->EndModal(wxID_OK);
    });
    editor()->set_polling_enabled(false);
    auto session = frame->get_current_type()->get_connect_session();
    ASSERT_TRUE(session);
    IgnoringReceiver behind;
    // Posted together, the two are delivered in one pass.
    (new Tev::Event(SessionDriver::event_link_lost, session.get_rep()))->post();
    (new Tev::Event(Tev::Event::register_type("ConnectingTest::behind"), &behind))->post();
    ASSERT_TRUE(idle_again());
    EXPECT_TRUE(box.saw_dialog());
    EXPECT_TRUE(reported) << "the report got no answer from the server";
}

// A link lost while an edit waits for Apply is said when it is lost: the
// session ends and the edits, which reached no device, are offered as their
// summary to save.
TEST_F(Connecting, ALinkLostWithEditsIsSaidAtOnceAndTheEditsAreOfferedToSave)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind());
    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Kept");
    ShownSummary shown;
    auto summary = record_summary(shown, "link-lost-with-edits");
    ASSERT_EQ(device_command("hangup"), "ok hangup");
    ASSERT_TRUE(pump_until([&] { return summary->saw_dialog(); }, std::chrono::seconds(30))) << "the loss is said";
    EXPECT_NE(shown.title.find("The link to the device was lost"), std::string::npos) << shown.title;
    EXPECT_NE(shown.title.find("not saved"), std::string::npos) << shown.title;
    EXPECT_NE(shown.text.find("Kept"), std::string::npos) << shown.text;
    EXPECT_TRUE(shown.saves);
    ASSERT_TRUE(idle_again());
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    {
        MenuOpener menus(frame);
        EXPECT_FALSE(menus.open_each().empty());
    }
}

TEST_F(Connecting, ADeviceOfAModelNoTypeOffersEndsWithTheReport)
{
    struct UnofferedCase {
        const char* name;
        const char* model;   // what the stand-in reports
        const char* said;
    };
    const std::vector<UnofferedCase> cases = {
        // Device type 19 is described (the ZQ100) but left out of the
        // palette.
        {"described", R"({"device-type": 19, "major": 0, "minor": 0, "settings": []})",
         "The detected device type, ZQ100, is not currently supported"},
        // No description names type 99: the settings cannot be read, and
        // the report says why.
        {"undescribed", R"({"device-type": 99, "major": 1, "minor": 0, "settings": []})",
         "There is no device description file that describes device type code 99."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_device(true, c.model);
        if (frame == nullptr) {
            open();
            choose("EK100");
        }
        std::string report;
        Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> box([&](Gui::Connect::DlgDeviceCommError* dialog) {
            report = text_of(dialog->get_report_window()->ToText());
            save_screenshot(dialog, std::string("unsupported-model-") + c.name);
            dialog->EndModal(wxID_OK);
        });
        connect_to(pty_path);
        ASSERT_TRUE(pump_until([&] { return box.saw_dialog(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(idle_again());
        EXPECT_NE(report.find(c.said), std::string::npos) << report;
        EXPECT_EQ(current_model(), "EK100");
        EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    }
}

TEST_F(Connecting, ATypeWithoutEditorOrTerminalConnectsWithNeitherPage)
{
    // The UW450 neither edits its settings nor lends its link to a terminal.
    start_device(true, R"({"device-type": 60, "major": 1, "minor": 0, "settings": []})");
    open();
    choose("UW450");
    connect_to(pty_path);
    ASSERT_TRUE(pump_until([&] {
        const auto& session = frame->get_current_type()->get_connect_session();
        return session && session->get_manager() &&
               session->get_manager()->get_state() == Tev::Tunevo::SettingsManager::state_ready;
    }, std::chrono::seconds(60)));
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    EXPECT_EQ(page_titles(), std::vector<std::string>{});
    save_screenshot(frame, "connecting-no-pages");
    // Nothing to save: Disconnect ends it at once.
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(idle_again());
    EXPECT_EQ(page_titles(), std::vector<std::string>{"UW450"});
}

TEST_F(Connecting, ADeviceThatFailsEndsWithTheReportWhileTheFrameStaysLive)
{
    start_device(true);
    open();
    choose("EK100");

    // Silence: the session tries to start for a while; the frame answers
    // meanwhile, and Disconnect ends it at once.
    ASSERT_EQ(device_command("fault silent count=all"), "ok fault silent count=all");
    connect_to(pty_path);
    int ticks = 0;
    wxTimer ticking;
    ticking.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    ticking.Start(50);
    // A wait on time itself: the ticks of these 1.5 s are counted.
    pump_for(std::chrono::milliseconds(1500));
    // A frame held up by the session's start would see one tick at most (the
    // toolkit runs a late timer once); a loaded machine may run fewer than
    // the 30 a free one does.
    EXPECT_GE(ticks, 3) << "the frame's events went on while the session started";
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(idle_again());
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
    ticking.Stop();

    struct FailingDeviceCase {
        const char* name;
        const char* fault;
        const char* said;
    };
    const std::vector<FailingDeviceCase> cases = {
        {"every answer garbled", "fault bad-signature count=all", "Communication with the device failed"},
        // The session starts; the settings are never sent.
        {"silent once the session started", "fault silent count=all type=15", "Communication with the device failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(device_command("faults clear"), "ok faults clear");
        ASSERT_EQ(device_command(c.fault).rfind("ok", 0), 0u);
        std::string report;
        Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> box([&](Gui::Connect::DlgDeviceCommError* dialog) {
            report = text_of(dialog->get_report_window()->ToText());
            save_screenshot(dialog, std::string("failing-device-") + (&c == &cases.front() ? "garbled" : "silent"));
            dialog->EndModal(wxID_OK);
        });
        ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
        ASSERT_TRUE(pump_until([&] { return box.saw_dialog(); }, std::chrono::seconds(90)));
        ASSERT_TRUE(idle_again());
        EXPECT_NE(report.find(c.said), std::string::npos) << report;
        EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
    }
}

TEST_F(Connecting, OverIpTheEditorAppliesAValue)
{
    start_device(false);
    open();
    choose("EK100");
    ASSERT_TRUE(frame->get_ip_button()->IsEnabled());
    ASSERT_TRUE(input.click(frame->get_ip_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return frame->uses_ip_connection(); }));
    EXPECT_TRUE(frame->get_tcp_password_field()->IsShown());
    std::string failure;
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> failed([&](Gui::Connect::DlgDeviceCommError* box) {
        failure = text_of(box->get_report_window()->ToText());
        box->EndModal(wxID_OK);
    });
    connect_to("127.0.0.1:" + std::to_string(tcp_port));
    ASSERT_TRUE(await_settings()) << "no settings were read over IP: " << failure;
    EXPECT_EQ(frame->get_state(), MyFrame::state_session);
    EXPECT_TRUE(config->get_use_tcp("EK100"));
    EXPECT_EQ(text_of(make_wx_string(config->get_ip_address("EK100"))), "127.0.0.1:" + std::to_string(tcp_port));
    // The controls disabled while connected keep the IP choice: the path
    // ends in the server's IP port (23), not a serial one.
    EXPECT_TRUE(frame->uses_ip_connection());
    ::Tunevo::Testing::EngineControls engine;
    EXPECT_NE(engine.command("map show").find("link_end/23/"), std::string::npos) << engine.command("map show");
    save_screenshot(frame, "over-ip");

    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    type_into(name->get_text(), "Over IP");
    Tev::Testing::ModalDriver<Gui::HtmlMessageDialog> question([&](Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    editor()->apply();
    Tev::Testing::ModalDriver<SummaryDialog> summary([&](SummaryDialog* box) { box->EndModal(wxID_OK); });
    ASSERT_TRUE(idle_again());
    EXPECT_TRUE(summary.saw_dialog());
    EXPECT_EQ(device_command("show 2", "value 2").rfind("value 2 4f766572204950", 0), 0u);
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"EK100", "Send OS"}));
}

namespace {

class PathCreated : public EventReceiver {
public:
    void receive(SharedPtr<Event>& event) override
    {
        if (event->get_type() == Server::ev_path_created)
            ++count;
    }
    int count = 0;
};

} // namespace

TEST_F(Connecting, TheServersTerminalSendsWhatIsTypedAndEndsOnFocusLossUnlessItKeepsRunning)
{
    start_device(true);
    open();
    choose("EK100");
    // The path to the device, without a session on it.
    type_port(pty_path);
    frame->save_connection_settings();
    PathCreated created;
    const std::vector<uint4> codes = frame->get_current_type()->get_link_codes(false);
    frame->get_server()->start_path(codes, frame->path_connection(codes), &created);
    ASSERT_TRUE(pump_until([&] { return created.count > 0; }, std::chrono::seconds(30)));
    ASSERT_EQ(device_command("echo terminal"), "ok echo terminal");

    auto* page = new PanelTermEmu(frame->get_notebook(), *frame, frame->get_server_ref(), u"link_end", false);
    frame->get_notebook()->AddPage(page, "Terminal", true);
    pump_until([&] { return page->IsShownOnScreen(); });
    TerminalControl* control = page->get_control();
    auto shown = [&] {
        std::string text = screen_text(*control);
        std::erase(text, '\n');
        return text;
    };
    EXPECT_FALSE(control->has_emulator()) << "started by the first key";
    EXPECT_TRUE(page->get_all_caps()->GetValue());
    EXPECT_FALSE(page->get_echo()->GetValue());
    ASSERT_NE(page->get_clear_button(), nullptr);

    // The first key starts the emulation; the key goes once it has started.
    control->SetFocus();
    ASSERT_TRUE(input.type(control, "at"));
    EXPECT_TRUE(pump_until([&] { return shown() == "AT"; }, std::chrono::seconds(10))) << shown();
    EXPECT_TRUE(control->is_started());
    save_screenshot(frame, "server-terminal");

    // While paused a key waits; the next key after the pause sends both.
    page->get_pause()->SetValue(true);
    wxCommandEvent pause(wxEVT_CHECKBOX, PanelTermEmu::id_pause);
    pause.SetInt(1);
    page->GetEventHandler()->ProcessEvent(pause);
    control->SetFocus();
    ASSERT_TRUE(input.type(control, "x"));
    // The key is refused: the wait gives a wrong echo the time to come.
    pump_for(std::chrono::milliseconds(500));
    EXPECT_EQ(shown(), "AT");
    EXPECT_EQ(control->get_outgoing().length(), 1u);
    page->get_pause()->SetValue(false);
    pause.SetInt(0);
    page->GetEventHandler()->ProcessEvent(pause);
    ASSERT_TRUE(input.type(control, "y"));
    EXPECT_TRUE(pump_until([&] { return shown() == "ATXY"; }, std::chrono::seconds(10))) << shown();

    // The export holds what arrives; Clear empties the screen.
    const std::string exported = (work.path() / "server-export.bin").string();
    page->toggle_export(wxString::FromUTF8(exported));
    ASSERT_EQ(device_command("send 00414243"), "ok send 00414243");
    EXPECT_TRUE(pump_until([&] { return control->get_bytes_exported() == 4; }, std::chrono::seconds(10)));
    page->toggle_export(wxString());
    std::ifstream in(exported, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              std::string("\x00" "ABC", 4));
    ASSERT_TRUE(input.click(page->get_clear_button(), wxPoint(8, 8)));
    EXPECT_TRUE(pump_until([&] { return shown().empty(); }, std::chrono::seconds(5))) << shown();

    // Local echo shows a key the device does not echo.
    ASSERT_EQ(device_command("echo off"), "ok echo off");
    page->get_echo()->SetValue(true);
    wxCommandEvent echo(wxEVT_CHECKBOX, PanelTermEmu::id_echo);
    echo.SetInt(1);
    page->GetEventHandler()->ProcessEvent(echo);
    control->SetFocus();
    ASSERT_TRUE(input.type(control, "q"));
    EXPECT_TRUE(pump_until([&] { return shown() == "Q"; }, std::chrono::seconds(10))) << shown();

    // Losing the focus ends the emulation, so other work may use the device.
    ASSERT_TRUE(focus(frame->get_search()));
    EXPECT_TRUE(pump_until([&] { return !control->has_emulator(); }, std::chrono::seconds(5)));

    // A refused start is said; the next key tries again.
    ::Tunevo::Testing::EngineControls engine;
    ASSERT_EQ(engine.command("fault 268 outcome 2"), "ok");
    control->SetFocus();
    ASSERT_TRUE(input.type(control, "r"));
    EXPECT_TRUE(pump_until([&] { return shown().find("Terminal Emulation Failed") != std::string::npos; },
                           std::chrono::seconds(10)))
        << shown();
    EXPECT_FALSE(control->has_emulator());
    ASSERT_EQ(engine.command("fault 268 none"), "ok");
    ASSERT_EQ(device_command("echo terminal"), "ok echo terminal");
    control->clear();
    ASSERT_TRUE(input.type(control, "s"));
    EXPECT_TRUE(pump_until([&] { return control->is_started(); }, std::chrono::seconds(10)));
    // (the kept "R" goes with it; echo shows both, the device echoes both)
    EXPECT_TRUE(pump_until([&] { return shown().find("RSRS") != std::string::npos; }, std::chrono::seconds(10)))
        << shown();

    // A page that keeps running starts at once and keeps its emulation.
    ASSERT_TRUE(focus(frame->get_search()));
    ASSERT_TRUE(pump_until([&] { return !control->has_emulator(); }, std::chrono::seconds(5)));
    auto* running = new PanelTermEmu(frame->get_notebook(), *frame, frame->get_server_ref(), u"link_end", true);
    frame->get_notebook()->AddPage(running, "Running", true);
    EXPECT_TRUE(running->get_control()->has_emulator());
    EXPECT_TRUE(pump_until([&] { return running->get_control()->is_started(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(focus(frame->get_search()));
    quiet();
    EXPECT_TRUE(running->get_control()->has_emulator());
}

TEST_F(Connecting, TheReadmesTryItModelLoadsAsTheSe100)
{
    std::ifstream file(TEV_SOURCE_DIR "/standins/tunevo_device/models/se100.json");
    const std::string model((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(model.empty());
    start_device(true, model);
    open();
    choose("SE100");
    std::string failure;
    Tev::Testing::ModalDriver<Gui::Connect::DlgDeviceCommError> failed([&](Gui::Connect::DlgDeviceCommError* box) {
        failure = text_of(box->get_report_window()->ToText());
        box->EndModal(wxID_OK);
    });
    connect_to(pty_path);
    ASSERT_TRUE(await_settings()) << "the SE100 did not load from the try-it model: " << failure;
    EXPECT_EQ(current_model(), "SE100") << "no other model offered";
    auto* name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(text_of(name->get_text()->GetValue()), "North Ridge");
    save_screenshot(frame, "try-it-se100");

    // Read File: every value the summary changes is marked, a number too.
    auto* gain = row<PanelSettingsEditor2::FloatEditor>("Gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(text_of(gain->get_status_control()->GetLabel()), "");
    std::ofstream(work.path() / "south.xml")
        << "<?xml version=\"1.0\"?>\n<device-config device-type=\"61\" major-version=\"2\" minor-version=\"2\" "
           "model-no=\"SE100\" serial-no=\"1001\" timestamp=\"2026-01-01T00:00:00\">\n"
           "  <setting id=\"2\" name=\"Station Name\"><component name=\"Station Name\" repeat-count=\"0\">South "
           "Ridge</component></setting>\n"
           "  <setting id=\"7\" name=\"Gain\"><component name=\"Gain\" repeat-count=\"0\">2.25</component></setting>\n"
           "</device-config>\n";
    // Read File opens where the summaries' Save starts: as after a save there.
    Tev::Gui::remember_question_file(wxString::FromUTF8((work.path() / "south.xml").string().c_str()));
    Tev::Testing::ModalDriver<PanelSettingsEditor2::DlgConfigBrowser> browse(
        [&](PanelSettingsEditor2::DlgConfigBrowser* browser) {
            browser->show_summary(browser->get_list()->FindString("south.xml"), true);
            browser->EndModal(wxID_OK);
        });
    editor()->read_file();
    ASSERT_TRUE(browse.saw_dialog());
    ASSERT_TRUE(pump_until([&] { return row<PanelSettingsEditor2::FloatEditor>("Gain") != nullptr; }));
    gain = row<PanelSettingsEditor2::FloatEditor>("Gain");
    name = row<PanelSettingsEditor2::StringEditor>("Station Name");
    EXPECT_EQ(text_of(gain->get_text()->GetValue()), "2.25");
    EXPECT_EQ(text_of(gain->get_status_control()->GetLabel()), "*");
    EXPECT_EQ(text_of(name->get_status_control()->GetLabel()), "*");
    save_screenshot(frame, "try-it-se100-read-file");

    // Its apply message has no title of its own: the box is the program's.
    std::string question_title;
    Tev::Testing::ModalDriver<Gui::HtmlMessageDialog> question([&](Gui::HtmlMessageDialog* box) {
        question_title = text_of(box->GetTitle());
        save_screenshot(box, "try-it-se100-apply-question");
        box->EndModal(wxID_YES);
    });
    Tev::Testing::ModalDriver<SummaryDialog> summary([&](SummaryDialog* box) { box->EndModal(wxID_OK); });
    editor()->apply();
    ASSERT_TRUE(idle_again());
    EXPECT_TRUE(question.saw_dialog());
    EXPECT_EQ(question_title, "Tunevo 2.25");
}
