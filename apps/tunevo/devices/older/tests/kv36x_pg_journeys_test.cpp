// The KV36X-PG's deployment page on real windows, connected through the find
// page to the stand-in engine's Pelgram node: loading, port switching and
// edits, a value the address setting refuses, Apply with and without the
// logger's defaults restored first, a "No" to the apply message, Cancel, and
// a logger that lacks one of the page's settings. Screenshots go to
// <build>/screenshots; after a session's end they show the frame's report.
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/older/pg_deployment_panel.h"
#include "apps/tunevo/devices/older/kv36x.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_port_settings.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"

#include <wx/button.h>

using namespace Tev;
using namespace Tev::Testing;
using Older::DeploymentPanel;
using DeviceTesting::AnswerApply;
using DeviceTesting::KeepMessage;

namespace {

class Kv36xPgJourney : public DeviceTesting::EngineJourney {
protected:
    Kv36xPgJourney()
    {
        Older::register_older_sections();
        register_logger_pages();
    }

    // The logger's values as the node reports them; BeaconInterval, which
    // the page does not show, away from its default of 60.
    std::map<uint2, std::string> logger_values() const
    {
        return {{3, "1201"}, {4, "5"}, {5, "300 1,10 0"}, {6, "60 20,5 0"}, {7, "0"}, {8, "90"}};
    }

    // Connected to a node of the library's description; the page loaded.
    void open(const std::string& library = DeviceTesting::source_library)
    {
        use_library(library);
        bind_type(SharedPtr<Device>(new Older::DevKv36XPg));
        ASSERT_TRUE(connect_pelgram(node_json(logger_values())));
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        panel = DeviceTesting::find_page<DeploymentPanel>(notebook);
        ASSERT_NE(panel, nullptr);
        frame->Layout();
        ASSERT_TRUE(pump_until([&] { return panel->IsShownOnScreen(); }) && quiet())
            << "the deployment page was not shown";
    }
    std::string node_value(int id) { return engine.command("pelgram tunevo-value " + at() + " " + std::to_string(id)); }
    void type_serial(const std::string& text) { DeviceTesting::set_control(panel, DeploymentPanel::id_serial, text); }
    // An edit inside the port-settings panel: its interval.
    void edit_port_interval(int interval)
    {
        auto* spin = panel->get_port_settings()->get_interval();
        focus(spin->get_text());
        spin->get_text()->SetValue(wxString::Format("%d", interval));
        EXPECT_TRUE(quiet());
    }
    // Apply, answering the apply message (when it comes) with that answer;
    // how many times it was asked.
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

TEST_F(Kv36xPgJourney, ThePageLoadsAndOnlyAnAcceptedEditLeavesItAlone)
{
    open();
    const auto shown = titles();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Deployment");
    EXPECT_EQ(selected_title(), "Deployment");
    const auto logger_control = std::find(shown.begin(), shown.end(), "Logger Control");
    const auto send_os = std::find(shown.begin(), shown.end(), "Send OS");
    ASSERT_NE(logger_control, shown.end()) << ::testing::PrintToString(shown);
    ASSERT_NE(send_os, shown.end()) << ::testing::PrintToString(shown);
    EXPECT_LT(logger_control, send_os) << "Send OS follows the base's logger pages";
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "File Control"), shown.end());
    auto* os = DeviceTesting::find_page<PanelOsSend>(notebook);
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(os->get_send_baud_rate(), 19200u);
    EXPECT_EQ(os->get_instructions().to_string(), DeviceTesting::source_library + "/kv36xpg/os-instructions.html");
    EXPECT_NE(dynamic_cast<Tev::OsLoader::QrosLoader*>(os->get_loader().get_rep()), nullptr);

    EXPECT_TRUE(panel->is_loaded());
    EXPECT_EQ(panel->get_serial()->get_value(), 1201);
    EXPECT_EQ(panel->get_address()->get_value(), 5);
    EXPECT_EQ(panel->get_serial()->get_max(), 2147483647);
    EXPECT_EQ(panel->get_address()->get_min(), 1);
    EXPECT_EQ(panel->get_address()->get_max(), 4094);
    ASSERT_EQ(panel->get_port_choice()->GetCount(), 3u);
    EXPECT_EQ(panel->get_port_choice()->GetStringSelection().utf8_string(), "QR I/O Modem Enable");
    EXPECT_EQ(panel->get_port_settings()->get_interval()->get_value(), 300);
    EXPECT_FALSE(panel->get_apply()->IsEnabled());
    EXPECT_FALSE(panel->get_cancel()->IsEnabled());
    save_screenshot(frame, "kv36xpg-loaded");

    // The help follows the focus: a setting's description, the port
    // choice's text, the port panel's own help.
    auto help = [&] { return panel->get_help()->ToText().utf8_string(); };
    auto helps = [&](const std::string& text) {
        return pump_until([&] { return help().find(text) != std::string::npos; });
    };
    focus(panel->get_address()->get_text());
    EXPECT_TRUE(helps("The logger's address in the Pelgram network."));
    EXPECT_NE(help().find("The logger's address in the Pelgram network."), std::string::npos) << help();
    focus(panel->get_port_choice());
    EXPECT_TRUE(helps("Choose the port to configure."));
    EXPECT_NE(help().find("Choose the port to configure."), std::string::npos) << help();
    focus(panel->get_port_settings()->get_interval()->get_text());
    EXPECT_TRUE(helps("Verify Interval"));
    EXPECT_NE(help().find("Verify Interval"), std::string::npos) << help();
    EXPECT_EQ(help().find("serial number stamped"), std::string::npos) << help();

    // Another port: shown, nothing changed.
    DeviceTesting::set_control(panel, DeploymentPanel::id_port, "1");
    EXPECT_EQ(panel->get_port_choice()->GetStringSelection().utf8_string(), "QR I/O SDC7");
    EXPECT_EQ(panel->get_port_settings()->get_interval()->get_value(), 60);
    // A check that nothing is kept: what the choice set going has all run.
    ASSERT_TRUE(quiet());
    EXPECT_TRUE(host.kept.empty());
    EXPECT_FALSE(panel->get_apply()->IsEnabled());
    EXPECT_TRUE(host.connect_enabled);

    // An address the setting refuses: said, and nothing changes.
    std::string said;
    wxTEST_DIALOG(DeviceTesting::set_control(panel, DeploymentPanel::id_address, "4050"), KeepMessage(&said));
    EXPECT_NE(said.find("|Invalid Pelgram Address Value"), std::string::npos) << said;
    EXPECT_TRUE(host.kept.empty()) << "a refused value marks nothing";
    EXPECT_FALSE(panel->get_apply()->IsEnabled());
    EXPECT_EQ(titles(), shown);

    // An edit in the port's settings: the page alone, Connect off (the
    // frame takes the other pages away once the edit's events are through).
    edit_port_interval(120);
    ASSERT_TRUE(pump_until([&] { return !host.kept.empty() && titles() == std::vector<std::string>{"Deployment"}; }));
    EXPECT_EQ(host.kept.back(), panel);
    EXPECT_FALSE(host.connect_enabled);
    EXPECT_TRUE(panel->get_apply()->IsEnabled());
    EXPECT_TRUE(panel->get_cancel()->IsEnabled());
    // Back to the first port and again to the second: the edit is kept.
    DeviceTesting::set_control(panel, DeploymentPanel::id_port, "0");
    DeviceTesting::set_control(panel, DeploymentPanel::id_port, "1");
    EXPECT_EQ(panel->get_port_settings()->get_interval()->get_value(), 120);
    save_screenshot(frame, "kv36xpg-changed");

    // Cancel: the alternate cancel, nothing set, the cancelled text.
    DeviceTesting::press_button(panel->get_cancel());
    ASSERT_TRUE(session_ended());
    EXPECT_EQ(node_log(), "ok control 5");
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{"Setting changes were cancelled and the session ended"}));
    EXPECT_EQ(notebook->GetPageCount(), 0u);
    save_screenshot(frame, "kv36xpg-cancelled");
}

TEST_F(Kv36xPgJourney, ApplyRestoresTheDefaultsThenWritesThePagesSettingsAndCommits)
{
    open();
    type_serial("1300");
    ASSERT_TRUE(panel->get_apply()->IsEnabled());
    save_screenshot(frame, "kv36xpg-before-apply");
    EXPECT_EQ(apply(wxID_YES), 1) << "the description's apply message";
    ASSERT_TRUE(session_ended());
    // The revert, the page's five in its order, then the commit.
    EXPECT_EQ(node_log(), "ok control 3, set 3, set 4, set 5, set 6, set 7, control 1");
    ASSERT_EQ(host.reports.size(), 1u) << ::testing::PrintToString(host.reasons());
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_TRUE(host.reports.front().with_summary);
    EXPECT_EQ(node_value(3), "ok 00000514");
    EXPECT_EQ(node_value(4), "ok 0005");
    // The setting the page does not show is back at its default.
    EXPECT_EQ(node_value(8), "ok 003c");
    save_screenshot(frame, "kv36xpg-saved");
}

TEST_F(Kv36xPgJourney, WithoutDefaultsSupportTheWriteStartsAtOnce)
{
    open(library_variant("kv36xpg.dd", {{" supports-defaults=\"true\"", " supports-defaults=\"false\""}}));
    edit_port_interval(0);
    // No revert first: the question, then the write.
    EXPECT_EQ(apply(wxID_YES), 1);
    ASSERT_TRUE(session_ended());
    ASSERT_FALSE(host.reports.empty());
    EXPECT_EQ(node_log(), "ok set 3, set 4, set 5, set 6, set 7, control 1");
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_EQ(node_value(8), "ok 005a") << "the other settings keep their values";
}

TEST_F(Kv36xPgJourney, NoToTheApplyMessageGivesThePageAndConnectBack)
{
    open(library_variant("kv36xpg.dd", {{" supports-defaults=\"true\"", " supports-defaults=\"false\""}}));
    type_serial("1400");
    EXPECT_EQ(apply(wxID_NO), 1);
    // A check that nothing is sent: the stand-in is given time to hear it.
    pump_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(node_log(), "ok") << "nothing reached the logger";
    EXPECT_TRUE(panel->IsEnabled());
    EXPECT_FALSE(panel->is_committing());
    EXPECT_TRUE(host.connect_enabled);
    EXPECT_TRUE(panel->get_apply()->IsEnabled());
    save_screenshot(frame, "kv36xpg-declined");

    // Asked again, Yes saves.
    EXPECT_EQ(apply(wxID_YES), 1);
    ASSERT_TRUE(session_ended());
    EXPECT_EQ(node_log(), "ok set 3, set 4, set 5, set 6, set 7, control 1");
    EXPECT_EQ(host.reasons(), (std::vector<std::string>{"Setting changes were saved"}));
}

TEST_F(Kv36xPgJourney, ALoggerWithoutAPortSettingEndsTheSessionNamingIt)
{
    // The library's catalogue has no Hello17, so the session reads none.
    const std::string lacking = library_variant(
        "kv36xpg.dd", {{"<setting id=\"6\" name=\"Hello17\" default=\"0\">", "<!-- "},
                       {"<description>The neighbours of the QR I/O SDC7 port.</description></string>\n    </setting>",
                        " -->"}});
    use_library(lacking);
    bind_type(SharedPtr<Device>(new Older::DevKv36XPg));
    std::map<uint2, std::string> values = logger_values();
    values.erase(6);
    ASSERT_TRUE(connect_pelgram(node_json(values)));
    ASSERT_TRUE(session_ended());
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_NE(host.reports.front().reason.find("\"Hello17\""), std::string::npos) << host.reports.front().reason;
    EXPECT_EQ(notebook->GetPageCount(), 0u);
    save_screenshot(frame, "kv36xpg-missing-setting");

    // The program goes on: the type connects again once the logger has it.
    host.reports.clear();
    use_library(DeviceTesting::source_library);
    bind_type(SharedPtr<Device>(new Older::DevKv36XPg));
    build_path(false);
    add_node(node_json(logger_values()));
    type->create_session_panels(notebook, host, server, false, StrAsc());
    ASSERT_TRUE(advance_until([&] {
        return !host.reports.empty() || DeviceTesting::find_page<DeploymentPanel>(notebook) != nullptr;
    }));
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
}

TEST_F(Kv36xPgJourney, OffLineThePageLeadsTheEditorWithoutSendOs)
{
    open();
    const std::string summary_file = (work.path() / "kv36xpg.xml").string();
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
    EXPECT_EQ(selected_title(), "Deployment");
    panel = DeviceTesting::find_page<DeploymentPanel>(notebook);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->is_loaded());
    EXPECT_EQ(panel->get_serial()->get_value(), 1201);
    frame->Layout();
    save_screenshot(frame, "kv36xpg-offline");
}
