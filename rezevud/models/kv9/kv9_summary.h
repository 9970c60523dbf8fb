// The KV9's configuration summaries: the description type of a variant and
// the repeater radio's settings of the KV9-JX294, apart from the steps the
// current dataloggers share (rezevud/models/common/datalogger_summary.h).
#pragma once

#include "foundation/int_types.h"
#include "rezevud/models/common/summary_kit.h"

namespace Tev::Rezevud {

class ProtocolStackMember;
class RepeaterRadioMember;

// 55, or 92 for the TORVEX 4; catalogue 5 for both.
uint2 kv9_summary_type(uint4 type_code);
inline constexpr uint1 kv9_summary_version = 5;

// The JX294's settings: 239 radio on, and while either radio is in use
// 116, 126, 136, 212, 235, 214, 224, 227, 230, 231, 220 (222 and 229 too
// while the slave/repeater is): the master's values, then the
// slave/repeater's over them with its network's root for the network id
// and the repeaters flag. Intervals in seconds, numbers signed 32-bit but
// the transmit power (unsigned). 136 is added and keeps its default.
void write_jx294_block(SummaryWriter& writer, const RepeaterRadioMember& master, const ProtocolStackMember& master_pelgram,
                       const RepeaterRadioMember& slave, const ProtocolStackMember& slave_pelgram);

} // namespace Tev::Rezevud
