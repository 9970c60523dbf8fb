// The YV580's configuration summary (description type 51, catalogue 2):
// the Wi-Fi settings, then bridge mode alone, or the Wi-Fi addressing, the
// Pelgram/TCP side and the modes of the RS-232 and QR I/O ports.
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/netlink/dev_yv580.h"
#include "rezevud/models/netlink/netlink_summary.h"
#include "tunevo/settings/setting.h"

#include <utility>

namespace Tev::Rezevud {

namespace {

namespace S580 = NetlinkStack;
namespace Y580 = Yv580Stack;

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

    values.add({10});
    values.text(8, "disable");
    const IpInterface& ethernet = *get_ethernet();
    // An empty address is a fixed one still to be entered: the component
    // says what is wrong with it.
    if (ethernet.get_address() != StrAsc("0.0.0.0")) {
        values.add({12, 13, 14});
        values.formatted(12, ethernet.get_address(), true);
        values.formatted(13, ethernet.get_net_mask(), true);
        values.formatted(14, ethernet.get_gateway(), true);
        values.text(10, "disable");
    } else {
        values.text(10, "enable");
    }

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

    values.add({27});
    const ProtocolStack* rs232 = stack_of(S580::rs232);
    if (netlink_linked(rs232)) {
        values.add({29});
        values.text(29, baud_text(yv520_baud_scale(), netlink_bottom<Rs232StackMember>(rs232).get_baud_rate()));
        if (rs232_server->get_join_count() > 0) {
            values.add({28});
            values.text(27, "TCP Serial Server");
            values.u16(28, rs232_server->get_port());
        } else {
            values.add({32, 33, 34});
            values.text(27, "Pelgram");
            values.u32(32, netlink_beacon_seconds(*rs232));
            values.u32(33, netlink_verify_seconds(*rs232));
            if (netlink_pelgram_of(*rs232).is_constrained())
                values.formatted(34, format_ranges(neighbour_ranges(*this, *rs232, false), NeighbourForm::compact));
        }
    } else {
        values.text(27, "Pelgram");
    }

    values.add({35});
    const ProtocolStack* sdc = nullptr;
    const char* sdc_address = nullptr;
    const std::pair<int4, const char*> sdcs[] = {
        {S580::sdc7, "7"}, {S580::sdc8, "8"}, {Y580::sdc10, "10"}, {Y580::sdc11, "11"}};
    for (const auto& [type, address] : sdcs)
        if (netlink_linked(stack_of(type))) {
            sdc = stack_of(type);
            sdc_address = address;
            break;
        }
    if (sdc != nullptr) {
        values.add({37});
        values.text(37, sdc_address);
        if (qrio_server->get_join_count() > 0) {
            values.add({36});
            values.text(35, "TCP Serial Server");
            values.u16(36, qrio_server->get_port());
        } else {
            values.add({39, 40});
            values.text(35, "Pelgram");
            values.u32(39, netlink_beacon_seconds(*sdc));
            values.u32(40, netlink_verify_seconds(*sdc));
        }
    } else {
        values.text(35, "Disable");
    }
    return values.get_summary();
}

} // namespace Tev::Rezevud
