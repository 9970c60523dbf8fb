// A box of our own (type 1294, no Pelgram device) with a partner port for
// each kind of the current dataloggers' serial ports: RS-232 with Pelgram,
// PPP, a GX8xx module and a GOES transmitter, and RS-485 bus ports of at
// most 115200, 9600 and 38400 baud.
#pragma once

#include "foundation/int_types.h"
#include "rezevud/framework/device_base.h"

namespace Tev::Rezevud::Testing {

inline constexpr uint4 serial_peer_type = 1294;
namespace SerialPeer {
inline constexpr int4 rs232 = 1, ppp = 2, gx = 3, goes = 4, rs485 = 5, rs485_9600 = 6, rs485_38400 = 7;
} // namespace SerialPeer

// Registers the peer (idempotent).
void register_serial_peer();

// The peer's port of the type.
SharedPtr<ProtocolStack> serial_peer_port(DeviceBase& peer, int4 type);

} // namespace Tev::Rezevud::Testing
