/*
 * Checks the error texts, address helpers and socket base class declared in the Winsock header.
 * The first two tests walk tables of input and expected result, so a new case is a new row. The
 * address tests ask the real resolver, and one compares its answer with that of a separate Python
 * process. The last test posts socket notices to a window by hand and pumps the thread's message
 * queue, so it sees the dispatch without any network traffic.
 */
#include "transport/winsock.h"

#include "foundation/tests/support/gui_loop.h"
#include "platform/last_error.h"
#include "platform/socket.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Win32;

namespace {

TEST(WinsockException, TextsFromTheTable)
{
    struct Case {
        const char* message;
        uint4 code;
        uint4 last_error;
        const char* text;
        // The code the exception ends up with: the one passed in, or the thread's last error when
        // that is 0. Code 0 with last error 10061 therefore keeps 10061, and 0 with 0 keeps 0 and
        // leaves the message bare.
        uint4 kept;
    } cases[] = {
        {"receive failure", 10054, 0, "receive failure\",\"10054\",\"connection reset by peer", 10054},
        {"connect failure", 12345, 0, "connect failure\",\"12345\",\"", 12345},
        {"connect failure", 0, 0, "connect failure", 0},
        {"connect failure", 0, 10061, "connect failure\",\"10061\",\"connection refused", 10061},
        {"x", 11001, 0, "x\",\"11001\",\"no such host is known", 11001},
        {"x", 10047, 0, "x\",\"10047\",\"TCP/IP support is not configured on this host", 10047},
        {"x", 6, 0, "x\",\"6\",\"specified event object is invalid", 6},
    };
    for (const auto& c : cases) {
        // Set before each construction because the constructor may read it. In the rows with a
        // nonzero code it is 0, so the expected code can only come from the argument.
        Platform::set_last_error(c.last_error);
        WinsockException e(c.message, c.code);
        EXPECT_STREQ(e.what(), c.text) << "code " << c.code << ", last error " << c.last_error;
        EXPECT_EQ(e.get_error_code(), c.kept);
    }
    // Clears the thread's value so that the 10061 case cannot reach code that runs later on this
    // thread.
    Platform::set_last_error(0);
    EXPECT_EQ(WinsockException::describe(10044), nullptr) << "not in the table";
}

TEST(ClassifyIpText, Table)
{
    struct Case {
        const char* text;
        // As the rows show: 0 blank, 1 a full IPv4 address, 2 the beginning of one, 3 a full IPv6
        // address, 4 the beginning of one, 5 anything else. "10.1" gives 2, but "192" gives 5
        // because it has no separator yet.
        int result;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"192.168.1.1", 1},
        {" 192.168.1.1", 1},
        {"192.168.1.", 2},
        {"10.1", 2},
        {"192.168.1.256", 5},
        {"1.2.3.4.5", 5},
        {"fe80::1", 3},
        {"::1", 3},
        {"1::", 3},
        {"1:2:3:4:5:6:7:8", 3},
        {"FE80::ABCD", 3},
        {"1:2:3", 4},
        {":::", 5},
        {"1:2:3:4:5:6:7:8:9", 5},
        {"12345::", 5},
        {"fe80::1%4", 5},
        {"192", 5},
        {"1.2..3", 1},
        {"1.2.3.x", 5},
        {"g::1", 5},
        {"1:2:3:4:5:6:7::", 3},
        {"1::2::3", 5},
        {"99999999999999999999.1", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_ip_text(c.text), c.result) << '"' << c.text << '"';
    EXPECT_EQ(classify_ip_text(nullptr), 0);
}

TEST(WinsockAddresses, DottedIpv4BothWays)
{
    // The first number lands in the highest byte: 10 becomes 0x0A at the top and the final 1 stays
    // at the bottom, whatever the machine's byte order.
    EXPECT_EQ(inet_address_value("10.0.0.1"), 0x0A000001u);
    EXPECT_EQ(inet_address_value(""), 0u);
    EXPECT_EQ(inet_address_value(nullptr), 0u);
    // Text that does not parse gives all bits set, which keeps it apart from the 0 of missing
    // text.
    EXPECT_EQ(inet_address_value("not an address"), 0xFFFFFFFFu);
    EXPECT_STREQ(format_ipv4_address(0x0A000001).c_str(), "10.0.0.1");
    EXPECT_STREQ(format_ipv4_address(0xFFFFFFFF).c_str(), "255.255.255.255");
    EXPECT_STREQ(format_ipv4_address(inet_address_value("192.168.100.7")).c_str(), "192.168.100.7");
}

TEST(WinsockAddresses, ResolutionListsEachAddressOnce)
{
    address_list list;
    // A stale entry, so that the size of 1 below also proves that old content is dropped.
    list.push_back(SocketAddress());
    resolve_address(list, "127.0.0.1", 6785, false, true);
    ASSERT_EQ(list.size(), 1u) << "the list is emptied first";
    EXPECT_EQ(list.front().get_family(), Platform::family_ipv4);
    EXPECT_EQ(list.front().get_port(), 6785);

    // A name that the resolver lists for several socket types or twice still
    // gives each address once.
    resolve_address(list, "localhost", 80, false, false);
    ASSERT_FALSE(list.empty());
    // Compares every pair once; b starts after a, so an entry is never compared with itself.
    for (auto a = list.begin(); a != list.end(); ++a)
        for (auto b = std::next(a); b != list.end(); ++b)
            EXPECT_FALSE(*a == *b) << a->format_address() << " twice";

    // Passive with no host: the any-addresses.
    resolve_address(list, "", 0, true, false);
    EXPECT_FALSE(list.empty());

    // With numeric-only resolution a host name must fail, and the entry put in here must survive
    // that failure.
    address_list kept;
    kept.push_back(SocketAddress("127.0.0.1", 1));
    try {
        resolve_address(kept, "not-numeric", 80, false, true);
        FAIL() << "no exception";
    } catch (const OsException& e) {
        EXPECT_EQ(e.os_error(), 11001u);
        // rfind with position 0 is a prefix test: the description after the code is left open.
        EXPECT_EQ(std::string(e.what()).rfind("address resolution failed\",\"11001\",\"", 0), 0u) << e.what();
    }
    EXPECT_EQ(kept.size(), 1u) << "a failure leaves the list alone";
}

TEST(WinsockAddresses, HostNameAndLocalAddresses)
{
    StrAsc host = get_host_name();
    EXPECT_GT(host.length(), 0u);
    std::vector<StrAsc> all, ipv4;
    // Both calls depend on the machine's own name resolving, which is a matter of its setup, so a
    // failure skips the test instead of failing it.
    try {
        list_local_addresses(all, false);
        list_local_addresses(ipv4, true);
    } catch (const OsException& e) {
        GTEST_SKIP() << "this host's name does not resolve: " << e.what();
    }
    EXPECT_LE(ipv4.size(), all.size());
    for (const auto& a : ipv4)
        EXPECT_EQ(classify_ip_text(a.c_str()), 1) << a;
    // StrAsc's find is expected to give the length when nothing is found, not npos as std::string
    // does.
    for (const auto& a : all)
        EXPECT_EQ(a.find("%"), a.length()) << "zones are cut off: " << a;
}

TEST(WinsockAddresses, OfficialHostNameIsTheResolversCanonicalName)
{
    // Python's resolver, asked the same question on its own, is the peer.
    Testing::ProcessResult peer = Testing::run_python(
        "import socket\n"
        "try:\n"
        "    print(socket.getaddrinfo(socket.gethostname(), None, flags=socket.AI_CANONNAME)[0][3])\n"
        "except OSError:\n"
        "    print()\n");
    ASSERT_EQ(peer.exit_code, 0) << peer.err;
    std::vector<std::string> lines = Testing::lines_of(peer.out);
    // Python prints a blank line when the lookup fails, so the expected name is then empty, and
    // get_official_host_name must be empty too.
    std::string expected = lines.empty() ? std::string() : lines[0];
    EXPECT_EQ(get_official_host_name().to_string(), expected);
    EXPECT_EQ(Platform::canonical_host_name(""), "");
    EXPECT_EQ(Platform::canonical_host_name("no-such-host.invalid"), "") << "a name that does not resolve";
}

// A socket whose notices are counted, for the base's window dispatch.
struct Counting : WinSockBase {
    // Pairs of error and event, in the order of on_socket_event's parameters.
    std::vector<std::pair<uint4, uint4>> events;
    using WinSockBase::select_notices;
    using WinSockBase::socket;
    void on_socket_event(uint4 error, uint4 event) override { events.emplace_back(error, event); }
};

struct WinSockBaseTest : Testing::GuiLoop {};

TEST_F(WinSockBaseTest, NoticesOfTheCurrentSocketOnly)
{
    Counting s;
    EXPECT_EQ(s.get_peer_socket_address().get_length(), 0u);
    // Nonblank values, so that the checks below show both outputs being reset even though the call
    // returns false.
    StrAsc host = "x";
    uint2 port = 9;
    EXPECT_FALSE(s.get_peer_address(host, port));
    EXPECT_EQ(host.length(), 0u);
    EXPECT_EQ(port, 0);

    // Without a socket the notice message is not handled.
    s.post_message(WinSockBase::socket_message(), 5, Platform::make_select_reply(Platform::socket_event_read, 0));
    // The notice waits in this thread's queue: running it shows it unhandled.
    EXPECT_GE(Testing::EventLoop::pump_queued(), 1);
    EXPECT_TRUE(s.events.empty());

    s.socket = Platform::create_socket(Platform::family_ipv4, Platform::SocketType::stream);
    ASSERT_EQ(s.select_notices(s.socket), 0);
    // A notice left over from another socket is dropped.
    s.post_message(WinSockBase::socket_message(), Platform::WParam(s.socket + 1000),
                   Platform::make_select_reply(Platform::socket_event_read, 0));
    // The notice that must arrive: the first message parameter names the current socket, the
    // second packs the event with its error, 10061 here.
    s.post_message(WinSockBase::socket_message(), Platform::WParam(s.socket),
                   Platform::make_select_reply(Platform::socket_event_connect, 10061));
    ASSERT_TRUE(pump_until([&] { return !s.events.empty(); }));
    // Both notices were in this thread's queue: run what is left there.
    Testing::EventLoop::pump_queued();
    // Exactly one event means that the notice for the other socket number was handled without
    // reaching on_socket_event.
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0], std::make_pair(uint4(10061), Platform::socket_event_connect));

    // This also releases the socket created above, as the base class closes it on an error.
    s.on_socket_error(10054);
    EXPECT_EQ(s.get_socket(), invalid_socket) << "the base closes";
}

} // namespace
