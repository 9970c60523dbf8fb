// The KV690 and its variants in plans: the ports of each variant in order
// with their shared layers, the interfaces, the client ports made on demand,
// the ports offered as links take the connectors and carriers, the host
// answers, the setting names of the ports, the router flag and packet size,
// the element of the server's map with its collection schedule, and the
// activities it proposes and keeps.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/tests/support/serial_peer.h"
#include "rezevud/models/kv690/dev_kv690.h"
#include "rezevud/models/kv690/kv690_models.h"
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
namespace K = Kv690Port;
namespace T = Kv690Type;

// The list shares ownership of the stacks, so a client stack made for the offer lives at least as
// long as the returned vector.
std::vector<SharedPtr<ProtocolStack>> offered_stacks(DeviceBase& device)
{
    std::vector<SharedPtr<ProtocolStack>> stacks;
    device.list_free_stacks(stacks);
    return stacks;
}

// True if at least one offered name starts with the prefix. "PPP/" therefore covers the PPP ports
// of all four connectors but not "Pelgram/TCP/PPP Server".
bool offers_prefix(DeviceBase& device, const std::string& prefix)
{
    const auto list = free_stack_names(device);
    return std::any_of(list.begin(), list.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
}

// The tests that loop over the variants run on this list, so a variant joins them by being added
// here.
const uint4 all_variants[] = {T::kv690, T::jx271, T::jx272, T::jx273, T::jx278, T::cell, T::wifi};

// The ports of a connector as offered on a new device.
std::vector<std::string> connector(const std::string& plain, const std::string& suffix)
{
    // The names follow the order of the offers, which differs from that of the device's own
    // stacks: GOES comes before PPP. The PPP port on the RS-232 connector is spelled "PPP/RS232",
    // without the hyphen that its GX800 and GOES ports have.
    return {plain, "GOES/" + suffix, "PPP/" + (suffix == "RS-232" ? std::string("RS232") : suffix), "GX800/" + suffix};
}

class Kv690 : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kv690_models();
        register_serial_peer();
    }
    DevKv690& add_logger(uint4 type = T::kv690)
    {
        auto station = add_test_station(model, {type});
        return dynamic_cast<DevKv690&>(*station->get_devices().at(0));
    }
    // Puts the peer on a station of its own. A failed link is recorded with EXPECT_TRUE because
    // ASSERT_TRUE cannot be used in a function that returns a value.
    DeviceBase& link_peer(DevKv690& logger, int4 type, int4 peer_type)
    {
        auto station = add_test_station(model, {serial_peer_type});
        DeviceBase& peer = *station->get_devices().at(0);
        EXPECT_TRUE(model.add_link(logger.port(type), serial_peer_port(peer, peer_type)));
        return peer;
    }

    Tev::Testing::TestSecretKey key;
    Model model;
};

// ---- ports ----

TEST_F(Kv690, EachVariantHasItsPortsInOrder)
{
    // The twenty ports each variant starts with, in order. A radio or Wi-Fi port comes after them,
    // so the places of the common ones do not shift between variants.
    const std::vector<std::string> common = {
        "USB",         "RS-232",      "PPP/RS232",   "GX800/RS-232", "GOES/RS-232", "COM1 RS-232", "PPP/COM1",
        "GX800/COM1",  "GOES/COM1",   "COM2 RS-232", "PPP/COM2",     "COM2 RS-485", "GX800/COM2",  "GOES/COM2",
        "COM3 RS-232", "PPP/COM3",    "COM3 RS-485", "GX800/COM3",   "GOES/COM3",   "Pelgram/TCP/PPP Server"};
    for (uint4 type : all_variants) {
        SCOPED_TRACE(type);
        std::vector<std::string> golden = common;
        if (is_radio_variant(type))
            golden.push_back("Radio");
        if (type == T::wifi)
            golden.push_back("Pelgram/TCP/Wi-fi");
        DevKv690& logger = add_logger(type);
        EXPECT_EQ(stack_names(logger.get_stacks()), golden);
        // Each fixed port occurs once on a device, so its type also serves as its id.
        for (const auto& stack : logger.get_stacks())
            EXPECT_EQ(stack->get_id(), stack->get_type_id()) << stack->get_name().c_str();
        std::vector<std::string> interfaces;
        for (const auto& iface : logger.get_interfaces())
            interfaces.push_back(iface->get_name().c_str());
        // Code that takes interfaces by place depends on this order: PPP is at 1, and Wifi, where
        // there is one, at 2.
        EXPECT_EQ(interfaces, type == T::wifi ? (std::vector<std::string>{"CELL", "PPP", "Wifi"})
                                              : (std::vector<std::string>{"CELL", "PPP"}));
        if (is_radio_variant(type)) {
            // The radio layer is the lowest member of the radio port and carries the code of the
            // variant it was made for.
            const auto* radio =
                dynamic_cast<const RadioNetworkMember*>(logger.port(K::radio)->get_members().front().get_rep());
            ASSERT_NE(radio, nullptr);
            EXPECT_EQ(radio->get_radio_kind(), radio_model_code(type));
        }
    }
    // The type numbers are written out and not taken from the named constants, so a change to a
    // constant's value shows up here. The types without a radio give 0.
    const std::pair<uint4, int4> codes[] = {{110, 0}, {111, 78}, {112, 79}, {113, 80}, {114, 109}, {115, 0}, {116, 0}};
    for (auto [type, code] : codes)
        EXPECT_EQ(radio_model_code(type), code) << type;
}

TEST_F(Kv690, PortsHaveTheirCodesAndShareTheirLayers)
{
    DevKv690& logger = add_logger(T::wifi);
    struct Row {
        int4 type;
        int4 code_a;
        int4 code_b;
    };
    // Each row is a port with its link preference and its connector code. The preferences follow
    // no simple rule per connector: on COM2 they are 56, 57, 58, 58 and 53. The connector code is
    // 13 for the two RS-485 ports and 1 for the other serial ones.
    const Row codes[] = {{K::usb, 25, 16},       {K::rs232, 52, 1},      {K::ppp_rs232, 53, 1},  {K::gx_rs232, 53, 1},
                         {K::goes_rs232, 52, 1}, {K::com1, 54, 1},       {K::ppp_com1, 55, 1},   {K::gx_com1, 51, 1},
                         {K::goes_com1, 53, 1},  {K::com2, 56, 1},       {K::ppp_com2, 57, 1},   {K::com2_rs485, 58, 13},
                         {K::gx_com2, 58, 1},    {K::goes_com2, 53, 1},  {K::com3, 59, 1},       {K::ppp_com3, 59, 1},
                         {K::com3_rs485, 60, 13}, {K::gx_com3, 59, 1},   {K::goes_com3, 54, 1},  {K::ppp_server, 26, 6},
                         {K::wifi_server, 25, 18}};
    for (const Row& row : codes) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(logger.port(row.type)->get_link_preference(), row.code_a);
        EXPECT_EQ(logger.port(row.type)->get_connector(), row.code_b);
    }
    // Returns the object behind the pointer, so the comparisons below test whether two ports hold
    // the very same layer and not merely equal ones.
    auto layer = [&](int4 type, std::size_t at) { return logger.port(type)->get_members().at(at).get_rep(); };
    for (auto [plain, ppp, gx, goes] : {std::tuple{K::rs232, K::ppp_rs232, K::gx_rs232, K::goes_rs232},
                                        std::tuple{K::com1, K::ppp_com1, K::gx_com1, K::goes_com1},
                                        std::tuple{K::com2, K::ppp_com2, K::gx_com2, K::goes_com2},
                                        std::tuple{K::com3, K::ppp_com3, K::gx_com3, K::goes_com3}}) {
        // The four ports of one connector share their lowest layer, so a link on one of them
        // occupies the connector for the others.
        EXPECT_EQ(layer(plain, 0), layer(ppp, 0));
        EXPECT_EQ(layer(plain, 0), layer(gx, 0));
        EXPECT_EQ(layer(plain, 0), layer(goes, 0));
        // The second layer is shared the other way, across connectors: one PPP layer, one module
        // layer and one GOES layer serve all four. A PPP link on COM1 thus takes PPP away from the
        // RS-232 port, COM2 and COM3 as well.
        EXPECT_EQ(layer(ppp, 1), layer(K::ppp_rs232, 1));
        EXPECT_EQ(layer(gx, 1), layer(K::gx_rs232, 1));
        EXPECT_EQ(layer(goes, 1), layer(K::goes_rs232, 1));
    }
    // RS-485 wiring has a lowest layer of its own on each terminal, so sharing a terminal with an
    // RS-232 port does not make them share a layer.
    EXPECT_NE(layer(K::com2, 0), layer(K::com2_rs485, 0));
    EXPECT_NE(layer(K::com2_rs485, 0), layer(K::com3_rs485, 0));
}

TEST_F(Kv690, ClientStacksAreMadeOnDemand)
{
    DevKv690& logger = add_logger(T::wifi);
    const struct {
        int4 type;
        const char* name;
        const char* iface;
        // The link preference expected of the client. It is 26 for Wi-Fi and 25 for the other
        // three.
        int4 code_a;
    } rows[] = {{K::ppp_client, "Pelgram/TCP/PPP Client", "PPP", 25},
                {K::wifi_client, "Pelgram/TCP/Wi-Fi Client", "Wifi", 26},
                {K::cell_client, "Pelgram/TCP/Cell Client", "CELL", 25},
                {K::builtin_cell_client, "Pelgram/TCP/Built-In Cell Client", "CELL", 25}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The Wi-Fi variant can make all four clients, the two cell ones included. Whether a
        // client is offered for linking is decided elsewhere, from the variant and its links.
        SharedPtr<ProtocolStack> client = logger.make_model_stack(row.type, 40);
        ASSERT_TRUE(client);
        EXPECT_EQ(std::string(client->get_name().c_str()), row.name);
        EXPECT_EQ(client->get_link_preference(), row.code_a);
        EXPECT_TRUE(client->is_transient());
        const auto* tcp = dynamic_cast<const TcpStackMember*>(client->get_members().at(0).get_rep());
        ASSERT_NE(tcp, nullptr);
        EXPECT_EQ(tcp->get_role(), TcpStackMember::client_role);
        EXPECT_TRUE(tcp->get_supports_password());
        // The name comes from the interface the TCP layer sits on. Both cell clients use the same
        // one, CELL.
        EXPECT_EQ(std::string(logger.get_tcp_member_name(*tcp).c_str()), row.iface);
    }
    DevKv690& plain = add_logger();
    // make_model_stack gives null both for a client the variant lacks and for a fixed port such as
    // USB, which is not made on demand. make_stack turns the same refusal into an exception.
    EXPECT_FALSE(plain.make_model_stack(K::wifi_client, 15));
    EXPECT_FALSE(plain.make_model_stack(K::usb, 1));
    EXPECT_THROW(plain.make_stack(K::wifi_client), std::invalid_argument);
}

// ---- offers ----

TEST_F(Kv690, NewDeviceOffersItsFreePortsInOrder)
{
    // The PPP server is among the device's stacks but not in this list, since it is offered only
    // once PPP has a link. The Wi-Fi server needs no such link.
    std::vector<std::string> golden = {"USB"};
    for (const auto& [plain, suffix] : {std::pair{"RS-232", "RS-232"}, std::pair{"COM1 RS-232", "COM1"},
                                        std::pair{"COM2 RS-232", "COM2"}, std::pair{"COM3 RS-232", "COM3"}}) {
        for (const std::string& name : connector(plain, suffix))
            golden.push_back(name);
        // The RS-485 port of a terminal follows the four RS-232 based ones, and only COM2 and COM3
        // have it.
        if (std::string(suffix) == "COM2" || std::string(suffix) == "COM3")
            golden.push_back(std::string(suffix) + " RS-485");
    }
    EXPECT_EQ(free_stack_names(add_logger()), golden);
    std::vector<std::string> radio = golden;
    radio.push_back("Radio");
    EXPECT_EQ(free_stack_names(add_logger(T::jx278)), radio);
    std::vector<std::string> wifi = golden;
    wifi.push_back("Pelgram/TCP/Wi-fi");
    wifi.push_back("Pelgram/TCP/Wi-Fi Client");
    EXPECT_EQ(free_stack_names(add_logger(T::wifi)), wifi);

    DevKv690& cell = add_logger(T::cell);
    // The cell variant offers no port for PPP or an attached module. Its own modem's client comes
    // last in the list.
    EXPECT_FALSE(offers_prefix(cell, "PPP/"));
    EXPECT_FALSE(offers_prefix(cell, "GX800/"));
    EXPECT_EQ(free_stack_names(cell).back(), "Pelgram/TCP/Built-In Cell Client");
    // Asked twice: the same client stack.
    EXPECT_EQ(offered_stacks(cell).back().get_rep(), offered_stacks(cell).back().get_rep());
}

TEST_F(Kv690, PppAndTheModuleExcludeEachOther)
{
    DevKv690& ppp = add_logger();
    link_peer(ppp, K::ppp_com1, SerialPeer::ppp);
    // The link takes two shared layers: PPP, which removes every PPP port, and COM1's serial
    // layer, which removes the plain and GOES ports there. The module's ports go too, although
    // their own layer is still free.
    EXPECT_FALSE(offers_prefix(ppp, "PPP/"));
    EXPECT_FALSE(offers_prefix(ppp, "GX800/"));
    EXPECT_FALSE(offers_stack(ppp, "COM1 RS-232"));
    EXPECT_FALSE(offers_stack(ppp, "GOES/COM1"));
    EXPECT_TRUE(offers_stack(ppp, "RS-232"));
    // The TCP server and client over PPP appear once PPP has a link to run on.
    EXPECT_TRUE(offers_stack(ppp, "Pelgram/TCP/PPP Server"));
    EXPECT_TRUE(offers_stack(ppp, "Pelgram/TCP/PPP Client"));

    DevKv690& module = add_logger();
    link_peer(module, K::gx_com2, SerialPeer::gx);
    EXPECT_FALSE(offers_prefix(module, "PPP/"));
    EXPECT_FALSE(offers_stack(module, "COM2 RS-232"));
    // The RS-485 port is withdrawn although its lowest layer is a separate object, because the
    // terminal's wiring is already in use as RS-232.
    EXPECT_FALSE(offers_stack(module, "COM2 RS-485"));
    EXPECT_TRUE(offers_stack(module, "Pelgram/TCP/Cell Client"));
    // A module link brings the cell client but not the PPP server.
    EXPECT_FALSE(offers_stack(module, "Pelgram/TCP/PPP Server"));
    EXPECT_EQ(offered_stacks(module).back().get_rep(), offered_stacks(module).back().get_rep());
}

TEST_F(Kv690, TerminalsOfferTheirWiringsWhileBothLayersAreFree)
{
    DevKv690& bus = add_logger();
    link_peer(bus, K::com3_rs485, SerialPeer::rs485);
    // An RS-485 link leaves all five wirings of COM3 on offer. The RS-485 port stays on the list
    // because a bus can take further devices.
    for (const char* name : {"COM3 RS-232", "GOES/COM3", "PPP/COM3", "GX800/COM3", "COM3 RS-485"})
        EXPECT_TRUE(offers_stack(bus, name)) << name;

    DevKv690& rs232 = add_logger();
    link_peer(rs232, K::com3, SerialPeer::rs232);
    // The other way round the terminal is closed: an RS-232 link on COM3 withdraws its RS-485 and
    // GOES ports. COM2 is a separate terminal and keeps its own.
    EXPECT_FALSE(offers_stack(rs232, "COM3 RS-485"));
    EXPECT_FALSE(offers_stack(rs232, "GOES/COM3"));
    EXPECT_TRUE(offers_stack(rs232, "COM2 RS-485"));
}

TEST_F(Kv690, HostAnswersFollowTheLinks)
{
    DevKv690& module = add_logger();
    link_peer(module, K::gx_rs232, SerialPeer::gx);
    DevKv690& server = add_logger(T::wifi);
    ASSERT_TRUE(model.add_link(module.make_stack(K::cell_client), server.port(K::wifi_server)));
    // A linked client over the module does not count as IP in use, while the server at the other
    // end of the same link does.
    EXPECT_FALSE(module.is_ip_in_use());
    EXPECT_FALSE(module.ppp_link_in_use());
    EXPECT_TRUE(server.is_ip_in_use());

    DevKv690& wifi_client = add_logger(T::wifi);
    ASSERT_TRUE(model.add_link(wifi_client.make_stack(K::wifi_client), server.port(K::wifi_server)));
    // A client over the logger's own Wi-Fi does not count either.
    EXPECT_FALSE(wifi_client.is_ip_in_use());

    DevKv690& ppp = add_logger();
    link_peer(ppp, K::ppp_rs232, SerialPeer::ppp);
    // The PPP link is enough here: no TCP client or server has been linked on top of it.
    EXPECT_TRUE(ppp.is_ip_in_use());
    EXPECT_TRUE(ppp.ppp_link_in_use());
}

TEST_F(Kv690, PortsHaveTheirSettingNames)
{
    DevKv690& logger = add_logger(T::jx271);
    // Both wirings of a terminal give the same name, since they share its settings. USB, the PPP
    // server, the radio and the GOES, PPP and module ports add no text.
    const std::pair<int4, const char*> rows[] = {
        {K::rs232, "RS232"}, {K::com1, "COM1"},  {K::com2, "COM2"},       {K::com2_rs485, "COM2"},
        {K::com3, "COM3"},   {K::com3_rs485, "COM3"}, {K::usb, ""},       {K::ppp_server, ""},
        {K::goes_com2, ""},  {K::radio, ""},     {K::gx_com3, ""},        {K::ppp_rs232, ""},
    };
    for (const auto& [type, name] : rows) {
        std::ostringstream out;
        // Text already in the stream shows that the name is appended to it and does not replace
        // it.
        out << "x";
        logger.get_setting_port_name(out, *logger.port(type));
        EXPECT_EQ(out.str(), std::string("x") + name) << type;
    }
}

TEST_F(Kv690, RouterFlagAndPacketSize)
{
    DevKv690& logger = add_logger();
    EXPECT_TRUE(logger.is_pelgram_device());
    EXPECT_TRUE(logger.has_encryption_key());
    EXPECT_FALSE(logger.has_security_codes());
    EXPECT_TRUE(logger.can_be_router());
    // Clears the changed flag, so that the checks after it see the effect of the next call alone.
    logger.mark_changed(false, false);
    // The flag is already off, so the call succeeds without marking the device as changed. Turning
    // it on below does mark it.
    EXPECT_TRUE(logger.set_router(false));
    EXPECT_FALSE(logger.is_changed());
    EXPECT_TRUE(logger.set_router(true));
    EXPECT_TRUE(logger.is_changed());
    ProtocolStackMember& pelgram = *logger.port(K::com2_rs485)->get_members().at(1);
    EXPECT_EQ(pelgram.get_max_packet_size(), no_value);
    logger.mark_changed(false, false);
    // With false as its second argument the setter stores the size but leaves the device unmarked.
    EXPECT_TRUE(pelgram.set_max_packet_size(512, false));
    EXPECT_FALSE(logger.is_changed());
    EXPECT_EQ(pelgram.get_max_packet_size(), 512u);
}

// ---- map element and activities ----

std::vector<std::pair<std::string, std::string>> map_settings(Tev::Xml::Element& device)
{
    // Pairs of setting id and text in document order. A device element without a settings child
    // gives an empty list.
    std::vector<std::pair<std::string, std::string>> out;
    SharedPtr<Tev::Xml::Element> settings = device.find_elem(u"settings");
    if (!settings)
        return out;
    for (const auto& setting : *settings)
        out.emplace_back(setting->get_attr_str(u"id").to_utf8().c_str(), setting->get_cdata().to_utf8().c_str());
    return out;
}

TEST_F(Kv690, MapElementNamesAndSettings)
{
    register_test_types();
    for (uint4 type : all_variants) {
        SCOPED_TRACE(type);
        // A plan for each variant, so that the name prefix and the stations of one round do not
        // reach the next.
        Model plan;
        auto server_station = add_test_station(plan, {server_computer_type});
        DeviceBase& server = *server_station->get_devices().at(0);
        ProtocolStack& far = *server.get_stacks().front();
        plan.set_model_prefix("P");
        // Two loggers of the same variant on one station: the first is left without a name and the
        // second is called L2, which shows when a device's own name enters the map.
        auto station = add_test_station(plan, {type, type});
        station->set_name("S");
        auto& first = dynamic_cast<DevKv690&>(*station->get_devices().at(0));
        auto& second = dynamic_cast<DevKv690&>(*station->get_devices().at(1));
        second.set_name("L2");
        first.set_pelgram_address(12);
        first.set_pelgram_encryption_key("key");
        SharedPtr<Tev::Xml::Element> root(new Tev::Xml::Element(u"network-map"));
        ProtocolStack& own = *first.port(K::com2_rs485);
        own.get_members().at(1)->set_max_packet_size(512, false);
        PelgramLink hop({&far, &own});
        // The element's type is 66 for each variant. Its name joins the prefix and the station
        // with an underscore, P and S giving "P_S".
        SharedPtr<Tev::Xml::Element> element = first.make_network_map(root, own, root, server, hop);
        EXPECT_EQ(element->get_attr_str(u"type").to_utf8(), "66");
        EXPECT_EQ(element->get_attr_str(u"name").to_utf8(), "P_S");
        using Settings = std::vector<std::pair<std::string, std::string>>;
        // Setting 3 is the packet size of the port the route arrives on. Setting 5 holds the
        // disabled schedule because the plan has no poll of this logger.
        EXPECT_EQ(map_settings(*element), (Settings{{"55", "12"}, {"80", "true"}, {"90", ""}, {"130", "key"},
                                                    {"6", "0"}, {"3", "512"}, {"5", disabled_collect_schedule}}));
        // Found again: that element, nothing written.
        EXPECT_EQ(first.make_network_map(root, own, root, server, hop).get_rep(), element.get_rep());
        EXPECT_EQ(map_settings(*element).size(), 7u);
        EXPECT_EQ(root->child_count(), 1u);

        ProtocolStack& usb = *second.port(K::usb);
        PelgramLink usb_hop({&far, &usb});
        SharedPtr<Tev::Xml::Element> named = second.make_network_map(root, usb, root, server, usb_hop);
        // The device's own name follows the station's after a hyphen.
        EXPECT_EQ(named->get_attr_str(u"name").to_utf8(), "P_S-L2");
        // One setting fewer than for the first logger, as no packet size was set on the USB port's
        // layer.
        EXPECT_EQ(map_settings(*named).size(), 6u);
        // Without a prefix the underscore goes as well, leaving the station's name alone.
        plan.set_model_prefix("");
        EXPECT_EQ(network_map_name(first), "S");
    }
}

TEST_F(Kv690, PollGivesItsScheduleAndActivitiesAreProposedInOrder)
{
    register_test_types();
    auto server_station = add_test_station(model, {server_computer_type});
    DeviceBase& server = *server_station->get_devices().at(0);
    DevKv690& logger = add_logger();
    // The logger is not told of a schedule directly: it finds the poll between the server and
    // itself among the activities.
    model.add_activity(SharedPtr<ActivityBase>(new ActScheduledPoll(&server, &logger)));
    Tev::Xml::Element element(u"device");
    // Called alone, this writes just the schedule. The address, key and packet size come from
    // make_network_map.
    logger.make_network_map_settings(element, server);
    const auto settings = map_settings(element);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].first, "5");
    // The schedule's text begins with its enabled flag, which a poll turns to true. The rest of it
    // is not checked here.
    EXPECT_EQ(settings[0].second.rfind("true ", 0), 0u) << settings[0].second;

    DevKv690& partner = add_logger();
    std::vector<SharedPtr<ActivityBase>> proposed;
    logger.make_default_activities(proposed, partner);
    std::vector<uint4> kinds;
    for (const auto& activity : proposed)
        kinds.push_back(activity->get_kind());
    // The partner takes no callback.
    EXPECT_EQ(kinds, (std::vector<uint4>{activity_set_variable, activity_get_variable, activity_one_way_data}));
    // A kind the two loggers already have is not proposed again, so the next round gives set
    // variable and one-way data and leaves out get variable.
    model.add_activity(logger.create_activity(partner, activity_get_variable));
    // Emptied so that the count below is that of the second call alone.
    proposed.clear();
    logger.make_default_activities(proposed, partner);
    ASSERT_FALSE(proposed.empty());
    EXPECT_EQ(proposed.front()->get_kind(), activity_set_variable);
    EXPECT_EQ(proposed.size(), 2u);
    for (uint4 kind : {1u, 2u, 3u, 4u, 5u, 7u})
        EXPECT_TRUE(logger.supports_activity(kind)) << kind;
    EXPECT_FALSE(logger.supports_activity(activity_callback));
    // Kind 5 is supported according to the loop above, yet create_activity gives null for it.
    // Support for a kind does not mean that this call can make it, so callers have to check the
    // result.
    EXPECT_FALSE(logger.create_activity(partner, 5));

    // Removing an activity the list does not hold changes nothing.
    const std::size_t held = logger.get_activities().size();
    // Created but not added to the model, so the logger's list does not hold it.
    SharedPtr<ActivityBase> stray = logger.create_activity(partner, activity_set_variable);
    logger.on_activity_removed(*stray);
    EXPECT_EQ(logger.get_activities().size(), held);
}

} // namespace
