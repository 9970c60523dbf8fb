// Journeys that open every menu of Tunevo's menu bar as a user does, in each
// state of the frame: idle with each device type the palette offers chosen;
// connecting (the server still building the path, the address search, a
// Pelgram logger waiting for its logger); connected to the device stand-in;
// off line on each saved summary a type offers. A menu's items are updated
// only when it opens, so every update handler runs in every state, and none
// may fail. Screenshots of an open menu in each state go to
// <build>/screenshots.
#include "apps/tunevo/devices/select_summary_dialog.h"
#include "apps/tunevo/server/road/tests/support/road_device.h"
#include "apps/tunevo/server/server.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "apps/tunevo/shell/frame_strings.h"
#include "apps/tunevo/shell/main_frame.h"
#include "apps/tunevo/shell/tests/frame_journey.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/tool_palette.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/pty.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

// Without a second language there is no Language menu.
const std::vector<std::string> tunevo_menus = {"File", "Backup", "Options", "Help"};

class TunevoMenus : public FrameJourney {
protected:
    // Opens and closes every menu; the titles that opened. With a name, the
    // screenshot shows the menu at shot_index open.
    std::vector<std::string> open_menus(const std::string& shot = std::string(), std::size_t shot_index = 0)
    {
        MenuOpener menus(frame);
        return menus.open_each([&](std::size_t index) {
            if (!shot.empty() && index == shot_index)
                save_screenshot(frame, shot);
        });
    }

    // What the items showed when their menus last opened.
    bool enabled(int id) const { return frame->GetMenuBar()->IsEnabled(id); }
    bool backup_enabled() const
    {
        return enabled(MyFrame::id_back_up) || enabled(MyFrame::id_restore) || enabled(MyFrame::id_data_recovery);
    }

    // The palette's tools, each type once (favourites are second tools).
    std::vector<Gui::ToolPalette::Tool*> offered_tools() const
    {
        std::vector<Gui::ToolPalette::Tool*> tools;
        for (const auto& category : frame->get_palette()->get_categories())
            if (category->get_caption() != frame_text(FrameText::favourites))
                for (const auto& tool : category->get_tools())
                    tools.push_back(tool.get_rep());
        return tools;
    }

    // Chooses the tool's type as a click on it does.
    void choose_tool(Gui::ToolPalette::Tool* tool)
    {
        frame->get_palette()->select_tool(tool, true);
        quiet();
        ASSERT_TRUE(frame->get_current_type());
        ASSERT_EQ(frame->get_current_type()->get_palette_tool().get_rep(), tool);
    }

    bool connecting_held()
    {
        return pump_until([&] { return frame->get_server()->get_setup_state() == Server::setup_adding; });
    }

    // Disconnect, and the idle frame back.
    void disconnect()
    {
        command(MyFrame::id_connect);
        ASSERT_TRUE(idle_again());
    }

    ::Tunevo::Testing::EngineControls engine;
};

// The palette's types in shards, each a test of its own, so that a run
// through every type stays short however many types the program knows.
constexpr std::size_t type_shards = 4;

class TunevoMenusByType : public TunevoMenus, public ::testing::WithParamInterface<std::size_t> {
protected:
    std::vector<Gui::ToolPalette::Tool*> shard_tools() const
    {
        std::vector<Gui::ToolPalette::Tool*> tools;
        const auto all = offered_tools();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (i % type_shards == GetParam())
                tools.push_back(all[i]);
        return tools;
    }
};

} // namespace

TEST_P(TunevoMenusByType, EveryMenuOpensWhileIdleWithEachOfferedTypeChosen)
{
    open();
    ASSERT_GT(offered_tools().size(), 20u);
    for (Gui::ToolPalette::Tool* tool : shard_tools()) {
        const std::string model = tool->get_caption().utf8_string();
        SCOPED_TRACE(model);
        ASSERT_NO_FATAL_FAILURE(choose_tool(tool));
        // The current-series logger of the report: its Options menu open.
        const bool shot = model == "KV9 Series";
        EXPECT_EQ(open_menus(shot ? "kv9-options" : "", 2), tunevo_menus);
        EXPECT_FALSE(backup_enabled()) << "nothing to back up without a connection";
        // A greyed item says what it waits for.
        const std::string backup_label = frame->GetMenuBar()->GetLabel(MyFrame::id_back_up).utf8_string();
        if (model == "KV9 Series") {
            EXPECT_EQ(backup_label, "Back Up Datalogger... (connect to the datalogger first)");
        } else if (model == "SE100") {
            EXPECT_EQ(backup_label, "Back Up Datalogger... (for a current-series datalogger, such as the KV9 Series)");
        }
        EXPECT_TRUE(enabled(MyFrame::id_own_address));
        EXPECT_TRUE(enabled(MyFrame::id_show_categories));
        EXPECT_EQ(enabled(MyFrame::id_offline_mode), frame->get_current_type()->has_default_summaries());
    }
}

TEST_F(TunevoMenus, EveryMenuOpensWhileConnecting)
{
    PtyMaster silent;
    ASSERT_TRUE(silent.ok());
    open();
    choose("KV9 Series");
    type_port(silent.slave_path());

    // The server has not finished the path: the type has no session yet.
    ASSERT_EQ(engine.command("fault 106 drop"), "ok");
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_EQ(frame->get_state(), MyFrame::state_session);
    ASSERT_TRUE(connecting_held());
    EXPECT_EQ(open_menus("path-pending-backup", 1), tunevo_menus);
    EXPECT_FALSE(backup_enabled());
    EXPECT_FALSE(enabled(MyFrame::id_own_address));
    ASSERT_EQ(engine.command("fault 106 none"), "ok");
    ASSERT_NO_FATAL_FAILURE(disconnect());

    // The address search, its path held the same way.
    ASSERT_EQ(engine.command("fault 106 drop"), "ok");
    wxCommandEvent search(wxEVT_BUTTON, MyFrame::id_search_address);
    frame->GetEventHandler()->ProcessEvent(search);
    ASSERT_EQ(frame->get_state(), MyFrame::state_search);
    ASSERT_TRUE(connecting_held());
    EXPECT_EQ(open_menus("search-backup", 1), tunevo_menus);
    EXPECT_FALSE(backup_enabled());
    ASSERT_EQ(engine.command("fault 106 none"), "ok");
    ASSERT_NO_FATAL_FAILURE(disconnect());

    // The path done, the logger waits for its datalogger on a silent link.
    ASSERT_TRUE(input.click(frame->get_connect_button(), wxPoint(10, 8)));
    ASSERT_TRUE(pump_until([&] { return bool(frame->get_current_type()->get_connect_session()); }));
    EXPECT_EQ(open_menus("finding-backup", 1), tunevo_menus);
    EXPECT_FALSE(backup_enabled()) << "the settings are not read yet";
    ASSERT_NO_FATAL_FAILURE(disconnect());
}

TEST_F(TunevoMenus, EveryMenuOpensWhileConnected)
{
    ASSERT_NO_FATAL_FAILURE(connect_every_kind_over_pty());

    EXPECT_EQ(open_menus("connected-backup", 1), tunevo_menus);
    EXPECT_FALSE(backup_enabled()) << "the EK100 backs nothing up";
    EXPECT_FALSE(enabled(MyFrame::id_offline_mode));
    EXPECT_FALSE(enabled(MyFrame::id_store_logs));
}

TEST_P(TunevoMenusByType, EveryMenuOpensOffLineOnEachTypesSummary)
{
    open();
    std::vector<std::string> offline;
    for (Gui::ToolPalette::Tool* tool : shard_tools()) {
        const std::string model = tool->get_caption().utf8_string();
        SCOPED_TRACE(model);
        ASSERT_NO_FATAL_FAILURE(choose_tool(tool));
        // The SE100's saved summaries are the fixture's: it must go off line.
        EXPECT_TRUE(model != "SE100" || frame->get_current_type()->has_default_summaries());
        if (!frame->get_current_type()->has_default_summaries())
            continue;
        ModalDriver<DlgSelectSummary> first([](DlgSelectSummary* dialog) { dialog->EndModal(DlgSelectSummary::id_ok); });
        command(MyFrame::id_offline_mode);
        ASSERT_TRUE(pump_until([&] { return frame->get_state() == MyFrame::state_offline; })) << model;
        quiet();
        EXPECT_EQ(open_menus(offline.empty() ? "offline-options-" + std::to_string(GetParam()) : "", 2), tunevo_menus);
        EXPECT_FALSE(enabled(MyFrame::id_offline_mode));
        EXPECT_FALSE(enabled(MyFrame::id_show_categories));
        offline.push_back(model);
        ASSERT_NO_FATAL_FAILURE(disconnect());
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, TunevoMenusByType, ::testing::Range(std::size_t(0), type_shards));
