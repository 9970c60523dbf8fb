// The deployment notebook's buttons against a logger connected through the
// find page to the engine's node, which answers configuration requests
// itself and logs what it is asked to change: Cancel, Factory Defaults, and
// a Ports page edit that reaches the logger after Apply. Screenshots of each
// state go to <build>/screenshots. An edit the setting refuses is reported
// in the device-error dialog and the session goes on.
#include "apps/tunevo/devices/kvu/datalogger_sub_panel.h"
#include "apps/tunevo/devices/kvu/ports_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/connect/comm_error_dialog.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/modal_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::DataloggerSubPanel;
using DevKvu::Deployment;
using DevKvu::PortsSubPanel;
using Tev::Testing::ModalDriver;

namespace {

class KvuNodeDeploymentJourney : public KvuTesting::EngineNodeJourney {
protected:
    // The model's logger connected to a node of that model file, its pages
    // read from the node.
    void open(DevKvu::Model model, const std::string& json)
    {
        host.config->auto_os_updates = false;
        connect_node(model, json);
        book = deployment();
        ASSERT_NE(book, nullptr);
        ASSERT_FALSE(book->get_pages().empty());
        datalogger = KvuTesting::datalogger_page(book);
        ASSERT_NE(datalogger, nullptr);
    }
    std::string at() const { return router() + " 5"; }
    // What the node was asked to change, as "ok set 2, control 1".
    std::string node_log() { return engine.command("pelgram tunevo-log " + at()); }
    std::string node_value(int id) { return engine.command("pelgram tunevo-value " + at() + " " + std::to_string(id)); }
    bool enabled(int id) const { return book->get_button(id)->IsEnabled(); }
    std::string field(int id) const { return datalogger->get_text(id)->GetValue().utf8_string(); }
    std::string station() const { return field(DataloggerSubPanel::id_station); }
    std::string address() const
    {
        return datalogger->get_spin(DataloggerSubPanel::id_address)->get_text()->GetValue().utf8_string();
    }
    // Apply, answering the commit's question Yes, until the session ends.
    void apply()
    {
        ASSERT_TRUE(enabled(Deployment::id_apply));
        KvuTesting::apply_answering_yes(*book);
        ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    }

    Deployment* book = nullptr;
    DataloggerSubPanel* datalogger = nullptr;
};

} // namespace

TEST_F(KvuNodeDeploymentJourney, CancelSendsTheAlternateCancelAndTheNodeKeepsItsValues)
{
    open(DevKvu::Model::kv9, KvuTesting::node_json(63, "KV9.Std.3.0"));
    EXPECT_FALSE(enabled(Deployment::id_cancel)) << "nothing to cancel before an edit";
    ASSERT_TRUE(KvuTesting::type_text(datalogger->get_text(DataloggerSubPanel::id_station), "Ridge East"));
    ASSERT_TRUE(enabled(Deployment::id_cancel));
    save_screenshot(frame, "kvu-node-before-cancel");

    KvuTesting::press(*book, Deployment::id_cancel);
    EXPECT_FALSE(book->IsEnabled()) << "the panel is off while the cancel runs";
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));

    // Only the cancel control, with the alternate action: nothing was set.
    EXPECT_EQ(node_log(), "ok control 5");
    EXPECT_EQ(node_value(2), "ok " + KvuTesting::hex_of("Ridge"));
    ASSERT_EQ(host.reports.size(), 1u) << ::testing::PrintToString(host.reasons());
    // The edit held at the press is named, although the manager has
    // forgotten it by the end; no summary.
    EXPECT_EQ(host.reports.front().reason, "Settings changes were cancelled and the session ended.");
    EXPECT_FALSE(host.reports.front().with_summary);
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "the session ended";
}

TEST_F(KvuNodeDeploymentJourney, FactoryDefaultsSendsTheRevertAndThePagesShowTheDefaultsOnceReadAgain)
{
    open(DevKvu::Model::kv9, KvuTesting::node_json(63, "KV9.Std.3.0"));
    EXPECT_EQ(station(), "Ridge");
    EXPECT_EQ(address(), "5");
    ASSERT_TRUE(KvuTesting::type_text(datalogger->get_text(DataloggerSubPanel::id_station), "West"));
    save_screenshot(frame, "kvu-node-before-defaults");

    // (A screenshot here would let the node's answer in: the state is checked.)
    KvuTesting::press(*book, Deployment::id_factory_defaults);
    EXPECT_FALSE(book->IsEnabled()) << "the panel is off until the defaults are read";
    ASSERT_TRUE(advance_until([&] { return book->IsEnabled(); }, 100));
    EXPECT_EQ(node_log(), "ok control 3");
    EXPECT_TRUE(host.reports.empty()) << host.reports.front().reason;

    // The catalogue's defaults, to be stored by Apply or dropped by Cancel;
    // what the logger reports of itself stays.
    EXPECT_EQ(station(), "KV9");
    EXPECT_EQ(address(), "1");
    EXPECT_EQ(field(DataloggerSubPanel::id_serial), "1201");
    EXPECT_EQ(field(DataloggerSubPanel::id_os_version), "KV9.Std.3.0");
    EXPECT_TRUE(enabled(Deployment::id_apply));
    EXPECT_TRUE(enabled(Deployment::id_cancel));
    EXPECT_TRUE(enabled(Deployment::id_factory_defaults));
    save_screenshot(frame, "kvu-node-after-defaults");

    apply();
    EXPECT_EQ(node_log(), "ok control 3, control 1");
    EXPECT_EQ(node_value(2), "ok " + KvuTesting::hex_of("KV9"));
    ASSERT_EQ(host.reports.size(), 1u) << ::testing::PrintToString(host.reasons());
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
}

TEST_F(KvuNodeDeploymentJourney, ANeighbourRangeEditOnThePortsPageReachesTheNodeAfterApply)
{
    // RS-232 neighbours as the logger reports them.
    open(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1", 5, {}, {{409, "(1, 10) (20, 30)"}}));
    PortsSubPanel* ports = nullptr;
    for (auto* page : book->get_pages())
        if (auto* found = dynamic_cast<PortsSubPanel*>(page))
            ports = found;
    ASSERT_NE(ports, nullptr);
    wxNotebook* pages = book->get_notebook();
    ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(ports)))) << "the page was not shown";
    EXPECT_EQ(book->get_notebook()->GetPageText(std::size_t(book->get_notebook()->FindPage(ports))).utf8_string(),
              "Com Ports Settings");
    EXPECT_EQ(ports->get_port_choice()->GetStringSelection().utf8_string(), "RS-232");
    ASSERT_EQ(KvuTesting::listed_ranges(*ports), (std::vector<std::string>{"1-10", "20-30"}));

    KvuTesting::spin_to(*ports, PortsSubPanel::id_begin, 5);
    KvuTesting::spin_to(*ports, PortsSubPanel::id_end, 25);
    KvuTesting::press_range(*ports, PortsSubPanel::id_remove);
    EXPECT_EQ(KvuTesting::listed_ranges(*ports), (std::vector<std::string>{"1-4", "26-30"}));
    EXPECT_EQ(node_log(), "ok") << "nothing reaches the logger before Apply";
    save_screenshot(frame, "kvu-node-ports-range-removed");

    // The description's question first: No keeps the session and sends nothing.
    wxTEST_DIALOG(KvuTesting::press(*book, Deployment::id_apply), KvuTesting::AnswerNo());
    // A check that nothing is sent: the stand-in is given time to hear it.
    pump_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(host.reports.empty()) << "No keeps the session";
    EXPECT_EQ(node_log(), "ok");

    apply();
    // The RS-232 neighbours (setting 409) alone, then the commit.
    EXPECT_EQ(node_log(), "ok set 409, control 1");
    EXPECT_EQ(node_value(409), "ok 00010004001a001e");
    ASSERT_EQ(host.reports.size(), 1u) << ::testing::PrintToString(host.reasons());
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
}

TEST_F(KvuNodeDeploymentJourney, AnEditTheSettingRefusesIsReportedInTheDeviceErrorDialogAndThePageGoesOn)
{
    // A library whose description holds the Pelgram address below the
    // page's own spin limits (1 to 4094): the page takes 300, the setting
    // refuses it in the spin's handler.
    const std::filesystem::path library = work.path() / "library";
    std::filesystem::copy(KvuTesting::node_library, library, std::filesystem::copy_options::recursive);
    std::string description;
    {
        std::ifstream in(library / "kv2700x.dd", std::ios::binary);
        description.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string limits = "<uint2 name=\"Pelgram Address\" min=\"1\" max=\"4094\">";
    ASSERT_NE(description.find(limits), std::string::npos);
    description.replace(description.find(limits), limits.size(), "<uint2 name=\"Pelgram Address\" min=\"1\" max=\"254\">");
    work.write("library/kv2700x.dd", description);
    host.library.bind(new Tev::Tunevo::LibraryManager(library.string().c_str()));
    open(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1"));
    host.server = server.get_rep();
    auto* spin = datalogger->get_spin(DataloggerSubPanel::id_address);
    EXPECT_EQ(spin->get_max(), 4094);

    std::string title;
    std::string report;
    {
        ModalDriver<Gui::Connect::DlgDeviceCommError> shown([&](Gui::Connect::DlgDeviceCommError* dialog) {
            title = dialog->GetTitle().utf8_string();
            report = dialog->get_report_window()->ToText().utf8_string();
            save_screenshot(dialog, "kvu-node-page-error");
            dialog->EndModal(wxID_OK);
        });
        spin->get_text()->SetValue("300");
        ASSERT_TRUE(pump_until([&] { return shown.saw_dialog(); }, std::chrono::seconds(10)));
        ASSERT_TRUE(quiet());
    }
    EXPECT_EQ(title, type->get_model_name().to_utf8().to_string());
    EXPECT_NE(report.find("This datalogger does not accept that value for Pelgram Address; its previous value is kept."),
              std::string::npos)
        << report;
    EXPECT_TRUE(host.reports.empty()) << "the session goes on: " << host.reports.front().reason;
    EXPECT_EQ(dynamic_cast<DevKvu::KvuBase&>(*type).get_setting(3)->get_comp_int4(0), 5) << "the refused value";
    EXPECT_EQ(spin->get_value(), 5) << "the spin shows what the setting holds";

    // The page still answers: an address the setting takes reaches the
    // logger after Apply.
    spin->get_text()->SetValue("200");
    auto* kvu = &dynamic_cast<DevKvu::KvuBase&>(*type);
    EXPECT_TRUE(pump_until([&] { return kvu->get_setting(3)->get_comp_int4(0) == 200; }));
    EXPECT_EQ(dynamic_cast<DevKvu::KvuBase&>(*type).get_setting(3)->get_comp_int4(0), 200);
    save_screenshot(frame, "kvu-node-after-page-error");
    apply();
    EXPECT_EQ(node_log(), "ok set 3, control 1");
    EXPECT_EQ(node_value(3), "ok 00c8");
}
