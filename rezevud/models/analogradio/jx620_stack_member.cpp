/*
 * The join rules for the radio layer rest on one question: does the network on either side already
 * have a base? on_join and on_unjoin maintain the links that find_base walks, so is_compatible
 * answers for the links present when it is asked. can_reach compares the two roles alone.
 */
#include "rezevud/models/analogradio/jx620_stack_member.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace Tev::Rezevud {

const Jx620StackMember* Jx620StackMember::find_base() const
{
    if (role == base_role)
        return this;
    std::deque<const Jx620StackMember*> queue(links.begin(), links.end());
    // This layer is not marked at the start, so a neighbour may queue it again; being a remote, it
    // is expanded once and ends nothing.
    std::unordered_set<const Jx620StackMember*> visited;
    while (!queue.empty()) {
        const Jx620StackMember* layer = queue.front();
        queue.pop_front();
        if (!visited.insert(layer).second)
            continue;
        if (layer->role == base_role)
            return layer;
        queue.insert(queue.end(), layer->links.begin(), layer->links.end());
    }
    return nullptr;
}

bool Jx620StackMember::is_compatible(const ProtocolStackMember& other) const
{
    const auto* radio = dynamic_cast<const Jx620StackMember*>(&other);
    if (radio == nullptr)
        return false;
    if (role == base_role)
        return radio->find_base() == nullptr;
    // The bases are not compared: two remotes already under the same base refuse each other too.
    return find_base() == nullptr || radio->find_base() == nullptr;
}

bool Jx620StackMember::is_foreign_to(const ProtocolStackMember& other) const
{
    return dynamic_cast<const Jx620StackMember*>(&other) == nullptr;
}

bool Jx620StackMember::can_reach(const ProtocolStackMember& other) const
{
    const auto* radio = dynamic_cast<const Jx620StackMember*>(&other);
    return radio != nullptr && (role == base_role) != (radio->role == base_role);
}

void Jx620StackMember::on_join(ProtocolStackMember* partner)
{
    if (auto* radio = dynamic_cast<Jx620StackMember*>(partner))
        links.push_back(radio);
}

void Jx620StackMember::on_unjoin(ProtocolStackMember* partner)
{
    auto at = std::find(links.begin(), links.end(), partner);
    if (at != links.end())
        links.erase(at);
}

} // namespace Tev::Rezevud
