// Binds the stand-alone spread-spectrum radios (the JX263A, JX271 and
// six-type families) to the type table and adds their page texts to the
// families' sections; the program calls it at start, after the types are
// registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_ssradio_models();

} // namespace Tev::Rezevud
