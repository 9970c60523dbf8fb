// The KV690's configuration summaries: the description they are made from
// and its radio's settings, whose rule is the reverse of the KV640's.
#pragma once

#include "foundation/int_types.h"
#include "rezevud/models/common/summary_kit.h"

namespace Tev::Rezevud {

class ProtocolStackMember;

inline constexpr uint2 kv690_summary_type = 96;
inline constexpr uint1 kv690_summary_version = 1;

// 213 net address, 218 0, 201 power mode (3 gives 1, 4 gives 2, others 0),
// 200 retry level (1 to 3, others 0), 221 and 223: while the radio's
// Pelgram layer is constrained the beacon in seconds (unsigned) and the
// compact neighbour list, else 0 and 223 left as it is; 222 the verify
// interval in seconds; 202 the hop sequence last unless the radio has none.
void write_kv690_radio_block(SummaryWriter& writer, const DeviceBase& device, const RadioNetworkMember& radio,
                             const ProtocolStack& radio_stack, const ProtocolStackMember& pelgram);

} // namespace Tev::Rezevud
