// Journeys of current-series loggers connected over a direct link (the
// frame's connection is not an IP one) through the find page, to a node of
// the stand-in engine that answers configuration requests from a model file:
// the KV2700 at its older settings catalogue, and descriptions that give the
// pages bad input (an enumeration without items, a help file that is
// missing). Screenshots of each state go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/datalogger_sub_panel.h"
#include "apps/tunevo/devices/kvu/ports_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"

#include <utility>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::DataloggerSubPanel;
using DevKvu::PortsSubPanel;

// Named: the unity build shares one unnamed namespace among the test files.
namespace direct_link_journeys {

using KvuTesting::node_library;

// One setting of a node's model file.
std::string node_setting(int id, const std::string& value)
{
    return R"({"id": )" + std::to_string(id) + R"(, "value": ")" + value + R"(", "default": ")" + value + R"("})";
}

// A node's model file: device type, catalogue version and its settings.
std::string node_model(int device_type, int major, const std::vector<std::string>& settings)
{
    std::string json = R"({"device-type": )" + std::to_string(device_type) + R"(, "major": )" +
                       std::to_string(major) + R"(, "minor": 0, "security-code": 0, "settings": [)";
    for (std::size_t i = 0; i < settings.size(); ++i)
        json += (i == 0 ? "\n  " : ",\n  ") + settings[i];
    return json + "]}";
}

// The identity and security settings every current-series catalogue holds,
// for a catalogue the model generator refuses.
std::vector<std::string> identity_settings(const std::string& os_version)
{
    return {node_setting(0, KvuTesting::hex_of(os_version)),
            node_setting(1, "000004b1"),
            node_setting(2, KvuTesting::hex_of("Ridge")),
            node_setting(3, "0005"),
            node_setting(4, "000100020003"),
            node_setting(5, "00")};
}

class DirectLinkJourney : public KvuTesting::EngineNodeJourney {
protected:
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }
    std::vector<std::string> deployment_titles() const
    {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < deployment()->get_notebook()->GetPageCount(); ++i)
            titles.push_back(deployment()->get_notebook()->GetPageText(i).utf8_string());
        return titles;
    }
    template <typename Page>
    Page* page_of() const
    {
        for (auto* page : deployment()->get_pages())
            if (auto* found = dynamic_cast<Page*>(page))
                return found;
        return nullptr;
    }
};

} // namespace direct_link_journeys

using direct_link_journeys::DirectLinkJourney;
using direct_link_journeys::identity_settings;
using direct_link_journeys::node_model;
using direct_link_journeys::node_setting;

TEST_F(DirectLinkJourney, AKv2700AtMajorThreeHasSendOsAndNoNetworkPages)
{
    // Settings 56 and 57 are there, but at major 3 the map names no
    // Ethernet, PPP or network-service settings.
    host.over_ip = false;
    connect_node(DevKvu::Model::kv2700, KvuTesting::node_json(12, "KV2700.Std.25", 3));
    ASSERT_NE(deployment(), nullptr);
    save_screenshot(frame, "kvu-kv2700-major3");

    EXPECT_EQ(selected_title(), "Deployment");
    const auto titles = page_titles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "Deployment");
    EXPECT_TRUE(KvuTesting::has_title(titles, "Send OS")) << "a direct link, no Manage OS page";
    EXPECT_FALSE(KvuTesting::has_title(titles, "Manage OS"));

    EXPECT_EQ(kvu().get_settings_major_version(), 3);
    auto manager = kvu().get_settings_manager();
    EXPECT_NO_THROW(manager->get_setting(56));
    for (int4 common : {111, 125, 127, 128, 129, 130})
        EXPECT_TRUE(kvu().get_setting(common).is_null()) << common;
    EXPECT_EQ(deployment_titles(), (std::vector<std::string>{"Datalogger", "Com Ports Settings", "Network Services"}));

    // The identity and security settings follow the map; the Pelgram/TCP
    // password came later, so its fields are off.
    auto* datalogger = page_of<DataloggerSubPanel>();
    ASSERT_NE(datalogger, nullptr);
    EXPECT_EQ(datalogger->get_text(DataloggerSubPanel::id_os_version)->GetValue(), "KV2700.Std.25");
    EXPECT_EQ(datalogger->get_text(DataloggerSubPanel::id_station)->GetValue(), "Ridge");
    EXPECT_EQ(datalogger->get_spin(DataloggerSubPanel::id_address)->get_value(), 5);
    EXPECT_TRUE(datalogger->get_text(DataloggerSubPanel::id_key)->IsEnabled());
    EXPECT_FALSE(datalogger->get_text(DataloggerSubPanel::id_password)->IsEnabled());
    EXPECT_FALSE(datalogger->get_text(DataloggerSubPanel::id_password_confirm)->IsEnabled());
    // No port of the model has a setting at major 3.
    auto* ports = page_of<PortsSubPanel>();
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports->get_port_choice()->GetCount(), 0u);
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(DirectLinkJourney, OverAnIpLinkTheKv2700HasNoSendOs)
{
    host.over_ip = true;
    connect_node(DevKvu::Model::kv2700, KvuTesting::node_json(12, "KV2700.Std.25", 3));
    ASSERT_NE(deployment(), nullptr);
    const auto titles = page_titles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "Deployment");
    EXPECT_FALSE(KvuTesting::has_title(titles, "Send OS")) << ::testing::PrintToString(titles);
}

TEST_F(DirectLinkJourney, AnEnumerationWithoutItemsLeavesItsChoiceEmptyAndThePortLoads)
{
    // The RS-232 baud rate and COMC5's configuration declare no items; the
    // logger still reports a value for each (written by hand: the model
    // generator refuses a value no item names).
    const std::string rs232_items =
        R"(<item name="9600" value="9600"/><item name="38400" value="38400"/><item name="115200" value="115200"/>)";
    const std::string comc5_items = R"(<item name="RS-232" value="0"/><item name="SDI-12" value="1"/>)";
    use_edited_library("kv2700x.dd", {{R"(<enumi4 name="RS-232 Baud Rate">)" + rs232_items,
                                       R"(<enumi4 name="RS-232 Baud Rate">)"},
                                      {R"(<enum name="COMC5 Configuration">)" + comc5_items,
                                       R"(<enum name="COMC5 Configuration">)"}});
    auto settings = identity_settings("KV2700X.Std.03");
    for (auto [id, value] : std::vector<std::pair<int, std::string>>{
             {406, "00002580"}, {407, "003c"}, {408, "012c"}, {454, "00002580"}, {455, "001e"}, {456, "005a"},
             {458, "01"}})
        settings.push_back(node_setting(id, value));
    connect_node(DevKvu::Model::kv2700x, node_model(67, 5, settings));
    ASSERT_NE(deployment(), nullptr);
    auto* ports = page_of<PortsSubPanel>();
    ASSERT_NE(ports, nullptr);
    ASSERT_TRUE(DeviceTesting::show_page(deployment()->get_notebook(), 1)) << "the ports page was not shown";

    // RS-232: nothing to choose, and a port that runs at a rate has its
    // beacon and verify intervals switched on.
    ASSERT_GT(ports->get_port_choice()->GetCount(), 0u);
    EXPECT_EQ(ports->get_port_choice()->GetString(0), "RS-232");
    EXPECT_EQ(ports->get_baud_choice()->GetCount(), 0u);
    EXPECT_TRUE(ports->get_baud_choice()->IsEnabled());
    EXPECT_EQ(ports->get_spin(PortsSubPanel::id_beacon)->get_value(), 60);
    EXPECT_TRUE(ports->get_spin(PortsSubPanel::id_beacon)->IsEnabled());
    EXPECT_EQ(ports->get_spin(PortsSubPanel::id_verify)->get_value(), 300);
    save_screenshot(frame, "kvu-ports-enumeration-without-items");

    // COMC5: its rate is listed, its configuration has nothing to offer.
    const int comc5 = ports->get_port_choice()->FindString("Control COMC5");
    ASSERT_NE(comc5, wxNOT_FOUND);
    ports->get_port_choice()->SetSelection(comc5);
    wxCommandEvent chosen(wxEVT_CHOICE, PortsSubPanel::id_port);
    chosen.SetEventObject(ports->get_port_choice());
    chosen.SetInt(comc5);
    ports->get_port_choice()->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_TRUE(pump_until([&] { return ports->get_baud_choice()->GetStringSelection() == "9600"; }));
    EXPECT_EQ(ports->get_baud_choice()->GetStringSelection(), "9600");
    ASSERT_NE(ports->get_configuration_choice(), nullptr);
    EXPECT_EQ(ports->get_configuration_choice()->GetCount(), 0u);
    EXPECT_EQ(ports->get_spin(PortsSubPanel::id_beacon)->get_value(), 30);

    // An edit still validates: no problem is listed, Apply goes on.
    ports->get_spin(PortsSubPanel::id_beacon)->get_text()->SetValue("45");
    EXPECT_TRUE(pump_until([&] { return kvu().get_setting(55)->get_comp_int4(0) == 45; }) && quiet());
    EXPECT_EQ(kvu().get_setting(55)->get_comp_int4(0), 45);
    EXPECT_TRUE(deployment()->get_messages_html().empty());
    EXPECT_TRUE(deployment()->get_button(DevKvu::Deployment::id_apply)->IsEnabled());
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(DirectLinkJourney, AHelpFileIsShownAndAMissingOneIsNamedInPlaceOfTheLastDescription)
{
    use_edited_library("kv2700x.dd", {{"<description>The key that enciphers the datalogger's Pelgram messages.</description>",
                                       R"(<description-url href="kv2700x/gone.html"/>)"}});
    // The node's catalogue is the fixture's: only a help link differs.
    connect_node(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.03"));
    auto* datalogger = page_of<DataloggerSubPanel>();
    ASSERT_NE(datalogger, nullptr);
    auto shown = [&] { return deployment()->get_description_window()->ToText(); };

    auto described = [&](const wxString& text) {
        return pump_until([&] { return shown().Find(text) != wxNOT_FOUND; });
    };
    ASSERT_TRUE(focus(datalogger->get_text(DataloggerSubPanel::id_station)));
    EXPECT_TRUE(described("reports for itself"));
    EXPECT_NE(shown().Find("reports for itself"), wxNOT_FOUND);
    ASSERT_TRUE(focus(datalogger->get_spin(DataloggerSubPanel::id_address)->get_text()));
    EXPECT_TRUE(described("address of the datalogger"));
    EXPECT_TRUE(deployment()->get_description_is_file());
    EXPECT_NE(shown().Find("address of the datalogger"), wxNOT_FOUND) << shown();

    // No problem is listed: the window names the file the description gives.
    ASSERT_TRUE(focus(datalogger->get_text(DataloggerSubPanel::id_key)));
    EXPECT_TRUE(described("gone.html"));
    ASSERT_TRUE(deployment()->get_messages_html().empty());
    EXPECT_TRUE(deployment()->get_description_is_file());
    EXPECT_NE(shown().Find("gone.html"), wxNOT_FOUND) << shown();
    EXPECT_EQ(shown().Find("address of the datalogger"), wxNOT_FOUND) << "the address's help is gone";
    save_screenshot(frame, "kvu-description-file-missing");
    EXPECT_TRUE(host.reports.empty());
}
