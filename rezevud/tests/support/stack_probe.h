// What the model families' tests ask of a device's protocol stacks.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/model/protocol_stack.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

// The device's stack of the type, or an empty pointer.
SharedPtr<ProtocolStack> stack_of(const DeviceBase& device, int4 type);
// The device's stacks, one line each in order: type id, id, link
// preference, connector and name, separated by spaces.
std::vector<std::string> port_lines(const DeviceBase& device);
// The stacks' names, in order.
std::vector<std::string> stack_names(const std::vector<SharedPtr<ProtocolStack>>& stacks);
// The names of the stacks the device offers for a new link, in order.
std::vector<std::string> free_stack_names(DeviceBase& device);
// Whether the device offers a stack of the name for a new link.
bool offers_stack(DeviceBase& device, const std::string& name);

} // namespace Tev::Rezevud::Testing
