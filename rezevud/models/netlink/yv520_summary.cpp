// The YV520's configuration summary (description type 44, catalogue 1):
// bridge mode alone, or the Ethernet addressing, the Pelgram/TCP side and
// the modes of the RS-232 and QR I/O ports with their Pelgram parameters.
#include "foundation/exceptions.h"
#include "rezevud/models/netlink/dev_yv520.h"
#include "rezevud/models/netlink/netlink_summary.h"
#include "tunevo/settings/setting.h"

#include <string>

namespace Tev::Rezevud {

namespace L = NetlinkSetting;

namespace {

namespace S520 = NetlinkStack;
namespace Y520 = Yv520Stack;

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevYv520::make_config_summary()
{
    NetlinkValues values(*this, 44, 1);
    values.add({L::baud_rate, L::bridge_mode});
    values.text(L::baud_rate, "Auto");
    const bool bridge_b = netlink_linked(stack_of(Y520::bridge_b)) || netlink_linked(stack_of(Y520::bridge_d));
    const bool bridge_a = netlink_linked(stack_of(Y520::bridge_a)) || netlink_linked(stack_of(Y520::bridge_c));
    if (bridge_a || bridge_b) {
        values.text(L::bridge_mode, "enable");
        if (bridge_b) {
            values.add({L::bridge_port});
            values.formatted(L::bridge_port, "1");
        }
        return values.get_summary();
    }

    // Outside bridge mode the bridge is off whatever the addressing: a
    // setting added but not set holds its first value, which is "enable".
    values.text(L::bridge_mode, "disable");
    add_addressing_summary(values);

    values.add({L::pelgram_address, L::tcp_server_port});
    values.u16(L::pelgram_address, get_pelgram_address());
    values.u16(L::tcp_server_port, netlink_bottom<TcpStackMember>(stack_of(S520::tcp_server)).get_port());

    const ProtocolStack* client = stack_of(S520::tcp_client);
    if (netlink_linked(client)) {
        values.add({L::client1_address, L::client1_port});
        values.text(L::client1_address, netlink_client_target(*client));
        values.u16(L::client1_port, netlink_bottom<TcpStackMember>(client).get_port());
    }

    add_port_modes_summary(values, "Pelgram");
    return values.get_summary();
}

} // namespace Tev::Rezevud
