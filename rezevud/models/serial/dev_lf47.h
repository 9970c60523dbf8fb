// The LF47 interface cables, one model for four types: LF47B (15), LF614
// (46), LF618A (52) and LF862A (53). Ports "Computer" (RS-232) and
// "Datalogger" (QR I/O); the RS-232 side's highest rate follows the rate
// the QR I/O side runs at. Only peripherals; not Pelgram nodes.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/model/rs232_stack_member.h"

namespace Tev::Rezevud {


namespace Lf47Stack {
inline constexpr int4 computer = 1;
inline constexpr int4 datalogger = 2;
} // namespace Lf47Stack

class DevLf47 : public DeviceBase {
public:
    // A type code outside the four builds the LF47B's layers.
    DevLf47(uint4 type_code, uint4 id);
    ~DevLf47() override;

    Rs232StackMember& rs232_layer() const { return *rs232; }
    QrioStackMember& qrio_layer() const { return *qrio; }
    ProtocolStack& port(int4 type_id) const;

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        return arriving.get_type_id() != leaving.get_type_id();
    }
    bool is_pelgram_device() const override { return false; }
    void on_stack_joined(ProtocolStack& own, ProtocolStack& partner) override;
    void on_stack_separated(ProtocolStack& own, ProtocolStack& partner) override;

private:
    void follow_qrio_rate(const ProtocolStack& own);

    SharedPtr<Rs232StackMember> rs232;
    SharedPtr<QrioStackMember> qrio;
    std::vector<SharedPtr<ProtocolStack>> ports;
};

} // namespace Tev::Rezevud
