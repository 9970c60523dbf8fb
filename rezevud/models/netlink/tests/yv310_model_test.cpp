// The YV310 in plans (offers, relays, roles, its summary against the
// fixture library's description), and what the network links share: the routing
// warning and refused Pelgram links, the network-map element, a plan that
// goes through a file and back, and summaries that cannot be made.
#include "foundation/exceptions.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/netlink/dev_yv310.h"
#include "rezevud/models/netlink/tests/support/netlink_plan.h"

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
namespace Xml = Tev::Xml;
namespace S3 = NetlinkStack;
namespace Y3 = Yv310Stack;

class Yv310Model : public ::testing::Test {
protected:
    // The plan must stay declared before the link: its constructor registers the types, and the
    // reference below points to a device that the plan's model owns.
    NetlinkPlan plan;
    DevYv310& link = dynamic_cast<DevYv310&>(plan.add_device(yv310_type_code, "Hill", "Link"));
};

TEST_F(Yv310Model, OffersFollowWhatIsLinked)
{
    // The comparison covers the order of the names as well as the names themselves.
    const std::vector<std::string> all = {"RS232",              "QR I/O SDC7",        "QR I/O SDC8",
                                          "QR I/O ME",          "RS485",              "Pelgram/TCP Server",
                                          "Pelgram/TCP Client", "QR I/O Serial Server", "RS232 Serial Server"};
    EXPECT_EQ(free_stack_names(link), all);
    // One link on SDC8 takes SDC7, SDC8 and ME out of the offers together, as the three QR I/O
    // ports count as one group. Their serial server is still offered.
    plan.link_logger(link, S3::sdc8, plan.add_logger("Q", 3));
    EXPECT_EQ(free_stack_names(link),
              (std::vector<std::string>{"RS232", "RS485", "Pelgram/TCP Server", "Pelgram/TCP Client",
                                        "QR I/O Serial Server", "RS232 Serial Server"}));

    auto offered = [&](const char* name) {
        // The names are fetched anew on each call, because every link added below can change them.
        const std::vector<std::string> names = free_stack_names(link);
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    SharedPtr<ProtocolStack> server = netlink_stack(link, S3::tcp_server);
    // The server takes 20 clients. The offer is checked before each link, so it must still stand
    // with 19 joined and be gone after the twentieth.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(offered("Pelgram/TCP Server")) << i;
        TestHost& host = add_host_station(plan.model, host_logger_type, ("C" + std::to_string(i)).c_str());
        plan.model.add_link(host.find_or_make_stack(client_port_base + int4(ethernet_at), 1), server);
    }
    EXPECT_FALSE(offered("Pelgram/TCP Server"));
    SharedPtr<ProtocolStack> rs485 = netlink_stack(link, Y3::rs485);
    // The bus stays on offer in the same way until 32 other devices have joined it.
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(offered("RS485")) << i;
        NetlinkPlan own;
        DevYv310& other = dynamic_cast<DevYv310&>(plan.add_device(yv310_type_code, ("B" + std::to_string(i)).c_str(), "L"));
        plan.model.add_link(rs485, netlink_stack(other, Y3::rs485));
    }
    EXPECT_FALSE(offered("RS485"));
}

TEST_F(Yv310Model, RelaysExactlyBetweenPortsAndTheirServersAndAlongTheBus)
{
    std::vector<std::pair<int4, int4>> pairs;
    // Every ordered pair is tried, including a stack with itself, so a relay too many fails the
    // test just as a missing one does.
    for (const auto& a : link.get_stacks())
        for (const auto& b : link.get_stacks())
            if (link.relays_between(*a, *b))
                pairs.emplace_back(a->get_type_id(), b->get_type_id());
    // Types 2, 3 and 4 relay to 9 and back but not among themselves. The pair {5, 5} is the bus,
    // the one stack that relays to itself. Every other pair appears in both directions.
    const std::vector<std::pair<int4, int4>> golden = {{1, 8}, {2, 9}, {3, 9}, {4, 9}, {5, 5},
                                                       {8, 1}, {9, 2}, {9, 3}, {9, 4}};
    EXPECT_EQ(pairs, golden);
}

TEST_F(Yv310Model, AlwaysARouterWithoutDhcpOrHostNames)
{
    EXPECT_TRUE(link.is_pelgram_node());
    EXPECT_TRUE(link.must_be_router());
    // The refusal has to show twice: in the returned false, and in the router role that is still
    // set afterwards.
    EXPECT_FALSE(link.set_router(false));
    EXPECT_TRUE(link.is_router());
    EXPECT_FALSE(link.supports_dhcp());
    EXPECT_FALSE(link.can_resolve_host_names());
    EXPECT_EQ(std::string(link.get_description().c_str()), "YV310 Network Link");
    ASSERT_EQ(link.get_interfaces().size(), 1u);
    EXPECT_EQ(std::string(link.get_interfaces()[0]->get_name().c_str()), "Ethernet");
}

// ---- shared operations ----

TEST_F(Yv310Model, ADialledPathThroughASerialPortWarnsOnceAndIsRefused)
{
    LinkLogger& logger = plan.add_logger("Dale", 9);
    DeviceBase& near = plan.add_device(dialled_modem_type, "PA", "Modem2");
    // The angle brackets in this name show whether the warning keeps its text as it is or escapes
    // it.
    DeviceBase& far = plan.add_device(dialled_modem_type, "PB", "Modem<1>");
    // The path is put together by hand from stack pointers, with no links made in the model. It
    // runs from the logger through the far modem, over the phone stacks to the near modem, and
    // ends at the link's RS-232 port.
    const PelgramLink dialled({netlink_stack(logger, link_logger_rs232).get(), netlink_stack(far, rs232_port).get(),
                               netlink_stack(far, phone_port).get(), netlink_stack(near, phone_port).get(),
                               netlink_stack(near, rs232_port).get(), netlink_stack(link, S3::rs232).get()});
    ProtocolStack& rs232 = *netlink_stack(link, S3::rs232);
    // The same path as the network link's own search finds it, from its
    // end: the far modem is named whichever way the path runs.
    PelgramLink::stacks_type reversed = dialled.get_stacks();
    // Turning the list round puts the link's own port first, so the modem to be named has to be
    // found from the other end.
    std::reverse(reversed.begin(), reversed.end());
    const PelgramLink dialled_from_here(reversed);
    // The plan's own analysis has its say first.
    link.clear_warnings();
    // Six refusals, three for each direction, may leave only one warning. A warning that depended
    // on the direction, or was added on each call, would break the count below.
    for (int run = 0; run < 3; ++run) {
        EXPECT_FALSE(link.accepts_pelgram_link(dialled, rs232));
        EXPECT_FALSE(link.accepts_pelgram_link(dialled_from_here, rs232));
    }
    ASSERT_EQ(link.get_warnings().size(), 1u);
    // Plain text: the pane escapes it once.
    EXPECT_EQ(std::string(link.get_warnings()[0]->c_str()),
              "This device cannot route to Dale:Logger because a Modem<1> must be dialed.\n"
              "Consider using RS232 serial server link type");

    // The same path on the QR I/O port proposes its serial server.
    ProtocolStack& me_port = *netlink_stack(link, Y3::qrio_me);
    const PelgramLink dialled_me({netlink_stack(logger, link_logger_qrio_base + 1).get(),
                                  netlink_stack(far, rs232_port).get(), netlink_stack(far, phone_port).get(),
                                  netlink_stack(near, phone_port).get(), &me_port});
    // Cleared so that the count of one belongs to the QR I/O path alone and the RS-232 warning
    // cannot stand in for it.
    link.clear_warnings();
    EXPECT_FALSE(link.accepts_pelgram_link(dialled_me, me_port));
    ASSERT_EQ(link.get_warnings().size(), 1u);
    EXPECT_NE(std::string(link.get_warnings()[0]->c_str()).find("Consider using QR I/O serial server link type"),
              std::string::npos);

    // With the serial server linked: no warning, and every Pelgram link on
    // the port is refused.
    TestHost& host = add_host_station(plan.model, host_logger_type, "Office");
    // A TCP client on the serial server is what changes the answer from here on; the port's own
    // stack is not touched.
    plan.model.add_link(host.find_or_make_stack(client_port_base + int4(ethernet_at), 1),
                        netlink_stack(link, S3::rs232_server));
    link.clear_warnings();
    EXPECT_FALSE(link.accepts_pelgram_link(dialled, rs232));
    // A path of two stacks with no modem in it. Its refusal can therefore come only from the
    // linked serial server, not from dialling.
    const PelgramLink direct({netlink_stack(logger, link_logger_rs232).get(), &rs232});
    EXPECT_FALSE(link.accepts_pelgram_link(direct, rs232));
    EXPECT_TRUE(link.get_warnings().empty());
    // The serial server stacks refuse the path too when they are the ones asked, although the path
    // does not contain them.
    for (int4 serial : {S3::rs232_server, S3::qrio_server})
        EXPECT_FALSE(link.accepts_pelgram_link(direct, *netlink_stack(link, serial))) << serial;

    // The QR I/O group is refused once its serial server is linked, the
    // RS-485 bus never.
    ProtocolStack& me = *netlink_stack(link, Y3::qrio_me);
    ProtocolStack& rs485 = *netlink_stack(link, Y3::rs485);
    const PelgramLink on_me({netlink_stack(logger, link_logger_qrio_base + 1).get(), &me});
    // The same path is accepted here and refused after the next link. The QR I/O serial server is
    // the only thing that changes in between, and the RS-232 one linked earlier has no effect on
    // this port.
    EXPECT_TRUE(link.accepts_pelgram_link(on_me, me));
    TestHost& host2 = add_host_station(plan.model, host_logger_type, "Office2");
    plan.model.add_link(host2.find_or_make_stack(client_port_base + int4(ethernet_at), 1),
                        netlink_stack(link, S3::qrio_server));
    EXPECT_FALSE(link.accepts_pelgram_link(on_me, me));
    // Asked with both serial servers linked, so neither of them closes the bus.
    EXPECT_TRUE(link.accepts_pelgram_link(on_me, rs485));
}

TEST_F(Yv310Model, TheMapHoldsOneElementByStationAndAddress)
{
    auto& server = dynamic_cast<DevHarvex&>(plan.add_device(harvex_type_code, "Office", "Server"));
    // The address shows up twice in the element: in the name "Hill-12" and as the value of setting
    // 55.
    link.set_pelgram_address(12);
    // The notes go out as setting 90. Their angle brackets must come back escaped, as the expected
    // text shows.
    link.get_station()->set_notes("on the <hill>");
    // The server's TCP client port reaches the link at its address.
    SharedPtr<ProtocolStack> callback = server.make_stack(DevHarvex::tcp_client_port);
    ASSERT_TRUE(plan.model.add_link(callback, netlink_stack(link, S3::tcp_server)));
    link.get_interfaces().front()->set_address("192.168.1.12");
    const PelgramLink hop({callback.get(), netlink_stack(link, S3::tcp_server).get()});
    // Without a prefix the element is named "Hill-12"; with "north" it is "north_Hill-12".
    for (const char* prefix : {"", "north"}) {
        plan.model.set_model_prefix(prefix);
        // Each pass starts from a new root, so an element made under the other prefix cannot be
        // found again.
        SharedPtr<Xml::Element> root(new Xml::Element(u"network-map"));
        // The map is built along the path from the server: its element comes first and is then the
        // parent handed to the link.
        SharedPtr<Xml::Element> parent = server.make_network_map(root, *callback, {}, server, hop);
        SharedPtr<Xml::Element> element =
            link.make_network_map(root, *netlink_stack(link, S3::tcp_server), parent, server, hop);
        ASSERT_TRUE(element);
        const std::string name = std::string(*prefix ? "north_" : "") + "Hill-12";
        EXPECT_EQ(element_text(*element), "<device name=\"" + name +
                                              "\" type=\"45\"><settings><setting id=\"55\">12</setting>"
                                              "<setting id=\"90\">on the &lt;hill&gt;</setting></settings></device>")
            << element_text(*root);
        // Asking again must return the same element and leave the whole tree as it was, so a
        // device met on several paths does not appear twice.
        const std::string before = element_text(*root);
        SharedPtr<Xml::Element> again =
            link.make_network_map(root, *netlink_stack(link, S3::tcp_server), parent, server, hop);
        EXPECT_EQ(again.get(), element.get());
        EXPECT_EQ(element_text(*root), before);

        // Through the serial server the link is transparent.
        const PelgramLink through({callback.get(), netlink_stack(link, S3::rs232_server).get()});
        // Being transparent means that the parent itself comes back, so whatever follows on the
        // path hangs from the server's element.
        EXPECT_EQ(link.make_network_map(root, *netlink_stack(link, S3::rs232_server), parent, server, through).get(),
                  parent.get());
    }
}

// ---- the summary ----

class Yv310Summary : public Yv310Model {
protected:
    // Made after the plan of the base class and destroyed before it, so the library is set for the
    // whole body of each test.
    FixtureLibrary library{netlink_fixture_dir};
    // A new summary is made on each call, which lets a test compare the lines again after each
    // change to the plan.
    std::vector<std::string> lines() { return netlink_summary_lines(*link.make_config_summary()); }
};

TEST_F(Yv310Summary, UnlinkedOnlyTheModes)
{
    link.set_pelgram_address(7);
    // The address comes first, then the modes of RS-232 (28), QR I/O (22), RS-485 (15) and the
    // Ethernet side (35). Any further lines depend on links, as the tests below show.
    EXPECT_EQ(lines(), (std::vector<std::string>{"39=7", "28=disabled", "22=disabled", "15=disabled", "35=disabled"}));
}

TEST_F(Yv310Summary, PortsAndTheEthernetSide)
{
    link.set_pelgram_address(7);
    plan.link_logger(link, Y3::qrio_me, plan.add_logger("Q", 3));
    EXPECT_EQ(lines(), (std::vector<std::string>{"39=7", "28=disabled", "22=pelgram", "15=disabled", "35=disabled",
                                                 "23=9600", "24=60", "25=90"}));

    plan.link_logger(link, S3::rs232, plan.add_logger("R", 4));
    TestHost& host = add_host_station(plan.model, host_logger_type, "Office");
    plan.model.add_link(host.find_or_make_stack(client_port_base + int4(ethernet_at), 1),
                        netlink_stack(link, S3::rs232_server));
    link.get_interfaces()[0]->set_address("10.1.1.2");
    link.get_interfaces()[0]->set_net_mask("255.0.0.0");
    link.get_interfaces()[0]->set_gateway("10.1.1.1");
    EXPECT_EQ(lines(), (std::vector<std::string>{"39=7",      "28=TcpSer",   "22=pelgram", "15=disabled",
                                                 "35=enabled", "29=9600",    "30=60",      "31=90",
                                                 "33=6784",   "32=",         "23=9600",    "24=60",
                                                 "25=90",     "36=10.1.1.2", "37=255.0.0.0", "38=10.1.1.1",
                                                 "42=disabled", "44=disabled"}));
}

TEST_F(Yv310Summary, PelgramTcpServerAndClient)
{
    link.set_pelgram_address(7);
    link.get_interfaces()[0]->set_address("10.1.1.2");
    link.get_interfaces()[0]->set_net_mask("255.0.0.0");
    link.get_interfaces()[0]->set_gateway("10.1.1.1");
    TestHost& client = add_host_station(plan.model, host_logger_type, "Cli");
    // Here the host is the client and the link serves it; in the second link below the roles are
    // swapped. The two directions set separate lines, 42 and 44.
    plan.model.add_link(client.find_or_make_stack(client_port_base + int4(ethernet_at), 1),
                        netlink_stack(link, S3::tcp_server));
    TestHost& server = add_host_station(plan.model, host_logger_type, "Srv");
    server.get_interfaces()[0]->set_address("10.0.0.5");
    plan.model.add_link(netlink_stack(link, S3::tcp_client),
                        server.find_or_make_stack(server_port_base + int4(ethernet_at), 1));
    const std::vector<std::string> got = lines();
    // The first four lines, the address and the three port modes, are skipped, since no serial
    // port is linked in this test.
    EXPECT_EQ(std::vector<std::string>(got.begin() + 4, got.end()),
              (std::vector<std::string>{"35=enabled", "36=10.1.1.2", "37=255.0.0.0", "38=10.1.1.1", "42=enabled",
                                        "44=enabled", "43=6785", "45=10.0.0.5:6785", "46=6785"}));
}

TEST_F(Yv310Summary, TheBusWithConstrainedNeighbours)
{
    link.set_pelgram_address(20);
    SharedPtr<ProtocolStack> rs485 = netlink_stack(link, Y3::rs485);
    // Three addresses in a row and one apart: the run is written as "1-3" and the single one as
    // "7". The link's own address, 20, is not among its neighbours.
    for (uint2 address : {1, 2, 3, 7}) {
        DeviceBase& other = plan.add_device(yv310_type_code, ("B" + std::to_string(address)).c_str(), "L");
        other.set_pelgram_address(address);
        plan.model.add_link(rs485, netlink_stack(other, Y3::rs485));
    }
    rs485->get_members()[1]->set_constrained(true, true);
    EXPECT_EQ(lines(), (std::vector<std::string>{"39=20", "28=disabled", "22=disabled", "15=pelgram", "35=disabled",
                                                 "16=38k", "17=60", "18=90", "19=1-3 7"}));
}

TEST_F(Yv310Summary, AMissingSettingMeansNoSummary)
{
    // Takes the place of the fixture library for the rest of the test. It describes the YV520,
    // which is why the test makes a device of that type in a plan of its own.
    OwnLibrary without{yv520_without_17_description()};
    NetlinkPlan own;
    auto& yv520 = dynamic_cast<DevYv520&>(own.add_device(yv520_type_code, "Hill", "Link"));
    // In add_addressing_summary this address means DHCP, which keeps out settings 12 to 14. The
    // description lacks those as well, and the failure expected here is the one on setting 17.
    yv520.get_interfaces()[0]->set_address("0.0.0.0");
    try {
        yv520.make_config_summary();
        // Reached only if no exception comes. An exception of another type passes the handler by
        // and fails the test as well.
        FAIL() << "no failure";
    } catch (const std::invalid_argument& e) {
        // The message must give both the reason and the number of the setting, so that a reader
        // can tell which one the description lacks.
        EXPECT_NE(std::string(e.what()).find("ConfigSummary::add_setting: unsupported ID"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("setting 17"), std::string::npos) << e.what();
    }
}

// ---- the plan file ----

TEST_F(Yv310Model, EveryStackLinkedGoesThroughAFileUnchanged)
{
    // One serial port of each group is linked, then the bus, the three TCP servers and the client.
    // Loggers and serial servers are joined at the same time, so the file has to carry both.
    plan.link_logger(link, S3::rs232, plan.add_logger("R", 4));
    plan.link_logger(link, S3::sdc7, plan.add_logger("Q", 5));
    plan.link(link, Y3::rs485, plan.add_device(yv310_type_code, "Bus", "Other"), Y3::rs485);
    for (int4 tcp : {S3::tcp_server, S3::rs232_server, S3::qrio_server}) {
        TestHost& host = add_host_station(plan.model, host_logger_type, ("H" + std::to_string(tcp)).c_str());
        plan.model.add_link(host.find_or_make_stack(client_port_base + int4(ethernet_at), 1), netlink_stack(link, tcp));
    }
    TestHost& server = add_host_station(plan.model, host_logger_type, "Srv");
    server.get_interfaces()[0]->set_address("10.0.0.5");
    plan.model.add_link(netlink_stack(link, S3::tcp_client), server.find_or_make_stack(server_port_base + int4(ethernet_at), 1));
    // Has to be set before the first summary and live until the second one, so that both are made
    // from the same descriptions.
    FixtureLibrary library{netlink_fixture_dir};
    // The lines and offers are taken before the plan is written, as the values that the device
    // read back must match.
    const std::vector<std::string> before = netlink_summary_lines(*link.make_config_summary());
    const std::vector<std::string> offers = free_stack_names(link);

    // The pointer found below belongs to the model in this result, so the result has to outlive
    // every use of it.
    PlanRead read = read_text(plan_text(plan.model));
    DevYv310* back = nullptr;
    for (const auto& station : read.model->get_stations())
        for (const auto& device : station->get_devices())
            if (device->get_type_code() == yv310_type_code && device->get_name() == StrAsc("Link"))
                back = dynamic_cast<DevYv310*>(device.get_rep());
    // The search goes by type and name together, because the plan holds a second YV310 called
    // "Other". A device lost on the way stops the test here, before the pointer is used.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(netlink_summary_lines(*back->make_config_summary()), before);
    EXPECT_EQ(free_stack_names(*back), offers);
    EXPECT_TRUE(back->is_router());
}

} // namespace
