// Binds the serial interfaces, cables and line modems (UB760, LF330,
// LF350, the LF47 cables, WRD-6C and BQ250) to the type table and adds
// their note texts to the families' sections; the program calls it at
// start. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_serial_models();

} // namespace Tev::Rezevud
