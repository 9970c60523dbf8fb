// The planner's device types with every model family bound, as the program
// registers them at start: the type table, then each family's maker. The
// plan tool and the tests that cover every type call it too. Idempotent.
#pragma once

namespace Tev::Rezevud {

void register_model_families();

} // namespace Tev::Rezevud
