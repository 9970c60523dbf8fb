#include "foundation/checksums.h"

#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes random_bytes(std::mt19937& gen, std::size_t n)
{
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<unsigned char>(gen());
    return b;
}

TEST(FrameSignature, KnownValues)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint2 seed;
        uint2 expected;
    } cases[] = {
        {"no bytes", "", 0xAAAA, 0xAAAA},
        {"one zero byte", std::string(1, '\0'), 0xAAAA, 0xAAFF},
        {"abc", "abc", 0xAAAA, 0xCC5C},
        {"abc then its nullifier", "abc\x7C\xA4", 0xAAAA, 0x0000},
        {"bc continued from the signature of a", "bc", Tev::calc_sig_for("a", 1), 0xCC5C},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tev::calc_sig_for(c.bytes.data(), uint4(c.bytes.size()), c.seed), c.expected) << c.what;
    EXPECT_EQ(Tev::calc_sig_for("abc", 3), 0xCC5C) << "the seed defaults to 0xAAAA";
}

// The signature step as the format states it, one 16-bit value at a time.
uint2 signature_by_the_rule(const Bytes& data, uint2 seed)
{
    unsigned s = seed;
    for (unsigned char b : data) {
        unsigned lo = s & 0xFF, hi = s >> 8;
        unsigned t = 2 * lo + (lo >= 0x80 ? 1 : 0);
        s = (lo << 8) | ((t + b + hi) & 0xFF);
    }
    return uint2(s);
}

TEST(FrameSignature, FollowsTheRuleForRandomDataAndSeeds)
{
    std::mt19937 gen(5);
    for (std::size_t n : {1u, 2u, 3u, 17u, 1000u, 4099u}) {
        for (int round = 0; round < 8; ++round) {
            Bytes data = random_bytes(gen, n);
            auto seed = uint2(round == 0 ? Tev::sig_seed : gen());
            EXPECT_EQ(Tev::calc_sig_for(data.data(), uint4(n), seed), signature_by_the_rule(data, seed))
                << "length " << n << " seed " << seed;
            std::size_t cut = gen() % n;
            uint2 first = Tev::calc_sig_for(data.data(), uint4(cut), seed);
            EXPECT_EQ(Tev::calc_sig_for(data.data() + cut, uint4(n - cut), first), signature_by_the_rule(data, seed))
                << "continued after " << cut << " of " << n << " bytes";
        }
    }
}

TEST(FrameSignature, NullifierKnownValues)
{
    EXPECT_EQ(Tev::calc_sig_nullifier(0xAAAA), 0x0156);
    EXPECT_EQ(Tev::calc_sig_nullifier(0xCC5C), 0x7CA4);
}

TEST(FrameSignature, NullifierZeroesTheSignatureForEverySeed)
{
    std::mt19937 gen(7);
    for (unsigned seed = 0; seed <= 0xFFFF; seed += 0x101) {
        Bytes data = random_bytes(gen, gen() % 40);
        uint2 sig = Tev::calc_sig_for(data.data(), uint4(data.size()), uint2(seed));
        uint2 null = Tev::calc_sig_nullifier(sig);
        data.push_back(static_cast<unsigned char>(null >> 8));
        data.push_back(static_cast<unsigned char>(null & 0xFF));
        EXPECT_EQ(Tev::calc_sig_for(data.data(), uint4(data.size()), uint2(seed)), 0)
            << "seed " << seed << " data length " << data.size() - 2;
    }
}

TEST(FrameSignature, FileSignatureReadsFromTheCurrentPosition)
{
    std::mt19937 gen(11);
    Bytes content = random_bytes(gen, 3000);
    Tev::Testing::TempDir dir;
    auto path = dir.write("data.bin", std::string(content.begin(), content.end()));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);

    struct Case {
        long offset;
        int8 length;
        uint4 covered;   // bytes that exist from offset on, at most length
    } cases[] = {
        {0, 0, 0},
        {0, 511, 511},
        {0, 512, 512},
        {5, 1300, 1300},      // several 512-byte pieces
        {100, 2900, 2900},    // up to the last byte
        {2000, 5000, 1000},   // the file ends first: the bytes that are there
    };
    for (const auto& c : cases) {
        ASSERT_EQ(std::fseek(f, c.offset, SEEK_SET), 0);
        uint2 expected = Tev::calc_sig_for(content.data() + c.offset, c.covered, 0x1234);
        EXPECT_EQ(Tev::calc_file_sig(f, c.length, 0x1234), expected) << "offset " << c.offset << " length " << c.length;
    }
    std::fclose(f);
}

TEST(Crc32, CheckValueAndContinuation)
{
    EXPECT_EQ(Tev::crc32("123456789", 9, 0), 0xCBF43926u);
    EXPECT_EQ(Tev::crc32("", 0, 0), 0u);
    EXPECT_EQ(Tev::crc32("", 0, 0xDEADBEEF), 0xDEADBEEFu) << "empty input keeps the start value";
    uint4 part = Tev::crc32("123", 3, 0);
    EXPECT_EQ(Tev::crc32("456789", 6, part), 0xCBF43926u);
    // The text form is worked out by the compiler (event type ids).
    static_assert(Tev::crc32(std::string_view("123456789")) == 0xCBF43926u);
    static_assert(Tev::crc32(std::string_view("456789"), Tev::crc32(std::string_view("123"))) == 0xCBF43926u);
}

// The run-time form is zlib's; the compile-time form, which names event
// types, has a table of its own and must give the same values.
TEST(Crc32, BothFormsEqualZlibForRandomBuffers)
{
    std::mt19937 gen(3);
    for (std::size_t n : {1u, 2u, 3u, 7u, 16u, 255u, 1024u, 4099u, 65536u}) {
        for (int round = 0; round < 3; ++round) {
            Bytes data = random_bytes(gen, n);
            uint4 start = round == 0 ? 0 : uint4(gen());
            uint4 zlib = uint4(::crc32(start, data.data(), uInt(n)));
            EXPECT_EQ(Tev::crc32(data.data(), uint4(n), start), zlib) << "length " << n << " start " << start;
            std::string_view text(reinterpret_cast<const char*>(data.data()), n);
            EXPECT_EQ(Tev::crc32(text, start), zlib) << "text form, length " << n << " start " << start;
        }
    }
}

// ---- SerialPacketScanner ---------------------------------------------------

// Frames the contents with their nullifier between two 0xBD bytes, quoting
// 0xBC and 0xBD.
Bytes framed(const Bytes& contents)
{
    Bytes unquoted = contents;
    uint2 null = Tev::calc_sig_nullifier(Tev::calc_sig_for(contents.data(), uint4(contents.size())));
    unquoted.push_back(static_cast<unsigned char>(null >> 8));
    unquoted.push_back(static_cast<unsigned char>(null & 0xFF));
    Bytes out{0xBD};
    for (unsigned char b : unquoted) {
        if (b == 0xBC || b == 0xBD) {
            out.push_back(0xBC);
            out.push_back(static_cast<unsigned char>(b + 0x20));
        } else {
            out.push_back(b);
        }
    }
    out.push_back(0xBD);
    return out;
}

Bytes frame_of(const SerialPacketScanner& s) { return Bytes(s.frame, s.frame + s.count); }

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes text_bytes(const char* t) { return Bytes(t, t + std::strlen(t)); }

struct ScanResult {
    int result;
    int frame_start;
    uint4 position;
};

ScanResult scan(SerialPacketScanner& s, const Bytes& b, uint4 from = 0)
{
    ScanResult r{};
    r.result = s.scan(b.data() + from, uint4(b.size() - from), r.frame_start, r.position);
    return r;
}

TEST(SerialPacketScanner, TunevoFrame)
{
    Bytes contents{0xF2, 0x10, 0x20};
    Bytes wire = framed(contents);
    SerialPacketScanner s;
    auto r = scan(s, wire);
    EXPECT_EQ(r.result, 4);
    EXPECT_EQ(r.frame_start, 0);
    EXPECT_EQ(r.position, wire.size());
    Bytes expected = contents;
    uint2 null = Tev::calc_sig_nullifier(Tev::calc_sig_for(contents.data(), 3));
    expected.push_back(static_cast<unsigned char>(null >> 8));
    expected.push_back(static_cast<unsigned char>(null & 0xFF));
    EXPECT_EQ(frame_of(s), expected) << "the frame keeps its two signature bytes";
    EXPECT_EQ(s.state, 0);
}

TEST(SerialPacketScanner, FrameWithBadSignatureIsDropped)
{
    Bytes wire = framed({0xF2, 0x10, 0x20});
    wire[2] ^= 0x01;
    wire.push_back('z');
    SerialPacketScanner s(true);
    auto r = scan(s, wire);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.position, wire.size()) << "everything is consumed";
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.other_bytes, StrBin("z", 1)) << "bytes after the dropped frame are idle bytes";
}

TEST(SerialPacketScanner, KindsByFirstByte)
{
    struct Case {
        unsigned char first;
        int expected;
    } cases[] = {
        {0x80, 2}, {0x8F, 2}, {0xA0, 2}, {0xB7, 2}, {0xC3, 2},
        {0x90, 1}, {0x9F, 1}, {0xD0, 1}, {0xE5, 1}, {0xEF, 1},
        {0xF2, 4},
        {0x00, 0}, {0x7F, 0}, {0xF1, 0}, {0xF3, 0}, {0xFF, 0},
    };
    for (const auto& c : cases) {
        SerialPacketScanner s;
        Bytes wire = framed({c.first, 0x01, 0x02, 0x03});
        auto r = scan(s, wire);
        EXPECT_EQ(r.result, c.expected) << "first byte " << int(c.first);
        if (c.expected != 0) {
            EXPECT_EQ(s.frame[0], c.first);
        }
    }
}

TEST(SerialPacketScanner, QuotedBytesAreUnquoted)
{
    // BC DD stands for BD and BC DC for BC.
    Bytes contents{0xF2, 0xBD, 0x41, 0xBC, 0xBD};
    Bytes wire = framed(contents);
    ASSERT_EQ(wire[2], 0xBC);
    ASSERT_EQ(wire[3], 0xDD);
    SerialPacketScanner s;
    auto r = scan(s, wire);
    ASSERT_EQ(r.result, 4);
    EXPECT_EQ(Bytes(s.frame, s.frame + 5), contents);
    EXPECT_EQ(s.count, 7u);
}

TEST(SerialPacketScanner, LengthPrefixedBlocks)
{
    SerialPacketScanner s(true);
    Bytes too_short{0xBD, 0xF0, 0x00, 0x07, 'a', 'b'};
    auto r = scan(s, too_short);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(s.other_bytes, StrBin("ab", 2)) << "bytes after a rejected length are idle bytes";

    Bytes too_long{0xBD, 0xF0, 0x04, 0x03, 'c'};   // 1027
    r = scan(s, too_long);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(s.other_bytes, StrBin("c", 1));

    Bytes block{0xBD, 0xF0, 0x00, 0x08, 1, 2, 0xBC, 0xBD, 5, 6, 7, 8, 'x'};
    r = scan(s, block);
    EXPECT_EQ(r.result, 3);
    EXPECT_EQ(r.position, 12u);
    EXPECT_EQ(frame_of(s), (Bytes{1, 2, 0xBC, 0xBD, 5, 6, 7, 8})) << "block bodies are not unquoted";
    EXPECT_EQ(s.expected_length, 8u);

    Bytes longest{0xBD, 0xF0, 0x04, 0x02};
    longest.resize(4 + 1026, 0x55);
    r = scan(s, longest);
    EXPECT_EQ(r.result, 3);
    EXPECT_EQ(s.count, 1026u);
}

TEST(SerialPacketScanner, OtherBytesAndFrameStart)
{
    Bytes packet = framed({0x91, 0x02, 0x03});
    Bytes wire = concat({text_bytes("hello"), {0xBD}, packet, text_bytes("world")});
    SerialPacketScanner s(true);
    auto r = scan(s, wire);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.frame_start, 6) << "a repeated 0xBD moves the frame start";
    EXPECT_EQ(s.other_bytes, StrBin("hello", 5)) << "0xBD bytes never appear among the other bytes";
    uint4 rest = r.position;
    EXPECT_EQ(rest, 6 + packet.size());
    r = scan(s, wire, rest);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.position, 5u);
    EXPECT_EQ(s.other_bytes, StrBin("world", 5)) << "the other bytes hold only the last call's";

    SerialPacketScanner quiet(false);
    scan(quiet, wire);
    EXPECT_EQ(quiet.other_bytes.length(), 0u) << "without the keep flag nothing is kept";
}

TEST(SerialPacketScanner, FrameAcrossCalls)
{
    Bytes wire = framed({0xF2, 1, 2, 3, 4, 5, 6});
    SerialPacketScanner s;
    for (std::size_t split = 1; split < wire.size(); ++split) {
        Bytes first(wire.begin(), wire.begin() + long(split));
        Bytes second(wire.begin() + long(split), wire.end());
        auto r1 = scan(s, first);
        EXPECT_EQ(r1.result, 0) << "split at " << split;
        EXPECT_EQ(r1.position, split);
        auto r2 = scan(s, second);
        EXPECT_EQ(r2.result, 4) << "split at " << split;
        EXPECT_EQ(r2.position, second.size());
    }
}

// A frame of exactly 1026 bytes (the signature's two included) is taken
// whether its last byte comes plain or quoted; one byte more drops it, again
// either way.
TEST(SerialPacketScanner, LongestFrameWithPlainOrQuotedLastByte)
{
    // Contents of the length whose nullifier's second byte is (or is not) one
    // that must be quoted.
    auto contents_ending = [](std::size_t length, bool quoted_last) {
        Bytes contents(length, 0x11);
        contents[0] = 0xF2;
        for (int v = 0; v < 256; ++v) {
            contents[length - 1] = static_cast<unsigned char>(v);
            uint2 null = Tev::calc_sig_nullifier(Tev::calc_sig_for(contents.data(), uint4(length)));
            unsigned char last = static_cast<unsigned char>(null & 0xFF);
            if ((last == 0xBC || last == 0xBD) == quoted_last)
                return contents;
        }
        ADD_FAILURE() << "no such contents";
        return contents;
    };
    struct Row {
        std::size_t frame_length;
        bool quoted_last;
        int result;
    } rows[] = {
        {1026, false, 4},
        {1026, true, 4},
        {1027, false, 0},
        {1027, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.frame_length) + (row.quoted_last ? " quoted" : " plain"));
        Bytes wire = framed(contents_ending(row.frame_length - 2, row.quoted_last));
        ASSERT_EQ(wire[wire.size() - 3] == 0xBC, row.quoted_last);
        SerialPacketScanner s;
        auto r = scan(s, wire);
        EXPECT_EQ(r.result, row.result);
        if (row.result != 0) {
            EXPECT_EQ(s.count, row.frame_length);
        }
    }
}

TEST(SerialPacketScanner, OverlongFrameIsDropped)
{
    // 0xBD, 0xF2 and 1029 more bytes: the byte that would be the 1027th of
    // the frame drops it, and the three after it are idle bytes. The closing
    // 0xBD then opens a frame that 'q' abandons.
    Bytes wire{0xBD, 0xF2};
    wire.resize(2 + 1029, 0x11);
    wire.push_back(0xBD);
    wire.push_back('q');
    SerialPacketScanner s(true);
    auto r = scan(s, wire);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.position, wire.size());
    EXPECT_EQ(s.other_bytes, StrBin("\x11\x11\x11", 3));
    EXPECT_EQ(s.state, 0);
}

} // namespace

TEST(Crc16Ccitt, CheckValuesAndPythonOverRandomBuffers)
{
    EXPECT_EQ(Tev::crc16_ccitt("123456789", 9, 0), 0x31C3);
    EXPECT_EQ(Tev::crc16_ccitt("123456789", 9, 0xFFFF), 0x29B1);
    EXPECT_EQ(Tev::crc16_ccitt("", 0, 0x1234), 0x1234) << "nothing to add";
    EXPECT_EQ(Tev::crc16_ccitt("6789", 4, Tev::crc16_ccitt("12345", 5, 0xFFFF)), 0x29B1) << "continued";

    // Python's binascii.crc_hqx computes the same CRC from any start value.
    std::mt19937 gen(1218);
    std::vector<Bytes> buffers;
    std::string input;
    for (std::size_t n : {1, 2, 31, 256, 4097}) {
        buffers.push_back(random_bytes(gen, n));
        unsigned start = gen() & 0xFFFF;
        input += std::to_string(start) + " ";
        for (unsigned char b : buffers.back()) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", b);
            input += hex;
        }
        input += "\n";
    }
    auto peer = Tev::Testing::run_python(
        "import sys, binascii\n"
        "for line in sys.stdin.read().split('\\n')[:-1]:\n"
        "    start, data = line.split(' ')\n"
        "    print(start, binascii.crc_hqx(bytes.fromhex(data), int(start)))\n",
        {}, input);
    ASSERT_EQ(peer.exit_code, 0) << peer.err;
    std::istringstream lines(peer.out);
    for (const Bytes& b : buffers) {
        unsigned start = 0, want = 0;
        lines >> start >> want;
        EXPECT_EQ(Tev::crc16_ccitt(b.data(), uint4(b.size()), uint2(start)), want) << b.size() << " bytes";
    }
}

TEST(ByteSums, Sum7AndMaskedSums)
{
    const unsigned char high[] = {0x80, 0x81};
    EXPECT_EQ(Tev::calc_sum7(high, 2), 1) << "the top bit of every byte is ignored";
    Bytes ones(8192, 0x01);
    EXPECT_EQ(Tev::calc_sum7(ones.data(), 8192), 0) << "kept to 13 bits";
    EXPECT_EQ(Tev::calc_sum7(ones.data(), 8191), 8191);
    EXPECT_EQ(Tev::calc_sum7(nullptr, 0), 0);
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[std::size_t(i)] = (unsigned char)i;
    EXPECT_EQ(Tev::calc_byte_sum(all.data(), 256, 0xFFFFFFFF), 32640u) << "bytes are unsigned";
    EXPECT_EQ(Tev::calc_byte_sum(all.data(), 256, 0xFF), 32640u & 0xFF);
    EXPECT_EQ(Tev::calc_byte_sum(all.data(), 0, 0xFFFFFFFF), 0u);
}

TEST(SignatureTrailer, TheSignatureItselfNotItsNullifier)
{
    const std::string body = "abc";
    uint2 sig = Tev::calc_sig_for(body.data(), 3);
    uint2 nullifier = Tev::calc_sig_nullifier(sig);
    struct TrailerRow {
        const char* what;
        std::string bytes;
        bool holds;
    } rows[] = {
        {"signature", body + char(sig >> 8) + char(sig & 0xFF), true},
        {"nullifier", body + char(nullifier >> 8) + char(nullifier & 0xFF), false},
        {"only a trailer of the empty body", std::string("\xAA\xAA", 2), true},
        {"one byte", std::string("\xAA", 1), false},
        {"nothing", std::string(), false},
    };
    for (const TrailerRow& row : rows)
        EXPECT_EQ(Tev::check_sig_trailer(row.bytes.data(), uint4(row.bytes.size())), row.holds) << row.what;
}

TEST(Crc32, OfAFileFromItsPositionOnce)
{
    Tev::Testing::TempDir dir;
    std::string content(1000, 'x');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    dir.write("f.bin", content);
    std::FILE* file = std::fopen((dir / "f.bin").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 10, SEEK_SET);
    uint4 want = uint4(::crc32(0, reinterpret_cast<const Bytef*>(content.data() + 10), 990));
    EXPECT_EQ(Tev::crc32_of_file(file), want) << "from the position, in blocks";
    EXPECT_EQ(Tev::crc32_of_file(file), 0u) << "the first call read it to the end";
    std::fclose(file);
}
