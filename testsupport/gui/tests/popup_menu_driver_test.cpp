// The popup driver on a real popup menu: the menu is shown and chosen from
// while the popup's call runs, the chosen item's command reaches the window
// before that call returns, and a dismissed menu sends none.
#include "testsupport/gui/popup_menu_driver.h"

#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <vector>

namespace {

using Tev::Testing::PopupMenuDriver;

enum { id_alpha = 6101, id_beta, id_gamma };

class PopupMenus : public ::testing::Test {
protected:
    PopupMenus()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "popup", wxPoint(20, 20), wxSize(300, 200));
        panel = new wxPanel(frame);
        panel->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            commands.push_back(event.GetId());
            returned_before_command = returned_before_command || popup_returned;
        });
        frame->Show();
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->IsShownOnScreen(); }));
        EXPECT_TRUE(Tev::Testing::quiet());
    }
    ~PopupMenus() override
    {
        frame->Destroy();
        Tev::Testing::quiet();
    }

    // Pops the menu up as a window's right click does; true when it was shown.
    bool pop_up()
    {
        wxMenu menu;
        menu.Append(id_alpha, "&Alpha");
        menu.AppendSeparator();
        menu.Append(id_beta, "Beta");
        menu.Enable(id_beta, false);
        menu.Append(id_gamma, "Gamma");
        popup_returned = false;
        const bool shown = panel->PopupMenu(&menu, wxPoint(30, 30));
        popup_returned = true;
        return shown;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    std::vector<int> commands;
    bool popup_returned = true;
    bool returned_before_command = false;
};

TEST_F(PopupMenus, TheChosenItemsCommandComesWithinThePopupAndADismissalSendsNone)
{
    const struct {
        int choose;
        std::vector<int> commands;
    } cases[] = {{id_alpha, {id_alpha}}, {id_gamma, {id_gamma}}, {wxID_NONE, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choose);
        commands.clear();
        bool chosen_while_shown = false;
        PopupMenuDriver driver([&](wxMenu& menu) {
            chosen_while_shown = !popup_returned && menu.FindItem(id_alpha) != nullptr;
            return c.choose;
        });
        EXPECT_TRUE(pop_up());
        EXPECT_EQ(driver.shown(), 1);
        EXPECT_TRUE(chosen_while_shown) << "the chooser came after the popup's call";
        EXPECT_EQ(commands, c.commands);
        EXPECT_FALSE(returned_before_command) << "the command came after the popup's call";
        EXPECT_TRUE(Tev::Testing::quiet());
        EXPECT_EQ(commands, c.commands) << "one command, once";
    }
}

TEST_F(PopupMenus, TheItemsAreRecordedAsShown)
{
    PopupMenuDriver driver([](wxMenu&) { return int(wxID_NONE); });
    ASSERT_TRUE(pop_up());
    const std::vector<PopupMenuDriver::Item>& items = driver.items();
    ASSERT_EQ(items.size(), 4u);
    const struct {
        int id;
        const char* label;
        bool enabled;
        bool separator;
    } expected[] = {{id_alpha, "Alpha", true, false},
                    {wxID_SEPARATOR, "-", true, true},
                    {id_beta, "Beta", false, false},
                    {id_gamma, "Gamma", true, false}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        if (!expected[i].separator) {
            EXPECT_EQ(items[i].id, expected[i].id);
        }
        EXPECT_EQ(items[i].label, expected[i].label);
        EXPECT_EQ(items[i].enabled, expected[i].enabled);
        EXPECT_EQ(items[i].separator, expected[i].separator);
    }
}

// A press that pops a menu up: the menu takes the release, and the click
// is over once the menu has closed, its command sent.
TEST_F(PopupMenus, AClickThatPopsUpAMenuEndsWithTheMenu)
{
    panel->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { pop_up(); });
    PopupMenuDriver driver([](wxMenu&) { return int(id_gamma); });
    Tev::Testing::UserInput input;
    EXPECT_TRUE(input.click(panel, wxPoint(60, 60), wxMOUSE_BTN_RIGHT));
    EXPECT_EQ(driver.shown(), 1);
    EXPECT_EQ(commands, std::vector<int>{id_gamma});
}

// A user cannot choose a disabled item, nor one the menu lacks: the test
// that asks for one fails, and the menu closes with no command.
TEST_F(PopupMenus, ADisabledOrMissingItemFailsAndSendsNothing)
{
    for (int id : {int(id_beta), 6199}) {
        SCOPED_TRACE(id);
        commands.clear();
        PopupMenuDriver driver([&](wxMenu&) { return id; });
        EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(pop_up()), "no enabled item");
        EXPECT_TRUE(commands.empty());
    }
}

} // namespace
