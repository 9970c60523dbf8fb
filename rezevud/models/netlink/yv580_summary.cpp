// The YV580's configuration summary (description type 51, catalogue 2):
// the Wi-Fi settings, then bridge mode alone, or the Wi-Fi addressing, the
// Pelgram/TCP side and the modes of the RS-232 and QR I/O ports.
#include "rezevud/models/netlink/dev_yv580.h"
#include "rezevud/models/netlink/netlink_summary.h"
#include "tunevo/settings/setting.h"


namespace Tev::Rezevud {

namespace {

namespace S580 = NetlinkStack;

// The IP address of the host whose server layer the client reaches (the
// address alone); empty without one.
StrAsc yv580_client_host_address(const ProtocolStack& client)
{
    const auto& tcp = netlink_bottom<TcpStackMember>(&client);
    if (tcp.get_links().empty() || tcp.get_links().front() == nullptr)
        return StrAsc();
    return tcp.get_links().front()->format_address(false, false);
}

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevYv580::make_config_summary()
{
    NetlinkValues values(*this, 51, 2);
    values.add({8, 80, 81, 82});
    values.u32(80, uint4(wifi_config));
    values.text(81, ssid);
    values.text(82, wifi_password.value);

    const bool ip1_linked = netlink_linked(ip1.get_rep()) || netlink_linked(ip1_second.get_rep());
    const bool ip2_linked = netlink_linked(ip2.get_rep()) || netlink_linked(ip2_second.get_rep());
    if (ip1_linked || ip2_linked) {
        values.add({59});
        values.text(8, "enable");
        // Port #2 wins when both are linked.
        values.text(59, ip2_linked ? "1" : "3");
        return values.get_summary();
    }

    values.text(8, "disable");
    add_addressing_summary(values);

    values.add({16, 17});
    values.u16(16, get_pelgram_address());
    values.u16(17, netlink_bottom<TcpStackMember>(stack_of(S580::tcp_server)).get_port());

    const ProtocolStack* client = stack_of(S580::tcp_client);
    if (netlink_linked(client)) {
        values.add({19, 20});
        values.text(19, yv580_client_host_address(*client));
        const auto& tcp = netlink_bottom<TcpStackMember>(client);
        const TcpStackMember* server = tcp.get_links().empty() ? nullptr : tcp.get_links().front();
        values.u16(20, server != nullptr ? server->get_port() : tcp.get_port());
    }

    add_port_modes_summary(values, "Pelgram");
    return values.get_summary();
}

} // namespace Tev::Rezevud
