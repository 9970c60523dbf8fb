// Binds the maker of the KV640 datalogger and its variants to the type table
// (program start and the tests).
#pragma once

namespace Tev::Rezevud {

void register_kv640_models();

} // namespace Tev::Rezevud
