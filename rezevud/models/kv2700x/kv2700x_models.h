// Binds the maker of the KV2700X datalogger to the type table (program
// start and the tests).
#pragma once

namespace Tev::Rezevud {

void register_kv2700x_models();

} // namespace Tev::Rezevud
