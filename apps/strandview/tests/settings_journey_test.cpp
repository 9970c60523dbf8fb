// Journeys of the node settings dialog against the stand-in server: the
// security code read from the server, an edit applied and read again, a
// refused code asked for, closing while a commit runs, the remembered
// placement and a second "Edit Settings", with a screenshot of each state.
#include "apps/strandview/tests/support/graph_fixture.h"

#include "apps/strandview/core/node_commands.h"
#include "apps/strandview/settings_dialog.h"
#include "foundation/hex_text.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/html_window.h"
#include "gui/settings_editor/editors_by_kind.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/tests/support/editor_rows.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/gui/popup_menu_driver.h"

#include <wx/display.h>
#include <wx/html/htmprint.h>
#include <wx/menu.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace Strandview;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;

std::string hex_of(const std::string& text) { return Tev::hex_text(text.data(), text.size()); }

class NodeSettings : public Strandview::Testing::GraphTest {
protected:
    void SetUp() override
    {
        const std::string model = TEV_SOURCE_DIR "/standins/tunevo_device/models/bz410.json";
        // Hilltop (7) holds the node's code; Ridge (9) holds a wrong one.
        const std::vector<std::string> script = {
            "setting Hilltop 6 0000000434333231",
            "setting Ridge 6 0000000431313131",
            "pelgram setting-hex 4094 7 Model " + hex_of("BZ410 Series"),
            "pelgram setting-hex 4094 7 PelCtrlCodes " + hex_of(" 1 15 16 "),
            "pelgram tunevo 4094 7 " + model,
            "pelgram setting-hex 4094 9 Model " + hex_of("BZ410 Series"),
            "pelgram setting-hex 4094 9 PelCtrlCodes " + hex_of(" 1 15 16 "),
            "pelgram tunevo 4094 9 " + model,
        };
        write_config();
        ASSERT_TRUE(start_tracking({}, script));
        ASSERT_TRUE(tracked(6));
    }

    SettingsDialog* edit_settings(uint2 address)
    {
        Tev::Testing::PopupMenuDriver menus([](wxMenu&) { return int(command_edit_settings); });
        wxRect rect = canvas().find_node(address)->get_window_rect();
        canvas().find_node(address)->on_right_click(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        return canvas().find_node(address)->get_settings_dialog();
    }

    static bool await_rows(SettingsDialog& dialog)
    {
        return pump_until([&] { return !dialog.get_editor()->get_editors().empty() && dialog.get_editor()->IsEnabled(); },
                          std::chrono::seconds(30));
    }

    static std::string message_of(SettingsDialog& dialog)
    {
        return Tev::Gui::make_str_asc(dialog.get_editor()->get_help()->ToText()).c_str();
    }

    static PanelSettingsEditor2::IntegerEditor* row(SettingsDialog& dialog, const std::string& name)
    {
        return PanelSettingsEditor2::Testing::find_row<PanelSettingsEditor2::IntegerEditor>(*dialog.get_editor(), name);
    }

    void type_into(wxWindow* field, const std::string& text) { PanelSettingsEditor2::Testing::type_into(input, field, text); }

    void change_net_address(SettingsDialog& dialog, const std::string& value)
    {
        auto* net = row(dialog, "Net Address");
        ASSERT_NE(net, nullptr);
        type_into(net->get_spin()->get_text(), value);
        EXPECT_TRUE(pump_until([&] { return dialog.get_button(button_apply)->IsEnabled(); }));
    }

    void press(SettingsDialog& dialog, SettingsButton id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.get_button(id));
        dialog.get_button(id)->GetEventHandler()->ProcessEvent(click);
    }
};

TEST_F(NodeSettings, AnEditAppliedReachesTheNodeAndIsReadAgain)
{
    SettingsDialog* dialog = edit_settings(7);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Tev::Gui::make_str_asc(dialog->GetTitle()), StrAsc("Settings For [7] Hilltop "));
    ASSERT_TRUE(await_rows(*dialog));
    EXPECT_EQ(dialog->get_security_code(), 4321) << "read from the server's setting 6";
    // The frame's printing serves every node's dialog.
    ASSERT_NE(frame->get_printing(), nullptr);
    EXPECT_EQ(frame->get_printing()->GetName(), "Settings Summary Printing");
    EXPECT_EQ(dialog->get_editor()->get_printer(), frame->get_printing());
    EXPECT_FALSE(dialog->get_button(button_apply)->IsEnabled());
    save_screenshot(dialog, "read");

    change_net_address(*dialog, "3");
    EXPECT_TRUE(dialog->get_button(button_apply_close)->IsEnabled());
    auto* first_manager = dialog->get_manager().get_rep();
    {
        // The device's question before it resets with the new values.
        Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> question(
            [&](Tev::Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
        press(*dialog, button_apply);
        EXPECT_TRUE(question.saw_dialog());
    }
    EXPECT_TRUE(dialog->is_commit_pending());
    EXPECT_TRUE(pump_until([&] { return message_of(*dialog).find("Settings committed successfully.") != std::string::npos; },
                           std::chrono::seconds(30)))
        << message_of(*dialog);
    EXPECT_EQ(server_reply("pelgram tunevo-value 4094 7 6"), "ok 03");
    ASSERT_TRUE(pump_until([&] { return dialog->get_manager().get_rep() != first_manager; })) << "read again";
    ASSERT_TRUE(await_rows(*dialog));
    EXPECT_NE(message_of(*dialog).find("Settings committed successfully."), std::string::npos);
    save_screenshot(dialog, "committed");
    // The focus is in the first row, and Tab goes on to the next (it once
    // left the rows for Cancel).
    PanelSettingsEditor2::SettingsEditor& editor = *dialog->get_editor();
    ASSERT_TRUE(pump_until([&] { return editor.get_editors().size() > 1 && editor.get_editors().front()->has_focus(); }))
        << "the first row has no focus";
    ASSERT_TRUE(input.key(wxWindow::FindFocus(), WXK_TAB));
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(editor.get_editors()[1]->has_focus()) << "Tab left the rows";

    // Apply && Close: saved, not read again, and the dialog goes.
    change_net_address(*dialog, "2");
    Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> again(
        [&](Tev::Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    press(*dialog, button_apply_close);
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(7)->get_settings_dialog() == nullptr; },
                           std::chrono::seconds(30)));
    EXPECT_EQ(server_reply("pelgram tunevo-value 4094 7 6"), "ok 02");
}

TEST_F(NodeSettings, ARefusedCodeIsAskedForAndTriedAgain)
{
    // Cancel leaves the dialog without a session until F5.
    auto cancel = std::make_unique<Tev::Testing::ModalDriver<Tev::Gui::IntEntryDialog>>([](Tev::Gui::IntEntryDialog* asked) {
        save_screenshot(asked, "code-asked");
        asked->EndModal(wxID_CANCEL);
    });
    SettingsDialog* dialog = edit_settings(9);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(pump_until([&] { return cancel->saw_dialog(); }, std::chrono::seconds(30)));
    // Nothing may follow the cancelled question.
    EXPECT_TRUE(quiet());
    EXPECT_EQ(dialog->get_security_code(), 1111);
    EXPECT_TRUE(dialog->get_editor()->get_editors().empty());

    Tev::Testing::ModalDriver<Tev::Gui::IntEntryDialog> answer([&](Tev::Gui::IntEntryDialog* asked) {
        asked->value = 4321;
        asked->EndModal(wxID_OK);
    });
    ASSERT_TRUE(input.key(dialog, WXK_F5));
    ASSERT_TRUE(pump_until([&] { return answer.saw_dialog(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(await_rows(*dialog));
    EXPECT_EQ(dialog->get_security_code(), 4321);
    save_screenshot(dialog, "code-accepted");
}

// Closed while a commit runs, the dialog stays in view (it once hid and
// went on with the session unseen), says it closes once the node has the
// change, offers Stop Waiting, and closes when the commit is saved.
TEST_F(NodeSettings, ClosingWhileACommitRunsStaysInViewAndClosesOnceSaved)
{
    SettingsDialog* dialog = edit_settings(7);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(await_rows(*dialog));
    change_net_address(*dialog, "3");
    // The node's answers come slowly: the commit outlasts the close.
    server_command("fault 522 delay 3000");
    Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> question(
        [&](Tev::Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
    press(*dialog, button_apply);
    EXPECT_TRUE(dialog->is_commit_pending());
    dialog->Close();
    EXPECT_TRUE(dialog->IsShown()) << "a session that goes on was hidden";
    EXPECT_TRUE(dialog->is_closing_after_commit());
    EXPECT_NE(message_of(*dialog).find("The window closes once the node has taken the change"), std::string::npos)
        << message_of(*dialog);
    auto* stop = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_STOP));
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(pump_until([&] { return stop->IsShownOnScreen(); })) << "nothing ends the wait";
    save_screenshot(dialog, "closing-after-commit");
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(7)->get_settings_dialog() == nullptr; },
                           std::chrono::seconds(30)));
    server_command("fault 522 none");
    EXPECT_EQ(server_reply("pelgram tunevo-value 4094 7 6"), "ok 03");
}

// The server stalls during Apply. The dialog's buttons go off and Stop
// Waiting comes, with the keyboard; the close box does not hide the
// session. Waited for, the commit is said to be saved; stopped (Escape),
// the dialog says it is not known whether the node took the change, keeps
// the rows and stays, Apply && Close or not, and F5 reads the node again.
// (It once had no Stop Waiting and Apply did nothing, and the change
// reached the node with nothing said.)
TEST_F(NodeSettings, AStalledApplyCanBeWaitedForOrStopped)
{
    SettingsDialog* dialog = edit_settings(7);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(await_rows(*dialog));
    auto* stop = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_STOP));
    ASSERT_NE(stop, nullptr);
    auto buttons_on = [&] {
        std::string on;
        for (int id = button_apply_close; id <= button_summary; ++id)
            on += dialog->get_button(SettingsButton(id))->IsEnabled() ? "1" : "0";
        return on;
    };
    auto apply_stalled = [&](SettingsButton button) {
        ASSERT_TRUE(server->signal(SIGSTOP));
        Tev::Testing::ModalDriver<Tev::Gui::HtmlMessageDialog> question(
            [&](Tev::Gui::HtmlMessageDialog* box) { box->EndModal(wxID_YES); });
        press(*dialog, button);
        ASSERT_TRUE(question.saw_dialog());
        ASSERT_TRUE(pump_until([&] { return stop->IsShownOnScreen() && stop->HasFocus(); }))
            << "nothing ends the wait";
        EXPECT_EQ(buttons_on(), "000000") << "buttons that do nothing while it waits";
    };

    change_net_address(*dialog, "3");
    apply_stalled(button_apply);
    save_screenshot(dialog, "stalled");
    dialog->Close();
    EXPECT_TRUE(dialog->IsShown()) << "a session that goes on was hidden";
    ASSERT_TRUE(server->signal(SIGCONT));
    EXPECT_TRUE(pump_until([&] { return message_of(*dialog).find("Settings committed successfully.") != std::string::npos; },
                           std::chrono::seconds(30)))
        << message_of(*dialog);
    EXPECT_EQ(server_reply("pelgram tunevo-value 4094 7 6"), "ok 03");
    // The close asked for during the wait closes the dialog once saved.
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(7)->get_settings_dialog() == nullptr; },
                           std::chrono::seconds(30)));

    dialog = edit_settings(7);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(await_rows(*dialog));
    stop = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_STOP));
    change_net_address(*dialog, "2");
    apply_stalled(button_apply_close);
    // The key's release meets a button gone: its effect is waited for.
    input.key(stop, WXK_ESCAPE);
    EXPECT_TRUE(pump_until([&] { return message_of(*dialog).find("Whether the node took the change is not known") !=
                                        std::string::npos; }))
        << message_of(*dialog);
    EXPECT_FALSE(stop->IsShown());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(buttons_on(), "010000") << "only Cancel, which closes";
    auto* net = row(*dialog, "Net Address");
    ASSERT_NE(net, nullptr) << "the rows went";
    EXPECT_EQ(Tev::Gui::make_str_asc(net->get_spin()->get_text()->GetValue()), StrAsc("2"));
    // A report the stop must not be followed by has nothing to wait for:
    // some time goes by.
    Tev::Testing::pump_for(std::chrono::milliseconds(300));
    EXPECT_NE(canvas().find_node(7)->get_settings_dialog(), nullptr) << "Apply && Close closed unsaved";
    save_screenshot(dialog, "stopped-waiting");

    ASSERT_TRUE(server->signal(SIGCONT));
    const auto* stopped_manager = dialog->get_manager().get_rep();
    ASSERT_TRUE(input.key(dialog, WXK_F5));
    ASSERT_TRUE(pump_until([&] { return dialog->get_manager().get_rep() != stopped_manager; }));
    ASSERT_TRUE(await_rows(*dialog));
    net = row(*dialog, "Net Address");
    ASSERT_NE(net, nullptr);
    const std::string held = server_reply("pelgram tunevo-value 4094 7 6");
    EXPECT_EQ("ok 0" + std::string(Tev::Gui::make_str_asc(net->get_spin()->get_text()->GetValue()).c_str()), held)
        << "F5 shows what the node holds";
    EXPECT_EQ(buttons_on().substr(1, 1), "1");
}

TEST_F(NodeSettings, ASecondEditSettingsRestartsTheOneDialog)
{
    SettingsDialog* dialog = edit_settings(7);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(await_rows(*dialog));
    auto* first_manager = dialog->get_manager().get_rep();
    EXPECT_EQ(edit_settings(7), dialog) << "one dialog per node";
    EXPECT_TRUE(pump_until([&] { return dialog->get_manager().get_rep() != first_manager; }));
    ASSERT_TRUE(await_rows(*dialog));

    // Enter in a field does nothing; on Cancel it cancels.
    auto* net = row(*dialog, "Net Address");
    ASSERT_NE(net, nullptr);
    net->get_spin()->get_text()->SetFocus();
    ASSERT_TRUE(input.key(net->get_spin()->get_text(), WXK_RETURN));
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(dialog->IsShown());
    dialog->get_button(button_cancel)->SetFocus();
    ASSERT_TRUE(input.key(dialog->get_button(button_cancel), WXK_RETURN));
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(7)->get_settings_dialog() == nullptr; },
                           std::chrono::seconds(30)));
}

// Back from the graph after the node changed (as another window would
// change it), the dialog reads the node again and says what changed.
TEST_F(NodeSettings, BackFromTheGraphTheNodeIsReadAgain)
{
    SettingsDialog* dialog = edit_settings(7);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(await_rows(*dialog));
    auto* net = row(*dialog, "Net Address");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(server_reply("pelgram tunevo-set 4094 7 6 07"), "ok");
    ASSERT_TRUE(Tev::Testing::focus(&canvas()));
    EXPECT_TRUE(quiet());
    ASSERT_TRUE(Tev::Testing::focus(net->get_spin()->get_text()));
    EXPECT_TRUE(pump_until([&] { return net->get_spin()->get_text()->GetValue() == wxS("7"); })) << "still the old value";
    EXPECT_TRUE(pump_until([&] { return message_of(*dialog).find("Net Address changed elsewhere") != std::string::npos; }))
        << message_of(*dialog);
    save_screenshot(dialog, "read-again");
    // What changed heads the pane while the focus moves through the rows,
    // each row's help below it, until the user edits.
    ASSERT_TRUE(Tev::Testing::focus(dialog->get_button(button_cancel)));
    ASSERT_TRUE(Tev::Testing::focus(net->get_spin()->get_text()));
    EXPECT_TRUE(quiet());
    EXPECT_NE(message_of(*dialog).find("Net Address changed elsewhere"), std::string::npos) << message_of(*dialog);
    EXPECT_NE(message_of(*dialog).find("says nothing more about this setting"), std::string::npos) << message_of(*dialog);
    change_net_address(*dialog, "3");
    EXPECT_TRUE(pump_until([&] { return message_of(*dialog).find("changed elsewhere") == std::string::npos; }))
        << message_of(*dialog);
}

TEST_F(NodeSettings, APlaceOnNoDisplayIsCentredWithItsSize)
{
    AppConfig& config = canvas().get_config();
    config.set_node_int(40000, 12, "xpos");
    config.set_node_int(40000, 12, "ypos");
    config.set_node_int(620, 12, "width");
    config.set_node_int(560, 12, "height");
    SettingsDialog* dialog = edit_settings(12);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(pump_until([&] { return dialog->IsShownOnScreen() && dialog->GetSize() == wxSize(620, 560); }))
        << dialog->GetSize().x << " x " << dialog->GetSize().y;
    const wxRect rect = dialog->GetRect();
    EXPECT_EQ(rect.width, 620);
    EXPECT_EQ(rect.height, 560);
    EXPECT_NE(wxDisplay::GetFromPoint(rect.GetTopLeft() + wxPoint(10, 10)), wxNOT_FOUND);
    EXPECT_EQ(Tev::Gui::make_str_asc(dialog->GetTitle()), StrAsc("Settings For [12] Creek "));
    save_screenshot(dialog, "centred");
}

} // namespace
