// The TORVEX 7 and TORVEX 12 in plans: the ports of both variants in order
// with their shared layers, the interfaces, the client ports made on
// demand, the ports offered as links take the connectors and carriers, the
// traffic passed between ports, the cable note of the RS-232A/B connectors,
// the setting names of the ports, the file names, the host answers and the
// element of the server's map.
#include "foundation/html.h"
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/torvex7/dev_torvex7.h"
#include "rezevud/models/torvex7/torvex7_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Html = Tev::Html;
namespace T = Torvex7Port;

// A box with a partner port for each kind of the datalogger's ports.
constexpr uint4 torvex7_peer_type = 1301;
namespace Peer {
// Each number serves as both the type and the id of a peer stack, because add() passes it twice.
// The RS-232 roles are not consecutive here: role 0 is 3, role 1 is 4, but role 2 is 6, since 5 is
// the bridge.
constexpr int4 qrio_ppp = 1, rs485 = 2, rs232_role0 = 3, rs232_role1 = 4, bridge = 5, rs232_role2 = 6, sdc = 7;
constexpr int4 gx_rs232 = 8;
} // namespace Peer

// The far end for links in these tests. The constructor builds the stacks once, and a test then
// picks one by its Peer number through torvex7_port_of.
class Torvex7Peer : public DeviceBase {
public:
    Torvex7Peer(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        // Makes a new layer on each call, so no two peer stacks share a layer. The logger is
        // different: there several ports stand on one connector layer.
        auto qrio = [this](int4 kind) {
            return SharedPtr<ProtocolStackMember>(new QrioStackMember(this, kind, 115200, 1200, 115200, false));
        };
        auto rs232 = [this](int4 role) {
            return SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, role, 1200, 115200, 115200, false));
        };
        auto pelgram = [this] { return SharedPtr<ProtocolStackMember>(new MyPelgramMember<Torvex7Peer>(this)); };
        // Layers are listed from the bottom up. Member 0 is the connector layer and member 1,
        // where there is one, the protocol carried on it.
        add(Peer::qrio_ppp, {qrio(3), SharedPtr<ProtocolStackMember>(new PPPStackMember(this))});
        add(Peer::rs485, {SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, 115200, 115200)), pelgram()});
        add(Peer::rs232_role0, {rs232(0), pelgram()});
        add(Peer::rs232_role1, {rs232(1), pelgram()});
        // The bridge stack is a single QR I/O layer with no Pelgram above it, unlike the SDC
        // stack, which uses kind 3 and adds Pelgram.
        add(Peer::bridge, {qrio(20)});
        add(Peer::rs232_role2, {rs232(2), pelgram()});
        add(Peer::sdc, {qrio(3), pelgram()});
        // The modem side sits on RS-232 role 1, which is why the cable test expects "DB9 Male"
        // when T::gx_rs232b meets this port.
        add(Peer::gx_rs232,
            {rs232(1), SharedPtr<ProtocolStackMember>(new Gx800StackMember(this, Gx800StackMember::module_side, nullptr))});
    }
    bool is_pelgram_device() const override { return false; }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override
    {
        // Appends to the caller's list without clearing it. A stack without room is left out, so a
        // used peer port is no longer offered.
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }

private:
    void add(int4 type, std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
    {
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(type, type, this, ("Peer " + std::to_string(type)).c_str(), 50, 1, 60000, 60000));
        for (const auto& layer : layers)
            stack->add_member(layer);
        // The stack is handed to the device after its layers are in place, so the device is not
        // given a half-built one.
        add_stack(stack);
    }
};

// Lets a test station be filled with the peer by type code 1301. SetUp must register it before
// link_peer or the cable test asks for that code.
class Torvex7PeerCreator : public DeviceCreator {
public:
    Torvex7PeerCreator() : DeviceCreator(torvex7_peer_type, "TORVEX7PEER") {}
    SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return SharedPtr<DeviceBase>(new Torvex7Peer(torvex7_peer_type, id));
    }
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    StrAsc get_description() const override { return "TORVEX 7 peer"; }
};

bool torvex7_offers_prefix(DeviceBase& device, const std::string& prefix)
{
    // rfind with start 0 can match at position 0 alone, so this is a true prefix test: "PPP/"
    // finds "PPP/SDC7" but not "Pelgram/TCP/PPP Server". An empty offer list gives false.
    const auto list = free_stack_names(device);
    return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
}

SharedPtr<ProtocolStack> torvex7_port_of(DeviceBase& device, int4 type)
{
    // The first stack of the type wins. If none has it the result is an empty pointer, and
    // link_peer and the cable test use the result without checking it, so they must name a kind
    // the peer really has.
    for (const auto& stack : device.get_stacks())
        if (stack->get_type_id() == type)
            return stack;
    return {};
}

class Torvex7 : public ::testing::Test {
protected:
    // Runs before each test, so the registrations are repeated within one process and have to bear
    // that.
    void SetUp() override
    {
        register_device_types();
        register_torvex7_models();
        DeviceCreator::register_creator(std::make_unique<Torvex7PeerCreator>());
    }
    DevTorvex7& add_logger(uint4 type = Torvex7Type::torvex7)
    {
        // Each call makes a new station with a single logger, so loggers within one test do not
        // share ports. The local station handle ends on return, so the reference relies on the
        // model keeping the station. The cast throws std::bad_cast if the type code does not make
        // a DevTorvex7.
        auto station = add_test_station(model, {type});
        return dynamic_cast<DevTorvex7&>(*station->get_devices().at(0));
    }
    // Each call brings its own peer station, so a peer port is not taken twice. A failed ASSERT
    // here returns from this helper and marks the test as failed, but the calling test carries on
    // with its next line.
    void link_peer(DevTorvex7& logger, int4 type, int4 peer_type)
    {
        auto station = add_test_station(model, {torvex7_peer_type});
        ASSERT_TRUE(model.add_link(logger.port(type), torvex7_port_of(*station->get_devices().at(0), peer_type)));
    }

    // Members are built in this order and destroyed in reverse, so the key exists for the whole
    // life of the model.
    Tev::Testing::TestSecretKey key;
    Model model;
};

// ---- ports ----

struct PortGolden {
    // Compared with both the type id and the id of the stack: a fixed port has the same number for
    // the two.
    int4 type;
    const char* name;
    // Expected link preference. A GOES port has the same value as the plain port of its connector,
    // while the PPP port may be higher: on COMC3 the plain and GOES ports have 54 and PPP has 56.
    int4 code_a;
    // Expected connector code. It follows the lowest layer, not the protocol on top: QR I/O ports
    // give 2, RS-232 ports 1 and RS-485 ports 13, so "GX8xx/QR I/O SDC8" has 2 but "GX8xx/RS-232A"
    // has 1.
    int4 code_b;
};

// Row order matters, because the test compares row i with stack i of the device. Inserting a port
// means inserting its row at the same place. The client ports have no row, as make_model_stack
// builds them on request.
const PortGolden torvex7_golden_ports[] = {
    {1, "USB", 25, 16},
    {6, "QR I/O ME", 55, 2},
    {33, "PPP/ME", 55, 2},
    {2, "SDC7", 50, 2},
    {29, "PPP/SDC7", 50, 2},
    {53, "GOES/SDC7", 50, 2},
    {3, "SDC8", 51, 2},
    {30, "PPP/SDC8", 51, 2},
    {54, "GOES/SDC8", 51, 2},
    {4, "SDC10", 52, 2},
    {31, "PPP/SDC10", 53, 2},
    {55, "GOES/SDC10", 52, 2},
    {5, "SDC11", 53, 2},
    {32, "PPP/SDC11", 54, 2},
    {56, "GOES/SDC11", 53, 2},
    {19, "QR I/O Bridge #1", 25, 2},
    {20, "QR I/O Bridge #2", 25, 2},
    {41, "CPI RS-232A", 52, 1},
    {43, "PPP/CPI RS-232A", 53, 1},
    {57, "GOES/RS-232A", 52, 1},
    {42, "CPI RS-232B", 54, 1},
    {44, "PPP/CPI RS-232B", 55, 1},
    {58, "GOES/RS-232B", 54, 1},
    {7, "COMC1 RS-232", 56, 1},
    {34, "PPP/COMC1", 57, 1},
    {59, "GOES/COMC1 RS-232", 56, 1},
    {9, "COMC3 RS-232", 54, 1},
    {35, "PPP/COMC3", 56, 1},
    {60, "GOES/COMC3 RS-232", 54, 1},
    {11, "COMC5 RS-232", 57, 1},
    {36, "PPP/COMC5", 58, 1},
    {61, "GOES/COMC5 RS-232", 57, 1},
    {13, "COMC7 RS-232", 58, 1},
    {38, "PPP/COMC7", 59, 1},
    {62, "GOES/COMC7 RS-232", 58, 1},
    {8, "COMC1 RS-485", 60, 13},
    {10, "COMC3 RS-485", 61, 13},
    {12, "COMC5 RS-485", 62, 13},
    {14, "COMC7 RS-485", 63, 13},
    {22, "Pelgram/TCP/Ethernet Server", 25, 4},
    {24, "Pelgram/TCP/PPP Server", 26, 6},
    {40, "Pelgram/TCP/Wifi", 25, 18},
    {26, "Pelgram/TCP/QR I/O Bridge #1 Server", 25, 2},
    {28, "Pelgram/TCP/QR I/O Bridge #2 Server", 25, 2},
    {47, "GX8xx/QR I/O SDC8", 50, 2},
    {45, "GX8xx/RS-232A", 51, 1},
    {46, "GX8xx/RS-232B", 52, 1},
    {48, "GX8xx/COMC1 RS-232", 53, 1},
    {49, "GX8xx/COMC3 RS-232", 54, 1},
    {50, "GX8xx/COMC5 RS-232", 55, 1},
    {51, "GX8xx/COMC7 RS-232", 56, 1},
};

TEST_F(Torvex7, BothVariantsHaveTheSamePortsDifferingOnlyInTheirNumbers)
{
    struct Variant {
        uint4 type;
        // The number reported by the USB layer and by torvex7_config_type(), which the
        // configuration summary is also made with.
        uint2 config_type;
        uint4 map_type;
        const char* description;
        const char* picture;
    };
    const Variant variants[] = {
        {Torvex7Type::torvex7, 76, 71, "TORVEX 7 Measurement and Control Datalogger", "torvex7.png"},
        {Torvex7Type::torvex12, 94, 73, "TORVEX 12 Measurement and Control Datalogger", "torvex12.png"},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.type);
        DevTorvex7& logger = add_logger(variant.type);
        // Must stop the test on a mismatch, since the loop below indexes the device's stacks by
        // the table's positions.
        ASSERT_EQ(logger.get_stacks().size(), std::size(torvex7_golden_ports));
        for (std::size_t i = 0; i < std::size(torvex7_golden_ports); ++i) {
            const PortGolden& golden = torvex7_golden_ports[i];
            const ProtocolStack& stack = *logger.get_stacks()[i];
            EXPECT_EQ(std::string(stack.get_name().c_str()), golden.name);
            EXPECT_EQ(stack.get_type_id(), golden.type) << golden.name;
            EXPECT_EQ(stack.get_id(), golden.type) << golden.name;
            EXPECT_EQ(stack.get_link_preference(), golden.code_a) << golden.name;
            EXPECT_EQ(stack.get_connector(), golden.code_b) << golden.name;
        }
        // Member 0 of the USB port is the USB layer itself. The pointer form of dynamic_cast gives
        // null for another layer kind, which the next line catches before it is used.
        const auto* usb = dynamic_cast<const UsbSerialStackMember*>(logger.port(T::usb)->get_members().at(0).get_rep());
        ASSERT_NE(usb, nullptr);
        EXPECT_EQ(usb->get_device_type(), variant.config_type);
        EXPECT_EQ(torvex7_config_type(variant.type), variant.config_type);
        EXPECT_EQ(logger.get_row().map_type, variant.map_type);
        const DeviceCreator& creator = DeviceCreator::find(variant.type);
        EXPECT_EQ(std::string(creator.get_description().c_str()), variant.description);
        EXPECT_EQ(std::string(creator.get_image_file_name().c_str()), variant.picture);
        EXPECT_TRUE(creator.can_be_station());
        EXPECT_FALSE(creator.can_be_peripheral());

        std::vector<std::string> interfaces;
        for (const auto& iface : logger.get_interfaces())
            interfaces.push_back(iface->get_name().c_str());
        EXPECT_EQ(interfaces, (std::vector<std::string>{"Ethernet", "PPP", "Wifi", "QR I/O Bridge #1",
                                                        "QR I/O Bridge #2", "GX800"}));
        // The Wi-Fi interface reports 76 on both variants, so on the TORVEX 12 it differs from
        // that variant's own configuration type, 94.
        EXPECT_EQ(logger.wifi().get_device_type(), 76);
    }
}

TEST_F(Torvex7, ConnectorsShareTheirLayers)
{
    DevTorvex7& logger = add_logger();
    // Returns the raw address of a layer, so the comparisons below ask whether two ports hold the
    // very same object, not equal ones. Index 0 is the connector layer and index 1 the protocol on
    // it.
    auto layer = [&](int4 type, std::size_t at) { return logger.port(type)->get_members().at(at).get_rep(); };
    // One layer under all the ports of a connector.
    for (auto group : {std::vector<int4>{T::sdc8, T::ppp_sdc8, T::goes_sdc8, T::gx_sdc8},
                       std::vector<int4>{T::rs232a, T::ppp_rs232a, T::goes_rs232a, T::gx_rs232a},
                       std::vector<int4>{T::rs232b, T::ppp_rs232b, T::goes_rs232b, T::gx_rs232b},
                       std::vector<int4>{T::comc7, T::ppp_comc7, T::goes_comc7, T::gx_comc7},
                       std::vector<int4>{T::me, T::ppp_me}})
        for (int4 type : group)
            EXPECT_EQ(layer(type, 0), layer(group.front(), 0)) << type;
    // One PPP, GOES and cellular layer for the whole device.
    EXPECT_EQ(layer(T::ppp_sdc7, 1), layer(T::ppp_comc7, 1));
    EXPECT_EQ(layer(T::goes_sdc7, 1), layer(T::goes_rs232b, 1));
    EXPECT_EQ(layer(T::gx_sdc8, 1), layer(T::gx_comc5, 1));
    // The layer that cell() returns is the one inside the modem ports, so use of the modem through
    // one port can be seen from the others.
    EXPECT_EQ(layer(T::gx_sdc8, 1), &logger.cell());
    // A terminal's two wirings and two connectors are separate objects.
    EXPECT_NE(layer(T::comc1, 0), layer(T::comc1_rs485, 0));
    // The Pelgram layers of the two wirings must differ, because the summary asks each one
    // separately whether it is in use in order to choose between the RS-232 and RS-485 rows.
    EXPECT_NE(layer(T::comc1, 1), layer(T::comc1_rs485, 1));
    EXPECT_NE(layer(T::rs232a, 0), layer(T::rs232b, 0));
    EXPECT_NE(layer(T::sdc7, 1), layer(T::sdc8, 1));
}

TEST_F(Torvex7, ClientStacksAreMadeOnDemand)
{
    DevTorvex7& logger = add_logger();
    // A fixed port such as USB is not made on demand: the answer is an empty pointer.
    EXPECT_FALSE(logger.make_model_stack(T::usb, T::usb));
    // Type 142 lies beyond the highest number in the port table, 62, and also gives an empty
    // pointer.
    EXPECT_FALSE(logger.make_model_stack(42 + 100, 142));
    struct Row {
        int4 type;
        const char* name;
        int4 code_a;
        int4 code_b;
        const char* iface;
    };
    const Row rows[] = {
        {T::ethernet_client, "Pelgram/TCP/Ethernet Client", 25, 3, "Ethernet"},
        {T::ppp_client, "Pelgram/TCP/PPP Client", 26, 5, "PPP"},
        {T::wifi_client, "Pelgram/TCP/Wifi Client", 25, 18, "Wifi"},
        {T::bridge1_client, "Pelgram/TCP/QR I/O Bridge #1 Client", 25, 2, "QR I/O Bridge #1"},
        {T::bridge2_client, "Pelgram/TCP/QR I/O Bridge #2 Client", 25, 2, "QR I/O Bridge #2"},
        {T::gx800_client, "Pelgram/TCP/GX8xx", 25, 5, "GX800"},
    };
    for (const Row& row : rows) {
        // The first argument chooses the layers and the second becomes the id, so one kind of
        // client can be made under an id of the caller's choice, here 121.
        SharedPtr<ProtocolStack> client = logger.make_model_stack(row.type, 121);
        ASSERT_TRUE(client) << row.name;
        EXPECT_EQ(std::string(client->get_name().c_str()), row.name);
        EXPECT_TRUE(client->is_transient());
        EXPECT_EQ(client->get_id(), 121);
        EXPECT_EQ(client->get_link_preference(), row.code_a);
        EXPECT_EQ(client->get_connector(), row.code_b);
        // A client stack starts with its TCP layer at index 0. No serial layer lies below it; the
        // link to the outside is the interface named in the last check.
        const auto* tcp = dynamic_cast<const TcpStackMember*>(client->get_members().at(0).get_rep());
        ASSERT_NE(tcp, nullptr);
        EXPECT_EQ(tcp->get_role(), TcpStackMember::client_role);
        // The interface is found from the TCP layer alone. The modem's port is named "GX8xx" but
        // its interface "GX800", so neither name can be derived from the other.
        EXPECT_EQ(std::string(logger.get_tcp_member_name(*tcp).c_str()), row.iface);
    }
}

// ---- offers ----

TEST_F(Torvex7, ANewDeviceOffersItsPortsInOrder)
{
    // The order of offers is not the order of get_stacks(): USB is the first stack, yet the
    // RS-232A ports are offered first. The list comes to 8 + 18 + 20 + 4 = 50 names. The PPP
    // server, the bridge servers and the modem client are not among them, as a new device has no
    // carrier for them.
    std::vector<std::string> golden;
    // Plain, GOES, PPP, then modem: the order of offers within one connector. The names are
    // irregular, as "CPI" appears in the plain and PPP names but not in the GOES and modem ones.
    for (const char* side : {"A", "B"})
        for (const std::string& name : {"CPI RS-232" + std::string(side), "GOES/RS-232" + std::string(side),
                                        "PPP/CPI RS-232" + std::string(side), "GX8xx/RS-232" + std::string(side)})
            golden.push_back(name);
    for (const char* name : {"USB", "SDC7", "GOES/SDC7", "PPP/SDC7", "SDC8", "GOES/SDC8", "PPP/SDC8",
                             "GX8xx/QR I/O SDC8", "SDC10", "GOES/SDC10", "PPP/SDC10", "SDC11", "GOES/SDC11",
                             "PPP/SDC11", "QR I/O ME", "PPP/ME", "QR I/O Bridge #1", "QR I/O Bridge #2"})
        golden.push_back(name);
    // The PPP name leaves out the wiring: "PPP/COMC1", not "PPP/COMC1 RS-232". The RS-485 port
    // comes after the four RS-232 ones.
    for (const char* comc : {"COMC1", "COMC3", "COMC5", "COMC7"})
        for (const std::string& name : {std::string(comc) + " RS-232", "GOES/" + std::string(comc) + " RS-232",
                                        "PPP/" + std::string(comc), "GX8xx/" + std::string(comc) + " RS-232",
                                        std::string(comc) + " RS-485"})
            golden.push_back(name);
    for (const char* name : {"Pelgram/TCP/Ethernet Server", "Pelgram/TCP/Ethernet Client", "Pelgram/TCP/Wifi",
                             "Pelgram/TCP/Wifi Client"})
        golden.push_back(name);
    // Whole lists are compared, so an extra, missing or moved name fails the test.
    EXPECT_EQ(free_stack_names(add_logger()), golden);
    EXPECT_EQ(free_stack_names(add_logger(Torvex7Type::torvex12)), golden);
}

TEST_F(Torvex7, ATerminalIsOfferedAsOneWiringOnceLinked)
{
    DevTorvex7& rs485 = add_logger();
    link_peer(rs485, T::comc3_rs485, Peer::rs485);
    // The four RS-232 ports share one connector layer, so the choice of RS-485 for the terminal
    // withdraws them together.
    for (const char* gone : {"COMC3 RS-232", "GOES/COMC3 RS-232", "PPP/COMC3", "GX8xx/COMC3 RS-232"})
        EXPECT_FALSE(offers_stack(rs485, gone)) << gone;
    // A linked RS-485 port is still offered, since a bus can take further partners. The RS-232
    // port below disappears once it is linked.
    EXPECT_TRUE(offers_stack(rs485, "COMC3 RS-485"));
    EXPECT_TRUE(offers_stack(rs485, "COMC5 RS-232"));

    DevTorvex7& rs232 = add_logger();
    link_peer(rs232, T::comc3, Peer::rs232_role0);
    EXPECT_FALSE(offers_stack(rs232, "COMC3 RS-485"));
    EXPECT_FALSE(offers_stack(rs232, "COMC3 RS-232"));
    // The choice of wiring is made per terminal: a link on COMC3 leaves COMC7 with its RS-485
    // port.
    EXPECT_TRUE(offers_stack(rs232, "COMC7 RS-485"));
}

TEST_F(Torvex7, PppAndTheModemExcludeEachOther)
{
    DevTorvex7& cell = add_logger();
    EXPECT_FALSE(cell.is_ip_in_use());
    // The modem is linked on COMC1, which takes both that terminal and the device's one cellular
    // layer.
    link_peer(cell, T::gx_comc1, Peer::gx_rs232);
    EXPECT_FALSE(torvex7_offers_prefix(cell, "PPP/"));
    // The prefix covers both "COMC1 RS-232" and "COMC1 RS-485". The GOES name begins with "GOES/",
    // so it needs its own check on the next line.
    EXPECT_FALSE(torvex7_offers_prefix(cell, "COMC1"));
    EXPECT_FALSE(offers_stack(cell, "GOES/COMC1 RS-232"));
    EXPECT_FALSE(offers_stack(cell, "Pelgram/TCP/PPP Server"));
    EXPECT_TRUE(offers_stack(cell, "Pelgram/TCP/GX8xx"));
    EXPECT_TRUE(cell.is_ip_in_use());
    // The modem counts as IP in use but not as a PPP link, so the two questions have different
    // answers here.
    EXPECT_FALSE(cell.ppp_link_in_use());

    DevTorvex7& ppp = add_logger();
    link_peer(ppp, T::ppp_sdc7, Peer::qrio_ppp);
    // One PPP link withdraws the PPP ports of the other connectors too, because they share a
    // single PPP layer.
    EXPECT_FALSE(torvex7_offers_prefix(ppp, "PPP/"));
    EXPECT_FALSE(torvex7_offers_prefix(ppp, "GX8xx/"));
    // The plain port goes as well, since PPP has taken the SDC7 connector layer below it.
    EXPECT_FALSE(offers_stack(ppp, "SDC7"));
    EXPECT_TRUE(offers_stack(ppp, "Pelgram/TCP/PPP Server"));
    EXPECT_TRUE(offers_stack(ppp, "Pelgram/TCP/PPP Client"));
    // The client follows the carrier in use: with PPP linked the PPP server and client appear,
    // with the modem linked "Pelgram/TCP/GX8xx" does.
    EXPECT_FALSE(offers_stack(ppp, "Pelgram/TCP/GX8xx"));
    EXPECT_TRUE(ppp.is_ip_in_use());
    EXPECT_TRUE(ppp.ppp_link_in_use());
}

TEST_F(Torvex7, ALinkedBridgeOffersItsServerAndClient)
{
    DevTorvex7& logger = add_logger();
    link_peer(logger, T::bridge2, Peer::bridge);
    EXPECT_TRUE(logger.is_ip_in_use());
    EXPECT_FALSE(offers_stack(logger, "QR I/O Bridge #2"));
    EXPECT_TRUE(offers_stack(logger, "Pelgram/TCP/QR I/O Bridge #2 Server"));
    EXPECT_TRUE(offers_stack(logger, "Pelgram/TCP/QR I/O Bridge #2 Client"));
    // The bridges are independent: a link on bridge #2 does not bring up the server of bridge #1.
    EXPECT_FALSE(offers_stack(logger, "Pelgram/TCP/QR I/O Bridge #1 Server"));

    // A link on the Wi-Fi server counts as IP in use.
    DevTorvex7& server = add_logger();
    DevTorvex7& client = add_logger();
    // The server is a fixed port, but the Wi-Fi client has to be made for the link, as port() has
    // no fixed one in the table.
    ASSERT_TRUE(model.add_link(server.port(T::wifi_server), client.make_stack(T::wifi_client)));
    EXPECT_TRUE(server.is_ip_in_use());
    EXPECT_FALSE(server.ppp_link_in_use());
}

// ---- link rules ----

TEST_F(Torvex7, TrafficPassesOnlyWithinOneBus)
{
    DevTorvex7& logger = add_logger();
    struct Row {
        int4 in;
        int4 out;
        bool passes;
    };
    // No links are needed, since the answer depends on the two ports alone. Traffic may leave by
    // the port it came in on when that is an RS-485 bus. Two different buses do not pass traffic
    // to each other, and a point-to-point port does not pass it back to itself.
    const Row rows[] = {
        {T::comc1_rs485, T::comc1_rs485, true},  {T::comc3_rs485, T::comc3_rs485, true},
        {T::comc5_rs485, T::comc5_rs485, true},  {T::comc7_rs485, T::comc7_rs485, true},
        {T::comc1_rs485, T::comc5_rs485, false}, {T::comc5_rs485, T::comc7_rs485, false},
        {T::comc1, T::comc1, false},             {T::sdc7, T::sdc7, false},
        {T::rs232a, T::rs232b, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(logger.relays_between(*logger.port(row.in), *logger.port(row.out)), row.passes)
            << row.in << " " << row.out;
}

TEST_F(Torvex7, TheRs232ConnectorsNameTheCableByThePartnersRole)
{
    struct Row {
        int4 own;
        int4 peer;
        // Whether needs_link_check() asks for a check of this pair. Where it does, a null cable
        // means that check_link() must write nothing.
        bool checked;
        const char* cable;
    };
    // The connector named is decided by the partner's role: role 1 gives "DB9 Male", roles 0 and 2
    // give "DB9 Female". The logger's plain, PPP and modem ports on RS-232A/B are checked, while
    // its GOES port and the COMC terminals are not.
    const Row rows[] = {
        {T::rs232b, Peer::rs232_role1, true, "DB9 Male"},
        {T::rs232b, Peer::rs232_role0, true, "DB9 Female"},
        {T::rs232b, Peer::rs232_role2, true, "DB9 Female"},
        {T::rs232a, Peer::rs232_role1, true, "DB9 Male"},
        {T::ppp_rs232a, Peer::rs232_role0, true, "DB9 Female"},
        {T::gx_rs232b, Peer::gx_rs232, true, "DB9 Male"},
        // Another layer kind gets no cable note.
        {T::rs232a, Peer::sdc, true, nullptr},
        {T::usb, Peer::sdc, false, nullptr},
        {T::comc1, Peer::rs232_role1, false, nullptr},
        {T::goes_rs232a, Peer::rs232_role1, false, nullptr},
    };
    for (const Row& row : rows) {
        // Packs both ports into one number for the failure message: own port 42 with peer port 4
        // reads 4204.
        SCOPED_TRACE(row.own * 100 + row.peer);
        DevTorvex7& logger = add_logger();
        auto station = add_test_station(model, {torvex7_peer_type});
        SharedPtr<ProtocolStack> partner = torvex7_port_of(*station->get_devices().at(0), row.peer);
        EXPECT_EQ(logger.needs_link_check(*logger.port(row.own), *partner), row.checked);
        if (!row.checked)
            continue;
        Html::Tag warnings("div");
        logger.check_link(warnings, *logger.port(row.own), *partner);
        std::ostringstream html;
        // Writes what is inside the div without the div itself, so an untouched tag gives an empty
        // string.
        warnings.format_children(html);
        if (row.cable == nullptr) {
            EXPECT_EQ(html.str(), "");
            continue;
        }
        // One paragraph: text 9 with the cable's name in place of "%s".
        const std::string text = html.str();
        // The first and last "<p>" being the same means there is at most one. With none, both
        // searches give npos and are equal too, so the next line is needed to prove that there is
        // one.
        ASSERT_EQ(text.rfind("<p>"), text.find("<p>")) << text;
        EXPECT_NE(text.find("<p>"), std::string::npos) << text;
        // Index 4 is the first letter after "DB9 ": 'M' in "DB9 Male", 'F' in "DB9 Female". It
        // picks the ending of the part number, DC-4509M or DC-4509F. The null case has already
        // left the loop above.
        EXPECT_NE(text.find(std::string("A special cable, Part DC-4509") + (row.cable[4] == 'M' ? "M" : "F") +
                            " CPI/RS-232 Data Cable, RJ45 to " + row.cable + ", is required to use the RS-232 port."),
                  std::string::npos)
            << text;
    }
}

TEST_F(Torvex7, PortsHaveTheirSettingNames)
{
    DevTorvex7& logger = add_logger();
    // The name belongs to the terminal, so both wirings of COMC1 give "COMC1", and an SDC port
    // gets "COM" in front. Ports without such a name write "0", including PPP, GOES and modem
    // ports on a terminal that has one: T::ppp_comc1 gives "0".
    const std::pair<int4, const char*> rows[] = {
        {T::sdc7, "COMSDC7"},     {T::sdc8, "COMSDC8"},     {T::sdc10, "COMSDC10"},    {T::sdc11, "COMSDC11"},
        {T::comc1, "COMC1"},      {T::comc1_rs485, "COMC1"}, {T::comc3, "COMC3"},     {T::comc3_rs485, "COMC3"},
        {T::comc5, "COMC5"},      {T::comc5_rs485, "COMC5"}, {T::comc7, "COMC7"},     {T::comc7_rs485, "COMC7"},
        {T::rs232a, "0"},         {T::rs232b, "0"},         {T::usb, "0"},             {T::me, "0"},
        {T::ppp_comc1, "0"},      {T::goes_comc3, "0"},     {T::gx_comc5, "0"},        {T::ethernet_server, "0"},
        {T::bridge1, "0"},
    };
    for (const auto& [type, name] : rows) {
        std::ostringstream out;
        logger.get_setting_port_name(out, *logger.port(type));
        EXPECT_EQ(out.str(), name) << type;
    }
}

TEST_F(Torvex7, FileNamesMayNameTheSsdToo)
{
    DevTorvex7& logger = add_logger();
    struct Case {
        const char* name;
        // Null stands for a valid name: the check must return true and leave the message empty.
        const char* message;
    };
    // "crd:a" shows that lower case is accepted for the device. The last three kinds of error are
    // distinct: an unknown device or no colon, nothing after the colon, and a reserved ending such
    // as ".tdf".
    const Case cases[] = {
        {"SSD:a", nullptr},
        {"USR:a", nullptr},
        {"CPU:data.dat", nullptr},
        {"crd:a", nullptr},
        {"AB:x", "An invalid file device name was specified."},
        {"noColon", "An invalid file device name was specified."},
        {"SSD:", "No file name is specified"},
        {"USR:x.tdf", "A reserved file name was specified"},
    };
    for (const Case& c : cases) {
        // A new message for each case, so text left by an earlier error cannot make a later case
        // pass or fail.
        StrAsc message;
        EXPECT_EQ(logger.validate_file_name(c.name, message), c.message == nullptr) << c.name;
        EXPECT_EQ(std::string(message.c_str()), c.message == nullptr ? "" : c.message) << c.name;
    }
    EXPECT_NE(std::string(logger.get_file_name_help().c_str()).find("Files Manager Name"), std::string::npos);
    EXPECT_NE(std::string(logger.get_file_count_help().c_str()).find("Files Manager Count"), std::string::npos);
}

// ---- map element ----

std::vector<std::pair<std::string, std::string>> torvex7_map_settings(Tev::Xml::Element& device)
{
    // Pairs of setting id and text in document order, which matters because the test compares them
    // by position. An element without "settings" gives an empty list.
    std::vector<std::pair<std::string, std::string>> out;
    SharedPtr<Tev::Xml::Element> settings = device.find_elem(u"settings");
    if (!settings)
        return out;
    for (const auto& setting : *settings)
        out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(), setting->get_cdata().to_utf8().c_str());
    return out;
}

TEST_F(Torvex7, MapElementOfEachVariant)
{
    register_test_types();
    for (auto [type, map_type] : {std::pair{Torvex7Type::torvex7, "71"}, std::pair{Torvex7Type::torvex12, "73"}}) {
        SCOPED_TRACE(type);
        // Each variant gets its own plan instead of the fixture's model, so stations named "North"
        // from one round are not present in the next.
        Model plan;
        auto server_station = add_test_station(plan, {server_computer_type});
        DeviceBase& server = *server_station->get_devices().at(0);
        ProtocolStack& far = *server.get_stacks().front();
        // The prefix, station and device names join up as "A_North-Logger2" for the second logger.
        // Further down the prefix is cleared, and the first logger, which is given no name here,
        // appears as plain "North".
        plan.set_model_prefix("A");
        auto station = add_test_station(plan, {type, type});
        station->set_name("North");
        station->set_notes("by the river");
        auto& first = dynamic_cast<DevTorvex7&>(*station->get_devices().at(0));
        auto& second = dynamic_cast<DevTorvex7&>(*station->get_devices().at(1));
        second.set_name("Logger2");
        second.set_pelgram_address(21);
        // Only the first code is set. It appears below as setting "6" with the value 7, and the
        // two zero codes add no settings.
        second.set_security_codes(7, 0, 0);
        second.set_pelgram_encryption_key("k");

        SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& own = *second.port(T::comc5_rs485);
        // The hop runs from the server's port to the port through which the logger is reached, in
        // that order.
        PelgramLink hop({&far, &own});
        SharedPtr<Tev::Xml::Element> element = second.make_network_map(root, own, root, server, hop);
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), map_type);
        EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), "A_North-Logger2");
        const auto settings = torvex7_map_settings(*element);
        // The five of the device, then the family's collection schedule.
        ASSERT_EQ(settings.size(), 6u);
        const std::vector<std::pair<std::string, std::string>> own_five = {
            {"55", "21"}, {"80", "true"}, {"90", "by the river"}, {"130", "k"}, {"6", "7"}};
        // The parentheses matter: they build a vector from the range, whereas braces would make a
        // vector holding the two iterators.
        EXPECT_EQ(std::vector(settings.begin(), settings.begin() + 5), own_five);
        EXPECT_EQ(settings[5].first, "5");
        // Reached again by another route: the server's branch, nothing written.
        ProtocolStack& other = *second.port(T::ethernet_server);
        PelgramLink other_hop({&far, &other});
        // The same device is not written twice: the call gives back the branch it was handed, and
        // the root still has one child. A caller can therefore not assume that the result is the
        // device's own element.
        EXPECT_EQ(second.make_network_map(root, other, root, server, other_hop).get_rep(), root.get_rep());
        EXPECT_EQ(root->child_count(), 1u);

        // A packet size goes last of the device's own, six of them.
        plan.set_model_prefix("");
        // A fresh root keeps the first logger's element apart from the one written above.
        SharedPtr<Tev::Xml::Element> sized_root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& sized_port = *first.port(T::sdc7);
        // The packet size is read from the port the route comes in by. With 500 set there, setting
        // "3" takes index 5 and the collection schedule moves to index 6, which makes seven.
        sized_port.set_max_packet_size(500, false);
        PelgramLink sized_hop({&far, &sized_port});
        SharedPtr<Tev::Xml::Element> sized = first.make_network_map(sized_root, sized_port, sized_root, server, sized_hop);
        EXPECT_EQ(sized->get_attr_str(u"name").to_utf8(), "North");
        const auto sized_settings = torvex7_map_settings(*sized);
        ASSERT_EQ(sized_settings.size(), 7u);
        EXPECT_EQ(sized_settings[5], (std::pair<std::string, std::string>{"3", "500"}));
    }
}

} // namespace
