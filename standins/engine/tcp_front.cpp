#include "standins/engine/tcp_front.h"

#include "platform/last_error.h"
#include "platform/socket.h"
#include "transport/messaging_types.h"
#include "transport/socket_address.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Standin {

using Tev::Win32::SocketHandle;
using Tev::Win32::invalid_socket;

class TcpFront::Listener : public Tev::Win32::WinSockBase {
public:
    explicit Listener(TcpFront& front) : WinSockBase(), front(front) {}

    bool open(const Tev::SocketAddress& address, StrAsc& error)
    {
        namespace P = Tev::Platform;
        socket = P::create_socket(address.get_family(), P::SocketType::stream);
        if (socket == invalid_socket)
            return failed("socket creation failure", error);
        // A server stopped and started again takes its port back at once.
        if (P::set_listen_address_reuse(socket) != 0)
            return failed("socket option failure", error);
        if (P::bind_socket(socket, address.get_storage(), address.get_length()) != 0)
            return failed("bind failure", error);
        if (P::listen_socket(socket, listen_backlog) != 0)
            return failed("listen failure", error);
        if (P::async_select(socket, window_handle, socket_message(), P::socket_event_accept) != 0)
            return failed("select error", error);
        return true;
    }

    void on_socket_event(uint4, uint4 event) override
    {
        if (event == Tev::Platform::socket_event_accept)
            front.accept();
    }

private:
    bool failed(const char* what, StrAsc& error)
    {
        error = Tev::Win32::WinsockException(what).what();
        close();
        return false;
    }

    TcpFront& front;
};

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

class TcpFront::Connection : public Tev::Win32::SocketTcpSock, public Link {
public:
    Connection(TcpFront& front, SocketHandle accepted)
        : SocketTcpSock(accepted, false, true),
          front(front),
          closed(false),
          paused(false),
          read_waiting(false),
          last_bytes(Clock::now()),
          last_sent(Clock::now())
    {
    }

    void send(Message& message) override
    {
        if (closed)
            return;
        unsigned char length[4];
        uint4 count = message.length();
        for (int i = 0; i < 4; ++i)
            length[i] = static_cast<unsigned char>(count >> (24 - 8 * i));
        send_queue.push(length, 4);
        write(message.get_storage(), count);
        last_sent = Clock::now();
        front.peak_send_queue = std::max<std::size_t>(front.peak_send_queue, send_queue.size());
    }

    void on_socket_event(uint4 error, uint4 event) override
    {
        // A paused link is not read: the bytes wait in the system, whose
        // window then holds the client back. The notice is taken up on resuming.
        if (error == 0 && event == Tev::Platform::socket_event_read && paused) {
            read_waiting = true;
            return;
        }
        SocketTcpSock::on_socket_event(error, event);
        if (!closed && paused && send_queue.size() <= front.limits.send_queue_limit / 2)
            resume();
    }

    void on_bytes_received(const void* bytes, uint4 count) override
    {
        last_bytes = Clock::now();
        SocketTcpSock::on_bytes_received(bytes, count);
    }

    void on_read() override
    {
        auto front_alive = front.life.watch();
        while (!closed && !paused && receive_queue.size() >= 4) {
            if (send_queue.size() > front.limits.send_queue_limit) {
                paused = true;
                return;
            }
            unsigned char head[4];
            receive_queue.copy(head, 4);
            uint4 length = uint4(head[0]) << 24 | uint4(head[1]) << 16 | uint4(head[2]) << 8 | head[3];
            if (length < Message::header_size || length > max_message_length) {
                // The stream can no longer be cut into messages.
                end();
                return;
            }
            if (receive_queue.size() < 4 + length)
                return;
            receive_queue.pop_discard(4);
            Message message(receive_queue, length);
            front.core.on_link_message(*this, message);
            if (!front_alive)
                return;
        }
    }

    void on_socket_error(uint4 error) override
    {
        SocketTcpSock::on_socket_error(error);
        end();
    }

    bool is_paused() const { return paused; }

    // Whether a message has stayed incomplete, by the client's doing, for
    // longer than the time-out.
    bool has_stalled(Clock::time_point now)
    {
        return !closed && !paused && !receive_queue.is_empty() &&
            now - last_bytes > std::chrono::milliseconds(front.limits.stall_timeout_ms);
    }

    // A heart beat when nothing has gone to the client for the interval.
    void beat_if_due(Clock::time_point now)
    {
        if (closed || now - last_sent < std::chrono::milliseconds(front.limits.heart_beat_ms))
            return;
        Message heart_beat(0, Tev::Messaging::MessageType::heart_beat);
        send(heart_beat);
    }

    // Reads what the socket holds now, as a notice of it would.
    void read_now() { on_socket_event(0, Tev::Platform::socket_event_read); }

    void end()
    {
        if (closed)
            return;
        closed = true;
        SocketTcpSock::close();
        front.retire(this);
    }

private:
    void resume()
    {
        auto front_alive = front.life.watch();
        paused = false;
        last_bytes = Clock::now();
        on_read();
        if (!front_alive || closed || paused || !read_waiting)
            return;
        read_waiting = false;
        SocketTcpSock::on_socket_event(0, Tev::Platform::socket_event_read);
    }

    TcpFront& front;
    bool closed;
    bool paused;         // not read until its answers drain
    bool read_waiting;   // a read notice came while paused
    Clock::time_point last_bytes;
    Clock::time_point last_sent;
};

// Wakes the engine's thread now and then to look for stalled messages.
class TcpFront::Ticker {
public:
    Ticker(TcpFront& front, std::chrono::milliseconds interval)
    {
        auto alive = front.life.watch();
        TcpFront* target = &front;
        Defer defer = front.defer;
        worker = std::thread([this, alive, target, defer, interval] {
            std::unique_lock<std::mutex> guard(lock);
            while (!wake.wait_for(guard, interval, [this] { return stopping; })) {
                defer([alive, target] {
                    if (alive)
                        target->check_stalls();
                });
            }
        });
    }
    ~Ticker()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

private:
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::thread worker;
};

TcpFront::TcpFront(ServerCore& core, Defer defer) : TcpFront(core, std::move(defer), Limits()) {}

TcpFront::TcpFront(ServerCore& core, Defer defer, Limits limits)
    : core(core), defer(std::move(defer)), limits(limits), port(0), peak_send_queue(0)
{
    // A stall is noticed within a quarter of its time-out, at most a second
    // late; a heart beat as late.
    uint4 shortest = std::min(limits.stall_timeout_ms, limits.heart_beat_ms == 0 ? limits.stall_timeout_ms
                                                                                 : limits.heart_beat_ms);
    auto interval = std::chrono::milliseconds(std::clamp<uint4>(shortest / 4, 10, 1000));
    ticker = std::make_unique<Ticker>(*this, interval);
}

TcpFront::~TcpFront()
{
    ticker.reset();
    life.end();
    for (auto& [key, connection] : connections)
        core.on_link_closed(*connection);
    connections.clear();
    listener.reset();
}

bool TcpFront::listen(const StrAsc& address, uint2 wanted_port, StrAsc& error)
{
    Tev::SocketAddress where;
    try {
        where = Tev::SocketAddress(address, wanted_port);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (where.get_length() == 0) {
        error = "no address to listen on";
        return false;
    }
    listener = std::make_unique<Listener>(*this);
    if (!listener->open(where, error)) {
        listener.reset();
        return false;
    }
    Tev::SocketAddress bound;
    uint4 length = Tev::SocketAddress::storage_size;
    if (Tev::Platform::get_sock_name(listener->get_socket(), bound.get_storage(), &length) == 0)
        port = bound.get_port();
    else
        port = wanted_port;
    return true;
}

void TcpFront::accept()
{
    // Every connection that waits: one notice may stand for a burst of them.
    for (;;) {
        SocketHandle handle = Tev::Platform::accept_socket(listener->get_socket(), nullptr, nullptr);
        if (handle == invalid_socket)
            return;
        // Answers go out whole at once; held back, each exchange of a transfer
        // would wait on the client's delayed acknowledgement.
        Tev::Platform::set_no_delay(handle, true);
        try {
            auto connection = std::make_unique<Connection>(*this, handle);
            Connection* key = connection.get();
            connections.emplace(key, std::move(connection));
        } catch (const std::exception&) {
            // The accepted socket went with the connection that could not be set up.
        }
    }
}

void TcpFront::check_stalls()
{
    if (limits.heart_beat_ms != 0 && !core.is_muted()) {
        auto alive = life.watch();
        std::vector<Connection*> links;
        for (auto& [key, connection] : connections)
            links.push_back(key);
        for (Connection* connection : links) {
            if (connections.count(connection) != 0)
                connection->beat_if_due(Clock::now());
            if (!alive)
                return;
        }
    }
    std::vector<Connection*> stalled;
    for (auto& [key, connection] : connections)
        if (connection->has_stalled(Clock::now()))
            stalled.push_back(key);
    // A held-up engine thread can take this look before the notice of bytes
    // that came in time: such a link reads what its socket holds first and
    // is judged on that.
    auto alive = life.watch();
    for (Connection* connection : stalled) {
        if (connections.count(connection) == 0)
            continue;
        connection->read_now();
        if (!alive)
            return;
        if (connection->has_stalled(Clock::now()))
            connection->end();
    }
}

TcpFront::Status TcpFront::status() const
{
    Status now;
    now.peak_send_queue = peak_send_queue;
    for (const auto& [key, connection] : connections) {
        ++now.links;
        now.paused_links += connection->is_paused() ? 1 : 0;
    }
    return now;
}

void TcpFront::retire(Connection* connection)
{
    // The core may be in the middle of a message of this very connection.
    auto alive = life.watch();
    defer([this, alive, connection] {
        if (!alive)
            return;
        core.on_link_closed(*connection);
        connections.erase(connection);
    });
}

} // namespace Standin
