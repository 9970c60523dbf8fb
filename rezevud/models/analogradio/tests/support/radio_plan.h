// What the analog radios' tests read off a device: the ports it offers now
// and its warnings (header only: the module has no test library, so the
// pages' tests link no second copy of the plans' helpers).
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/tests/support/stack_probe.h"

#include <string>
#include <vector>

namespace Tev::Rezevud::Testing {

// Every warning of the device, one a line.
inline std::string warning_lines(const DeviceBase& device)
{
    std::string out;
    for (const StrAsc* text : device.get_warnings())
        out += std::string(text->c_str()) + "\n";
    return out;
}

} // namespace Tev::Rezevud::Testing
