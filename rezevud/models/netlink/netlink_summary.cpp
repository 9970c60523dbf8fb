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

void NetlinkValues::text(uint2 id, const StrAsc& value)
{
    writer.set_text(id, 0, value);
}

void NetlinkValues::u16(uint2 id, uint4 value)
{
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
    const auto* tcp = dynamic_cast<const TcpStackMember*>(client.get_members().front().get_rep());
    if (tcp == nullptr || tcp->get_links().empty() || tcp->get_links().front() == nullptr)
        return StrAsc();
    return tcp->get_links().front()->format_address(true, false);
}

void NetlinkDevice::add_addressing_summary(NetlinkValues& values) const
{
    values.add({10});
    const IpInterface& ip = *get_ethernet();
    // Addresses are read in their dotted form, which refuses partial text.
    // An address never entered is no static one: DHCP, as the interface's
    // page writes an empty field ("0.0.0.0"); never a static 0.0.0.0.
    const StrAsc& address = ip.get_address();
    if (address.length() != 0 && address != StrAsc("0.0.0.0")) {
        values.add({12, 13, 14});
        values.formatted(12, ip.get_address(), true);
        values.formatted(13, ip.get_net_mask(), true);
        values.formatted(14, ip.get_gateway(), true);
        values.text(10, "disable");
    } else {
        values.text(10, "enable");
    }
}

void NetlinkDevice::add_port_modes_summary(NetlinkValues& values, const char* free_rs232_mode) const
{
    values.add({27});
    const ProtocolStack* rs232 = stack_of(NetlinkStack::rs232);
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
                values.formatted(34, format_pelgram_neighbours(*this, *rs232));
        }
    } else {
        values.text(27, free_rs232_mode);
    }

    values.add({35});
    const ProtocolStack* sdc = nullptr;
    const char* sdc_address = nullptr;
    // Ports 4 and 5 are the QR I/O SDC10 and SDC11 of these models.
    const std::pair<int4, const char*> sdcs[] = {
        {NetlinkStack::sdc7, "7"}, {NetlinkStack::sdc8, "8"}, {NetlinkStack::qrio3, "10"}, {NetlinkStack::port5, "11"}};
    for (const auto& [type, address] : sdcs)
        if (netlink_linked(stack_of(type))) {
            sdc = stack_of(type);
            sdc_address = address;
            break;
        }
    if (sdc == nullptr) {
        values.text(35, "Disable");
        return;
    }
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
}

} // namespace Tev::Rezevud
