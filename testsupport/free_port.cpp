/*
 * Gets loopback ports by binding to port 0 and reading back the system's choice. One caller closes
 * the socket at once and keeps just the number; the other holds it bound for its lifetime.
 */
#include "testsupport/free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Tev::Testing {

namespace {

// A socket of the type bound to a port of 127.0.0.1 the system chose, and
// that port; throws, naming the caller, when the system gives none.
int bound_loopback_socket(int type, std::uint16_t& port, const char* caller)
{
    const int s = ::socket(AF_INET, type, 0);
    if (s < 0)
        throw std::runtime_error(std::string(caller) + ": socket: " + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero from the initialiser, which asks the system to choose; getsockname
    // then overwrites the address with the real one.
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Saved first, as close may change errno.
        const int error = errno;
        ::close(s);
        throw std::runtime_error(std::string(caller) + ": " + std::strerror(error));
    }
    port = ntohs(address.sin_port);
    return s;
}

} // namespace

std::uint16_t free_udp_port()
{
    // Once closed, the port is free for any process to take.
    std::uint16_t port = 0;
    ::close(bound_loopback_socket(SOCK_DGRAM, port, "free_udp_port"));
    return port;
}

// The number is declared before the socket, so its zero is set before this call writes the port
// into it.
RefusingTcpPort::RefusingTcpPort() : socket(bound_loopback_socket(SOCK_STREAM, number, "RefusingTcpPort")) {}

RefusingTcpPort::~RefusingTcpPort() { ::close(socket); }

std::string RefusingTcpPort::address() const { return "127.0.0.1:" + std::to_string(number); }

} // namespace Tev::Testing
