// Tev::Win32::SocketTcpSock: the general asynchronous TCP client socket, with
// optional TLS. It resolves a host, tries the resolved addresses in turn,
// queues outgoing bytes and sends them as the socket takes them, gathers
// incoming bytes into a receive queue and tells its subclass through virtual
// hooks. Notices arrive as messages on its hidden window, so all its work runs
// on the thread that created it.
//
// TLS sits behind SocketTcpSock::TlsLayer, which the process-wide TLS context
// implements: with TLS active, received bytes go to the layer (which hands the
// plaintext back through on_bytes_received), written bytes are handed to it to
// encrypt, and the socket drains the layer's queue of encrypted bytes.
#pragma once

#include "foundation/byte_queue.h"
#include "foundation/int_types.h"
#include "foundation/life_token.h"
#include "foundation/strings.h"
#include "transport/socket_address.h"
#include "transport/winsock.h"

#include <memory>

namespace Tev::Win32 {

class SocketTcpSock : public WinSockBase {
public:
    // What a socket needs of its TLS layer.
    class TlsLayer {
    public:
        virtual ~TlsLayer() = default;
        // Starts a TLS session on the connected socket, as client or server.
        virtual void start_connection(SocketTcpSock* socket, bool client) = 0;
        // Ends the socket's session (the socket is closing).
        virtual void end_connection(SocketTcpSock* socket) = 0;
        // Ciphertext received from the socket, or (no bytes) plaintext waiting
        // in the socket's send queue: the layer decrypts or encrypts and sends.
        virtual void on_socket_data(SocketTcpSock* socket, const void* bytes, uint4 count) = 0;
        // The socket's encrypted bytes waiting to go out; null when none.
        virtual ByteQueue* get_send_queue(SocketTcpSock* socket) = 0;
    };

    static constexpr uint4 transfer_size = 2048;
    // Bytes read for one read notice at most; the rest waits for the next.
    static constexpr uint4 read_budget = NoticeRead::budget;

    // A valid handle (an accepted socket) is taken over at once.
    explicit SocketTcpSock(SocketHandle socket = invalid_socket, bool tls_active = false, bool server_side = false);
    // Closes; the queues and the address list go with the object.
    ~SocketTcpSock() override;

    // The process-wide TLS layer (null until set); setting one deletes the one
    // before.
    static TlsLayer* get_tls_context();
    static void set_tls_context(TlsLayer* context);

    // Ends TLS, closes the socket and empties both queues; not writable, not
    // connected.
    void close() override;
    void on_socket_event(uint4 error, uint4 event) override;

    // Takes over a connected socket accepted elsewhere (server side).
    virtual void attach_socket(SocketHandle handle);
    // Resolves host and port and connects to the first address that takes
    // the connection. Throws OsException "address resolution failed",
    // WinsockException "address lookup failed" (no address) or "connect
    // failure" (the last address failed at once).
    virtual void open(uint4 ipv4_address, uint2 port);
    virtual void open(const StrAsc& host, uint2 port);
    // Queues the bytes and sends what the socket takes now.
    virtual void write(const void* bytes, uint4 count);

    // Hooks.
    virtual void on_connected(const SocketAddress& peer);
    virtual void on_read();
    virtual void on_before_write(ByteQueue& send_queue);
    // Plaintext received: queued, then on_read.
    virtual void on_bytes_received(const void* bytes, uint4 count);
    virtual void on_bytes_sent(const void* bytes, uint4 count);
    virtual void on_tls_connected();
    virtual void end_tls();
    virtual bool is_server_side() const { return server_side; }
    // Connects to the next address of the list.
    virtual void connect_next();

    // Starts a client TLS session on this connected socket. Throws
    // std::invalid_argument without a TLS layer or when TLS is active.
    void start_tls();
    bool is_tls_active() const { return tls_active; }

    // Sends queued bytes while the socket takes them (the TLS layer calls it
    // after queueing ciphertext).
    void send_queued();

    bool is_connected() const { return connected; }
    bool is_writable() const { return writable; }
    const SocketAddress& get_peer_address_tried() const { return peer_address; }
    const StrAsc& get_host_name() const { return host_name; }
    ByteQueue& get_receive_queue() { return receive_queue; }
    ByteQueue& get_send_queue() { return send_queue; }

protected:
    // The addresses of host and port (open calls it); tests put their own.
    virtual void resolve(address_list& list, const StrAsc& host, uint2 port);

    ByteQueue receive_queue;
    ByteQueue send_queue;
    bool writable;
    bool connected;
    SocketAddress peer_address;
    StrAsc host_name;
    bool tls_active;
    unsigned char transfer[transfer_size];
    NoticeRead reader;
    bool server_side;
    address_list addresses;
    // Work after a callback asks it whether the callback deleted the object
    // (subclasses use the same token).
    LifeToken life;

private:
    void handle_event(uint4 error, uint4 event);
    // Closes the handle only; the queues stay.
    void close_handle();
    // Marks the socket connected, sends what was queued, then tells on_connected.
    void become_connected();
};

} // namespace Tev::Win32
