// A Pelgram device (type 1222) with a partner port for each kind of the
// KV2700X's connectors and carriers: RS-232 with Pelgram, a GX8xx modem on
// RS-232 and on QR I/O, PPP over QR I/O, RS-485, the QR I/O kinds of SDC7,
// SDC8, SDC10 and SDC11, and a GOES transmitter on RS-232.
#pragma once

#include "foundation/int_types.h"

namespace Tev::Rezevud::Testing {

inline constexpr uint4 kv2700x_partner_type = 1222;
namespace Kv2700xPartnerPort {
inline constexpr int4 rs232 = 1, gx_rs232 = 2, gx_sdc8 = 3, ppp_me = 4, rs485 = 5, sdc7 = 6, sdc8 = 7, goes_rs232 = 8;
inline constexpr int4 sdc10 = 9, sdc11 = 10;
} // namespace Kv2700xPartnerPort

// Registers the partner (again: the same).
void register_kv2700x_partner();

} // namespace Tev::Rezevud::Testing
