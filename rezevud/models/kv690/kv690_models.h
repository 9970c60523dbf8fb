// Binds the maker of the KV690 datalogger and its variants to the type table
// (program start and the tests).
#pragma once

namespace Tev::Rezevud {

void register_kv690_models();

} // namespace Tev::Rezevud
