// Doubles to text and back with the foundation's one writer and one reader
// against std::to_chars and std::from_chars, and dates to text and back with
// ZirDate against strftime and strptime, on the same values in one run.
#include "foundation/number_format.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

#include "testsupport/bench_pairs.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <locale>
#include <string>
#include <vector>

namespace {

// Values as loggers and settings hold them: a few significant digits, and
// some with all fifteen, over many magnitudes.
const std::vector<double>& values()
{
    static const std::vector<double> all = [] {
        std::vector<double> v;
        uint4 x = 0x2468ACE1;
        for (int i = 0; i < 1024; ++i) {
            x = x * 1664525 + 1013904223;
            double mantissa = double(x >> 8) / double(1 << 24);
            int exponent = int(x % 17) - 6;
            double value = mantissa * std::pow(10.0, exponent);
            if (i % 3 == 0)
                value = std::round(value * 1000.0) / 1000.0;
            v.push_back(i % 5 == 0 ? -value : value);
        }
        return v;
    }();
    return all;
}

// The texts of the values, 15 significant digits.
const std::vector<std::string>& value_texts()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> texts;
        for (double v : values()) {
            char buffer[64];
            auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15).ptr;
            texts.emplace_back(buffer, end);
        }
        return texts;
    }();
    return all;
}

int64_t text_bytes(const std::vector<std::string>& texts)
{
    int64_t n = 0;
    for (const auto& t : texts)
        n += int64_t(t.size());
    return n;
}

void BM_TevDoubleToText(benchmark::State& state)
{
    Tev::OStrAscStream out;
    out.imbue(std::locale::classic());
    for (auto _ : state) {
        for (double v : values()) {
            out.str().clear();
            Tev::float_to_stream(out, v, 15, true);
            benchmark::DoNotOptimize(out.str().c_str());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text_bytes(value_texts()));
}

void BM_ToChars(benchmark::State& state)
{
    char buffer[64];
    for (auto _ : state) {
        for (double v : values()) {
            auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15).ptr;
            *end = 0;
            benchmark::DoNotOptimize(buffer);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text_bytes(value_texts()));
}

void BM_TevTextToDouble(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& text : value_texts())
            benchmark::DoNotOptimize(Tev::str_to_double(text.c_str()));
    state.SetBytesProcessed(int64_t(state.iterations()) * text_bytes(value_texts()));
}

void BM_FromChars(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& text : value_texts()) {
            double v = 0;
            std::from_chars(text.data(), text.data() + text.size(), v);
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text_bytes(value_texts()));
}

// Dates between 2000 and 2030, most with a fraction of a second.
const std::vector<Tev::ZirDate>& dates()
{
    static const std::vector<Tev::ZirDate> all = [] {
        std::vector<Tev::ZirDate> v;
        uint8 x = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < 1024; ++i) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            int8 seconds = int8((x >> 20) % (30ull * 365 * 86400)) + 10ll * 365 * 86400;
            int8 nanoseconds = i % 4 == 0 ? 0 : int8((x >> 8) % 1000000000ull);
            if (i % 4 == 1)
                nanoseconds -= nanoseconds % 1000000;
            v.emplace_back(seconds * Tev::ZirDate::nsec_per_sec + nanoseconds);
        }
        return v;
    }();
    return all;
}

constexpr const char* date_format = "%Y-%m-%dT%H:%M:%S%x";
// Seconds from 1970 to 1990.
constexpr std::time_t epoch_1990 = 631152000;

const std::vector<std::string>& date_texts()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> texts;
        for (const auto& d : dates()) {
            StrAsc text;
            d.format(text, date_format);
            texts.emplace_back(text.c_str());
        }
        return texts;
    }();
    return all;
}

void BM_TevDateFormat(benchmark::State& state)
{
    const StrAsc format(date_format);
    StrAsc text;
    for (auto _ : state) {
        for (const auto& d : dates()) {
            text.clear();
            benchmark::DoNotOptimize(d.format(text, format));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text_bytes(date_texts()));
}

// strftime has no fraction of a second: the peer leaves it out.
void BM_Strftime(benchmark::State& state)
{
    char buffer[64];
    for (auto _ : state) {
        for (const auto& d : dates()) {
            std::time_t t = std::time_t(d.get_count() / Tev::ZirDate::nsec_per_sec) + epoch_1990;
            std::tm fields;
            gmtime_r(&t, &fields);
            benchmark::DoNotOptimize(std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &fields));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text_bytes(date_texts()));
}

void BM_TevDateParse(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& text : date_texts())
            benchmark::DoNotOptimize(Tev::ZirDate::from_str(text.c_str()).get_count());
    state.SetBytesProcessed(int64_t(state.iterations()) * text_bytes(date_texts()));
}

// strptime stops at the fraction of a second, which the peer leaves unread.
void BM_Strptime(benchmark::State& state)
{
    for (auto _ : state) {
        for (const auto& text : date_texts()) {
            std::tm fields{};
            benchmark::DoNotOptimize(strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &fields));
            benchmark::DoNotOptimize(timegm(&fields));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text_bytes(date_texts()));
}

} // namespace

// One number to a string, as callers that keep a number's text do: ours
// into a string of our own, the peer through std::to_chars into a
// std::string (both strings kept from one number to the next).
void number_rows(std::ostream& out, int rounds)
{
    using namespace Tev::Testing;
    constexpr int passes = 200;
    StrAsc ours_text;
    std::string peer_text;
    auto ours = [&] {
        return time_call([&] {
            for (int pass = 0; pass < passes; ++pass)
                for (double v : values())
                    benchmark::DoNotOptimize(Tev::float_to_string(ours_text, v, 15));
        });
    };
    auto peer = [&] {
        return time_call([&] {
            char buffer[64];
            for (int pass = 0; pass < passes; ++pass)
                for (double v : values()) {
                    auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15).ptr;
                    peer_text.assign(buffer, end);
                    benchmark::DoNotOptimize(peer_text.c_str());
                }
        });
    };
    print_row(out, "float_to_string, one number to a string", "std::to_chars to a string",
              time_pair(rounds, ours, peer), Goal{1.5});
}

namespace {

BENCHMARK(BM_TevDoubleToText);
BENCHMARK(BM_ToChars);
BENCHMARK(BM_TevTextToDouble);
BENCHMARK(BM_FromChars);
BENCHMARK(BM_TevDateFormat);
BENCHMARK(BM_Strftime);
BENCHMARK(BM_TevDateParse);
BENCHMARK(BM_Strptime);

} // namespace
