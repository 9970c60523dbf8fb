// The YV520's configuration summary (description type 44, catalogue 1):
// bridge mode alone, or the Ethernet addressing, the Pelgram/TCP side and
// the modes of the RS-232 and QR I/O ports with their Pelgram parameters.
#include "foundation/exceptions.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/netlink/dev_yv520.h"
#include "rezevud/models/netlink/netlink_summary.h"
#include "tunevo/settings/setting.h"

#include <string>

namespace Tev::Rezevud {

namespace {

namespace S520 = NetlinkStack;
namespace Y520 = Yv520Stack;

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevYv520::make_config_summary()
{
    NetlinkValues values(*this, 44, 1);
    values.add({5, 8});
    values.text(5, "Auto");
    const bool bridge_b = netlink_linked(stack_of(Y520::bridge_b)) || netlink_linked(stack_of(Y520::bridge_d));
    const bool bridge_a = netlink_linked(stack_of(Y520::bridge_a)) || netlink_linked(stack_of(Y520::bridge_c));
    if (bridge_a || bridge_b) {
        values.text(8, "enable");
        if (bridge_b) {
            values.add({59});
            values.formatted(59, "1");
        }
        return values.get_summary();
    }

    // Outside bridge mode the bridge is off whatever the addressing: a
    // setting added but not set holds its first value, which is "enable".
    values.add({10});
    values.text(8, "disable");
    const IpInterface& ethernet = *get_ethernet();
    // Addresses are read in their dotted form, which refuses partial text.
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
    values.u16(17, netlink_bottom<TcpStackMember>(stack_of(S520::tcp_server)).get_port());

    const ProtocolStack* client = stack_of(S520::tcp_client);
    if (netlink_linked(client)) {
        values.add({19, 20});
        values.text(19, netlink_client_target(*client));
        values.u16(20, netlink_bottom<TcpStackMember>(client).get_port());
    }

    values.add({27});
    const ProtocolStack* rs232 = stack_of(S520::rs232);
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
        {S520::sdc7, "7"}, {S520::sdc8, "8"}, {Y520::sdc10, "10"}, {Y520::sdc11, "11"}};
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
