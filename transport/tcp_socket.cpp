#include "transport/tcp_socket.h"

#include "foundation/trace.h"
#include "platform/last_error.h"
#include "platform/socket_errors.h"

#include <stdexcept>

namespace Tev::Win32 {

namespace {

SocketTcpSock::TlsLayer*& tls_context()
{
    static SocketTcpSock::TlsLayer* context = nullptr;
    return context;
}

} // namespace

SocketTcpSock::SocketTcpSock(SocketHandle handle, bool tls_active, bool server_side)
    : WinSockBase(handle),
      receive_queue(transfer_size, true),
      send_queue(transfer_size, true),
      writable(false),
      connected(false),
      tls_active(tls_active),
      transfer{},
      server_side(server_side)
{
    if (handle != invalid_socket)
        SocketTcpSock::attach_socket(handle);
}

SocketTcpSock::~SocketTcpSock() { SocketTcpSock::close(); }

SocketTcpSock::TlsLayer* SocketTcpSock::get_tls_context() { return tls_context(); }

void SocketTcpSock::set_tls_context(TlsLayer* context)
{
    TlsLayer*& current = tls_context();
    if (current != context)
        delete current;
    current = context;
}

void SocketTcpSock::close()
{
    if (tls_active && tls_context())
        tls_context()->end_connection(this);
    WinSockBase::close();
    writable = false;
    connected = false;
    tls_active = false;
    receive_queue.pop_discard(receive_queue.size());
    send_queue.pop_discard(send_queue.size());
}

void SocketTcpSock::close_handle()
{
    if (socket != invalid_socket) {
        Platform::close_socket(socket);
        socket = invalid_socket;
    }
}

void SocketTcpSock::resolve(address_list& list, const StrAsc& host, uint2 port)
{
    resolve_address(list, host, port, false, false);
}

void SocketTcpSock::open(uint4 ipv4_address, uint2 port) { open(format_ipv4_address(ipv4_address), port); }

void SocketTcpSock::open(const StrAsc& host, uint2 port)
{
    close();
    peer_address = SocketAddress();
    host_name = host;
    addresses.clear();
    resolve(addresses, host, port);
    server_side = false;
    if (addresses.empty())
        throw WinsockException("address lookup failed", 0);
    connect_next();
}

void SocketTcpSock::connect_next()
{
    if (addresses.empty())
        return;
    SocketAddress address = addresses.front();
    addresses.pop_front();
    close_handle();
    socket = Platform::create_socket(address.get_family(), Platform::SocketType::stream);
    int rc = Platform::socket_error;
    if (socket != invalid_socket) {
        if (select_notices(socket) != 0) {
            WinsockException failure("connect failure");
            close();
            throw failure;
        }
        rc = Platform::connect_socket(socket, address.get_storage(), address.get_length());
        if (rc == 0) {
            peer_address = address;
            become_connected();
            return;
        }
        if (Platform::get_last_error() == Platform::SocketError::would_block) {
            peer_address = address;
            return;
        }
    }
    WinsockException failure("connect failure");
    if (!addresses.empty()) {
        // Only the handle goes: bytes queued for the connection still wait.
        close_handle();
        connect_next();
        return;
    }
    close();
    throw failure;
}

void SocketTcpSock::attach_socket(SocketHandle handle)
{
    if (handle != socket)
        close();
    if (handle == invalid_socket)
        return;
    socket = handle;
    server_side = true;
    if (select_notices(socket) != 0) {
        WinsockException failure("socket initialisation failure");
        close();
        throw failure;
    }
    if (tls_active) {
        if (!tls_context())
            throw std::invalid_argument("cannot start TLS without a valid context");
        tls_context()->start_connection(this, !server_side);
    }
    become_connected();
}

void SocketTcpSock::become_connected()
{
    writable = true;
    connected = true;
    // Sending what waited can end the connection, or this object.
    auto alive = life.watch();
    send_queued();
    if (alive && connected)
        on_connected(peer_address);
}

void SocketTcpSock::write(const void* bytes, uint4 count)
{
    send_queue.push(bytes, count);
    if (tls_active && tls_context())
        tls_context()->on_socket_data(this, nullptr, 0);
    else if (writable)
        send_queued();
}

void SocketTcpSock::start_tls()
{
    if (!tls_context())
        throw std::invalid_argument("Cannot start TLS without a valid TLS context");
    if (tls_active)
        throw std::invalid_argument("TLS already started");
    tls_active = true;
    tls_context()->start_connection(this, true);
}

void SocketTcpSock::send_queued()
{
    on_before_write(send_queue);
    ByteQueue* queue = &send_queue;
    if (tls_active) {
        queue = tls_context() ? tls_context()->get_send_queue(this) : nullptr;
        if (!queue)
            return;
    }
    auto alive = life.watch();
    while (writable && !queue->is_empty()) {
        uint4 offered = queue->copy(transfer, transfer_size);
        int sent = Platform::send_socket(socket, transfer, int(offered));
        if (sent > 0)
            TEV_TRACE_BYTES(socket, "sent", transfer, std::size_t(sent));
        if (sent == Platform::socket_error) {
            uint4 error = Platform::get_last_error();
            writable = false;
            if (error != Platform::SocketError::would_block)
                on_socket_error(error);
            return;
        }
        if (!tls_active) {
            on_bytes_sent(transfer, uint4(sent));
            if (!alive)
                return;
        }
        queue->pop_discard(uint4(sent));
        if (uint4(sent) < offered) {
            // The platform announces with a write notice when more fits.
            writable = false;
            return;
        }
    }
}

void SocketTcpSock::on_socket_event(uint4 error, uint4 event)
{
    try {
        handle_event(error, event);
    } catch (const WinsockException& e) {
        on_socket_error(e.get_error_code());
    } catch (const std::exception&) {
        on_socket_error(0);
    }
}

void SocketTcpSock::handle_event(uint4 error, uint4 event)
{
    if (error != 0) {
        if (event == Platform::socket_event_connect && !addresses.empty())
            connect_next();
        else
            on_socket_error(error);
        return;
    }
    switch (event) {
    case Platform::socket_event_read: {
        // One receive a notice (see NoticeRead): what is left comes with
        // the next notice, after other work waiting on this thread.
        int got = reader.receive(socket);
        if (got < 1)
            break;
        TEV_TRACE_BYTES(socket, "received", reader.bytes(), std::size_t(got));
        if (tls_active && tls_context())
            tls_context()->on_socket_data(this, reader.bytes(), uint4(got));
        else
            on_bytes_received(reader.bytes(), uint4(got));
        break;
    }
    case Platform::socket_event_write:
        writable = true;
        send_queued();
        break;
    case Platform::socket_event_connect:
        become_connected();
        break;
    case Platform::socket_event_close:
        on_socket_error(0);
        break;
    default:
        break;
    }
}

void SocketTcpSock::on_connected(const SocketAddress&) {}

void SocketTcpSock::on_read() {}

void SocketTcpSock::on_before_write(ByteQueue&) {}

void SocketTcpSock::on_bytes_received(const void* bytes, uint4 count)
{
    receive_queue.push(bytes, count);
    on_read();
}

void SocketTcpSock::on_bytes_sent(const void*, uint4) {}

void SocketTcpSock::on_tls_connected() {}

void SocketTcpSock::end_tls() { tls_active = false; }

} // namespace Tev::Win32
