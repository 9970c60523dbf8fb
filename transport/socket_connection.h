// Tev::Win32::SocketConnection: a messaging connection over TCP. Every
// message travels as a uint4 big-endian length (of the message, its 8-byte
// header included) followed by the message. Received heart beats (type 1)
// are dropped here; every other message goes to the router.
//
// A client connection resolves and connects when its router opens the first
// session, and closes its socket when the last session closes; messages sent
// meanwhile wait in the send queue and go out once connected. A server-side
// connection is built around an accepted socket and is connected from the
// start. Socket notices arrive as the registered message "WM_SockSelect" on
// the connection's hidden window, so everything runs on the thread that made
// it.
//
// Bytes left over from a connection that ended are never taken for the start
// of the next connection's data: the receive side starts afresh whenever the
// socket closes or the connection attaches. A peer's length field is held to
// a limit (64 MiB unless set otherwise). A length beyond it, one below 4, or
// a message shorter than its header ends every session of the router
// ("unrecognised failure") and closes the socket, whose stream can no longer
// be cut into messages.
#pragma once

#include "foundation/byte_queue.h"
#include "foundation/int_types.h"
#include "foundation/life_token.h"
#include "foundation/message_window.h"
#include "foundation/strings.h"
#include "transport/messaging_router.h"
#include "transport/winsock.h"

#include <memory>

namespace Tev::Win32 {

class SocketConnection : public Messaging::Connection, public MessageWindow {
public:
    // The registered notice message "WM_SockSelect".
    // The id of its registered notice message, registered on first use.
    static uint4 socket_message();
    static constexpr uint4 default_max_message_length = 64u << 20;
    static constexpr uint4 transfer_size = 2048;

    // A client connection to host and port; connects nothing yet.
    SocketConnection(const StrAsc& host, uint2 port);
    // A server-side connection around an accepted socket, which it owns.
    // Throws OsException "Socket select error" when the notices cannot be
    // requested.
    explicit SocketConnection(SocketHandle accepted);
    ~SocketConnection() override;

    // Client: resolves and connects. Throws OsException "address resolution
    // failed", "name resolution failed" (no address), "socket creation
    // failure", "select error" or "connect failure" (the last address failed
    // at once). Server side: nothing to do.
    void attach() override;
    // Closes the socket.
    void detach() override;
    // Frames and queues the message, then sends what the socket takes.
    void send_message(Messaging::Message& message) override;
    // The peer as "host:port" ("[host]:port" for IPv6); empty without socket.
    StrAsc get_remote_address() override;

    LResult on_message(uint4 message, WParam wparam, LParam lparam) override;

    // The largest length field accepted from the peer.
    void set_max_message_length(uint4 limit) { max_message_length = limit; }
    uint4 get_max_message_length() const { return max_message_length; }

    bool is_connected() const { return connected; }
    bool is_server_side() const { return server_side; }
    SocketHandle get_socket() const { return socket; }
    // Received bytes not yet cut into messages.
    uint4 get_pending_receive_count() { return receive_queue.size(); }
    // Framed bytes not yet sent.
    uint4 get_pending_send_count() { return send_queue.size(); }

protected:
    // The addresses of host and port (attach calls it); tests put their own.
    virtual void resolve(address_list& list);

private:
    void connect_next();
    void on_socket_notice(uint4 error, uint4 event);
    void send_queued();
    void receive(uint4 error);
    void cut_messages();
    // Closes the socket and starts the receive side afresh.
    void close_socket();
    void reset_receive();
    // Tells the router of a lost connection; false when that deleted this
    // connection (a stub deletes itself and its connection).
    bool tell_failure(uint4 reason);

    SocketHandle socket;
    StrAsc host;
    uint2 port;
    bool write_blocked;
    bool waiting_for_length;
    bool connected;
    ByteQueue send_queue;
    ByteQueue receive_queue;
    uint4 expected_length;
    address_list addresses;
    bool server_side;
    uint4 max_message_length;
    // Work after a call into the router asks it whether the call deleted this.
    LifeToken life;
};

} // namespace Tev::Win32
