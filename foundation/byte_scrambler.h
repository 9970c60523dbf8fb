// A reversible byte scrambler driven by a 16-bit seed, which keeps stored
// data from being read at a glance (it is no cipher).
//
// The state is two bytes: b, the seed's high byte, and c, its low byte. For
// each input byte x in order:
//   k = (c + rotl8(b, 1)) mod 256     (rotl8 moves bit 7 to bit 0)
//   output x XOR k;  then c = b, b = k
// The final state is c * 256 + b. The key stream depends only on the seed, so
// scrambling the output again with the same seed gives back the input.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

namespace Tev {

// Replaces out's contents with the scrambled bytes and returns the final
// state (the seed with its two bytes exchanged when count is 0).
uint2 scramble_bytes(StrBin& out, const void* bytes, uint4 count, uint2 seed);

} // namespace Tev
