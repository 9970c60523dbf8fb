// The RS-485 layer: a port on a shared bus. A port takes up to 32 links,
// and every RS-485 port reachable through them is on the same bus, which
// runs at the highest rate all of its ports support. Nothing of its own in
// the plan file, no properties.
#pragma once

#include "rezevud/model/protocol_stack.h"

#include <vector>

namespace Tev::Rezevud {

class Rs485StackMember : public ProtocolStackMember {
public:
    Rs485StackMember(DeviceBase* device, uint4 min_baud_rate, uint4 max_baud_rate, uint4 baud_rate);

    uint4 get_min_baud_rate() const { return min_baud_rate; }
    uint4 get_max_baud_rate() const { return max_baud_rate; }
    uint4 get_baud_rate() const { return baud_rate; }
    const std::vector<Rs485StackMember*>& get_partners() const { return partners; }

    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 32; }
    uint4 get_join_count() const override { return uint4(partners.size()); }
    // Another kind of layer (from a damaged plan) is not kept.
    void on_join(ProtocolStackMember* partner) override;
    // Removes the first entry of the partner.
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_response_time() const override { return 400; }

    // The smallest maximum rate over the whole bus, this port included:
    // a breadth-first walk that expands each port once, so cycles end.
    uint4 get_bus_baud_rate() const;

private:
    std::vector<Rs485StackMember*> partners;
    uint4 min_baud_rate;
    uint4 max_baud_rate;
    uint4 baud_rate;
};

} // namespace Tev::Rezevud
