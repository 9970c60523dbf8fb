// Plain blocking TCP over 127.0.0.1, straight on the system's sockets: the
// yardstick our socket layer is measured against. A server whose every
// connection is served on a thread of its own, echoing what arrives or
// swallowing it, and a blocking client. Sockets on both sides send at once
// (TCP_NODELAY), as our messaging sockets do.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Tev::Testing {

class RawTcpServer {
public:
    enum class Mode { echo, sink };

    // Listens on a free port of 127.0.0.1; throws std::runtime_error when it
    // cannot. on_bytes, when given, runs on a serving thread after every
    // receive with the total taken so far (a sink's way to wake a pump).
    explicit RawTcpServer(Mode mode, std::function<void(std::uint64_t)> on_bytes = nullptr);
    // Stops listening, cuts every connection and joins the threads.
    ~RawTcpServer();
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // Bytes received over every connection so far.
    std::uint64_t received();
    // Waits until at least that many bytes were received; false on time-out.
    bool wait_received(std::uint64_t at_least, int timeout_ms);

private:
    void accept_loop();
    void serve(int fd);

    Mode mode;
    std::function<void(std::uint64_t)> on_bytes;
    int listener = -1;
    std::uint16_t port_ = 0;
    std::mutex lock;
    std::condition_variable arrived;
    std::uint64_t total = 0;          // guarded by lock
    std::vector<int> connections;     // guarded by lock
    std::vector<std::thread> servers;   // guarded by lock
    std::thread acceptor;
};

class RawTcpClient {
public:
    // Connects to 127.0.0.1:port; throws std::runtime_error when it cannot.
    explicit RawTcpClient(std::uint16_t port);
    ~RawTcpClient();
    RawTcpClient(const RawTcpClient&) = delete;
    RawTcpClient& operator=(const RawTcpClient&) = delete;

    // One send call per piece the kernel takes, until all count bytes are
    // gone; false when the connection fails.
    bool send_all(const void* bytes, std::size_t count);
    // Receives exactly count bytes; false at the end or on a failure.
    bool receive_exactly(void* bytes, std::size_t count);

private:
    int fd = -1;
};

} // namespace Tev::Testing
