// The other PG-OS loggers on real windows, connected through the find page to
// the stand-in engine's Pelgram node: the KV17X-PG's page with its four
// ports (edits kept across port changes, the other pages gone after one),
// Apply restoring the defaults before its settings and the commit, a commit
// the logger never answers, and its off-line pages; the KV830-PG's three
// ports; the HZ731 without a logger program. Screenshots go to
// <build>/screenshots; after a session's end they show the frame's report.
#include "apps/tunevo/devices/older/older_loggers.h"
#include "apps/tunevo/devices/older/pg_deployment_panel.h"
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_port_settings.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"

#include <wx/button.h>

using namespace Tev;
using namespace Tev::Testing;
using DeviceTesting::AnswerApply;
using Older::DeploymentPanel;

namespace {

class PgOsJourney : public DeviceTesting::EngineJourney {
protected:
    PgOsJourney()
    {
        Older::register_older_sections();
        register_logger_pages();
    }

    // The family's type of that model.
    SharedPtr<Device> made(const std::string& model)
    {
        for (const auto& type : Older::make_later_older_types())
            if (type->get_model_name().to_utf8().to_string() == model)
                return type;
        ADD_FAILURE() << "no type " << model;
        return {};
    }
    // The KV17X-PG's values as the node reports them: the RS-232 port's
    // hello setting (9) first on the page; BeaconInterval (8) away from its
    // default of 60.
    std::map<uint2, std::string> kv17x_values() const
    {
        return {{3, "1701"}, {4, "7"}, {9, "120 1,10 0"}, {5, "300 1,10 0"}, {6, "60 20,5 0"}, {7, "0"}, {8, "90"}};
    }
    void open(const std::string& model, const std::map<uint2, std::string>& values,
              const std::string& library = DeviceTesting::source_library)
    {
        use_library(library);
        bind_type(made(model));
        ASSERT_TRUE(connect_pelgram(node_json(values)));
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        panel = DeviceTesting::find_page<DeploymentPanel>(notebook);
        ASSERT_NE(panel, nullptr);
        frame->Layout();
        ASSERT_TRUE(pump_until([&] { return panel->IsShownOnScreen(); }) && quiet())
            << "the deployment page was not shown";
    }
    std::string node_value(int id) { return engine.command("pelgram tunevo-value " + at() + " " + std::to_string(id)); }
    void edit_port_interval(int interval)
    {
        auto* spin = panel->get_port_settings()->get_interval();
        focus(spin->get_text());
        spin->get_text()->SetValue(wxString::Format("%d", interval));
        EXPECT_TRUE(quiet());
    }
    std::vector<std::string> port_names() const
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < panel->get_port_choice()->GetCount(); ++i)
            names.push_back(panel->get_port_choice()->GetString(i).utf8_string());
        return names;
    }
    int apply(int answer)
    {
        int asked = 0;
        wxTEST_DIALOG(
            {
                DeviceTesting::press_button(panel->get_apply());
                advance_until([&] { return asked > 0 || !host.reports.empty(); }, 100);
            },
            AnswerApply(answer, &asked));
        return asked;
    }
    bool session_ended() { return advance_until([&] { return !host.reports.empty(); }, 100); }

    DeploymentPanel* panel = nullptr;
};

} // namespace

TEST_F(PgOsJourney, TheKv17xPgPageHasFourPortsAndKeepsEditsAcrossThem)
{
    open("KV17X-PG", kv17x_values());
    const auto shown = titles();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Deployment");
    EXPECT_EQ(selected_title(), "Deployment");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Send OS"), shown.end()) << ::testing::PrintToString(shown);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "File Control"), shown.end());
    auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(os->get_send_baud_rate(), 19200u);
    EXPECT_EQ(os->get_instructions().to_string(), DeviceTesting::source_library + "/kv17xpg/os-instructions.html");
    EXPECT_NE(dynamic_cast<Tev::OsLoader::QrosLoader*>(os->get_loader().get_rep()), nullptr);

    EXPECT_TRUE(panel->is_loaded());
    EXPECT_EQ(panel->get_serial()->get_value(), 1701);
    EXPECT_EQ(panel->get_address()->get_value(), 7);
    EXPECT_EQ(port_names(),
              (std::vector<std::string>{"RS-232", "QR I/O Modem Enable", "QR I/O SDC7", "QR I/O SDC8"}));
    EXPECT_EQ(panel->get_port_choice()->GetStringSelection().utf8_string(), "RS-232");
    EXPECT_EQ(panel->get_port_settings()->get_interval()->get_value(), 120);
    EXPECT_FALSE(panel->get_apply()->IsEnabled());
    save_screenshot(frame, "kv17xpg-loaded");

    // Each port shows its own hello setting.
    const struct {
        const char* port;
        int interval;
    } ports[] = {{"1", 300}, {"2", 60}, {"0", 120}};
    for (const auto& port : ports) {
        DeviceTesting::set_control(panel, DeploymentPanel::id_port, port.port);
        EXPECT_EQ(panel->get_port_settings()->get_interval()->get_value(), port.interval) << port.port;
    }
    EXPECT_TRUE(host.kept.empty()) << "switching ports changes nothing";
    EXPECT_TRUE(host.connect_enabled);

    // An edit in the RS-232 port's settings: the page alone, Connect off (the
    // frame takes the other pages away once the edit's events are through).
    edit_port_interval(240);
    ASSERT_TRUE(pump_until([&] { return !host.kept.empty() && titles() == std::vector<std::string>{"Deployment"}; }));
    EXPECT_EQ(host.kept.back(), panel);
    EXPECT_FALSE(host.connect_enabled);
    EXPECT_TRUE(panel->get_apply()->IsEnabled());
    DeviceTesting::set_control(panel, DeploymentPanel::id_port, "3");
    EXPECT_EQ(panel->get_port_settings()->get_interval()->get_value(), 0);
    DeviceTesting::set_control(panel, DeploymentPanel::id_port, "0");
    EXPECT_EQ(panel->get_port_settings()->get_interval()->get_value(), 240) << "the edit is kept";
    save_screenshot(frame, "kv17xpg-changed");
}

TEST_F(PgOsJourney, TheKv17xPgApplyRevertsThenWritesItsSettingsAndCommits)
{
    open("KV17X-PG", kv17x_values());
    DeviceTesting::set_control(panel, DeploymentPanel::id_serial, "1800");
    ASSERT_TRUE(panel->get_apply()->IsEnabled());
    EXPECT_EQ(apply(wxID_YES), 1) << "the description's apply message";
    ASSERT_TRUE(session_ended());
    // The revert, the page's six in its order (the RS-232 port's first
    // among the ports), then the commit.
    EXPECT_EQ(node_log(), "ok control 3, set 3, set 4, set 9, set 5, set 6, set 7, control 1");
    ASSERT_EQ(host.reports.size(), 1u) << ::testing::PrintToString(host.reasons());
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_TRUE(host.reports.front().with_summary);
    EXPECT_EQ(node_value(3), "ok 00000708");
    EXPECT_EQ(node_value(4), "ok 0007");
    EXPECT_EQ(node_value(8), "ok 003c") << "the setting the page does not show is back at its default";
    save_screenshot(frame, "kv17xpg-saved");
}

TEST_F(PgOsJourney, AKv17xPgCommitTheLoggerNeverAnswersEndsTheSessionWithAText)
{
    open("KV17X-PG", kv17x_values(),
         library_variant("kv17xpg.dd", {{" supports-defaults=\"true\"", " supports-defaults=\"false\""}}));
    DeviceTesting::set_control(panel, DeploymentPanel::id_serial, "1900");
    // The next control request (the commit) goes unanswered.
    ASSERT_EQ(engine.command("pelgram tunevo-withhold " + at() + " 19"), "ok");
    EXPECT_EQ(apply(wxID_YES), 1);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 500)) << node_log();
    ASSERT_EQ(host.reports.size(), 1u) << ::testing::PrintToString(host.reasons());
    EXPECT_EQ(host.reports.front().reason, "Settings save failed and the device session has ended");
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "no page left waiting";
    EXPECT_EQ(node_value(3), "ok 000006a5") << "nothing was stored";
    frame->Layout();
    save_screenshot(frame, "kv17xpg-commit-withheld");
}

TEST_F(PgOsJourney, OffLineTheKv17xPgHasNoSendOs)
{
    open("KV17X-PG", kv17x_values());
    const std::string summary_file = (work.path() / "kv17xpg.xml").string();
    Tev::Tunevo::ConfigSummary(*type->get_connect_session()->get_manager(), false).save_file(summary_file.c_str());
    type->end_session();
    notebook->DeleteAllPages();

    type->create_session_panels(notebook, host, server, true, StrAsc(summary_file.c_str()));
    ASSERT_TRUE(pump_until([&] {
        auto* shown = DeviceTesting::find_page<DeploymentPanel>(notebook);
        return notebook->GetPageCount() == 2 && shown != nullptr && shown->is_loaded();
    }) && quiet())
        << "the off-line pages did not load";
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Setwell"}));
    panel = DeviceTesting::find_page<DeploymentPanel>(notebook);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->is_loaded());
    EXPECT_EQ(panel->get_serial()->get_value(), 1701);
    EXPECT_EQ(panel->get_port_choice()->GetCount(), 4u);
    frame->Layout();
    save_screenshot(frame, "kv17xpg-offline");
}

TEST_F(PgOsJourney, TheKv830PgPageHasTheThreeQrioPorts)
{
    open("KV830-PG", {{3, "830"}, {4, "9"}, {5, "300 1,10 0"}, {6, "60 20,5 0"}, {7, "0"}, {8, "90"}});
    EXPECT_EQ(titles().front(), "Deployment");
    EXPECT_EQ(panel->get_serial()->get_value(), 830);
    EXPECT_EQ(panel->get_address()->get_value(), 9);
    EXPECT_EQ(port_names(), (std::vector<std::string>{"QR I/O Modem Enable", "QR I/O SDC7", "QR I/O SDC8"}));
    auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(os->get_instructions().to_string(), DeviceTesting::source_library + "/kv830pg/os-instructions.html");
    DeviceTesting::set_control(panel, DeploymentPanel::id_address, "10");
    EXPECT_EQ(apply(wxID_YES), 1);
    ASSERT_TRUE(session_ended());
    EXPECT_EQ(node_log(), "ok control 3, set 3, set 4, set 5, set 6, set 7, control 1");
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{"Setting changes were saved"}));
    EXPECT_EQ(node_value(4), "ok 000a");
}

TEST_F(PgOsJourney, TheHz731HasNoLoggerProgramAndNoFileControl)
{
    use_library(DeviceTesting::source_library);
    bind_type(made("HZ731 Series"));
    ASSERT_TRUE(connect_pelgram(node_json({})));
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    const auto shown = titles();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "File Control"), shown.end()) << ::testing::PrintToString(shown);
    auto* control = DeviceTesting::find_page<PanelLoggerControl>(notebook);
    ASSERT_NE(control, nullptr) << ::testing::PrintToString(shown);
    EXPECT_EQ(control->FindWindow(PanelLoggerControl::id_send), nullptr) << "no logger-program group";
    EXPECT_EQ(control->FindWindow(PanelLoggerControl::id_retrieve), nullptr) << "no Retrieve Program";
    EXPECT_NE(control->FindWindow(PanelLoggerControl::id_set_clock), nullptr) << "the clock stays";
    show_page("Logger Control");
    save_screenshot(frame, "hz731-logger-control");
}

TEST_F(PgOsJourney, ANoToTheKv17xPgApplyMessageRestoresNothingAndGivesThePageBack)
{
    open("KV17X-PG", kv17x_values());
    DeviceTesting::set_control(panel, DeploymentPanel::id_serial, "1750");
    // The question comes before the logger is asked to restore anything.
    EXPECT_EQ(apply(wxID_NO), 1);
    // A check that nothing is sent: the stand-in is given time to hear it.
    pump_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(node_log(), "ok") << "nothing reached the logger";
    EXPECT_EQ(node_value(8), "ok 005a") << "the logger's other settings keep their values";
    EXPECT_TRUE(panel->IsEnabled());
    EXPECT_FALSE(panel->is_committing());
    EXPECT_TRUE(panel->get_apply()->IsEnabled());
    save_screenshot(frame, "kv17xpg-declined");

    // Asked again, Yes restores, writes and commits.
    EXPECT_EQ(apply(wxID_YES), 1);
    ASSERT_TRUE(session_ended());
    EXPECT_EQ(node_log(), "ok control 3, set 3, set 4, set 9, set 5, set 6, set 7, control 1");
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{"Setting changes were saved"}));
}

TEST_F(PgOsJourney, AKv17xPgRevertTheLoggerNeverAnswersEndsTheSessionWithAText)
{
    open("KV17X-PG", kv17x_values());
    DeviceTesting::set_control(panel, DeploymentPanel::id_serial, "1760");
    // The next control request (the revert) goes unanswered.
    ASSERT_EQ(engine.command("pelgram tunevo-withhold " + at() + " 19"), "ok");
    EXPECT_EQ(apply(wxID_YES), 1);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 500)) << node_log();
    ASSERT_EQ(host.reports.size(), 1u) << ::testing::PrintToString(host.reasons());
    EXPECT_EQ(host.reports.front().reason, "Settings save failed and the device session has ended");
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "no page left waiting";
    EXPECT_EQ(node_value(3), "ok 000006a5") << "nothing was stored";
    frame->Layout();
    save_screenshot(frame, "kv17xpg-revert-withheld");
}
