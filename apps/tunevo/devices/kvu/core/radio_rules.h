// What the deployment notebook's two radio pages decide without the
// toolkit: their texts, which controls take input, the repeater flag the
// JX294 page writes with the operation mode, the JX271 hop range and the
// JX271 page's table of one repeated setting.
#pragma once

#include "foundation/html.h"
#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"

#include <optional>
#include <vector>

namespace DevKvu {

// The section "DevKvu::Jx294Panel".
const Tev::LocalStringLoader& jx294_strings();
// The section "DevKvu::Jx271SubPanel".
const Tev::LocalStringLoader& jx271_strings();

namespace Jx294Helpers {

constexpr int4 mode_master = 2;
constexpr int4 mode_slave = 3;
constexpr int4 mode_slave_repeater = 7;

struct jx294_enables {
    bool radio;                  // every control but the check box
    bool repeater_key_and_power; // "Use Repeater Frequency Key" and low power
};
jx294_enables jx294_rule(int4 radio_enabled, int4 mode);
// What setting 168 gets with the mode.
int4 repeater_flag(int4 mode);

} // namespace Jx294Helpers

namespace Jx271Helpers {

// The retry level takes input unless the protocol is 1 (none without the
// protocol setting: left as it is).
std::optional<bool> retry_level_enabled(std::optional<int4> protocol);

struct hop_range {
    int minimum;
    int maximum;
};
// The hop spin's range from the component's minimum and maximum texts; a
// text that is no number, or a minimum above the maximum, keeps fallback.
hop_range hop_range_from(const StrAsc& minimum, const StrAsc& maximum, const hop_range& fallback);

// The table of the repeated setting: a heading row of the component names,
// then one row per repetition of the cells (already in their display form).
// Every text is escaped.
Tev::SharedPtr<Tev::Html::Document> table_document(const StrAsc& setting_name, const std::vector<StrAsc>& headings,
                                                   const std::vector<StrAsc>& cells);

} // namespace Jx271Helpers

} // namespace DevKvu
