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
    values.add({39, 28, 22, 15, 35});
    values.formatted(39, yv310_number(get_pelgram_address()));

    const ProtocolStack* rs232 = stack_of(S9::rs232);
    if (netlink_linked(rs232)) {
        values.add({29, 30, 31});
        if (rs232_server->get_join_count() > 0) {
            values.add({33});
            values.text(28, "TcpSer");
            values.formatted(33, yv310_number(rs232_server->get_port()));
        } else {
            values.text(28, "pelgram");
        }
        values.text(29, baud_text(yv310_rs232_baud_scale(), netlink_bottom<Rs232StackMember>(rs232).get_baud_rate()));
        values.formatted(30, yv310_number(netlink_beacon_seconds(*rs232)));
        values.formatted(31, yv310_number(netlink_verify_seconds(*rs232)));
        values.add({32});
        if (netlink_pelgram_of(*rs232).is_constrained())
            values.formatted(32, format_neighbour_list(*this, *rs232));
    } else {
        values.text(28, "disabled");
    }

    if (qrio_server->get_join_count() > 0) {
        values.add({26});
        values.text(22, "TcpSer");
        values.formatted(26, yv310_number(qrio_server->get_port()));
    } else {
        values.text(22, "pelgram");
    }
    const ProtocolStack* qrio = nullptr;
    for (int4 type : {S9::sdc7, S9::sdc8, Y9::qrio_me})
        if (netlink_linked(stack_of(type))) {
            qrio = stack_of(type);
            break;
        }
    if (qrio != nullptr) {
        values.add({23, 24, 25});
        if (qrio->get_type_id() == S9::sdc7)
            values.text(23, "sdc7");
        else if (qrio->get_type_id() == S9::sdc8)
            values.text(23, "sdc8");
        else
            values.text(23, baud_text(yv310_qrio_baud_scale(), netlink_bottom<QrioStackMember>(qrio).get_me_baud_rate()));
        values.formatted(24, yv310_number(netlink_beacon_seconds(*qrio)));
        values.formatted(25, yv310_number(netlink_verify_seconds(*qrio)));
    } else {
        values.text(22, "disabled");
    }

    const ProtocolStack* rs485 = stack_of(Y9::rs485);
    if (netlink_linked(rs485)) {
        values.add({16, 17, 18});
        values.text(15, "pelgram");
        values.text(16, baud_text(yv310_rs485_baud_scale(), netlink_bottom<Rs485StackMember>(rs485).get_baud_rate()));
        values.formatted(17, yv310_number(netlink_beacon_seconds(*rs485)));
        values.formatted(18, yv310_number(netlink_verify_seconds(*rs485)));
        values.add({19});
        if (netlink_pelgram_of(*rs485).is_constrained())
            values.formatted(19, format_neighbour_list(*this, *rs485));
    } else {
        values.text(15, "disabled");
    }

    const ProtocolStack* server = stack_of(S9::tcp_server);
    const ProtocolStack* client = stack_of(S9::tcp_client);
    if (!netlink_linked(server) && !netlink_linked(client) && qrio_server->get_join_count() == 0 &&
        rs232_server->get_join_count() == 0) {
        values.text(35, "disabled");
        return values.get_summary();
    }
    values.add({36, 37, 38, 42, 44});
    values.text(35, "enabled");
    const IpInterface& ethernet = *get_ethernet();
    values.formatted(36, ethernet.get_address(), true);
    values.formatted(37, ethernet.get_net_mask(), true);
    values.formatted(38, ethernet.get_gateway(), true);
    if (netlink_linked(server)) {
        values.add({43});
        values.formatted(43, yv310_number(netlink_bottom<TcpStackMember>(server).get_port()));
        values.text(42, "enabled");
    } else {
        values.text(42, "disabled");
    }
    if (netlink_linked(client)) {
        values.add({45, 46});
        const auto& links = netlink_bottom<TcpStackMember>(client).get_links();
        values.text(45, netlink_client_target(*client));
        values.formatted(46, yv310_number(links.empty() || links.front() == nullptr ? 0 : links.front()->get_port()));
        values.text(44, "enabled");
    } else {
        values.text(44, "disabled");
    }
    return values.get_summary();
}

} // namespace Tev::Rezevud
