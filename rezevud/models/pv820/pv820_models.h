// Binds the PV820 family's maker (the camera, type 44) to the type table
// and adds its texts; the program calls it at start, after the types are
// registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_pv820_models();

} // namespace Tev::Rezevud
