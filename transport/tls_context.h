// Tev::TlsContext: TLS for the asynchronous TCP sockets, on mbed TLS (TLS 1.2).
// One context serves the process: it is installed on the socket class with
// Win32::SocketTcpSock::set_tls_context, and every socket with TLS active
// hands it its ciphertext. The context keeps one TLS session and two byte
// queues per socket and never touches a socket handle itself: all protocol
// work (handshake, encryption, decryption) runs in its own event handler on
// the dispatcher's (GUI) thread, started by events it posts to itself, so
// bytes are only queued where they arrive.
//
// Server certificates are always verified in the client role: a server
// whose certificate does not chain to a trusted authority, or does not match
// the host name given to the socket's open, fails the handshake. The trusted
// authorities are a PEM bundle, by default the system's
// (platform/user_folders.h); the file named by set_ca_bundle, else
// by the environment variable TEV_CA_BUNDLE, replaces it. The random
// generator is seeded from the system's random source (platform/random.h).
//
// A server role exists for sockets accepted elsewhere when a certificate file
// and a key file are given.
#pragma once

#include "foundation/byte_queue.h"
#include "foundation/critical_section.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/exceptions.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/tcp_socket.h"

#include <map>

namespace Tev {

namespace TlsContextHelpers {

// A failure of mbed TLS: the message and, when the code is not 0, ": " and
// mbed TLS's description of the code.
class TlsException : public MsgExcept {
public:
    TlsException(const char* message, int code);
    int get_code() const { return code; }

private:
    int code;
};

class TlsContextImpl;
class TlsConnection;

} // namespace TlsContextHelpers

class TlsContext : public EventReceiver, public Win32::SocketTcpSock::TlsLayer {
public:
    // Posted to the context itself when its mbed TLS objects were built:
    // outcome 0 (failed; text says why), 1 (client role ready; text says why
    // the server role is not) or 2 (client and server roles ready).
    class event_context_initialised : public Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Tev::TlsContext", "event_context_initialised");
        event_context_initialised(TlsContext* context, int outcome, const StrAsc& text)
            : Event(event_id, context), outcome(outcome), text(text)
        {
        }
        int outcome;
        StrAsc text;
    };

    // Posted to the context when a socket's session has work.
    class event_socket_data : public Event {
    public:
        static constexpr uint4 event_id = Tev::register_event_type("Tev::TlsContext", "event_socket_data");
        event_socket_data(TlsContext* context, Win32::SocketTcpSock* socket)
            : Event(event_id, context), socket(socket)
        {
        }
        Win32::SocketTcpSock* socket;
    };

    static constexpr const char* ca_bundle_variable = "TEV_CA_BUNDLE";

    // Builds the mbed TLS objects and posts event_context_initialised to
    // itself; never throws (a failure is reported through the event, and the
    // next start_connection tries again). The HTTP client passes three empty
    // texts (client role only). The key password is kept for the key file
    // only and never shown.
    TlsContext(const StrAsc& certificate_file = StrAsc(), const StrAsc& key_file = StrAsc(),
               const StrAsc& key_password = StrAsc());
    // Drops every session and the mbed TLS objects.
    ~TlsContext() override;

    void receive(SharedPtr<Event>& event) override;
    // Hook: the outcome of building the mbed TLS objects. Does nothing here.
    virtual void on_context_initialised(int outcome, const StrAsc& text);
    // Whether the server role was reported ready.
    virtual bool is_initialised() const { return initialised; }

    // Starts a session on a connected socket. Throws
    // TlsContextHelpers::TlsException "TLS context initialisation failed" or
    // "set host name extension". A socket that has a session keeps it.
    void start_connection(Win32::SocketTcpSock* socket, bool client) override;
    // Ciphertext from the socket (count 0: plaintext waits in its send
    // queue): queued, and one event posted for the session when none is
    // pending. A socket without a session is ignored.
    void on_socket_data(Win32::SocketTcpSock* socket, const void* bytes, uint4 count) override;
    // The session's ciphertext waiting for the socket; null without a session.
    ByteQueue* get_send_queue(Win32::SocketTcpSock* socket) override;
    // The socket is closing: its session goes now, or when the event handler
    // that works on it finishes.
    void end_connection(Win32::SocketTcpSock* socket) override;

    // The trusted-authority bundle that contexts built from now on read: the
    // one set here, else the file TEV_CA_BUNDLE names, else the system's. An
    // empty path goes back to the default.
    static void set_ca_bundle(const StrAsc& path);
    static StrAsc get_ca_bundle();

    // Number of sessions (tests and diagnostics).
    uint4 session_count();

private:
    using ConnectionHandle = SharedPtr<TlsContextHelpers::TlsConnection>;

    // Builds the implementation; on failure keeps it empty. Posts the outcome.
    void build_implementation();
    void handle_socket_data(Win32::SocketTcpSock* socket);
    // Runs the handshake, then writes and reads until there is nothing to do.
    void process(const ConnectionHandle& connection);
    // The session failed: it goes, and the socket hears of it.
    void fail(const ConnectionHandle& connection);
    void remove(const ConnectionHandle& connection);

    StrAsc key_file;
    StrAsc certificate_file;
    StrAsc key_password;
    bool initialised;
    SharedPtr<TlsContextHelpers::TlsContextImpl> implementation;
    Win32::Win32CriticalSection lock;
    std::map<Win32::SocketTcpSock*, ConnectionHandle> sessions;
};

} // namespace Tev
