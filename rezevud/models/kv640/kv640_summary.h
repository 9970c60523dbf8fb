// The KV640's configuration summaries: the description they are made from
// and the places of its Wi-Fi settings.
#pragma once

#include "foundation/int_types.h"
#include "rezevud/models/common/datalogger_settings.h"
#include "rezevud/models/common/datalogger_summary.h"

namespace Tev::Rezevud {

inline constexpr uint2 kv640_summary_type = 69;
inline constexpr uint1 kv640_summary_version = 1;

// The EAP password has a setting of its own, so that it never takes the
// Wi-Fi password's place.
inline constexpr WifiSettingIds kv640_wifi_ids{
    Kv6xxSetting::wifi_configuration, Kv6xxSetting::wifi_network_name, Kv6xxSetting::wifi_password,
    Kv6xxSetting::wifi_ip_address,    Kv6xxSetting::wifi_subnet_mask,  Kv6xxSetting::wifi_ip_gateway,
    Kv6xxSetting::eap_user,           Kv6xxSetting::eap_password,      Kv6xxSetting::eap_method};

} // namespace Tev::Rezevud
