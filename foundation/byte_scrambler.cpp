#include "foundation/byte_scrambler.h"

namespace Tev {

uint2 scramble_bytes(StrBin& out, const void* bytes, uint4 count, uint2 seed)
{
    unsigned b = seed >> 8;
    unsigned c = seed & 0xFF;
    out.resize(count);
    const auto* in = static_cast<const unsigned char*>(bytes);
    for (uint4 i = 0; i < count; ++i) {
        unsigned k = (c + (((b << 1) | (b >> 7)) & 0xFF)) & 0xFF;
        out[i] = static_cast<unsigned char>(in[i] ^ k);
        c = b;
        b = k;
    }
    return uint2((c << 8) | b);
}

} // namespace Tev
