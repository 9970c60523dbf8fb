/*
 * Computes SHA-256 with the processor's SHA instructions, a 64-byte block at a time. update()
 * fills the partial block left by earlier calls, hands whole blocks straight from the caller's
 * bytes to compress(), and keeps the remainder in block. finish() pads that remainder, compresses
 * it and writes the state out as big-endian bytes. Between calls buffered stays below 64, and both
 * update() and finish() count on that.
 */
#include "foundation/sha256_hardware.h"

#include <cpuid.h>
#include <immintrin.h>

#include <cstring>

namespace Tev::DigestDetail {

namespace {

// The 16-byte alignment is required: compress() reads these four at a time with _mm_load_si128,
// which faults on an unaligned address.
alignas(16) constexpr uint4 round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint4 initial_state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The instructions keep the eight words as two registers, ABEF and CDGH.
__attribute__((target("sha,ssse3,sse4.1"))) void compress(uint4* state, const unsigned char* data,
                                                           std::size_t blocks)
{
    // Reverses the bytes within each 32-bit word, since the message is big-endian and the
    // processor is not: bytes 00 01 02 03 become 03 02 01 00 in the register.
    const __m128i byte_order = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    // Register names list the words from the highest lane to the lowest. The state loads as DCBA
    // and HGFE; swapping pairs gives CDAB, reversing gives EFGH, and their halves then combine
    // into ABEF and CDGH.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; blocks; --blocks, data += 64) {
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        // Four words of the schedule each; w[g & 3] holds words 4g to 4g+3.
        __m128i w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byte_order);
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            // The round instruction wants each schedule word with its constant already added.
            __m128i words = _mm_add_epi32(w[g & 3],
                                          _mm_load_si128(reinterpret_cast<const __m128i*>(round_constants + 4 * g)));
            // One instruction does two rounds from the two low words and returns the new ABEF,
            // while the old ABEF serves as the new CDGH. After the second call, fed with the two
            // high words, both variables hold what their names say again.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(words, 0x0E));
            if (g < 12) {
                // Words 4g+16 to 4g+19 from words 4g to 4g+15.
                const __m128i next = _mm_add_epi32(_mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]),
                                                   _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4));
                // The new words replace the oldest group, which no later step needs. For g = 0
                // words 16 to 19 come from 0 to 15 and overwrite 0 to 3; g = 11 makes the last
                // group, 60 to 63.
                w[g & 3] = _mm_sha256msg2_epu32(next, w[(g + 3) & 3]);
            }
        }
        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

bool processor_has_extensions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    // Taken out of c now, because the second query overwrites all four registers.
    const bool ssse3 = c & bit_SSSE3;
    const bool sse41 = c & bit_SSE4_1;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && (b & bit_SHA);
}

} // namespace

bool Sha256Hardware::available()
{
    static const bool has = processor_has_extensions();
    return has;
}

void Sha256Hardware::reset()
{
    std::memcpy(state, initial_state, sizeof state);
    buffered = 0;
    length = 0;
}

void Sha256Hardware::update(const unsigned char* bytes, std::size_t count)
{
    length += count;
    if (buffered) {
        // Tops up the waiting block first, so that bytes are compressed in message order. With 10
        // bytes waiting and 100 arriving, 54 complete the block and 46 end up buffered.
        const std::size_t taken = count < sizeof block - buffered ? count : sizeof block - buffered;
        std::memcpy(block + buffered, bytes, taken);
        buffered += taken;
        bytes += taken;
        count -= taken;
        if (buffered < sizeof block)
            return;
        compress(state, block, 1);
        buffered = 0;
    }
    if (count >= sizeof block) {
        compress(state, bytes, count / sizeof block);
        bytes += count - count % sizeof block;
        count %= sizeof block;
    }
    if (count) {
        std::memcpy(block, bytes, count);
        buffered = count;
    }
}

void Sha256Hardware::finish(unsigned char* digest)
{
    const uint8 bits = length * 8;
    // There is room for this byte because at most 63 bytes are waiting.
    block[buffered++] = 0x80;
    // The last 8 bytes of the final block belong to the length. A remainder of 55 bytes becomes 56
    // with the marker and just fits; one of 56 becomes 57, so this block is filled with zeros and
    // the length goes into another.
    if (buffered > sizeof block - 8) {
        std::memset(block + buffered, 0, sizeof block - buffered);
        compress(state, block, 1);
        buffered = 0;
    }
    std::memset(block + buffered, 0, sizeof block - 8 - buffered);
    for (int i = 0; i < 8; ++i)
        block[sizeof block - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    compress(state, block, 1);
    buffered = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<unsigned char>(state[i] >> (24 - 8 * j));
}

} // namespace Tev::DigestDetail
