/*
 * Lets a layer join only its opposite, an expansion layer of another role or a control port of
 * another kind, and keeps an unowned pointer to the partner until the join ends.
 */
#include "rezevud/models/kvx700/kvx700_layers.h"

namespace Tev::Rezevud {

bool ExpansionMember::is_compatible(const ProtocolStackMember& other) const
{
    const auto* expansion = dynamic_cast<const ExpansionMember*>(&other);
    return expansion != nullptr && expansion->role != role;
}

void ExpansionMember::on_join(ProtocolStackMember* other)
{
    // Set apart from the pointer, so the connector counts as taken even when the cast below gives
    // null.
    joined = true;
    partner = dynamic_cast<ExpansionMember*>(other);
}

void ExpansionMember::on_unjoin(ProtocolStackMember* other)
{
    (void)other;
    joined = false;
    partner = nullptr;
}

bool WsnBaseMember::is_compatible(const ProtocolStackMember& other) const
{
    const auto* control = dynamic_cast<const WsnBaseMember*>(&other);
    return control != nullptr && control->kind != kind;
}

void WsnBaseMember::on_join(ProtocolStackMember* other)
{
    partner = dynamic_cast<WsnBaseMember*>(other);
}

void WsnBaseMember::on_unjoin(ProtocolStackMember* other)
{
    if (other != nullptr && other == partner)
        partner = nullptr;
}

} // namespace Tev::Rezevud
