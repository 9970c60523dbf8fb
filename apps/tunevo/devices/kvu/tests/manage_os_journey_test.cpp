// A current-series logger connected as Connect does it, through the find
// page: the in-process server on the stand-in engine holds a node that
// answers configuration requests itself with the model's settings. A model
// with a Manage OS page shows it, and its Check asks the update-service
// stand-in (through the real tev-update) about the system the logger's own
// version setting names. Apply on the Datalogger page reaches the node: its
// log shows what the session sent. Screenshots of each state go to
// <build>/screenshots.
#include "apps/tunevo/devices/kvu/datalogger_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

using KvuManageOsJourney = KvuTesting::EngineNodeJourney;
using KvuTesting::has_title;

} // namespace

TEST_F(KvuManageOsJourney, AModelWithThePageShowsItUnselectedAndChecksTheLoggersSystem)
{
    ASSERT_TRUE(service.running()) << service.failure();
    host.config->auto_os_updates = false;
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    const auto titles = page_titles();
    ASSERT_TRUE(has_title(titles, "Manage OS")) << ::testing::PrintToString(titles);
    // The page takes the place of Send OS, which the description offers.
    EXPECT_FALSE(has_title(titles, "Send OS"));
    EXPECT_EQ(selected_title(), "Deployment");
    DevKvu::PanelManageOs* page = manage_os_page();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->get_page_source().to_string().find("Click <tt>Check</tt>"), std::string::npos);
    save_screenshot(frame, "kvu-connected-pages");

    // The user opens the page, presses Check and goes back to the
    // deployment notebook; Check asks about the system the logger's
    // version setting names.
    ASSERT_TRUE(DeviceTesting::show_page(notebook, std::size_t(notebook->FindPage(page)))) << "the page was not shown";
    ASSERT_TRUE(UserInput().click(page->get_check(),
                                  wxPoint(page->get_check()->GetSize().x / 2, page->get_check()->GetSize().y / 2)));
    notebook->SetSelection(0);
    ASSERT_TRUE(advance_until([&] { return !page->get_model().is_busy() &&
                                           page->get_page_source().to_string().find("Update Available") !=
                                               std::string::npos; },
                              100));
    const std::string report = page->get_page_source().to_string();
    EXPECT_NE(report.find("<h1>\nKV9\n</h1>"), std::string::npos) << report;
    EXPECT_NE(report.find("Critical!"), std::string::npos) << report;
    EXPECT_EQ(notebook->GetPageText(std::size_t(notebook->FindPage(page))), wxString::FromUTF8("Manage OS \xe2\x98\x85"));
    EXPECT_EQ(notebook->GetSelection(), notebook->FindPage(page)) << "brought forward";
    EXPECT_TRUE(page->get_update()->IsEnabled());
    save_screenshot(frame, "kvu-manage-os-report");
}

TEST_F(KvuManageOsJourney, WithAutomaticUpdatesTheCheckRunsOnceTheLoggersSettingsAreRead)
{
    ASSERT_TRUE(service.running()) << service.failure();
    host.config->auto_os_updates = true;
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    DevKvu::PanelManageOs* page = manage_os_page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(advance_until([&] { return !page->get_model().is_busy() &&
                                           page->get_page_source().to_string().find("Update Available") !=
                                               std::string::npos; },
                              100));
    EXPECT_NE(page->get_page_source().to_string().find("<h1>\nKV9\n</h1>"), std::string::npos);
    EXPECT_EQ(selected_title(), "Manage OS \xe2\x98\x85");
    save_screenshot(frame, "kvu-manage-os-auto-check");
}

TEST_F(KvuManageOsJourney, AModelWithoutThePageDoesNotShowIt)
{
    connect(DevKvu::Model::kv4700, 15, "KV4700.Std.3.0");
    const auto titles = page_titles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "Deployment");
    EXPECT_FALSE(has_title(titles, "Manage OS")) << ::testing::PrintToString(titles);
    EXPECT_EQ(manage_os_page(), nullptr);
}

// The same connection, for what the deployment notebook sends the node.
using KvuEngineJourney = KvuManageOsJourney;

TEST_F(KvuEngineJourney, ApplySendsOnlyTheChangedSettingThenCommitsAndTheSessionEnds)
{
    host.config->auto_os_updates = false;
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    // The node reports every setting of the catalogue its model was made from.
    EXPECT_EQ(type->get_connect_session()->get_manager()->get_settings().size(),
              host.library->find_catalog(63, 5)->size());
    DevKvu::Deployment* book = deployment();
    ASSERT_NE(book, nullptr);
    ASSERT_FALSE(book->get_pages().empty());
    auto* datalogger = KvuTesting::datalogger_page(book);
    ASSERT_NE(datalogger, nullptr);
    auto* station = datalogger->get_text(DevKvu::DataloggerSubPanel::id_station);
    EXPECT_EQ(station->GetValue().utf8_string(), "Ridge");
    const std::string at = router() + " 5";
    EXPECT_EQ(engine.command("pelgram tunevo-log " + at), "ok") << "reading asks for no change";

    ASSERT_TRUE(KvuTesting::type_text(station, "Ridge East"));
    ASSERT_TRUE(book->get_button(DevKvu::Deployment::id_apply)->IsEnabled());
    save_screenshot(frame, "kvu-engine-station-changed");
    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));

    // Exactly the station name (setting 2), then the commit (action 1).
    EXPECT_EQ(engine.command("pelgram tunevo-log " + at), "ok set 2, control 1");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at + " 2"), "ok " + KvuTesting::hex_of("Ridge East"));
    ASSERT_EQ(host.reports.size(), 1u) << ::testing::PrintToString(host.reasons());
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_TRUE(host.reports.front().with_summary);
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "the session ended";
    save_screenshot(frame, "kvu-engine-after-apply");
}
