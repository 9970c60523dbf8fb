// The TORVEX 7 family's registration: binds the maker of the TORVEX 7 and
// TORVEX 12 (type codes 99 and 100) to the type table.
#pragma once

namespace Tev::Rezevud {

void register_torvex7_models();

} // namespace Tev::Rezevud
