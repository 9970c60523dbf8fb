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
// socket closes or the connection attaches. On the sending side the unsent
// rest of a message cut off by the close is dropped, since the next peer
// would read it as a length; whole messages not yet started go out on the
// next connection. A peer's length field is held to a limit (64 MiB unless
// set otherwise). A length beyond it, one below 4, or a message shorter than
// its header ends every session of the router ("unrecognised failure") and
// closes the socket, whose stream can no longer be cut into messages.
//
// A peer cannot make the connection hold more than it can bear: a read
// notice reads once (at most NoticeRead::budget bytes; when that filled the
// block in the middle of a frame, once more, at most a block and no further
// than the frame), and reading stops
// while the router's backlog of undelivered messages is full or while the
// send queue is above its limit (1 MiB unless set otherwise: a peer that does
// not read would otherwise have every rejection of its messages pile up
// here). Reading goes on when the backlog has drained, or the send queue has
// drained to half its limit. A send queue that does not drain that far
// within the heart-beat interval ends the connection ("heart beat
// triggered"), as does a send the socket refuses with an error ("remote
// disconnect").
//
// A peer sends at least a heart beat every heart-beat interval, so a
// connection may be given a silence limit: connected, a peer from which no
// byte has come for that long (while reading was not held on our side) has
// stopped answering, and the connection ends as for a lost heart beat.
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
    static constexpr uint4 default_send_queue_limit = 1u << 20;
    static constexpr uint4 transfer_size = 2048;
    // A silence limit for a peer that beats at the default interval: two
    // and a half of its intervals, so one late beat on a loaded machine is
    // not taken for silence.
    static constexpr uint4 default_silence_limit = Messaging::Connection::default_heart_beat_interval * 5 / 2;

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
    void on_one_shot_fired(uint4 id) override;
    void resume_reading() override;

    // The largest length field accepted from the peer.
    void set_max_message_length(uint4 limit) { max_message_length = limit; }
    uint4 get_max_message_length() const { return max_message_length; }
    // The send queue's size above which reading stops until it has drained
    // to half of it.
    void set_send_queue_limit(uint4 limit) { send_queue_limit = limit; }
    uint4 get_send_queue_limit() const { return send_queue_limit; }
    // How long (ms) a connected peer may send nothing at all before the
    // connection ends; 0 (the default) waits for ever.
    void set_silence_limit(uint4 limit_ms);
    uint4 get_silence_limit() const { return silence_limit; }
    // The last connection ended because the peer fell silent (until the next attach).
    bool went_silent() const { return silent; }
    // Milliseconds since bytes last came from the peer (or since it connected,
    // or reading was last held on our side); 0 when not connected.
    uint4 quiet_for() const;
    // The error that ended the last address's connect attempt of the last
    // attach (connection_refused: nothing listens there); 0 when it
    // connected or is still trying.
    uint4 get_connect_error() const { return connect_error; }

    bool is_connected() const { return connected; }
    bool is_server_side() const { return server_side; }
    // Reading waits for the router's backlog or the send queue to drain.
    bool is_reading_held() const { return reading_held; }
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
    // Follows the message boundaries through the next count bytes to leave
    // the front of the send queue.
    void note_sent(uint4 count);
    // Starts or ends the wait for a send queue above its limit to drain.
    void watch_send_queue();
    // Arms the silence timer afresh for a connected socket with a limit.
    void watch_silence();
    // Whether reading has to wait now (and is then held until resumed).
    bool must_hold_reading();
    // Has the socket's notice handling end the connection (reason: remote
    // disconnect) once the current call is over.
    void post_close(uint4 error);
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
    // Bytes at the front of the send queue that belong to a message partly
    // sent; 0 when the queue starts with a whole message.
    uint4 sending_rest;
    uint4 send_queue_limit;
    // The send queue passed its limit and has not drained to half of it:
    // the timer that ends the connection unless it does.
    uint4 drain_timer;
    bool reading_held;
    uint4 silence_limit = 0;
    uint4 silence_timer = 0;
    uint4 last_heard = 0;   // tick count of the last bytes received
    bool silent = false;
    uint4 connect_error = 0;
    // Work after a call into the router asks it whether the call deleted this.
    LifeToken life;
};

} // namespace Tev::Win32
