// The YV581 in plans: the stacks it offers (serial side or one QR I/O IP
// port alone), its relay pairs, its on-demand clients, its Wi-Fi settings
// through the properties dialog and the plan file, and its summary.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/netlink/dev_yv581.h"
#include "rezevud/models/netlink/tests/support/netlink_plan.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace S = NetlinkStack;
namespace W = Yv581Stack;
namespace Xml = Tev::Xml;

class Yv581Model : public ::testing::Test {
protected:
    NetlinkPlan plan;
    DevYv581& link = dynamic_cast<DevYv581&>(plan.add_device(yv581_type_code, "Hill", "Link"));
};

void yv581_link_ip(NetlinkPlan& plan, const SharedPtr<ProtocolStack>& ip, int4 kind, LinkLogger& logger)
{
    plan.model.add_link(ip, netlink_stack(logger, link_logger_qrio_base + kind));
}

DevYv581* yv581_reloaded(const PlanRead& read)
{
    for (const auto& device : read.model->find_station_by_name("Hill")->get_devices())
        if (auto* yv581 = dynamic_cast<DevYv581*>(device.get_rep()))
            return yv581;
    return nullptr;
}

TEST_F(Yv581Model, OffersTheSerialSideOrNothingWhileAnIpPortServes)
{
    const std::vector<std::string> sdc = {"QR I/O SDC7", "QR I/O SDC8", "QR I/O SDC10", "QR I/O SDC11"};
    const std::vector<std::string> tcp = {"QR I/O Serial Server", "RS232 Serial Server", "Pelgram/TCP Server",
                                          "Pelgram/TCP Client"};
    std::vector<std::string> all = {"QR I/O IP #1", "QR I/O IP #2", "RS-232"};
    all.insert(all.end(), sdc.begin(), sdc.end());
    all.insert(all.end(), tcp.begin(), tcp.end());
    std::vector<std::string> after_rs232 = sdc;
    after_rs232.insert(after_rs232.end(), tcp.begin(), tcp.end());
    std::vector<std::string> after_sdc = {"RS-232"};
    after_sdc.insert(after_sdc.end(), tcp.begin(), tcp.end());

    struct Case {
        const char* what;
        int kind; // 0 serial stack type, else the IP port (1, 2)
        int4 type;
        std::vector<std::string> offers;
        bool node;
    };
    const Case cases[] = {
        {"new", 0, 0, all, true},
        {"RS-232", 0, S::rs232, after_rs232, true},
        {"SDC10", 0, W::sdc10, after_sdc, true},
        {"IP #1", 1, 0, {}, false},
        {"IP #2", 2, 0, {}, false},
    };
    for (const Case& c : cases) {
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv581&>(own.add_device(yv581_type_code, "Hill", "Link"));
        if (c.type != 0)
            own.link_logger(device, c.type, own.add_logger("Far", 7));
        if (c.kind == 1)
            yv581_link_ip(own, device.get_ip1(), 18, own.add_logger("Far", 7));
        if (c.kind == 2)
            yv581_link_ip(own, device.get_ip2(), 20, own.add_logger("Far", 7));
        EXPECT_EQ(free_stack_names(device), c.offers) << c.what;
        EXPECT_EQ(device.is_pelgram_node(), c.node) << c.what;
        EXPECT_TRUE(device.is_pelgram_device()) << c.what;
        EXPECT_TRUE(device.must_be_router()) << c.what;
    }
}

TEST_F(Yv581Model, TheIpPortsShareTheirTypeButNotTheirId)
{
    EXPECT_EQ(link.get_ip1()->get_type_id(), 10);
    EXPECT_EQ(link.get_ip2()->get_type_id(), 10);
    EXPECT_EQ(link.get_ip1()->get_id(), 10);
    EXPECT_EQ(link.get_ip2()->get_id(), 11);
    // Ten ports, no client of its own until one is asked for.
    EXPECT_EQ(link.get_stacks().size(), 10u);
    EXPECT_EQ(netlink_stack(link, S::tcp_client), nullptr);
}

TEST_F(Yv581Model, ClientStacksAreMadeOnDemandAndHandedOutOnceUntilLinked)
{
    EXPECT_EQ(link.make_model_stack(S::tcp_server, 40), nullptr);
    plan.model.set_changed(false);
    std::vector<SharedPtr<ProtocolStack>> first;
    link.list_free_stacks(first);
    std::vector<SharedPtr<ProtocolStack>> second;
    link.list_free_stacks(second);
    ASSERT_FALSE(first.empty());
    const SharedPtr<ProtocolStack> client = first.back();
    EXPECT_EQ(client->get_name(), "Pelgram/TCP Client");
    EXPECT_TRUE(client->is_transient());
    EXPECT_EQ(second.back().get_rep(), client.get_rep());
    EXPECT_EQ(link.get_stacks().size(), 11u);
    EXPECT_FALSE(plan.model.is_changed());

    TestHost& server = add_host_station(plan.model, host_logger_type, "Srv");
    plan.model.add_link(client, server.find_or_make_stack(server_port_base + int4(ethernet_at), 1));
    std::vector<SharedPtr<ProtocolStack>> third;
    link.list_free_stacks(third);
    EXPECT_NE(third.back().get_rep(), client.get_rep());
}

TEST_F(Yv581Model, TheServerTakesTwentyLinks)
{
    SharedPtr<ProtocolStack> server = netlink_stack(link, S::tcp_server);
    for (int i = 0; i < 20; ++i) {
        std::vector<std::string> names = free_stack_names(link);
        ASSERT_NE(std::find(names.begin(), names.end(), "Pelgram/TCP Server"), names.end()) << i;
        TestHost& host = add_host_station(plan.model, host_logger_type, ("H" + std::to_string(i)).c_str());
        ASSERT_TRUE(plan.model.add_link(host.find_or_make_stack(client_port_base + int4(ethernet_at), 1), server));
    }
    std::vector<std::string> names = free_stack_names(link);
    EXPECT_EQ(std::find(names.begin(), names.end(), "Pelgram/TCP Server"), names.end());
}

TEST_F(Yv581Model, RelaysJoinEachSerialPortToItsServer)
{
    std::vector<SharedPtr<ProtocolStack>> stacks(link.get_stacks().begin(), link.get_stacks().end());
    stacks.push_back(link.make_stack(S::tcp_client));
    std::vector<std::pair<int4, int4>> pairs;
    for (const auto& a : stacks)
        for (const auto& b : stacks)
            if (link.relays_between(*a, *b))
                pairs.emplace_back(a->get_type_id(), b->get_type_id());
    const std::vector<std::pair<int4, int4>> golden = {{1, 8}, {2, 9}, {3, 9}, {4, 9}, {5, 9},
                                                       {8, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}};
    EXPECT_EQ(pairs, golden);
}

// ---- Wi-Fi settings ----

SharedPtr<Xml::Element> yv581_element()
{
    return SharedPtr<Xml::Element>::make(StrUni(u"device"));
}

Xml::Element& yv581_wifi_of(Xml::Element& element)
{
    return required_child(element, u"wifi");
}

struct Yv581Text {
    int4 config;
    const char* ssid;
    const char* password;
    const char* eap_user;
    const char* eap_password;
    int4 eap_method;
};

void yv581_set_wifi(DevYv581& device, const Yv581Text& w)
{
    auto element = yv581_element();
    device.write_properties(*element);
    Xml::Element& wifi = yv581_wifi_of(*element);
    wifi.set_attr_int4(w.config, u"config");
    wifi.set_attr_str(StrAsc(w.ssid), u"ssid");
    wifi.set_attr_str(StrAsc(w.password), u"password");
    wifi.set_attr_str(StrAsc(w.eap_user), u"eap-user");
    wifi.set_attr_str(StrAsc(w.eap_password), u"eap-password");
    wifi.set_attr_int4(w.eap_method, u"eap-method");
    device.read_properties(*element);
}

void yv581_expect_wifi(const DevYv581& device, const Yv581Text& w, const char* what)
{
    const Yv581WifiValues& got = device.get_wifi();
    EXPECT_EQ(got.config, w.config) << what;
    EXPECT_EQ(got.ssid, w.ssid) << what;
    EXPECT_EQ(got.password.value, w.password) << what;
    EXPECT_EQ(got.eap_user, w.eap_user) << what;
    EXPECT_EQ(got.eap_password.value, w.eap_password) << what;
    EXPECT_EQ(got.eap_method, w.eap_method) << what;
}

const Yv581Text yv581_defaults = {Yv581Wifi::create, "", "", "", "", Yv581Wifi::peap};
const Yv581Text yv581_lab = {Yv581Wifi::join, "Lab", "wpa phrase", "field\\crew", "eap secret", Yv581Wifi::ttls};

TEST_F(Yv581Model, PropertiesTakeAWholeWifiPartOrNothing)
{
    EXPECT_TRUE(link.has_properties());
    yv581_expect_wifi(link, yv581_defaults, "new");
    // Codes the page does not know and overlong texts are kept as read.
    const Yv581Text odd = {7, "A network name far longer than thirty-two characters", "p", "u", "e", 9};
    yv581_set_wifi(link, odd);
    yv581_expect_wifi(link, odd, "odd");
    yv581_set_wifi(link, yv581_lab);
    yv581_expect_wifi(link, yv581_lab, "yv581_lab");

    struct Broken {
        const char* what;
        const char16_t* attribute;
        const char* value; // null: removed
    };
    const Broken broken[] = {
        {"no config", u"config", nullptr},
        {"config not a number", u"config", "join"},
        {"no method", u"eap-method", nullptr},
        {"method not a number", u"eap-method", "PEAP"},
    };
    for (const Broken& b : broken) {
        auto element = yv581_element();
        link.write_properties(*element);
        Xml::Element& wifi = yv581_wifi_of(*element);
        wifi.set_attr_str(StrAsc("Other"), u"ssid");
        wifi.set_attr_str(StrAsc("other"), u"password");
        if (b.value == nullptr)
            wifi.remove_attr(StrUni(b.attribute));
        else
            wifi.set_attr_str(StrAsc(b.value), b.attribute);
        plan.model.set_changed(false);
        link.read_properties(*element);
        yv581_expect_wifi(link, yv581_lab, b.what);
    }
    auto without = yv581_element();
    link.read_properties(*without);
    yv581_expect_wifi(link, yv581_lab, "no wifi child");
}

TEST_F(Yv581Model, PlanFileKeepsTheSettingsWithBothSecretsProtected)
{
    Tev::Testing::TestSecretKey key;
    yv581_set_wifi(link, yv581_lab);
    const std::string text = plan_text(plan.model);
    EXPECT_EQ(text.find("wpa phrase"), std::string::npos) << text;
    EXPECT_EQ(text.find("eap secret"), std::string::npos) << text;
    EXPECT_NE(text.find("eap-user=\"field\\crew\""), std::string::npos) << text;

    PlanRead read = read_text(text);
    DevYv581* again = yv581_reloaded(read);
    ASSERT_NE(again, nullptr);
    yv581_expect_wifi(*again, yv581_lab, "yv581_reloaded");
    EXPECT_EQ(plan_text(*read.model), text);
}

TEST_F(Yv581Model, PlanFilesWithoutAWholeWifiPartKeepTheValues)
{
    struct Case {
        const char* what;
        void (*change)(Xml::Element& device);
        Yv581Text expected;
    };
    const Yv581Text older = {Yv581Wifi::join, "Field", "plain old", "u", "plain eap", Yv581Wifi::ttls};
    const Case cases[] = {
        {"no wifi child", [](Xml::Element& d) { d.erase_child(d.find_child(StrUni(u"wifi"))); }, yv581_defaults},
        {"config not a number",
         [](Xml::Element& d) { yv581_wifi_of(d).set_attr_str(StrAsc("x"), u"config"); },
         yv581_defaults},
        {"no method", [](Xml::Element& d) { yv581_wifi_of(d).remove_attr(StrUni(u"eap-method")); }, yv581_defaults},
        // Older files held the secrets in clear; undecodable text is clear text.
        {"clear secrets",
         [](Xml::Element& d) {
             Xml::Element& w = yv581_wifi_of(d);
             w.set_attr_int4(Yv581Wifi::join, u"config");
             w.set_attr_str(StrAsc("Field"), u"ssid");
             w.set_attr_str(StrAsc("plain old"), u"password");
             w.set_attr_str(StrAsc("u"), u"eap-user");
             w.set_attr_str(StrAsc("plain eap"), u"eap-password");
             w.set_attr_int4(Yv581Wifi::ttls, u"eap-method");
         },
         older},
    };
    Tev::Testing::TestSecretKey key;
    for (const Case& c : cases) {
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv581&>(own.add_device(yv581_type_code, "Hill", "Link"));
        auto element = yv581_element();
        device.write_xml(*element);
        c.change(*element);
        NetlinkPlan other;
        auto& fresh = dynamic_cast<DevYv581&>(other.add_device(yv581_type_code, "Hill", "Link"));
        fresh.read_xml(*element);
        yv581_expect_wifi(fresh, c.expected, c.what);
    }
}

TEST_F(Yv581Model, ALinkOnTheSecondIpPortReloadsOntoIt)
{
    Tev::Testing::TestSecretKey key;
    yv581_link_ip(plan, link.get_ip2(), 20, plan.add_logger("Far", 7));
    const std::string text = plan_text(plan.model);
    PlanRead read = read_text(text);
    DevYv581* again = yv581_reloaded(read);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->get_ip2()->get_join_count(), 0);
    EXPECT_EQ(again->get_ip1()->get_join_count(), 0);
}

TEST_F(Yv581Model, OlderPlansWithOneIdForBothIpPortsTellThemApartByName)
{
    Tev::Testing::TestSecretKey key;
    yv581_link_ip(plan, link.get_ip2(), 20, plan.add_logger("Far", 7));
    const std::string saved = plan_text(plan.model);
    const std::string ours = "id=\"11\"";
    const size_t at = saved.find(ours);
    ASSERT_NE(at, std::string::npos) << saved;
    std::string older = saved;
    older.replace(at, ours.size(), "id=\"10\"");
    struct Case {
        const char* what;
        std::string text;
        bool on_second;
    };
    std::string renamed = older;
    const std::string name = "QR I/O IP #2";
    const size_t named = renamed.find(name);
    ASSERT_NE(named, std::string::npos) << saved;
    renamed.replace(named, name.size(), "QR I/O IP #1");
    const Case cases[] = {{"as saved", saved, true}, {"older id", older, true}, {"older, named #1", renamed, false}};
    for (const Case& c : cases) {
        PlanRead read = read_text(c.text);
        DevYv581* again = yv581_reloaded(read);
        ASSERT_NE(again, nullptr) << c.what;
        EXPECT_EQ(again->get_ip2()->get_join_count() > 0, c.on_second) << c.what;
        EXPECT_EQ(again->get_ip1()->get_join_count() > 0, !c.on_second) << c.what;
    }
}

// ---- the summary ----

class Yv581Summary : public Yv581Model {
protected:
    // The shipped library: the YV581's summaries fill its type 80.
    FixtureLibrary library{netlink_fixture_dir};
    std::vector<std::string> lines() { return netlink_summary_lines(*link.make_config_summary()); }
    void set_address(const char* address) { link.get_interfaces()[0]->set_address(address); }
};

// Unused client rows as added: at their description's defaults.
const std::vector<std::string> yv581_no_clients = {"19=", "21=", "23=", "25=",
                                                   "20=6785", "22=6785", "24=6785", "26=6785"};

std::vector<std::string> yv581_joined(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(Yv581Summary, AnUnlinkedDevice)
{
    set_address("0.0.0.0");
    link.set_pelgram_address(12);
    EXPECT_EQ(lines(), yv581_joined({"8=disable", "80=1", "81=", "82=", "83=", "84=", "85=4", "10=enable", "16=12",
                               "17=6785", "27=Disable", "35=Disable"},
                              yv581_no_clients));
    yv581_set_wifi(link, yv581_lab);
    set_address("192.168.1.20");
    link.get_interfaces()[0]->set_net_mask("255.255.0.0");
    link.get_interfaces()[0]->set_gateway("192.168.1.1");
    EXPECT_EQ(lines(), yv581_joined({"8=disable", "80=0", "81=Lab", "82=wpa phrase", "83=field\\crew", "84=eap secret",
                               "85=2", "10=disable", "12=192.168.1.20", "13=255.255.0.0", "14=192.168.1.1",
                               "16=12", "17=6785", "27=Disable", "35=Disable"},
                              yv581_no_clients));
}

TEST_F(Yv581Summary, BridgeModeWritesTheWifiSettingsAndThePortAlone)
{
    struct Case {
        const char* what;
        bool second;
        const char* port;
    };
    const Case cases[] = {{"IP #1", false, "37=3"}, {"IP #2", true, "37=1"}};
    for (const Case& c : cases) {
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv581&>(own.add_device(yv581_type_code, "Hill", "Link"));
        yv581_set_wifi(device, yv581_lab);
        if (c.second)
            yv581_link_ip(own, device.get_ip2(), 20, own.add_logger("B", 2));
        else
            yv581_link_ip(own, device.get_ip1(), 18, own.add_logger("B", 2));
        EXPECT_EQ(netlink_summary_lines(*device.make_config_summary()),
                  (std::vector<std::string>{"8=enable", "80=0", "81=Lab", "82=wpa phrase", "83=field\\crew",
                                            "84=eap secret", "85=2", c.port}))
            << c.what;
    }
}

TEST_F(Yv581Summary, ALinkOnTheSecondIpPortStaysThereAfterReloading)
{
    Tev::Testing::TestSecretKey key;
    yv581_link_ip(plan, link.get_ip2(), 20, plan.add_logger("Far", 7));
    PlanRead read = read_text(plan_text(plan.model));
    DevYv581* again = yv581_reloaded(read);
    ASSERT_NE(again, nullptr);
    const std::vector<std::string> got = netlink_summary_lines(*again->make_config_summary());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "37=1");
}

TEST_F(Yv581Summary, SerialPortsRatesAndNeighbours)
{
    set_address("0.0.0.0");
    link.set_pelgram_address(1);
    plan.link_logger(link, S::rs232, plan.add_logger("Far", 4));
    plan.link_logger(link, S::sdc8, plan.add_logger("Qr", 6));
    SharedPtr<ProtocolStack> rs232 = netlink_stack(link, S::rs232);
    rs232->get_members()[1]->set_beacon_interval(1999, true);
    rs232->get_members()[1]->set_verify_interval(150000, true);
    rs232->get_members()[1]->set_constrained(true, true);
    const std::vector<std::string> head = {"8=disable", "80=1", "81=", "82=", "83=", "84=", "85=4",
                                           "10=enable", "16=1", "17=6785", "27=Pelgram"};
    EXPECT_EQ(lines(), yv581_joined(yv581_joined(head, {"29=9600", "32=1", "33=150", "34=(4, 4)", "35=Pelgram",
                                                        "37=8", "39=60", "40=90"}),
                              yv581_no_clients));

    auto& rs232_layer = dynamic_cast<Rs232StackMember&>(*rs232->get_members()[0]);
    const std::pair<uint4, const char*> rates[] = {{100000, "29=57600"}, {300, "29=1200"}, {115200, "29=115200"}};
    for (const auto& [rate, golden] : rates) {
        rs232_layer.set_baud_rate(rate, false);
        const std::vector<std::string> got = lines();
        ASSERT_GE(got.size(), 12u);
        EXPECT_EQ(got[11], golden) << rate;
    }
}

TEST_F(Yv581Summary, NeighbourRangesLeaveOutTheReservedAddresses)
{
    // The RS-232 port on a relaying radio whose network reaches one logger
    // through each further radio.
    struct Case {
        std::vector<uint2> neighbours;
        const char* ranges;
    };
    const Case cases[] = {
        {{1, 2, 3, 4000}, "34=(1, 3)"},
        {{4094}, "34="},
        {{3, 4094, 1}, "34=(1, 1) (3, 3)"},
    };
    for (const Case& c : cases) {
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv581&>(own.add_device(yv581_type_code, "Hill", "Link"));
        device.get_interfaces()[0]->set_address("0.0.0.0");
        DeviceBase& base = own.add_device(serial_radio_type, "Base", "Radio");
        ASSERT_TRUE(own.model.add_link(netlink_stack(device, S::rs232), netlink_stack(base, serial_rs232_port)));
        for (uint2 address : c.neighbours) {
            const std::string station = "Far" + std::to_string(address);
            DeviceBase& radio = own.add_device(serial_radio_type, station.c_str(), "Radio");
            ASSERT_TRUE(own.model.add_link(netlink_stack(base, radio_network_port),
                                           netlink_stack(radio, radio_network_port)));
            LinkLogger& logger = own.add_logger(("Logger" + std::to_string(address)).c_str(), address);
            ASSERT_TRUE(own.model.add_link(netlink_stack(radio, serial_rs232_port),
                                           netlink_stack(logger, link_logger_rs232)));
        }
        netlink_stack(device, S::rs232)->get_members()[1]->set_constrained(true, true);
        const std::vector<std::string> got = netlink_summary_lines(*device.make_config_summary());
        ASSERT_GE(got.size(), 15u);
        EXPECT_EQ(got[14], c.ranges) << c.neighbours.size();
    }
}

TEST_F(Yv581Summary, SerialServersAndTheFirstFourClients)
{
    set_address("0.0.0.0");
    link.set_pelgram_address(1);
    plan.link_logger(link, S::sdc8, plan.add_logger("Qr", 6));
    TestHost& qrio_host = add_host_station(plan.model, host_logger_type, "Hq");
    plan.model.add_link(qrio_host.find_or_make_stack(client_port_base + int4(ethernet_at), 1),
                        netlink_stack(link, S::qrio_server));
    for (int i = 1; i <= 5; ++i) {
        TestHost& server = add_host_station(plan.model, host_logger_type, ("S" + std::to_string(i)).c_str());
        server.get_interfaces()[0]->set_address(("10.0.0." + std::to_string(i)).c_str());
        // Its host name is not what the link is given: the link's client
        // addresses take an IP address, and the server's page says so.
        if (i == 2)
            server.get_interfaces()[0]->set_host_name("gate.example");
        ASSERT_TRUE(plan.model.add_link(link.make_stack(S::tcp_client),
                                        server.find_or_make_stack(server_port_base + int4(ethernet_at), 1)));
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"8=disable", "80=1", "81=", "82=", "83=", "84=", "85=4",
                                                 "10=enable", "16=1", "17=6785", "27=Disable",
                                                 "35=TCP Serial Server", "37=8", "36=6783", "19=10.0.0.1",
                                                 "21=10.0.0.2", "23=10.0.0.3", "25=10.0.0.4", "20=6785",
                                                 "22=6785", "24=6785", "26=6785"}));
}

TEST_F(Yv581Model, TheFamilyNotesUseTheSectionsOwnRows)
{
    TestHost& host = add_host_station(plan.model, host_logger_type, "Office");
    SharedPtr<ProtocolStack> client = link.make_stack(S::tcp_client);
    SharedPtr<ProtocolStack> far_server = host.find_or_make_stack(server_port_base + int4(ethernet_at), 1);
    plan.model.add_link(client, far_server);
    EXPECT_NE(netlink_notes(link, *client, *far_server).find("<p>Pelgram/TCP connection to an unknown address</p>"),
              std::string::npos)
        << netlink_notes(link, *client, *far_server);
    SharedPtr<ProtocolStack> rs232_server = netlink_stack(link, S::rs232_server);
    TestHost& serial = add_host_station(plan.model, host_logger_type, "Serial");
    SharedPtr<ProtocolStack> far_client = serial.find_or_make_stack(client_port_base + int4(ethernet_at), 1);
    plan.model.add_link(far_client, rs232_server);
    EXPECT_NE(netlink_notes(link, *rs232_server, *far_client)
                  .find("<p>Serial server for the RS232 port at TCP port 6784</p>"),
              std::string::npos)
        << netlink_notes(link, *rs232_server, *far_client);
}

} // namespace
