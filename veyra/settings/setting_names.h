// The names that network-map descriptions show for server setting
// identifiers and device-type codes. They are labels only: messages carry the
// numbers. An identifier or code without a name, 0 included, gives "".
#pragma once

#include "foundation/int_types.h"

namespace Veyra {

const char* device_setting_name(uint4 identifier);
const char* collect_area_setting_name(uint4 identifier);
const char* harvex_setting_name(uint4 identifier);
const char* device_type_name(uint4 code);

} // namespace Veyra
