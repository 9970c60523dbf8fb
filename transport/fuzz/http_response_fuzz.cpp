// libFuzzer entry point of the HTTP client's response path: any bytes from a
// server, arriving in pieces, end the request in on_complete or on_failure,
// or leave it waiting for more; nothing else escapes. The connection talks to
// no socket: its open and write are stood in for, and the bytes go in through
// the socket's receive hook.
#include "foundation/events.h"
#include "foundation/message_window.h"
#include "foundation/one_shot.h"
#include "foundation/timer_clock.h"
#include "foundation/win32_dispatch.h"
#include "platform/message_queue.h"
#include "transport/http_client.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using Tev::HttpClient::Connection;
using Tev::HttpClient::Request;

class Client : public Tev::HttpClient::RequestClient {
public:
    int endings = 0;
    void on_failure(Request* request) override
    {
        ++endings;
        if (request->get_status() == 0)
            std::abort();
    }
    void on_response_data(Request* request) override
    {
        auto& queue = request->get_response_queue();
        queue.pop_discard(queue.size());
    }
    void on_complete(Request*) override { ++endings; }
};

class Offline : public Connection {
public:
    using Connection::Connection;
    void open(const StrAsc&, uint2) override {}
    void write(const void*, uint4) override {}
};

// One timer service on a clock that never moves, and a dispatcher for the
// connection's own event, made once.
const Tev::SharedPtr<OneShot>& timer()
{
    static auto* service = [] {
        Tev::MessageWindow::initialise("HttpResponseFuzz");
        Tev::EventDispatcher::set_dispatcher(new Tev::Win32Dispatch);
        return new Tev::SharedPtr<OneShot>(
            new OneShot(Tev::SharedPtr<Tev::TimerClock>(new Tev::VirtualTimerClock(0))));
    }();
    return *service;
}

void pump()
{
    Tev::Platform::Message message;
    while (Tev::Platform::peek_message(message))
        Tev::Platform::dispatch_message(message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Tev::SharedPtr<OneShot>& service = timer();
    // The first byte sets the size of the pieces (1 to 256 bytes).
    const std::size_t piece = std::size_t(data[0]) + 1;
    Client client;
    {
        Offline connection(service);
        Tev::SharedPtr<Request> request(new Request(&client, Tev::Uri("http://127.0.0.1:8080/x")));
        connection.add_request(request);
        connection.on_connected(Tev::SocketAddress());
        for (std::size_t at = 1; at < size && client.endings == 0; at += piece) {
            std::size_t count = size - at < piece ? size - at : piece;
            connection.on_bytes_received(data + at, uint4(count));
        }
        if (client.endings == 0)
            connection.on_socket_error(0);   // the server closes
        if (client.endings > 1)
            std::abort();
        pump();
    }
    pump();
    return 0;
}
