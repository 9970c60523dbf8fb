// Journeys through the keys a new user reaches for on Tunevo's real main
// frame: Ctrl+Q ends the program from the search field, the palette and a
// connected device's terminal page; Enter answers the device's "Confirm
// Settings Apply" box with its default (Yes), and the settings go. Every menu
// is opened in the states tested; screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/session_terminal.h"
#include "apps/tunevo/server/road/tests/support/road_device.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/settings_editor/text_editors.h"
#include "gui/tool_palette.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>
#include <wx/srchctrl.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

const std::vector<std::string> keys_menus = {"File", "Backup", "Options", "Help"};

class TunevoKeys : public FrameJourney {
protected:
    void open_menus(const std::string& shot)
    {
        save_screenshot(frame, shot);
        MenuOpener menus(frame);
        EXPECT_EQ(menus.open_each(), keys_menus) << shot;
    }

    PanelSettingsEditor2::SettingsEditor* editor() const { return find_page<PanelSettingsEditor2::SettingsEditor>(); }

    // Ctrl+Q typed into the window; true once the frame has gone.
    bool quit_from(wxWindow* window)
    {
        const int before = destroyed;
        // A search field hands the focus to its entry, which focus() does not count.
        if (!focus(window)) {
            window->SetFocus();
            quiet();
        }
        input.key(window, 'Q', wxMOD_CONTROL);
        return pump_until([&] { return destroyed == before + 1; }, std::chrono::seconds(30));
    }
};

} // namespace

TEST_F(TunevoKeys, CtrlQEndsTheProgramFromTheSearchFieldAndThePalette)
{
    open();
    choose("KV2700");
    ASSERT_TRUE(input.type(frame->get_search(), "KV"));
    ASSERT_TRUE(quit_from(frame->get_search())) << "from the search field";

    open();
    choose("KV2700");
    ASSERT_TRUE(quit_from(frame->get_palette())) << "from the palette, which takes the arrow keys";

    // The idle frame's menus (a menu closed by a click beside the frame
    // leaves the keyboard focus off it, so they come last).
    open();
    choose("KV2700");
    open_menus("idle");
}

TEST_F(TunevoKeys, CtrlQEndsTheProgramFromAConnectedDevicesTerminal)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind_over_pty());
    auto* terminal = find_page<PanelSessionTermEmu>();
    ASSERT_NE(terminal, nullptr);
    frame->select_page(terminal);
    quiet();
    open_menus("terminal");
    // The terminal screen takes every key it is given.
    wxWindow* screen = terminal;
    for (wxWindow* child : terminal->GetChildren())
        if (child->AcceptsFocus())
            screen = child;
    ASSERT_TRUE(quit_from(screen)) << "the session ends and the program with it";
    EXPECT_EQ(frame, nullptr);
}

TEST_F(TunevoKeys, EnterAnswersConfirmSettingsApplyAndTheSettingsGo)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind_over_pty());
    auto* name = dynamic_cast<PanelSettingsEditor2::StringEditor*>([&]() -> PanelSettingsEditor2::CompEditorBase* {
        for (auto& each : editor()->get_editors())
            if (std::string(each->get_name().c_str()) == "Station Name")
                return each.get_rep();
        return nullptr;
    }());
    ASSERT_NE(name, nullptr);
    name->get_text()->SetFocus();
    name->get_text()->SelectAll();
    ASSERT_TRUE(input.type(name->get_text(), "Enter Ridge"));
    ASSERT_TRUE(input.key(name->get_text(), WXK_TAB));
    quiet();
    ASSERT_TRUE(editor()->can_apply());
    open_menus("changed");

    std::string title;
    ModalDriver<Gui::HtmlMessageDialog> question([&](Gui::HtmlMessageDialog* box) {
        quiet();
        title = box->GetTitle().utf8_string();
        save_screenshot(box, "confirm-settings-apply");
        wxWindow* focused = wxWindow::FindFocus();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(press_to_end(box, focused, WXK_RETURN));
    });
    ModalDriver<PanelSettingsEditor2::DlgConfigSummary> summary(
        [&](PanelSettingsEditor2::DlgConfigSummary* box) { box->EndModal(wxID_OK); });
    auto* apply = editor()->get_button(PanelSettingsEditor2::SettingsEditor::id_apply);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(input.click(apply, wxPoint(apply->GetSize().x / 2, apply->GetSize().y / 2)));
    ASSERT_TRUE(pump_until([&] { return question.saw_dialog(); }));
    EXPECT_EQ(title, "Confirm Settings Apply");
    ASSERT_TRUE(idle_again()) << "Enter applied the settings and the session ended";
    EXPECT_TRUE(summary.saw_dialog());
    EXPECT_EQ(device_command("show 2", "value 2").rfind("value 2 456e74657220526964676", 0), 0u);
    open_menus("applied");
}
