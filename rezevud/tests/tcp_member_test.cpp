/*
 * Checks how TCP server and client layers join, count their links, form the address a caller is
 * given, and pass through XML and the server page's snapshot. The tests on Pair use hosts outside
 * a plan and call on_join and on_unjoin by hand, one side at a time. The tests with a Model link
 * stations through link_tcp, because the address rules, warnings and client rows depend on the
 * station names and on which callers a server has. Expected texts are compared whole, so a change
 * of wording in a warning has to be made here too.
 */
#include "rezevud/framework/plan_elements.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/layer_fixtures.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;

// Two hosts outside a plan, a server and a client on their Ethernet.
struct Pair {
    SharedPtr<TestHost> server_host{new TestHost(host_logger_type, 1)};
    SharedPtr<TestHost> client_host{new TestHost(host_logger_type, 2)};
    // These references point into the hosts above, so the hosts must be declared first and the
    // Pair must outlive any use of the layers.
    TcpStackMember& server = server_host->tcp_of(server_port_base);
    TcpStackMember& client = client_host->tcp_of(client_port_base);
};

TEST(TcpMember, AJoinGivesTheClientThePortAndSharesOnePassword)
{
    // An empty password is filled from the other side, whichever side that is. When both are set,
    // as in the one/two row, neither is overwritten and the two layers go on holding different
    // passwords.
    struct Case {
        const char* server_password;
        const char* client_password;
        const char* server_after;
        const char* client_after;
    } cases[] = {
        {"secret", "", "secret", "secret"},
        {"", "mine", "mine", "mine"},
        {"one", "two", "one", "two"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server_password) + "/" + c.client_password);
        Pair pair;
        pair.server.set_password(c.server_password);
        pair.client.set_password(c.client_password);
        pair.client.set_should_keep_link(false);
        // An unjoined client holds 6000 and the server 6785, so the check after the joins shows
        // that the port passes from server to client and not the other way.
        EXPECT_EQ(pair.client.get_port(), 6000);
        pair.client.on_join(&pair.server);
        pair.server.on_join(&pair.client);
        EXPECT_EQ(pair.client.get_port(), 6785);
        EXPECT_EQ(text_of(pair.server.get_password()), c.server_after);
        EXPECT_EQ(text_of(pair.client.get_password()), c.client_after);
        // The side that joined first hands its keep flag on.
        EXPECT_FALSE(pair.server.get_should_keep_link());
        EXPECT_EQ(pair.server.get_join_count(), 1u);
        EXPECT_EQ(pair.client.get_join_count(), 1u);
        // The interface keeps a link count of its own beside the layer's join count, so both are
        // checked.
        EXPECT_EQ(pair.server.get_interface()->get_link_count(), 1u);
    }
}

TEST(TcpMember, OnlyAServerAndAClientJoinAndARefusedJoinChangesNeitherSide)
{
    Pair pair;
    SharedPtr<TestHost> third(new TestHost(host_logger_type, 3));
    TcpStackMember& other_server = third->tcp_of(server_port_base);
    TcpStackMember& other_client = third->tcp_of(client_port_base);
    auto bare = make_bare_device(9);
    // A layer that is neither server nor client. It is refused for its kind, while other_server
    // and other_client are refused for having the same role as the layer that asks.
    TestLayer serial(bare.get(), "rs232", 1);
    EXPECT_TRUE(pair.client.is_compatible(pair.server));
    EXPECT_TRUE(pair.server.is_compatible(pair.client));
    EXPECT_FALSE(pair.server.is_compatible(other_server));
    EXPECT_FALSE(pair.client.is_compatible(other_client));
    EXPECT_FALSE(pair.client.is_compatible(serial));

    pair.server.set_password("s");
    // The casts give all three entries one pointer type, without which the braced list has no type
    // to be deduced. The null entry covers a join with no partner, which must be ignored in the
    // same way.
    for (ProtocolStackMember* partner : {static_cast<ProtocolStackMember*>(&other_server),
                                         static_cast<ProtocolStackMember*>(&serial), (ProtocolStackMember*)nullptr}) {
        pair.server.on_join(partner);
        EXPECT_EQ(pair.server.get_join_count(), 0u);
        EXPECT_EQ(pair.server.get_interface()->get_link_count(), 0u);
    }
    pair.client.on_join(&other_client);
    EXPECT_EQ(pair.client.get_port(), 6000);
    EXPECT_EQ(other_client.get_port(), 6000);
    // The server held the password "s" when other_server was offered to it, so an empty password
    // here shows that nothing was copied before the refusal.
    EXPECT_EQ(text_of(other_server.get_password()), "");
    EXPECT_EQ(pair.client.get_join_count(), 0u);
}

TEST(TcpMember, CapacityLinksInUseAndLeaving)
{
    Pair pair;
    SharedPtr<TestHost> second(new TestHost(host_logger_type, 3));
    TcpStackMember& second_client = second->tcp_of(client_port_base);
    EXPECT_EQ(pair.server.get_max_joins(), 20u);
    EXPECT_EQ(pair.client.get_max_joins(), 1u);
    EXPECT_EQ(pair.server.get_response_time(), 5000u);
    // Both sides of each link are told, so the server ends with 2 joins and its interface with 2
    // links.
    for (TcpStackMember* client : {&pair.client, &second_client}) {
        client->on_join(&pair.server);
        pair.server.on_join(client);
    }
    IpInterface& iface = *pair.server.get_interface();
    EXPECT_EQ(pair.server.get_join_count(), 2u);
    EXPECT_EQ(iface.get_link_count(), 2u);
    pair.server.on_unjoin(&pair.client);
    EXPECT_EQ(pair.server.get_join_count(), 1u);
    EXPECT_EQ(iface.get_link_count(), 1u);
    // A repeat must not take off another link: an unchecked decrement would bring the interface to
    // 0 while second_client is still joined.
    pair.server.on_unjoin(&pair.client);
    EXPECT_EQ(iface.get_link_count(), 1u) << "leaving an unlinked member changes nothing";
    EXPECT_EQ(pair.server.get_links(), (std::vector<TcpStackMember*>{&second_client}));
    // The count never falls below 0.
    iface.remove_link();
    // The single link left is gone after the first call, so this second one meets a count of 0.
    iface.remove_link();
    EXPECT_EQ(iface.get_link_count(), 0u);
    EXPECT_FALSE(iface.has_properties());
}

TEST(TcpMember, TheAddressTextWithAndWithoutPort)
{
    Pair pair;
    IpInterface& server_iface = *pair.server.get_interface();
    server_iface.set_host_name("logger.example");
    server_iface.set_address("192.168.0.5");
    EXPECT_EQ(text_of(pair.client.format_address(true)), "") << "a client without links";
    pair.client.on_join(&pair.server);
    pair.server.on_join(&pair.client);
    EXPECT_EQ(text_of(pair.client.format_address(true)), "logger.example:6785");
    EXPECT_EQ(text_of(pair.client.format_address(false)), "logger.example");
    EXPECT_EQ(text_of(pair.server.format_address(true)), "logger.example:6785");
    // Both values have to be cleared for an empty result, because the IP address is given when the
    // host name alone is missing.
    server_iface.set_host_name("");
    server_iface.set_address("");
    EXPECT_EQ(text_of(pair.server.format_address(true)), "") << "no colon without an address";
    EXPECT_FALSE(pair.server.has_connect_address());
}

// Every device that calls a server is given the address its host's IP page
// says it gives: the host name while every caller looks names up, else the
// IP address; and a caller given none is told why, in its warnings and
// when its settings are made.
TEST(TcpMember, CallersAreGivenTheAddressTheServersPageStates)
{
    register_host_test_types();
    struct AddressRow {
        const char* what;
        const char* host_name;
        const char* address;
        bool link_calls_too;   // a caller that cannot look names up
        const char* given;     // "" for none
        const char* reason;    // the warning then, said of the first caller
    } const rows[] = {
        {"name and address, callers resolve", "vm", "203.0.113.5", false, "vm:6785", ""},
        {"name and address, one caller cannot resolve", "vm", "203.0.113.5", true, "203.0.113.5:6785", ""},
        {"address alone", "", "203.0.113.5", true, "203.0.113.5:6785", ""},
        {"name alone, callers resolve", "vm", "", false, "vm:6785", ""},
        {"name alone, one caller cannot resolve", "vm", "", true, "",
         "Dale:Logger calls Office:Server over TCP/IP, but Office:Server has no address to be given: a device that "
         "calls it cannot look up its host name \"vm\", so give Office:Server an IP address (its station's "
         "properties)"},
        {"neither", "", "0.0.0.0", false, "",
         "Dale:Logger calls Office:Server over TCP/IP, but Office:Server has no address to be given: give "
         "Office:Server an IP address (its station's properties)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Model model;
        TestHost& server = add_host_station(model, host_logger_type, "Office");
        TestHost& logger = add_host_station(model, host_logger_type, "Dale");
        // The reasons in the rows spell the hosts out as Dale:Logger and Office:Server, so these
        // names must match them exactly.
        logger.set_name("Logger");
        server.set_name("Server");
        IpInterface& iface = *server.get_interfaces()[ethernet_at];
        iface.set_host_name(row.host_name);
        iface.set_address(row.address);
        // The calling host and its interface come first, then the server and the interface it is
        // called on.
        ASSERT_TRUE(link_tcp(model, logger, ethernet_at, server, ethernet_at));
        TestHost* link = nullptr;
        if (row.link_calls_too) {
            link = &add_host_station(model, host_link_type, "Ridge");
            ASSERT_TRUE(link_tcp(model, *link, ethernet_at, server, ethernet_at));
        }
        // The page's note and the callers' settings follow one rule.
        Xml::Element snapshot(u"interface");
        iface.write_properties(snapshot);
        // The note is worked out from the snapshot's values and the host's answers, the callers'
        // text from the layers themselves. Comparing both with the same row shows up either one
        // drifting from the other.
        const std::string note = text_of(ip_connect_note(ip_entries_from(snapshot), host_answers(server)));
        const TcpStackMember& served = server.tcp_of(server_port_base);
        std::vector<TestHost*> callers{&logger};
        if (link != nullptr)
            callers.push_back(link);
        for (TestHost* caller : callers) {
            const TcpStackMember& client = caller->tcp_of(client_port_base);
            EXPECT_EQ(text_of(client.format_address(true)), row.given) << caller->get_name().c_str();
            EXPECT_EQ(client.has_connect_address(), *row.given != 0);
            std::vector<StrAsc> warnings;
            caller->list_port_warnings(warnings);
            if (*row.given != 0) {
                EXPECT_EQ(text_of(required_server_address(*caller, served, true)), row.given);
                EXPECT_TRUE(warnings.empty());
                // Cuts the port off, "vm:6785" becoming "vm", since the note is searched for the
                // address alone. Every non-empty given text in the rows must hold a colon, or
                // strchr returns null and the range is invalid.
                const std::string given(row.given, std::strchr(row.given, ':'));
                EXPECT_NE(note.find(given), std::string::npos) << note;
                continue;
            }
            // The reason names the caller it is said of.
            std::string reason = row.reason;
            const std::string caller_name = text_of(device_station_name(caller)) + ":" + text_of(caller->get_name());
            // Replaces the row's first word, "Dale:Logger", with the present caller's station and
            // device, so one text serves for the link host at Ridge too. The rows' caller name
            // must hold no space, because the first space marks its end.
            reason.replace(0, reason.find(' '), caller_name);
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(text_of(warnings[0]), reason);
            try {
                // Without an address this has to throw. Returning normally reaches ADD_FAILURE, as
                // settings would then be made with nothing to call.
                required_server_address(*caller, served, false);
                ADD_FAILURE() << "a summary with an empty server address";
            } catch (const std::invalid_argument& e) {
                const std::string said = e.what();
                // Searching backwards from position 0 can match only at the very start, so this is
                // a prefix test. The full warning must then appear somewhere in the message, which
                // keeps the error and the warning in the same words.
                EXPECT_EQ(said.rfind("The settings of ", 0), 0u) << said;
                EXPECT_NE(said.find(text_of(warnings[0])), std::string::npos) << said;
            }
        }
    }
}

TEST(TcpMember, TheMemberElementByRoleAndPasswordSetting)
{
    Pair pair;
    SharedPtr<TestHost> link(new TestHost(host_link_type, 4));
    TcpStackMember& no_password = link->tcp_of(server_port_base);
    // The role decides between the first two attributes: a server writes its port, a client its
    // keep flag. The password goes with either role, but is left out where the host has no
    // password setting, as on the link host.
    struct Case {
        TcpStackMember& member;
        bool server_port, keep, password;
    } cases[] = {
        {pair.server, true, false, true},
        {pair.client, false, true, true},
        {no_password, true, false, false},
    };
    for (const auto& c : cases) {
        Xml::Element element(u"member");
        c.member.write_xml(element);
        auto tcp = element.find_elem(StrUni(u"tcp-stack-member"));
        EXPECT_EQ(tcp->has_attr(u"server-port"), c.server_port);
        EXPECT_EQ(tcp->has_attr(u"should-keep-link"), c.keep);
        EXPECT_EQ(tcp->has_attr(u"tcp-password"), c.password);
    }
}

TEST(TcpMember, ReadingNeedsTheChildAndItsValueAndKeepsTheLayerOnFailure)
{
    Pair pair;
    pair.server.set_password("kept");
    // In turn: no child element, a child without its port, a port above 65535, the largest a TCP
    // port can be, and a port that is not a number.
    for (const char* text : {"<member/>", "<member><tcp-stack-member/></member>",
                             "<member><tcp-stack-member server-port=\"70000\"/></member>",
                             "<member><tcp-stack-member server-port=\"x\"/></member>"}) {
        SCOPED_TRACE(text);
        auto element = element_from_text(text);
        EXPECT_THROW(pair.server.read_xml(*element), std::exception);
        // Checked after each throw, since a reader that stored values before meeting the bad one
        // would leave the layer half changed.
        EXPECT_EQ(pair.server.get_port(), 6785);
        EXPECT_EQ(text_of(pair.server.get_password()), "kept");
    }
    // A client is read without a server-port, just as it writes none. Its own required value is
    // the keep flag.
    auto client = element_from_text("<member><tcp-stack-member should-keep-link=\"false\"/></member>");
    pair.client.read_xml(*client);
    EXPECT_FALSE(pair.client.get_should_keep_link());
    EXPECT_EQ(text_of(pair.client.get_password()), "") << "an absent password reads as empty";
}

TEST(TcpMember, ApplyingTheServersSnapshotReachesEveryListedClient)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    TestHost& first = add_host_station(model, host_logger_type, "Station:A");
    TestHost& second = add_host_station(model, host_logger_type, "Station2");
    first.set_name("Logger:1");
    link_tcp(model, first, ethernet_at, logger, ethernet_at);
    link_tcp(model, second, ethernet_at, logger, ethernet_at);
    TcpStackMember& server = logger.tcp_of(server_port_base);

    Xml::Element snapshot(u"properties");
    server.write_properties(snapshot);
    TcpClientRows rows = tcp_client_rows(snapshot);
    // The rows follow the order of the links, so rows[0] belongs to first, and the indexes into
    // get_links below rely on the same order.
    ASSERT_EQ(rows.size(), 2u);
    // Names holding ":" stay whole: the rows keep station and device apart.
    EXPECT_EQ(text_of(rows[0].station), "Station:A");
    EXPECT_EQ(text_of(rows[0].device), "Logger:1");
    EXPECT_EQ(text_of(tcp_client_row_text(rows[0])), "Station:A:Logger:1");

    // The page's save: port 7000, a password, the first client not kept,
    // the rows' names in other letter case.
    Xml::Element edited(u"properties");
    // Starts from an empty element, so the server is given just the port, the password and the
    // client rows.
    edited.set_attr_uint4(7000, u"server-port");
    edited.set_attr_str("pw", u"tcp-password");
    rows[0].should_keep_link = false;
    // The row must still find Station:A with letter case aside. If it did not, the cleared keep
    // flag would not reach the first client and the check on get_links()[0] would fail.
    rows[0].station = "STATION:A";
    write_tcp_client_rows(edited, rows);
    // Linking may already have raised these counters, so the difference is what is tested: 3 for
    // the server and its two clients, with no layer reporting twice.
    uint4 changes_before = first.tcp_changes + second.tcp_changes + logger.tcp_changes;
    server.read_properties(edited);
    EXPECT_EQ(server.get_port(), 7000);
    for (TcpStackMember* client : server.get_links()) {
        EXPECT_EQ(client->get_port(), 7000);
        EXPECT_EQ(text_of(client->get_password()), "pw");
    }
    EXPECT_FALSE(server.get_links()[0]->get_should_keep_link());
    EXPECT_TRUE(server.get_links()[1]->get_should_keep_link());
    EXPECT_EQ(first.tcp_changes + second.tcp_changes + logger.tcp_changes, changes_before + 3);
}

TEST(TcpMember, TheServerPageMessages)
{
    Model model;
    TestHost& logger = add_host_station(model, host_logger_type, "Station1");
    TestHost& link = add_host_station(model, host_link_type, "Station2");
    TcpStackMember& server = logger.tcp_of(server_port_base);
    EXPECT_TRUE(tcp_server_messages(server, 7000, "pw").empty()) << "no client without the password setting";
    link_tcp(model, link, 0, logger, ethernet_at);
    // Message 9 needs both a password and a linked client whose host has no password setting. The
    // same "pw" gave no message before the link, and an empty password gives none after it.
    EXPECT_EQ(message_ids(tcp_server_messages(server, 6785, "pw")), std::vector<uint4>{9});
    EXPECT_TRUE(tcp_server_messages(server, 6785, "").empty());
    // A host that says a port is taken refuses a changed port only.
    struct PortsTaken : TestHost {
        PortsTaken() : TestHost(host_logger_type, 99) {}
        // 6785 is the port the busy server already has and 7000 a new one. Both are reported as
        // taken, yet only 7000 brings message 6, so saving the page with its port untouched is not
        // blocked.
        bool is_tcp_port_used(uint2 port) const override { return port == 7000 || port == 6785; }
    } busy;
    TcpStackMember& busy_server = busy.tcp_of(server_port_base);
    EXPECT_EQ(message_ids(tcp_server_messages(busy_server, 7000, "")), std::vector<uint4>{6});
    EXPECT_TRUE(tcp_server_messages(busy_server, 6785, "").empty());
}

} // namespace
