// Reading and writing JSON documents with Tev::Json against nlohmann's json
// on the same text in one run: one document of records (numbers, short
// names, flags, dates as text, nulls) and one of longer texts with escapes
// and non-ASCII characters.
#include "foundation/json.h"
#include "foundation/strings.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

std::string records_document()
{
    std::string text = "{\"station\": \"north ridge\", \"records\": [";
    uint4 x = 0x13579BDF;
    for (int i = 0; i < 4000; ++i) {
        x = x * 1664525 + 1013904223;
        if (i)
            text += ',';
        text += "{\"record\": " + std::to_string(i) + ", \"time\": \"2021-03-04T05:06:" +
                std::to_string(10 + i % 50) + ".25\", \"battery\": " + std::to_string(12 + (x % 1000) / 1000.0) +
                ", \"temperature\": " + std::to_string(-20.0 + double(x >> 12) / 10000.0) +
                ", \"ok\": " + (x % 3 ? "true" : "false") + ", \"note\": null, \"samples\": [" +
                std::to_string(x % 97) + ", " + std::to_string((x >> 7) % 1013) + ", 1.5e-3]}";
    }
    return text + "]}";
}

std::string texts_document()
{
    std::string text = "{\"texts\": [";
    for (int i = 0; i < 4000; ++i) {
        if (i)
            text += ",\n  ";
        text += "{\"id\": \"setting " + std::to_string(i) +
                "\", \"help\": \"The \\\"Pelgram\\\" address of the station\\nin the network, caf\\u00e9 "
                "\\u2013 1 to 4094; see the manual\\/page 12.\"}";
    }
    return text + "]}";
}

const std::string& document(int which)
{
    static const std::string records = records_document();
    static const std::string texts = texts_document();
    return which == 0 ? records : texts;
}

void BM_TevJsonParse(benchmark::State& state)
{
    const std::string& text = document(int(state.range(0)));
    for (auto _ : state) {
        Tev::Json::Object root;
        Tev::IBuffStream in(text.data(), uint4(text.size()));
        root.parse(in);
        benchmark::DoNotOptimize(root.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_NlohmannParse(benchmark::State& state)
{
    const std::string& text = document(int(state.range(0)));
    for (auto _ : state) {
        auto root = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(root.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_TevJsonWrite(benchmark::State& state)
{
    const std::string& text = document(int(state.range(0)));
    Tev::Json::Object root;
    Tev::IBuffStream in(text.data(), uint4(text.size()));
    root.parse(in);
    for (auto _ : state) {
        Tev::OStrAscStream out;
        root.format(out, false, 0);
        benchmark::DoNotOptimize(out.str().c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_NlohmannWrite(benchmark::State& state)
{
    const std::string& text = document(int(state.range(0)));
    auto root = nlohmann::json::parse(text);
    for (auto _ : state) {
        std::string out = root.dump();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_TevJsonParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TevJsonWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
