// The YV520 in plans: the stacks it offers as links come and go, its relay
// pairs, its roles, its link notes and its configuration summary against
// the fixture library's description.
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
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
namespace S5 = NetlinkStack;
namespace Y5 = Yv520Stack;

// Each test starts from a fresh plan that holds one device. The plan must stay declared above the
// reference, because members are initialised in declaration order and the device is made inside
// the plan. The cast is to a reference, so a device of another class throws std::bad_cast instead
// of leaving a null to trip over later.
class Yv520Model : public ::testing::Test {
protected:
    NetlinkPlan plan;
    DevYv520& link = dynamic_cast<DevYv520&>(plan.add_device(yv520_type_code, "Hill", "Link"));
};

// Offers are compared as a whole list, so both order and repeats count. The two bridge names stand
// twice because two separate stacks share each name.
const std::vector<std::string> all_offers = {
    "QR I/O Bridge #1",   "QR I/O Bridge #1",   "QR I/O Bridge #2",  "QR I/O Bridge #2",    "RS-232",
    "QR I/O SDC7",        "QR I/O SDC8",        "QR I/O SDC10",      "QR I/O SDC11",        "Pelgram/TCP Server",
    "Pelgram/TCP Client", "QR I/O Serial Server", "RS232 Serial Server"};

TEST_F(Yv520Model, OffersFollowWhatIsLinked)
{
    struct Case {
        const char* what;
        std::vector<int4> linked;
        std::vector<std::string> offers;
    };
    const std::vector<std::string> tcp_side = {"Pelgram/TCP Server", "Pelgram/TCP Client", "QR I/O Serial Server",
                                               "RS232 Serial Server"};
    // One linked SDC port takes all four SDC entries off the list, not just its own, and the
    // bridges go too. RS-232 stays on offer because it is a different port.
    std::vector<std::string> after_sdc = {"RS-232"};
    after_sdc.insert(after_sdc.end(), tcp_side.begin(), tcp_side.end());
    // The other way round, a linked RS-232 removes itself and the bridges but leaves the four SDC
    // choices open.
    std::vector<std::string> after_rs232 = {"QR I/O SDC7", "QR I/O SDC8", "QR I/O SDC10", "QR I/O SDC11"};
    after_rs232.insert(after_rs232.end(), tcp_side.begin(), tcp_side.end());
    // Linking any one of the four bridge stacks empties the list altogether, the TCP entries
    // included, which is why those rows expect no names at all.
    const Case cases[] = {
        {"new", {}, all_offers},
        {"SDC8", {S5::sdc8}, after_sdc},
        {"RS-232", {S5::rs232}, after_rs232},
        {"bridge A", {Y5::bridge_a}, {}},
        {"bridge C", {Y5::bridge_c}, {}},
        {"bridge B", {Y5::bridge_b}, {}},
        {"bridge D", {Y5::bridge_d}, {}},
    };
    for (const Case& c : cases) {
        // Links pile up in a plan and change what is offered, so each case builds its own plan and
        // leaves the fixture's device alone.
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv520&>(own.add_device(yv520_type_code, "Hill", "Link"));
        for (int4 type : c.linked)
            own.link_logger(device, type, own.add_logger("Far", 7));
        EXPECT_EQ(free_stack_names(device), c.offers) << c.what;
    }
}

TEST_F(Yv520Model, RelaysOnlyBetweenAPortAndItsSerialServer)
{
    // Pairs are gathered by walking the device's stacks in both loops, so the expected list
    // depends on the order of get_stacks() as well as on the relay rule.
    std::vector<std::pair<int4, int4>> pairs;
    for (const auto& a : link.get_stacks())
        for (const auto& b : link.get_stacks()) {
            // The relation must read the same from either end. The check runs for each
            // combination, a stack with itself included, before the pair is recorded.
            EXPECT_EQ(link.relays_between(*a, *b), link.relays_between(*b, *a));
            if (link.relays_between(*a, *b))
                pairs.emplace_back(a->get_type_id(), b->get_type_id());
        }
    // Type 1 relays with 8, and types 2 to 5 with 9. Each pair shows up twice, for example {2, 9}
    // from the first loop position of 2 and {9, 2} from that of 9. No stack relays to itself.
    const std::vector<std::pair<int4, int4>> golden = {{1, 8}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {8, 1},
                                                       {9, 2}, {9, 3}, {9, 4}, {9, 5}};
    EXPECT_EQ(pairs, golden);
}

TEST_F(Yv520Model, AlwaysARouterAndANodeUnlessBothBridgesAAndBCarryLinks)
{
    // The router role is fixed: the setter reports refusal by returning false, and the role must
    // still be there afterwards.
    EXPECT_TRUE(link.must_be_router());
    EXPECT_FALSE(link.set_router(false));
    EXPECT_TRUE(link.is_router());
    EXPECT_TRUE(link.is_pelgram_node());
    EXPECT_TRUE(link.has_properties());

    // The links are added one at a time to show that bridge A alone does not end the node role.
    // Only when B joins it does is_pelgram_node() turn false, while the IP side and the properties
    // stay in use.
    plan.link_logger(link, Y5::bridge_a, plan.add_logger("A", 2));
    EXPECT_TRUE(link.is_pelgram_node());
    plan.link_logger(link, Y5::bridge_b, plan.add_logger("B", 3));
    EXPECT_FALSE(link.is_pelgram_node());
    EXPECT_TRUE(link.is_ip_in_use());
    EXPECT_TRUE(link.has_properties());

    // C and D behave the opposite way to the A and B pair: either one alone takes the IP side and
    // the properties away, yet the device remains a node. A separate plan is needed because the
    // fixture's device already carries A and B.
    for (int4 bridge : {Y5::bridge_c, Y5::bridge_d}) {
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv520&>(own.add_device(yv520_type_code, "Hill", "Link"));
        own.link_logger(device, bridge, own.add_logger("C", 2));
        EXPECT_FALSE(device.is_ip_in_use()) << bridge;
        EXPECT_FALSE(device.has_properties()) << bridge;
        EXPECT_TRUE(device.is_pelgram_node()) << bridge;
    }
}

TEST_F(Yv520Model, NotesTellTheTcpSide)
{
    TestHost& host = add_host_station(plan.model, host_logger_type, "Office");
    host.set_name("Server");
    // The host's port type is a base plus the position of its Ethernet interface; the same sum
    // with client_port_base gives the connecting end in later tests.
    const int4 host_server = server_port_base + int4(ethernet_at);
    SharedPtr<ProtocolStack> client = netlink_stack(link, S5::tcp_client);
    SharedPtr<ProtocolStack> far_server = host.find_or_make_stack(host_server, 1);
    plan.model.add_link(client, far_server);
    EXPECT_TRUE(link.needs_link_check(*client, *far_server));
    // The host has no address yet, so the note has to say so rather than print an empty one. The
    // note text is streamed out on failure because find() alone would only report a position.
    EXPECT_NE(netlink_notes(link, *client, *far_server)
                  .find("<p>Pelgram/TCP connection to an unknown address.</p>"),
              std::string::npos)
        << netlink_notes(link, *client, *far_server);
    // Nothing is relinked after this change, so the next note can only be right if the address is
    // looked up when the note is made. The text searched for stops at the colon and leaves the
    // port unchecked.
    host.get_interfaces()[0]->set_address("10.0.0.5");
    EXPECT_NE(netlink_notes(link, *client, *far_server).find("<p>Pelgram/TCP connection to 10.0.0.5:"),
              std::string::npos)
        << netlink_notes(link, *client, *far_server);

    // The remaining stacks are not linked to the host; their notes depend on their own port. The
    // numbers 6784, 6783 and 6785 come back in the summary as settings 28, 36 and 17, so the two
    // sets of expectations must change together.
    SharedPtr<ProtocolStack> serial = netlink_stack(link, S5::rs232_server);
    EXPECT_NE(netlink_notes(link, *serial, *far_server)
                  .find("<p>Serial server for the RS232 port at TCP port 6784</p>"),
              std::string::npos);
    SharedPtr<ProtocolStack> qrio = netlink_stack(link, S5::qrio_server);
    EXPECT_NE(netlink_notes(link, *qrio, *far_server).find("<p>Serial server for the QR I/O port at TCP port 6783</p>"),
              std::string::npos);
    SharedPtr<ProtocolStack> server = netlink_stack(link, S5::tcp_server);
    EXPECT_NE(netlink_notes(link, *server, *far_server).find("<p>Pelgram/TCP service on port 6785</p>"),
              std::string::npos);
    EXPECT_FALSE(link.needs_link_check(*netlink_stack(link, S5::rs232), *far_server));
}

// ---- the summary ----

class Yv520Summary : public Yv520Model {
protected:
    // Base members are built first, so the plan and its device already exist when this is
    // constructed, and they outlive it. Summaries are made from the device type descriptions, so
    // they have to be asked for while this object is alive.
    FixtureLibrary library{netlink_fixture_dir};
    // The summary is rebuilt on each call, which lets a test change the device and compare again.
    // Each entry reads as setting number, equals sign and value, in the order written.
    std::vector<std::string> lines() { return netlink_summary_lines(*link.make_config_summary()); }
    void set_address(const char* address) { link.get_interfaces()[0]->set_address(address); }
};

TEST_F(Yv520Summary, BridgeModeWritesOnlyTheBridge)
{
    struct Case {
        int4 bridge;
        std::vector<std::string> golden;
    };
    // In bridge mode the list ends after 8=enable for A and C, while B and D add 59=1. No address,
    // Pelgram or port settings may appear, and the whole-list comparison catches any that slip in.
    const Case cases[] = {{Y5::bridge_a, {"5=Auto", "8=enable"}},
                          {Y5::bridge_c, {"5=Auto", "8=enable"}},
                          {Y5::bridge_b, {"5=Auto", "8=enable", "59=1"}},
                          {Y5::bridge_d, {"5=Auto", "8=enable", "59=1"}}};
    for (const Case& c : cases) {
        NetlinkPlan own;
        auto& device = dynamic_cast<DevYv520&>(own.add_device(yv520_type_code, "Hill", "Link"));
        own.link_logger(device, c.bridge, own.add_logger("B", 2));
        EXPECT_EQ(netlink_summary_lines(*device.make_config_summary()), c.golden) << c.bridge;
    }
}

TEST_F(Yv520Summary, EthernetAddressing)
{
    link.set_pelgram_address(12);
    set_address("0.0.0.0");
    EXPECT_EQ(lines(), (std::vector<std::string>{"5=Auto", "8=disable", "10=enable", "16=12", "17=6785",
                                                 "27=Pelgram", "35=Disable"}));
    set_address("192.168.1.20");
    link.get_interfaces()[0]->set_net_mask("255.255.0.0");
    link.get_interfaces()[0]->set_gateway("192.168.1.1");
    // A real address flips 10 to disable and puts address, mask and gateway in as 12, 13 and 14,
    // between 10 and 16.
    EXPECT_EQ(lines(), (std::vector<std::string>{"5=Auto", "8=disable", "10=disable", "12=192.168.1.20",
                                                 "13=255.255.0.0", "14=192.168.1.1", "16=12", "17=6785",
                                                 "27=Pelgram", "35=Disable"}));
    // An address never entered is DHCP, as the page writes an empty field,
    // never a static 0.0.0.0.
    set_address("");
    // The mask and gateway set earlier were not cleared, yet they must vanish together with the
    // address once it is empty.
    EXPECT_EQ(lines(), (std::vector<std::string>{"5=Auto", "8=disable", "10=enable", "16=12", "17=6785",
                                                 "27=Pelgram", "35=Disable"}));
}

TEST_F(Yv520Summary, AMistypedAddressFailsNamingTheSetting)
{
    // The last part, 300, is above the 255 an IPv4 octet can hold. Mask and gateway are valid so
    // that setting 12 is the only one that can be refused.
    set_address("192.168.1.300");
    link.get_interfaces()[0]->set_net_mask("255.255.255.0");
    link.get_interfaces()[0]->set_gateway("192.168.1.1");
    try {
        link.make_config_summary();
        FAIL() << "no failure";
    } catch (const std::invalid_argument& e) {
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the device rather than merely mentioning it.
        EXPECT_EQ(std::string(e.what()).rfind("The settings of \"", 0), 0u) << "the device is named first: " << e.what();
        EXPECT_NE(std::string(e.what()).find(": setting 12 (IP Address) takes no such value"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("IP Address"), std::string::npos) << e.what();
    }
}

TEST_F(Yv520Summary, PortsInPelgramAndSerialServerModes)
{
    set_address("0.0.0.0");
    link.set_pelgram_address(1);
    LinkLogger& logger = plan.add_logger("Far", 4);
    plan.link_logger(link, S5::rs232, logger);
    // The model accepts two SDC links even though the offers would close the second. SDC10 is
    // linked before SDC8 and setting 37 still comes out as 8, so the first link made does not
    // decide it.
    plan.link_logger(link, Y5::sdc10, plan.add_logger("Qr", 5));
    plan.link_logger(link, S5::sdc8, plan.add_logger("Qr2", 6));
    const std::vector<std::string> got = lines();
    // 29 and 32 to 34 describe the RS-232 side, 37, 39 and 40 the QR I/O side. Setting 34 is
    // written with an empty value when no neighbour is constrained, rather than being left out.
    const std::vector<std::string> golden = {"5=Auto",    "8=disable", "10=enable", "16=1",  "17=6785",
                                             "27=Pelgram", "29=9600",  "32=60",     "33=90", "34=",
                                             "35=Pelgram", "37=8",     "39=60",     "40=90"};
    EXPECT_EQ(got, golden);
}

TEST_F(Yv520Summary, SerialServersTheClientAndConstrainedNeighbours)
{
    set_address("0.0.0.0");
    link.set_pelgram_address(1);
    plan.link_logger(link, S5::rs232, plan.add_logger("Far", 4));
    plan.link_logger(link, S5::sdc7, plan.add_logger("Qr", 5));
    SharedPtr<ProtocolStack> rs232 = netlink_stack(link, S5::rs232);
    rs232->get_members()[1]->set_constrained(true, true);
    // Intervals are held in milliseconds and written in whole seconds, cut down and not rounded:
    // 1999 gives 32=1. The verify interval is not touched, so 33 stays at 90.
    rs232->get_members()[1]->set_beacon_interval(1999, true);
    const std::vector<std::string> pelgram = lines();
    // The slice skips 5, 8, 10, 16 and 17 and stops ahead of 37. The constrained neighbour has
    // address 4, which 34 writes as a range of one, (4, 4).
    EXPECT_EQ(std::vector<std::string>(pelgram.begin() + 5, pelgram.begin() + 11),
              (std::vector<std::string>{"27=Pelgram", "29=9600", "32=1", "33=90", "34=(4, 4)", "35=Pelgram"}));

    TestHost& server = add_host_station(plan.model, host_logger_type, "Srv");
    server.get_interfaces()[0]->set_address("10.0.0.5");
    plan.model.add_link(netlink_stack(link, S5::tcp_client),
                        server.find_or_make_stack(server_port_base + int4(ethernet_at), 1));
    // A host connecting to each serial server switches both ports over, although the loggers on
    // RS-232 and SDC7 stay linked. The stack type goes into the station name to keep the two hosts
    // apart.
    for (int4 serial : {S5::rs232_server, S5::qrio_server}) {
        TestHost& host = add_host_station(plan.model, host_logger_type, ("H" + std::to_string(serial)).c_str());
        plan.model.add_link(host.find_or_make_stack(client_port_base + int4(ethernet_at), 1),
                            netlink_stack(link, serial));
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"5=Auto", "8=disable", "10=enable", "16=1", "17=6785",
                                                 "19=10.0.0.5:6785", "20=6785", "27=TCP Serial Server", "29=9600",
                                                 "28=6784", "35=TCP Serial Server", "37=7", "36=6783"}));
}

TEST_F(Yv520Summary, BaudScales)
{
    // The rates sit on, just below and just above the steps, with one beyond the top, to show
    // which way each scale rounds and where it stops.
    const long rates[] = {1199, 1200, 1201, 9600, 9601, 14400, 19200, 38400, 57600, 115200, 230400};
    // This scale rounds down to the nearest step: 1201 gives 1200 and 14400 gives 9600. Below the
    // lowest step it still gives 1200, and 230400 is held at 115200.
    const std::vector<std::string> yv520 = {"1200",  "1200",  "1200",  "9600",   "9600",  "9600",
                                            "19200", "38400", "57600", "115200", "115200"};
    // The yv310 scales round up instead, so 1201 becomes 2400 and 9601 becomes 19k. Here 57600 has
    // no step of its own and goes to 115k.
    const std::vector<std::string> rs232 = {"1200", "1200", "2400", "9600", "19k", "19k",
                                            "19k",  "38k",  "115k", "115k", "115k"};
    // With no 2400 step, 1201 climbs straight to 9600, and whatever lies above 38k is held there.
    // The RS-485 scale differs from this one only in having the 2400 step.
    const std::vector<std::string> qrio = {"1200", "1200", "9600", "9600", "19k", "19k",
                                           "19k",  "38k",  "38k",  "38k",  "38k"};
    const std::vector<std::string> rs485 = {"1200", "1200", "2400", "9600", "19k", "19k",
                                            "19k",  "38k",  "38k",  "38k",  "38k"};
    const std::pair<const BaudScale*, const std::vector<std::string>*> scales[] = {
        {&yv520_baud_scale(), &yv520},
        {&yv310_rs232_baud_scale(), &rs232},
        {&yv310_qrio_baud_scale(), &qrio},
        {&yv310_rs485_baud_scale(), &rs485}};
    for (const auto& [scale, golden] : scales) {
        std::vector<std::string> got;
        for (long rate : rates)
            got.emplace_back(baud_text(*scale, rate).c_str());
        EXPECT_EQ(got, *golden);
    }
}

} // namespace

namespace {

// ---- the plan file ----

TEST_F(Yv520Summary, EveryStackLinkedGoesThroughAFileUnchanged)
{
    // The bridges close the other ports, so they go in a plan of their own.
    plan.link_logger(link, S5::rs232, plan.add_logger("R", 4));
    plan.link_logger(link, S5::sdc7, plan.add_logger("Q", 5));
    for (int4 tcp : {S5::tcp_server, S5::rs232_server, S5::qrio_server}) {
        TestHost& host = add_host_station(plan.model, host_logger_type, ("H" + std::to_string(tcp)).c_str());
        plan.model.add_link(host.find_or_make_stack(client_port_base + int4(ethernet_at), 1), netlink_stack(link, tcp));
    }
    TestHost& server = add_host_station(plan.model, host_logger_type, "Srv");
    server.get_interfaces()[0]->set_address("10.0.0.5");
    plan.model.add_link(netlink_stack(link, S5::tcp_client),
                        server.find_or_make_stack(server_port_base + int4(ethernet_at), 1));
    set_address("192.168.1.20");

    NetlinkPlan bridged;
    auto& bridge = dynamic_cast<DevYv520&>(bridged.add_device(yv520_type_code, "Vale", "Bridge"));
    // Each bridge stack needs the logger port of its own kind, so the type picks the offset from
    // the base: A takes 14, C 18, B 16 and D 20.
    for (int4 type : {Y5::bridge_a, Y5::bridge_c, Y5::bridge_b, Y5::bridge_d})
        bridged.model.add_link(netlink_stack(bridge, type),
                               netlink_stack(bridged.add_logger(("B" + std::to_string(type)).c_str(), 6), link_logger_qrio_base +
                                                                             (type == Y5::bridge_a   ? 14
                                                                              : type == Y5::bridge_c ? 18
                                                                              : type == Y5::bridge_b ? 16
                                                                                                     : 20)));
    struct Case {
        NetlinkPlan* plan;
        DevYv520* device;
    };
    for (const Case& c : {Case{&plan, &link}, Case{&bridged, &bridge}}) {
        // All expectations are taken from the device before the plan is written, so the comparison
        // is between the original and its copy and needs no fixed lists.
        const std::vector<std::string> summary = netlink_summary_lines(*c.device->make_config_summary());
        const std::vector<std::string> offers = free_stack_names(*c.device);
        const bool node = c.device->is_pelgram_node();
        const bool ip = c.device->is_ip_in_use();
        PlanRead read = read_text(plan_text(c.plan->model));
        DevYv520* back = nullptr;
        // Hosts and loggers share the plan, so the device is found by type code. The pointer
        // belongs to the model just read and is good only until the end of this pass.
        for (const auto& station : read.model->get_stations())
            for (const auto& device : station->get_devices())
                if (device->get_type_code() == yv520_type_code)
                    back = dynamic_cast<DevYv520*>(device.get_rep());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(netlink_summary_lines(*back->make_config_summary()), summary);
        EXPECT_EQ(free_stack_names(*back), offers);
        EXPECT_EQ(back->is_pelgram_node(), node);
        EXPECT_EQ(back->is_ip_in_use(), ip);
        EXPECT_TRUE(back->is_router());
    }
}

TEST_F(Yv520Model, ABadStackInThePlanFileFailsTheRead)
{
    plan.link_logger(link, S5::sdc7, plan.add_logger("Q", 5));
    const std::string text = plan_text(plan.model);
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* message;
        const char* names;
    };
    // The first case gives the SDC7 stack an id and type of 77, which the device does not have.
    // The second puts an x straight after the opening quote, so the number no longer parses while
    // the XML itself stays well formed.
    const Case cases[] = {
        {"unknown stack", "id=\"2\" name=\"QR I/O SDC7\" type-id=\"2\"", "id=\"77\" name=\"QR I/O SDC7\" type-id=\"77\"",
         "Invalid stack type specified", "\"type-id\" = \"77\""},
        {"unreadable layer value", "me-baud-rate=\"", "me-baud-rate=\"x", "me-baud-rate", "me-baud-rate"},
    };
    for (const Case& c : cases) {
        std::string bad = text;
        // If the writer's attribute order or names change, the text to damage is not found.
        // Stopping here with the whole plan printed shows that, instead of a puzzling report that
        // the read did not fail.
        const auto at = bad.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << text;
        bad.replace(at, std::string(c.from).size(), c.to);
        try {
            read_text(bad);
            // ADD_FAILURE records the miss and carries on, so the remaining case still runs; FAIL
            // would leave the test.
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

} // namespace
