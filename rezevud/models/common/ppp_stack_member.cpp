#include "rezevud/models/common/ppp_stack_member.h"

namespace Tev::Rezevud {

bool PPPStackMember::is_compatible(const ProtocolStackMember& other) const
{
    return partner == nullptr && dynamic_cast<const PPPStackMember*>(&other) != nullptr;
}

void PPPStackMember::on_unjoin(ProtocolStackMember* other)
{
    if (other != nullptr && other == partner)
        partner = nullptr;
}

} // namespace Tev::Rezevud
