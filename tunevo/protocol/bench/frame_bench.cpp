// Frame encoding and decode_frame with the frame check over about 50 MB of
// mixed frames, beside calc_sig_for alone on the same message bytes (the
// least any decoder must do: every frame's signature is checked). The goal
// is decoding with the check at 200 MB/s or more on one core; the rates and
// the ratio to the signature are printed after the runs.
#include "foundation/checksums.h"
#include "foundation/number_format.h"
#include "foundation/strings.h"
#include "testsupport/bench_rates.h"
#include "tunevo/protocol/frame.h"
#include "tunevo/protocol/message.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Tev::StrBin;
using namespace Tev::Tunevo;

// Signed messages of every size a device sends, from an empty body to a
// full frame, with the delimiter and quote bytes as often as chance has them,
// and their frames end to end on one wire.
struct Corpus {
    std::vector<std::string> messages;
    std::string wire;
    std::size_t message_bytes = 0;

    Corpus()
    {
        std::mt19937 rng(20240611);
        std::uniform_int_distribution<int> byte(0, 255);
        StrBin frame;
        while (wire.size() < 50u * 1000 * 1000) {
            uint4 body = rng() % 4 == 0 ? rng() % 32 : rng() % (max_frame_length - min_frame_length + 1);
            Message m(uint1(Message::response_bit | (15 + rng() % 6)), uint1(1 + rng() % 255));
            for (uint4 i = 0; i < body; ++i)
                m.add_byte(uint1(byte(rng)));
            m.append_nullifier();
            messages.emplace_back(reinterpret_cast<const char*>(m.get_storage()), m.length());
            message_bytes += m.length();
            encode_frame(frame, m.get_storage(), m.length());
            wire.append(reinterpret_cast<const char*>(frame.data()), frame.length());
        }
    }
};

const Corpus& corpus()
{
    static const Corpus* c = new Corpus;
    return *c;
}

void BM_Encode(benchmark::State& state)
{
    const Corpus& c = corpus();
    StrBin out;
    for (auto _ : state) {
        for (const auto& m : c.messages) {
            encode_frame(out, m.data(), uint4(m.size()));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.message_bytes));
}

void BM_DecodeWithCheck(benchmark::State& state)
{
    const Corpus& c = corpus();
    StrBin frame;
    bool quote = false;
    for (auto _ : state) {
        std::size_t accepted = 0;
        const char* at = c.wire.data();
        uint4 left = uint4(c.wire.size());
        while (left > 0) {
            int result;
            uint4 used = decode_frame(frame, quote, result, at, left);
            at += used;
            left -= used;
            if (result == frame_ended && check_frame(frame.data(), frame.length()))
                ++accepted;
            if (result != frame_need_more)
                frame.clear();
        }
        if (accepted != c.messages.size())
            state.SkipWithError("a frame was lost");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.wire.size()));
}

// The same, through the reader that builds a message for every frame.
void BM_Reader(benchmark::State& state)
{
    const Corpus& c = corpus();
    FrameReader reader;
    for (auto _ : state) {
        std::size_t accepted = 0;
        reader.feed(c.wire.data(), uint4(c.wire.size()), [&](const Tev::SharedPtr<Message>&) {
            ++accepted;
            return true;
        });
        benchmark::DoNotOptimize(accepted);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.wire.size()));
}

void BM_SignatureAlone(benchmark::State& state)
{
    const Corpus& c = corpus();
    for (auto _ : state) {
        for (const auto& m : c.messages)
            benchmark::DoNotOptimize(Tev::calc_sig_for(m.data(), uint4(m.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.message_bytes));
}

BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWithCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignatureAlone)->Unit(benchmark::kMillisecond);

std::string number(double value)
{
    StrAsc text;
    Tev::float_to_string(text, value, 4);
    return text.c_str();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::cout << "corpus: " << corpus().messages.size() << " frames, " << number(double(corpus().wire.size()) / 1e6)
              << " MB on the wire\n";
    Tev::Testing::RateReporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << "\n";
    for (const char* ours : {"BM_Encode", "BM_DecodeWithCheck", "BM_Reader"})
        reporter.print_beside(std::cout, ours, ours, "signature alone", "BM_SignatureAlone", "MB/s");
    std::cout << "goal: decoding with the check at 200 MB/s or more\n";
    benchmark::Shutdown();
    return 0;
}
