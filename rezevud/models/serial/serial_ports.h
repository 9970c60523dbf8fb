// What the serial interfaces share: a port's link layer (its first) and
// whether it carries a link.
#pragma once

#include "rezevud/model/protocol_stack.h"

namespace Tev::Rezevud {

inline ProtocolStackMember& link_layer_of(const ProtocolStack& stack)
{
    return *stack.get_members().front();
}

inline bool carries_link(const ProtocolStackMember& layer)
{
    return layer.get_join_count() > 0;
}

} // namespace Tev::Rezevud
