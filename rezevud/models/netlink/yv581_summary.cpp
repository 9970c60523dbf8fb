// The YV581's configuration summary (description type 80, catalogue 2):
// the Wi-Fi settings, then bridge mode alone, or the addressing, the
// RS-232 and QR I/O ports' modes and up to four Pelgram/TCP clients.
#include "rezevud/models/netlink/dev_yv581.h"
#include "rezevud/models/netlink/netlink_summary.h"

namespace Tev::Rezevud {

namespace {

namespace S581 = NetlinkStack;

constexpr int yv581_max_clients = 4;

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevYv581::make_config_summary()
{
    NetlinkValues values(*this, 80, 2);
    values.add({8, 80, 81, 82, 83, 84, 85});
    values.u32(80, uint4(wifi.config));
    values.text(81, wifi.ssid);
    values.text(82, wifi.password.value);
    values.text(83, wifi.eap_user);
    values.text(84, wifi.eap_password.value);
    values.u32(85, uint4(wifi.eap_method));

    const bool ip1_busy = !netlink_has_room(ip1.get_rep());
    if (ip1_busy || !netlink_has_room(ip2.get_rep())) {
        values.add({37});
        values.text(8, "enable");
        values.text(37, ip1_busy ? "3" : "1");
        return values.get_summary();
    }

    values.text(8, "disable");
    add_addressing_summary(values);

    values.add({16, 17});
    values.u16(16, get_pelgram_address());
    values.u16(17, netlink_bottom<TcpStackMember>(stack_of(S581::tcp_server)).get_port());

    add_port_modes_summary(values, "Disable");

    values.add({19, 21, 23, 25, 20, 22, 24, 26});
    int used = 0;
    for (const auto& stack : get_stacks()) {
        if (used == yv581_max_clients)
            break;
        if (stack->get_type_id() != S581::tcp_client || !netlink_linked(stack.get_rep()))
            continue;
        const auto& tcp = netlink_bottom<TcpStackMember>(stack.get_rep());
        // The host name when the server has one, else its address.
        values.text(uint2(19 + 2 * used), tcp.format_address(false, true));
        values.u16(uint2(20 + 2 * used), tcp.get_port());
        ++used;
    }
    return values.get_summary();
}

} // namespace Tev::Rezevud
