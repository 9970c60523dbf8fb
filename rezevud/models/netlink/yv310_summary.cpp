// The YV310's configuration summary (description type 9, catalogue 2): the
// port modes, then per linked port its rate, Pelgram intervals and
// neighbours, then the Ethernet side while a TCP stack carries a link.
// Values go in as the settings' own text.
#include "foundation/exceptions.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/models/netlink/dev_yv310.h"
#include "rezevud/models/netlink/netlink_summary.h"

#include <string>

namespace Tev::Rezevud {

namespace {

namespace S9 = NetlinkStack;
namespace Y9 = Yv310Stack;

// The YV310's settings (description 9), named as its description names them.
namespace Yv310Setting {
inline constexpr uint2 rs485_mode = 15, rs485_baud_rate = 16, rs485_beacon = 17, rs485_verify = 18,
                       rs485_neighbours = 19;
inline constexpr uint2 qrio_mode = 22, sdc_address_or_me_baud_rate = 23, qrio_beacon = 24, qrio_verify = 25,
                       qrio_server_port = 26;
inline constexpr uint2 rs232_mode = 28, rs232_baud_rate = 29, rs232_beacon = 30, rs232_verify = 31,
                       rs232_neighbours = 32, rs232_server_port = 33;
inline constexpr uint2 ethernet_port = 35, ip_address = 36, net_mask = 37, default_gateway = 38;
inline constexpr uint2 pelgram_address = 39;
inline constexpr uint2 tcp_server = 42, tcp_server_port = 43, tcp_client = 44, tcp_client_address = 45,
                       tcp_client_port = 46;
} // namespace Yv310Setting

namespace YS = Yv310Setting;

StrAsc yv310_number(uint8 value)
{
    return StrAsc(std::to_string(value).c_str());
}

// A Pelgram port's neighbour list in the listed form ("1-3 7").
StrAsc format_neighbour_list(const DeviceBase& device, const ProtocolStack& stack)
{
    return format_ranges(neighbour_ranges(device, stack, false), NeighbourForm::listed);
}

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevYv310::make_config_summary()
{
    NetlinkValues values(*this, 9, 2);
    values.add({YS::pelgram_address, YS::rs232_mode, YS::qrio_mode, YS::rs485_mode, YS::ethernet_port});
    values.formatted(YS::pelgram_address, yv310_number(get_pelgram_address()));

    const ProtocolStack* rs232 = stack_of(S9::rs232);
    if (netlink_linked(rs232)) {
        values.add({YS::rs232_baud_rate, YS::rs232_beacon, YS::rs232_verify});
        if (rs232_server->get_join_count() > 0) {
            values.add({YS::rs232_server_port});
            values.text(YS::rs232_mode, "TcpSer");
            values.formatted(YS::rs232_server_port, yv310_number(rs232_server->get_port()));
        } else {
            values.text(YS::rs232_mode, "pelgram");
        }
        values.text(YS::rs232_baud_rate,
                    baud_text(yv310_rs232_baud_scale(), netlink_bottom<Rs232StackMember>(rs232).get_baud_rate()));
        values.formatted(YS::rs232_beacon, yv310_number(netlink_beacon_seconds(*rs232)));
        values.formatted(YS::rs232_verify, yv310_number(netlink_verify_seconds(*rs232)));
        values.add({YS::rs232_neighbours});
        if (netlink_pelgram_of(*rs232).is_constrained())
            values.formatted(YS::rs232_neighbours, format_neighbour_list(*this, *rs232));
    } else {
        values.text(YS::rs232_mode, "disabled");
    }

    if (qrio_server->get_join_count() > 0) {
        values.add({YS::qrio_server_port});
        values.text(YS::qrio_mode, "TcpSer");
        values.formatted(YS::qrio_server_port, yv310_number(qrio_server->get_port()));
    } else {
        values.text(YS::qrio_mode, "pelgram");
    }
    const ProtocolStack* qrio = nullptr;
    for (int4 type : {S9::sdc7, S9::sdc8, Y9::qrio_me})
        if (netlink_linked(stack_of(type))) {
            qrio = stack_of(type);
            break;
        }
    if (qrio != nullptr) {
        values.add({YS::sdc_address_or_me_baud_rate, YS::qrio_beacon, YS::qrio_verify});
        if (qrio->get_type_id() == S9::sdc7)
            values.text(YS::sdc_address_or_me_baud_rate, "sdc7");
        else if (qrio->get_type_id() == S9::sdc8)
            values.text(YS::sdc_address_or_me_baud_rate, "sdc8");
        else
            values.text(YS::sdc_address_or_me_baud_rate,
                        baud_text(yv310_qrio_baud_scale(), netlink_bottom<QrioStackMember>(qrio).get_me_baud_rate()));
        values.formatted(YS::qrio_beacon, yv310_number(netlink_beacon_seconds(*qrio)));
        values.formatted(YS::qrio_verify, yv310_number(netlink_verify_seconds(*qrio)));
    } else {
        values.text(YS::qrio_mode, "disabled");
    }

    const ProtocolStack* rs485 = stack_of(Y9::rs485);
    if (netlink_linked(rs485)) {
        values.add({YS::rs485_baud_rate, YS::rs485_beacon, YS::rs485_verify});
        values.text(YS::rs485_mode, "pelgram");
        values.text(YS::rs485_baud_rate,
                    baud_text(yv310_rs485_baud_scale(), netlink_bottom<Rs485StackMember>(rs485).get_baud_rate()));
        values.formatted(YS::rs485_beacon, yv310_number(netlink_beacon_seconds(*rs485)));
        values.formatted(YS::rs485_verify, yv310_number(netlink_verify_seconds(*rs485)));
        values.add({YS::rs485_neighbours});
        if (netlink_pelgram_of(*rs485).is_constrained())
            values.formatted(YS::rs485_neighbours, format_neighbour_list(*this, *rs485));
    } else {
        values.text(YS::rs485_mode, "disabled");
    }

    const ProtocolStack* server = stack_of(S9::tcp_server);
    const ProtocolStack* client = stack_of(S9::tcp_client);
    if (!netlink_linked(server) && !netlink_linked(client) && qrio_server->get_join_count() == 0 &&
        rs232_server->get_join_count() == 0) {
        values.text(YS::ethernet_port, "disabled");
        return values.get_summary();
    }
    values.add({YS::ip_address, YS::net_mask, YS::default_gateway, YS::tcp_server, YS::tcp_client});
    values.text(YS::ethernet_port, "enabled");
    const IpInterface& ethernet = *get_ethernet();
    values.formatted(YS::ip_address, ethernet.get_address(), true);
    values.formatted(YS::net_mask, ethernet.get_net_mask(), true);
    values.formatted(YS::default_gateway, ethernet.get_gateway(), true);
    if (netlink_linked(server)) {
        values.add({YS::tcp_server_port});
        values.formatted(YS::tcp_server_port, yv310_number(netlink_bottom<TcpStackMember>(server).get_port()));
        values.text(YS::tcp_server, "enabled");
    } else {
        values.text(YS::tcp_server, "disabled");
    }
    if (netlink_linked(client)) {
        values.add({YS::tcp_client_address, YS::tcp_client_port});
        const auto& links = netlink_bottom<TcpStackMember>(client).get_links();
        values.text(YS::tcp_client_address, netlink_client_target(*client));
        values.formatted(YS::tcp_client_port,
                         yv310_number(links.empty() || links.front() == nullptr ? 0 : links.front()->get_port()));
        values.text(YS::tcp_client, "enabled");
    } else {
        values.text(YS::tcp_client, "disabled");
    }
    return values.get_summary();
}

} // namespace Tev::Rezevud
