// The fixed-width integer names that the whole system uses in its interfaces
// and wire formats. The number counts bytes, not bits: uint8 is 64 bits wide,
// uint1 is one byte. Kept as it is: every interface and format is written in
// these names.
#pragma once

#include <cstdint>

using int1 = std::int8_t;
using int2 = std::int16_t;
using int4 = std::int32_t;
using int8 = std::int64_t;
using uint1 = std::uint8_t;
using uint2 = std::uint16_t;
using uint4 = std::uint32_t;
using uint8 = std::uint64_t;
