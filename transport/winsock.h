// The common ground of the system's sockets: the start-up object, the socket
// exception with its table of error texts, the base class of the
// asynchronous sockets whose notices arrive as window messages on their
// hidden window, name resolution into socket addresses, and small address
// helpers (host name, local addresses, dotted IPv4 text, and the classifier
// of typed IP text).
//
// Socket codes are Winsock numbers (platform/socket_errors.h); the thread's
// last error (Platform::get_last_error) holds the code of the last failed
// socket call, as WSAGetLastError would.
#pragma once

#include "foundation/byte_queue.h"
#include "foundation/exceptions.h"
#include "foundation/int_types.h"
#include "foundation/message_window.h"
#include "foundation/strings.h"
#include "platform/socket.h"
#include "transport/socket_address.h"

#include <list>
#include <memory>
#include <vector>

namespace Tev {

namespace Win32 {

using SocketHandle = Platform::SocketHandle;
constexpr SocketHandle invalid_socket = Platform::invalid_socket;

using address_list = std::list<SocketAddress>;

// The notices a connected socket asks for: data, room to write, the end of a
// connect and the close.
constexpr uint4 socket_notice_events = Platform::socket_event_read | Platform::socket_event_write |
                                       Platform::socket_event_connect | Platform::socket_event_close;

// A socket failure: the message, then ","<code>"," and the table's text for
// the code (nothing after the second separator for a code not in the table).
class WinsockException : public MsgExcept {
public:
    // A code of 0 is taken from the last socket error; when that is 0 too the
    // text is the message alone.
    explicit WinsockException(const char* message, uint4 code = 0);

    uint4 get_error_code() const noexcept { return error_code; }

    // The table's description of a code; null when it has none.
    static const char* describe(uint4 code);

private:
    uint4 error_code;
};

// The process's socket start-up, which each program holds from its start to
// its exit. Sockets need no start-up here, so the constructor cannot fail
// and the destructor leaves every socket as it is.
class WinsockInitialisor {
public:
    WinsockInitialisor() = default;
    virtual ~WinsockInitialisor() = default;
    WinsockInitialisor(const WinsockInitialisor&) = delete;
    WinsockInitialisor& operator=(const WinsockInitialisor&) = delete;
};

// Base of the asynchronous sockets: a hidden window (empty name) that
// receives the socket's notices as the registered message
// "Tev::Win32::WinSockbase::socket_event", and the socket handle.
class WinSockBase : public MessageWindow {
public:
    // The registered notice message.
    // The id of its registered notice message, registered on first use.
    static uint4 socket_message();

    explicit WinSockBase(SocketHandle socket = invalid_socket);
    // Closes the socket, then the window goes.
    ~WinSockBase() override;

    // A notice for the current socket goes to on_socket_event (error, event).
    // Notices still queued for a socket closed since are dropped.
    LResult on_message(uint4 message, WParam wparam, LParam lparam) override;
    virtual void close();
    // The peer's address, or an empty address (length 0).
    virtual SocketAddress get_peer_socket_address();
    // Fills the numeric host and port of the peer (empty and 0 without one).
    // Returns false in every case.
    virtual bool get_peer_address(StrAsc& address, uint2& port);
    virtual SocketHandle get_socket() { return socket; }
    // Closes the socket; subclasses report the error.
    virtual void on_socket_error(uint4 error);
    virtual void on_socket_event(uint4 error, uint4 event) = 0;

protected:
    // Asks for the read, write, connect and close notices of the socket on
    // this window.
    int select_notices(SocketHandle handle);

    SocketHandle socket;
};

// What one read notice takes from a stream socket: a single receive of at
// most `budget` bytes. Each receive re-arms the notice while bytes are left,
// so a handler that received several times per notice would have a notice
// queued behind it for every receive while the peer keeps sending; one
// receive leaves at most one notice for the rest.
class NoticeRead {
public:
    static constexpr uint4 budget = 65536;

    // The count received (0 at the end of the stream), or socket_error with
    // the code as the last error.
    int receive(SocketHandle socket);
    // The same receive straight into the queue's free space (grown when it
    // has less than count), the bytes received then held there.
    static int receive_into(SocketHandle socket, ByteQueue& queue, uint4 count = budget);
    // The bytes of the last receive; valid until the next.
    const unsigned char* bytes() const { return buffer.get(); }

private:
    std::unique_ptr<unsigned char[]> buffer;   // made by the first receive
};

// The addresses of host and port for stream sockets, each once, in the
// resolver's order. Throws OsException "address resolution failed" with the
// resolver's code; the list is then unchanged.
void resolve_address(address_list& addresses, const StrAsc& host, uint2 port, bool passive, bool numeric);

// The peer of a connected socket; an empty address (length 0) without one.
SocketAddress peer_socket_address(SocketHandle socket);

// The local host name; empty when it cannot be read.
StrAsc get_host_name();
// The official (canonical) name that the local host name resolves to; empty
// when the host name cannot be read or does not resolve.
StrAsc get_official_host_name();

// The numeric addresses of this host (IPv6 zones cut off), IPv4 only when
// asked. A host name that does not resolve throws as resolve_address does.
void list_local_addresses(std::vector<StrAsc>& addresses, bool ipv4_only);

// The numeric addresses of this host's network interfaces that are up,
// loopback ones left out, IPv4 only when asked. IPv6 link-local addresses
// keep their zone ("fe80::1%eth0"), so each names its own interface. Throws
// OsException "interface list failed" when the system cannot list them.
void list_interface_addresses(std::vector<StrAsc>& addresses, bool ipv4_only);

// "a.b.c.d" of an address in host order.
StrAsc format_ipv4_address(uint4 address);

// The host-order value of dotted IPv4 text as inet_addr reads it: 0 for a
// null or empty text, 0xFFFFFFFF for a text it rejects.
uint4 inet_address_value(const char* text);

} // namespace Win32

// What typed IP text is: 0 empty, 1 complete IPv4, 2 partial IPv4, 3
// complete IPv6, 4 partial IPv6, 5 invalid.
int classify_ip_text(const char* text);

} // namespace Tev
