/*
 * Reads a device's stacks into simple values that tests can compare. The name helpers build on
 * each other: offers_stack searches the names that free_stack_names gets from the device's current
 * free stacks.
 */
#include "rezevud/tests/support/stack_probe.h"

#include <algorithm>

namespace Tev::Rezevud::Testing {

SharedPtr<ProtocolStack> stack_of(const DeviceBase& device, int4 type)
{
    // The first stack of the type is returned when several match; the result is empty when none
    // does.
    for (const auto& stack : device.get_stacks())
        if (stack->get_type_id() == type)
            return stack;
    return {};
}

std::vector<std::string> port_lines(const DeviceBase& device)
{
    std::vector<std::string> lines;
    // The order is type, identifier, link preference, connector, name, as in "1 3 25 0 RS-232".
    for (const auto& stack : device.get_stacks())
        lines.push_back(std::to_string(stack->get_type_id()) + " " + std::to_string(stack->get_id()) + " " +
                        std::to_string(stack->get_link_preference()) + " " + std::to_string(stack->get_connector()) +
                        " " + stack->get_name().c_str());
    return lines;
}

std::vector<std::string> stack_names(const std::vector<SharedPtr<ProtocolStack>>& stacks)
{
    std::vector<std::string> out;
    for (const auto& stack : stacks)
        out.emplace_back(stack->get_name().c_str());
    return out;
}

std::vector<std::string> free_stack_names(DeviceBase& device)
{
    std::vector<SharedPtr<ProtocolStack>> stacks;
    device.list_free_stacks(stacks);
    return stack_names(stacks);
}

bool offers_stack(DeviceBase& device, const std::string& name)
{
    const std::vector<std::string> names = free_stack_names(device);
    // The whole name has to match, including case.
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace Tev::Rezevud::Testing
