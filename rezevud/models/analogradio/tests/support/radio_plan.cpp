/*
 * Turns a device's free ports into a list of names, in the order the device lists them, and its
 * warnings into one string with a line for each, so that tests can compare plain text.
 */
#include "rezevud/models/analogradio/tests/support/radio_plan.h"

#include "rezevud/model/protocol_stack.h"

namespace Tev::Rezevud::Testing {

std::vector<std::string> free_stack_names(DeviceBase& device)
{
    std::vector<SharedPtr<ProtocolStack>> stacks;
    device.list_free_stacks(stacks);
    std::vector<std::string> out;
    for (const auto& stack : stacks)
        out.emplace_back(stack->get_name().c_str());
    return out;
}

std::string warning_lines(const DeviceBase& device)
{
    std::string out;
    for (const StrAsc* text : device.get_warnings())
        out += std::string(text->c_str()) + "\n";
    return out;
}

} // namespace Tev::Rezevud::Testing
