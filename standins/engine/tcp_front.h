// The TCP front of the stand-in server: a listening socket whose accepted
// connections become links of the server core. Each message travels as a
// uint4 big-endian length (of the message, its 8-byte header included)
// followed by the message. Everything runs on the engine's thread, where the
// socket notices arrive.
//
// It holds up under clients that push it: a link whose answers wait unsent
// beyond the send-queue limit is no longer read (so TCP holds its client
// back) until they have drained to half the limit; a message that stays
// incomplete for the stall time-out ends its link; the listener accepts
// until no connection waits, with a backlog for bursts of connects. As
// every peer of the protocol does, it sends a link a heart beat when it has
// sent it nothing for the heart-beat interval (none while the core is muted).
#pragma once

#include "foundation/int_types.h"
#include "foundation/life_token.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"
#include "transport/tcp_socket.h"
#include "transport/winsock.h"

#include <functional>
#include <map>
#include <memory>

namespace Standin {

class TcpFront {
public:
    // Runs work on the engine's thread after the current notice is handled.
    using Defer = std::function<void(std::function<void()>)>;

    // A peer's length field above this ends its connection.
    static constexpr uint4 max_message_length = 16u << 20;
    // Connections the system may hold for us before they are accepted.
    static constexpr int listen_backlog = 1024;

    struct Limits {
        // Bytes of answers waiting to be sent above which a link is not read.
        uint4 send_queue_limit = 1u << 20;
        // How long (ms) a message may stay incomplete before its link ends.
        uint4 stall_timeout_ms = 30000;
        // How long (ms) a link may go without a message from us before it
        // is sent a heart beat.
        uint4 heart_beat_ms = 60000;
    };

    // What the front holds now (tests and diagnostics).
    struct Status {
        std::size_t links = 0;
        std::size_t paused_links = 0;       // not read for their unsent answers
        std::size_t peak_send_queue = 0;    // the most answer bytes one link held unsent
    };

    TcpFront(ServerCore& core, Defer defer);
    TcpFront(ServerCore& core, Defer defer, Limits limits);
    // Closes the listener and every connection.
    ~TcpFront();
    TcpFront(const TcpFront&) = delete;
    TcpFront& operator=(const TcpFront&) = delete;

    // Listens on the numeric address and port (0: a free port). False, with
    // a text for the user, when it cannot.
    bool listen(const StrAsc& address, uint2 port, StrAsc& error);
    // The port listened on; 0 before.
    uint2 get_port() const { return port; }
    std::size_t connection_count() const { return connections.size(); }
    Status status() const;

private:
    class Listener;
    class Connection;
    class Ticker;

    void accept();
    // Forgets a connection that has closed, once its notice is handled.
    void retire(Connection* connection);
    // Ends the links whose incomplete message has stalled and sends heart
    // beats to the links that are due one.
    void check_stalls();

    ServerCore& core;
    Defer defer;
    const Limits limits;
    std::unique_ptr<Listener> listener;
    std::map<Connection*, std::unique_ptr<Connection>> connections;
    uint2 port;
    std::size_t peak_send_queue;
    // Work after a call into the server core asks it whether the call ended
    // this front.
    Tev::LifeToken life;
    std::unique_ptr<Ticker> ticker;   // last: stopped first
};

} // namespace Standin
