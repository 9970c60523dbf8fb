/*
 * Serves and opens plain TCP connections on the loopback address. One thread accepts; an accepted
 * socket goes into connections and gets a serving thread, which adds to total under lock, then
 * wakes wait_received and calls on_bytes outside it. Shutdown has a fixed order: the acceptor is
 * joined first, then the servers, and only then are the descriptors closed.
 */
#include "testsupport/raw_tcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace Tev::Testing {

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void send_at_once(int fd)
{
    // Without this, Nagle's algorithm may hold back a small piece until earlier data is
    // acknowledged, which would show up in measured times.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool send_everything(int fd, const unsigned char* bytes, std::size_t count)
{
    while (count > 0) {
        // MSG_NOSIGNAL makes a send on a broken connection fail instead of raising SIGPIPE, which
        // by default ends the process. The kernel may take only part: if it takes 4 of 10 bytes,
        // the next round sends 6 from offset 4.
        ssize_t sent = ::send(fd, bytes, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        count -= std::size_t(sent);
    }
    return true;
}

} // namespace

RawTcpServer::RawTcpServer(Mode mode, std::function<void(std::uint64_t)> on_bytes)
    : mode(mode), on_bytes(std::move(on_bytes))
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        fail("socket");
    // Port 0 lets the system choose a free port; getsockname then writes the chosen one into
    // address.
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(listener);
        fail("listen");
    }
    port_ = ntohs(address.sin_port);
    acceptor = std::thread([this] { accept_loop(); });
}

RawTcpServer::~RawTcpServer()
{
    // Shutting the sockets down wakes the threads blocked in accept and recv.
    ::shutdown(listener, SHUT_RDWR);
    // Once the acceptor has ended, nothing more is added to connections or servers, so the loops
    // below see them all.
    acceptor.join();
    std::vector<std::thread> joining;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (int fd : connections)
            ::shutdown(fd, SHUT_RDWR);
        // The joins happen outside the lock, because a serving thread may still need it to count
        // its last bytes before it can end.
        joining.swap(servers);
    }
    for (auto& server : joining)
        server.join();
    // An earlier close would free the descriptor's number for reuse while a serving thread might
    // still call recv on it.
    for (int fd : connections)
        ::close(fd);
    ::close(listener);
}

void RawTcpServer::accept_loop()
{
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // ECONNABORTED concerns one client that left before it was accepted, not the listener.
            // Other errors end the thread, as the shutdown in the destructor does.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        send_at_once(fd);
        std::lock_guard<std::mutex> guard(lock);
        connections.push_back(fd);
        servers.emplace_back([this, fd] { serve(fd); });
    }
}

void RawTcpServer::serve(int fd)
{
    std::vector<unsigned char> buffer(256 * 1024);
    for (;;) {
        ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        // The echo goes out before the bytes are counted, so a total seen by wait_received covers
        // only bytes already handed back to the kernel.
        if (mode == Mode::echo && !send_everything(fd, buffer.data(), std::size_t(got)))
            return;
        std::uint64_t now;
        {
            std::lock_guard<std::mutex> guard(lock);
            // now keeps the total as of this receive, even if another connection adds to it before
            // on_bytes runs: receives of 100 and then 50 report 100 and 150.
            now = total += std::uint64_t(got);
        }
        arrived.notify_all();
        if (on_bytes)
            on_bytes(now);
    }
}

std::uint64_t RawTcpServer::received()
{
    std::lock_guard<std::mutex> guard(lock);
    return total;
}

bool RawTcpServer::wait_received(std::uint64_t at_least, int timeout_ms)
{
    std::unique_lock<std::mutex> guard(lock);
    return arrived.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] { return total >= at_least; });
}

RawTcpClient::RawTcpClient(std::uint16_t port)
{
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail("socket");
    sockaddr_in address = loopback(port);
    // The destructor does not run for a constructor that throws, so the socket is closed here
    // first.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        fail("connect");
    }
    send_at_once(fd);
}

RawTcpClient::~RawTcpClient() { ::close(fd); }

bool RawTcpClient::send_all(const void* bytes, std::size_t count)
{
    return send_everything(fd, static_cast<const unsigned char*>(bytes), count);
}

bool RawTcpClient::receive_exactly(void* bytes, std::size_t count)
{
    auto* at = static_cast<unsigned char*>(bytes);
    while (count > 0) {
        ssize_t got = ::recv(fd, at, count, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 means that the other side closed; bytes that came before it are already in the buffer,
        // but their number is not reported.
        if (got <= 0)
            return false;
        at += got;
        count -= std::size_t(got);
    }
    return true;
}

} // namespace Tev::Testing
