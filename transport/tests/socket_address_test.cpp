#include "transport/socket_address.h"

#include "platform/socket_errors.h"

#include "foundation/exceptions.h"
#include "platform/socket.h"
#include "transport/winsock.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Tev;

namespace {

std::string text_of(const SocketAddress& a)
{
    std::ostringstream out;
    out << a;
    return out.str();
}

TEST(SocketAddress, TextForms)
{
    struct Case {
        const char* host;
        uint2 port;
        const char* text;
        const char* address;
    } cases[] = {
        {"::1", 80, "[::1]:80", "::1"},
        {"10.0.0.1", 6785, "10.0.0.1:6785", "10.0.0.1"},
        {"fe80::1:2", 1, "[fe80::1:2]:1", "fe80::1:2"},
        {"255.255.255.255", 65535, "255.255.255.255:65535", "255.255.255.255"},
    };
    for (const auto& c : cases) {
        SocketAddress a(c.host, c.port);
        EXPECT_EQ(text_of(a), c.text) << c.host;
        EXPECT_STREQ(a.format_address().c_str(), c.address) << c.host;
        EXPECT_EQ(a.get_port(), c.port) << c.host;
    }
    SocketAddress empty;
    EXPECT_EQ(empty.get_length(), 0u);
    EXPECT_STREQ(empty.format_address().c_str(), "");
}

TEST(SocketAddress, FamiliesAreTheSystemsConstants)
{
    EXPECT_EQ(SocketAddress("::1", 1).get_family(), Platform::family_ipv6);
    EXPECT_EQ(SocketAddress("127.0.0.1", 1).get_family(), Platform::family_ipv4);
    EXPECT_THROW(SocketAddress("no-such-host.invalid", 1), Win32::OsException);
}

TEST(SocketAddress, EqualityAndOrderIgnoreThePort)
{
    struct Case {
        const char* a;
        uint2 a_port;
        const char* b;
        uint2 b_port;
        bool equal;
        bool less;   // a < b
    } cases[] = {
        {"10.0.0.1", 1, "10.0.0.1", 2, true, false},
        {"::1", 1, "::1", 2, true, false},
        {"10.0.0.2", 1, "10.0.1.1", 1, false, true},
        {"10.0.1.1", 1, "10.0.0.2", 1, false, false},
        {"::1", 1, "10.0.0.1", 1, false, true},     // IPv6 first
        {"10.0.0.1", 1, "::1", 1, false, false},
        {"::1", 1, "::2", 1, false, true},
        {"fe80::ff", 1, "fe80::1", 1, false, false},  // bytes compare unsigned
        {"::ffff:10.0.0.1", 1, "10.0.0.1", 1, false, true},
    };
    for (const auto& c : cases) {
        SocketAddress a(c.a, c.a_port), b(c.b, c.b_port);
        EXPECT_EQ(a == b, c.equal) << c.a << " == " << c.b;
        EXPECT_EQ(a < b, c.less) << c.a << " < " << c.b;
        if (c.equal) {
            EXPECT_FALSE(b < a) << c.b << " < " << c.a;
        }
    }
}

TEST(SocketAddress, SetPortClearAndRawBytes)
{
    SocketAddress a("10.0.0.1", 80);
    a.set_port(6789);
    EXPECT_EQ(a.get_port(), 6789);
    SocketAddress copy = SocketAddress::from_bytes(a.get_storage(), a.get_length());
    EXPECT_EQ(text_of(copy), "10.0.0.1:6789");
    uint4 length = a.get_length();
    a.clear();
    EXPECT_EQ(a.get_length(), length) << "the length stays";
    EXPECT_STREQ(a.format_address().c_str(), "") << "a family-less address has no text";
    EXPECT_EQ(a.get_port(), 0);
    a.set_port(5);   // no family: nothing happens
    EXPECT_EQ(a.get_port(), 0);
    const auto* bytes = static_cast<const unsigned char*>(a.get_storage());
    for (uint4 i = 0; i < SocketAddress::storage_size; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(SocketAddress, ClassificationTexts)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "address is not set"},
        {1, "address is set to IPv4"},
        {2, "address incomplete for IPv4"},
        {3, "address is set to IPv6"},
        {4, "address incomplete for IPv6"},
        {5, "invalid address syntax"},
        {7, "invalid address syntax"},
        {-1, "invalid address syntax"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        SocketAddress::format_classification(out, c.code);
        EXPECT_EQ(out.str(), c.text) << "code " << c.code;
    }
}

// A name the resolver cannot find is said in a sentence naming it, with the
// resolver's reason; other failures keep their own text.
TEST(ConnectionFailureText, ANameThatDoesNotResolveIsSaidSo)
{
    struct FailureTextCase {
        const char* name;
        std::exception_ptr failure;
        const char* text;
    };
    const FailureTextCase cases[] = {
        {"not found", std::make_exception_ptr(Win32::OsException(11001, "address resolution failed")),
         "The name \"far.example\" does not resolve to an address: Name or service not known"},
        {"no answer yet", std::make_exception_ptr(Win32::OsException(11002, "address resolution failed")),
         "The name \"far.example\" does not resolve to an address: Temporary failure in name resolution"},
        {"refused", std::make_exception_ptr(Win32::OsException(10061, "connect failure")), nullptr},
        {"plain", std::make_exception_ptr(MsgExcept("name resolution failed")), "name resolution failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            std::rethrow_exception(c.failure);
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(connection_failure_text(e, "far.example").c_str()), c.text != nullptr ? c.text : e.what());
        }
    }
    // As the resolver reports a name under ".invalid", which never resolves.
    Win32::address_list found;
    try {
        Win32::resolve_address(found, "no-such-host.invalid", 6789, false, false);
        ADD_FAILURE() << "a name under .invalid resolved";
    } catch (const std::exception& e) {
        const std::string text = connection_failure_text(e, "no-such-host.invalid").c_str();
        EXPECT_EQ(text.rfind("The name \"no-such-host.invalid\" does not resolve to an address: ", 0), 0u) << text;
    }
}

// A connection that was never made says why, in the one text every program
// that reaches a server shows: refused means nothing listens there.
TEST(ConnectionFailureText, AConnectionNeverMadeSaysWhetherItWasRefused)
{
    const struct {
        uint4 error;
        const char* text;
    } cases[] = {
        {Platform::SocketError::connection_refused, "The connection was refused: no server listens on port 6789 of localhost"},
        {Platform::SocketError::timed_out, "No connection could be made to port 6789 of localhost (Connection timed out)"},
        {Platform::SocketError::host_unreachable, "No connection could be made to port 6789 of localhost (No route to host)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(connect_failure_text(c.error, "localhost", 6789).c_str()), c.text);
    }
}

TEST(SocketAddress, CharacterTests)
{
    for (int c = 0; c < 256; ++c) {
        char ch = char(c);
        bool digit = c >= '0' && c <= '9';
        bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        EXPECT_EQ(SocketAddress::is_digit(ch), digit) << c;
        EXPECT_EQ(SocketAddress::is_hex_letter(ch), letter) << c;
        EXPECT_EQ(SocketAddress::is_hex_digit(ch), digit || letter) << c;
    }
}

} // namespace
