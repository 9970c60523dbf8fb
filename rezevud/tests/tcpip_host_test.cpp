/*
 * Checks a TCP/IP host's interfaces in XML, older layouts included, then its address and name
 * queries, its snapshot, and the titles, rules and messages of its pages. Hosts from bare_host
 * belong to no plan and serve the XML tests and the cases without a station. The others are
 * stations of a Model, where link_tcp puts an interface in use, and being in use decides whether
 * its address, name and page count. The last test registers page makers that only record requests,
 * to see which pages a list of owners asks for.
 */
#include "rezevud/framework/plan_elements.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/layer_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;

// The interfaces' (address, host name, mask, gateway) in order.
std::vector<std::string> interface_values(const TcpIpHost& host)
{
    std::vector<std::string> out;
    for (const auto& iface : host.get_interfaces())
        out.push_back(text_of(iface->get_name()) + "=" + text_of(iface->get_address()) + "," +
                      text_of(iface->get_host_name()) + "," + text_of(iface->get_net_mask()) + "," +
                      text_of(iface->get_gateway()));
    return out;
}

// A host of the test types outside any plan.
SharedPtr<TestHost> bare_host(uint4 type)
{
    // Done on each call, so a test that uses a bare host does not depend on another test having
    // run before it.
    register_host_test_types();
    return SharedPtr<TestHost>(new TestHost(type, 7));
}

TEST(TcpIpHostXml, InterfacesAreTheDeviceElementsFirstChildInOrder)
{
    auto host = bare_host(host_link_type);
    host->add_interface("Second");
    host->get_interfaces()[0]->set_address("10.0.0.1");
    Xml::Element device(u"device");
    host->write_xml(device);
    // Stops the test if there is no child, because the next line dereferences the first one.
    ASSERT_TRUE(device.has_children());
    // The iterator yields a pointer to the child, hence the two stars. Taking the first child, not
    // searching by name, is what pins its position in the device element.
    const Xml::Element& first = **device.begin();
    EXPECT_EQ(first.get_name().to_utf8(), StrAsc("tcpip-host"));
    ASSERT_EQ(first.child_count(), 1u);
    const Xml::Element& list = **first.begin();
    EXPECT_EQ(list.get_name().to_utf8(), StrAsc("interfaces"));
    std::vector<std::string> names;
    for (const auto& child : list)
        names.push_back(text_of(child->get_name().to_utf8()) + ":" + text_of(attribute_text(*child, u"name")));
    EXPECT_EQ(names, (std::vector<std::string>{"interface:Ethernet", "interface:Second"}));
    // Unset values are written as empty attributes, not left out, and the attributes come in
    // alphabetical order.
    EXPECT_EQ(element_text(**list.begin()),
              "<interface address=\"10.0.0.1\" gateway=\"\" host-name=\"\" name=\"Ethernet\" net-mask=\"\" />");
}

TEST(TcpIpHostXml, AHostWithoutInterfacesStillWritesTheList)
{
    // Derives from TcpIpHost directly and adds no interface. The overrides give fixed or empty
    // answers, which is enough for writing the XML.
    struct Bare : TcpIpHost {
        Bare() : TcpIpHost(1, 1) {}
        bool is_pelgram_device() const override { return false; }
        StrAsc get_tcp_member_name(const TcpStackMember&) const override { return StrAsc(); }
        void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>&) override {}
    } host;
    Xml::Element device(u"device");
    host.write_xml(device);
    ASSERT_TRUE(device.has_children());
    EXPECT_EQ(element_text(**device.begin()), "<tcpip-host><interfaces /></tcpip-host>");
}

TEST(TcpIpHostXml, ChildrenGoToTheInterfaceTheyNameAndOlderPlansStillRead)
{
    struct Case {
        const char* name;
        const char* host_element;
        std::vector<std::string> expected;
    } cases[] = {
        {"names match letter case aside",
         "<tcpip-host><interfaces><interface name=\"ETHERNET\" address=\"10.1.1.1\" host-name=\"link\"/>"
         "</interfaces></tcpip-host>",
         {"Ethernet=10.1.1.1,link,,"}},
        {"an unknown name changes nothing",
         "<tcpip-host><interfaces><interface name=\"Serial\" address=\"10.1.1.1\"/></interfaces></tcpip-host>",
         {"Ethernet=1.1.1.1,old,2.2.2.2,3.3.3.3"}},
        {"older layout without a gateway: address and host name only",
         "<tcpip-host ip-address=\"10.2.2.2\" host-name=\"older\" network-mask=\"255.0.0.0\"/>",
         {"Ethernet=10.2.2.2,older,2.2.2.2,3.3.3.3"}},
        {"older layout with a gateway: mask and gateway too",
         "<tcpip-host ip-address=\"10.2.2.2\" host-name=\"older\" network-mask=\"255.0.0.0\" "
         "gateway-address=\"10.0.0.1\"/>",
         {"Ethernet=10.2.2.2,older,255.0.0.0,10.0.0.1"}},
        {"no host element keeps everything", "", {"Ethernet=1.1.1.1,old,2.2.2.2,3.3.3.3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = bare_host(host_link_type);
        IpInterface& ethernet = *host->get_interfaces()[0];
        // Four different starting values, so the expected string shows for each field whether it
        // was read or left alone.
        ethernet.set_address("1.1.1.1");
        ethernet.set_host_name("old");
        ethernet.set_net_mask("2.2.2.2");
        ethernet.set_gateway("3.3.3.3");
        auto device = element_from_text(std::string("<device name=\"L\">") + c.host_element + "</device>");
        host->read_xml(*device);
        EXPECT_EQ(interface_values(*host), c.expected);
    }
}

TEST(TcpIpHostXml, OlderPppValuesGoToEveryPppInterfaceOnly)
{
    auto host = bare_host(host_logger_type);
    auto device = element_from_text(
        "<device name=\"L\" pelgram-address=\"5\"><tcpip-host ip-address=\"10.0.0.9\" ppp-user-name=\"u\" "
        "ppp-password=\"pw\" ppp-dial=\"ATD123\" ppp-response=\"OK\"/></device>");
    host->read_xml(*device);
    const PPPInterface& ppp = *host->ppp();
    EXPECT_EQ(text_of(ppp.get_user_name()), "u");
    EXPECT_EQ(text_of(ppp.get_password()), "pw");
    EXPECT_EQ(text_of(ppp.get_dial()), "ATD123");
    EXPECT_EQ(text_of(ppp.get_response()), "OK");
    // The address went to the first interface; the others keep theirs.
    EXPECT_EQ(text_of(host->get_interfaces()[0]->get_address()), "10.0.0.9");
    EXPECT_EQ(text_of(ppp.get_address()), "");
    // The Wifi interface must take nothing from the PPP attributes, though it belongs to the same
    // host element.
    EXPECT_EQ(text_of(host->wifi()->get_ssid()), "");
}

TEST(TcpIpHostQueries, AddressesAndNamesCountOnlyInterfacesInUse)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    TestHost& other = add_host_station(model, host_logger_type, "Station2");
    IpInterface& ethernet = *logger.get_interfaces()[ethernet_at];
    IpInterface& wifi = *logger.get_interfaces()[wifi_at];
    ethernet.set_address("192.168.0.5");
    ethernet.set_host_name("Logger1");
    wifi.set_host_name("");

    // Not linked yet: nothing counts.
    EXPECT_FALSE(logger.is_address_used(0xC0A80005, nullptr));
    EXPECT_FALSE(logger.is_host_name_used("Logger1", nullptr));
    EXPECT_EQ(text_of(logger.get_address()), "");

    // Makes Station1 a server on its Ethernet interface, which is thereby in use. Its Wifi
    // interface stays out of use.
    link_tcp(model, other, ethernet_at, logger, ethernet_at);
    struct Case {
        const char* what;
        bool answer;
        bool expected;
    } cases[] = {
        {"the address in use", logger.is_address_used(0xC0A80005, nullptr), true},
        {"never against the interface asked about", logger.is_address_used(0xC0A80005, &ethernet), false},
        {"0 never clashes", logger.is_address_used(0, nullptr), false},
        {"host names letter case aside", logger.is_host_name_used("LOGGER1", &wifi), true},
        {"the byte-exact rule", logger.uses_host_name("LOGGER1", &wifi), false},
        {"the byte-exact rule on an equal name", logger.uses_host_name("Logger1", &wifi), true},
        {"empty names never match", logger.is_host_name_used("", nullptr), false},
        {"a server link", logger.has_tcp_server_link(), true},
        {"the client has none", other.has_tcp_server_link(), false},
        {"its clients resolve names", logger.clients_resolve_host_names(), true},
        {"no server links resolve too", other.clients_resolve_host_names(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.what;
    EXPECT_EQ(text_of(logger.get_address()), "192.168.0.5");
}

TEST(TcpIpHostQueries, TheFirstAddressSkipsAnInterfaceInUseWithoutOne)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    TestHost& first_client = add_host_station(model, host_logger_type, "Station2");
    TestHost& second_client = add_host_station(model, host_logger_type, "Station3");
    link_tcp(model, first_client, ethernet_at, logger, ethernet_at);
    // The two indexes are independent: this client calls from its Ethernet interface while the
    // logger is called on Wifi. It needs a station of its own, as the first client's station is
    // already linked to the logger's.
    link_tcp(model, second_client, ethernet_at, logger, wifi_at);
    // Ethernet is in use without an address, Wifi in use with one, and the cellular interface has
    // an address but no link. Only Wifi meets both conditions, although it is not the first
    // interface.
    logger.get_interfaces()[wifi_at]->set_address("10.9.9.9");
    logger.get_interfaces()[cell_at]->set_address("10.1.1.1");
    EXPECT_EQ(text_of(logger.get_address()), "10.9.9.9") << "the cellular interface is not in use";
}

TEST(TcpIpHostQueries, AClientThatCannotLookUpNamesMakesTheAddressRequired)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    TestHost& link = add_host_station(model, host_link_type, "Station2");
    // Puts the logger's Ethernet interface in use by a host that cannot look up names. That is why
    // the entries below, with a host name and no address, draw a message.
    link_tcp(model, link, 0, logger, ethernet_at);
    EXPECT_FALSE(logger.clients_resolve_host_names());
    IpEntries entries;
    entries.host_name = "logger.example";
    auto messages = ip_page_messages(*logger.get_interfaces()[ethernet_at], entries, IpPageKind::ip);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 16u);
}

TEST(TcpIpHostProperties, TheInterfacesInUseComeFirstAmongTheOwners)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    TestHost& client = add_host_station(model, host_logger_type, "Station2");
    // With no link the host falls back to its Pelgram page. The link made next moves it to the
    // host page.
    EXPECT_EQ(logger.offered_page(), TcpIpHost::Page::pelgram) << "the IP side is not in use";
    link_tcp(model, client, ethernet_at, logger, wifi_at);
    EXPECT_EQ(logger.offered_page(), TcpIpHost::Page::host);
    std::vector<PropertyOwnerBase*> owners;
    logger.get_property_owners(owners);
    // Stops here if the list is too short, since the next checks index its first two entries.
    ASSERT_GE(owners.size(), 2u);
    EXPECT_EQ(owners[0], logger.get_interfaces()[wifi_at].get());
    EXPECT_EQ(owners[1], &logger);
    // The count and the list are obtained by separate calls and have to agree, so a change to what
    // is listed must reach both.
    EXPECT_EQ(logger.count_property_owners(), uint4(owners.size()));
}

TEST(TcpIpHostProperties, TheSnapshotCarriesTheKeyInClearAndReadsBack)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    logger.set_pelgram_encryption_key("k3y");
    logger.set_security_codes(5, 7, 0);
    Xml::Element snapshot(u"properties");
    logger.write_properties(snapshot);
    EXPECT_EQ(text_of(attribute_text(snapshot, u"pelgram-encryption-key")), "k3y");
    // Edits the element the host has just written and gives it back, the same round trip a page
    // makes when it is saved.
    snapshot.set_attr_str("n3w", u"pelgram-encryption-key");
    snapshot.set_attr_uint2(9, u"security-code3");
    logger.read_properties(snapshot);
    EXPECT_EQ(text_of(logger.get_pelgram_encryption_key()), "n3w");
    // Codes are numbered from 1. The third was set to 0 above, so the 9 can only have come from
    // the snapshot.
    EXPECT_EQ(logger.get_security_code(3), 9);

    // A host of no station, or without Pelgram settings, takes none.
    auto lone = bare_host(host_logger_type);
    // Shared by both hosts below. The first must write nothing, so the element is still empty when
    // the second is tried.
    Xml::Element empty(u"properties");
    lone->write_properties(empty);
    EXPECT_EQ(element_text(empty), "<properties />");
    auto link = bare_host(host_link_type);
    link->write_properties(empty);
    EXPECT_EQ(element_text(empty), "<properties />");
}

TEST(HostPageRules, TitlesAndRowsOfTheHostsPages)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    TestHost& link = add_host_station(model, host_link_type, "Station2");
    logger.set_name("Logger");
    link.set_name("Link");
    // The cellular title is fixed, while the other interfaces name their station and device. The
    // server titles name the interface alone, so the logger and the link host give the same text.
    struct Case {
        StrAsc title;
        const char* expected;
    } cases[] = {
        {host_page_title(logger), "TCP/IP Host Station1:Logger"},
        {logger.get_interfaces()[ethernet_at]->get_page_title(), "Ethernet Station1:Logger"},
        {logger.get_interfaces()[wifi_at]->get_page_title(), "Wifi Station1:Logger"},
        {logger.get_interfaces()[ppp_at]->get_page_title(), "PPP Station1:Logger"},
        {logger.get_interfaces()[cell_at]->get_page_title(), "CELL Interface"},
        {tcp_server_page_title(logger.tcp_of(server_port_base)), "Ethernet TCP Server"},
        {tcp_server_page_title(link.tcp_of(server_port_base)), "Ethernet TCP Server"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(c.title), c.expected);
    HostPageRows rows = host_page_rows(logger);
    EXPECT_TRUE(rows.address && rows.key && rows.codes);
    rows = host_page_rows(link);
    // Joined by "or" inside a negative check, so a single row left on fails it, just as a single
    // row left off fails the check on the logger.
    EXPECT_FALSE(rows.address || rows.key || rows.codes);
    // The required-address text follows what the host's clients can do.
    link_tcp(model, link, 0, logger, ethernet_at);
    // The logger is now called by a host that cannot look up names, so a host name alone will not
    // do. The link host is called by nobody, so either value is enough for it.
    EXPECT_EQ(text_of(logger.get_interfaces()[ethernet_at]->get_address_required_text()),
              "The IP address must be entered");
    EXPECT_EQ(text_of(link.get_interfaces()[0]->get_address_required_text()),
              "The IP address, host name, or both must be entered");
}

TEST(HostPageRules, SecurityCodesEnableByTheirOwnRules)
{
    // Code 2 is enabled by a nonzero code 1 on both pages, so the host2 column serves for both.
    // Code 3 needs a nonzero code 2 on the host page, and a nonzero code 1 as well on the Pelgram
    // page. With 5 and 0, for example, code 2 can be entered but code 3 cannot on either page.
    struct Case {
        uint2 code1, code2;
        bool host2, host3, pelgram3;
    } cases[] = {
        {0, 0, false, false, false},
        {5, 0, true, false, false},
        {5, 7, true, true, true},
        // Code 1 back to 0: the host page leaves code 3 enabled, the Pelgram
        // page disables it.
        {0, 7, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code1) + "," + std::to_string(c.code2));
        CodeEnabling host = host_code_enabling(c.code1, c.code2);
        CodeEnabling pelgram = pelgram_code_enabling(c.code1, c.code2);
        EXPECT_EQ(host.code2, c.host2);
        EXPECT_EQ(host.code3, c.host3);
        EXPECT_EQ(pelgram.code2, c.host2);
        EXPECT_EQ(pelgram.code3, c.pelgram3);
    }
}

TEST(HostPageRules, APelgramAddressInUseElsewhereNamesItsDevice)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    TestHost& other = add_host_station(model, host_logger_type, "Station2");
    // The message quotes the other device as Station2:Logger2, so its name has to be set before
    // the check.
    other.set_name("Logger2");
    EXPECT_TRUE(host_page_messages(logger, logger.get_pelgram_address(), false).empty()) << "its own address";
    auto taken = host_page_messages(logger, other.get_pelgram_address(), false);
    ASSERT_EQ(message_ids(taken), std::vector<uint4>{15});
    EXPECT_EQ(text_of(taken[0].text), "The Pelgram address is the same as that used by Station2:Logger2");
    // With the third argument true, message 16 comes even for the host's own address. When the
    // address is also taken it follows 15 and does not replace it, and the vectors are compared in
    // order.
    EXPECT_EQ(message_ids(host_page_messages(logger, logger.get_pelgram_address(), true)), std::vector<uint4>{16});
    EXPECT_EQ(message_ids(host_page_messages(logger, other.get_pelgram_address(), true)), (std::vector<uint4>{15, 16}));
    auto link = bare_host(host_link_type);
    // The same argument gives nothing here, because a host without Pelgram settings is passed over
    // before either rule applies.
    EXPECT_TRUE(host_page_messages(*link, 3, true).empty()) << "no Pelgram settings";
}

// The kinds and titles of the pages that a host's property owners ask for.
std::vector<std::string> asked_pages(std::vector<PropertyOwnerBase*> owners)
{
    // Runs the real page making with makers that write down the request's kind and title and
    // return null, so no page is built. The result lists the requests in the order they were made.
    std::vector<std::string> asked;
    for (PageKind kind : {PageKind::tcpip_host, PageKind::tcp_server, PageKind::ip_interface, PageKind::wifi,
                          PageKind::gx800, PageKind::ppp, PageKind::pelgram})
        register_page_maker(kind, [&asked](const PageRequest& request) -> PageHost* {
            asked.push_back(std::to_string(int(request.kind)) + " " + request.title.c_str());
            return nullptr;
        });
    make_owner_pages(owners, nullptr, nullptr);
    // The makers hold a reference to the local list, so they must be cleared before it goes out of
    // scope. A later request would otherwise write to a list that no longer exists.
    clear_page_makers();
    return asked;
}

// Builds the text the recording maker writes, the kind's number, a space and the title, so the two
// formats have to change together.
std::string page_named(PageKind kind, const char* title) { return std::to_string(int(kind)) + " " + title; }

TEST(HostPages, AHostItsInterfacesInUseAndItsServerEachAskForTheirPageOnce)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "North");
    logger.set_name("Logger");
    // One client station a server (a second one on the Ethernet); the
    // model links two stations once.
    const char* client_names[] = {"South", "West", "Hill", "Dale", "Ford"};
    std::vector<TestHost*> clients;
    for (const char* name : client_names)
        clients.push_back(&add_host_station(model, host_logger_type, name));
    std::size_t next = 0;
    // The five indexes pair up with the five clients in order, so South and West share the
    // Ethernet interface. Each client calls from the same kind of interface as the one it calls.
    for (std::size_t at : {ethernet_at, ethernet_at, wifi_at, ppp_at, cell_at})
        ASSERT_TRUE(link_tcp(model, *clients[next++], at, logger, at));
    TestHost& remote = *clients.front();

    std::vector<PropertyOwnerBase*> owners;
    // Five links over four interfaces give four interface pages, then the host's page, then four
    // server pages, because South and West are clients of the same Ethernet server.
    logger.get_property_owners(owners);
    // The Ethernet server is listed once a link and asks once.
    EXPECT_EQ(asked_pages(owners), (std::vector<std::string>{
                                       page_named(PageKind::ip_interface, "Ethernet North:Logger"),
                                       page_named(PageKind::wifi, "Wifi North:Logger"),
                                       page_named(PageKind::ppp, "PPP North:Logger"),
                                       page_named(PageKind::gx800, "CELL Interface"),
                                       page_named(PageKind::tcpip_host, "TCP/IP Host North:Logger"),
                                       page_named(PageKind::tcp_server, "Ethernet TCP Server"),
                                       page_named(PageKind::tcp_server, "Wifi TCP Server"),
                                       page_named(PageKind::tcp_server, "PPP TCP Server"),
                                       page_named(PageKind::tcp_server, "GX800 Series TCP Server"),
                                   }));
    // A client layer has no page; an interface out of use and a host whose
    // IP side is out of use ask for none (the host: its Pelgram page).
    TestHost& idle = add_host_station(model, host_logger_type, "East");
    idle.set_name("Idle");
    // Adding the interface's index to client_port_base picks the client layer of that interface,
    // here South's on Ethernet. Four owners go in and one request comes out, and the Pelgram
    // page's title is the device name without its station.
    EXPECT_EQ(asked_pages({&remote.tcp_of(client_port_base + int4(ethernet_at)), idle.wifi(), idle.cell(), &idle}),
              std::vector<std::string>{page_named(PageKind::pelgram, "Idle")});
}

} // namespace
