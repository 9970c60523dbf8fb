// Device types for placing and linking on the planner's canvas, with type
// codes that fit its tools and menus and that the product's families leave
// free: a logger that stands as a station
// (an RS-232 port of preference 25 taking one link, a radio port of 50 and
// a TCP port of 26; it sources and takes activities, has properties and
// wants them on creation; palette categories 1 and 9), a radio that only
// joins stations (RS-232 25, radio 50), a peripheral without properties
// (RS-232 25), and a server computer that stands as a station and takes
// activities (TCP 26). Each has a 64 x 64 picture and a description to
// search for. The logger proposes callback, set variable, get variable and
// one-way data towards a device, in that order, each the target takes and
// that does not exist yet; the server takes all but one-way data and
// refuses one station name. A Pelgram radio modem joins a station by
// RS-232 (25) and takes a Pelgram address when it does.
#pragma once

#include "foundation/int_types.h"

namespace Tev::Rezevud::Testing {

inline constexpr uint4 placed_logger_type = 41;
inline constexpr uint4 placed_radio_type = 42;
inline constexpr uint4 placed_plain_type = 43;
inline constexpr uint4 placed_server_type = 74;
inline constexpr uint4 placed_pelgram_radio_type = 67;
inline constexpr const char* placed_server_refused_name = "Reserved";
inline constexpr uint4 placed_logger_proposals[] = {6, 2, 3, 4};

// Registers the five types (idempotent).
void register_placing_types();

} // namespace Tev::Rezevud::Testing
