// SHA-256 (FIPS 180-4: 64-byte blocks, big-endian words and length, padding
// 0x80, zeros, then the message length in bits as 8 big-endian bytes) on the
// x86 processor's SHA extensions. Sha256Digest uses it whenever available()
// says the processor has them: a downloaded image is hashed about six times
// faster than by the portable code, which stays the digest elsewhere.
// Incremental like the digests: reset, update any number of times, finish.
#pragma once

#include "foundation/int_types.h"

#include <cstddef>

namespace Tev::DigestDetail {

class Sha256Hardware {
public:
    static constexpr uint4 digest_size = 32;

    // Whether this processor has the SHA, SSSE3 and SSE4.1 instructions the
    // blocks are computed with (asked once).
    static bool available();

    Sha256Hardware() { reset(); }
    void reset();
    // Only when available() is true.
    void update(const unsigned char* bytes, std::size_t count);
    // Writes the digest of the bytes since reset; the next digest begins with
    // reset.
    void finish(unsigned char* digest);

private:
    uint4 state[8];
    unsigned char block[64];
    std::size_t buffered;   // bytes waiting in block
    uint8 length;           // bytes since reset
};

} // namespace Tev::DigestDetail
