// The KV9 and its variants in plans: the ports of each variant in order with
// their shared layers, the interfaces, the client ports made on demand, the
// ports offered as links take the connectors and carriers, the radio rules,
// the traffic passed between ports, the CPI cable note, the setting names of
// the ports, the host answers and the element of the server's map.
#include "foundation/html.h"
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/kv9/tests/support/kv9_peer.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/tests/support/pelgram_report.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Html = Tev::Html;
namespace K = Kv9Port;

// rfind with a start position of 0 can match at the very beginning alone, so this asks whether a
// name starts with the prefix, without searching the rest of the name.
bool offers_prefix(DeviceBase& device, const std::string& prefix)
{
    const auto list = free_stack_names(device);
    return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
}

// Peers are plain devices to this test and lack the port() call of the KV9, so their ports are
// found by type number. No match gives an empty pointer.
SharedPtr<ProtocolStack> port_of(DeviceBase& device, int4 type)
{
    for (const auto& stack : device.get_stacks())
        if (stack->get_type_id() == type)
            return stack;
    return {};
}

// The 60 ports every variant has, the variant rows going before the last two.
const std::vector<std::string> common_ports = {
    "USB", "QR I/O ME", "PPP/ME", "SDC7", "PPP/SDC7", "GOES/SDC7", "SDC8", "PPP/SDC8", "GOES/SDC8", "SDC10",
    "PPP/SDC10", "GOES/SDC10", "SDC11", "PPP/SDC11", "GOES/SDC11", "QR I/O Bridge #1", "QR I/O Bridge #2",
    "CPI RS-232", "PPP/CPI RS-232", "GOES/RS-232", "COMC1 RS-232", "PPP/COMC1", "GOES/COMC1", "COMC3 RS-232",
    "PPP/COMC3", "GOES/COMC3", "COMC1 RS-485", "COMC3 RS-485", "ComU1", "PPP/COMU1", "GOES/COMU1", "ComU3",
    "PPP/COMU3", "GOES/COMU3", "ComU5", "PPP/COMU5", "GOES/COMU5", "ComU7", "PPP/COMU7", "GOES/COMU7", "ComU9",
    "PPP/COMU9", "GOES/COMU9", "ComU11", "PPP/COMU11", "GOES/COMU11", "Pelgram/TCP/Ethernet Server",
    "Pelgram/TCP/PPP Server", "GX8xx/QR I/O SDC8", "GX8xx/RS-232", "GX8xx/COMC1 RS-232", "GX8xx/COMC3 RS-232",
    "GX8xx/COMU1 RS-232", "GX8xx/COMU3 RS-232", "GX8xx/COMU5 RS-232", "GX8xx/COMU7 RS-232",
    "GX8xx/COMU9 RS-232", "GX8xx/COMU11 RS-232", "Pelgram/TCP/QR I/O Bridge #1 Server",
    "Pelgram/TCP/QR I/O Bridge #2 Server"};

// Unlike the summary tests, these need no device library: they look at ports, layers, links and
// the map element. Loggers get their stations from the helper without a name of their own.
class Kv9 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before any device is made, since the stations below are built from type numbers.
        register_device_types();
        register_kv9_models();
        register_kv9_peer();
    }
    // One station per logger, so two loggers in a test can be linked as separate stations. The
    // reference cast throws if the type number makes another kind of device.
    DevKv9& add_logger(uint4 type = Kv9Type::kv9)
    {
        auto station = add_test_station(model, {type});
        return dynamic_cast<DevKv9&>(*station->get_devices().at(0));
    }
    // Each call makes a new peer in a new station. The assertion leaves this helper alone on
    // failure, so the test goes on after a refused link.
    void link_peer(DevKv9& logger, int4 type, int4 peer_type)
    {
        auto station = add_test_station(model, {kv9_peer_type});
        ASSERT_TRUE(model.add_link(logger.port(type), port_of(*station->get_devices().at(0), peer_type)));
    }

    // Declared ahead of the model, so it is constructed first and destroyed last.
    Tev::Testing::TestSecretKey key;
    Model model;
};

// ---- ports ----

TEST_F(Kv9, EachVariantHasItsPortsInOrder)
{
    // The extra names are what a variant has beyond the common ports.
    struct Row {
        uint4 type;
        std::vector<std::string> extra;
    };
    // All three of the JX27x variants name their radio port after the JX271. The TORVEX 4 has the
    // same extra port as the Wi-Fi variant.
    const Row rows[] = {
        {Kv9Type::kv9, {}},
        {Kv9Type::wifi, {"Pelgram/TCP/Wifi"}},
        {Kv9Type::torvex4, {"Pelgram/TCP/Wifi"}},
        {Kv9Type::jx294, {"JX294 (Master)", "JX294 (Slave/Repeater)"}},
        {Kv9Type::jx271, {"JX271 Series"}},
        {Kv9Type::jx272, {"JX271 Series"}},
        {Kv9Type::jx273, {"JX271 Series"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        std::vector<std::string> golden = common_ports;
        // Goes in before the two bridge server ports that end the common list, so a variant's own
        // ports are not the last ones.
        golden.insert(golden.end() - 2, row.extra.begin(), row.extra.end());
        DevKv9& logger = add_logger(row.type);
        EXPECT_EQ(stack_names(logger.get_stacks()), golden);
        // Compares against the number itself and not the length of the list above, so a port
        // dropped from both the list and the device is still noticed.
        EXPECT_EQ(logger.get_stacks().size(), 60 + row.extra.size());
        // The ports a device has from the start use their type as their id. A client port made on
        // demand gets the id it is asked for, which may differ.
        for (const auto& stack : logger.get_stacks())
            EXPECT_EQ(stack->get_id(), stack->get_type_id()) << stack->get_name().c_str();
    }
}

TEST_F(Kv9, PortsHaveTheirCodesAndShareTheirLayers)
{
    DevKv9& logger = add_logger();
    // Each row gives a port and the two codes expected of it, the first from get_link_preference
    // and the second from get_connector.
    struct Row {
        int4 type;
        int4 code_a;
        int4 code_b;
    };
    // The sibling ports whose codes differ keep them.
    const Row codes[] = {{K::sdc10, 52, 2}, {K::ppp_sdc10, 53, 2}, {K::goes_sdc10, 53, 2}, {K::ppp_sdc11, 54, 2},
                         {K::comu5, 58, 1}, {K::ppp_comu5, 58, 2}, {K::goes_comu5, 59, 1}, {K::comc1_rs485, 55, 13},
                         {K::usb, 25, 16}, {K::ppp_server, 26, 6}, {K::gx_comu11, 34, 1}};
    for (const Row& row : codes) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(logger.port(row.type)->get_link_preference(), row.code_a);
        EXPECT_EQ(logger.port(row.type)->get_connector(), row.code_b);
    }
    // Compares the addresses of the layer objects and not their contents: two layers with equal
    // values are still different here. Sharing means that a value set through one port is seen
    // through the others.
    auto layer = [&](int4 type, std::size_t at) { return logger.port(type)->get_members().at(at).get_rep(); };
    // The connector is one object for the plain, PPP, GOES and modem ports over it. A link on one
    // of them thereby takes the connector for all, and a rate set on one holds for the rest.
    EXPECT_EQ(layer(K::comu3, 0), layer(K::ppp_comu3, 0));
    EXPECT_EQ(layer(K::comu3, 0), layer(K::goes_comu3, 0));
    EXPECT_EQ(layer(K::comu3, 0), layer(K::gx_comu3, 0));
    EXPECT_EQ(layer(K::sdc8, 0), layer(K::gx_sdc8, 0));
    // PPP is one layer for the whole device, whatever connector carries it: SDC7 and ComU11 are
    // compared. The GOES and modem layers below follow the same pattern.
    EXPECT_EQ(layer(K::ppp_sdc7, 1), layer(K::ppp_comu11, 1));
    EXPECT_EQ(layer(K::goes_sdc7, 1), layer(K::goes_cpi, 1));
    EXPECT_EQ(layer(K::gx_cpi, 1), layer(K::gx_comc1, 1));
    // The two wirings of one terminal have separate first layers, so this sharing cannot be what
    // keeps them from being used together.
    EXPECT_NE(layer(K::comc1, 0), layer(K::comc1_rs485, 0));
    // The Pelgram layer belongs to a single port, so each port can have its own intervals and
    // packet size.
    EXPECT_NE(layer(K::comu3, 1), layer(K::comu5, 1));
}

TEST_F(Kv9, InterfacesAndRadioKinds)
{
    // Gives the names in the order of the device's list. Other tests reach interfaces by their
    // index, so the order matters as much as the names.
    auto interface_names = [](const DevKv9& logger) {
        std::vector<std::string> out;
        for (const auto& iface : logger.get_interfaces())
            out.push_back(iface->get_name().c_str());
        return out;
    };
    const std::vector<std::string> plain = {"Ethernet", "PPP", "GX800 Series", "QR I/O Bridge #1", "QR I/O Bridge #2"};
    // Wi-Fi goes in at index 3 and moves the two bridges to 4 and 5. Ethernet, PPP and the modem
    // keep 0, 1 and 2 on each variant.
    const std::vector<std::string> wifi = {"Ethernet", "PPP", "GX800 Series", "Wifi", "QR I/O Bridge #1",
                                           "QR I/O Bridge #2"};
    EXPECT_EQ(interface_names(add_logger(Kv9Type::kv9)), plain);
    EXPECT_EQ(interface_names(add_logger(Kv9Type::jx294)), plain);
    EXPECT_EQ(interface_names(add_logger(Kv9Type::wifi)), wifi);
    EXPECT_EQ(interface_names(add_logger(Kv9Type::torvex4)), wifi);
    // The three variants share one port type and differ in the kind their radio layer reports: 78,
    // 79 and 80.
    for (auto [type, kind] : {std::pair{Kv9Type::jx271, 78}, std::pair{Kv9Type::jx272, 79}, std::pair{Kv9Type::jx273, 80}}) {
        DevKv9& logger = add_logger(type);
        // The cast to a pointer gives null for another layer type, which the assertion catches
        // before the pointer is used.
        const auto* radio = dynamic_cast<const RadioNetworkMember*>(logger.port(K::jx27x)->get_members().front().get_rep());
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->get_radio_kind(), kind);
    }
}

TEST_F(Kv9, ClientStacksAreMadeOnDemand)
{
    DevKv9& logger = add_logger();
    // A logger without Wi-Fi makes no Wi-Fi client, and a port type that is no client, such as
    // USB, is not made either. Both give an empty pointer and no error.
    EXPECT_FALSE(logger.make_model_stack(K::wifi_client, K::wifi_client));
    EXPECT_FALSE(logger.make_model_stack(K::usb, K::usb));
    // The first argument is the type of the port and the second its id, here 121, to show that the
    // id is the caller's choice.
    SharedPtr<ProtocolStack> client = logger.make_model_stack(K::ethernet_client, 121);
    ASSERT_TRUE(client);
    EXPECT_EQ(std::string(client->get_name().c_str()), "Pelgram/TCP/Ethernet Client");
    // Marks a port made on demand, as against those that the device has from the start.
    EXPECT_TRUE(client->is_transient());
    EXPECT_EQ(client->get_id(), 121);
    const auto* tcp = dynamic_cast<const TcpStackMember*>(client->get_members().at(0).get_rep());
    ASSERT_NE(tcp, nullptr);
    EXPECT_EQ(tcp->get_role(), TcpStackMember::client_role);
    // The device tells which interface a TCP layer belongs to. The layer was made a moment ago, so
    // the answer has to work for client ports as well.
    EXPECT_EQ(std::string(logger.get_tcp_member_name(*tcp).c_str()), "Ethernet");
    const struct {
        int4 type;
        const char* name;
    } clients[] = {{K::ppp_client, "Pelgram/TCP/PPP Client"},
                   {K::bridge1_client, "Pelgram/TCP/QR I/O Bridge #1 Client"},
                   {K::bridge2_client, "Pelgram/TCP/QR I/O Bridge #2 Client"},
                   {K::gx800_client, "Pelgram/TCP/GX800 Client"}};
    for (const auto& row : clients)
        EXPECT_EQ(std::string(logger.make_model_stack(row.type, row.type)->get_name().c_str()), row.name);
    // The same request that gave nothing on the plain KV9 works on the variant that has the
    // interface.
    EXPECT_EQ(std::string(add_logger(Kv9Type::wifi).make_model_stack(K::wifi_client, 42)->get_name().c_str()),
              "Pelgram/TCP/Wifi Client");
}

TEST_F(Kv9, HostAnswersFollowTheLinks)
{
    struct Row {
        uint4 variant;
        int4 own;
        int4 peer;
        bool ppp;
    };
    // A bridge carries IP without PPP, and the PPP rows set both answers. The two PPP rows use
    // different connectors, so the answer cannot depend on one of them.
    const Row rows[] = {
        {Kv9Type::kv9, K::bridge1, Peer::bridge, false},
        {Kv9Type::kv9, K::ppp_sdc7, Peer::qrio_ppp, true},
        {Kv9Type::kv9, K::ppp_comu3, Peer::qrio_ppp, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.own);
        DevKv9& logger = add_logger(row.variant);
        // Both answers are no on a new logger, which shows that the yes below comes from the link
        // and not from the interfaces just being there.
        EXPECT_FALSE(logger.is_ip_in_use());
        EXPECT_FALSE(logger.ppp_link_in_use());
        link_peer(logger, row.own, row.peer);
        EXPECT_TRUE(logger.is_ip_in_use());
        EXPECT_EQ(logger.ppp_link_in_use(), row.ppp);
    }
    // Server ports: the link from another KV9's client.
    for (auto [variant, server] : {std::pair{Kv9Type::kv9, K::ethernet_server}, std::pair{Kv9Type::wifi, K::wifi_server}}) {
        DevKv9& logger = add_logger(variant);
        DevKv9& other = add_logger(variant);
        EXPECT_FALSE(logger.is_ip_in_use());
        // The client has to be of the same kind as the server port it is linked to, and the other
        // logger has the same variant, so it can make it.
        const int4 client = server == K::wifi_server ? K::wifi_client : K::ethernet_client;
        // The logger is the server side here, and the client belongs to the other one: a server
        // port counts as used when someone else connects to it.
        ASSERT_TRUE(model.add_link(logger.port(server), other.make_stack(client)));
        EXPECT_TRUE(logger.is_ip_in_use());
        EXPECT_FALSE(logger.ppp_link_in_use());
    }
}

// ---- offers ----

TEST_F(Kv9, NewDeviceOffersItsFreePortsInOrder)
{
    DevKv9& logger = add_logger();
    // The order of the offers is not that of the device's list: the CPI comes first, and on SDC
    // ports GOES precedes PPP. The PPP and bridge servers are ports of the device but are not
    // offered while nothing is linked.
    std::vector<std::string> golden = {"CPI RS-232", "GOES/RS-232", "PPP/CPI RS-232", "GX8xx/RS-232", "USB", "SDC7",
                                       "GOES/SDC7", "PPP/SDC7", "SDC8", "GOES/SDC8", "PPP/SDC8", "GX8xx/QR I/O SDC8",
                                       "SDC10", "GOES/SDC10", "PPP/SDC10", "SDC11", "GOES/SDC11", "PPP/SDC11",
                                       "QR I/O ME", "PPP/ME", "QR I/O Bridge #1", "QR I/O Bridge #2"};
    // Five offers for each COMC terminal, with the RS-485 wiring last. Both wirings are offered as
    // long as neither is linked.
    for (const char* comc : {"COMC1", "COMC3"})
        for (const std::string& name : {std::string(comc) + " RS-232", "GOES/" + std::string(comc),
                                        "PPP/" + std::string(comc), "GX8xx/" + std::string(comc) + " RS-232",
                                        std::string(comc) + " RS-485"})
            golden.push_back(name);
    // Four offers for each ComU port. Together with the 22 names above, the ten of the COMC
    // terminals and the two Ethernet ones this makes 58 for a plain KV9.
    for (const char* comu : {"1", "3", "5", "7", "9", "11"})
        for (const std::string& name : {"ComU" + std::string(comu), "GOES/COMU" + std::string(comu),
                                        "PPP/COMU" + std::string(comu), "GX8xx/COMU" + std::string(comu) + " RS-232"})
            golden.push_back(name);
    golden.push_back("Pelgram/TCP/Ethernet Server");
    // The client is offered although the device has no such port yet, as it is made on demand.
    golden.push_back("Pelgram/TCP/Ethernet Client");
    EXPECT_EQ(free_stack_names(logger), golden);

    std::vector<std::string> wifi = golden;
    // The additions of a variant come after everything that a plain KV9 offers, both here and for
    // the two radio series below.
    wifi.push_back("Pelgram/TCP/Wifi");
    wifi.push_back("Pelgram/TCP/Wifi Client");
    EXPECT_EQ(free_stack_names(add_logger(Kv9Type::torvex4)), wifi);
    std::vector<std::string> jx294 = golden;
    // Both roles are offered while the radio is in no network. The first link settles which one
    // remains.
    jx294.push_back("JX294 (Master)");
    jx294.push_back("JX294 (Slave/Repeater)");
    EXPECT_EQ(free_stack_names(add_logger(Kv9Type::jx294)), jx294);
    std::vector<std::string> jx27x = golden;
    jx27x.push_back("JX271 Series");
    EXPECT_EQ(free_stack_names(add_logger(Kv9Type::jx272)), jx27x);
}

TEST_F(Kv9, PppAndTheModemExcludeEachOther)
{
    DevKv9& ppp = add_logger();
    link_peer(ppp, K::ppp_sdc7, Peer::qrio_ppp);
    // The modem's ports go from the offers on every connector and not just on SDC7, so the whole
    // prefix is checked.
    EXPECT_FALSE(offers_prefix(ppp, "GX8xx/"));
    // The TCP ports over PPP appear once PPP has a link to run over.
    EXPECT_TRUE(offers_stack(ppp, "Pelgram/TCP/PPP Server"));
    EXPECT_TRUE(offers_stack(ppp, "Pelgram/TCP/PPP Client"));
    // The plain port shares the SDC7 connector with the PPP port, and the link has taken it.
    EXPECT_FALSE(offers_stack(ppp, "SDC7"));

    DevKv9& cell = add_logger();
    link_peer(cell, K::gx_comu3, Peer::gx_rs232);
    // The link is counted on the modem's own layer, which its ports on all connectors share.
    EXPECT_EQ(cell.cell().get_join_count(), 1u);
    EXPECT_FALSE(offers_prefix(cell, "PPP/"));
    EXPECT_TRUE(offers_stack(cell, "Pelgram/TCP/GX800 Client"));
    // The TCP client over the modem is offered, while those over PPP are not: just the carrier in
    // use brings its TCP ports with it.
    EXPECT_FALSE(offers_stack(cell, "Pelgram/TCP/PPP Server"));
    EXPECT_FALSE(offers_stack(cell, "ComU3"));
}

TEST_F(Kv9, TerminalIsOfferedAsOneWiringOnceLinked)
{
    DevKv9& logger = add_logger();
    link_peer(logger, K::comc1_rs485, Peer::rs485);
    EXPECT_FALSE(offers_stack(logger, "COMC1 RS-232"));
    EXPECT_FALSE(offers_stack(logger, "GOES/COMC1"));
    EXPECT_FALSE(offers_stack(logger, "PPP/COMC1"));
    // The wiring in use stays on offer, since an RS-485 bus can take further partners. What goes
    // is the RS-232 side with its GOES and PPP ports.
    EXPECT_TRUE(offers_stack(logger, "COMC1 RS-485"));
    // The other terminal keeps its free choice, as the rule holds for each terminal on its own.
    EXPECT_TRUE(offers_stack(logger, "COMC3 RS-232"));

    DevKv9& rs232 = add_logger();
    // The same rule seen from the other side: an RS-232 link takes away the RS-485 offer of COMC3
    // and leaves that of COMC1.
    link_peer(rs232, K::comc3, Peer::rs232_role0);
    EXPECT_FALSE(offers_stack(rs232, "COMC3 RS-485"));
    EXPECT_TRUE(offers_stack(rs232, "COMC1 RS-485"));
}

TEST_F(Kv9, JxRadiosOfferTheRoleInUse)
{
    DevKv9& master = add_logger(Kv9Type::jx294);
    DevKv9& slave = add_logger(Kv9Type::jx294);
    DevKv9& repeater = add_logger(Kv9Type::jx294);
    ASSERT_TRUE(model.add_link(master.port(K::jx294_master), repeater.port(K::jx294_slave)));
    // The repeater's one port now has two links, up to the master and on to the slave.
    ASSERT_TRUE(model.add_link(repeater.port(K::jx294_slave), slave.port(K::jx294_slave)));
    // Picks the radio's offers by their first letters, so the many other free ports do not matter
    // here.
    auto radios = [](DevKv9& logger) {
        std::vector<std::string> out;
        for (const std::string& name : free_stack_names(logger))
            if (name.rfind("JX294", 0) == 0)
                out.push_back(name);
        return out;
    };
    // The master can take more slaves in its role but is no longer offered as a slave. The other
    // two show the reverse.
    EXPECT_EQ(radios(master), std::vector<std::string>{"JX294 (Master)"});
    EXPECT_EQ(radios(slave), std::vector<std::string>{"JX294 (Slave/Repeater)"});
    EXPECT_EQ(radios(repeater), std::vector<std::string>{"JX294 (Slave/Repeater)"});

    DevKv9& radio = add_logger(Kv9Type::jx271);
    DevKv9& partner = add_logger(Kv9Type::jx271);
    ASSERT_TRUE(model.add_link(radio.port(K::jx27x), partner.port(K::jx27x)));
    // Compares the offer with the state of the radio's own layer and sets no fixed answer, so the
    // two have to agree whichever it is.
    EXPECT_EQ(offers_stack(radio, "JX271 Series"), is_free(*radio.port(K::jx27x)->get_members().front()));
}

// ---- link rules ----

TEST_F(Kv9, TrafficPassesOnlyWithinOneBusOrRadioNetwork)
{
    DevKv9& logger = add_logger(Kv9Type::jx294);
    struct Row {
        int4 in;
        int4 out;
        bool passes;
    };
    // Traffic that comes in by a shared medium may leave by the same port, as on a bus or in a
    // radio network. It does not pass between two buses, between the two radio roles, or back out
    // of a port such as SDC7 or COMC1 RS-232.
    const Row rows[] = {
        {K::comc1_rs485, K::comc1_rs485, true},  {K::comc3_rs485, K::comc3_rs485, true},
        {K::jx294_master, K::jx294_master, true}, {K::jx294_slave, K::jx294_slave, true},
        {K::comc1_rs485, K::comc3_rs485, false}, {K::sdc7, K::sdc7, false},
        {K::jx294_master, K::jx294_slave, false}, {K::comc1, K::comc1, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(logger.relays_between(*logger.port(row.in), *logger.port(row.out)), row.passes)
            << row.in << " " << row.out;
}

TEST_F(Kv9, SlaveRadioTakesPelgramOnlyFromAMastersSide)
{
    DevKv9& master = add_logger(Kv9Type::jx294);
    DevKv9& repeater = add_logger(Kv9Type::jx294);
    DevKv9& slave = add_logger(Kv9Type::jx294);
    // Has the same radio as the others but no link, which gives the case of a slave radio that
    // belongs to no network.
    DevKv9& alone = add_logger(Kv9Type::jx294);
    ASSERT_TRUE(model.add_link(master.port(K::jx294_master), repeater.port(K::jx294_slave)));
    ASSERT_TRUE(model.add_link(repeater.port(K::jx294_slave), slave.port(K::jx294_slave)));
    ProtocolStack& from_master = *master.port(K::jx294_master);
    ProtocolStack& repeater_radio = *repeater.port(K::jx294_slave);
    ProtocolStack& slave_radio = *slave.port(K::jx294_slave);
    // The far stack is the other end of the link in question and the own stack the end at the
    // device that is asked.
    struct Row {
        const char* what;
        DevKv9* device;
        ProtocolStack* far;
        ProtocolStack* own;
        bool accepted;
    };
    // The repeater accepts the master's port and refuses the slave's, although both are linked to
    // it. The slave refuses the repeater it is linked to. Alone has no master, so even a master's
    // port is refused, while its SDC7 has no such rule and accepts.
    const Row rows[] = {
        {"master to repeater", &repeater, &from_master, &repeater_radio, true},
        {"repeater to repeater's side", &repeater, &slave_radio, &repeater_radio, false},
        {"slave from repeater", &slave, &repeater_radio, &slave_radio, false},
        {"a slave without a master", &alone, &from_master, alone.port(K::jx294_slave).get_rep(), false},
        {"any other port", &alone, &slave_radio, alone.port(K::sdc7).get_rep(), true},
    };
    for (const Row& row : rows) {
        // The same link is tried with its ends in both orders. The own stack is passed separately,
        // so the answer must not depend on which end stands first.
        PelgramLink forth({row.far, row.own});
        PelgramLink back({row.own, row.far});
        EXPECT_EQ(row.device->accepts_pelgram_link(forth, *row.own), row.accepted) << row.what;
        EXPECT_EQ(row.device->accepts_pelgram_link(back, *row.own), row.accepted) << row.what;
    }
}

// Loggers on RS-485 buses read by the independent checker
// (rezevud/tests/peers/pelgram_checker.py), which knows the KV9's relay
// pairs from test_types.json: both see the same routes and packet sizes.
TEST_F(Kv9, BusesAgreeWithTheIndependentReckoning)
{
    // Holds a plan file for each seed and lives to the end of the test, so the files are there
    // while the checker reads them.
    Tev::Testing::TempDir dir;
    for (uint4 seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The generator gives the same numbers for the same seed, so a failure named by the trace
        // above can be repeated. Its raw values are used with a remainder, without a distribution
        // whose results may differ between libraries.
        std::mt19937 random(seed);
        Model made;
        std::vector<DevKv9*> loggers;
        for (int i = 0; i < 9; ++i) {
            auto station = add_test_station(made, {Kv9Type::kv9});
            loggers.push_back(&dynamic_cast<DevKv9&>(*station->get_devices().at(0)));
            // Addresses 10 to 18, so no two loggers of a plan have the same one.
            loggers.back()->set_pelgram_address(uint2(10 + i));
            loggers.back()->set_router(random() % 2 == 0);
        }
        // Two buses through some of the loggers; one link per pair.
        for (std::size_t i = 1; i < loggers.size(); ++i) {
            // Logger i is joined to one of 0 to i - 1, so each pair is tried at most once and the
            // links form no ring. For i = 1 the partner can only be logger 0.
            const std::size_t to = random() % i;
            // About one link in three goes over COMC3. With both buses in a plan, routes have to
            // pass through a router or end where the bus ends.
            const int4 bus = random() % 3 == 0 ? K::comc3_rs485 : K::comc1_rs485;
            made.add_link(loggers[i]->port(bus), loggers[to]->port(bus));
        }
        const std::string path = (dir / ("bus" + std::to_string(seed) + ".xml")).string();
        {
            // The inner block closes the file at its end. The checker is a separate process and
            // must find the text written out in full.
            std::ofstream out(path, std::ios::binary);
            out << plan_text(made);
        }
        // Our own report is made from the plan read back, and not from the model built above, so
        // both sides start from the same text.
        PlanRead read = read_text(plan_text(made));
        read.model->notify_changed();
        std::ostringstream ours;
        write_pelgram_report(ours, *read.model);
        auto theirs = Tev::Testing::run_process({Tev::Testing::python_program(),
                                                 TEV_SOURCE_DIR "/rezevud/tests/peers/pelgram_checker.py", path,
                                                 TEV_SOURCE_DIR "/rezevud/tests/peers/test_types.json"});
        // Stops the test here when the checker failed, since comparing its lines would then tell
        // nothing. Its error text goes into the message.
        ASSERT_EQ(theirs.exit_code, 0) << theirs.err;
        const auto our_lines = Tev::Testing::lines_of(ours.str());
        const auto their_lines = Tev::Testing::lines_of(theirs.out);
        EXPECT_EQ(our_lines, their_lines);
        // Runs to the shorter of the two lists, as they may differ in length, and reports the
        // first differing pair alone: one wrong route can shift all lines after it.
        for (std::size_t i = 0; i < std::min(our_lines.size(), their_lines.size()); ++i)
            if (our_lines[i] != their_lines[i]) {
                ADD_FAILURE() << "first difference: " << our_lines[i] << " | " << their_lines[i];
                break;
            }
        // Covers the case in which one report is the start of the other, where the loop above
        // finds nothing. The longer list has at least one line, so back() has something to give.
        if (our_lines.size() != their_lines.size())
            ADD_FAILURE() << "sizes " << our_lines.size() << " " << their_lines.size() << ": "
                          << (our_lines.size() > their_lines.size() ? our_lines.back() : their_lines.back());
        // Two empty reports would be equal as well. This makes sure that at least one route was
        // compared.
        EXPECT_NE(ours.str().find("route "), std::string::npos) << ours.str();
    }
}

TEST_F(Kv9, CpiLinksNameTheCableByThePartnersRole)
{
    // The field checked is the answer to whether the link needs a check at all, and a null cable
    // means that no cable note is expected.
    struct Row {
        int4 own;
        int4 peer;
        bool checked;
        const char* cable;
    };
    // A partner of role 1 needs the male plug; roles 0 and 2 the female one. The GOES and modem
    // rows expect no need for a check and yet a cable note, so the two answers do not follow from
    // each other.
    const Row rows[] = {
        {K::cpi, Peer::rs232_role1, true, "DB9 Male"},
        {K::cpi, Peer::rs232_role0, true, "DB9 Female"},
        {K::cpi, Peer::rs232_role2, true, "DB9 Female"},
        {K::goes_cpi, Peer::rs232_role1, false, "DB9 Male"},
        {K::gx_cpi, Peer::rs232_role0, false, "DB9 Female"},
        // Another layer kind needs no data cable.
        {K::cpi, Peer::sdc, true, nullptr},
        {K::usb, Peer::usb_like, false, nullptr},
    };
    for (const Row& row : rows) {
        // Puts both port numbers into one, so that a failing row can be told from the others in
        // the output.
        SCOPED_TRACE(row.own * 100 + row.peer);
        DevKv9& logger = add_logger();
        auto station = add_test_station(model, {kv9_peer_type});
        SharedPtr<ProtocolStack> partner = port_of(*station->get_devices().at(0), row.peer);
        EXPECT_EQ(logger.needs_link_check(*logger.port(row.own), *partner), row.checked);
        // Serves as a container: check_link adds its notes as children, and just these are written
        // out below, without the div itself.
        Html::Tag warnings("div");
        logger.check_link(warnings, *logger.port(row.own), *partner);
        std::ostringstream html;
        warnings.format_children(html);
        if (row.cable == nullptr) {
            // Looks for the note's opening words and not for an empty result, so other notes on
            // such a link are allowed.
            EXPECT_EQ(html.str().find("special cable"), std::string::npos) << html.str();
            continue;
        }
        EXPECT_NE(html.str().find("A special cable, Part DC-4509"), std::string::npos) << html.str();
        // The plug is looked for by itself, because the note's text around it may contain markup.
        EXPECT_NE(html.str().find(row.cable), std::string::npos) << html.str();
        EXPECT_NE(html.str().find("is required to use the RS-232 port."), std::string::npos) << html.str();
    }
}

TEST_F(Kv9, PortsHaveTheirSettingNames)
{
    // The JX294 variant is used because the table has a row for its radio port, which a plain KV9
    // does not have.
    DevKv9& logger = add_logger(Kv9Type::jx294);
    // Both wirings of a COMC terminal give the same name. Ports without a name of this kind give
    // "0", and that includes the PPP, GOES and modem ports, although they run over a connector
    // whose plain port has one.
    const std::pair<int4, const char*> rows[] = {
        {K::sdc7, "COMSDC7"},   {K::sdc8, "COMSDC8"},   {K::sdc10, "COMSDC10"},    {K::sdc11, "COMSDC11"},
        {K::comc1, "COMC1"},    {K::comc1_rs485, "COMC1"}, {K::comc3, "COMC3"},    {K::comc3_rs485, "COMC3"},
        {K::comu1, "COMU1"},    {K::comu3, "COMU3"},    {K::comu5, "COMU5"},       {K::comu7, "COMU7"},
        {K::comu9, "COMU9"},    {K::comu11, "COMU11"},  {K::usb, "0"},             {K::ethernet_server, "0"},
        {K::ppp_sdc7, "0"},     {K::goes_comu1, "0"},   {K::cpi, "0"},             {K::jx294_slave, "0"},
        {K::gx_comc1, "0"},     {K::me, "0"},
    };
    for (const auto& [type, name] : rows) {
        std::ostringstream out;
        logger.get_setting_port_name(out, *logger.port(type));
        EXPECT_EQ(out.str(), name) << type;
    }
}

// ---- map element ----

std::vector<std::pair<std::string, std::string>> map_settings(Tev::Xml::Element& device)
{
    // Gives id and text of each setting in the order of the element, since the callers check
    // positions as well as values.
    std::vector<std::pair<std::string, std::string>> out;
    // An element without settings gives an empty list and no error, and the comparison in the
    // caller then fails on the ids or on the size.
    SharedPtr<Tev::Xml::Element> settings = device.find_elem(u"settings");
    if (!settings)
        return out;
    // The strings made by to_utf8 last until the end of this statement, and emplace_back has
    // copied their text into the pair by then.
    for (const auto& setting : *settings)
        out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(), setting->get_cdata().to_utf8().c_str());
    return out;
}

TEST_F(Kv9, MapElementOfEveryVariant)
{
    // SetUp of this fixture leaves the test types out, so they are registered here before the
    // first plan is built.
    register_test_types();
    const uint4 variants[] = {Kv9Type::kv9,   Kv9Type::wifi,  Kv9Type::jx294,  Kv9Type::jx271,
                              Kv9Type::jx272, Kv9Type::jx273, Kv9Type::torvex4};
    for (uint4 type : variants) {
        SCOPED_TRACE(type);
        // A plan of its own for each, as the station name is unique in one.
        Model plan;
        auto server_station = add_test_station(plan, {server_computer_type});
        DeviceBase& server = *server_station->get_devices().at(0);
        // The server's first port serves as the far end of each hop below. No link is made in the
        // plan: the hop is built by hand from the two ports.
        ProtocolStack& far = *server.get_stacks().front();
        plan.set_model_prefix("P1");
        // Two devices in one station, because the element's name depends on which of them it is:
        // the second gets its own name after the station's, and the first goes by the station
        // alone.
        auto station = add_test_station(plan, {type, type});
        station->set_name("North");
        auto& first = dynamic_cast<DevKv9&>(*station->get_devices().at(0));
        auto& second = dynamic_cast<DevKv9&>(*station->get_devices().at(1));
        second.set_name("Second");
        second.set_pelgram_address(21);
        second.set_security_codes(7, 0, 0);
        second.set_pelgram_encryption_key("k");
        // The root is passed both as the map and as the branch that the element hangs on, as these
        // devices are reached directly from the server.
        SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& own = *second.port(K::comc1_rs485);
        PelgramLink hop({&far, &own});
        SharedPtr<Tev::Xml::Element> element = second.make_network_map(root, own, root, server, hop);
        // The same for all variants, although the plan's own type numbers differ.
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "63");
        // Put together from the prefix, an underscore, the station, a hyphen and the device name.
        // With an empty prefix the underscore goes too, as the name "North" further down shows.
        EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), "P1_North-Second");
        const auto settings = map_settings(*element);
        std::vector<std::string> ids;
        for (const auto& setting : settings)
            ids.push_back(setting.first);
        // The five of the device, then the family's collection schedule.
        EXPECT_EQ(ids, (std::vector<std::string>{"55", "80", "90", "130", "6", "5"}));
        // The ids 55 and 6 carry the address 21 and the first security code 7, at places 0 and 4
        // of the list.
        EXPECT_EQ(settings[0].second, "21");
        EXPECT_EQ(settings[4].second, "7");
        // Found again: that element, nothing added.
        EXPECT_EQ(second.make_network_map(root, own, root, server, hop).get_rep(), element.get_rep());
        EXPECT_EQ(root->child_count(), 1u);

        // A packet size goes last of the device's own, six of them.
        plan.set_model_prefix("");
        // A new root, so the element made above cannot be found again under the changed prefix.
        SharedPtr<Tev::Xml::Element> sized_root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& sized_port = *first.port(K::sdc7);
        // Set on the port that the hop uses, and it appears in that device's element as setting 3.
        sized_port.set_max_packet_size(500, false);
        PelgramLink sized_hop({&far, &sized_port});
        SharedPtr<Tev::Xml::Element> sized = first.make_network_map(sized_root, sized_port, sized_root, server, sized_hop);
        EXPECT_EQ(sized->get_attr_str(u"name").to_utf8(), "North");
        const auto sized_settings = map_settings(*sized);
        // One more than the six above. The new setting takes place 5, after the five of the device
        // and before the collection schedule, which stays last.
        ASSERT_EQ(sized_settings.size(), 7u);
        EXPECT_EQ(sized_settings[5], (std::pair<std::string, std::string>{"3", "500"}));
        if (type == Kv9Type::jx294) {
            // Reached again through the slave/repeater radio: the branch.
            ProtocolStack& radio = *first.port(K::jx294_slave);
            PelgramLink radio_hop({&far, &radio});
            // Through the radio the call returns the branch it was given, and not the element that
            // the device already has in this map.
            EXPECT_EQ(first.make_network_map(sized_root, radio, sized_root, server, radio_hop).get_rep(),
                      sized_root.get_rep());
            // After the call through the radio, the way over SDC7 must still find the element made
            // first.
            EXPECT_EQ(first.make_network_map(sized_root, sized_port, sized_root, server, sized_hop).get_rep(),
                      sized.get_rep());
        }
    }
}

// A seeded plan of KV9s exported into one map through seeded ports, each
// device one to three times, gives the same map and the same elements
// back with the walk's index open as without it.
TEST_F(Kv9, AMapMadeWithTheWalksIndexIsTheMapMadeWithout)
{
    // Needed for the server computer's plan, as SetUp of this fixture does not register the test
    // types.
    register_test_types();
    const uint4 variants[] = {Kv9Type::kv9, Kv9Type::wifi, Kv9Type::jx294, Kv9Type::jx271, Kv9Type::torvex4};
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Gives 0 to count - 1, both ends included, so pick(5) fits the five variants and pick(2)
        // is an even choice. The distribution is made anew for each number.
        auto pick = [&](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };
        Model plan;
        // Both ways of naming elements, with and without a prefix, come up among the seeds.
        plan.set_model_prefix(pick(2) != 0 ? "P1" : "");
        DeviceBase& server = *add_test_station(plan, {server_computer_type})->get_devices().at(0);
        ProtocolStack& far = *server.get_stacks().front();
        std::vector<DevKv9*> loggers;
        for (int i = 0; i < 40; ++i) {
            // The round brackets matter: they ask for one or two copies of the same variant, where
            // braces would make a list of the two numbers.
            std::vector<uint4> types(std::size_t(1 + pick(2)), variants[pick(5)]);
            auto station = add_test_station(plan, types);
            station->set_name(("S" + std::to_string(i)).c_str());
            for (std::size_t d = 0; d < station->get_devices().size(); ++d) {
                auto& logger = dynamic_cast<DevKv9&>(*station->get_devices()[d]);
                logger.set_name(("D" + std::to_string(d)).c_str());
                // Both devices of a station get the same address, so elements cannot be told apart
                // by the address alone. The names D0 and D1 differ.
                logger.set_pelgram_address(uint2(1 + i));
                loggers.push_back(&logger);
            }
        }
        // The steps hold bare pointers. The devices and ports belong to the plan, which outlives
        // both exports of this seed.
        struct Step {
            DevKv9* logger;
            ProtocolStack* port;
        };
        std::vector<Step> steps;
        for (DevKv9* logger : loggers) {
            std::vector<ProtocolStack*> ports{logger->port(K::cpi).get_rep(), logger->port(K::comc1_rs485).get_rep(),
                                              logger->port(K::sdc7).get_rep()};
            // Asked for on the JX294 alone, because the other variants lack this port. It brings
            // in the case where the call returns the branch.
            if (logger->get_type_code() == Kv9Type::jx294)
                ports.push_back(logger->port(K::jx294_slave).get_rep());
            // A device comes one to three times, perhaps through the same port again, so an export
            // has to find elements it made earlier as well as make new ones.
            for (int times = 1 + pick(3); times > 0; --times)
                steps.push_back({logger, ports[std::size_t(pick(int(ports.size())))]});
        }
        // Mixes the repeats of a device among the others, so that an element is looked up after
        // many more have been added.
        std::shuffle(steps.begin(), steps.end(), random);
        // Both exports run over the same steps and each has a root of its own, so neither sees the
        // other's elements and it does not matter which of the two runs first.
        auto export_all = [&](bool indexed, std::vector<std::string>& returned) {
            SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
            // The index exists in one of the two exports. It is declared after the root, so it
            // goes before the root does when the lambda returns.
            std::optional<NetworkMapIndex> index;
            // Opened on the empty root before the first step, so it is there for every element the
            // walk adds.
            if (indexed)
                index.emplace(*root);
            for (const Step& step : steps) {
                PelgramLink hop({&far, step.port});
                SharedPtr<Tev::Xml::Element> element = step.logger->make_network_map(root, *step.port, root, server, hop);
                // Takes the text of the returned element at once. A later step may change the map,
                // and what counts is what each call gave back.
                std::ostringstream text;
                element->output(text, false);
                returned.push_back(text.str());
            }
            std::ostringstream text;
            root->output(text, false);
            return text.str();
        };
        std::vector<std::string> walked;
        std::vector<std::string> looked_up;
        // Compares the text of the finished maps, so order, names and settings of all the elements
        // have to agree.
        EXPECT_EQ(export_all(true, looked_up), export_all(false, walked));
        // Compares step by step what the calls returned, as equal maps alone would not show that a
        // call handed back a different element.
        EXPECT_EQ(looked_up, walked);
    }
}

} // namespace
