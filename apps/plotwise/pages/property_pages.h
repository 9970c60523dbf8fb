// The planner's property pages, made for the owners of the plan model
// through the page makers (rezevud/framework/property_pages.h) that
// register_property_pages() fills, once, at program start: the Pelgram page
// of a device, a station's notes, an RS-232 port's rate, a radio network's
// settings, a data activity's interval and a scheduled poll's schedule. The
// page classes are private to their files; tests find their controls by
// the window ids below.
#pragma once

namespace Plotwise {

// Registers the maker of every page kind (later calls do nothing new).
void register_property_pages();

// Window ids of the pages' controls.
namespace PageIds {
inline constexpr int pelgram_address = 6000;
inline constexpr int pelgram_key = 6001;
inline constexpr int pelgram_key_confirm = 6002;
inline constexpr int pelgram_code1 = 6003;
inline constexpr int pelgram_code2 = 6004;
inline constexpr int pelgram_code3 = 6005;
inline constexpr int station_notes = 12899;
inline constexpr int rs232_rate = 6000;
inline constexpr int radio_hop = 6000;
inline constexpr int radio_net = 6001;
inline constexpr int radio_power = 6002;
inline constexpr int radio_retry = 6003;
inline constexpr int activity_interval = 6000;
inline constexpr int poll_normal = 6001;
inline constexpr int poll_primary = 6002;
inline constexpr int poll_count = 6003;
inline constexpr int poll_secondary = 6004;
} // namespace PageIds

} // namespace Plotwise
