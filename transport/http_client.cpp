/*
 * Sends HTTP requests over a socket one at a time and hands each response to the request's client
 * as it arrives. A Connection queues requests and works on the one in current; a state variable
 * says what the next received bytes mean, and process_input moves from state to state as they
 * come. Request writes its own head and reads the response's head, while Connection frames the
 * body by length, by chunks or by the server's close. Client callbacks may delete the connection
 * or replace the current request, so the code watches its own life and compares current after such
 * calls. A finished response posts an event, and receiving it frees current and starts the next
 * request.
 */
#include "transport/http_client.h"

#include "foundation/trace.h"
#include "platform/text.h"
#include "transport/tls_context.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Tev::HttpClient {

namespace {

// Goes with the status 503 that the connection itself gives to a request whose connect, response
// or time-out failed, so no server sent it.
const char* const unavailable_text = "service unavailable";

// Decides whether on_connected starts a TLS handshake before the request is sent; the case of the
// protocol does not matter.
bool is_tls_protocol(const StrAsc& protocol)
{
    return protocol.compare("https", false) == 0 || protocol.compare("wss", false) == 0;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// The head's header lines as name and value, white space around the value
// dropped; lines without a colon are skipped.
using HeaderList = std::vector<std::pair<StrAsc, StrAsc>>;

// Reads from start, the first byte behind the status line. A line such as "Age:  5 " gives the
// pair "Age" and "5". The empty line that ends the head has no colon and so adds nothing.
HeaderList split_headers(const StrAsc& head, uint4 start)
{
    HeaderList headers;
    const uint4 end = head.length();
    while (start < end) {
        uint4 line_end = head.find("\r\n", start);
        uint4 colon = start;
        while (colon < line_end && head.data()[colon] != ':')
            ++colon;
        // A colon in first place would give an empty name, so such a line is skipped as well.
        if (colon < line_end && colon > start) {
            uint4 value_start = colon + 1;
            uint4 value_end = line_end;
            while (value_start < value_end && is_blank(head.data()[value_start]))
                ++value_start;
            while (value_end > value_start && is_blank(head.data()[value_end - 1]))
                --value_end;
            headers.emplace_back(head.sub(start, colon - start), head.sub(value_start, value_end - value_start));
        }
        start = line_end + 2;
    }
    return headers;
}

// The first header of that name wins when it is repeated. The pointer leads into the list and is
// good only while the list lives; null means the header is absent.
const StrAsc* find_header(const HeaderList& headers, const char* name)
{
    for (const auto& header : headers) {
        if (header.first.length() == std::strlen(name) && header.first.compare(name, false) == 0)
            return &header.second;
    }
    return nullptr;
}

// Whether a comma-separated header value holds the token (any case).
bool has_token(const StrAsc* value, const char* token)
{
    if (value == nullptr)
        return false;
    // The length is compared too, so "closed" does not pass for "close".
    const uint4 length = uint4(std::strlen(token));
    uint4 start = 0;
    // In "keep-alive, close" the first piece ends at the comma at 10, the second starts at 11 and
    // loses its blank. After the last piece start is the length plus one, which ends the loop.
    while (start <= value->length()) {
        uint4 comma = start;
        while (comma < value->length() && value->data()[comma] != ',')
            ++comma;
        uint4 a = start, b = comma;
        while (a < b && is_blank(value->data()[a]))
            ++a;
        while (b > a && is_blank(value->data()[b - 1]))
            --b;
        if (b - a == length && value->sub(a, length).compare(token, false) == 0)
            return true;
        start = comma + 1;
    }
    return false;
}

// A decimal number of 1 to 18 digits and nothing else.
bool read_decimal(const StrAsc& text, int8& value)
{
    // Eighteen digits stay below 2^63, so the sum below cannot overflow. A sign, a blank or an
    // empty text is refused; after a refusal value may hold the digits read so far.
    if (text.empty() || text.length() > 18)
        return false;
    value = 0;
    for (char c : text) {
        if (!Platform::is_digit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

// ---- Request ----

Request::Request(RequestClient* client, const Uri& address, Method method, bool body_complete,
                 const SharedPtr<HeaderWriter>& header_writer)
    : client(client),
      connection(nullptr),
      address(address),
      header_writer(header_writer),
      body_complete(body_complete || method == method_get),
      timeout(300000),
      method(method),
      body_queue(100),
      response_queue(100),
      status(0),
      content_length(-1),
      no_body(true),
      chunked(false),
      close_after(false)
{
    // A client must be alive when the request is made. It may go away later, which is why the
    // connection asks live_client again before it calls.
    if (!InstanceValidator::is_valid_instance<RequestClient>(client))
        throw std::invalid_argument("invalid request client specified");
}

Request::~Request() = default;

// Gives null once the client is no longer a valid instance. The result holds only until the next
// callback, since that may delete the client.
RequestClient* Request::live_client() const
{
    return InstanceValidator::is_valid_instance<RequestClient>(client) ? client : nullptr;
}

// The flag is set before send_body runs, so that the last bytes and the end of the body go out in
// the same call. Without a connection, or before the head is sent, the bytes just wait in the
// queue.
void Request::add_body_bytes(const void* bytes, uint4 count, bool complete)
{
    body_complete = complete;
    body_queue.push(bytes, count);
    if (connection)
        connection->send_body();
}

// Must run before the body leaves body_queue, because a complete body's Content-Length is the
// queue's size at this moment.
void Request::format_head(std::ostream& out)
{
    static const char* const verbs[] = {"GET ", "POST ", "PUT "};
    // A method value past the table falls back to GET.
    out << verbs[method <= method_put ? method : method_get];
    std::vector<StrAsc> segments;
    address.get_path_segments(segments);
    if (segments.empty())
        out << "/";
    for (const StrAsc& segment : segments) {
        out << "/";
        Uri::encode(out, segment);
    }
    const Uri::params_type& params = address.get_params();
    // Parameters a=1 and b=2 are written as "?a=1&b=2", each name and value encoded on its own so
    // that the separators stay readable.
    for (std::size_t i = 0; i < params.size(); ++i) {
        out << (i == 0 ? "?" : "&");
        Uri::encode(out, params[i].name);
        out << "=";
        Uri::encode(out, params[i].value);
    }
    out << " HTTP/1.1\r\n";

    // The port goes with the host unless it is the scheme's own, and an IPv6
    // address is written in brackets, so that the server sees the authority
    // the address names.
    const StrAsc& host = address.get_host();
    // Host ::1 with port 8080 under http gives "HOST: [::1]:8080"; without the brackets the port
    // could not be told from the address.
    out << "HOST: ";
    if (host.find(":") < host.length())
        out << "[" << host << "]";
    else
        out << host;
    if (address.get_port() != Uri::default_port(address.get_protocol()))
        out << ":" << address.get_port();
    out << "\r\n";

    // The writer's text goes into the head as it is, so it must end its own lines with CR LF.
    if (header_writer)
        header_writer->write_headers(*this, out);
    if (!upgrade.empty()) {
        out << "Connection: Upgrade\r\nUpgrade: " << upgrade << "\r\n";
        if (upgrade.length() == 9 && upgrade.compare("websocket", false) == 0) {
            out << "Sec-Websocket-Version: 13\r\nSec-Websocket-Key: " << websocket_key << "\r\n";
            if (!websocket_protocol.empty())
                out << "Sec-Websocket-Protocol: " << websocket_protocol << "\r\n";
        }
    }
    if (!content_type.empty())
        out << "Content-Type: " << content_type << "\r\n";
    // A complete body is counted, a length set beforehand is promised, and anything else goes in
    // chunks. send_body makes the same choice from content_length, so the two must agree. A GET
    // with nothing queued says 0.
    if (body_complete)
        out << "Content-Length: " << body_queue.size() << "\r\n";
    else if (content_length > 0)
        out << "Content-Length: " << content_length << "\r\n";
    else
        out << "Transfer-Encoding: chunked\r\n";
    // A date with a count of zero stands for no date, and the header is left out.
    if (date.get_count() != 0) {
        out << "If-Modified-Since: ";
        date.format_http(out);
        out << "\r\n";
    }
    out << "\r\n";
}

// Overwrites fields that format_head also reads, such as content_type, content_length and date, so
// the request's head must be written before. False means the response cannot be framed, and the
// connection then fails its requests.
bool Request::parse_head(const StrAsc& head)
{
    // Everything is reset first because an interim response and the final one are read into the
    // same request, and nothing of the first may remain.
    status = 0;
    status_text.clear();
    content_length = -1;
    no_body = true;
    chunked = false;
    version.clear();
    content_type.clear();
    charset.clear();
    content_disposition.clear();
    content_encoding.clear();
    location.clear();
    date = ZirDate();
    close_after = false;
    websocket_accept.clear();

    uint4 line_end = head.find("\r\n");
    StrAsc status_line = head.sub(0, line_end);
    uint4 first = status_line.find(" ");
    uint4 second = first < status_line.length() ? status_line.find(" ", first + 1) : status_line.length();
    // In "HTTP/1.1 200 OK" the spaces are at 8 and 12, and the three characters from 9 are the
    // code. The second space must be there, though the text behind it may be empty.
    if (second >= status_line.length())
        return false;
    int8 code = 0;
    if (!read_decimal(status_line.sub(first + 1, second - first - 1), code) || code < 100 || code > 999)
        return false;
    version = status_line.sub(0, first);
    status = int4(code);
    status_text = status_line.sub(second + 1);

    HeaderList headers = split_headers(head, line_end + 2);
    if (const StrAsc* value = find_header(headers, "Content-Type")) {
        content_type = *value;
        uint4 semicolon = value->find(";");
        // The search starts at the semicolon, so the word inside the media type itself does not
        // count. "text/html; charset=utf-8" gives "utf-8", the 8 being the length of "charset=".
        uint4 name = value->find("charset=", semicolon, false);
        if (semicolon < value->length() && name < value->length())
            charset = value->sub(name + 8);
    }
    if (const StrAsc* value = find_header(headers, "Transfer-Encoding")) {
        if (value->find("chunked", 0, false) < value->length())
            chunked = true;
    }
    if (const StrAsc* value = find_header(headers, "Content-Length")) {
        // An unreadable length refuses the whole head, since the end of the body would be unknown.
        if (!read_decimal(*value, content_length))
            return false;
    }
    if (const StrAsc* value = find_header(headers, "Content-Encoding"))
        content_encoding = *value;
    if (const StrAsc* value = find_header(headers, "Content-Disposition"))
        content_disposition = *value;
    if (const StrAsc* value = find_header(headers, "Location"))
        location = *value;
    // A date that cannot be read is dropped rather than failing a response that is otherwise good.
    if (const StrAsc* value = find_header(headers, "Last-Modified")) {
        try {
            date = ZirDate::from_http_date(value->c_str());
        } catch (const std::exception&) {
            date = ZirDate();
        }
    }
    const StrAsc* connection_value = find_header(headers, "Connection");
    close_after = has_token(connection_value, "close");
    const StrAsc* upgrade_value = find_header(headers, "Upgrade");
    // The accept key is kept only if Connection names the upgrade and Upgrade names websocket;
    // otherwise websocket_accept stays empty.
    if (has_token(connection_value, "upgrade") && upgrade_value && has_token(upgrade_value, "websocket")) {
        if (const StrAsc* accept = find_header(headers, "Sec-Websocket-Accept"))
            websocket_accept = *accept;
    }

    // The body: chunks, a length, or (with neither) everything until the
    // server closes; informational, 204 and 304 responses have none.
    bool bodiless_status = (status >= 100 && status < 200) || status == 204 || status == 304;
    // A Content-Length of 0 meets neither condition and leaves no_body true, while a 200 with
    // neither header still has -1 and is read until the close.
    if (chunked || content_length > 0)
        no_body = false;
    else if (content_length < 0 && !bodiless_status)
        no_body = false;
    return true;
}

// ---- Connection ----


Connection::Connection(const SharedPtr<OneShot>& timer)
    : state(state_idle),
      timer(timer),
      response_timer(0),
      idle_timer(0),
      idle_time(default_idle_time),
      port(0),
      received(0),
      chunk_size(0),
      scanned(0),
      progress(0),
      upgrade_handler(nullptr)
{
    // The other methods use the timer without a check, so a missing one is made here.
    if (!this->timer)
        this->timer = SharedPtr<OneShot>(new OneShot);
}

// Ending life first makes the watches held by methods further up the stack report that the object
// is gone. The timers are disarmed so that they do not fire on it, and requests, which others may
// still hold, lose their pointer back so that add_body_bytes does not follow it.
Connection::~Connection()
{
    life.end();
    timer->disarm(response_timer);
    timer->disarm(idle_timer);
    if (current)
        current->connection = nullptr;
    for (auto& request : queue)
        request->connection = nullptr;
}

void Connection::add_request(const SharedPtr<Request>& request)
{
    // Taken before anything changes, so the exception leaves the queue as it was.
    Request& added = *request;   // an empty pointer throws its SharedPtrException
    added.connection = this;
    queue.push_back(request);
    // With a request in progress the new one waits until receive or a failure calls start_next.
    // Otherwise it starts at once, and a failure to open is thrown to the caller.
    if (!current)
        start_next(true);
}

// Takes the first queued request whose client still lives and sends it on the open connection if
// host and port match; otherwise it opens a new one. Does nothing while a request is current.
void Connection::start_next(bool rethrow)
{
    if (current || queue.empty())
        return;
    while (!queue.empty()) {
        SharedPtr<Request> next = queue.front();
        queue.pop_front();
        if (next->live_client()) {
            current = next;
            break;
        }
        // Its client is gone, so nobody is told; the request only loses its connection.
        next->connection = nullptr;
    }
    if (!current) {
        if (state != state_idle) {
            timer->disarm(idle_timer);
            // With nothing left to send, the socket is kept for idle_time, or closed at once if
            // that is 0. Under an upgrade handler it stays open without an idle timer, because the
            // handler now uses it.
            if (idle_time == 0 || upgrade_handler) {
                if (!upgrade_handler)
                    close();
                state = state_idle;
            } else {
                state = state_ready;
                arm_idle_timer();
            }
        }
        return;
    }
    const Uri& address = current->address;
    if (state == state_ready) {
        if (host.compare(address.get_host(), false) == 0 && host.length() == address.get_host().length() &&
            port == address.get_port()) {
            send_request();
            if (state != state_idle || !current)
                return;
        } else {
            close();
            state = state_idle;
        }
    } else if (state != state_idle) {
        return;
    }

    host = address.get_host();
    port = address.get_port();
    state = state_connecting;
    timer->disarm(idle_timer);
    // The request's time-out runs from here: a connect nobody answers or a
    // handshake that stalls fails it as a silent server does.
    timer->disarm(response_timer);
    // A time-out shorter than minimum_timeout is raised to it.
    response_timer = timer->arm(this, std::max(current->timeout, minimum_timeout));
    auto alive = life.watch();
    try {
        open(host, port);
    } catch (const std::exception&) {
        // The object went away inside open, so no member may be touched and the exception just
        // goes on.
        if (!alive)
            throw;
        timer->disarm(response_timer);
        SharedPtr<Request> failed = current;
        // Cleared before the client hears of the failure, so that it can add a new request from
        // its callback and have it started.
        current.clear();
        failed->connection = nullptr;
        close();
        state = state_idle;
        // The caller of add_request learns of the failure from the exception and gets no
        // on_failure for it.
        if (rethrow)
            throw;
        failed->status = 503;
        failed->status_text = unavailable_text;
        if (RequestClient* client = failed->live_client())
            client->on_failure(failed.get());
        // One failed address does not hold up the queue. If the callback has already started
        // another request, this call returns at once.
        if (alive)
            start_next(false);
    }
}

// Needs current to be set and the socket connected. A write or a callback may lead to deletion or
// to another current request, hence the same test after each of them.
void Connection::send_request()
{
    auto alive = life.watch();
    // This own reference keeps the request alive when a callback clears current.
    SharedPtr<Request> request = current;
    timer->disarm(idle_timer);
    if (RequestClient* client = request->live_client()) {
        // Called before the head is formatted, so what the client changes in the request here
        // still goes out.
        client->on_sending(request.get());
        if (!alive || current.get() != request.get())
            return;
    }
    OStrAscStream head;
    request->format_head(head);
    TEV_TRACE(http, "request head:\n%s", head.str().c_str());
    if (watcher)
        watcher->on_header(this, head.str());
    write_text(head.str());
    if (!alive || current.get() != request.get())
        return;
    if (request->body_complete) {
        if (RequestClient* client = request->live_client()) {
            client->on_head_sent(request.get());
            if (!alive || current.get() != request.get())
                return;
        }
        write_blocks(request->body_queue, request->body_queue.size());
        if (!alive || current.get() != request.get())
            return;
        await_response();
    } else {
        // Set before the call, because send_body returns at once in other states.
        state = state_sending_body;
        send_body();
        if (!alive || current.get() != request.get())
            return;
        if (RequestClient* client = request->live_client())
            client->on_head_sent(request.get());
    }
}

// Runs once from send_request and again for each add_body_bytes, until the body is complete; then
// it goes on to wait for the response.
void Connection::send_body()
{
    if (!current || state != state_sending_body)
        return;
    auto alive = life.watch();
    SharedPtr<Request> request = current;
    auto gone = [&] { return !alive || current.get() != request.get(); };
    ByteQueue& body = request->body_queue;
    if (request->content_length > 0) {
        // The promised length frames the body, so the bytes go out bare and as soon as they are
        // there.
        write_blocks(body, body.size());
    } else if (body.size() >= block_size || (request->body_complete && !body.is_empty())) {
        // Small pieces are gathered until block_size is held or the body is complete. An empty
        // piece must not be sent, because a chunk of size 0 ends the body. The size is written in
        // hex: 300 bytes give "12c".
        uint4 count = body.size();
        char size_line[24];
        std::snprintf(size_line, sizeof size_line, "%x\r\n", count);
        write_text(size_line);
        if (gone())
            return;
        write_blocks(body, count);
        if (gone())
            return;
        write_text("\r\n");
    }
    if (gone() || !request->body_complete)
        return;
    if (request->content_length <= 0) {
        write_text("0\r\n\r\n");
        if (gone())
            return;
    }
    await_response();
}

// Replaces the time-out that has run since the connect with a fresh one. The input is looked at
// right away, because an early response may already be held and no further read need come for it.
void Connection::await_response()
{
    state = state_awaiting_head;
    scanned = 0;
    timer->disarm(response_timer);
    response_timer = timer->arm(this, std::max(current->timeout, minimum_timeout));
    process_input();
}

void Connection::write_text(const StrAsc& text)
{
    write(text.data(), text.length());
}

// The source belongs to the request, so callers must hold a reference to it: the connection may go
// away inside write, after which only alive and the locals are used.
void Connection::write_blocks(ByteQueue& source, uint4 count)
{
    auto alive = life.watch();
    unsigned char block[block_size];
    while (count > 0 && alive) {
        uint4 taken = source.pop(block, std::min(count, block_size));
        // Stops when the source has less than count, which would otherwise loop forever.
        if (taken == 0)
            break;
        count -= taken;
        write(block, taken);
    }
}

void Connection::arm_idle_timer()
{
    timer->disarm(idle_timer);
    idle_timer = timer->arm(this, idle_time);
}

// An id of 0 means that no response timer is armed.
void Connection::reset_response_timer()
{
    if (response_timer)
        timer->reset(response_timer);
}

// The time-out is renewed only after progress_size more bytes of body, not after every read, so a
// server that trickles a few bytes at a time still runs into it.
void Connection::note_body_progress(uint8 count)
{
    progress += count;
    if (progress < progress_size)
        return;
    progress = 0;
    reset_response_timer();
}

void Connection::on_read()
{
    if (upgrade_handler) {
        upgrade_handler->on_upgrade_data(this);
        return;
    }
    process_input();
}

// Passes up to limit held bytes to the client, block by block. False tells the caller to return
// without touching a member, since the response was ended or the connection or request changed.
bool Connection::move_body_bytes(uint8 limit)
{
    auto alive = life.watch();
    SharedPtr<Request> request = current;
    unsigned char block[block_size];
    while (limit > 0 && !receive_queue.is_empty()) {
        RequestClient* client = request->live_client();
        if (client == nullptr) {
            complete_response();
            return false;
        }
        // The minimum is taken in 64 bits and cut down afterwards: a limit of 4294967296 cut first
        // would become 0.
        uint4 taken = receive_queue.pop(block, uint4(std::min<uint8>(limit, block_size)));
        request->response_queue.push(block, taken);
        received += taken;
        limit -= taken;
        note_body_progress(taken);
        client->on_response_data(request.get());
        if (!alive || current.get() != request.get())
            return false;
    }
    return true;
}

// Each pass handles one state. A break goes on with the bytes still held, as one read may carry
// head and body together; a return waits for more input or ends the work.
void Connection::process_input()
{
    auto alive = life.watch();
    for (;;) {
        switch (state) {
        case state_awaiting_head: {
            uint4 end;
            if (!find_line_end("\r\n\r\n", max_head_size, end)) {
                fail_all_requests(true);
                return;
            }
            // No terminator yet: the bytes stay in the queue and the next read comes back to this
            // state.
            if (end >= receive_queue.size())
                return;
            StrAsc head;
            // The 4 takes the blank line along, which parse_head needs to find the end of the last
            // header line.
            receive_queue.pop_to_str(head, end + 4, true);
            TEV_TRACE(http, "response head:\n%s", head.c_str());
            if (watcher) {
                watcher->on_header(this, head);
                if (!alive)
                    return;
            }
            if (!current || !current->parse_head(head) || !current->live_client()) {
                fail_all_requests(true);
                return;
            }
            if (current->is_interim()) {
                // The final response follows, within the same time-out.
                scanned = 0;
                break;
            }
            if (current->no_body) {
                complete_response();
                return;
            }
            reset_response_timer();
            progress = 0;
            SharedPtr<Request> request = current;
            request->live_client()->on_response_header(request.get());
            // The client may have ended this request or the connection from its callback, and then
            // the body must not be read under the old request.
            if (!alive || current.get() != request.get() || state != state_awaiting_head)
                return;
            received = 0;
            scanned = 0;
            // Chunked is asked first, so it wins when the response also gives a length.
            if (request->chunked)
                state = state_reading_chunk_size;
            else if (request->content_length > 0)
                state = state_reading_body;
            else
                state = state_reading_to_close;
            break;
        }
        case state_reading_body:
        case state_reading_to_close: {
            bool by_length = state == state_reading_body;
            // Without a length there is no limit, and the end comes through on_socket_error when
            // the server closes.
            uint8 limit = by_length ? uint8(current->content_length - received) : ~uint8(0);
            if (!move_body_bytes(limit))
                return;
            if (by_length && received >= current->content_length)
                complete_response();
            return;
        }
        case state_reading_chunk_size: {
            uint4 end;
            if (!find_line_end("\r\n", max_chunk_line, end)) {
                fail_all_requests(true);
                return;
            }
            if (end >= receive_queue.size())
                return;
            StrAsc line;
            receive_queue.pop_to_str(line, end + 2, true);
            if (line.length() < 3)
                break;   // the line end after a chunk's data
            // The size in hex; extensions after it are ignored. A line
            // without a size cannot be framed any further.
            uint4 digits = 0;
            int8 size = 0;
            while (digits < line.length() && Platform::is_xdigit(static_cast<unsigned char>(line[digits]))) {
                int c = Platform::to_upper(static_cast<unsigned char>(line[digits]));
                if (++digits > 15)
                    break;   // before a sixteenth digit could overflow the size
                // The line "1A;x=1" gives 1, then 1 * 16 + 10 = 26, and stops at the semicolon.
                size = size * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
            }
            // Leading zeros count as digits too, so a size written with sixteen digits is refused
            // whatever its value.
            if (digits == 0 || digits > 15) {
                fail_all_requests(true);
                return;
            }
            if (size == 0) {
                state = state_reading_trailer;
                // From here received counts the bytes of the trailer instead of the body.
                received = 0;
                scanned = 0;
                break;
            }
            chunk_size = size;
            received = 0;
            state = state_reading_chunk;
            break;
        }
        case state_reading_chunk: {
            if (!move_body_bytes(uint8(chunk_size - received)))
                return;
            if (received < chunk_size)
                return;
            // The line end behind the data is then read as a line of two characters and skipped by
            // the size state.
            state = state_reading_chunk_size;
            scanned = 0;
            break;
        }
        case state_reading_trailer: {
            uint4 end;
            // The limit covers the trailer as a whole: each line taken lowers what is left for the
            // next. It cannot fall below zero, as a line longer than the rest is refused.
            if (!find_line_end("\r\n", uint4(max_head_size - received), end)) {
                fail_all_requests(true);
                return;
            }
            if (end >= receive_queue.size())
                return;
            receive_queue.pop_discard(end + 2);
            received += end + 2;
            if (end == 0) {
                complete_response();
                return;
            }
            break;   // a trailer field; nobody asks for them
        }
        case state_ready:
            // Nothing asked for these bytes: on this connection they would
            // be taken for the next request's response. (Behind a switch of
            // protocols they are the new protocol's, for its handler.)
            if (!receive_queue.is_empty() && !(current && current->status == 101)) {
                close();
                timer->disarm(idle_timer);
                state = state_idle;
            }
            return;
        case state_sending_body:
            // An early response waits until the body is sent; more than a
            // head's worth cannot be one.
            if (receive_queue.size() > max_head_size)
                fail_all_requests(true);
            return;
        default:
            return;
        }
        if (!alive)
            return;
    }
}

// True with end at or past the held bytes means that more input is needed; false means that the
// line would exceed the limit. Searching goes on from scanned, so a line arriving in small reads
// is not searched from its start each time.
bool Connection::find_line_end(const char* terminator, uint4 limit, uint4& end)
{
    const uint4 length = uint4(std::strlen(terminator));
    const uint4 held = receive_queue.size();
    end = receive_queue.find(terminator, length, scanned);
    // With 10 bytes held and a terminator of 4, the next search starts at 7, the earliest place
    // where a split one can begin.
    if (end >= held) {
        // A terminator split across reads starts in the last length - 1 bytes.
        scanned = held >= length ? held - length + 1 : 0;
        return held < limit;
    }
    // The caller removes the line from the queue, so the old offset would point into the wrong
    // bytes.
    scanned = 0;
    return end + length <= limit;
}

// The event is posted and the state settled before the client is told, and no member is used after
// that call, because the client may delete the connection in it. Until the event arrives current
// stays set, so a request added from the callback is queued.
void Connection::complete_response()
{
    timer->disarm(response_timer);
    SharedPtr<Request> request = current;
    // After a switch of protocols the bytes that follow belong to the new
    // one. Otherwise bytes behind the response belong to no request, and
    // the connection that carried them is not used again.
    bool leftover = false;
    if (request->status != 101) {
        leftover = !receive_queue.is_empty();
        receive_queue.pop_discard(receive_queue.size());
    }
    // Must be read before the state changes below.
    bool ended_by_close = state == state_reading_to_close;
    RequestClient* client = request->live_client();
    if (client == nullptr) {
        // The rest of the response may still come: the connection cannot
        // carry another request.
        current.clear();
        request->connection = nullptr;
        close();
        state = state_idle;
        start_next(false);
        return;
    }
    (new event_response_complete(this))->post();
    state = state_ready;
    if (request->close_after || ended_by_close || leftover) {
        close();
        timer->disarm(idle_timer);
        state = state_idle;
    }
    // Redirects such as 302 count as complete, and the client can follow location itself; a 404
    // goes to on_failure.
    if (request->status == 101 || (request->status >= 200 && request->status <= 399))
        client->on_complete(request.get());
    else
        client->on_failure(request.get());
}

// Second half of complete_response: lets go of the finished request, then uses the connection
// again if it is still open.
void Connection::receive(SharedPtr<Event>& event)
{
    if (event->get_type() != event_response_complete::event_id)
        return;
    if (current) {
        current->connection = nullptr;
        current.clear();
    }
    // An idle state means the socket was closed with the response, so there is nothing to keep for
    // later.
    if (state != state_idle) {
        state = state_ready;
        arm_idle_timer();
    }
    start_next(false);
}

void Connection::fail_all_requests(bool include_current)
{
    std::vector<SharedPtr<Request>> failed;
    // In state_ready the requests are left alone and only the socket is closed. After a complete
    // response the posted event then goes on with the queue over a new connection.
    if (state != state_ready) {
        if (current) {
            // The current request loses its connection either way, but is reported only if the
            // caller asks for it.
            if (include_current)
                failed.push_back(current);
            current->connection = nullptr;
            current.clear();
        }
        for (auto& request : queue) {
            request->connection = nullptr;
            failed.push_back(request);
        }
        queue.clear();
    }
    close();
    timer->disarm(idle_timer);
    timer->disarm(response_timer);
    state = state_idle;
    // No member is touched from here on: a client may delete the connection.
    for (auto& request : failed) {
        // The list holds references of its own, so the requests live on through the callbacks.
        request->status = 503;
        request->status_text = unavailable_text;
        if (RequestClient* client = request->live_client())
            client->on_failure(request.get());
    }
}

// A handler takes over the socket, and the timers stop since HTTP time-outs no longer apply. Null
// ends that use: the socket is closed, and queued requests go on over a new one.
void Connection::set_websocket_handler(UpgradeHandler* handler)
{
    if (handler == nullptr) {
        upgrade_handler = nullptr;
        close();
        state = state_idle;
        start_next(false);
        return;
    }
    timer->disarm(idle_timer);
    timer->disarm(response_timer);
    upgrade_handler = handler;
    // Bytes that came right behind the switch are the handler's too.
    if (!receive_queue.is_empty())
        handler->on_upgrade_data(this);
}

void Connection::on_socket_error(uint4 error)
{
    auto alive = life.watch();
    if (upgrade_handler) {
        UpgradeHandler* handler = upgrade_handler;
        // Cleared before the call so that the handler hears of the failure once, even if its
        // callback leads back here.
        upgrade_handler = nullptr;
        handler->on_upgrade_failure(this, error);
        if (!alive)
            return;
    }
    // A body without length or chunks ends when the server closes.
    if (state == state_reading_to_close && error == 0 && current) {
        complete_response();
        return;
    }
    fail_all_requests(true);
}

// For TLS this runs twice: the first call starts the handshake, and on_tls_connected calls it
// again with TLS active, which then sends the request.
void Connection::on_connected(const SocketAddress&)
{
    if (state != state_connecting || !current)
        return;
    if (is_tls_protocol(current->address.get_protocol()) && !is_tls_active()) {
        try {
            // A context set beforehand is kept; a default one is made only if there is none.
            if (get_tls_context() == nullptr)
                set_tls_context(new TlsContext);
            start_tls();
        } catch (const std::exception&) {
            on_socket_error(0);
        }
        return;
    }
    // Connected: sending the request arms the time-out of its response.
    timer->disarm(response_timer);
    state = state_ready;
    if (current->live_client()) {
        send_request();
    } else {
        // The client left during the connect. The open connection is not wasted: start_next may
        // send the next request on it or keep it idle.
        current->connection = nullptr;
        current.clear();
        start_next(false);
    }
}

void Connection::on_tls_connected()
{
    on_connected(peer_address);
}

void Connection::on_bytes_received(const void* bytes, uint4 count)
{
    // The watcher sees the bytes before they are processed and may delete the connection, in which
    // case they go no further.
    if (watcher) {
        auto alive = life.watch();
        watcher->on_data(this, bytes, count, true);
        if (!alive)
            return;
    }
    SocketTcpSock::on_bytes_received(bytes, count);
}

void Connection::on_bytes_sent(const void* bytes, uint4 count)
{
    auto alive = life.watch();
    if (watcher) {
        watcher->on_data(this, bytes, count, false);
        if (!alive)
            return;
    }
    // The current request is looked up after the watcher's call, since that call may have changed
    // it.
    if (current) {
        if (RequestClient* client = current->live_client())
            client->on_data_sent(current.get());
    }
}

void Connection::on_one_shot_fired(uint4 id)
{
    // An id of 0 stands for no timer and so must not match a field that is 0.
    if (id == idle_timer && id != 0) {
        idle_timer = 0;
        // A request may have started since the timer was armed, and then the socket must stay
        // open.
        if (state == state_ready && !upgrade_handler && !current) {
            close();
            state = state_idle;
        }
    } else if (id == response_timer && id != 0) {
        response_timer = 0;
        // A silent server fails the queued requests along with the current one, as they were
        // waiting for the same connection.
        fail_all_requests(true);
    }
}

} // namespace Tev::HttpClient
