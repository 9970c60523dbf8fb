#include "rezevud/models/torvex7/dev_torvex7.h"

namespace Tev::Rezevud {

SharedPtr<Tunevo::ConfigSummary> DevTorvex7::make_config_summary() { return {}; }

SharedPtr<Tunevo::ConfigSummary> DevTorvex7::make_gx800_config_summary() { return {}; }

} // namespace Tev::Rezevud
