// A session driver over a TCP socket, for running sessions against the
// device stand-in's TCP side: connects on start, hands every read to the
// session, and reports a refused, failed or closed connection as a link
// failure. suspend closes the socket.
#pragma once

#include "foundation/strings.h"
#include "transport/tcp_socket.h"
#include "tunevo/protocol/session.h"

namespace Tev::Testing {

class SocketSessionDriver : public Tunevo::SessionDriverBase, public Win32::SocketTcpSock {
public:
    SocketSessionDriver(const StrAsc& host, uint2 port) : host(host), port(port) {}

    void start(Tunevo::Session* starter) override;
    bool is_connected(Tunevo::Session*) override { return SocketTcpSock::is_connected(); }
    void suspend(Tunevo::Session*) override { close(); }
    void send(Tunevo::Session*, const void* bytes, uint4 length) override { write(bytes, length); }

    void on_connected(const SocketAddress& peer) override;
    void on_read() override;
    void on_socket_error(uint4 error) override;

    int starts = 0;

private:
    StrAsc host;
    uint2 port;
    StrBin received;
};

} // namespace Tev::Testing
