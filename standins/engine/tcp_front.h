// The TCP front of the stand-in server: a listening socket whose accepted
// connections become links of the server core. Each message travels as a
// uint4 big-endian length (of the message, its 8-byte header included)
// followed by the message. Everything runs on the engine's thread, where the
// socket notices arrive.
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

    TcpFront(ServerCore& core, Defer defer);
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

private:
    class Listener;
    class Connection;

    void accept();
    // Forgets a connection that has closed, once its notice is handled.
    void retire(Connection* connection);

    ServerCore& core;
    Defer defer;
    std::unique_ptr<Listener> listener;
    std::map<Connection*, std::unique_ptr<Connection>> connections;
    uint2 port;
    // Work after a call into the server core asks it whether the call ended
    // this front.
    Tev::LifeToken life;
};

} // namespace Standin
