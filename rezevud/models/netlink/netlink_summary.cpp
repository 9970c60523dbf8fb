#include "rezevud/models/netlink/netlink_summary.h"

#include "foundation/exceptions.h"
#include "rezevud/model/tcp_stack_member.h"
#include "tunevo/settings/setting.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

template <typename Step>
void NetlinkValues::guard(uint2 id, Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        // The writer's own messages already name the device and setting.
        if (std::string(e.what()).rfind("The settings of ", 0) == 0)
            throw;
        std::ostringstream message;
        message << "Setting " << id << ": " << e.what();
        throw std::invalid_argument(message.str());
    }
}

void NetlinkValues::text(uint2 id, const StrAsc& value)
{
    guard(id, [&] { writer.set_text(id, 0, value); });
}

void NetlinkValues::u16(uint2 id, uint4 value)
{
    guard(id, [&] {
        if (value > 0xffff)
            throw std::out_of_range("the value " + std::to_string(value) + " is too large");
        writer.set_u16(id, 0, uint2(value));
    });
}

void NetlinkValues::u32(uint2 id, uint4 value)
{
    guard(id, [&] { writer.set_u32(id, 0, value); });
}

void NetlinkValues::formatted(uint2 id, const StrAsc& value, bool readable)
{
    guard(id, [&] { writer.set_list(id, value, readable); });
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

} // namespace Tev::Rezevud
