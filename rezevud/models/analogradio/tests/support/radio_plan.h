// What the analog radios' tests read off a device: the ports it offers now
// and its warnings (header only: the module has no test library, so the
// pages' tests link no second copy of the plans' helpers).
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/model/protocol_stack.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

// The names of the stacks the device offers for a new link, in order.
inline std::vector<std::string> free_stack_names(DeviceBase& device)
{
    std::vector<SharedPtr<ProtocolStack>> stacks;
    device.list_free_stacks(stacks);
    std::vector<std::string> out;
    for (const auto& stack : stacks)
        out.emplace_back(stack->get_name().c_str());
    return out;
}

// Every warning of the device, one a line.
inline std::string warning_lines(const DeviceBase& device)
{
    std::string out;
    for (const StrAsc* text : device.get_warnings())
        out += std::string(text->c_str()) + "\n";
    return out;
}

} // namespace Tev::Rezevud::Testing
