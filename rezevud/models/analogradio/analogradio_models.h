// Binds the analog radios (the JX620B base and the JX620M modem) to the
// type table and adds their texts; the program calls it at start, after
// the types are registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_analogradio_models();

} // namespace Tev::Rezevud
