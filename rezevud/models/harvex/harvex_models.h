// Binds the "Harvex" family's maker (the server computer, type 28) to the
// type table; the program calls it at start, after the types are
// registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_harvex_models();

} // namespace Tev::Rezevud
