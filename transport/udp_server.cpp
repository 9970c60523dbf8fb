/*
 * Runs a datagram socket driven by window messages. The constructor creates and binds the socket
 * and asks for read notices; each notice then reaches on_socket_event, which reads one datagram
 * into the server's buffer and passes it to the subclass with the sender's address. Sending goes
 * straight to the socket and does not use that buffer.
 */
#include "transport/udp_server.h"

#include "foundation/trace.h"
#include "platform/last_error.h"
#include "platform/socket_errors.h"

#include <new>
#include <sstream>
#include <stdexcept>

namespace Tev::Win32 {

namespace {

std::string address_text(const SocketAddress& address)
{
    std::ostringstream text;
    text << address;
    return text.str();
}

} // namespace

SocketUdpServer::SocketUdpServer(const SocketAddress& local_address, int read_buffer_size)
    : WinSockBase(invalid_socket), read_buffer_size(read_buffer_size), local_address(local_address)
{
    // Checked before a socket exists, so this throw has nothing to close.
    if (read_buffer_size <= 0)
        throw std::invalid_argument("invalid read buffer size");
    TEV_TRACE(socket, "listening on %s", address_text(local_address).c_str());
    SocketHandle handle = Platform::create_socket(local_address.get_family(), Platform::SocketType::datagram);
    if (handle == invalid_socket)
        throw WinsockException("Socket allocation failure");
    // Each failure below takes the code first, since closing may change it.
    auto fail = [handle](const char* message) {
        uint4 code = Platform::get_last_error();
        Platform::close_socket(handle);
        throw WinsockException(message, code);
    };
    if (Platform::bind_socket(handle, local_address.get_storage(), local_address.get_length()) != 0)
        fail("Failure to bind a listening socket");
    Platform::set_broadcast(handle, true);
    if (Platform::async_select(handle, window_handle, socket_message(), Platform::socket_event_read) != 0)
        fail("Failure to set select() options");
    read_buffer.reset(new (std::nothrow) unsigned char[std::size_t(read_buffer_size)]);
    if (!read_buffer) {
        Platform::close_socket(handle);
        throw OsException(8, "Read buffer allocation failure");   // not enough memory
    }
    // The member takes the handle as the last step; until here the failing paths close the local
    // handle themselves.
    socket = handle;
}

SocketUdpServer::~SocketUdpServer() { close(); }

void SocketUdpServer::send_datagram(Packet& message, const SocketAddress& destination)
{
    TEV_TRACE(socket, "sending UDP to %s", address_text(destination).c_str());
    int count = int(message.length());
    // An empty packet goes out as an empty datagram: 0 bytes sent equals the count of 0, which is
    // success.
    const unsigned char* bytes = count ? message.get_storage() : nullptr;
    if (Platform::send_to_socket(socket, bytes, count, destination.get_storage(), destination.get_length()) !=
        count)
        throw WinsockException("send_datagram failure");
    TEV_TRACE_BYTES(socket, "sent", bytes, std::size_t(count));
}

void SocketUdpServer::on_socket_event(uint4 error, uint4 event)
{
    if (error != 0) {
        // Return at once, since the handler may have deleted the server.
        on_socket_error(error);
        return;
    }
    if (event == Platform::socket_event_read)
        receive_datagram();
}

void SocketUdpServer::on_socket_error(uint4) {}

// One receive per notice is enough: Winsock posts another read notice after a receive when more
// datagrams are waiting.
void SocketUdpServer::receive_datagram()
{
    SocketAddress sender;
    // Goes in as the room for the address and comes back as the size of the sender's address.
    uint4 length = SocketAddress::storage_size;
    int got = Platform::recv_from_socket(socket, read_buffer.get(), read_buffer_size, sender.get_storage(), &length);
    // A failed receive (a datagram longer than the buffer among them) and an
    // empty datagram are passed over.
    if (got <= 0)
        return;
    TEV_TRACE_BYTES(socket, "received", read_buffer.get(), std::size_t(got));
    Packet message(read_buffer.get(), uint4(got), 0, true);
    // Rebuilt from the length that was filled in, not from the full storage size.
    SocketAddress from = SocketAddress::from_bytes(sender.get_storage(), length);
    try {
        on_datagram(message, from);
    } catch (const std::exception&) {
        // A subclass that cannot use a datagram drops it; the next still comes.
    }
}

} // namespace Tev::Win32
