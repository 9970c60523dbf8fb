// The wireless sensor network's pages: registers the makers of the sensor
// page (PageKind::wsn_sensor) and of the base station's page
// (PageKind::hkb300); the program calls it at start. Their control ids are
// the ones below.
#pragma once

namespace Plotwise {

namespace WsnPageIds {
inline constexpr int radio_address = 23500;
inline constexpr int measure_config = 23501;
inline constexpr int exc_voltage = 23502;
inline constexpr int exc_delay = 23503;
inline constexpr int field_window = 23504;
// The custom name of row i is first_field + i.
inline constexpr int first_field = 23505;
inline constexpr int last_field = 23605;
inline constexpr int base_address = 7575;
} // namespace WsnPageIds

void register_wsn_pages();

} // namespace Plotwise
