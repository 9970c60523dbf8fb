// The PPP layer: the IP carrier over a serial line. The cellular modems and
// the dataloggers' PPP ports share one per device, so a link on one PPP
// port takes the carrier for all of them.
#pragma once

#include "rezevud/model/protocol_stack.h"

namespace Tev::Rezevud {

class PPPStackMember : public ProtocolStackMember {
public:
    explicit PPPStackMember(DeviceBase* device) : ProtocolStackMember(device) {}

    ProtocolStackMember* get_partner() const { return partner; }

    // Another PPP layer, while this one has no partner yet.
    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return partner != nullptr ? 1 : 0; }
    void on_join(ProtocolStackMember* other) override { partner = other; }
    void on_unjoin(ProtocolStackMember* other) override;

private:
    ProtocolStackMember* partner = nullptr;
};

} // namespace Tev::Rezevud
