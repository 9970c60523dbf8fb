// The server computer's part of the exported network map: the port
// elements routes leave through (shared by the routes of one port), the
// Pelgram port element each Pelgram device goes under (its type decided by
// what the chain passes, one per dial path), and their settings, compared
// with golden branches.
#include "rezevud/model/station.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/harvex/tests/support/harvex_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Xml = Tev::Xml;

// Used only in the message after a failed comparison; the comparisons themselves work on the
// elements.
std::string text_of_element(Xml::Element& element)
{
    std::ostringstream out;
    element.output(out, false);
    return out.str();
}

// A "device" element of the branch, to build chains by hand.
SharedPtr<Xml::Element> chain_device(Xml::Element& parent, int4 type, const char* name)
{
    // Name and type are set before the element joins the parent. The result serves as parent of
    // the next call, so a chain is built from the top down.
    SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
    element->set_attr_int4(type, u"type");
    element->set_attr_str(StrAsc(name), u"name");
    return parent.add_child(element);
}

// Starts each test with one logger linked to the server's serial port and an empty root to build
// the map in. The plan is declared before the reference to its server, since members are
// initialised in that order.
class HarvexMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        logger = &plan.add_logger("Hill", "Logger1", 10);
        // Linking is what gives the port its Pelgram address, the 4000 seen in the expected
        // branches; a port that was only made would have none yet.
        serial_link = plan.link_server(DevHarvex::serial_port, *logger, polled_rs232_port);
        // A plain pointer to the server's end of the link. The link must stay in the plan while a
        // test uses it, as removing it takes the serial port away too.
        serial = serial_link->get_first().get();
        serial_layer().set_port_name("COM1");
        plan.model.set_model_prefix("Net");
    }
    // The port's own layer is the first member of the stack and the Pelgram port lies above it.
    // The cast to a reference throws std::bad_cast should the first layer be of another class.
    MySerialPort& serial_layer() { return dynamic_cast<MySerialPort&>(*serial->get_members().front()); }
    // The shortest route there is: the server's port and the logger's, with no device between
    // them.
    PelgramLink serial_hop() { return link_through({serial, stack_of(*logger, polled_rs232_port).get()}); }
    // Compares the whole tree under the root, so an element too many anywhere fails as surely as a
    // missing one. The wanted text is parsed first, which leaves the comparison to the elements.
    void expect_branch(const std::string& golden)
    {
        SharedPtr<Xml::Element> expected = parse_element(golden);
        EXPECT_TRUE(root->equals(*expected)) << text_of_element(*root) << "\nwanted\n" << golden;
    }

    HarvexPlan plan;
    DevHarvex& server = *plan.server;
    PolledLogger* logger = nullptr;
    SharedPtr<DeviceLink> serial_link;
    ProtocolStack* serial = nullptr;
    SharedPtr<Xml::Element> root{new Xml::Element(u"network-map")};
};

TEST_F(HarvexMap, RoutesThroughOneSerialPortShareItsElementUnderTheRoot)
{
    // Both calls below use this one hop; they differ only in the parent they start from.
    const PelgramLink hop = serial_hop();
    SharedPtr<Xml::Element> first = server.make_network_map(root, *serial, {}, server, hop);
    // The second route's walk starts from deeper in the branch: the port is
    // still found among the root's children.
    SharedPtr<Xml::Element> deeper = chain_device(*first, 12, "Net_Radio");
    SharedPtr<Xml::Element> second = server.make_network_map(root, *serial, deeper, server, hop);
    // Compares pointers, not contents: an equal second element would still be a second port in the
    // map.
    EXPECT_EQ(first.get(), second.get());
    // Takes the hand-made device out again, so that the branch compared holds only what the server
    // itself added.
    first->erase_child(first->find_child(u"device"));
    expect_branch("<network-map><device type=\"11\" name=\"Net_COM1\"><settings><setting id=\"15\">COM1</setting>"
                  "</settings></device></network-map>");
}

TEST_F(HarvexMap, PortNamesAreKeptWholeAndAnEmptyPrefixAddsNoUnderscore)
{
    // With the prefix "Net" the element would be called "Net_/dev/ttyUSB0". Without one the
    // underscore has to go as well, and the slashes of the name stay as they are.
    plan.model.set_model_prefix("");
    serial_layer().set_port_name("/dev/ttyUSB0");
    server.make_network_map(root, *serial, {}, server, serial_hop());
    expect_branch("<network-map><device type=\"11\" name=\"/dev/ttyUSB0\"><settings><setting id=\"15\">/dev/ttyUSB0"
                  "</setting></settings></device></network-map>");
}

TEST_F(HarvexMap, AnotherDeviceOrAnotherServerAddsNothing)
{
    SharedPtr<Xml::Element> parent = chain_device(*root, 11, "Net_COM1");
    const PelgramLink hop = serial_hop();
    DevHarvex& other = dynamic_cast<DevHarvex&>(plan.add_device(harvex_type_code, "Annex", "Server"));
    // The fourth argument is another server, so the call has to hand back the parent it was given,
    // untouched. The two checks after it show that nothing was added beside or below that parent.
    EXPECT_EQ(server.make_network_map(root, *serial, parent, other, hop).get(), parent.get());
    EXPECT_EQ(root->child_count(), 1u);
    EXPECT_FALSE(parent->has_children());
}

TEST_F(HarvexMap, ThePelgramPortElementTakesItsTypeFromTheChain)
{
    // One chain of devices and the settings expected after the common ones. Setting 72 ends the
    // list for type 36 only; types 49 and 50 go without it, hence the empty strings.
    struct Case {
        const char* name;
        std::vector<int4> chain;   // below the serial port element, top first
        const char* golden;   // the element made under the chain's last one
    };
    // The settings that all the cases share, in the order they are written. %T is filled in for
    // each case, and 4000 is the port's address, found both in the name and in setting 79.
    const std::string head = "<device type=\"%T\" name=\"Net_pel-4000\"><settings><setting id=\"79\">4000</setting>"
                             "<setting id=\"71\">60</setting><setting id=\"70\">9600</setting>";
    const Case cases[] = {
        {"directly behind the port", {}, "<setting id=\"72\">false</setting>"},
        {"through a device of type 12", {12}, "<setting id=\"72\">true</setting>"},
        {"through a device of type 38", {38}, "<setting id=\"72\">true</setting>"},
        {"through a device of type 16", {16}, ""},
        {"through a device of type 29", {29}, ""},
        {"through a device of type 26", {26}, ""},
        {"the higher of 26 and 16 decides", {26, 16}, ""},
        {"the higher of 16 and 26 decides", {16, 26}, ""},
        {"12 above 16 still gives no 72", {12, 16}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ports are found again by looking through the root's children, so a port left from the
        // case before would be taken up with its old chain still below it.
        root->clear_children();
        SharedPtr<Xml::Element> parent = server.make_network_map(root, *serial, {}, server, serial_hop());
        // The highest device of the chain that decides the type wins.
        int4 expected_type = 0;
        // Once set, the expected type is not changed further down. For {26, 16} the 26 gives 50
        // and the 16 is passed over; {16, 26} gives 49; in {12, 16} the 12 decides nothing and the
        // 16 gives 49.
        for (int4 type : c.chain) {
            parent = chain_device(*parent, type, "Net_Hop");
            if (expected_type == 0 && (type == 16 || type == 29))
                expected_type = 49;
            if (expected_type == 0 && type == 26)
                expected_type = 50;
        }
        // Nothing in the chain decided: the plain type, with setting 72 telling whether a 12 or 38
        // was passed.
        if (expected_type == 0)
            expected_type = 36;
        SharedPtr<Xml::Element> made = server.make_pelgram_port_element(root, parent, serial_hop());
        // The parent itself comes back when no element is added, so a different pointer shows that
        // one was made.
        ASSERT_NE(made.get(), parent.get());
        EXPECT_EQ(made->get_parent(), parent.get());
        std::string golden = head;
        golden.replace(golden.find("%T"), 2, std::to_string(expected_type));
        golden += std::string(c.golden) + "</settings></device>";
        SharedPtr<Xml::Element> expected = parse_element(golden);
        EXPECT_TRUE(made->equals(*expected)) << text_of_element(*made);
        // Asked again for the same chain: the element is found, not made again.
        EXPECT_EQ(server.make_pelgram_port_element(root, parent, serial_hop()).get(), made.get());
    }
}

TEST_F(HarvexMap, AChainWithAPelgramPortAlreadyGetsNoSecond)
{
    // Type 59 is the listener that make_network_map writes for the call-back port, and it counts
    // as a Pelgram port like the other three. The port lies one level above the given parent, so
    // the parents further up must be searched too.
    for (int4 type : {36, 49, 50, 59}) {
        SCOPED_TRACE(type);
        root->clear_children();
        SharedPtr<Xml::Element> port = chain_device(*root, 11, "Net_COM1");
        SharedPtr<Xml::Element> served = chain_device(*port, type, "Net_pel-4000");
        SharedPtr<Xml::Element> parent = chain_device(*served, 12, "Net_Radio");
        EXPECT_EQ(server.make_pelgram_port_element(root, parent, serial_hop()).get(), parent.get());
        EXPECT_FALSE(parent->has_children());
    }
}

TEST_F(HarvexMap, WithoutABeaconIntervalTheSettingIsZero)
{
    // The discovery agent gives linked Pelgram layers the port's interval.
    DevHarvex::pelgram_port_of(serial)->set_beacon_interval(Tev::Rezevud::no_value, true);
    SharedPtr<Xml::Element> parent = server.make_network_map(root, *serial, {}, server, serial_hop());
    // Setting 71 is written as 0 and not left out, while the other tests see 60 there.
    SharedPtr<Xml::Element> made = server.make_pelgram_port_element(root, parent, serial_hop());
    SharedPtr<Xml::Element> expected = parse_element(
        "<device type=\"36\" name=\"Net_pel-4000\"><settings><setting id=\"79\">4000</setting>"
        "<setting id=\"71\">0</setting><setting id=\"70\">9600</setting><setting id=\"72\">false</setting>"
        "</settings></device>");
    EXPECT_TRUE(made->equals(*expected)) << text_of_element(*made);
}

TEST_F(HarvexMap, BeaconPrefixAndNeighbourSettings)
{
    plan.model.set_model_prefix("");
    MyPelgramPort& port = *DevHarvex::pelgram_port_of(serial);
    // 90500 comes out as 90 in setting 71: whole thousands, with the remainder dropped.
    port.set_beacon_interval(90500, true);
    // Setting 93 appears only because of this. It holds 10 here, the number that SetUp added the
    // logger with.
    port.set_constrained(true, true);
    SharedPtr<Xml::Element> parent = server.make_network_map(root, *serial, {}, server, serial_hop());
    server.make_pelgram_port_element(root, parent, serial_hop());
    expect_branch("<network-map><device type=\"11\" name=\"COM1\"><settings><setting id=\"15\">COM1</setting>"
                  "</settings><device type=\"36\" name=\"pel-4000\"><settings><setting id=\"79\">4000</setting>"
                  "<setting id=\"71\">90</setting><setting id=\"70\">9600</setting><setting id=\"72\">false</setting>"
                  "<setting id=\"93\">10</setting></settings></device></device></network-map>");
}

TEST_F(HarvexMap, TwoDialPathsGiveTwoPelgramPorts)
{
    PolledLogger& far_logger = plan.add_logger("Dale", "Logger2", 11);
    // Makes a pair of modems, named for example PA and PB, and lists the stacks passed on the way:
    // server port, both sides of the near modem, both sides of the far one, logger. The pair of
    // modems is what tells one dial path from another.
    auto route = [&](const char* name, PolledLogger& end) {
        DeviceBase& near = plan.add_device(dialled_modem_type, (std::string(name) + "A").c_str(), "Modem");
        DeviceBase& far = plan.add_device(dialled_modem_type, (std::string(name) + "B").c_str(), "Modem");
        return link_through({serial, stack_of(near, rs232_port).get(), stack_of(near, phone_port).get(),
                             stack_of(far, phone_port).get(), stack_of(far, rs232_port).get(),
                             stack_of(end, polled_rs232_port).get()});
    };
    const PelgramLink first = route("P", *logger);
    const PelgramLink second = route("Q", far_logger);
    SharedPtr<Xml::Element> parent = server.make_network_map(root, *serial, {}, server, first);
    // The order of these two calls decides the numbers. The port itself holds 4000, so the path
    // asked for first gets 4001 and the second 4002.
    SharedPtr<Xml::Element> a = server.make_pelgram_port_element(root, parent, first);
    SharedPtr<Xml::Element> b = server.make_pelgram_port_element(root, parent, second);
    // Stops here when both paths share one element, since the names read next would then be the
    // same.
    ASSERT_NE(a.get(), b.get());
    StrAsc name_a;
    StrAsc name_b;
    a->get_attr_str(name_a, u"name");
    b->get_attr_str(name_b, u"name");
    EXPECT_EQ(std::string(name_a.c_str()), "Net_pel-4001");
    EXPECT_EQ(std::string(name_b.c_str()), "Net_pel-4002");
    EXPECT_EQ(parent->child_count(), 3u);   // settings and the two ports
}

// A suite name of its own for the TCP ports. The serial link from SetUp is still there and holds
// 4000, which is why the call-back port is expected at 4001.
class HarvexTcpMap : public HarvexMap {};

TEST_F(HarvexTcpMap, TheCallBackListenerListsTheLoggersThatKeepTheLinkOpen)
{
    // The last argument is whether the logger keeps its link open. Setting 110 lists those that
    // do: 4 alone and the run 7, 8, 9 as {7 9}, giving "4 {7 9}". Logger 12, added with false,
    // stays out.
    for (uint2 address : {4, 7, 8, 9})
        plan.add_tcp_logger(("Keep" + std::to_string(address)).c_str(), address, true);
    plan.add_tcp_logger("Drop12", 12, false);
    SharedPtr<ProtocolStack> callback = stack_of(server, DevHarvex::tcp_callback_port);
    ASSERT_TRUE(callback);
    auto& tcp = dynamic_cast<TcpStackMember&>(*callback->get_members().front());
    // Set before the listener is made, yet the listener's branch below shows no password: it is
    // written only with the Pelgram port elements further on.
    tcp.set_password("tcp secret");
    const uint2 address = server.get_pelgram_address(callback.get());
    ASSERT_EQ(address, 4001);
    // The index counts the stations already in the plan, so a station added earlier in the fixture
    // would shift it.
    TestHost& first = dynamic_cast<TestHost&>(*plan.model.get_stations().at(2)->get_devices().front());
    const PelgramLink hop =
        link_through({callback.get(), stack_of(first, client_port_base + int4(ethernet_at)).get()});
    SharedPtr<Xml::Element> listener = server.make_network_map(root, *callback, {}, server, hop);
    // Adds nothing, because the listener is a Pelgram port already; the expected branch has no
    // element below it.
    server.make_pelgram_port_element(root, listener, hop);
    EXPECT_EQ(server.make_network_map(root, *callback, {}, server, hop).get(), listener.get());
    expect_branch("<network-map><device type=\"59\" name=\"Net_pelgram-tcp-server-6785\"><settings>"
                  "<setting id=\"82\">6785</setting><setting id=\"79\">4001</setting>"
                  "<setting id=\"110\">4 {7 9}</setting></settings></device></network-map>");

    // Below another chain the Pelgram port of the TCP stack carries the password.
    root->clear_children();
    SharedPtr<Xml::Element> parent = chain_device(*root, 23, "Net_tcp-x");
    server.make_pelgram_port_element(root, parent, hop);
    // An empty password still gets its setting 116, with no text in it.
    tcp.set_password("");
    SharedPtr<Xml::Element> other = chain_device(*root, 23, "Net_tcp-y");
    // The prefix is read at each call: the element made before keeps its "Net_" name while the
    // next is called "P2_pel-4001".
    plan.model.set_model_prefix("P2");
    server.make_pelgram_port_element(root, other, hop);
    expect_branch("<network-map><device type=\"23\" name=\"Net_tcp-x\"><device type=\"36\" name=\"Net_pel-4001\">"
                  "<settings><setting id=\"79\">4001</setting><setting id=\"71\">60</setting>"
                  "<setting id=\"72\">false</setting><setting id=\"116\">tcp secret</setting></settings></device>"
                  "</device><device type=\"23\" name=\"Net_tcp-y\"><device type=\"36\" name=\"P2_pel-4001\">"
                  "<settings><setting id=\"79\">4001</setting><setting id=\"71\">60</setting>"
                  "<setting id=\"72\">false</setting><setting id=\"116\"></setting></settings></device></device>"
                  "</network-map>");
}

TEST_F(HarvexTcpMap, ATcpClientPortNamesTheServerItReaches)
{
    TestHost& host = add_host_station(plan.model, host_logger_type, "Relay");
    host.set_name("Logger");
    // Both the element's name and its setting come from this host name, so it has to be set before
    // the map is made: "relay" gives "Net_tcp-relay" and "relay:6785".
    host.get_interfaces()[ethernet_at]->set_host_name("relay");
    SharedPtr<ProtocolStack> client = server.make_stack(DevHarvex::tcp_client_port);
    plan.model.add_link(client, host.find_or_make_stack(server_port_base + int4(ethernet_at), 1));
    const PelgramLink hop = link_through({client.get(), stack_of(host, server_port_base + int4(ethernet_at)).get()});
    SharedPtr<Xml::Element> made = server.make_network_map(root, *client, {}, server, hop);
    // A client port's element is looked up before it is made as well, so a second route through it
    // adds nothing.
    EXPECT_EQ(server.make_network_map(root, *client, {}, server, hop).get(), made.get());
    expect_branch("<network-map><device type=\"23\" name=\"Net_tcp-relay\"><settings><setting id=\"15\">relay:6785"
                  "</setting></settings></device></network-map>");
}

} // namespace
