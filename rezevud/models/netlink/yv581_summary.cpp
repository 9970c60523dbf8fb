// The YV581's configuration summary (description type 80, catalogue 2):
// the Wi-Fi settings, then bridge mode alone, or the addressing, the
// RS-232 and QR I/O ports' modes and up to four Pelgram/TCP clients.
#include "rezevud/models/netlink/dev_yv581.h"
#include "rezevud/models/netlink/netlink_summary.h"

namespace Tev::Rezevud {

namespace L = NetlinkSetting;

namespace {

namespace S581 = NetlinkStack;

constexpr int yv581_max_clients = 4;

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevYv581::make_config_summary()
{
    NetlinkValues values(*this, 80, 2);
    values.add({L::bridge_mode, L::wifi_configuration, L::wifi_network_name, L::wifi_password, L::eap_user,
                L::eap_password, L::eap_method});
    values.u32(L::wifi_configuration, uint4(wifi.config));
    values.text(L::wifi_network_name, wifi.ssid);
    values.text(L::wifi_password, wifi.password.value);
    values.text(L::eap_user, wifi.eap_user);
    values.text(L::eap_password, wifi.eap_password.value);
    values.u32(L::eap_method, uint4(wifi.eap_method));

    const bool ip1_busy = !netlink_has_room(ip1.get_rep());
    if (ip1_busy || !netlink_has_room(ip2.get_rep())) {
        values.add({L::sdc_address});
        values.text(L::bridge_mode, "enable");
        values.text(L::sdc_address, ip1_busy ? "3" : "1");
        return values.get_summary();
    }

    values.text(L::bridge_mode, "disable");
    add_addressing_summary(values);

    values.add({L::pelgram_address, L::tcp_server_port});
    values.u16(L::pelgram_address, get_pelgram_address());
    values.u16(L::tcp_server_port, netlink_bottom<TcpStackMember>(stack_of(S581::tcp_server)).get_port());

    add_port_modes_summary(values, "Disable");

    values.add({L::client1_address, L::client2_address, L::client3_address, L::client4_address, L::client1_port,
                L::client2_port, L::client3_port, L::client4_port});
    int used = 0;
    for (const auto& stack : get_stacks()) {
        if (used == yv581_max_clients)
            break;
        if (stack->get_type_id() != S581::tcp_client || !netlink_linked(stack.get_rep()))
            continue;
        const auto& tcp = netlink_bottom<TcpStackMember>(stack.get_rep());
        values.text(uint2(L::client1_address + 2 * used),
                    required_server_address(*this, *tcp.get_links().front(), false));
        values.u16(uint2(L::client1_port + 2 * used), tcp.get_port());
        ++used;
    }
    return values.get_summary();
}

} // namespace Tev::Rezevud
