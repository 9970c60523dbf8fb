// What the analog radios' tests read off a device: the ports it offers now
// and its warnings.
#pragma once

#include "rezevud/framework/device_base.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

// The names of the stacks the device offers for a new link, in order.
std::vector<std::string> free_stack_names(DeviceBase& device);
// Every warning of the device, one a line.
std::string warning_lines(const DeviceBase& device);

} // namespace Tev::Rezevud::Testing
