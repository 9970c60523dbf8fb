#include "standins/engine/tcp_front.h"

#include "platform/last_error.h"
#include "platform/socket.h"
#include "transport/socket_address.h"

#include <exception>
#include <utility>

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
        if (P::listen_socket(socket, 16) != 0)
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

class TcpFront::Connection : public Tev::Win32::SocketTcpSock, public Link {
public:
    Connection(TcpFront& front, SocketHandle accepted)
        : SocketTcpSock(accepted, false, true), front(front), closed(false)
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
    }

    void on_read() override
    {
        auto front_alive = front.life.watch();
        while (!closed && receive_queue.size() >= 4) {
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

private:
    void end()
    {
        if (closed)
            return;
        closed = true;
        SocketTcpSock::close();
        front.retire(this);
    }

    TcpFront& front;
    bool closed;
};

TcpFront::TcpFront(ServerCore& core, Defer defer)
    : core(core), defer(std::move(defer)), port(0)
{
}

TcpFront::~TcpFront()
{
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
    SocketHandle handle = Tev::Platform::accept_socket(listener->get_socket(), nullptr, nullptr);
    if (handle == invalid_socket)
        return;
    try {
        auto connection = std::make_unique<Connection>(*this, handle);
        Connection* key = connection.get();
        connections.emplace(key, std::move(connection));
    } catch (const std::exception&) {
        // The accepted socket went with the connection that could not be set up.
    }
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
