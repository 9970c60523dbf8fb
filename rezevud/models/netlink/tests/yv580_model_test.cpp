// The YV580 in plans: the stacks it offers as links come and go (serial
// ports or the QR I/O IP bridge), its relay pairs, its Pelgram role, and
// its Wi-Fi settings through the properties dialog and the plan file.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/netlink/dev_yv580.h"
#include "rezevud/models/netlink/tests/support/netlink_plan.h"

#include <gtest/gtest.h>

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
namespace V = Yv580Stack;
namespace Xml = Tev::Xml;

// The device lives inside the plan and the reference is taken while the members are being
// initialised, so the plan has to come first. A device of the wrong class throws from the cast and
// fails the test before its body runs.
class Yv580Model : public ::testing::Test {
protected:
    NetlinkPlan plan;
    DevYv580& link = dynamic_cast<DevYv580&>(plan.add_device(yv580_type_code, "Hill", "Link"));
};

// Links the logger's QR I/O port of the stack's kind to that very stack
// (two stacks share type 14, so the type alone does not name one).
void link_stack(NetlinkPlan& plan, const SharedPtr<ProtocolStack>& stack, LinkLogger& logger)
{
    // The kind sits in the stack's lowest member, and the logger's matching port is the base plus
    // that kind. Passing the stack itself to add_link is what keeps the two of type 14 apart.
    const auto* qrio = dynamic_cast<const QrioStackMember*>(stack->get_members().front().get_rep());
    // A fatal assertion leaves only this helper. The calling test goes on without the link, so its
    // later checks may fail as well.
    ASSERT_NE(qrio, nullptr);
    plan.model.add_link(stack, netlink_stack(logger, link_logger_qrio_base + qrio->get_kind()));
}

TEST_F(Yv580Model, OffersEitherTheSerialSideOrTheBridge)
{
    const std::vector<std::string> tcp_side = {"Pelgram/TCP Server", "Pelgram/TCP Client", "QR I/O Serial Server",
                                               "RS232 Serial Server"};
    const std::vector<std::string> sdc = {"QR I/O SDC7", "QR I/O SDC8", "QR I/O SDC10", "QR I/O SDC11"};
    std::vector<std::string> all = {"QR I/O IP #1", "QR I/O IP #1", "QR I/O IP #2", "QR I/O IP #2", "RS-232"};
    all.insert(all.end(), sdc.begin(), sdc.end());
    all.insert(all.end(), tcp_side.begin(), tcp_side.end());
    std::vector<std::string> after_rs232 = sdc;
    after_rs232.insert(after_rs232.end(), tcp_side.begin(), tcp_side.end());
    std::vector<std::string> after_sdc = {"RS-232"};
    after_sdc.insert(after_sdc.end(), tcp_side.begin(), tcp_side.end());
    // These two names are missing from the list of a new device; they appear only once the first
    // stack of an IP port is linked.
    const std::vector<std::string> bridge = {"Bridge TCP Server", "Bridge TCP Client"};

    struct Case {
        const char* what;
        // A function is stored instead of a stack because each case makes its own device and the
        // stack has to come from that one. A null pointer stands for the case with nothing linked.
        SharedPtr<ProtocolStack> (*stack)(DevYv580&);
        std::vector<std::string> offers;
        bool node;
    };
    // The two stacks of one IP port act differently. Linking type 10 or 13 leaves the bridge TCP
    // pair on offer and ends the node role; linking either stack of type 14 leaves nothing on
    // offer but keeps the role.
    const Case cases[] = {
        {"new", nullptr, all, true},
        {"RS-232", [](DevYv580& d) { return netlink_stack(d, S::rs232); }, after_rs232, true},
        {"SDC10", [](DevYv580& d) { return netlink_stack(d, V::sdc10); }, after_sdc, true},
        {"IP #1 (10)", [](DevYv580& d) { return d.get_ip1(); }, bridge, false},
        {"IP #2 (13)", [](DevYv580& d) { return d.get_ip2(); }, bridge, false},
        {"IP #1 (14)", [](DevYv580& d) { return d.get_ip1_second(); }, {}, true},
        {"IP #2 (14)", [](DevYv580& d) { return d.get_ip2_second(); }, {}, true},
    };
    for (const Case& c : cases) {
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv580&>(own.add_device(yv580_type_code, "Hill", "Link"));
        if (c.stack != nullptr) {
            SharedPtr<ProtocolStack> stack = c.stack(device);
            // The lowest member decides how to link: a QR I/O stack goes through link_stack, which
            // names the exact stack, while for the others the type id is enough.
            if (dynamic_cast<const QrioStackMember*>(stack->get_members().front().get_rep()) != nullptr)
                link_stack(own, stack, own.add_logger("Far", 7));
            else
                own.link_logger(device, stack->get_type_id(), own.add_logger("Far", 7));
        }
        EXPECT_EQ(free_stack_names(device), c.offers) << c.what;
        EXPECT_EQ(device.is_pelgram_node(), c.node) << c.what;
        // Being a Pelgram device does not depend on the links, unlike the node role checked just
        // above.
        EXPECT_TRUE(device.is_pelgram_device()) << c.what;
    }
}

TEST_F(Yv580Model, StackIdsTellTheTwoType14StacksApart)
{
    EXPECT_EQ(link.get_ip2_second()->get_type_id(), 14);
    EXPECT_EQ(link.get_ip2_second()->get_id(), 14);
    EXPECT_EQ(link.get_ip1_second()->get_type_id(), 14);
    // The type is shared, so only the id can tell the stacks apart. IP #2's second stack has an id
    // equal to its type, and IP #1's takes 15.
    EXPECT_EQ(link.get_ip1_second()->get_id(), 15);
    EXPECT_EQ(link.get_stacks().size(), 14u);
}

TEST_F(Yv580Model, BridgeClientsAreMadeOnDemand)
{
    // A type the device cannot make gives null, not an exception, so callers have to check the
    // result.
    EXPECT_EQ(link.make_model_stack(77, 99), nullptr);
    SharedPtr<ProtocolStack> client = link.make_model_stack(V::bridge_client, 99);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->get_name(), "Bridge TCP Client");
    EXPECT_EQ(client->get_id(), 99);
    // A stack made on request is marked transient and keeps the id the caller passed, 99 here. The
    // bridge server is one of the device's standing stacks and must not carry the mark.
    EXPECT_TRUE(client->is_transient());
    EXPECT_EQ(client->get_members().size(), 2u);
    EXPECT_FALSE(netlink_stack(link, V::bridge_server)->is_transient());
}

TEST_F(Yv580Model, RelaysFollowTheOneWayTable)
{
    SharedPtr<ProtocolStack> client = link.make_model_stack(V::bridge_client, 99);
    // The made client is not added to get_stacks(), so it is appended to a copy. Coming last, it
    // also puts its own pairs at the end of the expected list.
    std::vector<SharedPtr<ProtocolStack>> stacks(link.get_stacks().begin(), link.get_stacks().end());
    stacks.push_back(client);
    std::vector<std::pair<int4, int4>> pairs;
    for (const auto& a : stacks)
        for (const auto& b : stacks)
            if (link.relays_between(*a, *b))
                pairs.emplace_back(a->get_type_id(), b->get_type_id());
    // Stacks in construction order: 1-9, 13, 14, 10, 14, 11, then the client 12.
    const std::vector<std::pair<int4, int4>> golden = {
        {1, 8},   {2, 9},   {3, 9},   {4, 9},   {5, 9},   {8, 1},   {9, 2},   {9, 3},
        {9, 4},   {9, 5},   {13, 11}, {13, 12}, {10, 11}, {10, 12}, {11, 10}, {12, 10}};
    EXPECT_EQ(pairs, golden);
    EXPECT_TRUE(link.relays_between(*link.get_ip2(), *client));
    EXPECT_FALSE(link.relays_between(*client, *link.get_ip2()));
}

// ---- Wi-Fi settings ----

SharedPtr<Xml::Element> device_element()
{
    return SharedPtr<Xml::Element>::make(StrUni(u"device"));
}

// The result refers to a child of the element passed in, so that element must outlive its use.
Xml::Element& wifi_of(Xml::Element& element)
{
    return required_child(element, u"wifi");
}

void set_wifi(DevYv580& device, int4 config, const char* ssid, const char* password)
{
    auto element = device_element();
    // Writing the current state first fills in whatever else read_properties expects. Only the
    // three Wi-Fi attributes are then replaced, so the rest of the device comes back as it was.
    device.write_properties(*element);
    Xml::Element& wifi = wifi_of(*element);
    wifi.set_attr_int4(config, u"wifi-config");
    wifi.set_attr_str(StrAsc(ssid), u"wifi-ssid");
    wifi.set_attr_str(StrAsc(password), u"wifi-password");
    device.read_properties(*element);
}

TEST_F(Yv580Model, PropertiesCarryTheWifiSettingsAsTheyAre)
{
    EXPECT_TRUE(link.has_properties());
    EXPECT_EQ(link.get_wifi_config(), Yv580Wifi::join);
    // A code the page does not know is kept as read.
    set_wifi(link, 7, "Field station with a name longer than thirty-two", "pass word");
    EXPECT_EQ(link.get_wifi_config(), 7);
    // The name is 48 characters long and must come back uncut.
    EXPECT_EQ(link.get_ssid(), "Field station with a name longer than thirty-two");
    EXPECT_EQ(link.get_wifi_password(), "pass word");
    auto element = device_element();
    link.write_properties(*element);
    // The properties element carries the password as plain text, in contrast to the plan file
    // tested next.
    EXPECT_EQ(attribute_text(wifi_of(*element), u"wifi-password"), "pass word");

    // Without its configuration the Wi-Fi part is not taken at all.
    auto partial = device_element();
    link.write_properties(*partial);
    // The element is otherwise complete, so the missing configuration is the only reason for the
    // new name to be ignored. The check below expects the earlier name, not an empty one.
    wifi_of(*partial).remove_attr(StrUni(u"wifi-config"));
    wifi_of(*partial).set_attr_str(StrAsc("Other"), u"wifi-ssid");
    link.read_properties(*partial);
    EXPECT_EQ(link.get_ssid(), "Field station with a name longer than thirty-two");
}

TEST_F(Yv580Model, PlanFileKeepsTheSettingsWithTheKeyProtected)
{
    // The key has to be in place for both the write and the read, or the protected password could
    // not be turned back into its text.
    Tev::Testing::TestSecretKey key;
    set_wifi(link, Yv580Wifi::wep_adhoc, "Lab", "abcde");
    const std::string text = plan_text(plan.model);
    // The quotes are part of the search, so it looks for an attribute whose whole value is the
    // plain password.
    EXPECT_EQ(text.find("\"abcde\""), std::string::npos) << text;
    EXPECT_NE(text.find("wifi-config-value=\"2\""), std::string::npos) << text;

    PlanRead read = read_text(text);
    DevYv580* again = nullptr;
    for (const auto& device : read.model->find_station_by_name("Hill")->get_devices())
        if (auto* yv580 = dynamic_cast<DevYv580*>(device.get_rep()))
            again = yv580;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->get_wifi_config(), Yv580Wifi::wep_adhoc);
    EXPECT_EQ(again->get_ssid(), "Lab");
    EXPECT_EQ(again->get_wifi_password(), "abcde");
    // Writing the copy again must give the same text to the last character, so the protected
    // password too has to come out the same under the same key.
    EXPECT_EQ(plan_text(*read.model), text);
}

TEST_F(Yv580Model, OlderPlansNameTheConfigurationByItsText)
{
    struct Case {
        const char* text;
        int4 config;
    };
    // The three known English texts map to 0, 1 and 2. A text that is not recognised leaves the
    // configuration alone, so the last row expects the 2 set beforehand and not a default of 0.
    const Case cases[] = {
        {"Join an Existing Network", 0},
        {"Create an Open Ad-hoc Network", 1},
        {"Create an Ad-hoc Network with WEP Security", 2},
        {"Ad-hoc-Netz erstellen", 2}, // another language: stays as it was
    };
    for (const Case& c : cases) {
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv580&>(own.add_device(yv580_type_code, "Hill", "Link"));
        // Starting from 2 makes the first two rows prove a real change, and the empty name and
        // password ensure that the values checked later can only come from the element.
        set_wifi(device, Yv580Wifi::wep_adhoc, "", "");
        auto element = device_element();
        device.write_xml(*element);
        Xml::Element& wifi = wifi_of(*element);
        // With the numeric attribute gone, the reader has only the text in wifi-config to go by.
        wifi.remove_attr(StrUni(u"wifi-config-value"));
        wifi.set_attr_str(StrAsc(c.text), u"wifi-config");
        wifi.set_attr_str(StrAsc("Field"), u"wifi-ssid");
        // A password stored unprotected is taken as it stands.
        wifi.set_attr_str(StrAsc("plainold"), u"wifi-password");
        device.read_xml(*element);
        EXPECT_EQ(device.get_wifi_config(), c.config) << c.text;
        EXPECT_EQ(device.get_ssid(), "Field") << c.text;
        EXPECT_EQ(device.get_wifi_password(), "plainold") << c.text;
    }
}

TEST_F(Yv580Model, ALinkOnTheFirstIpPortsSecondStackReloadsOntoIt)
{
    Tev::Testing::TestSecretKey key;
    link_stack(plan, link.get_ip1_second(), plan.add_logger("Far", 7));
    // This confirms that the link landed on the intended stack before the round trip; otherwise a
    // wrong start would look like a reload error.
    ASSERT_GT(link.get_ip1_second()->get_join_count(), 0);
    PlanRead read = read_text(plan_text(plan.model));
    DevYv580* again = nullptr;
    for (const auto& device : read.model->find_station_by_name("Hill")->get_devices())
        if (auto* yv580 = dynamic_cast<DevYv580*>(device.get_rep()))
            again = yv580;
    ASSERT_NE(again, nullptr);
    // Type 14 alone fits two stacks, so the link has to find its way back by the id, 15. The zero
    // count on the other stack rules out a link that landed there instead.
    EXPECT_GT(again->get_ip1_second()->get_join_count(), 0);
    EXPECT_EQ(again->get_ip2_second()->get_join_count(), 0);
}

// ---- the summary ----

class Yv580Summary : public Yv580Model {
protected:
    // The shipped library's YV580.
    FixtureLibrary library{netlink_fixture_dir};
    std::vector<std::string> lines() { return netlink_summary_lines(*link.make_config_summary()); }
    void set_address(const char* address) { link.get_interfaces()[0]->set_address(address); }
};

TEST_F(Yv580Summary, BridgeModeWritesTheWifiSettingsAndThePort)
{
    struct Case {
        const char* what;
        // A list is needed because the last case links both IP ports on one device.
        std::vector<SharedPtr<ProtocolStack> (*)(DevYv580&)> linked;
        const char* port;
    };
    // Setting 59 is 3 for either stack of IP #1 and 1 for either stack of IP #2. With both linked
    // the result is 1, even though IP #1 was linked first.
    const Case cases[] = {
        {"IP #1 (10)", {[](DevYv580& d) { return d.get_ip1(); }}, "59=3"},
        {"IP #1 (14)", {[](DevYv580& d) { return d.get_ip1_second(); }}, "59=3"},
        {"IP #2 (13)", {[](DevYv580& d) { return d.get_ip2(); }}, "59=1"},
        {"IP #2 (14)", {[](DevYv580& d) { return d.get_ip2_second(); }}, "59=1"},
        {"both, #2 wins", {[](DevYv580& d) { return d.get_ip1(); }, [](DevYv580& d) { return d.get_ip2(); }}, "59=1"},
    };
    for (const Case& c : cases) {
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv580&>(own.add_device(yv580_type_code, "Hill", "Link"));
        set_wifi(device, Yv580Wifi::open_adhoc, "Lab", "key");
        // The counter gives each logger its own address and name, so the case with two links gets
        // B2 at address 2 and B3 at address 3.
        uint2 address = 2;
        for (auto stack : c.linked) {
            LinkLogger& logger = own.add_logger(("B" + std::to_string(address)).c_str(), address);
            ++address;
            link_stack(own, stack(device), logger);
        }
        // Bridge mode still writes the Wi-Fi settings 80 to 82, but nothing of the IP address, the
        // Pelgram address or the ports.
        EXPECT_EQ(netlink_summary_lines(*device.make_config_summary()),
                  (std::vector<std::string>{"8=enable", "80=1", "81=Lab", "82=key", c.port}))
            << c.what;
    }
}

TEST_F(Yv580Summary, Addressing)
{
    link.set_pelgram_address(12);
    set_address("0.0.0.0");
    // Name and password are written as 81 and 82 even when empty, and 80=0 is the join
    // configuration of a new device. These three always sit between 8 and 10 here, which fixes the
    // positions used further down.
    EXPECT_EQ(lines(), (std::vector<std::string>{"8=disable", "80=0", "81=", "82=", "10=enable", "16=12",
                                                 "17=6785", "27=Pelgram", "35=Disable"}));
    set_wifi(link, Yv580Wifi::wep_adhoc, "Field", "abcde");
    set_address("192.168.1.20");
    link.get_interfaces()[0]->set_net_mask("255.255.0.0");
    link.get_interfaces()[0]->set_gateway("192.168.1.1");
    EXPECT_EQ(lines(), (std::vector<std::string>{"8=disable", "80=2", "81=Field", "82=abcde", "10=disable",
                                                 "12=192.168.1.20", "13=255.255.0.0", "14=192.168.1.1", "16=12",
                                                 "17=6785", "27=Pelgram", "35=Disable"}));
    // An address never entered is DHCP, never a static 0.0.0.0.
    set_address("");
    const std::vector<std::string> empty = lines();
    // The size is asserted first because the indexing below does not check its bounds. With 16
    // directly after 10, settings 12 to 14 are shown to be absent without comparing the full list.
    ASSERT_GE(empty.size(), 6u);
    EXPECT_EQ(empty[4], "10=enable");
    EXPECT_EQ(empty[5], "16=12");
}

TEST_F(Yv580Summary, PortsTheClientAndRates)
{
    set_address("0.0.0.0");
    link.set_pelgram_address(1);
    plan.link_logger(link, S::rs232, plan.add_logger("Far", 4));
    plan.link_logger(link, V::sdc11, plan.add_logger("Qr", 5));
    plan.link_logger(link, S::sdc8, plan.add_logger("Qr2", 6));
    SharedPtr<ProtocolStack> rs232 = netlink_stack(link, S::rs232);
    rs232->get_members()[1]->set_beacon_interval(60000, true);
    rs232->get_members()[1]->set_verify_interval(150000, true);
    // This interval belongs to the QR I/O side and ends up in 39: 1999 milliseconds are cut to 1
    // second. On the RS-232 side 60000 and 150000 become 60 and 150, while 40 keeps its 90 because
    // the SDC8 verify interval is not set.
    netlink_stack(link, S::sdc8)->get_members()[1]->set_beacon_interval(1999, true);
    EXPECT_EQ(lines(), (std::vector<std::string>{"8=disable", "80=0", "81=", "82=", "10=enable", "16=1", "17=6785",
                                                 "27=Pelgram", "29=9600", "32=60", "33=150", "34=", "35=Pelgram",
                                                 "37=8", "39=1", "40=90"}));

    auto& rs232_layer = dynamic_cast<Rs232StackMember&>(*rs232->get_members()[0]);
    // Rates round down to a step, so 14400 gives 9600; 300 lies below the lowest step and is
    // raised to 1200; 115200 is a step itself.
    const std::pair<uint4, const char*> rates[] = {{14400, "29=9600"}, {300, "29=1200"}, {115200, "29=115200"}};
    for (const auto& [rate, golden] : rates) {
        rs232_layer.set_baud_rate(rate, false);
        const std::vector<std::string> got = lines();
        // Setting 29 is the ninth entry, after 8, 80, 81, 82, 10, 16, 17 and 27, hence index 8
        // below.
        ASSERT_GE(got.size(), 9u);
        EXPECT_EQ(got[8], golden) << rate;
    }

    TestHost& server = add_host_station(plan.model, host_logger_type, "Srv");
    server.get_interfaces()[0]->set_address("10.0.0.5");
    plan.model.add_link(netlink_stack(link, S::tcp_client),
                        server.find_or_make_stack(server_port_base + int4(ethernet_at), 1));
    // Once a host connects to each serial server, both ports change mode although their loggers
    // remain linked.
    for (int4 serial : {S::rs232_server, S::qrio_server}) {
        TestHost& host = add_host_station(plan.model, host_logger_type, ("H" + std::to_string(serial)).c_str());
        plan.model.add_link(host.find_or_make_stack(client_port_base + int4(ethernet_at), 1),
                            netlink_stack(link, serial));
    }
    // The loop above left the rate at 115200, so it is put back for the 29=9600 expected next.
    rs232_layer.set_baud_rate(9600, false);
    // Setting 19 holds the bare address here, with the port only in 20. The interval and neighbour
    // lines are gone, including the values set earlier, and 28 and 36 give the TCP ports instead.
    EXPECT_EQ(lines(), (std::vector<std::string>{"8=disable", "80=0", "81=", "82=", "10=enable", "16=1", "17=6785",
                                                 "19=10.0.0.5", "20=6785", "27=TCP Serial Server", "29=9600",
                                                 "28=6784", "35=TCP Serial Server", "37=8", "36=6783"}));
}

TEST_F(Yv580Summary, ADescriptionWithoutTheDeviceFailsClearly)
{
    // This library is created after the fixture's own and is the one consulted while it lives, so
    // the same device that could be summarised before now has no description.
    OwnLibrary other(yv520_without_17_description());
    try {
        link.make_config_summary();
        FAIL() << "no failure";
    } catch (const std::invalid_argument& e) {
        // The message must name the type and version that were looked for, so that a reader can
        // tell which entry the description lacks.
        EXPECT_NE(std::string(e.what()).find("device type 51 version 2"), std::string::npos) << e.what();
    }
}

} // namespace
