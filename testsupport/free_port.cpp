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

std::uint16_t free_udp_port()
{
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        throw std::runtime_error(std::string("free_udp_port: socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    const int error = errno;
    ::close(s);
    if (!ok)
        throw std::runtime_error(std::string("free_udp_port: ") + std::strerror(error));
    return ntohs(address.sin_port);
}

} // namespace Tev::Testing
