// Binds the maker of the ZJM datalogger and its variants to the type table
// (program start and the tests).
#pragma once

namespace Tev::Rezevud {

void register_zjm_models();

} // namespace Tev::Rezevud
