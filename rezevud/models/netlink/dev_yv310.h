// The YV310 network link (type 23): an RS-232 port, a QR I/O port used as
// SDC7, SDC8 or ME (offered together, one link for the three), an RS-485
// bus, Pelgram/TCP server and client and serial servers for the RS-232 and
// QR I/O ports. No DHCP and no host names.
#pragma once

#include "rezevud/models/netlink/netlink_device.h"

namespace Tev::Rezevud {

inline constexpr uint4 yv310_type_code = 23;

namespace Yv310Stack {
inline constexpr int4 qrio_me = 4;
inline constexpr int4 rs485 = 5;
} // namespace Yv310Stack

class DevYv310 : public NetlinkDevice {
public:
    explicit DevYv310(uint4 id);
    ~DevYv310() override;

    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // 1 with 8, the QR I/O trio with 9 (either way), and the RS-485 bus
    // with itself.
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    bool supports_dhcp() const override { return false; }
    bool can_resolve_host_names() const override { return false; }

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
};

} // namespace Tev::Rezevud
