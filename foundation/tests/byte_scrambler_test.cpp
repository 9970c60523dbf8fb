#include "foundation/byte_scrambler.h"

#include "testsupport/hex.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace {

using Tev::scramble_bytes;
using Tev::Testing::hex_of;

std::string as_string(const StrBin& bytes) { return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.length()); }

// The scrambler as its description states it, in Python: one line of output
// hex and final state per "seed hex" input line.
const char* python_scrambler = R"(
import sys
for line in sys.stdin:
    seed, data = line.split()
    seed = int(seed)
    data = bytes.fromhex(data) if data != '-' else b''
    b, c = seed >> 8, seed & 0xFF
    out = bytearray()
    for x in data:
        k = (c + (((b << 1) | (b >> 7)) & 0xFF)) & 0xFF
        out.append(x ^ k)
        c, b = b, k
    print(out.hex() or '-', (c << 8) | b)
)";

TEST(ByteScrambler, AgreesWithTheReferenceForManySeedsAndLengths)
{
    std::mt19937 random(31);
    std::ostringstream input, expected_ours;
    std::vector<std::string> inputs;
    for (int row = 0; row < 300; ++row) {
        uint2 seed = row < 4 ? uint2(row == 0 ? 0 : row == 1 ? 0xFFFF : row == 2 ? 0x8000 : 0xAAAA) : uint2(random());
        std::string data(std::size_t(random() % 70), '\0');
        for (char& c : data)
            c = char(random());
        StrBin out;
        uint2 state = scramble_bytes(out, data.data(), uint4(data.size()), seed);
        input << seed << ' ' << (data.empty() ? "-" : hex_of(data)) << '\n';
        std::string ours = hex_of(as_string(out));
        expected_ours << (ours.empty() ? "-" : ours) << ' ' << state << '\n';
    }
    auto python = Tev::Testing::run_python(python_scrambler, {}, input.str());
    ASSERT_EQ(python.exit_code, 0) << python.err;
    EXPECT_EQ(python.out, expected_ours.str());
}

TEST(ByteScrambler, RunningItTwiceRestoresTheInput)
{
    const std::string data = "logger user file \x01\xFF\x80 with binary bytes";
    for (uint2 seed : {uint2(0), uint2(0x1234), uint2(0xFFFF)}) {
        StrBin once, twice;
        scramble_bytes(once, data.data(), uint4(data.size()), seed);
        // Seed 0 keeps both state bytes 0, so its key stream is all zeros.
        if (seed == 0)
            EXPECT_EQ(as_string(once), data);
        else
            EXPECT_NE(as_string(once), data) << seed;
        scramble_bytes(twice, once.data(), once.length(), seed);
        EXPECT_EQ(as_string(twice), data) << seed;
    }
}

TEST(ByteScrambler, NoBytesGiveTheSeedWithItsBytesExchanged)
{
    StrBin out;
    out.append("old", 3);
    EXPECT_EQ(scramble_bytes(out, nullptr, 0, 0x12AB), 0xAB12);
    EXPECT_EQ(out.length(), 0u);
}

} // namespace
