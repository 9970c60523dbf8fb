// Binds the third-party radio (type 63) to the type table; the program calls
// it at start, after the types are registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_generic_radio_models();

} // namespace Tev::Rezevud
