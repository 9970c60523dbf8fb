// Sockets whose readiness notices arrive as window messages, the way the
// system's sockets work with asynchronous select: a socket is tied to a
// window and a message id, and events are posted to that window with the
// socket handle as wparam and (event | error << 16) as lparam, so all socket
// work runs on the window's thread. A thread that waits for its messages
// itself (get_message and the like) waits on the sockets of its windows in
// the same wait and queues their notices as it wakes, so data wakes the
// thread that handles it; the sockets of a thread whose toolkit waits (it
// has a QueueWaker) are watched by one reactor thread (epoll), which only
// posts their notices. Neither ever sends or receives.
//
// Notice rules, which the socket classes rely on:
//   connect  posted once when a connect started by connect_socket ends, with
//            its error (0 when it succeeded).
//   write    posted after a successful connect, when a socket is selected
//            while connected, and after a send that took fewer bytes than
//            offered (would have blocked) once the socket can take more.
//   read     posted when bytes (or the end of the stream) can be read; after
//            one read notice the next comes only after a recv_socket call
//            (which re-arms it), so a handler that does not drain the socket
//            gets another notice for what is left.
//   accept   like read, for a listening socket, re-armed by accept_socket.
//   close    posted once, after the data before it: when a receive finds the
//            end of the stream (error 0) or the connection broken (its
//            error). It comes from the receive, not from the reactor, so the
//            bytes that arrived before the close are always read first.
// Socket handles are never reused, so a notice still queued for a closed
// socket can be told apart from one for its successor.
//
// Every call may come from any thread. Failures return socket_error (or
// invalid_socket) and leave a Winsock code (platform/socket_errors.h) as the
// thread's last error.
//
// Addresses are the system's own socket address structures, passed as bytes
// with their length; address_family() reads the family, which is compared
// with family_ipv4 and family_ipv6 (the system's constants).
#pragma once

#include "platform/message_queue.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tev::Platform {

using SocketHandle = std::uint64_t;
constexpr SocketHandle invalid_socket = ~SocketHandle(0);
constexpr int socket_error = -1;

// Room for a socket address of any family.
constexpr std::uint32_t socket_address_capacity = 128;

// The system's address family numbers.
extern const int family_unspecified;
extern const int family_ipv4;
extern const int family_ipv6;

// Notice events (the low word of lparam) and their selection mask.
constexpr std::uint32_t socket_event_read = 0x01;
constexpr std::uint32_t socket_event_write = 0x02;
constexpr std::uint32_t socket_event_accept = 0x08;
constexpr std::uint32_t socket_event_connect = 0x10;
constexpr std::uint32_t socket_event_close = 0x20;

constexpr std::uint32_t select_event(LParam lparam) { return std::uint32_t(lparam) & 0xFFFFu; }
constexpr std::uint32_t select_error(LParam lparam) { return (std::uint32_t(lparam) >> 16) & 0xFFFFu; }
constexpr LParam make_select_reply(std::uint32_t event, std::uint32_t error)
{
    return LParam((error & 0xFFFFu) << 16 | (event & 0xFFFFu));
}

enum class SocketType { stream, datagram };

// A new non-blocking socket of the family (family_ipv4 or family_ipv6).
SocketHandle create_socket(int family, SocketType type);
// Closes the socket; its notices stop. Notices already posted stay queued.
int close_socket(SocketHandle socket);

// Ties the socket to a window: the events in the mask are posted to it as
// message. A mask of 0 stops the notices.
int async_select(SocketHandle socket, WindowHandle window, std::uint32_t message, std::uint32_t events);

// Starts a connection. A connection that cannot finish at once fails with
// SocketError::would_block and ends with a connect notice.
int connect_socket(SocketHandle socket, const void* address, std::uint32_t length);
int bind_socket(SocketHandle socket, const void* address, std::uint32_t length);
int listen_socket(SocketHandle socket, int backlog);
// The accepted socket is selected to the listener's window, message and
// events. address and length may be null.
SocketHandle accept_socket(SocketHandle socket, void* address, std::uint32_t* length);

// Bytes sent (possibly fewer than count) or socket_error.
int send_socket(SocketHandle socket, const void* bytes, int count);
// Bytes received, 0 at the end of the stream, or socket_error
// (SocketError::would_block when nothing is there).
int recv_socket(SocketHandle socket, void* bytes, int count);
int send_to_socket(SocketHandle socket, const void* bytes, int count, const void* address, std::uint32_t length);
// One datagram and its sender. A datagram longer than count fails with
// SocketError::message_size, as Windows reports it (the first count bytes
// are in the buffer, the rest is lost); Linux would cut it silently.
int recv_from_socket(SocketHandle socket, void* bytes, int count, void* address, std::uint32_t* length);

// The peer's or the socket's own address; length is the room on entry and
// the address's length on return.
int get_peer_name(SocketHandle socket, void* address, std::uint32_t* length);
int get_sock_name(SocketHandle socket, void* address, std::uint32_t* length);
// Lets datagrams go to broadcast addresses.
int set_broadcast(SocketHandle socket, bool on);
// Lets a listening socket bind to a port that connections of an earlier
// listener still hold in TIME_WAIT, as Windows allows; a port another socket
// listens on stays refused. Call it before binding.
int set_listen_address_reuse(SocketHandle socket);
// Sends small segments at once instead of holding them for an
// acknowledgement (a server answering one message at a time wants it).
int set_no_delay(SocketHandle socket, bool on);
// Whether small segments go at once (set_no_delay); false when the socket
// cannot tell.
bool has_no_delay(SocketHandle socket);

// One resolved address.
struct RawSocketAddress {
    std::array<unsigned char, socket_address_capacity> bytes{};
    std::uint32_t length = 0;
};

struct ResolveFlags {
    bool passive = false;     // addresses to bind to; an empty host is any address
    bool numeric = false;     // the host must be a numeric address
    bool canonical = false;   // ask for the canonical name
};

// The stream-socket addresses of host and service in the resolver's order.
// Returns 0 or a Winsock code (also left as the last error). An empty host
// is null to the resolver.
std::uint32_t resolve(const std::string& host, const std::string& service, ResolveFlags flags,
                      std::vector<RawSocketAddress>& addresses);

// The numeric host text of an address (no port); false when the system
// cannot format it (last error set).
bool format_numeric_host(const void* address, std::uint32_t length, std::string& host);

int address_family(const void* address);
// The port of an IPv4 or IPv6 address in host order; 0 for other families.
std::uint16_t address_port(const void* address);
// Writes the port of an IPv4 or IPv6 address; other families are left alone.
void set_address_port(void* address, std::uint16_t port);
// The 32-bit IPv4 address in host order (0 for other families).
std::uint32_t ipv4_address(const void* address);
// An IPv4 address structure of the value (host order) and port; returns its
// length. storage must hold socket_address_capacity bytes.
std::uint32_t make_ipv4_address(std::uint32_t address, std::uint16_t port, void* storage);
// An IPv6 address structure of the 16 address bytes (network order) and
// port, flow information and scope 0; returns its length. storage must hold
// socket_address_capacity bytes.
std::uint32_t make_ipv6_address(const unsigned char* bytes, std::uint16_t port, void* storage);
// The 16 address bytes of an IPv6 address (network order); false, and bytes
// untouched, for other families.
bool ipv6_address_bytes(const void* address, unsigned char* bytes);

// One address of a network interface of this host.
struct InterfaceAddress {
    RawSocketAddress address;   // port 0; an IPv6 link-local one carries its interface as scope
    std::string interface_name;
    bool loopback = false;
};

// The IPv4 and IPv6 addresses of the interfaces that are up, in the
// system's order. Returns 0 or a Winsock code (also left as the last error).
std::uint32_t interface_addresses(std::vector<InterfaceAddress>& addresses);

// The host name; empty (last error set) when it cannot be read.
std::string host_name();
// The resolver's canonical name of the host (getaddrinfo with AI_CANONNAME,
// what gethostbyname's official name is); empty (last error set) when the
// name does not resolve.
std::string canonical_host_name(const std::string& host);
// inet_addr of the text in host order: 0xFFFFFFFF for a text it rejects.
std::uint32_t inet_address(const std::string& text);

// How many sockets are open (tests and diagnostics).
std::size_t open_socket_count();

} // namespace Tev::Platform
