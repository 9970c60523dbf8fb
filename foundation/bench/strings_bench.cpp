// Costs of StrAsc against std::string, of Tev::crc32 against zlib's crc32
// and of the frame signature, so that changes to the string buffer or the
// checksum loops can be judged.
#include "foundation/checksums.h"
#include "foundation/strings.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Appending one byte at a time and in 13-byte pieces up to the given size.
void BM_StrAscAppendChar(benchmark::State& state)
{
    const auto n = uint4(state.range(0));
    // The string is built and destroyed inside the timed loop, so each iteration pays for growth
    // from empty as well as for the appends.
    for (auto _ : state) {
        StrAsc s;
        for (uint4 i = 0; i < n; ++i)
            s.append(char('a' + i % 26));
        // Making the pointer observable keeps the compiler from dropping the appends as dead work.
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * n);
}

void BM_StdStringAppendChar(benchmark::State& state)
{
    const auto n = std::size_t(state.range(0));
    for (auto _ : state) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s.push_back(char('a' + i % 26));
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

// The array holds 14 bytes with its terminating null, so the appends pass 13 explicitly to leave
// the null out.
constexpr char piece[] = "field logger ";   // 13 bytes

void BM_StrAscAppendPiece(benchmark::State& state)
{
    const auto n = uint4(state.range(0));
    for (auto _ : state) {
        StrAsc s;
        // Whole pieces are appended until the size is reached, so the text can pass it by up to 12
        // bytes: for 1000, 77 pieces make 1001 bytes, while the rate counts 1000.
        while (s.length() < n)
            s.append(piece, 13);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * n);
}

void BM_StdStringAppendPiece(benchmark::State& state)
{
    const auto n = std::size_t(state.range(0));
    for (auto _ : state) {
        std::string s;
        while (s.size() < n)
            s.append(piece, 13);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

// A text of the given size with the needle only at its end.
std::string haystack(std::size_t n)
{
    std::string s;
    // The filler repeats a block that shares its first 11 bytes with the needle, so a search meets
    // long partial matches before failing. It stops 12 bytes short to leave room for the needle:
    // for 1000, 988 bytes of filler and 12 of needle. A size below 12 still gives 12 bytes.
    while (s.size() + 12 < n)
        s += "abcabdabcabe"[s.size() % 12];
    return s + "abcabdabcabX";
}

void BM_StrAscFind(benchmark::State& state)
{
    StrAsc s(haystack(std::size_t(state.range(0))));
    // The second argument selects the case rule. The filler has no x in either case, so both
    // searches run to the needle at the end.
    const bool case_sensitive = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.find("abcabdabcabX", 0, case_sensitive));
    state.SetBytesProcessed(int64_t(state.iterations()) * s.length());
}

void BM_StdStringFind(benchmark::State& state)
{
    std::string s = haystack(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.find("abcabdabcabX"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}

// Two equal texts but for their last byte.
void BM_StrAscCompare(benchmark::State& state)
{
    std::string text = haystack(std::size_t(state.range(0)));
    StrAsc a(text);
    // Changed only after the first string is built, so that the two differ. X and Y also differ
    // when case is ignored, so neither mode finds the texts equal.
    text.back() = 'Y';
    StrAsc b(text);
    const bool case_sensitive = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b, case_sensitive));
    state.SetBytesProcessed(int64_t(state.iterations()) * a.length());
}

void BM_StdStringCompare(benchmark::State& state)
{
    std::string a = haystack(std::size_t(state.range(0)));
    std::string b = a;
    b.back() = 'Y';
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}

std::vector<unsigned char> bytes(std::size_t n)
{
    std::vector<unsigned char> v(n);
    // The fixed seed gives each benchmark the same bytes for a given size, which keeps the
    // checksum rates comparable between runs.
    uint4 x = 0x12345678;
    for (auto& b : v) {
        x = x * 1664525 + 1013904223;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods; the lowest one merely alternates.
        b = static_cast<unsigned char>(x >> 24);
    }
    return v;
}

void BM_TevCrc32(benchmark::State& state)
{
    auto data = bytes(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Tev::crc32(data.data(), uint4(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_ZlibCrc32(benchmark::State& state)
{
    auto data = bytes(std::size_t(state.range(0)));
    // The leading :: names zlib's function, and 0 is the starting value for a new checksum.
    for (auto _ : state)
        benchmark::DoNotOptimize(::crc32(0, data.data(), uInt(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_TevSignature(benchmark::State& state)
{
    auto data = bytes(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Tev::calc_sig_for(data.data(), uint4(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

BENCHMARK(BM_StrAscAppendChar)->Arg(15)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdStringAppendChar)->Arg(15)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StrAscAppendPiece)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdStringAppendPiece)->Arg(1000)->Arg(100000);
// The second number is the case flag, 1 for case-sensitive. The std::string search has only the
// case-sensitive form to set beside it.
BENCHMARK(BM_StrAscFind)->Args({1000, 1})->Args({1000, 0})->Args({100000, 1})->Args({100000, 0});
BENCHMARK(BM_StdStringFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StrAscCompare)->Args({1000, 1})->Args({1000, 0})->Args({100000, 1})->Args({100000, 0});
BENCHMARK(BM_StdStringCompare)->Arg(1000)->Arg(100000);
// The benchmark program looks up results by name and argument, such as BM_TevCrc32/64 and
// BM_TevCrc32/1048576, so a changed size here must be changed there too.
BENCHMARK(BM_TevCrc32)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_ZlibCrc32)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_TevSignature)->Arg(64)->Arg(1 << 20);

} // namespace
