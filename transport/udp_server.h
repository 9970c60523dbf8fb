// Tev::Win32::SocketUdpServer: a UDP socket bound to one local address that
// receives datagrams on the thread that made it, through the read notices on
// its hidden window, and sends datagrams to any address. Broadcasting is on,
// so a subclass may send to a broadcast address.
//
// Each datagram received reaches on_datagram once, as a Packet of its bytes
// (no header) with the sender's address. A datagram longer than the read
// buffer is dropped whole, never handed on cut; a receive that fails is
// passed over, and so is an exception from on_datagram. on_datagram and
// on_socket_error may delete the server: nothing here touches it after them.
#pragma once

#include "foundation/int_types.h"
#include "foundation/packet.h"
#include "transport/socket_address.h"
#include "transport/winsock.h"

#include <memory>

namespace Tev::Win32 {

class SocketUdpServer : public WinSockBase {
public:
    // Binds a datagram socket of the address's family to the address and
    // asks for its read notices. Throws WinsockException "Socket allocation
    // failure", "Failure to bind a listening socket" (another socket holds
    // the address and port, or the address is not this host's) or "Failure
    // to set select() options", OsException "Read buffer allocation failure",
    // std::invalid_argument for a read buffer of no bytes; no socket is left
    // open after a throw.
    SocketUdpServer(const SocketAddress& local_address, int read_buffer_size);
    ~SocketUdpServer() override;

    // Sends the packet's bytes (header included) as one datagram. Throws
    // WinsockException "send_datagram failure" when the socket refuses it.
    void send_datagram(Packet& message, const SocketAddress& destination);

    // A read notice receives one datagram; other notices are passed over,
    // and one that carries an error goes to on_socket_error.
    void on_socket_event(uint4 error, uint4 event) override;
    // The server reports no socket errors of its own: nothing happens here.
    void on_socket_error(uint4 error) override;

    virtual void on_datagram(Packet& message, const SocketAddress& sender) = 0;

    const SocketAddress& get_local_address() const { return local_address; }
    int get_read_buffer_size() const { return read_buffer_size; }

private:
    void receive_datagram();

    int read_buffer_size;
    std::unique_ptr<unsigned char[]> read_buffer;
    SocketAddress local_address;
};

} // namespace Tev::Win32
