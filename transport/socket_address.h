// Tev::SocketAddress: one IPv4 or IPv6 socket address as a value, in the
// system's own socket address structure (128 bytes of storage, zero beyond
// the address) with its length. The family is compared with the platform's
// constants (Platform::family_ipv4, family_ipv6); the port is kept in network
// order inside the structure.
//
// Equality and order look at the host part only: two addresses that differ
// only in their ports are equal.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <exception>
#include <ostream>

namespace Tev {

class SocketAddress {
public:
    static constexpr uint4 storage_size = 128;

    // All zero, length 0.
    SocketAddress();
    // A copy of a socket address structure (length cut to the storage).
    static SocketAddress from_bytes(const void* address, uint4 length);
    // The first address that host and port resolve to; the resolver's
    // Win32::OsException "address resolution failed" propagates.
    SocketAddress(const StrAsc& host, uint2 port);

    int get_family() const;
    uint4 get_length() const { return length; }
    const void* get_storage() const { return storage; }
    void* get_storage() { return storage; }

    // The port in host order; 0 for families other than IPv4 and IPv6.
    uint2 get_port() const;
    // Writes the port of an IPv4 or IPv6 address; others stay as they are.
    void set_port(uint2 port);

    // The numeric host text without the port; empty when the length is 0 or
    // the system cannot format it.
    StrAsc format_address() const;

    // Same family and same host: the 32-bit address for IPv4; for other
    // families the bytes from the ninth on over the length less 4 (the port
    // and the flow information are left out).
    bool operator==(const SocketAddress& other) const;
    bool operator!=(const SocketAddress& other) const { return !(*this == other); }
    // IPv6 orders before other families; IPv4 by the address value; other
    // equal families by the bytes equality compares, as unsigned bytes.
    bool operator<(const SocketAddress& other) const;

    // Zeroes the storage; the length stays.
    void clear();

    // The text of a Tev::classify_ip_text result, from the string section
    // "Tev::SocketAddress".
    static void format_classification(std::ostream& out, int classification);
    // Hands the texts of the section "Tev::SocketAddress" to the shared
    // library's sections.
    static void supply_texts();

    // The character tests of the classification.
    static bool is_digit(char c);
    static bool is_hex_letter(char c);
    static bool is_hex_digit(char c);

private:
    alignas(8) unsigned char storage[storage_size];
    uint4 length;
};

// "[host]:port" for IPv6, "host:port" otherwise.
std::ostream& operator<<(std::ostream& out, const SocketAddress& address);

// What a user reads of a failure to start a connection to `host`: a name
// that the resolver cannot turn into an address is said in a sentence naming
// it and the resolver's reason; any other failure keeps its own text.
StrAsc connection_failure_text(const std::exception& failure, const StrAsc& host);

// Why a connection to the port of the host was never made, from the socket
// error of its connect attempt (SocketConnection::get_connect_error): a
// refused one says that no server listens there ("The connection was
// refused: no server listens on port 6789 of localhost"), any other gives
// the system's reason. The one text of every program that reaches a server.
StrAsc connect_failure_text(uint4 socket_error, const StrAsc& host, uint2 port);

} // namespace Tev
