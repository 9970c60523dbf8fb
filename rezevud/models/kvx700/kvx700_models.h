// Binds the KVx700 families' makers ("KVx700": the six dataloggers,
// "KVx700 modules": YV340, YV360, TPD300) to the type table; the program
// calls it at start, after the types are registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_kvx700_models();

} // namespace Tev::Rezevud
