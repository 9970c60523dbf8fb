// A UDP port of 127.0.0.1 that nothing is bound to at the moment of asking,
// for tests that start a peer listening on a port they choose.
#pragma once

#include <cstdint>
#include <string>

namespace Tev::Testing {

// Binds port 0 of 127.0.0.1, reads the port the system gave and lets it go;
// throws std::runtime_error when the system gives none.
std::uint16_t free_udp_port();

// A TCP port of 127.0.0.1 that is bound and never listens while the object
// lives: a connection to it is refused at once, and no other test takes the
// port meanwhile. Throws std::runtime_error when the system gives none.
class RefusingTcpPort {
public:
    RefusingTcpPort();
    ~RefusingTcpPort();
    RefusingTcpPort(const RefusingTcpPort&) = delete;
    RefusingTcpPort& operator=(const RefusingTcpPort&) = delete;

    std::uint16_t port() const { return number; }
    // "127.0.0.1:<port>".
    std::string address() const;

private:
    std::uint16_t number = 0;
    int socket = -1;
};

} // namespace Tev::Testing
