// The LF330 interface (type 16): one RS-232 connector and one QR I/O
// connector (SDC7, SDC8, SDC10 or SDC11), each offered as a Pelgram, a PPP
// and a GOES port, fifteen ports in all; one protocol at a time. Only a
// peripheral; not a Pelgram node.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"

namespace Tev::Rezevud {

inline constexpr uint4 lf330_type_code = 16;

namespace Lf330Stack {
inline constexpr int4 rs232 = 1;
inline constexpr int4 sdc7 = 2;
inline constexpr int4 sdc8 = 3;
inline constexpr int4 sdc10 = 4;
inline constexpr int4 sdc11 = 5;
// The PPP ports are the Pelgram ones plus 5, the GOES ports plus 10.
inline constexpr int4 ppp_offset = 5;
inline constexpr int4 goes_offset = 10;
} // namespace Lf330Stack

// The summary's code of an RS-232 rate: 0 to 5 up to 1200, 9600, 19200,
// 38400, 57600 and above (compared unsigned).
uint2 lf330_rate_code(uint4 rate);

class DevLf330 : public DeviceBase, public TunevoDevice {
public:
    explicit DevLf330(uint4 id);
    ~DevLf330() override;

    ProtocolStack& port(int4 type_id) const;

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override
    {
        return &arriving != &leaving;
    }
    bool is_pelgram_device() const override { return false; }
    // A plan may hold links of two protocols at once (written by hand):
    // they stay, and the device warns of the conflict.
    void on_stack_joined(ProtocolStack& own, ProtocolStack& partner) override;
    void on_stack_separated(ProtocolStack& own, ProtocolStack& partner) override;

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    // Names the protocols when links of more than one are present.
    void refresh_warnings();

    std::vector<SharedPtr<ProtocolStack>> ports;
    std::vector<SharedPtr<ProtocolStackMember>> layers;
};

} // namespace Tev::Rezevud
