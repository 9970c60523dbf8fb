// Binds the maker of the KV5xx dataloggers and weather stations to the type
// table (program start and the tests).
#pragma once

namespace Tev::Rezevud {

void register_kv5xx_models();

} // namespace Tev::Rezevud
