/*
 * Runs TLS sessions over byte queues, with mbed TLS doing the protocol work. Ciphertext from a
 * socket is queued in on_socket_data, which posts an event; receive passes that event to
 * handle_socket_data, and process then does the handshake, the writes and the reads. mbed TLS
 * reaches the queues through session_send and session_receive. The lock guards the session map and
 * the flags that coordinate handlers, and it is released while process runs, because callbacks
 * into the socket may come back into this class. A session therefore stays alive through the
 * handler's own shared handle, even after it has left the map.
 */
#include "transport/tls_context.h"

#include "platform/random.h"
#include "platform/user_folders.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/debug.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <cstdlib>
#include <exception>
#include <mutex>

namespace Tev {

namespace TlsContextHelpers {

namespace {

StrAsc describe(const char* message, int code)
{
    StrAsc text(message);
    if (code != 0) {
        char buffer[128];
        // Writes at most the given size, terminator included, so a long description is cut to fit.
        mbedtls_strerror(code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    return text;
}

} // namespace

TlsException::TlsException(const char* message, int code) : MsgExcept(describe(message, code)), code(code) {}

// The mbed TLS objects of a context. state: 0 nothing ready, 1 client role
// ready, 2 client and server roles ready; error_text says why the server
// role is not.
class TlsContextImpl {
public:
    // Nothing here can fail. Every object is initialised before build runs, so the destructor may
    // free them all however far build got before it threw.
    TlsContextImpl()
    {
        mbedtls_ssl_config_init(&client_config);
        mbedtls_ssl_config_init(&server_config);
        mbedtls_x509_crt_init(&own_chain);
        mbedtls_x509_crt_init(&ca_chain);
        mbedtls_pk_init(&own_key);
        mbedtls_ctr_drbg_init(&random);
    }

    ~TlsContextImpl()
    {
        // The configurations only point to the chains, the key and the generator, which this class
        // owns and frees separately.
        mbedtls_ssl_config_free(&client_config);
        mbedtls_ssl_config_free(&server_config);
        mbedtls_x509_crt_free(&own_chain);
        mbedtls_x509_crt_free(&ca_chain);
        mbedtls_pk_free(&own_key);
        mbedtls_ctr_drbg_free(&random);
    }

    TlsContextImpl(const TlsContextImpl&) = delete;
    TlsContextImpl& operator=(const TlsContextImpl&) = delete;

    void build(const StrAsc& certificate_file, const StrAsc& key_file, const StrAsc& key_password,
               const StrAsc& ca_bundle);

    mbedtls_ctr_drbg_context random;
    mbedtls_ssl_config client_config;
    mbedtls_ssl_config server_config;
    mbedtls_x509_crt own_chain;
    mbedtls_x509_crt ca_chain;
    mbedtls_pk_context own_key;
    int state = 0;
    StrAsc error_text;
};

// One socket's session.
class TlsConnection {
public:
    TlsConnection(Win32::SocketTcpSock* socket, const SharedPtr<TlsContextImpl>& implementation)
        : socket(socket), outgoing(1024, true), incoming(1024, true), implementation(implementation)
    {
        mbedtls_ssl_init(&session);
    }
    // The destructor body runs before any member is destroyed, so the session is freed while
    // implementation still keeps its configuration alive.
    ~TlsConnection() { mbedtls_ssl_free(&session); }
    TlsConnection(const TlsConnection&) = delete;
    TlsConnection& operator=(const TlsConnection&) = delete;

    Win32::SocketTcpSock* socket;
    mbedtls_ssl_context session;
    bool handshake_done = false;
    ByteQueue outgoing;   // ciphertext for the socket to send
    ByteQueue incoming;   // ciphertext received, not yet decrypted
    bool busy = false;    // the event handler works on this session
    bool closed = false;  // the socket ended the session (or it failed)
    bool event_pending = false;
    // The configurations the session was set up with live as long as it does.
    SharedPtr<TlsContextImpl> implementation;
};

namespace {

// The random generator's seed comes from the system's random source.
int platform_entropy(void*, unsigned char* output, std::size_t length)
{
    // mbed TLS is C code and calls this function, so an exception must not pass through it; it
    // becomes an error code that makes seeding fail.
    try {
        Platform::random_bytes(output, length);
        return 0;
    } catch (const std::exception&) {
        return MBEDTLS_ERR_CTR_DRBG_ENTROPY_SOURCE_FAILED;
    }
}

// mbed TLS's debug messages are not shown.
void ignore_debug(void*, int, const char*, int, const char*) {}

void check(int code, const char* message)
{
    if (code != 0)
        throw TlsException(message, code);
}

// Transport of a session: the context's queues, never the socket handle.
int session_send(void* context, const unsigned char* bytes, std::size_t count)
{
    auto* connection = static_cast<TlsConnection*>(context);
    if (connection == nullptr || connection->closed)
        return MBEDTLS_ERR_NET_INVALID_CONTEXT;
    // The queue takes the whole block, so the full count is reported and mbed TLS never has a
    // remainder to send again.
    connection->outgoing.push(bytes, uint4(count));
    connection->socket->send_queued();
    return int(count);
}

int session_receive(void* context, unsigned char* bytes, std::size_t count)
{
    auto* connection = static_cast<TlsConnection*>(context);
    if (connection == nullptr || connection->closed)
        return MBEDTLS_ERR_NET_INVALID_CONTEXT;
    // An empty queue means "not yet", not the end of the stream. mbed TLS hands this code back to
    // process, which returns and carries on at the next event.
    if (connection->incoming.is_empty())
        return MBEDTLS_ERR_SSL_WANT_READ;
    return int(connection->incoming.pop(bytes, uint4(count)));
}

} // namespace

void TlsContextImpl::build(const StrAsc& certificate_file, const StrAsc& key_file, const StrAsc& key_password,
                           const StrAsc& ca_bundle)
{
    // The threshold is global to mbed TLS, not part of a configuration.
    mbedtls_debug_set_threshold(1);
    check(mbedtls_ctr_drbg_seed(&random, platform_entropy, nullptr, nullptr, 0),
          "random generator initialisation failed");
    check(mbedtls_ssl_config_defaults(&client_config, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                      MBEDTLS_SSL_PRESET_DEFAULT),
          "initialise client configuration failed");
    // A bundle may hold certificates this library cannot read; those are
    // skipped (a positive result counts them) as long as some were read.
    int parsed = mbedtls_x509_crt_parse_file(&ca_chain, ca_bundle.c_str());
    // A negative result is an error, and version 0 means that not even the first entry of the
    // chain was filled. A result of 3 with a filled chain passes: three certificates were skipped
    // and the rest are usable.
    if (parsed < 0 || ca_chain.version == 0)
        throw TlsException("parse cacerts", parsed < 0 ? parsed : MBEDTLS_ERR_X509_INVALID_FORMAT);
    mbedtls_ssl_conf_rng(&client_config, mbedtls_ctr_drbg_random, &random);
    // The handshake fails if the server's certificate cannot be verified against ca_chain.
    mbedtls_ssl_conf_authmode(&client_config, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&client_config, &ca_chain, nullptr);
    // Set before the server part, so that a failure there leaves the client role usable. An
    // exception before this point leaves build, and build_implementation then discards the whole
    // object.
    state = 1;

    if (certificate_file.empty() || key_file.empty())
        return;
    try {
        // Stricter than the bundle above: check rejects any nonzero result, so a positive count of
        // skipped certificates also fails the server role.
        check(mbedtls_x509_crt_parse_file(&own_chain, certificate_file.c_str()), "parse certificate file failed");
        check(mbedtls_pk_parse_keyfile(&own_key, key_file.c_str(), key_password.empty() ? nullptr : key_password.c_str()),
              "parse key file failed");
        check(mbedtls_ssl_config_defaults(&server_config, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                          MBEDTLS_SSL_PRESET_DEFAULT),
              "initialise server configuration failed");
        mbedtls_ssl_conf_rng(&server_config, mbedtls_ctr_drbg_random, &random);
        mbedtls_ssl_conf_dbg(&server_config, ignore_debug, nullptr);
        check(mbedtls_ssl_conf_own_cert(&server_config, &own_chain, &own_key), "set server certificate failed");
        state = 2;
    } catch (const TlsException& e) {
        // The exception stops here: state stays 1, and the text travels with the outcome event.
        error_text = e.what();
    }
}

} // namespace TlsContextHelpers

using TlsContextHelpers::TlsConnection;
using TlsContextHelpers::TlsContextImpl;
using TlsContextHelpers::TlsException;


namespace {

struct CaBundleSetting {
    std::mutex lock;
    StrAsc path;
};

CaBundleSetting& ca_bundle_setting()
{
    // Since it is never destroyed, the setting can still be used while other static objects are
    // being destroyed at exit.
    static CaBundleSetting* setting = new CaBundleSetting;   // never destroyed
    return *setting;
}

} // namespace

void TlsContext::set_ca_bundle(const StrAsc& path)
{
    CaBundleSetting& setting = ca_bundle_setting();
    std::lock_guard<std::mutex> guard(setting.lock);
    setting.path = path;
}

StrAsc TlsContext::get_ca_bundle()
{
    CaBundleSetting& setting = ca_bundle_setting();
    {
        std::lock_guard<std::mutex> guard(setting.lock);
        if (!setting.path.empty())
            return setting.path;
    }
    const char* named = std::getenv(ca_bundle_variable);
    // A variable that is set but empty counts as not set.
    if (named && *named)
        return StrAsc(named);
    return StrAsc(Platform::system_ca_bundle().c_str());
}

TlsContext::TlsContext(const StrAsc& certificate_file, const StrAsc& key_file, const StrAsc& key_password)
    : key_file(key_file), certificate_file(certificate_file), key_password(key_password), initialised(false),
      implementation(nullptr)
{
    // The outcome is sent as an event because a virtual call made from this constructor could not
    // reach an override of on_context_initialised in a derived class.
    build_implementation();
}

TlsContext::~TlsContext()
{
    // A connection still held by a handle elsewhere keeps its TlsContextImpl through its own
    // reference.
    LockGuard guard(lock);
    sessions.clear();
    implementation.clear();
}

void TlsContext::build_implementation()
{
    int outcome = 0;
    StrAsc text;
    try {
        SharedPtr<TlsContextImpl> built(new TlsContextImpl);
        built->build(certificate_file, key_file, key_password, get_ca_bundle());
        // Assigned only after build has returned, so a half-built object is never used for
        // sessions. Outcome 1 is also a success here, with text saying why the server role is
        // missing, or empty when no files were given.
        implementation = built;
        outcome = built->state;
        text = built->error_text;
    } catch (const std::exception& e) {
        implementation.clear();
        text = e.what();
    }
    (new event_context_initialised(this, outcome, text))->post();
}

void TlsContext::receive(SharedPtr<Event>& event)
{
    if (auto* initialised_event = dynamic_cast<event_context_initialised*>(event.get())) {
        // Outcome 1 leaves this false, so a context with the client role alone never reports
        // itself initialised, although it can start client sessions.
        initialised = initialised_event->outcome == 2;
        on_context_initialised(initialised_event->outcome, initialised_event->text);
    } else if (auto* data_event = dynamic_cast<event_socket_data*>(event.get())) {
        handle_socket_data(data_event->socket);
    }
}

void TlsContext::on_context_initialised(int, const StrAsc&) {}

void TlsContext::start_connection(Win32::SocketTcpSock* socket, bool client)
{
    // Another attempt after an earlier failure. It asks for the bundle path again, so a path set
    // in the meantime takes effect, and it posts a second outcome event.
    if (implementation.get() == nullptr)
        build_implementation();
    LockGuard guard(lock);
    SharedPtr<TlsContextImpl> impl = implementation;
    // The client role needs state 1, which any kept implementation has; the server role needs 2.
    if (impl.get() == nullptr || (!client && impl->state < 2))
        throw TlsException("TLS context initialisation failed", 0);
    ConnectionHandle connection(new TlsConnection(socket, impl));
    int rc = mbedtls_ssl_setup(&connection->session, client ? &impl->client_config : &impl->server_config);
    if (rc != 0)
        throw TlsException("TLS context initialisation failed", rc);
    if (!socket->get_host_name().empty()) {
        // In the client role the server's certificate must match this name.
        rc = mbedtls_ssl_set_hostname(&connection->session, socket->get_host_name().c_str());
        if (rc != 0)
            throw TlsException("set host name extension", rc);
    }
    // mbed TLS keeps the raw pointer and passes it to both callbacks. It stays valid because the
    // session is a member of the very object it points to.
    mbedtls_ssl_set_bio(&connection->session, connection.get(), TlsContextHelpers::session_send,
                        TlsContextHelpers::session_receive, nullptr);
    auto it = sessions.find(socket);
    // The session prepared above is dropped if a live one exists. A closed one may still be in the
    // map while its handler finishes, and that entry is replaced.
    if (it != sessions.end() && !it->second->closed)
        return;   // the socket keeps its session
    sessions[socket] = connection;
    // The first event is posted without any bytes having arrived, since a client has to send the
    // opening handshake message itself.
    connection->event_pending = true;
    (new event_socket_data(this, socket))->post();
}

void TlsContext::on_socket_data(Win32::SocketTcpSock* socket, const void* bytes, uint4 count)
{
    LockGuard guard(lock);
    auto it = sessions.find(socket);
    if (it == sessions.end())
        return;
    TlsConnection& connection = *it->second;
    // A count of 0 adds nothing but still wakes the session, so that process picks up waiting
    // plaintext.
    if (count)
        connection.incoming.push(bytes, count);
    // Merges wake-ups: three blocks that arrive before the handler runs fill the queue but post
    // one event.
    if (!connection.event_pending) {
        connection.event_pending = true;
        (new event_socket_data(this, socket))->post();
    }
}

ByteQueue* TlsContext::get_send_queue(Win32::SocketTcpSock* socket)
{
    LockGuard guard(lock);
    auto it = sessions.find(socket);
    // The pointer leads into the session object, so it is good only as long as that session
    // exists.
    return it == sessions.end() ? nullptr : &it->second->outgoing;
}

void TlsContext::end_connection(Win32::SocketTcpSock* socket)
{
    LockGuard guard(lock);
    auto it = sessions.find(socket);
    if (it == sessions.end())
        return;
    // Set even when the entry is erased at once, because process and the transport callbacks check
    // this flag through their own access to the session.
    it->second->closed = true;
    if (!it->second->busy)
        sessions.erase(it);
}

uint4 TlsContext::session_count()
{
    LockGuard guard(lock);
    return uint4(sessions.size());
}

void TlsContext::remove(const ConnectionHandle& connection)
{
    LockGuard guard(lock);
    auto it = sessions.find(connection->socket);
    // The socket may have started a new session since. Comparing the objects, not just the key,
    // keeps a late clean-up of the old session from erasing the new one.
    if (it != sessions.end() && it->second.get() == connection.get())
        sessions.erase(it);
}

void TlsContext::fail(const ConnectionHandle& connection)
{
    // The session leaves the map before the socket is told, so an end_connection made from
    // on_socket_error finds nothing to do, and a session started there is not disturbed.
    remove(connection);
    connection->closed = true;
    connection->socket->on_socket_error(0);
}

void TlsContext::handle_socket_data(Win32::SocketTcpSock* socket)
{
    ConnectionHandle connection;
    {
        LockGuard guard(lock);
        auto it = sessions.find(socket);
        if (it == sessions.end())
            return;
        connection = it->second;
        // Cleared before the work starts, so bytes that arrive during it post a new event and are
        // not overlooked.
        connection->event_pending = false;
        // A handler already at work on the session (inside a callback that
        // runs a nested message loop) reads on once the callback returns.
        if (connection->busy || connection->closed)
            return;
        connection->busy = true;
    }
    // The session works without the lock: its callbacks reach the socket's
    // owner, which may let go of shared objects, whose locks come first.
    struct Finish {
        TlsContext* context;
        const ConnectionHandle& connection;
        ~Finish()
        {
            // A destructor does this so that busy is reset even if a callback throws. remove takes
            // the same lock again, so the lock must allow re-entry by its owner. After fail the
            // session is already out of the map and remove does nothing.
            LockGuard guard(context->lock);
            connection->busy = false;
            if (connection->closed)
                context->remove(connection);
        }
    } finish{this, connection};
    process(connection);
}

void TlsContext::process(const ConnectionHandle& handle)
{
    TlsConnection& connection = *handle;
    unsigned char buffer[1024];
    while (!connection.handshake_done) {
        // Each call continues where the last one stopped, so returning on a "want" code loses no
        // progress.
        int rc = mbedtls_ssl_handshake(&connection.session);
        if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE)
            return;
        if (rc != 0) {
            fail(handle);
            return;
        }
        connection.handshake_done = true;
        // The callback may close the socket; the condition of the next loop then ends the work.
        connection.socket->on_tls_connected();
    }
    while (!connection.closed) {
        ByteQueue& plaintext = connection.socket->get_send_queue();
        while (!plaintext.is_empty()) {
            // Copies without removing, because mbed TLS may accept less than it is offered. With
            // 3000 bytes queued and every write accepted whole, the passes take 1024, 1024 and
            // 952.
            uint4 count = plaintext.copy(buffer, sizeof buffer);
            int rc = mbedtls_ssl_write(&connection.session, buffer, count);
            if (rc == MBEDTLS_ERR_SSL_WANT_READ)
                break;
            if (rc <= 0) {
                fail(handle);
                return;
            }
            connection.socket->on_bytes_sent(buffer, uint4(rc));
            // on_bytes_sent may have ended the session, and the socket's queue must not be touched
            // after that.
            if (connection.closed)
                return;
            plaintext.pop_discard(uint4(rc));
        }
        int rc = mbedtls_ssl_read(&connection.session, buffer, sizeof buffer);
        if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE)
            return;
        // The peer's orderly close also arrives here, as a negative code or 0, and takes the same
        // path as an error.
        if (rc <= 0) {
            fail(handle);
            return;
        }
        // The loop then starts again with the send queue, so an answer queued by this callback is
        // encrypted before the next read.
        connection.socket->on_bytes_received(buffer, uint4(rc));
    }
}

} // namespace Tev
