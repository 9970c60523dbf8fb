// The KV2700X in plans: its ports with their types and shared layers, the
// ports offered for a new link as links take the connectors, the carriers
// and the servers, the client ports made on demand, the CPI cable note,
// the host answers, and links on the ports that older plans gave another
// port's type saved, read back and read from an older file.
#include "foundation/html.h"
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/kv2700x/dev_kv2700x.h"
#include "rezevud/models/kv2700x/kv2700x_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Html = Tev::Html;
namespace K = Kv2700xPort;

// A box with a partner port for each kind of the datalogger's ports.
constexpr uint4 kv2700x_peer_type = 1221;
namespace Peer {
// Each number is both the type id and the id of its port, because add passes it twice to
// ProtocolStack. The numbers must stay distinct, since kv2700x_port_of returns the first port with
// a matching type.
constexpr int4 ppp_sdc7 = 1, rs485 = 2, rs232_role0 = 3, rs232_role1 = 4, bridge2 = 5, goes_sdc8 = 6;
constexpr int4 goes_rs232 = 7, ppp_sdc11 = 8, gx_sdc8 = 9, sdc7 = 10;
} // namespace Peer

// Stands at the far end of the links that link_peer makes. Each port stacks a carrier layer first
// and, except on bridge2, a protocol layer above it, the same order as in the logger's ports.
class Kv2700xPeer : public DeviceBase {
public:
    Kv2700xPeer(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        // Builds a new layer on each call, so no two ports of the peer share a carrier. The kind
        // is 3 on both SDC7 ports, 5 on the SDC8 ports, 10 on the SDC11 port and 20 on the bridge.
        auto qrio = [this](int4 kind) {
            return SharedPtr<ProtocolStackMember>(new QrioStackMember(this, kind, 115200, 1200, 115200, false));
        };
        // The role is the one setting that differs between the peer's RS-232 ports. The CPI cable
        // test relies on having both: role 1 leads to the male cable and role 0 to the female one.
        auto rs232 = [this](int4 role) {
            return SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, role, 1200, 115200, 115200, false));
        };
        auto pelgram = [this] { return SharedPtr<ProtocolStackMember>(new MyPelgramMember<Kv2700xPeer>(this)); };
        auto goes = [this] {
            return SharedPtr<ProtocolStackMember>(new GoesStackMember(this, GoesStackMember::goes_transmitter));
        };
        // This one layer goes into both ppp_sdc7 and ppp_sdc11, unlike the carriers. The logger
        // likewise has a single PPP layer under all its PPP ports.
        SharedPtr<ProtocolStackMember> ppp(new PPPStackMember(this));
        add({Peer::ppp_sdc7, {qrio(3), ppp}});
        add({Peer::rs485, {SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, 115200, 115200)), pelgram()}});
        add({Peer::rs232_role0, {rs232(0), pelgram()}});
        add({Peer::rs232_role1, {rs232(1), pelgram()}});
        add({Peer::bridge2, {qrio(20)}});
        add({Peer::goes_sdc8, {qrio(5), goes()}});
        add({Peer::goes_rs232, {rs232(0), goes()}});
        add({Peer::ppp_sdc11, {qrio(10), ppp}});
        add({Peer::gx_sdc8,
             {qrio(5), SharedPtr<ProtocolStackMember>(new Gx800StackMember(this, Gx800StackMember::module_side, nullptr))}});
        add({Peer::sdc7, {qrio(3), pelgram()}});
    }
    bool is_pelgram_device() const override { return false; }
    // Offers the ports that still have room, in the order the constructor added them. Nothing is
    // cleared first: the ports are appended to whatever the caller's list holds.
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override
    {
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }

private:
    struct Row {
        int4 type;
        std::vector<SharedPtr<ProtocolStackMember>> layers;
    };
    // Adds the layers in row order, so the first one listed becomes member 0, the carrier. The
    // finished stack is handed to the device only after its layers are in place.
    void add(const Row& row)
    {
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(row.type, row.type, this, ("Peer " + std::to_string(row.type)).c_str(), 50, 1, 60000, 60000));
        for (const auto& layer : row.layers)
            stack->add_member(layer);
        add_stack(stack);
    }
};

// Lets add_test_station build a peer from its type code. The code given to the base class and the
// one given to the device are the same constant, so the registered type and the created device
// agree.
class Kv2700xPeerCreator : public DeviceCreator {
public:
    Kv2700xPeerCreator() : DeviceCreator(kv2700x_peer_type, "KV2700XPEER") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new Kv2700xPeer(kv2700x_peer_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "KV2700X peer"; }
};

// Finds a port by type id with a linear search. The result is an empty pointer when the device has
// no such port.
SharedPtr<ProtocolStack> kv2700x_port_of(DeviceBase& device, int4 type)
{
    for (const auto& stack : device.get_stacks())
        if (stack->get_type_id() == type)
            return stack;
    return {};
}

class Kv2700x : public ::testing::Test {
protected:
    // Runs before each test, so within one process the same device types, models and peer creator
    // are registered again and again.
    void SetUp() override
    {
        register_device_types();
        register_kv2700x_models();
        DeviceCreator::register_creator(std::make_unique<Kv2700xPeerCreator>());
    }
    // The local station pointer ends with this function, so the returned reference relies on the
    // model keeping the station. The cast to a reference throws std::bad_cast if the device is of
    // another class.
    DevKv2700x& add_logger(Model& into)
    {
        auto station = add_test_station(into, {kv2700x_type_code});
        return dynamic_cast<DevKv2700x&>(*station->get_devices().at(0));
    }
    DevKv2700x& add_logger() { return add_logger(model); }
    // A link from the logger's port to a port of a new peer.
    void link_peer(DevKv2700x& logger, int4 type, int4 peer_type)
    {
        // Each call creates a new station with its own peer, so two links of one logger never
        // compete for the same partner port. The ASSERT returns from the function on failure,
        // which is why this helper has to return void.
        auto station = add_test_station(model, {kv2700x_peer_type});
        ASSERT_TRUE(model.add_link(logger.port(type), kv2700x_port_of(*station->get_devices().at(0), peer_type)));
    }

    // Declared before the model, so the key is set up first and destroyed last, and is there for
    // the model's whole life.
    Tev::Testing::TestSecretKey key;
    Model model;
};

// ---- ports ----

TEST_F(Kv2700x, PortsInOrderWithTheirTypesAndLayers)
{
    DevKv2700x& logger = add_logger();
    struct Row {
        int4 type;
        const char* name;
    };
    // The rows are in the order of get_stacks, which is not the order of the numbers: 1, 6, 33, 2
    // and so on. A new port in the device needs its row at the same place here.
    const Row golden[] = {
        {1, "USB"},
        {6, "QR I/O ME"},
        {33, "PPP/ME"},
        {2, "SDC7"},
        {29, "PPP/SDC7"},
        {55, "GOES/SDC7"},
        {3, "SDC8"},
        {30, "PPP/SDC8"},
        {54, "GOES/SDC8"},
        {4, "SDC10"},
        {31, "PPP/SDC10"},
        {56, "GOES/SDC10"},
        {5, "SDC11"},
        {32, "PPP/SDC11"},
        {57, "GOES/SDC11"},
        {19, "QR I/O Bridge #1"},
        {20, "QR I/O Bridge #2"},
        {44, "CPI RS-232"},
        {45, "PPP/CPI RS-232"},
        {53, "GOES/RS-232"},
        {7, "COMC1 RS-232"},
        {34, "PPP/COMC1"},
        {58, "GOES/COMC1"},
        {9, "COMC3 RS-232"},
        {35, "PPP/COMC3"},
        {60, "GOES/COMC3"},
        {11, "COMC5 RS-232"},
        {36, "PPP/COMC5"},
        {59, "GOES/COMC5"},
        {12, "COMC5 RS-485"},
        {14, "COMC7 RS-232"},
        {15, "COMC7 RS-485"},
        {61, "GOES/COMC7"},
        {22, "Pelgram/TCP/Ethernet Server"},
        {24, "Pelgram/TCP/PPP Server"},
        {26, "Pelgram/TCP/QR I/O Bridge #1 Server"},
        {28, "Pelgram/TCP/QR I/O Bridge #2 Server"},
        {46, "GX8xx/QR I/O SDC8"},
        {47, "GX8xx/RS-232"},
        {48, "GX8xx/COMC1 RS-232"},
        {49, "GX8xx/COMC3 RS-232"},
        {50, "GX8xx/COMC5 RS-232"},
        {51, "GX8xx/COMC7 RS-232"},
    };
    // Must stop the test on a mismatch, because the loop below indexes the device's ports by the
    // table's length.
    ASSERT_EQ(logger.get_stacks().size(), std::size(golden));
    for (std::size_t i = 0; i < std::size(golden); ++i) {
        const ProtocolStack& stack = *logger.get_stacks()[i];
        EXPECT_EQ(stack.get_type_id(), golden[i].type) << i;
        // On the fixed ports the id equals the type. Ports made on demand differ: they get the id
        // that the caller passes in.
        EXPECT_EQ(stack.get_id(), golden[i].type) << i;
        EXPECT_EQ(std::string(stack.get_name().c_str()), golden[i].name) << i;
    }
    // No two ports share a type.
    std::vector<int4> types;
    for (const Row& row : golden)
        types.push_back(row.type);
    // adjacent_find compares neighbours only, so equal types must first be brought side by side.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(std::adjacent_find(types.begin(), types.end()), types.end());

    // Compares layers by address, so equality means the very same object and not merely equal
    // settings. Member 0 is the connector's layer and member 1 the protocol above it.
    auto layer = [&](int4 type, std::size_t at) { return logger.port(type)->get_members().at(at).get_rep(); };
    // A connector's layer under each of its ports; one PPP, GOES and GX800 layer.
    EXPECT_EQ(layer(K::sdc8, 0), layer(K::gx_sdc8, 0));
    EXPECT_EQ(layer(K::sdc8, 0), layer(K::goes_sdc8, 0));
    EXPECT_EQ(layer(K::cpi, 0), layer(K::gx_cpi, 0));
    EXPECT_EQ(layer(K::comc7, 0), layer(K::goes_comc7, 0));
    // RS-232 and RS-485 on one terminal have separate layers, so a link on one does not fill the
    // other's layer. That they still exclude each other is tested in
    // AComcTerminalIsEitherRs232OrRs485.
    EXPECT_NE(layer(K::comc7, 0), layer(K::comc7_rs485, 0));
    for (int4 type : {K::ppp_me, K::ppp_sdc7, K::ppp_sdc11, K::ppp_cpi, K::ppp_comc1, K::ppp_comc3})
        EXPECT_EQ(layer(type, 1), &logger.ppp()) << type;
    for (int4 type : {K::goes_sdc7, K::goes_sdc8, K::goes_cpi, K::goes_comc5, K::goes_comc7})
        EXPECT_EQ(layer(type, 1), &logger.goes()) << type;
    for (int4 type : {K::gx_sdc8, K::gx_cpi, K::gx_comc1, K::gx_comc7})
        EXPECT_EQ(layer(type, 1), &logger.cell()) << type;
    // "PPP/COMC5" keeps the layers the device always had: the connector's and
    // its Pelgram layer.
    EXPECT_EQ(layer(K::ppp_comc5, 1), layer(K::comc5, 1));
    // Two connectors each have their own Pelgram layer, in contrast to the single PPP, GOES and
    // GX800 layers above.
    EXPECT_NE(layer(K::sdc7, 1), layer(K::sdc8, 1));

    // The order matters: ClientPortsOfTheirInterfaces finds the interface of each client port by
    // these positions, 0 to 4.
    const auto& interfaces = logger.get_interfaces();
    ASSERT_EQ(interfaces.size(), 5u);
    EXPECT_EQ(std::string(interfaces[0]->get_name().c_str()), "Ethernet");
    EXPECT_NE(dynamic_cast<PPPInterface*>(interfaces[1].get_rep()), nullptr);
    EXPECT_EQ(std::string(interfaces[2]->get_name().c_str()), "QR I/O Bridge #1");
    EXPECT_EQ(std::string(interfaces[3]->get_name().c_str()), "QR I/O Bridge #2");
    EXPECT_NE(dynamic_cast<Gx800Interface*>(interfaces[4].get_rep()), nullptr);
    EXPECT_EQ(std::string(interfaces[4]->get_name().c_str()), "GX800 Series");
    auto* server = dynamic_cast<TcpStackMember*>(logger.port(K::ethernet_server)->get_members().front().get_rep());
    ASSERT_NE(server, nullptr);
    // This limit is the 20 that AFullEthernetServerStillOffersAClient fills up.
    EXPECT_EQ(server->get_max_links(), 20);
    EXPECT_EQ(server->get_port(), 6785);
    ASSERT_EQ(logger.get_todo_items().size(), 1u);
    EXPECT_NE(dynamic_cast<TunevoTodoItem*>(logger.get_todo_items()[0].get_rep()), nullptr);
    EXPECT_EQ(logger.get_model_name(), "KV2700X");
    EXPECT_FALSE(logger.is_router());
}

TEST_F(Kv2700x, ClientPortsOfTheirInterfaces)
{
    DevKv2700x& logger = add_logger();
    struct Case {
        int4 type;
        const char* name;
        std::size_t interface;
    };
    // Each row gives a port type, its name and the position of its interface in get_interfaces.
    // None of these types is among the 43 fixed ports, since client ports come into being only on
    // demand.
    const Case cases[] = {{21, "Pelgram/TCP/Ethernet Client", 0},
                          {23, "Pelgram/TCP/PPP Client", 1},
                          {25, "Pelgram/TCP/QR I/O Bridge #1 Client", 2},
                          {27, "Pelgram/TCP/QR I/O Bridge #2 Client", 3},
                          {52, "Pelgram/TCP/GX800 Series Client", 4}};
    for (const Case& c : cases) {
        // The 70 is an arbitrary id, checked below to show that the port takes the caller's id and
        // not its type number.
        SharedPtr<ProtocolStack> client = logger.make_model_stack(c.type, 70);
        ASSERT_TRUE(client) << c.type;
        EXPECT_EQ(std::string(client->get_name().c_str()), c.name);
        EXPECT_TRUE(client->is_transient());
        EXPECT_EQ(client->get_id(), 70);
        auto* tcp = dynamic_cast<TcpStackMember*>(client->get_members().at(0).get_rep());
        ASSERT_NE(tcp, nullptr);
        // Compared by address: the client must use the logger's own interface object, since that
        // is what ties it to Ethernet, PPP, a bridge or the modem.
        EXPECT_EQ(tcp->get_interface().get_rep(), logger.get_interfaces().at(c.interface).get_rep());
        EXPECT_EQ(tcp->get_max_links(), 1);
        EXPECT_NE(dynamic_cast<PelgramStackMember*>(client->get_members().at(1).get_rep()), nullptr);
    }
    // Type 22 is the fixed Ethernet server and 99 is no port at all. For both, make_model_stack
    // answers with an empty pointer, whereas make_stack throws for the unknown type.
    EXPECT_FALSE(logger.make_model_stack(22, 70));
    EXPECT_FALSE(logger.make_model_stack(99, 70));
    EXPECT_THROW(logger.make_stack(99), std::exception);
}

// ---- ports offered for a link ----

TEST_F(Kv2700x, ANewLoggerOffersEveryConnectorAndTheEthernetServer)
{
    DevKv2700x& logger = add_logger();
    // The offer has an order of its own, with CPI first and each connector's ports together. Of
    // the 43 fixed ports, six are absent: PPP on COMC1, COMC3 and COMC5, and the servers of PPP
    // and the two bridges. The Ethernet client is added, which gives 43 - 6 + 1 = 38 names.
    const std::vector<std::string> expected = {
        "CPI RS-232", "GOES/RS-232", "PPP/CPI RS-232", "GX8xx/RS-232", "USB", "SDC7", "GOES/SDC7", "PPP/SDC7",
        "SDC8", "GOES/SDC8", "PPP/SDC8", "GX8xx/QR I/O SDC8", "SDC10", "GOES/SDC10", "PPP/SDC10", "SDC11",
        "GOES/SDC11", "PPP/SDC11", "QR I/O ME", "PPP/ME", "QR I/O Bridge #1", "QR I/O Bridge #2", "COMC1 RS-232",
        "GOES/COMC1", "GX8xx/COMC1 RS-232", "COMC3 RS-232", "GOES/COMC3", "GX8xx/COMC3 RS-232", "COMC5 RS-232",
        "GOES/COMC5", "GX8xx/COMC5 RS-232", "COMC5 RS-485", "COMC7 RS-232", "GOES/COMC7", "GX8xx/COMC7 RS-232",
        "COMC7 RS-485", "Pelgram/TCP/Ethernet Server", "Pelgram/TCP/Ethernet Client"};
    EXPECT_EQ(free_stack_names(logger), expected);
    EXPECT_FALSE(logger.is_ip_in_use());
    EXPECT_FALSE(logger.ppp_link_in_use());
    // Listing twice hands out the one unlinked client port again.
    std::vector<SharedPtr<ProtocolStack>> first, second;
    logger.list_free_stacks(first);
    logger.list_free_stacks(second);
    // The client is the last name in the expected list, so back() picks it. Were a new one made
    // each time, every look at the offer would add another port to the logger.
    EXPECT_EQ(first.back().get_rep(), second.back().get_rep());
}

TEST_F(Kv2700x, APppLinkShutsTheModemOutAndOffersThePppServerAndClient)
{
    DevKv2700x& logger = add_logger();
    // PPP/SDC7 uses up two things at once: the SDC7 connector and the one PPP layer that all PPP
    // ports share.
    link_peer(logger, K::ppp_sdc7, Peer::ppp_sdc7);
    const auto list = free_stack_names(logger);
    for (const auto& name : list) {
        // rfind with position 0 tests for a prefix: it gives 0 only when the name starts with the
        // text. "PPP/" therefore does not match "Pelgram/TCP/PPP Server", which has to be offered
        // here.
        EXPECT_NE(name.rfind("GX8xx/", 0), 0u) << name;
        EXPECT_NE(name.rfind("PPP/", 0), 0u) << name;
    }
    EXPECT_FALSE(offers_stack(logger, "SDC7"));
    EXPECT_TRUE(offers_stack(logger, "Pelgram/TCP/PPP Server"));
    EXPECT_TRUE(offers_stack(logger, "Pelgram/TCP/PPP Client"));
    EXPECT_TRUE(offers_stack(logger, "QR I/O ME"));
    EXPECT_TRUE(logger.is_ip_in_use());
    EXPECT_TRUE(logger.ppp_link_in_use());
}

TEST_F(Kv2700x, TheModemShutsEveryPppPortOutAlsoOnTheMe)
{
    DevKv2700x& logger = add_logger();
    // The modem on SDC8 leaves the PPP layer itself without a link, so the absence of the PPP
    // ports has to come from a rule between the modem and PPP, not from a full layer.
    link_peer(logger, K::gx_sdc8, Peer::gx_sdc8);
    const auto list = free_stack_names(logger);
    for (const auto& name : list)
        EXPECT_NE(name.rfind("PPP/", 0), 0u) << name;
    EXPECT_TRUE(offers_stack(logger, "QR I/O ME"));
    EXPECT_TRUE(offers_stack(logger, "Pelgram/TCP/GX800 Series Client"));
    EXPECT_FALSE(offers_stack(logger, "Pelgram/TCP/PPP Server"));
    // The modem link counts here as well, so a true answer does not prove that one of the PPP
    // ports is linked.
    EXPECT_TRUE(logger.ppp_link_in_use());

    // A second PPP join would take the PPP layer's link over: "PPP/ME" waits
    // for the PPP layer's room as every PPP port does.
    DevKv2700x& on_ppp = add_logger();
    link_peer(on_ppp, K::ppp_sdc7, Peer::ppp_sdc7);
    EXPECT_TRUE(offers_stack(on_ppp, "QR I/O ME"));
    EXPECT_FALSE(offers_stack(on_ppp, "PPP/ME"));
}

TEST_F(Kv2700x, AComcTerminalIsEitherRs232OrRs485)
{
    DevKv2700x& on_rs485 = add_logger();
    // The RS-485 link has to shut out the terminal's RS-232 ports although they have a different
    // connector layer. COMC7 must stay untouched, as the exclusion works per terminal.
    link_peer(on_rs485, K::comc5_rs485, Peer::rs485);
    for (const char* name : {"COMC5 RS-232", "GOES/COMC5", "GX8xx/COMC5 RS-232"})
        EXPECT_FALSE(offers_stack(on_rs485, name)) << name;
    // The RS-485 bus takes further devices.
    EXPECT_TRUE(offers_stack(on_rs485, "COMC5 RS-485"));
    EXPECT_TRUE(offers_stack(on_rs485, "COMC7 RS-232"));
    EXPECT_TRUE(offers_stack(on_rs485, "COMC7 RS-485"));

    DevKv2700x& on_rs232 = add_logger();
    link_peer(on_rs232, K::comc5, Peer::rs232_role0);
    // Here the RS-485 port goes too. With RS-232 in use nothing is left on COMC5, while a linked
    // RS-485 port stays on offer.
    for (const char* name : {"COMC5 RS-232", "GOES/COMC5", "GX8xx/COMC5 RS-232", "COMC5 RS-485"})
        EXPECT_FALSE(offers_stack(on_rs232, name)) << name;
    EXPECT_TRUE(offers_stack(on_rs232, "COMC7 RS-485"));
}

TEST_F(Kv2700x, AFullEthernetServerStillOffersAClient)
{
    DevKv2700x& logger = add_logger();
    // Each client is a separate logger whose client port is made for this one link, so only the
    // server's limit of 20 can run out.
    for (int i = 0; i < 20; ++i) {
        DevKv2700x& client = add_logger();
        ASSERT_TRUE(model.add_link(client.make_stack(K::ethernet_client), logger.port(K::ethernet_server))) << i;
        // At i = 18 the 19th link has just been made and one place is left, so the server must
        // still be offered. The 20th link, at i = 19, closes it.
        if (i == 18) {
            EXPECT_TRUE(offers_stack(logger, "Pelgram/TCP/Ethernet Server"));
        }
    }
    EXPECT_FALSE(offers_stack(logger, "Pelgram/TCP/Ethernet Server"));
    // The client is a separate port with its own single link, so a full server does not stop the
    // logger from calling out.
    EXPECT_TRUE(offers_stack(logger, "Pelgram/TCP/Ethernet Client"));
    EXPECT_TRUE(logger.is_ip_in_use());
    // Ethernet traffic makes IP used but not PPP; the two questions have to be answered
    // separately.
    EXPECT_FALSE(logger.ppp_link_in_use());
}

TEST_F(Kv2700x, ALinkedBridgeOffersItsServerAndAClient)
{
    DevKv2700x& logger = add_logger();
    // A bridge's server and client are offered only once the bridge itself is linked, which is why
    // a new logger lists neither. Bridge #1 stays unlinked here and serves as the counterexample.
    link_peer(logger, K::bridge2, Peer::bridge2);
    EXPECT_FALSE(offers_stack(logger, "QR I/O Bridge #2"));
    EXPECT_TRUE(offers_stack(logger, "Pelgram/TCP/QR I/O Bridge #2 Server"));
    EXPECT_TRUE(offers_stack(logger, "Pelgram/TCP/QR I/O Bridge #2 Client"));
    EXPECT_FALSE(offers_stack(logger, "Pelgram/TCP/QR I/O Bridge #1 Server"));
    EXPECT_TRUE(logger.is_ip_in_use());
}

// ---- link notes ----

TEST_F(Kv2700x, TheCpiConnectorNamesTheCableForThePartnersRole)
{
    struct Case {
        int4 peer_port;
        const char* cable;
    };
    // The partner's role picks the plug: role 1 gets the male cable, role 0 the female one.
    const Case cases[] = {{Peer::rs232_role1, "DB9 male"}, {Peer::rs232_role0, "DB9 female"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cable);
        DevKv2700x& logger = add_logger();
        link_peer(logger, K::cpi, c.peer_port);
        const ProtocolStack& own = *logger.port(K::cpi);
        ASSERT_EQ(logger.get_stack_links().size(), 1u);
        // In each pair of get_stack_links, first is the logger's own port and second is the
        // partner's. The size check before it keeps front() from being called on an empty list.
        const ProtocolStack& partner = *logger.get_stack_links().front().second;
        EXPECT_TRUE(logger.needs_link_check(own, partner));
        Html::Tag tag("div");
        logger.check_link(tag, own, partner);
        std::ostringstream out;
        // Prints only what check_link put inside the div, so the text starts with the paragraph
        // itself.
        tag.format_children(out);
        std::string note = out.str();
        // Line breaks from the HTML output are removed so that the comparisons depend on the
        // wording alone.
        note.erase(std::remove(note.begin(), note.end(), '\n'), note.end());
        EXPECT_EQ(note.rfind("<p>A special cable, ", 0), 0u) << note;
        EXPECT_NE(note.find(c.cable), std::string::npos) << note;
        EXPECT_NE(note.find(", is required to use the RS-232 port.</p>"), std::string::npos) << note;
    }
    DevKv2700x& logger = add_logger();
    // A partner whose first layer is another kind needs no data cable (the
    // check threw before).
    Html::Tag none("div");
    EXPECT_NO_THROW(logger.check_link(none, *logger.port(K::cpi), *logger.port(K::usb)));
    EXPECT_TRUE(none.get_children().empty());
    // The check applies to the CPI connector whatever runs on it, so the GX8xx and PPP ports there
    // need it too, while COMC1 does not.
    EXPECT_TRUE(logger.needs_link_check(*logger.port(K::gx_cpi), *logger.port(K::usb)));
    EXPECT_TRUE(logger.needs_link_check(*logger.port(K::ppp_cpi), *logger.port(K::usb)));
    EXPECT_FALSE(logger.needs_link_check(*logger.port(K::comc1), *logger.port(K::usb)));
    // The cable's name stands in the text; a "%s" in it is no format.
    EXPECT_EQ(kv2700x_cable_note(1).c_str(),
              std::string("A special cable, DC-4509M CPI/RS-232 data cable (RJ45 to DB9 male), is required to use "
                          "the RS-232 port."));
}

// ---- plans ----

TEST_F(Kv2700x, LinksOnThePortsOfFormerlySharedTypesReadBackOnTheirPorts)
{
    DevKv2700x& logger = add_logger();
    link_peer(logger, K::ppp_sdc11, Peer::ppp_sdc11);
    link_peer(logger, K::goes_sdc8, Peer::goes_sdc8);
    link_peer(logger, K::goes_comc5, Peer::goes_rs232);
    link_peer(logger, K::sdc7, Peer::sdc7);
    // The id is the way back to this logger in the model that is read from the text, where all
    // objects are new.
    const uint4 id = logger.get_id();
    const std::string text = plan_text(model);

    // Reads a plan into a model of its own and returns the sorted types of the logger's linked
    // ports. Only numbers leave the lambda, since the model and its ports end with it.
    auto linked_types = [&](const std::string& plan) {
        PlanRead read = read_text(plan);
        auto& back = dynamic_cast<DevKv2700x&>(*read.model->find_device(id));
        std::vector<int4> types;
        for (const auto& stack : back.get_stacks())
            if (stack->get_join_count() > 0)
                types.push_back(stack->get_type_id());
        std::sort(types.begin(), types.end());
        // Reading must fill the existing 43 ports and not add any, even when a saved type belongs
        // to another port.
        EXPECT_EQ(back.get_stacks().size(), 43u);
        return types;
    };
    const std::vector<int4> expected = {K::sdc7, K::ppp_sdc11, K::goes_sdc8, K::goes_comc5};
    std::vector<int4> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(linked_types(text), sorted);

    // An older plan gave the three ports the type and id of another port.
    std::string older = text;
    // Each row holds the port's name, its present number and the older one. In the port table 31
    // is PPP/SDC10, 55 is GOES/SDC7 and 60 is GOES/COMC3, so a reader going by number alone would
    // put these links on the wrong ports.
    const std::tuple<const char*, int4, int4> renames[] = {
        {"PPP/SDC11", 32, 31}, {"GOES/SDC8", 54, 55}, {"GOES/COMC5", 59, 60}};
    for (const auto& [name, now, before] : renames) {
        const std::size_t at = older.find(std::string("name=\"") + name + "\"");
        ASSERT_NE(at, std::string::npos) << name;
        // Cuts out the one tag that holds the name, from its opening bracket up to but not
        // including the closing one. The numbers are replaced only inside it, so the same numbers
        // elsewhere in the plan stay as they are.
        const std::size_t start = older.rfind('<', at);
        const std::size_t end = older.find('>', at);
        std::string tag = older.substr(start, end - start);
        // The space before id keeps the second search from matching the end of type-id. For
        // PPP/SDC11 the first pass turns type-id 32 into 31 and the second does the same for id.
        for (const char* attribute : {"type-id=\"", " id=\""}) {
            const std::string from = attribute + std::to_string(now) + "\"";
            const std::size_t in_tag = tag.find(from);
            ASSERT_NE(in_tag, std::string::npos) << tag;
            tag.replace(in_tag, from.size(), attribute + std::to_string(before) + "\"");
        }
        older.replace(start, end - start, tag);
    }
    EXPECT_EQ(linked_types(older), sorted);
}

// A KV2700X written by Python's ElementTree (rezevud/tests/peers/
// make_kvx700_plans.py) with a link on a port of each kind, as now and with
// the ids older plans gave three of its ports.
TEST_F(Kv2700x, APlanWithEveryKindOfPortLinkedKeepsEachLinkOnItsPort)
{
    Tev::Testing::TempDir dir;
    auto made = Tev::Testing::run_process({Tev::Testing::python_program(),
                                           TEV_SOURCE_DIR "/rezevud/tests/peers/make_kvx700_plans.py", dir.str()});
    // The files read below come from the script, so the test stops here if it fails and shows the
    // script's error output.
    ASSERT_EQ(made.exit_code, 0) << made.err;
    // Reads the whole file without newline translation. A file that cannot be opened yields an
    // empty text, not an exception.
    auto text_of = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::vector<std::string> expected = Tev::Testing::lines_of(text_of("kv2700x_links.txt"));
    // Both plans are held against the same expected list, so the older ids must end up as the
    // present type and id of each port.
    for (const char* file : {"kv2700x_every_kind.xml", "kv2700x_older_ids.xml"}) {
        SCOPED_TRACE(file);
        PlanRead plan = read_text(text_of(file));
        auto& logger = dynamic_cast<DevKv2700x&>(*plan.model->get_stations().at(0)->get_devices().at(0));
        std::vector<std::pair<int4, int4>> linked;
        for (const auto& stack : logger.get_stacks())
            if (stack->get_join_count() > 0)
                linked.emplace_back(stack->get_type_id(), stack->get_id());
        // Brings the pairs into ascending order of type and then id, so the result does not depend
        // on the order of the ports in the device.
        std::sort(linked.begin(), linked.end());
        std::vector<std::string> lines;
        for (auto [type, id] : linked)
            lines.push_back(std::to_string(type) + " " + std::to_string(id));
        EXPECT_EQ(lines, expected);
        // Three more than the 43 ports a new logger starts with, so reading this plan adds ports
        // to the device.
        EXPECT_EQ(logger.get_stacks().size(), 46u);
        EXPECT_TRUE(logger.is_ip_in_use());
        // PPP is linked: neither a GX8xx port nor a PPP port is offered.
        for (const std::string& name : free_stack_names(logger)) {
            EXPECT_EQ(name.rfind("GX8xx", 0), std::string::npos) << name;
            EXPECT_EQ(name.rfind("PPP/", 0), std::string::npos) << name;
        }
        const ProtocolStack& cpi = *logger.port(K::cpi);
        for (const auto& [own, partner] : logger.get_stack_links())
            if (own == &cpi) {
                Html::Tag tag("div");
                logger.check_link(tag, cpi, *partner);
                std::ostringstream out;
                tag.format_children(out);
                EXPECT_NE(out.str().find("DB9 male"), std::string::npos) << out.str();
            }
        const std::string written = plan_text(*plan.model);
        // The comparison is with the program's own first output and not with the script's file,
        // whose layout may differ. Reading and writing once more must change nothing.
        EXPECT_EQ(plan_text(*read_text(written).model), written);
    }
}

} // namespace
