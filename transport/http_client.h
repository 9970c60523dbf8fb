// A small asynchronous HTTP/1.1 client on the TCP socket. A
// Tev::HttpClient::Connection carries a queue of Requests to one server at a
// time, one request in flight, and keeps the connection open between
// requests to the same host and port (for 40 s without requests). Each
// request reports to its RequestClient, which is tested for liveness before
// every call. "https" and "wss" addresses run over the process-wide TLS
// context (transport/tls_context.h), made on first use. Everything runs on
// the dispatcher's (GUI) thread: socket notices, timer expiries and the
// connection's own event.
//
// Requests: GET, POST or PUT; the body is sent with Content-Length when it
// is complete before the head goes (or its length is given), else chunked.
// The head is the request line, "HOST: " with the host (and ":port" when the
// port is not the scheme's default; IPv6 addresses in brackets), the header
// writer's lines, the upgrade, content-type, body-framing and
// If-Modified-Since lines, and nothing else.
//
// Responses are framed by Content-Length, chunked transfer coding (read up
// to the empty line that ends its trailer), or, with neither, by the server
// closing the connection (204 and 304 responses have no body). Interim 1xx
// heads are passed over (the watcher sees them) and the final response is
// awaited in the same time-out; only a 101 that answers an upgrade request
// ends the request. Header names are matched at line starts without regard
// to case, and white space around values is dropped. Redirects are not
// followed: the Location value is handed to the client with on_complete.
// Statuses 101 and 200 to 399 end in on_complete, others in on_failure; a
// failure of the connection (socket error, refused TLS handshake, malformed
// head, no connection, handshake or response byte within the request's
// time-out) fails the current and queued requests with 503 "service
// unavailable".
//
// A kept-alive connection is closed rather than reused when bytes arrive
// that no request awaits, or are left over behind a response: they cannot
// be told apart from the start of the next response.
#pragma once

#include "foundation/byte_queue.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"
#include "transport/tcp_socket.h"
#include "transport/uri.h"

#include <deque>
#include <memory>
#include <ostream>

namespace Tev::HttpClient {

class Connection;
class Request;
class RequestClient;

// Adds header lines (each ending in CR LF) to a request's head.
class HeaderWriter {
public:
    virtual ~HeaderWriter() = default;
    virtual void write_headers(Request& request, std::ostream& out) = 0;
};

class Request {
public:
    enum Method : uint4 { method_get = 0, method_post = 1, method_put = 2 };

    // Copies the address. A GET is body complete whatever the flag says.
    // Throws std::invalid_argument "invalid request client specified" when
    // the client is null or not live.
    Request(RequestClient* client, const Uri& address, Method method = method_get, bool body_complete = true,
            const SharedPtr<HeaderWriter>& header_writer = SharedPtr<HeaderWriter>());
    virtual ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Appends body bytes; complete says whether they are the last. A queued
    // request sends what it can at once.
    void add_body_bytes(const void* bytes, uint4 count, bool complete);
    // Writes the request's head.
    void format_head(std::ostream& out);

    RequestClient* get_client() const { return client; }
    Connection* get_connection() const { return connection; }
    const Uri& get_address() const { return address; }
    Method get_method() const { return method; }
    bool is_body_complete() const { return body_complete; }
    // Response time-out in ms (300000 to start with; at least 20000 is used).
    uint4 get_timeout() const { return timeout; }
    void set_timeout(uint4 value) { timeout = value; }
    ByteQueue& get_body_queue() { return body_queue; }
    ByteQueue& get_response_queue() { return response_queue; }

    // Request: sent as Content-Type when not empty. Response: its Content-Type.
    const StrAsc& get_content_type() const { return content_type; }
    void set_content_type(const StrAsc& value) { content_type = value; }
    // Request: the body's length when known before it is complete. Response:
    // the Content-Length, -1 when absent.
    int8 get_content_length() const { return content_length; }
    void set_content_length(int8 value) { content_length = value; }
    // Request: If-Modified-Since when not zero. Response: Last-Modified, zero
    // when absent or unreadable.
    const ZirDate& get_date() const { return date; }
    void set_date(const ZirDate& value) { date = value; }
    // Request: the protocol to upgrade to (empty for none), with the
    // web-socket key and protocol headers.
    const StrAsc& get_upgrade() const { return upgrade; }
    void set_upgrade(const StrAsc& value) { upgrade = value; }
    void set_websocket_key(const StrAsc& value) { websocket_key = value; }
    void set_websocket_protocol(const StrAsc& value) { websocket_protocol = value; }

    // The response.
    const StrAsc& get_version() const { return version; }
    int4 get_status() const { return status; }
    const StrAsc& get_status_text() const { return status_text; }
    const StrAsc& get_charset() const { return charset; }
    bool has_no_body() const { return no_body; }
    bool is_chunked() const { return chunked; }
    const StrAsc& get_content_disposition() const { return content_disposition; }
    const StrAsc& get_content_encoding() const { return content_encoding; }
    const StrAsc& get_location() const { return location; }
    bool get_close_after() const { return close_after; }
    const StrAsc& get_websocket_accept() const { return websocket_accept; }

private:
    friend class Connection;

    // Reads a response head into the response fields; false when it is
    // rejected (status line without two spaces or without a number from 100
    // to 999, or a Content-Length that is not a number).
    bool parse_head(const StrAsc& head);
    // The parsed head is an interim (1xx) response, after which the final
    // one comes; a 101 is final when the request asked for an upgrade.
    bool is_interim() const { return status >= 100 && status < 200 && !(status == 101 && !upgrade.empty()); }
    // The live client, or null.
    RequestClient* live_client() const;

    RequestClient* client;
    Connection* connection;
    Uri address;
    SharedPtr<HeaderWriter> header_writer;
    bool body_complete;
    uint4 timeout;
    Method method;
    ByteQueue body_queue;
    ByteQueue response_queue;
    StrAsc version;
    int4 status;
    StrAsc status_text;
    StrAsc content_type;
    StrAsc charset;
    int8 content_length;
    bool no_body;
    bool chunked;
    StrAsc content_disposition;
    StrAsc content_encoding;
    ZirDate date;
    StrAsc location;
    bool close_after;
    StrAsc upgrade;
    StrAsc websocket_key;
    StrAsc websocket_protocol;
    StrAsc websocket_accept;
};

// Receives a request's notifications. on_failure and on_complete must be
// given; the others do nothing unless overridden.
class RequestClient : public InstanceValidator {
public:
    ~RequestClient() override = default;
    virtual void on_failure(Request* request) = 0;
    // The head is about to be built.
    virtual void on_sending(Request*) {}
    virtual void on_head_sent(Request*) {}
    virtual void on_response_header(Request*) {}
    // Body bytes were added to the request's response queue.
    virtual void on_response_data(Request*) {}
    virtual void on_complete(Request* request) = 0;
    // Plaintext was written while this request was current.
    virtual void on_data_sent(Request*) {}
};

// Observes a connection's traffic (for a communication log).
class ConnectionWatcher {
public:
    virtual ~ConnectionWatcher() = default;
    // Every request head sent and every response head received.
    virtual void on_header(Connection* connection, const StrAsc& text) = 0;
    // Every block of plaintext received or sent.
    virtual void on_data(Connection* connection, const void* bytes, uint4 count, bool received) = 0;
};

// Takes over a connection's input after a web-socket upgrade.
class UpgradeHandler {
public:
    virtual ~UpgradeHandler() = default;
    // Received bytes wait in the connection's receive queue.
    virtual void on_upgrade_data(Connection* connection) = 0;
    virtual void on_upgrade_failure(Connection* connection, uint4 error) = 0;
};

class Connection : public Win32::SocketTcpSock, public OneShotClient, public EventReceiver {
public:
    enum State : uint4 {
        state_idle = 0,
        state_connecting = 1,
        state_sending_body = 2,
        state_awaiting_head = 3,
        state_reading_body = 4,
        state_reading_chunk_size = 5,
        state_reading_chunk = 6,
        state_ready = 7,
        // A body without length or chunks, ended by the server closing.
        state_reading_to_close = 8,
        // The trailer after the last chunk, up to its empty line.
        state_reading_trailer = 9,
    };

    // Posted by a connection to itself when a response has completed.
    class event_response_complete : public Event {
    public:
        static constexpr uint4 event_id =
            Tev::register_event_type("Tev::HttpClient::Connection", "event_response_complete");
        explicit event_response_complete(Connection* connection) : Event(event_id, connection) {}
    };

    static constexpr uint4 default_idle_time = 40000;
    static constexpr uint4 minimum_timeout = 20000;
    static constexpr uint4 block_size = 1024;
    // Longest response head (and chunked trailer) and chunk-size line taken,
    // line ends included; a longer one fails the request with 503.
    static constexpr uint4 max_head_size = 65536;
    static constexpr uint4 max_chunk_line = 1024;
    // Body bytes that restart the response time-out: a body must bring this
    // much within each time-out, so a trickle of a byte now and then is timed
    // out as a silent head is, while a slow but working download goes on.
    static constexpr uint4 progress_size = 16384;

    // An idle connection without a socket; a private timer service is made
    // when none is given.
    explicit Connection(const SharedPtr<OneShot>& timer = SharedPtr<OneShot>());
    ~Connection() override;

    // Queues the request and starts it when none is in flight. Throws the
    // SharedPtrException of Request for an empty one. A resolution or
    // connection failure of the socket's open reaches the caller (the
    // request is then dropped).
    void add_request(const SharedPtr<Request>& request);
    void set_watcher(const SharedPtr<ConnectionWatcher>& value) { watcher = value; }
    // Fails the queued requests (and the current one when asked) with 503
    // and closes the connection; a connection that is ready keeps its queue.
    void fail_all_requests(bool include_current);
    // Null closes the socket and starts the next request; otherwise the
    // handler owns the connection's input from now on, starting with bytes
    // that came right behind the switching response.
    virtual void set_websocket_handler(UpgradeHandler* handler);

    State get_state() const { return state; }
    // How long a connection without requests stays open (ms; 0 closes it at once).
    void set_idle_time(uint4 value) { idle_time = value; }

    void on_socket_error(uint4 error) override;
    void on_connected(const SocketAddress& peer) override;
    void on_read() override;
    void on_bytes_received(const void* bytes, uint4 count) override;
    void on_bytes_sent(const void* bytes, uint4 count) override;
    void on_tls_connected() override;
    void on_one_shot_fired(uint4 id) override;
    void receive(SharedPtr<Event>& event) override;

private:
    friend class Request;

    // Starts the next request whose client is live (Algorithms: start next).
    // With rethrow, a failure of the socket's open goes to the caller.
    void start_next(bool rethrow);
    void send_request();
    void send_body();
    void await_response();
    void process_input();
    // Moves up to limit received bytes to the current request, a block at a
    // time, telling its client. False when the connection went meanwhile.
    bool move_body_bytes(uint8 limit);
    // Looks for the terminator in the received bytes, going on where the
    // last search stopped. end is its offset, or the number held when it has
    // not come yet; false when the text before it is longer than limit.
    bool find_line_end(const char* terminator, uint4 limit, uint4& end);
    void complete_response();
    void write_text(const StrAsc& text);
    void write_blocks(ByteQueue& queue, uint4 count);
    void arm_idle_timer();
    void reset_response_timer();
    // Counts body bytes moved; restarts the response time-out for each
    // progress_size of them.
    void note_body_progress(uint8 count);

    std::deque<SharedPtr<Request>> queue;
    State state;
    SharedPtr<Request> current;
    SharedPtr<OneShot> timer;
    uint4 response_timer;
    uint4 idle_timer;
    uint4 idle_time;
    StrAsc host;
    uint2 port;
    int8 received;   // of the current body or chunk; of the trailer while reading it
    int8 chunk_size;
    uint4 scanned;   // received bytes already searched for the current terminator
    uint8 progress;  // body bytes since the response time-out last restarted
    SharedPtr<ConnectionWatcher> watcher;
    UpgradeHandler* upgrade_handler;
};

} // namespace Tev::HttpClient
