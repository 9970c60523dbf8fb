// The checksums the device protocols and the event system share, and the
// splitter that picks packets out of the raw bytes of a serial link.
//
// Frame signature (every Tunevo frame and Pelgram serial packet ends with the
// two nullifier bytes of the signature of its contents, so that the signature
// over the whole frame is 0):
//   width 16 bits, seed 0xAAAA for a fresh signature; for each byte b, with
//   lo = S & 0xFF, hi = S >> 8 and t = 2*lo + (lo >= 0x80 ? 1 : 0):
//   S = (lo << 8) | ((t + b + hi) & 0xFF).
//   Check values: no bytes 0xAAAA; one byte 0x00 0xAAFF; "abc" 0xCC5C,
//   whose nullifier is 0x7CA4 (the nullifier of 0xAAAA is 0x0156).
//   A signature is continued over more bytes by passing it as the seed.
//
// CRC-32: width 32, polynomial 0x04C11DB7 reflected (0xEDB88320), register
//   preset to the complement of the start value, result complemented (zlib's
//   crc32). Check value over "123456789" from start 0: 0xCBF43926.
//   Continued over pieces by passing the previous result as the start value.
//
// Serial framing seen by SerialPacketScanner:
//   0xBD opens and closes a frame; inside it 0xBC quotes the next byte, which
//   is sent as its value + 0x20. The first byte after 0xBD says what follows:
//     0x8_, 0xA_, 0xB_, 0xC_  Pelgram serial packet           result 2
//     0x9_, 0xD_, 0xE_        Pelgram serial packet           result 1
//     0xF2                    Tunevo frame                    result 4
//     0xF0                    block: 2-byte big-endian length (8..1026),
//                             then that many bytes, unquoted  result 3
//   Framed packets (results 1, 2, 4) end with their two signature bytes and
//   are accepted only when their signature from the seed is 0. At most 1026
//   unquoted bytes are kept per frame; a longer frame is dropped.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <cstdio>
#include <string_view>

namespace Tev {

constexpr uint2 sig_seed = 0xAAAA;

// The signature of the bytes, continued from seed.
uint2 calc_sig_for(const void* bytes, uint4 length, uint2 seed = sig_seed);

// The two bytes (high byte first) that, appended to data whose signature is
// sig, make the signature of the whole 0.
uint2 calc_sig_nullifier(uint2 sig);

// The signature of the next length bytes of the file, read from its current
// position and continued from seed. When the file ends early the signature
// covers the bytes that were there.
uint2 calc_file_sig(std::FILE* file, int8 length, uint2 seed = sig_seed);

namespace ChecksumsHelpers {
// Remainders of the reflected CRC-32 polynomial for each 4-bit value.
inline constexpr uint4 crc32_table[16] = {
    0x00000000, 0x1DB71064, 0x3B6E20C8, 0x26D930AC, 0x76DC4190, 0x6B6B51F4, 0x4DB26158, 0x5005713C,
    0xEDB88320, 0xF00F9344, 0xD6D6A3E8, 0xCB61B38C, 0x9B64C2B0, 0x86D3D2D4, 0xA00AE278, 0xBDBDF21C,
};
// One byte into a CRC-32 register (preset, not yet complemented).
constexpr uint4 crc32_step(uint4 crc, unsigned char byte)
{
    crc ^= byte;
    crc = (crc >> 4) ^ crc32_table[crc & 0x0F];
    return (crc >> 4) ^ crc32_table[crc & 0x0F];
}
} // namespace ChecksumsHelpers

// zlib-compatible CRC-32 of the bytes, continued from start.
uint4 crc32(const void* bytes, uint4 length, uint4 start = 0);
// The same over the characters of a text; a constant text gives a constant.
constexpr uint4 crc32(std::string_view text, uint4 start = 0)
{
    uint4 crc = ~start;
    for (char c : text)
        crc = ChecksumsHelpers::crc32_step(crc, static_cast<unsigned char>(c));
    return ~crc;
}

// Sum of the low seven bits of every byte, kept to 13 bits.
uint2 calc_sum7(const void* bytes, uint4 length);
// Sum of the bytes as unsigned values, ANDed with the mask.
uint4 calc_byte_sum(const void* bytes, uint4 length, uint4 mask);
// CRC-16 with the polynomial 0x1021, most significant bit first, no
// reflection and no final inversion, continued from start: 0 gives the
// XMODEM variant, 0xFFFF CCITT-FALSE. Check values over "123456789": 0x31C3
// and 0x29B1.
uint2 crc16_ccitt(const void* bytes, uint4 length, uint2 start);
// The CRC-32 of the file from its position to its end, which it reads; 0
// when nothing is left. The file is not rewound.
uint4 crc32_of_file(std::FILE* file);
// Whether the last two bytes, big-endian, are the signature (seed 0xAAAA)
// of the bytes before them; false below 2 bytes. Not the nullifier test.
bool check_sig_trailer(const void* bytes, uint4 length);

} // namespace Tev

// Picks framed packets out of a serial byte stream. The owner reads frame,
// count and other_bytes after each scan().
struct SerialPacketScanner {
    enum Result : int {
        nothing = 0,
        pelgram_packet = 1,     // first byte 0x9_, 0xD_ or 0xE_
        pelgram_packet_2 = 2,   // first byte 0x8_, 0xA_, 0xB_ or 0xC_
        length_block = 3,       // 0xF0, length, body
        tunevo_frame = 4,       // first byte 0xF2
    };
    static constexpr uint4 max_frame = 1026;

    explicit SerialPacketScanner(bool keep_other_bytes = false) : keep_other_bytes(keep_other_bytes) {}

    // Scans bytes until one frame completes. Returns a Result; position gets
    // the number of bytes consumed (just past the completing byte, or length)
    // and frame_start the offset of the opening 0xBD when it was in these
    // bytes (0 otherwise). The caller handles a completed frame and calls
    // again with the rest.
    Result scan(const void* bytes, uint4 length, int& frame_start, uint4& position);

    enum State : int {
        idle = 0,               // between frames
        opened = 1,             // after the opening 0xBD
        pelgram_2 = 2,          // collecting; each with its state after a 0xBC quote next
        pelgram_2_quoted = 3,
        pelgram = 4,
        pelgram_quoted = 5,
        tunevo = 6,
        tunevo_quoted = 7,
        block_length = 8,       // the two length bytes of a length-prefixed block
        block_body = 9,
    };
    State state = idle;
    unsigned char frame[max_frame] = {};  // unquoted contents of the frame
    uint4 count = 0;                      // bytes in frame
    uint4 expected_length = 0;            // length of a length-prefixed block
    bool keep_other_bytes;                // whether bytes outside frames are kept
    StrBin other_bytes;                   // bytes outside frames in the last scan
};
