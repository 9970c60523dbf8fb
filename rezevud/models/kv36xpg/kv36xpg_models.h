// Binds the maker of the KV36X-PG dataloggers to the type table (program
// start and the tests).
#pragma once

namespace Tev::Rezevud {

void register_kv36xpg_models();

} // namespace Tev::Rezevud
