// A box with a partner port for each kind of the KV9's ports (type 1291, no
// Pelgram device): QR I/O with PPP, RS-485, RS-232 of each role, a bridge,
// an SDC and a USB-like QR I/O port, and a GX8xx modem on RS-232.
#pragma once

#include "foundation/int_types.h"

namespace Tev::Rezevud::Testing {

inline constexpr uint4 kv9_peer_type = 1291;
namespace Peer {
inline constexpr int4 qrio_ppp = 1, rs485 = 2, rs232_role0 = 3, rs232_role1 = 4, bridge = 5, rs232_role2 = 6, sdc = 7;
inline constexpr int4 usb_like = 8, gx_rs232 = 9;
} // namespace Peer

// Registers the peer (idempotent).
void register_kv9_peer();

} // namespace Tev::Rezevud::Testing
