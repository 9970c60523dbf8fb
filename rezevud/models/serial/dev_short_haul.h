// The WRD-6C short-haul modem (type 47): an RS-232 port whose connector is
// switched between DTE and DCE, and a short-haul port that joins only
// another short-haul modem's. Its set-up task and notes tell the switch
// position from the device on its RS-232 port. Only a peripheral; not a
// Pelgram node.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/rs232_stack_member.h"

namespace Tev::Rezevud {


inline constexpr uint4 short_haul_type_code = 47;

namespace ShortHaulStack {
inline constexpr int4 rs232 = 1;
inline constexpr int4 line = 2;
} // namespace ShortHaulStack

// The short-haul line's end: joins any other end (even one already joined;
// the port is offered only while this end is free), one partner at most.
class RadMember : public ProtocolStackMember {
public:
    explicit RadMember(DeviceBase* device) : ProtocolStackMember(device) {}

    RadMember* get_partner() const { return partner; }

    bool is_compatible(const ProtocolStackMember& other) const override
    {
        return dynamic_cast<const RadMember*>(&other) != nullptr;
    }
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return partner != nullptr ? 1 : 0; }
    void on_join(ProtocolStackMember* other) override { partner = dynamic_cast<RadMember*>(other); }
    void on_unjoin(ProtocolStackMember* other) override
    {
        if (other == partner)
            partner = nullptr;
    }

private:
    RadMember* partner = nullptr;
};

class DevShortHaul : public DeviceBase {
public:
    explicit DevShortHaul(uint4 id);
    ~DevShortHaul() override;

    Rs232StackMember& rs232_layer() const { return *rs232; }
    RadMember& line_layer() const { return *line; }

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        return arriving.get_type_id() != leaving.get_type_id();
    }
    bool is_pelgram_device() const override { return false; }
    // The switch position from the RS-232 partner's connector: a DCE
    // partner wants DTE, a DTE partner DCE, anything else nothing.
    void describe_notes(Html::Tag& container) override;
    // The note's HTML (empty when there is none).
    StrAsc switch_note() const;

private:
    SharedPtr<Rs232StackMember> rs232;
    SharedPtr<RadMember> line;
    std::vector<SharedPtr<ProtocolStack>> ports;
};

} // namespace Tev::Rezevud
