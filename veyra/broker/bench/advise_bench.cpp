// Records per second through the binary advise path: harvex-standin (its
// own process) streams a broker table over loopback, our router takes the
// notices on this thread's message pump and the data advisor decodes each
// record into a recycled record, the client taking all unread records of a
// notice at once. Beside it, the yardstick: the same notices decoded from
// memory by the record reader alone, with no socket, router or event between.
// Every heap allocation of the process is counted, to show that the advise
// path allocates nothing per record once its spare records are there.
#include "foundation/events.h"
#include "foundation/message_window.h"
#include "foundation/win32_dispatch.h"
#include "platform/message_queue.h"
#include "testsupport/bench_rates.h"
#include "testsupport/counted_allocations.h"
#include "testsupport/peer_process.h"
#include "transport/socket_connection.h"
#include "veyra/broker/data_advisor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using Tev::Messaging::Message;
using Tev::Messaging::Router;
using namespace Veyra::Broker;

constexpr uint4 table_records = 200000;
constexpr uint4 wait_ms = 60000;
// The stand-in's columns: IEEE4, int4, IEEE8, uint4 (20 bytes a record).
constexpr const char* table_columns = "A:9 B:6 C:18 D:3";

class LoggedOn : public Veyra::ClientBase {
public:
    bool ready = false;
    bool failed = false;

protected:
    void on_clientbase_ready() override { ready = true; }
    void on_clientbase_failure(uint4) override { failed = true; }
};

class Consumer : public DataAdvisorClient {
public:
    uint8 records = 0;
    uint8 notices = 0;
    bool failed = false;
    // Allocations counted from the second notice on: the first notice
    // makes the records the later ones reuse.
    uint64_t allocations_at_second = 0;
    uint8 records_at_second = 0;

    void on_advise_failure(DataAdvisor*, uint4) override { failed = true; }
    void on_advise_record(DataAdvisor* advisor) override
    {
        if (++notices == 2) {
            allocations_at_second = allocations.load();
            records_at_second = records;
        }
        records += advisor->get_unread_records().size();
        advisor->release_unread_records();
    }
};

// harvex-standin with a broker table, and a client logged on to it.
struct Server {
    std::unique_ptr<Tev::Testing::PeerProcess> process;
    Tev::SharedPtr<Router> router;
    LoggedOn client;

    Server()
    {
        process = std::make_unique<Tev::Testing::PeerProcess>(
            std::vector<std::string>{TEV_BINARY_DIR "/standins/engine/harvex-standin", "--port", "0"});
        std::string line = process->wait_for("port ");
        if (line.empty())
            throw std::runtime_error("harvex-standin did not start");
        command("broker 7 station");
        command(std::string("table station Bench 0 ") + table_columns);
        command("table-records station Bench " + std::to_string(table_records));
        router.bind(new Router(new Tev::Win32::SocketConnection("127.0.0.1", uint2(std::stoul(line.substr(5))))));
        client.start(router);
        Tev::Platform::pump_messages_until([&] { return client.ready || client.failed; }, wait_ms);
        if (!client.ready)
            throw std::runtime_error("no log-on");
    }

    void command(const std::string& line)
    {
        std::size_t before = process->line_count();
        process->send(line);
        if (process->wait_for("ok", before).empty())
            throw std::runtime_error("the stand-in refused " + line);
    }
};

Server& server()
{
    static Server* shared = new Server;
    return *shared;
}

void BM_AdvisePath(benchmark::State& state)
{
    Server& bench_server = server();
    uint4 per_notice = uint4(state.range(0));
    uint64_t steady_allocations = 0;
    uint8 steady_records = 0;
    uint8 total = 0;
    for (auto _ : state) {
        Consumer consumer;
        DataAdvisor advisor;
        advisor.set_broker_name(u"station");
        advisor.set_table_name(u"Bench");
        advisor.set_start_option(DataAdvisor::start_at_record);
        advisor.set_order_option(DataAdvisor::order_collected);
        advisor.set_cache_size(per_notice);
        advisor.start(&consumer, &bench_server.client);
        bool done = Tev::Platform::pump_messages_until(
            [&] { return consumer.failed || consumer.records >= table_records; }, wait_ms);
        if (!done || consumer.failed) {
            state.SkipWithError("the advice did not complete");
            break;
        }
        steady_allocations += allocations.load() - consumer.allocations_at_second;
        steady_records += consumer.records - consumer.records_at_second;
        total += consumer.records;
        advisor.finish();
    }
    state.counters["allocs_per_record"] = double(steady_allocations) / double(std::max<uint8>(steady_records, 1));
    state.counters["allocs_per_notice"] =
        double(steady_allocations) / double(std::max<uint8>(steady_records / per_notice, 1));
    state.SetItemsProcessed(int64_t(total));
}

// The notices the stand-in sends for the table, built here the same way.
std::vector<Message> notices(uint4 per_notice)
{
    std::vector<Message> all;
    for (uint4 first = 0; first < table_records; first += per_notice) {
        Message notice(1, 407);
        notice.add_uint4(2);
        notice.add_uint4(1);
        uint4 count = std::min(per_notice, table_records - first);
        notice.add_uint4(count);
        for (uint4 n = first; n < first + count; ++n) {
            notice.add_uint4(n);
            notice.add_uint4(1);
            notice.add_int8(int8(n));
            notice.add_uint4(20);
            unsigned char bytes[20] = {};
            bytes[3] = uint1(n);
            bytes[7] = uint1(n);
            bytes[19] = uint1(n);
            notice.add_bytes(bytes, sizeof bytes);
        }
        all.push_back(notice);
    }
    return all;
}

void BM_DecodeAlone(benchmark::State& state)
{
    std::vector<Message> all = notices(uint4(state.range(0)));
    RecordDescHandle desc(new RecordDesc(u"station", u"Bench"));
    for (uint4 type : {9u, 6u, 18u, 3u}) {
        ValueDescHandle value(new ValueDesc);
        value->name = u"V";
        value->data_type = type;
        desc->values.push_back(value);
    }
    ValueFactory factory;
    std::vector<RecordHandle> records;
    for (int64_t i = 0; i < state.range(0); ++i)
        records.push_back(RecordHandle(new Record(desc, factory)));
    uint8 total = 0;
    for (auto _ : state) {
        for (Message& notice : all) {
            notice.set_read_index(Message::header_size);
            uint4 transaction = 0;
            uint4 outcome = 0;
            uint4 count = 0;
            notice.read_uint4(transaction);
            notice.read_uint4(outcome);
            notice.read_uint4(count);
            for (uint4 i = 0; i < count; ++i)
                if (!records[i]->read(notice, true))
                    state.SkipWithError("a notice did not decode");
            total += count;
        }
        benchmark::DoNotOptimize(records.front()->get_storage());
    }
    state.SetItemsProcessed(int64_t(total));
}

BENCHMARK(BM_AdvisePath)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAlone)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    Tev::MessageWindow::initialise("Tunevo::MessageWindow");
    Tev::Platform::ensure_message_queue();
    Tev::EventDispatcher::set_dispatcher(new Tev::Win32Dispatch(true));

    benchmark::Initialize(&argc, argv);
    Tev::Testing::RateReporter reporter("items_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << "\n";
    for (const char* per_notice : {"1", "100", "1000"}) {
        std::string what = std::string("records a second, ") + per_notice + " a notice";
        reporter.print_beside(std::cout, what, std::string("BM_AdvisePath/") + per_notice + "/real_time",
                              "decoding alone", std::string("BM_DecodeAlone/") + per_notice + "/real_time",
                              "M records/s");
    }
    benchmark::Shutdown();
    Tev::EventDispatcher::set_dispatcher(nullptr);
    return 0;
}
