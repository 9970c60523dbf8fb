// The current-series loggers' common setting identifiers: model-independent
// numbers (0 to 195) by which configuration pages and the planner's
// summaries name a setting, and the tables that turn one into the setting
// identifiers a model's catalogue of a given major version uses.
#pragma once

#include "foundation/int_types.h"

#include <span>
#include <vector>

namespace Tev::Tunevo {

// One table per group of models whose catalogues agree.
enum class CommonSettingMap { main, kv690, torvex12, torvex7, kv640 };

struct CommonSettingRow {
    uint1 major_version;
    int4 common_id;
    uint2 setting_id;
};

// Identifiers at or above this are not common settings.
inline constexpr int4 common_setting_end = 196;

std::span<const CommonSettingRow> common_setting_rows(CommonSettingMap map);

// Every setting identifier the map gives for the common identifier at that
// major version, in table order: the candidates to try, first found wins.
// Empty for a major version or identifier the map does not cover.
std::vector<uint2> common_setting_ids(CommonSettingMap map, uint1 major_version, int4 common_id);

} // namespace Tev::Tunevo
