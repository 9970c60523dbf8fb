// The YV581's configuration summary (description type 80, catalogue 2):
// the Wi-Fi settings, then bridge mode alone, or the addressing, the
// RS-232 and QR I/O ports' modes and up to four Pelgram/TCP clients.
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/netlink/dev_yv581.h"
#include "rezevud/models/netlink/netlink_summary.h"

#include <utility>

namespace Tev::Rezevud {

namespace {

namespace S581 = NetlinkStack;
namespace Y581 = Yv581Stack;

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

    values.add({10});
    values.text(8, "disable");
    const IpInterface& ethernet = *get_ethernet();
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
    values.u16(17, netlink_bottom<TcpStackMember>(stack_of(S581::tcp_server)).get_port());

    values.add({27});
    const ProtocolStack* rs232 = stack_of(S581::rs232);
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
        // A free RS-232 port is switched off here (other links keep Pelgram).
        values.text(27, "Disable");
    }

    values.add({35});
    const ProtocolStack* sdc = nullptr;
    const char* sdc_address = nullptr;
    const std::pair<int4, const char*> sdcs[] = {
        {S581::sdc7, "7"}, {S581::sdc8, "8"}, {Y581::sdc10, "10"}, {Y581::sdc11, "11"}};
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
