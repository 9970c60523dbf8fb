// The YV580's configuration summary (description type 51, catalogue 2):
// the Wi-Fi settings, then bridge mode alone, or the Wi-Fi addressing, the
// Pelgram/TCP side and the modes of the RS-232 and QR I/O ports.
#include "rezevud/models/netlink/dev_yv580.h"
#include "rezevud/models/netlink/netlink_summary.h"
#include "tunevo/settings/setting.h"


namespace Tev::Rezevud {

namespace L = NetlinkSetting;

namespace {

namespace S580 = NetlinkStack;

// The address of the host whose server layer the client reaches (without
// the port); empty without one, std::invalid_argument when that host has
// no address to give.
StrAsc yv580_client_host_address(const ProtocolStack& client)
{
    const auto& tcp = netlink_bottom<TcpStackMember>(&client);
    if (tcp.get_links().empty() || tcp.get_links().front() == nullptr)
        return StrAsc();
    return required_server_address(*tcp.get_device(), *tcp.get_links().front(), false);
}

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevYv580::make_config_summary()
{
    NetlinkValues values(*this, 51, 2);
    values.add({L::bridge_mode, L::wifi_configuration, L::wifi_network_name, L::wifi_password});
    values.u32(L::wifi_configuration, uint4(wifi_config));
    values.text(L::wifi_network_name, ssid);
    values.text(L::wifi_password, wifi_password.value);

    const bool ip1_linked = netlink_linked(ip1.get_rep()) || netlink_linked(ip1_second.get_rep());
    const bool ip2_linked = netlink_linked(ip2.get_rep()) || netlink_linked(ip2_second.get_rep());
    if (ip1_linked || ip2_linked) {
        values.add({L::bridge_port});
        values.text(L::bridge_mode, "enable");
        // Port #2 wins when both are linked.
        values.text(L::bridge_port, ip2_linked ? "1" : "3");
        return values.get_summary();
    }

    values.text(L::bridge_mode, "disable");
    add_addressing_summary(values);

    values.add({L::pelgram_address, L::tcp_server_port});
    values.u16(L::pelgram_address, get_pelgram_address());
    values.u16(L::tcp_server_port, netlink_bottom<TcpStackMember>(stack_of(S580::tcp_server)).get_port());

    const ProtocolStack* client = stack_of(S580::tcp_client);
    if (netlink_linked(client)) {
        values.add({L::client1_address, L::client1_port});
        values.text(L::client1_address, yv580_client_host_address(*client));
        const auto& tcp = netlink_bottom<TcpStackMember>(client);
        const TcpStackMember* server = tcp.get_links().empty() ? nullptr : tcp.get_links().front();
        values.u16(L::client1_port, server != nullptr ? server->get_port() : tcp.get_port());
    }

    add_port_modes_summary(values, "Pelgram");
    return values.get_summary();
}

} // namespace Tev::Rezevud
