/*
 * Checks how a host's IP settings go from text to page to stored plan: parsing, name comparison,
 * page messages and notes, and the XML and snapshot forms of an interface. The page rules are
 * tried first on bare IpEntries and IpHostAnswers values, then through ip_page_messages on
 * interfaces in a small plan, where another host can clash. An interface keeps its address as text
 * while IpEntries holds a number, with 0 for no address, so many cases turn on the step between
 * the two. Message ids are compared as whole lists, so an extra message or another order fails
 * too. No state passes from one test to the next.
 */
#include "rezevud/framework/ip_strings.h"
#include "rezevud/framework/ipv4_text.h"
#include "rezevud/framework/names.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/layer_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;

// Goes through parse_ipv4 and not ipv4_value, which would turn a mistyped address into 0 and so
// quietly test the case of no address.
uint4 ip(const char* text)
{
    return parse_ipv4(text).value();
}

TEST(Ipv4Text, DottedTextAndItsValue)
{
    struct Case {
        const char* text;
        uint4 value;
        bool parses;
    } cases[] = {
        {"192.168.0.5", 0xC0A80005, true}, {"0.0.0.0", 0, true},      {"255.255.255.255", 0xFFFFFFFF, true},
        {"", 0, false},                    {"10.1", 0, false},        {"256.1.1.1", 0, false},
        {"1.2.3.4 ", 0, false},            {"1.2.3.4.5", 0, false},   {"a.b.c.d", 0, false},
        {"1234.1.1.1", 0, false},          {"-1.2.3.4", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_ipv4(c.text).has_value(), c.parses);
        EXPECT_EQ(ipv4_value(c.text), c.value) << "no address counts as 0, never as all ones";
    }
    EXPECT_EQ(text_of(ipv4_text(0xC0A80005)), "192.168.0.5");
    EXPECT_EQ(text_of(ipv4_text(0)), "0.0.0.0");
}

TEST(Names, LetterCaseFoldsBeyondAscii)
{
    // The names are spelled as UTF-8 bytes. Where a letter such as d follows an escape the literal
    // is split in two, since C++ would otherwise read the d as one more hex digit. The × and ÷ row
    // matters because their code points, D7 and F7, lie 0x20 apart just as É and é do, so a fold
    // that merely adds 0x20 would wrongly join them.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Logger1", "LOGGER1", true},
        {"Caf\xc3\xa9", "CAF\xc3\x89", true},          // é and É
        {"\xc5\x81\xc3\xb3""d\xc5\xba", "\xc5\x82\xc3\x93""D\xc5\xb9", true},  // Łódź, łÓDŹ
        {"\xce\xa3", "\xcf\x83", true},                  // Σ and σ
        {"\xd0\x96", "\xd0\xb6", true},                  // Ж and ж
        {"Logger1", "Logger2", false},
        {"Logger", "Logger1", false},
        {"\xc3\x97", "\xc3\xb7", false},                 // × and ÷ are no letters
        {"a\xff", "A\xff", true},                        // a stray byte stands for itself
        {"a\xff", "a\xfe", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        // same_name and name_key have to agree on every pair, or a lookup by key would find other
        // clashes than a direct comparison does.
        EXPECT_EQ(same_name(StrAsc(c.a), StrAsc(c.b)), c.same) << c.a << " / " << c.b;
        // The key says the same, for maps of many names.
        EXPECT_EQ(name_key(c.a) == name_key(c.b), c.same) << c.a << " / " << c.b;
    }
}

// A server with a client on its Ethernet, and a third host, in one plan.
struct LinkedPlan {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // three station initialisers below already use the model.
    Model model;
    TestHost& server = add_host_station(model, host_logger_type, "Station1");
    TestHost& client = add_host_station(model, host_logger_type, "Station2");
    TestHost& third = add_host_station(model, host_logger_type, "Station3");
    // The body runs once all three stations are in the model, so the link can join them. The third
    // host stays unlinked, and the client keeps the name it was added with.
    LinkedPlan()
    {
        server.set_name("Logger");
        third.set_name("Other");
        link_tcp(model, client, ethernet_at, server, ethernet_at);
    }
    IpInterface& server_ethernet() { return *server.get_interfaces()[ethernet_at]; }
};

TEST(IpPageRules, TheChecksWithoutThePlan)
{
    // Each set of answers is a copy of another with one flag changed, so a difference in messages
    // between two rows with the same entries comes from that flag alone.
    IpHostAnswers with_server;
    with_server.has_tcp_server_link = true;
    IpHostAnswers no_names = with_server;
    no_names.clients_resolve_host_names = false;
    IpHostAnswers no_server;
    IpHostAnswers no_rows = no_server;
    no_rows.has_network_settings = false;
    struct Case {
        const char* what;
        const char *address, *mask, *gateway, *host_name;
        IpHostAnswers answers;
        std::vector<uint4> ip, wifi, ppp;
    } cases[] = {
        {"mask 0 with a static address", "192.168.1.10", "0.0.0.0", "192.168.1.1", "", no_server, {19}, {}, {}},
        {"gateway out of reach", "192.168.1.10", "255.255.255.0", "192.168.2.1", "", no_server, {18}, {18}, {}},
        {"no gateway for a static address", "192.168.1.10", "255.255.255.0", "0.0.0.0", "", no_server, {20}, {20}, {}},
        {"a reachable gateway", "192.168.1.10", "255.255.255.0", "192.168.1.1", "", no_server, {}, {}, {}},
        {"no address without a server", "0.0.0.0", "0.0.0.0", "0.0.0.0", "", no_server, {}, {}, {}},
        {"no address, a server, no host name", "0.0.0.0", "0.0.0.0", "0.0.0.0", "", with_server, {17}, {17}, {17}},
        {"no address, a server, a host name", "0.0.0.0", "0.0.0.0", "0.0.0.0", "logger", with_server, {}, {}, {}},
        {"clients that cannot look names up", "0.0.0.0", "0.0.0.0", "0.0.0.0", "logger", no_names, {16}, {16}, {16}},
        {"no mask rows: no mask checks on the IP page", "192.168.1.10", "255.255.255.0", "10.0.0.1", "", no_rows,
         {}, {18}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IpEntries entries{ip(c.address), ip(c.mask), ip(c.gateway), c.host_name};
        EXPECT_EQ(message_ids(check_ip_settings(entries, c.answers, IpPageKind::ip)), c.ip);
        EXPECT_EQ(message_ids(check_ip_settings(entries, c.answers, IpPageKind::wifi)), c.wifi);
        EXPECT_EQ(message_ids(check_ip_settings(entries, c.answers, IpPageKind::ppp)), c.ppp);
    }
    // A gateway left empty is said to be missing.
    const IpEntries no_gateway{ip("192.168.1.10"), ip("255.255.255.0"), 0, ""};
    const PageMessages missing = check_ip_settings(no_gateway, no_server, IpPageKind::ip);
    // Stops the test here if the count is off, because the next check reads element 0.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(text_of(missing[0].text), "The gateway address is missing: enter the address of the router this host "
                                        "reaches other networks through.");
}

TEST(IpPageRules, ClashesAnywhereInThePlanNameTheirStationAndDevice)
{
    LinkedPlan plan;
    plan.server_ethernet().set_address("192.168.1.20");
    plan.server_ethernet().set_host_name("Logger1");
    IpInterface& other_ethernet = *plan.third.get_interfaces()[ethernet_at];
    IpInterface& client_ethernet = *plan.client.get_interfaces()[ethernet_at];

    // The gateway lies in the same network as the address, so the entries raise no message of
    // their own and the clash stands alone in the list.
    IpEntries same_address{ip("192.168.1.20"), ip("255.255.255.0"), ip("192.168.1.1"), ""};
    auto messages = ip_page_messages(other_ethernet, same_address, IpPageKind::ip);
    ASSERT_EQ(message_ids(messages), std::vector<uint4>{14});
    EXPECT_EQ(text_of(messages[0].text), "The IP address is the same as that for Station1:Logger");
    // The interface itself is never a clash, nor an interface out of use.
    EXPECT_TRUE(ip_page_messages(plan.server_ethernet(), same_address, IpPageKind::ip).empty());
    plan.third.get_interfaces()[wifi_at]->set_address("10.0.0.7");
    IpEntries unused_elsewhere{ip("10.0.0.7"), ip("255.0.0.0"), ip("10.0.0.1"), ""};
    EXPECT_TRUE(ip_page_messages(client_ethernet, unused_elsewhere, IpPageKind::ip).empty());

    struct Case {
        const char* host_name;
        IpPageKind kind;
        std::vector<uint4> expected;
    } names[] = {
        {"LOGGER1", IpPageKind::ip, {15}},
        {"LOGGER1", IpPageKind::wifi, {15}},
        {"LOGGER1", IpPageKind::ppp, {}},  // the PPP page compares byte for byte
        {"Logger1", IpPageKind::ppp, {15}},
        {"", IpPageKind::ip, {}},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.host_name);
        IpEntries entries{ip("10.1.1.1"), ip("255.0.0.0"), ip("10.0.0.1"), c.host_name};
        EXPECT_EQ(message_ids(ip_page_messages(other_ethernet, entries, c.kind)), c.expected);
    }
    // The PPP page refuses an address another host uses, as the others do.
    IpEntries taken{ip("192.168.1.20"), 0, 0, ""};
    EXPECT_EQ(message_ids(ip_page_messages(other_ethernet, taken, IpPageKind::ppp)), std::vector<uint4>{14});
    // Address 0 never clashes.
    plan.third.get_interfaces()[ethernet_at]->set_address("");
    // Asks find_ip_clashes directly, so the answer is about clashes alone. The host name "other"
    // equals the third host's device name apart from letter case, and the empty result shows that
    // device names are not taken for host names.
    IpEntries none{0, 0, 0, "other"};
    EXPECT_TRUE(find_ip_clashes(plan.model, client_ethernet, none, IpPageKind::ip).empty());
}

TEST(IpPageRules, TheMessagesComeInPageOrder)
{
    LinkedPlan plan;
    plan.client.get_interfaces()[ethernet_at]->set_address("192.168.1.10");
    IpEntries entries{0, 0, 0, ""};
    entries.address = 0;
    EXPECT_EQ(message_ids(ip_page_messages(plan.server_ethernet(), entries, IpPageKind::ip)), std::vector<uint4>{17});
    entries = IpEntries{ip("192.168.1.10"), 0, 0, ""};
    EXPECT_EQ(message_ids(ip_page_messages(plan.server_ethernet(), entries, IpPageKind::ip)), (std::vector<uint4>{14, 19}));
}

// What a host others connect to is called by, said plainly on its page:
// the host name when there is one and every connecting device looks names
// up, else the address.
TEST(IpPageRules, ThePageSaysWhichAddressConnectingDevicesAreGiven)
{
    IpHostAnswers with_server;
    with_server.has_tcp_server_link = true;
    IpHostAnswers no_names = with_server;
    no_names.clients_resolve_host_names = false;
    const IpHostAnswers no_server;
    // An empty note means that the page says nothing, which holds both when there is nothing to
    // give out and when no device connects.
    const struct {
        const char* what;
        const char* host_name;
        const char* address;
        IpHostAnswers answers;
        const char* note;
    } cases[] = {
        {"both: the host name wins", "vm", "192.168.1.5", with_server,
         "Devices that connect to this host are given its host name \"vm\", not 192.168.1.5: a host name is used "
         "when there is one. Clear the host name to have them use 192.168.1.5."},
        {"the host name alone", "vm", "0.0.0.0", with_server,
         "Devices that connect to this host are given its host name \"vm\"."},
        {"the address alone", "", "192.168.1.5", with_server,
         "Devices that connect to this host are given the IP address 192.168.1.5."},
        {"a device that cannot look names up", "vm", "192.168.1.5", no_names,
         "Devices that connect to this host are given the IP address 192.168.1.5: one of them cannot look up the "
         "host name \"vm\"."},
        {"neither", "", "0.0.0.0", with_server, ""},
        {"nobody connects", "vm", "192.168.1.5", no_server, ""},
    };
    for (const auto& c : cases) {
        const IpEntries entries{ip(c.address), 0, 0, c.host_name};
        EXPECT_EQ(text_of(ip_connect_note(entries, c.answers)), c.note) << c.what;
    }
}

TEST(IpPageRules, MaskAndGatewayEnableUnlessDhcpIsInUse)
{
    // DHCP counts as in use only when the address is 0 and the host is able to use it, so either a
    // real address or a host without DHCP keeps the fields enabled.
    EXPECT_FALSE(ip_enabling(0, true));
    EXPECT_TRUE(ip_enabling(ip("10.0.0.1"), true));
    EXPECT_TRUE(ip_enabling(0, false)) << "a host that cannot use DHCP keeps them with 0.0.0.0";
    Model model;
    TestHost& link = add_host_station(model, host_link_type, "Station1");
    TestHost& logger = add_host_station(model, host_logger_type, "Station2");
    const IpInterface& link_ethernet = *link.get_interfaces()[0];
    const IpInterface& logger_ethernet = *logger.get_interfaces()[0];
    // Expected texts are fetched by number from the same string section, so rewording a text does
    // not break the test, but picking another entry for a host type does.
    EXPECT_EQ(text_of(link_ethernet.get_address_help()), text_of(text(section_ip_interface, 7)));
    EXPECT_EQ(text_of(logger_ethernet.get_address_help()), text_of(text(section_ip_interface, 6)));
    EXPECT_EQ(text_of(link_ethernet.get_gateway_help()), text_of(text(section_ip_interface, 13)));
}

TEST(IpInterfaceXml, WritesEveryAttributeAndReadsBackWithoutTheName)
{
    auto host = SharedPtr<TestHost>(new TestHost(host_link_type, 1));
    IpInterface& ethernet = *host->get_interfaces()[0];
    Xml::Element element(u"interface");
    ethernet.write_xml(element);
    EXPECT_EQ(element_text(element),
              "<interface address=\"\" gateway=\"\" host-name=\"\" name=\"Ethernet\" net-mask=\"\" />");
    // The stored element differs from the interface in three ways at once: another name, an
    // address that does not parse, and no gateway.
    auto stored = element_from_text("<interface name=\"Other\" address=\"not an address\" host-name=\"h\" "
                                    "net-mask=\"255.0.0.0\"/>");
    ethernet.read_xml(*stored);
    EXPECT_EQ(text_of(ethernet.get_name()), "Ethernet");
    EXPECT_EQ(ethernet.get_address_value(), 0u) << "text that is no address counts as none";
    EXPECT_EQ(text_of(ethernet.get_address()), "not an address") << "and is kept as it was";
    EXPECT_EQ(text_of(ethernet.get_host_name()), "h");
    EXPECT_EQ(text_of(ethernet.get_gateway()), "") << "absent";
    EXPECT_FALSE(stored->has_attr(u"gateway")) << "reading adds nothing";
}

TEST(IpInterfaceSnapshots, OnlyAnEditIsAChange)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    IpInterface& ethernet = *logger.get_interfaces()[ethernet_at];
    ethernet.set_host_name("Logger1");
    Xml::Element current(u"properties");
    ethernet.write_properties(current);
    struct Case {
        const char* what;
        const char *host_name, *address, *mask, *gateway;
        bool changes;
    } cases[] = {
        {"the page unchanged: an empty address saved as 0.0.0.0", "Logger1", "0.0.0.0", "0.0.0.0", "0.0.0.0", false},
        {"a new address", "Logger1", "10.0.0.2", "0.0.0.0", "0.0.0.0", true},
        {"letter case of the host name is an edit", "LOGGER1", "0.0.0.0", "0.0.0.0", "0.0.0.0", true},
        {"a new gateway", "Logger1", "0.0.0.0", "0.0.0.0", "10.0.0.1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Xml::Element edited(u"properties");
        // set_attr_str takes the value first and the attribute name second.
        edited.set_attr_str(c.host_name, u"host-name");
        edited.set_attr_str(c.address, u"address");
        edited.set_attr_str(c.mask, u"net-mask");
        edited.set_attr_str(c.gateway, u"gateway");
        EXPECT_EQ(ethernet.snapshot_changes(current, edited), c.changes);
    }
    // The page's own save of what it loaded is no edit either.
    Xml::Element saved(u"properties");
    write_ip_entries(saved, ip_entries_from(current), true);
    EXPECT_EQ(text_of(attribute_text(saved, u"address")), "0.0.0.0");
    EXPECT_FALSE(ethernet.snapshot_changes(current, saved));
    // The page writes no mask rows for a host without them: unwritten values
    // are not compared.
    Xml::Element partial(u"properties");
    partial.set_attr_str("Logger1", u"host-name");
    partial.set_attr_str("0.0.0.0", u"address");
    EXPECT_FALSE(ethernet.snapshot_changes(current, partial));
    // Other owners compare exactly over what the page wrote.
    Xml::Element notes_now(u"properties");
    notes_now.add_child(SharedPtr<Xml::Element>::make(StrUni(u"notes"), StrUni(u"a")));
    Xml::Element notes_edited(u"properties");
    notes_edited.add_child(SharedPtr<Xml::Element>::make(StrUni(u"notes"), StrUni(u"A")));
    // The base class has no notion of equal values in different spelling, so a single letter from
    // a to A is a change.
    EXPECT_TRUE(PropertyOwnerBase().snapshot_changes(notes_now, notes_edited));
    EXPECT_FALSE(PropertyOwnerBase().snapshot_changes(notes_now, notes_now));
}

TEST(IpInterfaceSnapshots, ReadingBackMarksTheHost)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    IpInterface& ethernet = *logger.get_interfaces()[ethernet_at];
    // Puts the mark down first, so that the last check depends on read_properties and not on a
    // mark left from building the plan.
    logger.mark_changed(false, false);
    Xml::Element snapshot(u"properties");
    snapshot.set_attr_str("10.0.0.3", u"address");
    ethernet.read_properties(snapshot);
    EXPECT_EQ(text_of(ethernet.get_address()), "10.0.0.3");
    EXPECT_EQ(text_of(ethernet.get_host_name()), "") << "absent values read as empty";
    EXPECT_TRUE(logger.is_changed());
}

} // namespace
