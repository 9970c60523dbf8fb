// Opening a plan file (the archive, the plan's XML into a model, the JPEG
// background decoded) and saving it, beside Python's zipfile and
// ElementTree reading the same file in the same run. The plan: 1,000
// stations with 3,000 test devices and 1,000 links, and a 4000 x 3000
// background picture. Python decodes no JPEG, so the same plan without the
// picture is timed beside it as well, and the plan's document parsed alone
// (no model) beside ElementTree parsing it. The plan has no activities: each
// one added while it is built makes the agents' full pass (minutes for the
// lot), and reading a plan runs that pass once whatever it holds.
#include "apps/plotwise/core/plan_file.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/bench_rates.h"
#include "testsupport/temp_dir.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace Tev::Rezevud;

struct Files {
    Tev::Testing::TempDir dir;
    std::string plan = (dir / "plan.plw").string();
    std::string saved = (dir / "saved.plw").string();
    std::string bare = (dir / "bare.plw").string();
    int64_t size = 0;
    int64_t bare_size = 0;
    std::string document_file = (dir / "model.xml").string();
    std::string document;
};

Files& files()
{
    static Files made;
    return made;
}

wxImage background()
{
    wxImage image(4000, 3000);
    unsigned char* data = image.GetData();
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 4000; ++x) {
            unsigned char* p = data + (y * 4000 + x) * 3;
            p[0] = static_cast<unsigned char>(x / 16);
            p[1] = static_cast<unsigned char>(y / 12);
            p[2] = static_cast<unsigned char>((x ^ y) & 0x3f);
        }
    return image;
}

void make_plan()
{
    Model model;
    Testing::build_test_plan(model, 1000, 3, 1000, false);
    Plotwise::write_plan_file(StrAsc(files().plan.c_str()), model, Plotwise::ViewState{10, 20, 1.5}, background());
    files().size = int64_t(std::filesystem::file_size(files().plan));
    Plotwise::write_plan_file(StrAsc(files().bare.c_str()), model, Plotwise::ViewState{10, 20, 1.5}, wxImage());
    files().bare_size = int64_t(std::filesystem::file_size(files().bare));
    files().document = Testing::plan_text(model);
    std::ofstream(files().document_file, std::ios::binary) << files().document;
}

void BM_OpenPlan(benchmark::State& state)
{
    for (auto _ : state) {
        Plotwise::PlanFileContent content = Plotwise::read_plan_file(StrAsc(files().plan.c_str()));
        benchmark::DoNotOptimize(content.model.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * files().size);
}

void BM_OpenPlanWithoutPicture(benchmark::State& state)
{
    for (auto _ : state) {
        Plotwise::PlanFileContent content = Plotwise::read_plan_file(StrAsc(files().bare.c_str()));
        benchmark::DoNotOptimize(content.model.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * files().bare_size);
}

void BM_ParseDocument(benchmark::State& state)
{
    for (auto _ : state) {
        std::istringstream in(files().document);
        auto root = Tev::SharedPtr<Tev::Xml::Element>::make(StrUni(plan_root_name));
        root->input(in);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files().document.size()));
}

void BM_SavePlan(benchmark::State& state)
{
    Plotwise::PlanFileContent content = Plotwise::read_plan_file(StrAsc(files().plan.c_str()));
    for (auto _ : state)
        Plotwise::write_plan_file(StrAsc(files().saved.c_str()), *content.model, Plotwise::ViewState{}, content.background);
    state.SetBytesProcessed(int64_t(state.iterations()) * files().size);
}

BENCHMARK(BM_OpenPlan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenPlanWithoutPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePlan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    Testing::register_test_types();
    Plotwise::ensure_picture_handlers();
    make_plan();
    Tev::Testing::RateReporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout.precision(4);
    std::cout << "\nplan file of " << files().size << " bytes, " << files().bare_size << " without the picture\n";
    struct Row {
        const char* label;
        const char* benchmark;
        const std::string& file;
        int64_t size;
    };
    const int64_t document_size = int64_t(files().document.size());
    for (const Row& row : {Row{"open", "BM_OpenPlan/real_time", files().plan, files().size},
                           Row{"open without the picture", "BM_OpenPlanWithoutPicture/real_time", files().bare,
                               files().bare_size},
                           Row{"the document parsed alone", "BM_ParseDocument/real_time", files().document_file,
                               document_size}}) {
        auto rate = reporter.rates.find(row.benchmark);
        const bool parse = row.benchmark == std::string("BM_ParseDocument/real_time");
        const auto peer =
            Tev::Testing::python_peer_seconds(TEV_BENCH_DIR "/plan_file_zip.py " + std::string(parse ? "--parse " : "") + row.file);
        auto found = peer.find(parse ? "parse" : "open");
        if (rate == reporter.rates.end() || found == peer.end()) {
            std::cout << row.label << ": not measured (filtered out, or the peer did not run)\n";
            continue;
        }
        const double ours = double(row.size) / rate->second;
        std::cout << row.label << ": " << ours * 1e3 << " ms, zipfile+ElementTree " << found->second * 1e3
                  << " ms, ours/peer " << ours / found->second << "x in time (goal at most 1)\n";
    }
    auto save = reporter.rates.find("BM_SavePlan/real_time");
    if (save != reporter.rates.end())
        std::cout << "save: " << double(files().size) / save->second * 1e3 << " ms\n";
    benchmark::Shutdown();
    return 0;
}
