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

// zlib-compatible CRC-32 of the bytes, continued from start.
uint4 crc32(const void* bytes, uint4 length, uint4 start = 0);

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
