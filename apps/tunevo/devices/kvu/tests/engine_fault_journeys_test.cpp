// A current-series logger connected through the find page to the engine's
// Tunevo node when the logger goes away or balks: its link lost in the
// middle of a read, a commit it refuses, a request it never answers; and a
// value changed on the logger while its settings are shown. Each ends with
// the texts of whoever follows the settings manager then (the find page
// during the first read, the deployment notebook after it), never in a
// hang. Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/datalogger_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/controls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {


// A failed first read, as the find page reports it.
const std::string first_read_failed = "Communication failed while device settings were being read";
// A failed later read, as the notebook reports it: its text 15 around the
// manager's text for failure code 3.
const std::string read_failed = "Settings cancel failure: \"Communication failed while loading settings\"";
// A commit that fails says why, and its edits go with it as a summary to save.
const std::string commit_refused = "Failed to save the setting changes.\nCommit failed: The device is unable to "
                                   "commit setting changes because of an internal system error\n";
const std::string commit_unanswered =
    "Failed to save the setting changes.\nCommit failed: Communications error occurred while committing settings\n";

class KvuEngineFaultJourney : public KvuTesting::EngineNodeJourney {
protected:
    // Room for two of the model's settings an answer: a read takes several,
    // and a link lost after the first is lost in the middle of the read.
    const std::string narrow_model = KvuTesting::node_json(63, "KV9.Std.3.0", 5, 24);

    // The node as the engine's script names it.
    std::string node() const { return router() + " 5"; }

    std::string station_shown() const
    {
        DevKvu::DataloggerSubPanel* page = KvuTesting::datalogger_page(deployment());
        if (page == nullptr)
            return "(no page)";
        return page->get_text(DevKvu::DataloggerSubPanel::id_station)->GetValue().utf8_string();
    }

    // How many PelCtrl requests the server has answered with the node's reply.
    std::size_t node_answers()
    {
        std::size_t count = 0;
        for (const std::string& line : engine.log()) {
            const std::size_t at = line.find(" 523 ");
            count += line.rfind("out ", 0) == 0 && at != std::string::npos &&
                     line.compare(at + 5 + 8, 8, "00000001") == 0;
        }
        return count;
    }

    // Presses one of the notebook's buttons, which must be on.
    void press(int button)
    {
        ASSERT_TRUE(deployment()->get_button(button)->IsEnabled());
        KvuTesting::press(*deployment(), button);
    }

    // Types a station name on the Datalogger page.
    void type_station(const std::string& name)
    {
        DevKvu::DataloggerSubPanel* page = KvuTesting::datalogger_page(deployment());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(KvuTesting::type_text(page->get_text(DevKvu::DataloggerSubPanel::id_station), name));
    }

    // Types a station name and presses Apply, answering its question Yes.
    void apply_station(const std::string& name)
    {
        type_station(name);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(deployment()->get_button(DevKvu::Deployment::id_apply)->IsEnabled());
        KvuTesting::apply_answering_yes(*deployment());
    }

    // The server tries the node a second at a time, three times, before it
    // gives up; then the session ends with that report.
    void expect_given_up(const std::string& reason, std::chrono::steady_clock::time_point asked)
    {
        until_the_end();
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        EXPECT_GE(took.count(), 2800);
        EXPECT_LT(took.count(), 15000);
        EXPECT_EQ(host.reasons(), std::vector<std::string>{reason});
        EXPECT_EQ(notebook->GetPageCount(), 0u) << "the session ended";
    }

    // Waits for the report that ends the connection.
    void until_the_end()
    {
        EXPECT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100)) << "the connection never ended";
    }

    // Connects again as the frame does after a report: a new path, then the
    // find page.
    void reconnect()
    {
        type->end_session();
        host.reports.clear();
        receiver.created = 0;
        const std::vector<uint4> link = type->get_link_codes(false);
        server->start_path(link, host.path_connection(link), &receiver);
        ASSERT_TRUE(pump_until([&] { return receiver.created > 0; }, std::chrono::seconds(30)));
        open_session();
    }
};

} // namespace

TEST_F(KvuEngineFaultJourney, ALinkLostInTheMiddleOfTheFirstReadEndsWithTheFindPagesText)
{
    host.config->auto_os_updates = false;
    prepare_node(DevKvu::Model::kv9, narrow_model);
    ASSERT_EQ(engine.command("pelgram tunevo-drop " + node() + " 1"), "ok");

    type->create_session_panels(notebook, host, server, false, StrAsc());
    until_the_end();
    ASSERT_EQ(host.reasons(), std::vector<std::string>{first_read_failed});
    EXPECT_EQ(node_answers(), 1u) << "lost after the read's first answer";
    EXPECT_FALSE(host.reports.front().with_summary);
    EXPECT_EQ(deployment(), nullptr) << "no notebook was made";
    EXPECT_EQ(engine.command("pelgram tunevo-log " + node()), "ok") << "nothing was sent to change";
    save_screenshot(frame, "kvu-engine-link-lost-first-read");
}

TEST_F(KvuEngineFaultJourney, ALinkLostInTheReadAfterFactoryDefaultsEndsWithTheManagersText)
{
    host.config->auto_os_updates = false;
    prepare_node(DevKvu::Model::kv9, narrow_model);
    open_session();
    ASSERT_NE(deployment(), nullptr);
    // The revert's answer and the first of the read again; then the link goes.
    ASSERT_EQ(engine.command("pelgram tunevo-drop " + node() + " 2"), "ok");
    const std::size_t answered = node_answers();
    press(DevKvu::Deployment::id_factory_defaults);
    EXPECT_FALSE(deployment() != nullptr && deployment()->IsEnabled()) << "disabled until the read";
    until_the_end();

    ASSERT_EQ(host.reasons(), std::vector<std::string>{read_failed});
    EXPECT_EQ(node_answers(), answered + 2) << "lost after the revert and the read's first answer";
    EXPECT_FALSE(host.reports.front().with_summary);
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "the session ended";
    EXPECT_EQ(engine.command("pelgram tunevo-log " + node()), "ok control 3");
    save_screenshot(frame, "kvu-engine-link-lost-reading-defaults");
}

TEST_F(KvuEngineFaultJourney, ARefusedCommitEndsTheSessionAndTheLoggerKeepsItsValue)
{
    host.config->auto_os_updates = false;
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    ASSERT_EQ(engine.command("pelgram tunevo-refuse " + node()), "ok");
    apply_station("Ridge East");
    until_the_end();

    ASSERT_EQ(host.reasons(), std::vector<std::string>{commit_refused});
    EXPECT_TRUE(host.reports.front().with_summary) << "the edits, to save";
    EXPECT_EQ(engine.command("pelgram tunevo-log " + node()), "ok set 2, control 1");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + node() + " 2"), "ok " + KvuTesting::hex_of("Ridge"));
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "the session ended";
    save_screenshot(frame, "kvu-engine-commit-refused");
}

TEST_F(KvuEngineFaultJourney, AnUnansweredReadEndsOnceTheServerGivesUp)
{
    host.config->auto_os_updates = false;
    prepare_node(DevKvu::Model::kv9, KvuTesting::node_json(63, "KV9.Std.3.0"));
    ASSERT_EQ(engine.command("pelgram tunevo-withhold " + node() + " 15"), "ok");
    type->create_session_panels(notebook, host, server, false, StrAsc());
    expect_given_up(first_read_failed, std::chrono::steady_clock::now());
    save_screenshot(frame, "kvu-engine-read-unanswered");
}

TEST_F(KvuEngineFaultJourney, AnUnansweredCommitOrCancelEndsOnceTheServerGivesUp)
{
    struct Row {
        const char* what;
        std::function<void()> end_session;
        std::string reason;
        const char* screenshot;
    } rows[] = {
        {"the commit", [&] { apply_station("Ridge East"); }, commit_unanswered, "kvu-engine-commit-unanswered"},
        // A cancel that fails is a failure of the session: the notebook's
        // cancel failure with the manager's text.
        {"the cancel",
         [&] {
             type_station("Ridge East");
             press(DevKvu::Deployment::id_cancel);
         },
         read_failed, "kvu-engine-cancel-unanswered"},
    };
    host.config->auto_os_updates = false;
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!host.reports.empty())
            reconnect();
        ASSERT_NE(deployment(), nullptr);
        ASSERT_EQ(engine.command("pelgram tunevo-withhold " + node() + " 19"), "ok");
        const auto asked = std::chrono::steady_clock::now();
        row.end_session();
        // While the logger keeps the control waiting the buttons stay off and
        // the window goes on drawing (a check that nothing changes for a
        // while, so a fixed time).
        pump_for(std::chrono::milliseconds(300));
        ASSERT_NE(deployment(), nullptr);
        EXPECT_FALSE(deployment()->get_button(DevKvu::Deployment::id_cancel)->IsEnabled());
        EXPECT_FALSE(deployment()->get_button(DevKvu::Deployment::id_apply)->IsEnabled());
        save_screenshot(frame, std::string(row.screenshot) + "-waiting");
        expect_given_up(row.reason, asked);
        EXPECT_EQ(engine.command("pelgram tunevo-value " + node() + " 2"), "ok " + KvuTesting::hex_of("Ridge"));
        save_screenshot(frame, row.screenshot);
    }
}

TEST_F(KvuEngineFaultJourney, AValueChangedOnTheLoggerShowsAtTheNextRead)
{
    host.config->auto_os_updates = false;
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    EXPECT_EQ(station_shown(), "Ridge");
    ASSERT_EQ(engine.command("pelgram tunevo-set " + node() + " 2 " + KvuTesting::hex_of("Summit")), "ok");

    // The Datalogger page is no status page: many refresh intervals (200 ms
    // in the description) later it still shows the value it read.
    // A check that no read comes: each step gives one 30 ms of real time to reach the page.
    for (int i = 0; i < 10; ++i) {
        clock->advance(200);
        quiet();
        pump_for(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(station_shown(), "Ridge");
    save_screenshot(frame, "kvu-engine-value-changed-unread");

    // An edit, then Cancel: the alternate cancel goes and nothing is set;
    // the session ends with the text for the edit held at the press.
    type_station("Ridge West");
    press(DevKvu::Deployment::id_cancel);
    until_the_end();
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Settings changes were cancelled and the session ended."});
    EXPECT_EQ(engine.command("pelgram tunevo-log " + node()), "ok control 5");

    // Connected again, the read finds the logger's new value.
    reconnect();
    EXPECT_EQ(station_shown(), "Summit");
    save_screenshot(frame, "kvu-engine-value-read-again");
}
