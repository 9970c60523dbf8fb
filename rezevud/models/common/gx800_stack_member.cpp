#include "rezevud/models/common/gx800_stack_member.h"

namespace Tev::Rezevud {

Gx800StackMember::Gx800StackMember(DeviceBase* device, int4 side, Gx800ConfigMaker* config_maker)
    : ProtocolStackMember(device), config_maker(config_maker), side(side)
{
}

bool Gx800StackMember::is_compatible(const ProtocolStackMember& other) const
{
    const auto* cell = dynamic_cast<const Gx800StackMember*>(&other);
    return cell != nullptr && (cell->side != 0) != (side != 0);
}

void Gx800StackMember::on_join(ProtocolStackMember* other)
{
    if (auto* cell = dynamic_cast<Gx800StackMember*>(other))
        partner = cell;
}

void Gx800StackMember::on_unjoin(ProtocolStackMember* other)
{
    if (other != nullptr && other == partner)
        partner = nullptr;
}

Gx800ConfigMaker* Gx800StackMember::find_config_maker() const
{
    if (partner == nullptr)
        return nullptr;
    if (side == module_side)
        return partner->config_maker;
    return config_maker;
}

} // namespace Tev::Rezevud
