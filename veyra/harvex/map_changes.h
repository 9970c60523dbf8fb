// Changes to the server's network map.
#pragma once

#include "foundation/int_types.h"

namespace Veyra::Harvex {

// Whether a server device-type code is a datalogger's: a path built to such
// a device ends in "logger", to any other in "link_end".
bool is_logger_device_type(uint4 device_type);

} // namespace Veyra::Harvex
