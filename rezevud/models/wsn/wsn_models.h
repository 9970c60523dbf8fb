// Binds the wireless sensor network's families (the HKB300 base station,
// type 55, and the HKS410, HKS835 and HKS970 sensors, types 58, 57 and 56)
// to the type table and adds their texts; the program calls it at start,
// after the types are registered. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_wsn_models();

} // namespace Tev::Rezevud
