// The KV640 and its variants in plans: the ports of each variant in order
// with their shared layers, the interfaces and radio kinds, the client ports
// made on demand, the ports offered as links take the connectors and
// carriers, the host answers, the setting names of the ports, the router
// flag and packet size, the client connection list and the element of the
// server's map.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/serial_peer.h"
#include "rezevud/models/kv640/dev_kv640.h"
#include "rezevud/models/kv640/kv640_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace K = Kv640Port;
namespace T = Kv640Type;

// True when at least one free port's name begins with the prefix, so one call covers a carrier on
// both connectors: "PPP/" matches PPP/RS-232 and PPP/COMC1.
bool offers_prefix(DeviceBase& device, const std::string& prefix)
{
    const auto list = free_stack_names(device);
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for a prefix.
    return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
}

// Keeps the device's order, which tests rely on when they pick an interface by its index.
std::vector<std::string> interface_names(const DevKv640& logger)
{
    std::vector<std::string> out;
    for (const auto& iface : logger.get_interfaces())
        out.push_back(iface->get_name().c_str());
    return out;
}

// Both base models in every variant, for the checks that must hold whatever the type code.
const uint4 all_variants[] = {T::kv640,       T::kv650,       T::kv640_jx271, T::kv650_jx271,
                              T::kv640_jx272, T::kv650_jx272, T::kv640_jx273, T::kv650_jx273,
                              T::kv640_wifi,  T::kv650_wifi,  T::kv640_cell,  T::kv650_cell};

// Each test has a fresh model, and the type tables are filled before a device is added to it.
class Kv640 : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kv640_models();
        register_serial_peer();
    }
    // One logger to a station. The model owns the device, so the reference is good until the
    // fixture ends.
    DevKv640& add_logger(uint4 type = T::kv640)
    {
        auto station = add_test_station(model, {type});
        return dynamic_cast<DevKv640&>(*station->get_devices().at(0));
    }
    // Makes a new peer for every call, so links made through it never compete for a peer's port. A
    // failed assertion leaves this helper but does not stop the test that called it.
    void link_peer(DevKv640& logger, int4 type, int4 peer_type)
    {
        auto station = add_test_station(model, {serial_peer_type});
        ASSERT_TRUE(model.add_link(logger.port(type), serial_peer_port(*station->get_devices().at(0), peer_type)));
    }

    // Declared before the model so that it outlives it.
    Tev::Testing::TestSecretKey key;
    Model model;
};

// ---- ports ----

TEST_F(Kv640, EachVariantHasItsPortsInOrder)
{
    // The eight ports that open every variant's list; the variant's own ports follow, and the two
    // modem ports close it.
    const std::vector<std::string> head = {"USB",        "RS-232",    "PPP/RS-232", "GOES/RS-232",
                                           "COMC1 RS-232", "PPP/COMC1", "GOES/COMC1", "Pelgram/TCP/PPP Server"};
    const std::vector<std::string> tail = {"GX8xx/RS-232", "GX8xx/COMC1"};
    struct Row {
        uint4 type;
        std::vector<std::string> extra;
    };
    // Where a variant has several ports of its own, Radio comes before the Ethernet server and the
    // Ethernet server before Wi-Fi.
    const Row rows[] = {
        {T::kv640, {}},
        {T::kv650, {"Pelgram/TCP/Ethernet Server"}},
        {T::kv640_jx271, {"Radio"}},
        {T::kv650_jx271, {"Radio", "Pelgram/TCP/Ethernet Server"}},
        {T::kv640_jx272, {"Radio"}},
        {T::kv650_jx272, {"Radio", "Pelgram/TCP/Ethernet Server"}},
        {T::kv640_jx273, {"Radio"}},
        {T::kv650_jx273, {"Radio", "Pelgram/TCP/Ethernet Server"}},
        {T::kv640_wifi, {"Pelgram/TCP/Wi-Fi"}},
        {T::kv650_wifi, {"Pelgram/TCP/Ethernet Server", "Pelgram/TCP/Wi-Fi"}},
        {T::kv640_cell, {}},
        // Unlike every other KV650, the cell variant has no Ethernet.
        {T::kv650_cell, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        std::vector<std::string> golden = head;
        golden.insert(golden.end(), row.extra.begin(), row.extra.end());
        golden.insert(golden.end(), tail.begin(), tail.end());
        DevKv640& logger = add_logger(row.type);
        EXPECT_EQ(stack_names(logger.get_stacks()), golden);
        // Eight ports at the front and two at the back make the ten. Client stacks are not among
        // them, as they are made on demand.
        EXPECT_EQ(logger.get_stacks().size(), 10 + row.extra.size());
        // A fixed port uses its type number as its id as well, so the two must agree for each of
        // them.
        for (const auto& stack : logger.get_stacks())
            EXPECT_EQ(stack->get_id(), stack->get_type_id()) << stack->get_name().c_str();
    }
}

// The KV650-WIFI is used because it has both kinds of server port. Sharing is checked by comparing
// the addresses of the layers: ports that use the same connector or carrier must hold the same
// object, since a link on one has to be seen by the others.
TEST_F(Kv640, PortsHaveTheirCodesAndShareTheirLayers)
{
    DevKv640& logger = add_logger(T::kv650_wifi);
    struct Row {
        int4 type;
        int4 code_a;
        int4 code_b;
    };
    // Columns are port, link preference and connector. The connector value does not tell RS-232
    // and COMC1 apart: both have 1, as do the PPP, GOES and modem ports on them.
    const Row codes[] = {{K::usb, 25, 16},        {K::rs232, 52, 1},       {K::ppp_rs232, 53, 1},
                         {K::goes_rs232, 50, 1},  {K::comc1, 54, 1},       {K::ppp_comc1, 55, 1},
                         {K::goes_comc1, 54, 1},  {K::ppp_server, 26, 6},  {K::ethernet_server, 25, 4},
                         {K::wifi_server, 25, 18}, {K::gx_rs232, 25, 1},   {K::gx_comc1, 26, 1}};
    for (const Row& row : codes) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(logger.port(row.type)->get_link_preference(), row.code_a);
        EXPECT_EQ(logger.port(row.type)->get_connector(), row.code_b);
    }
    // Gives the plain pointer, so comparisons ask for the same object and not for equal contents.
    // An index beyond the port's layers throws.
    auto layer = [&](int4 type, std::size_t at) { return logger.port(type)->get_members().at(at).get_rep(); };
    // Layer 0 is the connector. The four ports on RS-232 hold one object, and those on COMC1
    // another, so a connector can serve one of its ports at a time.
    for (int4 type : {K::ppp_rs232, K::goes_rs232, K::gx_rs232})
        EXPECT_EQ(layer(K::rs232, 0), layer(type, 0)) << type;
    for (int4 type : {K::ppp_comc1, K::goes_comc1, K::gx_comc1})
        EXPECT_EQ(layer(K::comc1, 0), layer(type, 0)) << type;
    // Layer 1 is the carrier. PPP, GOES and the modem each have one object for both connectors, so
    // using a carrier on one connector takes it from the other.
    EXPECT_EQ(layer(K::ppp_rs232, 1), layer(K::ppp_comc1, 1));
    EXPECT_EQ(layer(K::goes_rs232, 1), layer(K::goes_comc1, 1));
    EXPECT_EQ(layer(K::gx_rs232, 1), layer(K::gx_comc1, 1));
    EXPECT_NE(layer(K::rs232, 0), layer(K::comc1, 0));
    // The Pelgram layers, unlike the carriers, belong to one connector each; their packet sizes
    // and intervals are therefore separate.
    EXPECT_NE(layer(K::rs232, 1), layer(K::comc1, 1));

    // Two devices never share a layer: one's link leaves the other free.
    DevKv640& other = add_logger();
    EXPECT_NE(other.port(K::rs232)->get_members().front().get_rep(), layer(K::rs232, 0));
    // The link takes RS-232 on the first logger; the second must still offer its own.
    link_peer(logger, K::rs232, SerialPeer::rs232);
    EXPECT_FALSE(offers_stack(logger, "RS-232"));
    EXPECT_TRUE(offers_stack(other, "RS-232"));
}

TEST_F(Kv640, InterfacesAndRadioKinds)
{
    using Names = std::vector<std::string>;
    // PPP comes first and CELL last on each of these, with Ethernet before Wi-Fi between them.
    // CELL is there without a built-in modem too, as a modem on a port uses it.
    EXPECT_EQ(interface_names(add_logger(T::kv640)), (Names{"PPP", "CELL"}));
    EXPECT_EQ(interface_names(add_logger(T::kv650)), (Names{"PPP", "Ethernet", "CELL"}));
    EXPECT_EQ(interface_names(add_logger(T::kv650_wifi)), (Names{"PPP", "Ethernet", "Wifi", "CELL"}));
    EXPECT_EQ(interface_names(add_logger(T::kv640_wifi)), (Names{"PPP", "Wifi", "CELL"}));
    EXPECT_EQ(interface_names(add_logger(T::kv650_cell)), (Names{"PPP", "CELL"}));
    // The radio kind follows the radio, not the base model: a KV640 and a KV650 with the same
    // radio share a number.
    const std::pair<uint4, int4> kinds[] = {{T::kv640_jx271, 78}, {T::kv650_jx271, 78}, {T::kv640_jx272, 79},
                                            {T::kv650_jx272, 79}, {T::kv640_jx273, 80}, {T::kv650_jx273, 80}};
    for (auto [type, kind] : kinds) {
        DevKv640& logger = add_logger(type);
        const auto* radio = dynamic_cast<const RadioNetworkMember*>(logger.port(K::radio)->get_members().front().get_rep());
        // A fatal check, since the next line reads through the pointer.
        ASSERT_NE(radio, nullptr) << type;
        EXPECT_EQ(radio->get_radio_kind(), kind) << type;
    }
    // The rules over every code.
    for (uint4 type : all_variants) {
        SCOPED_TRACE(type);
        EXPECT_EQ(kv640_has_radio(type), type >= 82 && type <= 87);
        // Within 81 to 87 the odd codes have Ethernet, and so does 93. 119 is odd as well but has
        // the built-in cell and no Ethernet, so a test for odd codes alone would be wrong.
        EXPECT_EQ(kv640_has_ethernet(type), type == 81 || type == 83 || type == 85 || type == 87 || type == 93);
        EXPECT_EQ(kv640_has_wifi(type), type == 92 || type == 93);
        EXPECT_EQ(kv640_has_builtin_cell(type), type == 118 || type == 119);
    }
}

// A client's name and interface follow from its type, while its id comes from the caller. The
// KV650 can make four of the five kinds; Wi-Fi needs a variant that has it.
TEST_F(Kv640, ClientStacksAreMadeOnDemand)
{
    DevKv640& logger = add_logger(T::kv650);
    struct Row {
        int4 type;
        const char* name;
        const char* iface;
        bool password;
    };
    // The built-in cell client uses the same CELL interface as the modem's client but is the one
    // kind without password support.
    const Row rows[] = {
        {K::ppp_client, "Pelgram/TCP/PPP Client", "PPP", true},
        {K::ethernet_client, "Pelgram/TCP/Ethernet Client", "Ethernet", true},
        {K::cell_client, "Pelgram/TCP/CELL Client", "CELL", true},
        {K::builtin_cell_client, "Pelgram/TCP/Built-in Cell", "CELL", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The id 121 is given by hand to show that a client's id need not be its type number, as
        // it is for the fixed ports.
        SharedPtr<ProtocolStack> client = logger.make_model_stack(row.type, 121);
        ASSERT_TRUE(client);
        EXPECT_EQ(std::string(client->get_name().c_str()), row.name);
        EXPECT_TRUE(client->is_transient());
        EXPECT_EQ(client->get_id(), 121);
        const auto* tcp = dynamic_cast<const TcpStackMember*>(client->get_members().at(0).get_rep());
        // Fatal, because the checks below read the role and password support through this pointer.
        ASSERT_NE(tcp, nullptr);
        EXPECT_EQ(tcp->get_role(), TcpStackMember::client_role);
        EXPECT_EQ(tcp->get_supports_password(), row.password);
        EXPECT_EQ(std::string(logger.get_tcp_member_name(*tcp).c_str()), row.iface);
    }
    // A kind the logger cannot make gives an empty pointer here, and so does USB, which is a fixed
    // port and no client. make_stack throws for the same Wi-Fi client instead.
    EXPECT_FALSE(logger.make_model_stack(K::wifi_client, 11));
    EXPECT_FALSE(logger.make_model_stack(K::usb, 1));
    EXPECT_THROW(logger.make_stack(K::wifi_client), std::invalid_argument);
    // The same request succeeds once the variant has Wi-Fi, so the refusal above depends on the
    // interface and not on the type number.
    EXPECT_EQ(std::string(add_logger(T::kv640_wifi).make_model_stack(K::wifi_client, 11)->get_name().c_str()),
              "Pelgram/TCP/Wi-Fi Client");
    // Without Ethernet the client has no interface to run on.
    EXPECT_ANY_THROW(add_logger(T::kv640).make_model_stack(K::ethernet_client, 9));
}

// ---- offers ----

TEST_F(Kv640, NewDeviceOffersItsFreePortsInOrder)
{
    // The order of offers is not that of the port list: the RS-232 ports come together, then USB,
    // then those of COMC1. The PPP server and client and the CELL client are missing, as nothing
    // carries them yet.
    const std::vector<std::string> plain = {"RS-232", "GOES/RS-232", "PPP/RS-232",   "GX8xx/RS-232", "USB",
                                            "COMC1 RS-232", "GOES/COMC1", "PPP/COMC1", "GX8xx/COMC1"};
    EXPECT_EQ(free_stack_names(add_logger(T::kv640)), plain);
    std::vector<std::string> radio = plain;
    radio.push_back("Radio");
    EXPECT_EQ(free_stack_names(add_logger(T::kv640_jx273)), radio);
    // Ethernet and Wi-Fi need no carrier to be linked first, so server and client of each are
    // offered at once, the server ahead of its client.
    std::vector<std::string> wifi = plain;
    for (const char* name : {"Pelgram/TCP/Ethernet Server", "Pelgram/TCP/Ethernet Client", "Pelgram/TCP/Wi-Fi",
                             "Pelgram/TCP/Wi-Fi Client"})
        wifi.push_back(name);
    EXPECT_EQ(free_stack_names(add_logger(T::kv650_wifi)), wifi);
    // The device has PPP and GX8xx ports, yet a cell variant does not offer them; its built-in
    // client takes their place. Ethernet is missing too, since this KV650 has none.
    const std::vector<std::string> cell = {"RS-232", "GOES/RS-232", "USB", "COMC1 RS-232", "GOES/COMC1",
                                           "Pelgram/TCP/Built-in Cell"};
    EXPECT_EQ(free_stack_names(add_logger(T::kv650_cell)), cell);
}

// A linked carrier takes away the other carrier on both connectors and opens its own TCP ports.
// Three loggers show this for the modem, for PPP and for a GOES transmitter.
TEST_F(Kv640, ModemAndPppExcludeEachOther)
{
    DevKv640& modem = add_logger();
    link_peer(modem, K::gx_rs232, SerialPeer::gx);
    // PPP/COMC1 goes as well, although COMC1 is free: the modem rules PPP out wherever it is
    // connected.
    EXPECT_FALSE(offers_prefix(modem, "PPP/"));
    EXPECT_FALSE(offers_stack(modem, "RS-232"));
    EXPECT_FALSE(offers_stack(modem, "GOES/RS-232"));
    // The other connector stays open for a direct link, since just RS-232 is taken.
    EXPECT_TRUE(offers_stack(modem, "COMC1 RS-232"));
    EXPECT_FALSE(offers_stack(modem, "Pelgram/TCP/PPP Server"));
    // The client stays the same object until it is linked.
    std::vector<SharedPtr<ProtocolStack>> first, second;
    // Asked for twice without a link in between, to show that listing reuses the waiting client
    // and does not make another each time. Both lists stay in scope, so the pointers compared
    // below remain valid.
    modem.list_free_stacks(first);
    modem.list_free_stacks(second);
    auto client_of = [](const std::vector<SharedPtr<ProtocolStack>>& list) -> ProtocolStack* {
        for (const auto& stack : list)
            if (stack->get_type_id() == K::cell_client)
                return stack.get_rep();
        // Null when the client is not offered.
        return nullptr;
    };
    // Without this check two missing clients would compare as equal and the next line would pass.
    ASSERT_NE(client_of(first), nullptr);
    EXPECT_EQ(client_of(first), client_of(second));

    DevKv640& ppp = add_logger();
    // The reverse case, on COMC1: the modem is ruled out on RS-232 too, and the PPP server and
    // client appear while the CELL client does not.
    link_peer(ppp, K::ppp_comc1, SerialPeer::ppp);
    EXPECT_FALSE(offers_prefix(ppp, "GX8xx/"));
    EXPECT_FALSE(offers_stack(ppp, "COMC1 RS-232"));
    EXPECT_TRUE(offers_stack(ppp, "Pelgram/TCP/PPP Server"));
    EXPECT_TRUE(offers_stack(ppp, "Pelgram/TCP/PPP Client"));
    EXPECT_FALSE(offers_stack(ppp, "Pelgram/TCP/CELL Client"));

    // The GOES layer takes one transmitter for both connectors.
    DevKv640& goes = add_logger();
    link_peer(goes, K::goes_comc1, SerialPeer::goes);
    EXPECT_FALSE(offers_prefix(goes, "GOES/"));
    // RS-232 itself is free; GOES/RS-232 is gone because the single GOES layer is in use.
    EXPECT_TRUE(offers_stack(goes, "RS-232"));
}

// The TCP/IP answer is yes for a PPP link and for a linked Ethernet or Wi-Fi server, and no for a
// modem, the built-in cell or a client by itself.
TEST_F(Kv640, HostAnswersFollowTheLinks)
{
    // The modem or the built-in cell alone: no TCP/IP page.
    DevKv640& modem = add_logger();
    link_peer(modem, K::gx_rs232, SerialPeer::gx);
    // The modem's client is linked as well, so the answer is no even with a TCP connection in
    // place.
    ASSERT_TRUE(model.add_link(modem.make_stack(K::cell_client), add_logger(T::kv650).port(K::ethernet_server)));
    EXPECT_FALSE(modem.is_ip_in_use());
    EXPECT_FALSE(modem.ppp_link_in_use());

    DevKv640& cell = add_logger(T::kv640_cell);
    ASSERT_TRUE(model.add_link(cell.make_stack(K::builtin_cell_client), add_logger(T::kv650).port(K::ethernet_server)));
    EXPECT_FALSE(cell.is_ip_in_use());

    DevKv640& ppp = add_logger();
    EXPECT_FALSE(ppp.is_ip_in_use());
    // The PPP link is enough, with no TCP client or server on top of it.
    link_peer(ppp, K::ppp_rs232, SerialPeer::ppp);
    EXPECT_TRUE(ppp.is_ip_in_use());
    EXPECT_TRUE(ppp.ppp_link_in_use());

    // The same steps for Ethernet and Wi-Fi: two loggers of one variant, one taking the server's
    // part and the other the client's. No PPP is involved, so the PPP answer stays no.
    for (auto [variant, server, client] : {std::tuple{T::kv650, K::ethernet_server, K::ethernet_client},
                                           std::tuple{T::kv640_wifi, K::wifi_server, K::wifi_client}}) {
        DevKv640& logger = add_logger(variant);
        DevKv640& other = add_logger(variant);
        EXPECT_FALSE(logger.is_ip_in_use());
        ASSERT_TRUE(model.add_link(logger.port(server), other.make_stack(client)));
        EXPECT_TRUE(logger.is_ip_in_use()) << variant;
        EXPECT_FALSE(logger.ppp_link_in_use());
        // A client alone is no server use.
        EXPECT_FALSE(other.is_ip_in_use()) << variant;
    }
}

TEST_F(Kv640, PortsHaveTheirSettingNames)
{
    DevKv640& logger = add_logger(T::kv650_jx271);
    // Just the two direct serial ports have a name for settings, and COMC1 goes by COM1. The other
    // ports in the list write nothing, including those on the same connectors.
    const std::pair<int4, const char*> rows[] = {
        {K::rs232, "RS232"},    {K::comc1, "COM1"},       {K::usb, ""},      {K::ppp_rs232, ""},
        {K::goes_comc1, ""},    {K::radio, ""},           {K::gx_comc1, ""}, {K::ethernet_server, ""},
    };
    for (const auto& [type, name] : rows) {
        std::ostringstream out;
        // Text already in the stream shows that the name is added to it, and that a port without a
        // name leaves it as it was.
        out << "x";
        logger.get_setting_port_name(out, *logger.port(type));
        EXPECT_EQ(out.str(), std::string("x") + name) << type;
    }
}

// ---- small overrides ----

TEST_F(Kv640, RouterFlagAndPacketSizeMarkTheDeviceOnlyWhenTheyChange)
{
    DevKv640& logger = add_logger();
    EXPECT_TRUE(logger.is_pelgram_device());
    EXPECT_TRUE(logger.has_encryption_key());
    EXPECT_TRUE(logger.has_security_codes());
    EXPECT_TRUE(logger.can_be_router());
    // Making the device leaves it marked as changed or not, so the mark is cleared first; the
    // checks below mean nothing unless that worked.
    logger.mark_changed(false, false);
    ASSERT_FALSE(logger.is_changed());
    // Setting the value it already has still returns true, but must not mark the device.
    EXPECT_TRUE(logger.set_router(false));
    EXPECT_FALSE(logger.is_changed());
    EXPECT_TRUE(logger.set_router(true));
    EXPECT_TRUE(logger.is_router());
    EXPECT_TRUE(logger.is_changed());

    // Cleared again, since the router flag has just marked the device.
    logger.mark_changed(false, false);
    ProtocolStackMember& pelgram = *logger.port(K::comc1)->get_members().at(1);
    // A port starts with no size of its own, which is kept apart from any number.
    EXPECT_EQ(pelgram.get_max_packet_size(), no_value);
    // The second argument decides about the mark: with false the size is stored and the device
    // stays unmarked, with true it is marked.
    EXPECT_TRUE(pelgram.set_max_packet_size(512, false));
    EXPECT_EQ(pelgram.get_max_packet_size(), 512u);
    EXPECT_FALSE(logger.is_changed());
    EXPECT_TRUE(pelgram.set_max_packet_size(256, true));
    EXPECT_TRUE(logger.is_changed());
}

// Three clients of one logger lead to three servers: one known by host name, one by address, and
// one whose link is not to be kept. The list must hold the first two, in the order they were
// linked.
TEST_F(Kv640, ClientListTakesTheClientsThatKeepTheirLinks)
{
    DevKv640& logger = add_logger(T::kv650);
    DevKv640& first = add_logger(T::kv650);
    DevKv640& second = add_logger(T::kv650_wifi);
    DevKv640& dropped = add_logger(T::kv650);
    // Index 1 is Ethernet on both variants, so the Wi-Fi model's Ethernet address is set and not
    // its Wi-Fi address.
    first.get_interfaces().at(1)->set_host_name("a");
    second.get_interfaces().at(1)->set_address("10.0.0.2");
    ASSERT_TRUE(model.add_link(logger.make_stack(K::ethernet_client), first.port(K::ethernet_server)));
    ASSERT_TRUE(model.add_link(logger.make_stack(K::ethernet_client), second.port(K::ethernet_server)));
    // Held in a variable, because the loop below has to find this client's link again.
    SharedPtr<ProtocolStack> last = logger.make_stack(K::ethernet_client);
    ASSERT_TRUE(model.add_link(last, dropped.port(K::ethernet_server)));
    // Finds the partner of the last client and clears the flag on the partner's TCP layer, the
    // server's end. The list must look at that end too, or the third server would still be in it.
    for (const auto& [own, partner] : logger.get_stack_links())
        if (own == last.get_rep())
            for (const auto& layer : partner->get_members())
                if (auto* tcp = dynamic_cast<TcpStackMember*>(layer.get_rep()))
                    tcp->set_should_keep_link(false);
    // All client kinds, in the order the configuration summary uses; kinds this logger has no link
    // for add nothing.
    const std::vector<int4> types = {K::ppp_client, K::ethernet_client, K::wifi_client, K::cell_client,
                                     K::builtin_cell_client};
    // A host name stands in the entry where there is one, otherwise the address. 6785 is the port,
    // which the test does not set.
    EXPECT_EQ(std::string(tcp_client_list(logger, types).c_str()), "(a, 6785)\n(10.0.0.2, 6785)");
    // The servers' side lists nothing: their ports are no client ports.
    EXPECT_EQ(std::string(tcp_client_list(first, types).c_str()), "");
}

// ---- map element ----

std::vector<std::pair<std::string, std::string>> map_settings(Tev::Xml::Element& device)
{
    // Pairs of id and text, copied out in document order so that the tests can check the
    // positions.
    std::vector<std::pair<std::string, std::string>> out;
    SharedPtr<Tev::Xml::Element> settings = device.find_elem(u"settings");
    // An element without settings gives an empty list, so a size check reports it and nothing is
    // read through a null pointer.
    if (!settings)
        return out;
    for (const auto& setting : *settings)
        out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(), setting->get_cdata().to_utf8().c_str());
    return out;
}

TEST_F(Kv640, MapElementOfEveryVariant)
{
    // Adds the server computer's type, which the fixture does not register.
    register_test_types();
    for (uint4 type : all_variants) {
        SCOPED_TRACE(type);
        // A plan of its own for each variant, so names, prefix and devices do not carry over from
        // one code to the next.
        Model plan;
        auto server_station = add_test_station(plan, {server_computer_type});
        DeviceBase& server = *server_station->get_devices().at(0);
        ProtocolStack& far = *server.get_stacks().front();
        plan.set_model_prefix("P1");
        // Two devices in one station: the second gets a name of its own and the first does not,
        // which gives the two forms of element name.
        auto station = add_test_station(plan, {type, type});
        station->set_name("North");
        auto& first = dynamic_cast<DevKv640&>(*station->get_devices().at(0));
        auto& second = dynamic_cast<DevKv640&>(*station->get_devices().at(1));
        second.set_name("Second");
        second.set_pelgram_address(21);
        // Just the first code is set, and it is expected as the text of setting 6.
        second.set_security_codes(7, 0, 0);
        second.set_pelgram_encryption_key("k");
        SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& own = *second.port(K::comc1);
        // The hop runs from the server's port to the logger's own port, the way the map is walked.
        PelgramLink hop({&far, &own});
        SharedPtr<Tev::Xml::Element> element = second.make_network_map(root, own, root, server, hop);
        // The element's type is 66 for every variant, not the plan's type code.
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "66");
        // Made from the prefix P1, the station North and the device Second.
        EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), "P1_North-Second");
        const auto settings = map_settings(*element);
        std::vector<std::string> ids;
        for (const auto& setting : settings)
            ids.push_back(setting.first);
        // The order matters, as the values are picked by position below: 55 is the Pelgram
        // address, 130 the key, 6 the security code and 5 the collect schedule.
        EXPECT_EQ(ids, (std::vector<std::string>{"55", "80", "90", "130", "6", "5"}));
        EXPECT_EQ(settings[0].second, "21");
        EXPECT_EQ(settings[3].second, "k");
        EXPECT_EQ(settings[4].second, "7");
        EXPECT_EQ(settings[5].second, disabled_collect_schedule);
        // Found again through any port: that element, nothing added.
        ProtocolStack& usb = *second.port(K::usb);
        // Reached a second time through USB, the device must be recognised by itself and not by
        // its port. Comparing pointers proves it is the same element, and the counts that no child
        // or setting was added.
        PelgramLink usb_hop({&far, &usb});
        EXPECT_EQ(second.make_network_map(root, usb, root, server, usb_hop).get_rep(), element.get_rep());
        EXPECT_EQ(root->child_count(), 1u);
        EXPECT_EQ(map_settings(*element).size(), 6u);

        plan.set_model_prefix("");
        // A new root, so that the elements made above are not found in it.
        SharedPtr<Tev::Xml::Element> sized_root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& sized_port = *first.port(K::rs232);
        // A size on the port the map comes through adds one setting.
        sized_port.set_max_packet_size(500, false);
        PelgramLink sized_hop({&far, &sized_port});
        SharedPtr<Tev::Xml::Element> sized = first.make_network_map(sized_root, sized_port, sized_root, server, sized_hop);
        // With no prefix and no device name of its own, the station's name is all that is left.
        EXPECT_EQ(sized->get_attr_str(u"name").to_utf8(), "North");
        const auto sized_settings = map_settings(*sized);
        // Fatal, since the next line reads the sixth entry.
        ASSERT_EQ(sized_settings.size(), 7u);
        // The packet size is setting 3 and stands sixth of the seven.
        EXPECT_EQ(sized_settings[5], (std::pair<std::string, std::string>{"3", "500"}));
    }
}

} // namespace
