// A Pelgram device (type 1302) with a partner port for each kind of the
// TORVEX 7's connectors and carriers: RS-232 with Pelgram, a GOES
// transmitter and a GX8xx modem on RS-232, the QR I/O kinds of the ME,
// SDC7, SDC8, SDC10 and SDC11, PPP over QR I/O and over RS-232, RS-485, and
// a bridge.
#pragma once

#include "foundation/int_types.h"

namespace Tev::Rezevud::Testing {

inline constexpr uint4 torvex7_partner_type = 1302;
namespace Torvex7PartnerPort {
inline constexpr int4 rs232 = 1, goes_rs232 = 2, gx_rs232 = 3, me = 4, sdc7 = 5, sdc10 = 6, sdc11 = 7, ppp_me = 8;
inline constexpr int4 ppp_rs232 = 9, rs485 = 10, sdc8 = 11, bridge = 12;
} // namespace Torvex7PartnerPort

// Registers the partner (again: the same).
void register_torvex7_partner();

} // namespace Tev::Rezevud::Testing
