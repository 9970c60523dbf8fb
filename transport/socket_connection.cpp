#include "transport/socket_connection.h"

#include "foundation/exceptions.h"
#include "foundation/trace.h"
#include "platform/last_error.h"
#include "platform/socket.h"
#include "platform/socket_errors.h"

#include <exception>

namespace Tev::Win32 {

namespace {

constexpr uint4 notice_events = Platform::socket_event_read | Platform::socket_event_write |
                                Platform::socket_event_connect | Platform::socket_event_close;

} // namespace

uint4 SocketConnection::socket_message()
{
    static const uint4 id = Platform::register_window_message("WM_SockSelect");
    return id;
}

SocketConnection::SocketConnection(const StrAsc& host, uint2 port)
    : MessageWindow("Client Socket Connection"),
      socket(invalid_socket),
      host(host),
      port(port),
      write_blocked(false),
      waiting_for_length(true),
      connected(false),
      send_queue(transfer_size),
      receive_queue(transfer_size),
      expected_length(0),
      server_side(false),
      max_message_length(default_max_message_length)
{
}

SocketConnection::SocketConnection(SocketHandle accepted)
    : MessageWindow("Server Socket Connection"),
      socket(accepted),
      port(0),
      write_blocked(false),
      waiting_for_length(true),
      connected(true),
      send_queue(transfer_size),
      receive_queue(transfer_size),
      expected_length(0),
      server_side(true),
      max_message_length(default_max_message_length)
{
    if (Platform::async_select(socket, window_handle, socket_message(), notice_events) != 0) {
        OsException failure("Socket select error");
        Platform::close_socket(socket);
        socket = invalid_socket;
        throw failure;
    }
}

SocketConnection::~SocketConnection()
{
    if (socket != invalid_socket)
        Platform::close_socket(socket);
}

void SocketConnection::reset_receive()
{
    receive_queue.pop_discard(receive_queue.size());
    waiting_for_length = true;
    expected_length = 0;
}

void SocketConnection::close_socket()
{
    if (socket != invalid_socket) {
        Platform::close_socket(socket);
        socket = invalid_socket;
    }
    connected = false;
    write_blocked = false;
    reset_receive();
}

bool SocketConnection::tell_failure(uint4 reason)
{
    auto alive = life.watch();
    if (router_is_live())
        router->on_connection_failure(reason);
    return bool(alive);
}

void SocketConnection::resolve(address_list& list) { resolve_address(list, host, port, false, false); }

void SocketConnection::attach()
{
    if (server_side)
        return;
    // A socket still open (the router lost its sessions without detaching)
    // is replaced, and nothing it received is carried over.
    close_socket();
    addresses.clear();
    resolve(addresses);
    if (addresses.empty())
        throw OsException("name resolution failed");
    connect_next();
}

void SocketConnection::detach() { close_socket(); }

void SocketConnection::connect_next()
{
    while (!addresses.empty()) {
        SocketAddress address = addresses.front();
        addresses.pop_front();
        SocketHandle handle = Platform::create_socket(address.get_family(), Platform::SocketType::stream);
        if (handle == invalid_socket) {
            if (!addresses.empty())
                continue;
            throw OsException("socket creation failure");
        }
        if (Platform::async_select(handle, window_handle, socket_message(), notice_events) != 0) {
            OsException failure("select error");
            Platform::close_socket(handle);
            throw failure;
        }
        socket = handle;
        if (Platform::connect_socket(handle, address.get_storage(), address.get_length()) == 0) {
            connected = true;
            send_queued();
            return;
        }
        if (Platform::get_last_error() == Platform::SocketError::would_block)
            return;
        OsException failure("connect failure");
        Platform::close_socket(handle);
        socket = invalid_socket;
        if (addresses.empty())
            throw failure;
    }
}

void SocketConnection::send_message(Messaging::Message& message)
{
    uint4 length = message.length();
    unsigned char field[4] = {uint1(length >> 24), uint1(length >> 16), uint1(length >> 8), uint1(length)};
    send_queue.push(field, 4);
    send_queue.push(message.get_storage(), length);
    send_queued();
}

void SocketConnection::send_queued()
{
    unsigned char buffer[transfer_size];
    while (!write_blocked && connected && !send_queue.is_empty()) {
        uint4 offered = send_queue.copy(buffer, transfer_size);
        int sent = Platform::send_socket(socket, buffer, int(offered));
        uint4 taken = sent > 0 ? uint4(sent) : 0;
        TEV_TRACE_BYTES(socket, "sent", buffer, taken);
        send_queue.pop_discard(taken);
        if (taken < offered) {
            write_blocked = true;
            break;
        }
    }
    reset_heart_beat();
}

StrAsc SocketConnection::get_remote_address()
{
    SocketAddress peer = peer_socket_address(socket);
    if (peer.get_length() == 0)
        return StrAsc();
    OStrAscStream text;
    text << peer;
    return text.str();
}

MessageWindow::LResult SocketConnection::on_message(uint4 message, WParam wparam, LParam lparam)
{
    if (message == socket_message() && router_is_live()) {
        // A notice still queued for a socket closed since is left alone.
        if (socket != invalid_socket && SocketHandle(wparam) == socket)
            on_socket_notice(Platform::select_error(lparam), Platform::select_event(lparam));
        return 0;
    }
    return MessageWindow::on_message(message, wparam, lparam);
}

void SocketConnection::on_socket_notice(uint4 error, uint4 event)
{
    try {
        switch (event) {
        case Platform::socket_event_read:
            receive(error);
            break;
        case Platform::socket_event_write:
            if (error != 0) {
                tell_failure(Messaging::LinkFailure::remote_disconnect);
            } else {
                write_blocked = false;
                if (!send_queue.is_empty())
                    send_queued();
            }
            break;
        case Platform::socket_event_connect:
            if (error != 0) {
                Platform::close_socket(socket);
                socket = invalid_socket;
                if (!addresses.empty())
                    connect_next();
                else
                    tell_failure(Messaging::LinkFailure::remote_disconnect);
            } else {
                connected = true;
                send_queued();
            }
            break;
        case Platform::socket_event_close:
            close_socket();
            tell_failure(Messaging::LinkFailure::remote_disconnect);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // The last address failed at once while trying the next one.
        TEV_TRACE(socket, "Tev::Win32::SocketConnection -- connect failure: %s", e.what());
        close_socket();
        tell_failure(Messaging::LinkFailure::remote_disconnect);
    }
}

void SocketConnection::receive(uint4 error)
{
    auto alive = life.watch();
    try {
        if (error != 0) {
            if (!tell_failure(Messaging::LinkFailure::remote_disconnect))
                return;
            throw WinsockException("receive failure", error);
        }
        unsigned char buffer[transfer_size];
        int got;
        while ((got = Platform::recv_socket(socket, buffer, int(transfer_size))) >= 1) {
            TEV_TRACE_BYTES(socket, "received", buffer, std::size_t(got));
            receive_queue.push(buffer, uint4(got));
        }
        cut_messages();
    } catch (const std::exception& e) {
        if (!alive)
            return;
        TEV_TRACE(socket, "Tev::Win32::SocketConnection::onReceive -- connect failure: %s", e.what());
        // The stream can no longer be cut into messages.
        close_socket();
        tell_failure(Messaging::LinkFailure::other);
    }
}

void SocketConnection::cut_messages()
{
    auto alive = life.watch();
    for (;;) {
        if (waiting_for_length) {
            if (receive_queue.size() < 4)
                return;
            unsigned char field[4];
            receive_queue.pop(field, 4);
            uint4 length = uint4(field[0]) << 24 | uint4(field[1]) << 16 | uint4(field[2]) << 8 | field[3];
            if (length < 4)
                throw MsgExcept("Invalid message length value received");
            if (length > max_message_length)
                throw MsgExcept("Not enough memory to buffer the message");
            expected_length = length;
            waiting_for_length = false;
        } else {
            if (receive_queue.size() < expected_length)
                return;
            Messaging::Message message(receive_queue, expected_length);
            waiting_for_length = true;
            if (message.get_message_type() == Messaging::MessageType::heart_beat)
                continue;
            if (router_is_live())
                router->on_connection_message(message);
            if (!alive || socket == invalid_socket)
                return;
        }
    }
}

} // namespace Tev::Win32
