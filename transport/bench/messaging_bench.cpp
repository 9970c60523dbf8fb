// The messaging router over TCP beside plain blocking sockets on the same
// loopback peers, in one process: ping-pong through an echo server with
// small and 64 KiB messages, and a stream of 64 KiB messages into a server
// that swallows them. Our side is a client router whose socket notices and
// events run through the message pump, as in a program; the yardstick is a
// blocking client that sends and receives the same bytes (the length field
// included) with one call each.
#include "foundation/events.h"
#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "testsupport/bench_rates.h"
#include "testsupport/counted_allocations.h"
#include "testsupport/raw_tcp.h"
#include "transport/messaging_router.h"
#include "transport/socket_connection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using Tev::Messaging::Message;
using Tev::Messaging::Node;
using Tev::Messaging::Router;
using Tev::Testing::RawTcpClient;
using Tev::Testing::RawTcpServer;

constexpr uint4 any_type = 40;        // no type the session layer acts on
constexpr int stream_batch = 8;       // messages sent before waiting for the server
constexpr uint4 wait_ms = 30000;
constexpr uint4 wake_message = Tev::Platform::message_user + 1;

// Counts what comes back on its session.
struct Counter : Node {
    uint8 messages = 0;
    bool closed = false;
    void on_session_closed(Router*, uint4, uint4, const StrAsc&) override { closed = true; }
    void on_message(Router*, Message&) override { ++messages; }
};

// A message of the given length, header included, with a varied body.
Message make_message(uint4 session, uint4 length)
{
    Message message(session, any_type);
    std::vector<unsigned char> body(length - Message::header_size);
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<unsigned char>(i * 7 + 1);
    message.add_bytes(body.data(), uint4(body.size()));
    return message;
}

// The same bytes as the message with its length field, as the raw client
// sends them.
std::vector<unsigned char> framed(Message& message)
{
    uint4 length = message.length();
    std::vector<unsigned char> bytes{uint1(length >> 24), uint1(length >> 16), uint1(length >> 8), uint1(length)};
    bytes.insert(bytes.end(), message.get_storage(), message.get_storage() + length);
    return bytes;
}

// A client router with one open session towards the server.
struct OurClient {
    Counter node;
    Router router;
    uint4 session;

    explicit OurClient(uint2 port)
        : router(new Tev::Win32::SocketConnection("127.0.0.1", port)), session(router.open_session(&node))
    {
    }
    ~OurClient() { router.close_session(session); }

    bool pump_until(const std::function<bool()>& done)
    {
        return Tev::Platform::pump_messages_until([&] { return node.closed || done(); }, wait_ms) && !node.closed;
    }
};

void BM_RouterPingPong(benchmark::State& state)
{
    RawTcpServer echo(RawTcpServer::Mode::echo);
    OurClient client(echo.port());
    Message message = make_message(client.session, uint4(state.range(0)));
    const uint64_t allocated = allocations.load();
    for (auto _ : state) {
        uint8 want = client.node.messages + 1;
        client.router.send_message(message);
        if (!client.pump_until([&] { return client.node.messages >= want; })) {
            state.SkipWithError("the echo did not come back");
            break;
        }
    }
    state.counters["allocs_per_round_trip"] =
        double(allocations.load() - allocated) / double(std::max<int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_RawPingPong(benchmark::State& state)
{
    RawTcpServer echo(RawTcpServer::Mode::echo);
    RawTcpClient client(echo.port());
    Message message = make_message(1, uint4(state.range(0)));
    std::vector<unsigned char> bytes = framed(message);
    std::vector<unsigned char> back(bytes.size());
    for (auto _ : state) {
        if (!client.send_all(bytes.data(), bytes.size()) || !client.receive_exactly(back.data(), back.size())) {
            state.SkipWithError("the echo did not come back");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_RouterStream(benchmark::State& state)
{
    std::atomic<uint64_t> target{0};
    const uint4 thread = Tev::Platform::current_thread_id();
    RawTcpServer sink(RawTcpServer::Mode::sink, [&](uint64_t total) {
        if (total >= target.load())
            Tev::Platform::post_thread_message(thread, wake_message, 0, 0);
    });
    OurClient client(sink.port());
    Message message = make_message(client.session, uint4(state.range(0)));
    uint64_t sent = 0;
    for (auto _ : state) {
        sent += uint64_t(stream_batch) * (message.length() + 4);
        target = sent;
        for (int i = 0; i < stream_batch; ++i)
            client.router.send_message(message);
        if (!client.pump_until([&] { return sink.received() >= sent; })) {
            state.SkipWithError("the server did not take the stream");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * stream_batch);
    state.SetBytesProcessed(int64_t(state.iterations()) * stream_batch * state.range(0));
}

void BM_RawStream(benchmark::State& state)
{
    RawTcpServer sink(RawTcpServer::Mode::sink);
    RawTcpClient client(sink.port());
    Message message = make_message(1, uint4(state.range(0)));
    std::vector<unsigned char> bytes = framed(message);
    uint64_t sent = 0;
    for (auto _ : state) {
        bool ok = true;
        for (int i = 0; i < stream_batch && ok; ++i)
            ok = client.send_all(bytes.data(), bytes.size());
        sent += uint64_t(stream_batch) * bytes.size();
        if (!ok || !sink.wait_received(sent, int(wait_ms))) {
            state.SkipWithError("the server did not take the stream");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * stream_batch);
    state.SetBytesProcessed(int64_t(state.iterations()) * stream_batch * state.range(0));
}

BENCHMARK(BM_RouterPingPong)->Arg(100)->Arg(65536)->UseRealTime();
BENCHMARK(BM_RawPingPong)->Arg(100)->Arg(65536)->UseRealTime();
BENCHMARK(BM_RouterStream)->Arg(65536)->UseRealTime();
BENCHMARK(BM_RawStream)->Arg(65536)->UseRealTime();

// "<what>: ours <t> µs, raw <t> µs, ratio <ours/raw> (goal ...)", a message's
// time from the two rates; nothing when either run was filtered out.
void print_times(const Tev::Testing::RateReporter& reporter, const char* what, const std::string& ours,
                 const std::string& raw, const char* goal)
{
    // The median of repeated runs when there were repetitions.
    auto find = [&](const std::string& name) {
        auto median = reporter.rates.find(name + "_median");
        return median != reporter.rates.end() ? median : reporter.rates.find(name);
    };
    auto o = find(ours);
    auto r = find(raw);
    if (o == reporter.rates.end() || r == reporter.rates.end() || o->second <= 0 || r->second <= 0)
        return;
    auto old = std::cout.precision(4);
    std::cout << what << ": ours " << 1e6 / o->second << " us, raw TCP " << 1e6 / r->second << " us, ratio "
              << r->second / o->second << " (goal " << goal << ")\n";
    std::cout.precision(old);
}

// The rows timed in turns: each side keeps its connection across rounds
// and makes `trips` round trips a round; allocations are counted over our
// rounds alone.
void ping_pong_rows(std::ostream& out, int rounds, uint4 length, const char* path, double goal)
{
    using namespace Tev::Testing;
    constexpr int trips = 2000;
    RawTcpServer ours_echo(RawTcpServer::Mode::echo);
    RawTcpServer raw_echo(RawTcpServer::Mode::echo);
    OurClient ours(ours_echo.port());
    RawTcpClient raw(raw_echo.port());
    Message message = make_message(ours.session, length);
    std::vector<unsigned char> bytes = framed(message);
    std::vector<unsigned char> back(bytes.size());
    uint64_t our_allocations = 0, our_trips = 0;
    bool failed = false;
    bool warmed = false;
    auto ours_round = [&] {
        uint64_t taken = 0;
        double seconds = time_call([&] {
            // Counted inside: the timing's own wrapper is not the router's.
            const uint64_t before = allocations.load();
            for (int i = 0; i < trips && !failed; ++i) {
                uint8 want = ours.node.messages + 1;
                ours.router.send_message(message);
                failed = !ours.pump_until([&] { return ours.node.messages >= want; });
            }
            taken = allocations.load() - before;
        });
        // The untimed first round makes what lasts (queues, lists) and is
        // not counted.
        if (warmed) {
            our_allocations += taken;
            our_trips += trips;
        }
        warmed = true;
        return failed ? 0.0 : seconds;
    };
    auto raw_round = [&] {
        return time_call([&] {
            for (int i = 0; i < trips && !failed; ++i)
                failed = !raw.send_all(bytes.data(), bytes.size()) || !raw.receive_exactly(back.data(), back.size());
        });
    };
    PairTimes times = time_pair(rounds, ours_round, raw_round);
    print_row(out, path, "raw blocking TCP echo", times, Goal{goal});
    if (length <= 100)
        print_count_row(out, std::string(path) + ", heap allocations a round trip",
                        double(our_allocations) / double(std::max<uint64_t>(our_trips, 1)), 2);
}

} // namespace

int main(int argc, char** argv)
{
    Tev::MessageWindow::initialise("Tunevo::MessageWindow");
    Tev::Platform::ensure_message_queue();
    Tev::EventDispatcher::set_dispatcher(new Tev::Win32Dispatch(true));

    // Arguments of our own before the benchmark library's: --rounds=N (5),
    // the rounds of the rows timed in turns; --rows-only, those rows alone.
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    const int rounds = options.rounds;
    const bool rows_only = options.rows_only;
    benchmark::Initialize(&argc, argv);
    Tev::Testing::RateReporter reporter("items_per_second");
    if (!rows_only)
        benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << "\n";
    print_times(reporter, "router ping-pong, 100-byte messages (a round trip)", "BM_RouterPingPong/100/real_time",
                "BM_RawPingPong/100/real_time", "<= 2");
    print_times(reporter, "router ping-pong, 64 KiB messages (a round trip)", "BM_RouterPingPong/65536/real_time",
                "BM_RawPingPong/65536/real_time", "<= 3");
    print_times(reporter, "router stream, 64 KiB messages (a message)", "BM_RouterStream/65536/real_time",
                "BM_RawStream/65536/real_time", "<= 2");
    std::cout << "\n";
    ping_pong_rows(std::cout, rounds, 100, "router ping-pong, 100 bytes", 1.5);
    ping_pong_rows(std::cout, rounds, 65536, "router ping-pong, 64 KiB", 3.0);
    benchmark::Shutdown();
    Tev::EventDispatcher::set_dispatcher(nullptr);
    return 0;
}
