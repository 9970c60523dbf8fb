// Hex text of what a packet holds, beside testsupport's hex of bytes.
#pragma once

#include "foundation/packet.h"
#include "testsupport/hex.h"

#include <string>

namespace Tev::Testing {

// Every byte the packet holds (a message's header included).
inline std::string hex_of(Packet& packet) { return hex_of(packet.get_storage(), packet.length()); }

} // namespace Tev::Testing
