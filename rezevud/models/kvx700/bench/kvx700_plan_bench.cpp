// Reading a plan of 500 KVx700 dataloggers into a model and writing it
// back, beside Python's ElementTree parsing and writing the same file,
// timed in turns in the same run. Each datalogger has a YV340 module on its expansion
// connector, every other one a PPP link to the next, and those a
// Pelgram/TCP client link to the PPP server two stations on.
//   kvx700_plan_bench [--rounds=N] [--rows-only] [benchmark options]
#include "rezevud/bench/etree_peer.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/models/kvx700/dev_kvx700.h"
#include "rezevud/models/kvx700/dev_modules.h"
#include "rezevud/models/kvx700/kvx700_models.h"
#include "testsupport/bench_rates.h"
#include "testsupport/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;

constexpr std::size_t logger_count = 500;

struct Kvx700PlanFiles {
    Tev::Testing::TempDir dir;
    std::string plan = (dir / "kvx700.xml").string();
    std::string written = (dir / "written.xml").string();
    int64_t size = 0;
};

Kvx700PlanFiles& files()
{
    static Kvx700PlanFiles made;
    return made;
}

void make_plan()
{
    Model model;
    std::vector<DevKvx700*> loggers;
    for (std::size_t i = 0; i < logger_count; ++i) {
        auto station = SharedPtr<Station>::make(model.new_id());
        model.add_station(station);
        SharedPtr<DeviceBase> logger = DeviceCreator::make_device(i % 2 == 0 ? 1 : 2, model.new_id());
        station->add_device(logger);
        SharedPtr<DeviceBase> module = DeviceCreator::make_device(yv340_type_code, model.new_id());
        station->add_device(module);
        auto& kvx = dynamic_cast<DevKvx700&>(*logger);
        model.add_link(kvx.port(Kvx700Port::peripheral_pelgram), dynamic_cast<DevYv340&>(*module).get_peripheral());
        loggers.push_back(&kvx);
    }
    for (std::size_t i = 0; i + 1 < logger_count; i += 2)
        model.add_link(loggers[i]->port(Kvx700Port::ppp_rs232), loggers[i + 1]->port(Kvx700Port::ppp_rs232));
    for (std::size_t i = 0; i < logger_count; i += 2)
        model.add_link(loggers[i]->make_stack(Kvx700Port::tcp_client_ppp),
                       loggers[(i + 2) % logger_count]->port(Kvx700Port::tcp_server_ppp));
    std::ofstream out(files().plan, std::ios::binary);
    write_plan_xml(out, model);
    out.close();
    files().size = int64_t(std::filesystem::file_size(files().plan));
}

void BM_ReadKvx700Plan(benchmark::State& state)
{
    for (auto _ : state) {
        std::ifstream in(files().plan, std::ios::binary);
        PlanRead read = read_plan_xml(in);
        benchmark::DoNotOptimize(read.model.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * files().size);
}

void BM_WriteKvx700Plan(benchmark::State& state)
{
    std::ifstream in(files().plan, std::ios::binary);
    PlanRead read = read_plan_xml(in);
    for (auto _ : state) {
        std::ofstream out(files().written, std::ios::binary);
        write_plan_xml(out, *read.model);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * files().size);
}

BENCHMARK(BM_ReadKvx700Plan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteKvx700Plan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    benchmark::Initialize(&argc, argv);
    register_device_types();
    register_kvx700_models();
    make_plan();
    std::cout << "plan of " << logger_count << " KVx700 dataloggers, " << files().size << " bytes\n";
    if (!options.rows_only) {
        Tev::Testing::RateReporter reporter("bytes_per_second");
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    Testing::EtreePeer peer(TEV_ETREE_PEER);
    std::cout << "load " << Tev::Testing::load_average() << "\n";
    Testing::print_plan_rows(peer, options.rounds, "plan of 500 KVx700 dataloggers with modules and links,",
                             files().plan, files().written);
    benchmark::Shutdown();
    return 0;
}
