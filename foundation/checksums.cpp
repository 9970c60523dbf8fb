#include "foundation/checksums.h"

#include <zlib.h>

#include <array>
#include <bit>

namespace Tev {

namespace {

// The byte that brings the low byte of the next signature step to zero.
unsigned nullifying_byte(uint2 sig)
{
    unsigned lo = sig & 0xFFu;
    unsigned hi = sig >> 8;
    unsigned t = (2 * lo + (lo >= 0x80 ? 1 : 0)) & 0xFFu;
    return (0u - (t + hi)) & 0xFFu;
}

} // namespace

uint2 calc_sig_for(const void* bytes, uint4 length, uint2 seed)
{
    // The two bytes held apart: the new high byte is the old low byte, and
    // 2 * lo plus its top bit, cut to 8 bits, is lo rotated left. The byte
    // and the high byte are added ahead of the step, so that only the
    // rotation and one addition lie on the chain from byte to byte.
    if (length == 0)
        return seed;
    const auto* b = static_cast<const uint1*>(bytes);
    auto lo = uint1(seed);
    auto sum = uint1(b[0] + (seed >> 8));
    for (uint4 i = 1; i < length; ++i) {
        auto next = uint1(std::rotl(lo, 1) + sum);
        sum = uint1(b[i] + lo);
        lo = next;
    }
    return uint2((unsigned(lo) << 8) | uint1(std::rotl(lo, 1) + sum));
}

uint2 calc_sig_nullifier(uint2 sig)
{
    unsigned char q1 = static_cast<unsigned char>(nullifying_byte(sig));
    uint2 sig2 = calc_sig_for(&q1, 1, sig);
    unsigned q2 = nullifying_byte(sig2);
    return uint2((unsigned(q1) << 8) | q2);
}

uint2 calc_file_sig(std::FILE* file, int8 length, uint2 seed)
{
    uint2 sig = seed;
    if (file == nullptr)
        return sig;
    unsigned char piece[512];
    while (length > 0) {
        std::size_t want = length < int8(sizeof piece) ? std::size_t(length) : sizeof piece;
        std::size_t got = std::fread(piece, 1, want, file);
        sig = calc_sig_for(piece, uint4(got), sig);
        if (got < want)
            break;
        length -= int8(got);
    }
    return sig;
}

uint4 crc32(const void* bytes, uint4 length, uint4 start)
{
    // zlib computes the same CRC several bytes a step; the table above stays
    // for the compile-time form that names event types.
    if (length == 0)
        return start;
    return uint4(::crc32(start, static_cast<const Bytef*>(bytes), length));
}

uint2 calc_sum7(const void* bytes, uint4 length)
{
    const auto* b = static_cast<const uint1*>(bytes);
    uint4 sum = 0;
    for (uint4 i = 0; i < length; ++i)
        sum += b[i] & 0x7F;
    return uint2(sum & 0x1FFF);
}

uint4 calc_byte_sum(const void* bytes, uint4 length, uint4 mask)
{
    const auto* b = static_cast<const uint1*>(bytes);
    uint4 sum = 0;
    for (uint4 i = 0; i < length; ++i)
        sum += b[i];
    return sum & mask;
}

namespace {

constexpr std::array<uint2, 256> make_crc16_table()
{
    std::array<uint2, 256> table{};
    for (uint4 i = 0; i < 256; ++i) {
        uint4 crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = uint2(crc);
    }
    return table;
}

constexpr std::array<uint2, 256> crc16_table = make_crc16_table();

} // namespace

uint2 crc16_ccitt(const void* bytes, uint4 length, uint2 start)
{
    const auto* b = static_cast<const uint1*>(bytes);
    uint2 crc = start;
    for (uint4 i = 0; i < length; ++i)
        crc = uint2((crc << 8) ^ crc16_table[((crc >> 8) ^ b[i]) & 0xFF]);
    return crc;
}

uint4 crc32_of_file(std::FILE* file)
{
    uint4 crc = 0;
    unsigned char block[128];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        crc = crc32(block, uint4(n), crc);
    return crc;
}

bool check_sig_trailer(const void* bytes, uint4 length)
{
    if (length < 2)
        return false;
    const auto* b = static_cast<const uint1*>(bytes);
    uint2 trailer = uint2((b[length - 2] << 8) | b[length - 1]);
    return calc_sig_for(bytes, length - 2, sig_seed) == trailer;
}

} // namespace Tev

SerialPacketScanner::Result SerialPacketScanner::scan(const void* bytes, uint4 length, int& frame_start, uint4& position)
{
    const auto* b = static_cast<const unsigned char*>(bytes);
    frame_start = 0;
    other_bytes.clear();
    Result result = nothing;
    uint4 p = 0;
    for (; p < length && result == nothing; ++p) {
        unsigned char c = b[p];
        switch (state) {
        case idle:
            if (c == 0xBD) {
                state = opened;
                frame_start = int(p);
            } else if (keep_other_bytes) {
                other_bytes.append(c);
            }
            break;
        case opened: {
            unsigned nibble = c >> 4;
            if (c == 0xBD) {
                frame_start = int(p);
            } else if (nibble == 0x9 || nibble == 0xD || nibble == 0xE) {
                state = pelgram;
                frame[0] = c;
                count = 1;
            } else if (nibble == 0x8 || nibble == 0xA || nibble == 0xB || nibble == 0xC) {
                state = pelgram_2;
                frame[0] = c;
                count = 1;
            } else if (c == 0xF2) {
                state = tunevo;
                frame[0] = c;
                count = 1;
            } else if (c == 0xF0) {
                state = block_length;
                count = 0;
            } else {
                state = idle;
            }
            break;
        }
        case pelgram_2:
        case pelgram:
        case tunevo:
            if (c == 0xBC) {
                state = State(state + 1);
            } else if (c == 0xBD) {
                if (Tev::calc_sig_for(frame, count) == 0)
                    result = state == pelgram_2 ? pelgram_packet_2 : state == pelgram ? pelgram_packet : tunevo_frame;
                state = idle;
            } else if (count < max_frame) {
                frame[count++] = c;
            } else {
                state = idle;
            }
            break;
        case pelgram_2_quoted:
        case pelgram_quoted:
        case tunevo_quoted:
            // The same limit as a plain byte: a quoted one is no longer.
            if (count < max_frame) {
                frame[count++] = static_cast<unsigned char>(c - 0x20);
                state = State(state - 1);
            } else {
                state = idle;
            }
            break;
        case block_length:
            frame[count++] = c;
            if (count == 2) {
                expected_length = uint4(frame[0]) * 256 + frame[1];
                count = 0;
                state = (expected_length < 8 || expected_length > max_frame) ? idle : block_body;
            }
            break;
        case block_body:
            frame[count++] = c;
            if (count >= expected_length) {
                result = length_block;
                state = idle;
            }
            break;
        default:
            state = idle;
            break;
        }
    }
    position = p;
    return result;
}
