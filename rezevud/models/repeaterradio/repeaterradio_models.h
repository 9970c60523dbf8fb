// Binds the JX293 family (types 17 and 75) to the type table; the program
// calls it at start, after the types are registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_repeater_radio_models();

} // namespace Tev::Rezevud
