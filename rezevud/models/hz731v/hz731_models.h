// Binds the maker of the HZ731V transducer to the type table (program start
// and the tests).
#pragma once

namespace Tev::Rezevud {

void register_hz731_models();

} // namespace Tev::Rezevud
