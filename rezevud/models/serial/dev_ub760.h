// The UB760 RS-485 multidrop interface (type 22): an RS-232 port, six QR
// I/O addresses that make one QR I/O port, and an RS-485 bus of up to 32
// devices, all topped by one shared Pelgram layer. At most two of the
// three port groups carry links. Not a Pelgram node.
#pragma once

#include "rezevud/framework/device_base.h"
#include "rezevud/framework/tunevo_device.h"

namespace Tev::Rezevud {

inline constexpr uint4 ub760_type_code = 22;

namespace Ub760Stack {
inline constexpr int4 rs232 = 1;
inline constexpr int4 sdc7 = 2;
inline constexpr int4 sdc8 = 3;
inline constexpr int4 me = 4;
inline constexpr int4 rs485 = 5;
inline constexpr int4 me_master = 6;
inline constexpr int4 sdc10 = 7;
inline constexpr int4 sdc11 = 8;
} // namespace Ub760Stack

// The rate classes of the summary: the QR I/O ME ports' (0 to 4 up to
// 9600, 19200, 38400, 57600 and above) and the serial lines' (0 to 5 up to
// 1200, 9600, 19200, 38400, 57600 and above). Each includes its bound.
uint2 ub760_me_rate_class(uint4 rate);
uint2 ub760_line_rate_class(uint4 rate);

class DevUb760 : public DeviceBase, public TunevoDevice {
public:
    explicit DevUb760(uint4 id);
    ~DevUb760() override;

    ProtocolStack& port(int4 type_id) const;

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // RS-485 relays to any port; ME Master to none; every other port to any
    // other port.
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    bool is_pelgram_device() const override { return false; }
    // SDC10, SDC11 and ME Master always have the operating-system note.
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

private:
    std::vector<SharedPtr<ProtocolStack>> ports;
};

} // namespace Tev::Rezevud
