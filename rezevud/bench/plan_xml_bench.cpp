// Reading a plan document into a model and writing the model back, beside
// Python's ElementTree parsing the same file and writing its tree, in the
// same run. The plan: 2,000 stations, 6,000 devices, 2,000 links between
// stations and the activities of every other logger, made through the
// model's operations with the test device models.
#include "rezevud/model/plan_xml.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/bench_rates.h"
#include "testsupport/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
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
    benchmark::Initialize(&argc, argv);
    Testing::register_test_types();
    make_plan();
    Tev::Testing::RateReporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto peer = Tev::Testing::python_peer_seconds(TEV_BENCH_DIR "/plan_xml_etree.py " + files().plan + " " +
                                                          (files().dir / "etree.xml").string());
    std::cout.precision(4);
    std::cout << "\nplan of " << files().size << " bytes\n";
    auto line = [&](const char* what, const std::string& ours, const char* peer_case, const char* peer_label) {
        auto rate = reporter.rates.find(ours);
        auto found = peer.find(peer_case);
        if (rate == reporter.rates.end() || found == peer.end()) {
            std::cout << what << ": not measured (filtered out, or the peer did not run)\n";
            return;
        }
        const double ours_seconds = double(files().size) / rate->second;
        std::cout << what << ": " << ours_seconds * 1e3 << " ms, " << peer_label << ' ' << found->second * 1e3
                  << " ms, ours/peer " << ours_seconds / found->second << "x in time (goal at most 1)\n";
    };
    line("read into a model", "BM_ReadPlan/real_time", "parse", "ElementTree.parse");
    line("write the model", "BM_WritePlan/real_time", "write", "ElementTree.write");
    benchmark::Shutdown();
    return 0;
}
