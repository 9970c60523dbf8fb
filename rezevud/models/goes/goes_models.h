// Binds the QS746 and QS749 transmitters (types 120 and 121) to the type
// table; the program calls it at start, after the types are registered.
// Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_goes_models();

} // namespace Tev::Rezevud
