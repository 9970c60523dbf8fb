// The YV520 network link (type 61): an RS-232 port, a QR I/O port of four
// SDC addresses, Pelgram/TCP server and client, serial servers for both
// ports and the four QR I/O bridges A, C, B, D. A linked bridge closes
// every other port; bridges C and D take the Ethernet side out of use.
#pragma once

#include "rezevud/models/netlink/netlink_device.h"

namespace Tev::Rezevud {

inline constexpr uint4 yv520_type_code = 61;

namespace Yv520Stack {
inline constexpr int4 sdc10 = 4;
inline constexpr int4 sdc11 = 5;
inline constexpr int4 bridge_a = 10;
inline constexpr int4 bridge_b = 13;
inline constexpr int4 bridge_c = 14;
inline constexpr int4 bridge_d = 15;
} // namespace Yv520Stack

class DevYv520 : public NetlinkDevice {
public:
    explicit DevYv520(uint4 id);
    ~DevYv520() override;

    bool has_properties() const override { return is_ip_in_use(); }
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    // Not while both bridges A and B carry links.
    bool is_pelgram_node() const override;
    // Not while bridge C or D carries a link.
    bool is_ip_in_use() const override;
    bool supports_dhcp() const override { return true; }
    bool can_resolve_host_names() const override { return true; }

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
};

} // namespace Tev::Rezevud
