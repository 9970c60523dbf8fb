/*
 * Records which RS-485 ports are directly linked and derives from those links the highest rate
 * that every port on the whole bus can take.
 */
#include "rezevud/model/rs485_stack_member.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace Tev::Rezevud {

Rs485StackMember::Rs485StackMember(DeviceBase* device, uint4 min_baud_rate, uint4 max_baud_rate, uint4 baud_rate)
    : ProtocolStackMember(device), min_baud_rate(min_baud_rate), max_baud_rate(max_baud_rate), baud_rate(baud_rate)
{
}

bool Rs485StackMember::is_compatible(const ProtocolStackMember& other) const
{
    return dynamic_cast<const Rs485StackMember*>(&other) != nullptr;
}

void Rs485StackMember::on_join(ProtocolStackMember* partner)
{
    // Another kind of layer is ignored and does not count as a partner.
    if (auto* bus = dynamic_cast<Rs485StackMember*>(partner))
        partners.push_back(bus);
}

void Rs485StackMember::on_unjoin(ProtocolStackMember* partner)
{
    auto found = std::find(partners.begin(), partners.end(), partner);
    if (found != partners.end())
        partners.erase(found);
}

// With limits of 115200 here, 38400 at a partner and 19200 beyond it, the result is 19200. A port
// without partners returns its own limit.
uint4 Rs485StackMember::get_bus_baud_rate() const
{
    uint4 result = max_baud_rate;
    // This port counts as visited from the start because its limit already seeds the result; the
    // set also ends the walk on loops.
    std::unordered_set<const Rs485StackMember*> visited{this};
    std::deque<const Rs485StackMember*> queue(partners.begin(), partners.end());
    while (!queue.empty()) {
        const Rs485StackMember* port = queue.front();
        queue.pop_front();
        if (!visited.insert(port).second)
            continue;
        result = std::min(result, port->max_baud_rate);
        queue.insert(queue.end(), port->partners.begin(), port->partners.end());
    }
    return result;
}

} // namespace Tev::Rezevud
