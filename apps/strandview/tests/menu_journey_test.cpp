// Journeys that open every menu of Strandview's menu bar as a user does,
// logged off (no server: the Network menu stays disabled) and logged on to
// harvex-standin's network (its routers in the Network menu). A menu's
// items are updated only when it opens, so every update handler runs in
// both states, and none may fail: a failure would show its error box.
// Screenshots of an open menu in each state go to <build>/screenshots.
#include "apps/strandview/tests/support/graph_fixture.h"

#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/menu_opener.h"

#include <wx/menu.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Strandview::MyFrame;
using Tev::Testing::pump_until;
using Tev::Testing::save_screenshot;

// Opens and closes every menu of the frame; the titles that opened. The
// screenshot shows the menu at shot_index open.
std::vector<std::string> open_menus(MyFrame* frame, const std::string& shot, std::size_t shot_index)
{
    Tev::Testing::MenuOpener menus(frame);
    return menus.open_each([&](std::size_t index) {
        if (index == shot_index)
            save_screenshot(frame, shot);
    });
}

using StrandviewMenus = Strandview::Testing::StrandviewTest;
using StrandviewMenusLoggedOn = Strandview::Testing::GraphTest;

TEST_F(StrandviewMenus, EveryMenuOpensLoggedOff)
{
    ASSERT_TRUE(start());
    Tev::Testing::BoxRecorder boxes;  // a failed update would show one
    EXPECT_EQ(open_menus(frame, "logged-off-view", 1), (std::vector<std::string>{"File", "View", "Help"}))
        << "no routers: the Network menu stays disabled";
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(MyFrame::id_show_log)) << "the log window shows";
    // A failed update's box comes once its event is done.
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

TEST_F(StrandviewMenusLoggedOn, EveryMenuOpensLoggedOn)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(pump_until([&] { return frame->GetMenuBar()->IsEnabledTop(2); }, std::chrono::seconds(20)))
        << "the routers reach the Network menu";
    ASSERT_TRUE(tracked(6));
    Tev::Testing::BoxRecorder boxes;  // a failed update would show one
    EXPECT_EQ(open_menus(frame, "logged-on-network", 2), (std::vector<std::string>{"File", "View", "Pelgram Network", "Help"}));
    EXPECT_EQ(frame->GetMenuBar()->GetMenu(2)->GetMenuItemCount(), 2u) << "one item a router";
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
}

} // namespace
