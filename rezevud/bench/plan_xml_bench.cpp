// Reading a plan document into a model and writing the model back, beside
// Python's ElementTree parsing the same file and writing its tree, timed in
// turns in the same run. The plan: 2,000 stations, 6,000 devices, 2,000
// links between stations and the activities of every other logger, made
// through the model's operations with the test device models.
//   plan_xml_bench [--rounds=N] [--rows-only] [benchmark options]
#include "rezevud/bench/etree_peer.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/bench_rates.h"
#include "testsupport/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace Tev::Rezevud;

struct PlanFiles {
    Tev::Testing::TempDir dir;
    std::string plan = (dir / "model.xml").string();
    std::string written = (dir / "written.xml").string();
    int64_t size = 0;
};

PlanFiles& files()
{
    static PlanFiles made;
    return made;
}

void make_plan()
{
    Model model;
    Testing::build_test_plan(model, 2000, 3, 2000);
    std::ofstream out(files().plan, std::ios::binary);
    write_plan_xml(out, model);
    out.close();
    files().size = int64_t(std::filesystem::file_size(files().plan));
}

void BM_ReadPlan(benchmark::State& state)
{
    for (auto _ : state) {
        std::ifstream in(files().plan, std::ios::binary);
        PlanRead read = read_plan_xml(in);
        benchmark::DoNotOptimize(read.model.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * files().size);
}

void BM_WritePlan(benchmark::State& state)
{
    std::ifstream in(files().plan, std::ios::binary);
    PlanRead read = read_plan_xml(in);
    for (auto _ : state) {
        std::ofstream out(files().written, std::ios::binary);
        write_plan_xml(out, *read.model);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * files().size);
}

BENCHMARK(BM_ReadPlan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePlan)->Unit(benchmark::kMillisecond)->UseRealTime();


} // namespace

int main(int argc, char** argv)
{
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    benchmark::Initialize(&argc, argv);
    Testing::register_test_types();
    make_plan();
    std::cout << "plan of " << files().size << " bytes\n";
    if (!options.rows_only) {
        Tev::Testing::RateReporter reporter("bytes_per_second");
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    Testing::EtreePeer peer(TEV_BENCH_DIR "/plan_xml_etree.py");
    std::cout << "load " << Tev::Testing::load_average() << "\n";
    Testing::print_plan_rows(peer, options.rounds, "plan of 2,000 stations, 6,000 devices,", files().plan,
                             files().written);
    benchmark::Shutdown();
    return 0;
}
