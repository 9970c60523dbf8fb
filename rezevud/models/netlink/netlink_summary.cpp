/*
 * Turns a network link's addresses and port links into the settings of its configuration summary.
 * Settings are added group by group, as far as the link's state calls for them, and their values
 * are written after that through NetlinkValues. The free functions read what a port's protocol
 * stack holds: its Pelgram intervals from the second layer, its TCP target from the first. A
 * setting that does not apply is left out, so the set of settings in a summary depends on what is
 * linked.
 */
#include "rezevud/models/netlink/netlink_summary.h"

#include "foundation/exceptions.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/netlink/netlink_device.h"
#include "rezevud/model/tcp_stack_member.h"
#include "tunevo/settings/setting.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace Tev::Rezevud {

namespace L = NetlinkSetting;

void NetlinkValues::text(uint2 id, const StrAsc& value)
{
    writer.set_text(id, 0, value);
}

void NetlinkValues::u16(uint2 id, uint4 value)
{
    // The parameter is wider than the setting so that a value too large is refused, not cut: 65536
    // would otherwise be written as 0. The throw happens inside naming_setting, which is given the
    // device and the id for the message.
    if (value > 0xffff)
        naming_setting(writer.get_device(), id, [&] {
            throw std::out_of_range("the value " + std::to_string(value) + " is too large");
        });
    writer.set_u16(id, 0, uint2(value));
}

void NetlinkValues::u32(uint2 id, uint4 value)
{
    writer.set_u32(id, 0, value);
}

void NetlinkValues::formatted(uint2 id, const StrAsc& value, bool readable)
{
    writer.set_list(id, value, readable);
}

const ProtocolStackMember& netlink_pelgram_of(const ProtocolStack& stack)
{
    // A stack with a single layer and one whose second layer is null fail alike, so the reference
    // returned below is never made from a null pointer.
    if (stack.get_members().size() < 2 || !stack.get_members()[1])
        throw SharedPtrException<ProtocolStackMember>();
    return *stack.get_members()[1];
}

uint4 netlink_beacon_seconds(const ProtocolStack& stack)
{
    return seconds(netlink_pelgram_of(stack).get_beacon_interval(false));
}

uint4 netlink_verify_seconds(const ProtocolStack& stack)
{
    return seconds(netlink_pelgram_of(stack).get_verify_interval(false));
}

StrAsc netlink_client_target(const ProtocolStack& client)
{
    if (client.get_members().empty())
        return StrAsc();
    // Only the first layer and its first link count. A first layer of another kind gives the same
    // empty text as a client without a link.
    const auto* tcp = dynamic_cast<const TcpStackMember*>(client.get_members().front().get_rep());
    if (tcp == nullptr || tcp->get_links().empty() || tcp->get_links().front() == nullptr)
        return StrAsc();
    return required_server_address(*tcp->get_device(), *tcp->get_links().front(), true);
}

void NetlinkDevice::add_addressing_summary(NetlinkValues& values) const
{
    values.add({L::dhcp});
    const IpInterface& ip = *get_ethernet();
    // Addresses are read in their dotted form, which refuses partial text.
    // An address never entered is no static one: DHCP, as the interface's
    // page writes an empty field ("0.0.0.0"); never a static 0.0.0.0.
    const StrAsc& address = ip.get_address();
    if (address.length() != 0 && address != StrAsc("0.0.0.0")) {
        // These three are added only for a static address; under DHCP the summary holds the dhcp
        // setting alone from this group.
        values.add({L::ip_address, L::network_mask, L::gateway});
        values.formatted(L::ip_address, ip.get_address(), true);
        values.formatted(L::network_mask, ip.get_net_mask(), true);
        values.formatted(L::gateway, ip.get_gateway(), true);
        values.text(L::dhcp, "disable");
    } else {
        values.text(L::dhcp, "enable");
    }
}

void NetlinkDevice::add_port_modes_summary(NetlinkValues& values, const char* free_rs232_mode) const
{
    values.add({L::rs232_mode});
    const ProtocolStack* rs232 = stack_of(NetlinkStack::rs232);
    if (netlink_linked(rs232)) {
        values.add({L::rs232_baud_rate});
        values.text(L::rs232_baud_rate,
                    baud_text(yv520_baud_scale(), netlink_bottom<Rs232StackMember>(rs232).get_baud_rate()));
        // A joined serial server decides the mode even though the port itself is linked too; the
        // Pelgram settings are then not added at all.
        if (rs232_server->get_join_count() > 0) {
            values.add({L::rs232_server_port});
            values.text(L::rs232_mode, "TCP Serial Server");
            values.u16(L::rs232_server_port, rs232_server->get_port());
        } else {
            values.add({L::rs232_beacon, L::rs232_verify, L::rs232_neighbours});
            values.text(L::rs232_mode, "Pelgram");
            values.u32(L::rs232_beacon, netlink_beacon_seconds(*rs232));
            values.u32(L::rs232_verify, netlink_verify_seconds(*rs232));
            // The neighbours setting is added above in either case, but a value is written only
            // when the layer is constrained.
            if (netlink_pelgram_of(*rs232).is_constrained())
                values.formatted(L::rs232_neighbours, format_pelgram_neighbours(*this, *rs232));
        }
    } else {
        values.text(L::rs232_mode, free_rs232_mode);
    }

    values.add({L::qrio_mode});
    const ProtocolStack* sdc = nullptr;
    const char* sdc_address = nullptr;
    // Ports 4 and 5 are the QR I/O SDC10 and SDC11 of these models.
    const std::pair<int4, const char*> sdcs[] = {
        {NetlinkStack::sdc7, "7"}, {NetlinkStack::sdc8, "8"}, {NetlinkStack::qrio3, "10"}, {NetlinkStack::port5, "11"}};
    // The first linked port in table order wins and gives the address. With sdc8 and qrio3 both
    // linked, the result is "8".
    for (const auto& [type, address] : sdcs)
        if (netlink_linked(stack_of(type))) {
            sdc = stack_of(type);
            sdc_address = address;
            break;
        }
    // With no QR I/O port linked, the mode is the only setting of this group, even if qrio_server
    // has joins.
    if (sdc == nullptr) {
        values.text(L::qrio_mode, "Disable");
        return;
    }
    values.add({L::sdc_address});
    values.text(L::sdc_address, sdc_address);
    if (qrio_server->get_join_count() > 0) {
        values.add({L::qrio_server_port});
        values.text(L::qrio_mode, "TCP Serial Server");
        values.u16(L::qrio_server_port, qrio_server->get_port());
    } else {
        values.add({L::qrio_beacon, L::qrio_verify});
        values.text(L::qrio_mode, "Pelgram");
        values.u32(L::qrio_beacon, netlink_beacon_seconds(*sdc));
        values.u32(L::qrio_verify, netlink_verify_seconds(*sdc));
    }
}

} // namespace Tev::Rezevud
