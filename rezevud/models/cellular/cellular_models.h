// Binds the cellular families' makers ("GX800 Modem", "Other Cellular") to
// the type table; the program calls it at start, after the types are
// registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_cellular_models();

} // namespace Tev::Rezevud
