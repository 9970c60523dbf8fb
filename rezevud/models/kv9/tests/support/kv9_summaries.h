// The KV9 summaries as the tests read them: the identifiers in order, and
// one component's plain text form (the kit's "id[component]=value" lines).
#pragma once

#include "foundation/int_types.h"
#include "tunevo/summary/config_summary.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

std::vector<uint2> kv9_summary_ids(const Tunevo::ConfigSummary& summary);
// "(none)" when the summary has no such component.
std::string kv9_summary_value(const Tunevo::ConfigSummary& summary, uint2 id, uint4 component = 0);

} // namespace Tev::Rezevud::Testing
