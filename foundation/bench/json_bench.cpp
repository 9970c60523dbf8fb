// Reading and writing JSON documents with Tev::Json against nlohmann's json
// on the same text in one run: one document of records (numbers, short
// names, flags, dates as text, nulls) and one of longer texts with escapes
// and non-ASCII characters.
#include "foundation/json.h"
#include "foundation/strings.h"

#include "testsupport/bench_pairs.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

std::string records_document(int count = 4000)
{
    std::string text = "{\"station\": \"north ridge\", \"records\": [";
    uint4 x = 0x13579BDF;
    for (int i = 0; i < count; ++i) {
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

std::string texts_document(int count = 4000)
{
    std::string text = "{\"texts\": [";
    for (int i = 0; i < count; ++i) {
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

// A document of about 20 MB: records and texts in turn, as a large export
// has them, well beyond the processor's caches.
std::string large_document()
{
    std::string records = records_document(23000);
    std::string texts = texts_document(11000);
    std::string text = "{\"parts\": [";
    for (int i = 0; i < 8; ++i)
        text += (i ? ", " : "") + (i % 2 ? texts : records);
    return text + "]}";
}

// One repetition's work of each side on the large document, timed alone;
// `fresh` when each runs in a process of its own.
double tev_parse_once(const std::string& text)
{
    return Tev::Testing::time_call([&] {
        Tev::Json::Object root;
        Tev::IBuffStream in(text.data(), uint4(text.size()));
        root.parse(in);
        benchmark::DoNotOptimize(root.size());
    });
}

double nlohmann_parse_once(const std::string& text)
{
    return Tev::Testing::time_call([&] {
        auto root = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(root.size());
    });
}

// Writing into a string that grows, as a caller that sends or stores the
// text does; the string is made and dropped inside the time.
double tev_write_once(const Tev::Json::Object& root)
{
    return Tev::Testing::time_call([&] {
        Tev::OStrAscStream out;
        root.format(out, false, 0);
        benchmark::DoNotOptimize(out.str().c_str());
    });
}

double nlohmann_write_once(const nlohmann::json& root)
{
    return Tev::Testing::time_call([&] {
        std::string out = root.dump();
        benchmark::DoNotOptimize(out.data());
    });
}

} // namespace

// "--document <path>": the large document written to the file, for
// profiling the --once runs by hand.
int json_document(const std::string& path)
{
    const std::string text = large_document();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file)
        written = std::fclose(file) == 0 && written;
    return written ? 0 : 1;
}

// The large document as a program meets it: read from a file in one piece.
std::string read_document(const std::string& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        text.resize(std::size_t(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        if (std::fread(text.data(), 1, text.size(), file) != text.size())
            text.clear();
        std::fclose(file);
    }
    return text;
}

// "--once <what> <path>": one side's work on the document in the file, in
// this fresh process, its seconds printed; the document is read (and, for
// writing, parsed) before the time starts.
int json_once(const std::string& what, const std::string& path)
{
    const std::string text = read_document(path);
    if (text.empty())
        return 1;
    if (what == "json-parse-ours")
        std::cout << tev_parse_once(text) << "\n";
    else if (what == "json-parse-peer")
        std::cout << nlohmann_parse_once(text) << "\n";
    else if (what == "json-write-ours") {
        Tev::Json::Object root;
        Tev::IBuffStream in(text.data(), uint4(text.size()));
        root.parse(in);
        std::cout << tev_write_once(root) << "\n";
    } else if (what == "json-write-peer")
        std::cout << nlohmann_write_once(nlohmann::json::parse(text)) << "\n";
    else
        return 1;
    return 0;
}

// The rows of the large document: each side warm in this process, and each
// in a fresh process of its own (first touch of every page included).
void json_rows(std::ostream& out, int rounds)
{
    using namespace Tev::Testing;
    const std::string text = large_document();
    const std::string size = std::to_string(text.size() / 1000000) + " MB";
    const std::string file = write_temp_file(text, "tev-json-bench");
    if (file.empty()) {
        out << "row | JSON, " << size << " | nlohmann | - | - | no figure: cannot write /tmp | - | not met\n";
        return;
    }
    {
        Tev::Json::Object root;
        Tev::IBuffStream in(text.data(), uint4(text.size()));
        root.parse(in);
        auto peer_root = nlohmann::json::parse(text);
        print_row(out, "JSON write, " + size + " into a growing string, warm", "nlohmann dump()",
                  time_pair(rounds, [&] { return tev_write_once(root); },
                            [&] { return nlohmann_write_once(peer_root); }),
                  Goal{1.0});
    }
    print_row(out, "JSON write, " + size + " into a growing string, fresh process", "nlohmann dump()",
              time_pair(rounds, [&] { return time_in_fresh_process("--once json-write-ours " + file); },
                        [&] { return time_in_fresh_process("--once json-write-peer " + file); }, false),
              Goal{1.0});
    print_row(out, "JSON parse, " + size + ", warm", "nlohmann parse",
              time_pair(rounds, [&] { return tev_parse_once(text); }, [&] { return nlohmann_parse_once(text); }),
              Goal{1.0});
    print_row(out, "JSON parse, " + size + ", fresh process", "nlohmann parse",
              time_pair(rounds, [&] { return time_in_fresh_process("--once json-parse-ours " + file); },
                        [&] { return time_in_fresh_process("--once json-parse-peer " + file); }, false),
              Goal{1.0});
    std::remove(file.c_str());
}

namespace {

BENCHMARK(BM_TevJsonParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TevJsonWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
