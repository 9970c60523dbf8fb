#include "rezevud/models/kv9/tests/support/kv9_summaries.h"

#include "rezevud/models/common/tests/support/kit_probe.h"
#include "tunevo/settings/setting.h"

namespace Tev::Rezevud::Testing {

std::vector<uint2> kv9_summary_ids(const Tunevo::ConfigSummary& summary)
{
    std::vector<uint2> out;
    for (const auto& setting : summary.get_settings())
        out.push_back(setting->get_desc().get_identifier());
    return out;
}

std::string kv9_summary_value(const Tunevo::ConfigSummary& summary, uint2 id, uint4 component)
{
    const std::string prefix = std::to_string(id) + "[" + std::to_string(component) + "]=";
    for (const std::string& line : summary_lines(summary))
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "(none)";
}

} // namespace Tev::Rezevud::Testing
