#include "rezevud/models/common/port_table.h"

#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/tcpip_host.h"

namespace Tev::Rezevud {

std::vector<SharedPtr<ProtocolStack>> add_port_rows(DeviceBase& device, std::span<const PortRow> rows,
                                                    const std::vector<SharedPtr<ProtocolStackMember>>& layers)
{
    std::vector<SharedPtr<ProtocolStack>> stacks;
    for (const PortRow& row : rows) {
        if (row.present != nullptr && !row.present(device.get_type_code())) {
            stacks.emplace_back();
            continue;
        }
        // Object and count in one allocation: a plan makes these by the ten thousand.
        auto stack = SharedPtr<ProtocolStack>::make(row.type_id, row.type_id, &device, row.name, row.link_preference,
                                                    row.connector, port_interval, port_interval);
        for (std::size_t place : row.layers)
            stack->add_member(layers.at(place));
        device.add_stack(stack);
        stacks.push_back(stack);
    }
    return stacks;
}

ProtocolStack* port_of(const std::vector<SharedPtr<ProtocolStack>>& stacks, int4 type_id)
{
    for (const auto& stack : stacks)
        if (stack && stack->get_type_id() == type_id)
            return stack.get_rep();
    return nullptr;
}

namespace {

void offer(std::vector<SharedPtr<ProtocolStack>>& out, const SharedPtr<ProtocolStack>& port, bool allowed)
{
    if (port && allowed)
        out.push_back(port);
}

bool has_partner(const ProtocolStackMember* layer)
{
    return layer != nullptr && layer->get_join_count() > 0;
}

bool carrier_free(const ProtocolStackMember* layer)
{
    return layer != nullptr && is_free(*layer);
}

} // namespace

void offer_serial(std::vector<SharedPtr<ProtocolStack>>& out, const ProtocolStackMember& connector,
                  const SerialCarriers& carriers, const SerialPorts& ports)
{
    if (!is_free(connector))
        return;
    offer(out, ports.main, true);
    offer(out, ports.goes, carrier_free(carriers.goes));
    offer(out, ports.ppp, !has_partner(carriers.cell) && carrier_free(carriers.ppp));
    offer(out, ports.gx, !has_partner(carriers.ppp) && carrier_free(carriers.cell));
}

void offer_pair(std::vector<SharedPtr<ProtocolStack>>& out, const ProtocolStackMember& rs232,
                const ProtocolStackMember& rs485, const SerialCarriers& carriers, const SerialPorts& rs232_ports,
                const SharedPtr<ProtocolStack>& rs485_port)
{
    if (!is_free(rs232) || !is_free(rs485))
        return;
    if (rs485.get_join_count() == 0)
        offer_serial(out, rs232, carriers, rs232_ports);
    offer(out, rs485_port, rs232.get_join_count() == 0);
}

SharedPtr<ProtocolStack> make_client_stack(TcpIpHost& host, std::span<const ClientRow> rows, int4 type_id,
                                           int4 id, const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram)
{
    for (const ClientRow& row : rows) {
        if (row.type_id != type_id)
            continue;
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(type_id, id, &host, row.name, 40, 2, port_interval, port_interval));
        stack->add_member(SharedPtr<ProtocolStackMember>(new TcpStackMember(
            host.get_interfaces().at(row.interface), TcpStackMember::client_role, 1, pelgram_tcp_port, true)));
        stack->add_member(make_pelgram());
        stack->set_transient(true);
        return stack;
    }
    return {};
}

} // namespace Tev::Rezevud
