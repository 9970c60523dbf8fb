// The KV640's configuration summaries: the description they are made from
// and the places of its Wi-Fi settings.
#pragma once

#include "foundation/int_types.h"
#include "rezevud/models/common/datalogger_summary.h"

namespace Tev::Rezevud {

inline constexpr uint2 kv640_summary_type = 69;
inline constexpr uint1 kv640_summary_version = 1;

// 301 configuration, 308 SSID, 307 password, 90 address, 91 net mask, 92
// gateway, 305 EAP user, 306 EAP password (a setting of its own, so that
// it never takes the Wi-Fi password's place), 304 EAP method.
inline constexpr WifiSettingIds kv640_wifi_ids{301, 308, 307, 90, 91, 92, 305, 306, 304};

} // namespace Tev::Rezevud
