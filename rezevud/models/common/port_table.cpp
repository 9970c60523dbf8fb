#include "rezevud/models/common/port_table.h"

#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/tcpip_host.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/ppp_stack_member.h"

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

void add_connector_ports(DeviceBase& device, const ConnectorPorts& row, const SharedPtr<ProtocolStackMember>& layer,
                         const SharedPtr<ProtocolStackMember>& pelgram, const SharedPtr<ProtocolStackMember>& ppp,
                         const SharedPtr<ProtocolStackMember>& goes)
{
    add_own_port(device, row.plain, row.name, row.link_preference, row.connector, {layer, pelgram});
    add_own_port(device, row.ppp, row.ppp_name, row.ppp_link_preference, row.ppp_connector, {layer, ppp});
    add_own_port(device, row.goes, row.goes_name, row.goes_link_preference, row.connector, {layer, goes});
}

std::vector<SharedPtr<ProtocolStackMember>> add_connector_rows(
    DeviceBase& device, std::span<const ConnectorPorts> rows,
    const std::function<SharedPtr<ProtocolStackMember>(std::size_t)>& make_layer,
    const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram, const SharedPtr<ProtocolStackMember>& ppp,
    const SharedPtr<ProtocolStackMember>& goes)
{
    std::vector<SharedPtr<ProtocolStackMember>> layers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        layers.push_back(make_layer(i));
        add_connector_ports(device, rows[i], layers.back(), make_pelgram(), ppp, goes);
    }
    return layers;
}

void add_bridge_ports(DeviceBase& device, int4 bridge1, int4 bridge2,
                      const std::function<SharedPtr<ProtocolStackMember>(int4)>& make_qrio)
{
    add_own_port(device, bridge1, "QR I/O Bridge #1", 25, 2, {make_qrio(19)});
    add_own_port(device, bridge2, "QR I/O Bridge #2", 25, 2, {make_qrio(21)});
}

SharedPtr<ProtocolStackMember> add_server_port(DeviceBase& device, const SharedPtr<IpInterface>& iface, int4 type_id,
                                               const char* name, int4 link_preference, int4 connector,
                                               const SharedPtr<ProtocolStackMember>& pelgram)
{
    SharedPtr<ProtocolStackMember> server(
        new TcpStackMember(iface, TcpStackMember::server_role, tcp_server_partners, pelgram_tcp_port, true));
    add_own_port(device, type_id, name, link_preference, connector, {server, pelgram});
    return server;
}

namespace {

// A new transient stack of a TCP client layer on the interface and a Pelgram layer.
SharedPtr<ProtocolStack> make_tcp_client(DeviceBase& device, int4 type_id, int4 id, const char* name,
                                         int4 link_preference, int4 connector, const SharedPtr<IpInterface>& iface,
                                         const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram)
{
    SharedPtr<ProtocolStack> stack(
        new ProtocolStack(type_id, id, &device, name, link_preference, connector, port_interval, port_interval));
    stack->add_member(SharedPtr<ProtocolStackMember>(
        new TcpStackMember(iface, TcpStackMember::client_role, 1, pelgram_tcp_port, true)));
    stack->add_member(make_pelgram());
    stack->set_transient(true);
    return stack;
}

} // namespace

SharedPtr<ProtocolStack> make_client_port(DeviceBase& device, std::span<const TcpClientPort> rows, int4 type_id, int4 id,
                                          const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram)
{
    for (const TcpClientPort& row : rows) {
        if (row.type_id != type_id)
            continue;
        if (!*row.iface)
            return {};
        return make_tcp_client(device, type_id, id, row.name, row.link_preference, row.connector, *row.iface,
                               make_pelgram);
    }
    return {};
}

namespace {

void offer(std::vector<SharedPtr<ProtocolStack>>& out, const SharedPtr<ProtocolStack>& port, bool allowed)
{
    if (port && allowed)
        out.push_back(port);
}

bool has_partner(const ProtocolStackMember* layer)
{
    return layer != nullptr && has_partner(*layer);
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

void offer_serial_rows(std::vector<SharedPtr<ProtocolStack>>& out, const DeviceBase& device,
                       const SerialCarriers& carriers, std::span<const std::array<int4, 4>> rows)
{
    auto port = [&device](int4 type_id) { return type_id != 0 ? own_port(device, type_id) : nullptr; };
    for (const auto& row : rows)
        offer_serial(out, own_port_bottom(device, row[0]), carriers,
                     {port(row[0]), port(row[1]), port(row[2]), port(row[3])});
}

void offer_tcp_ports(std::vector<SharedPtr<ProtocolStack>>& out, DeviceBase& device,
                     const ProtocolStackMember& server, int4 server_type, int4 client_type)
{
    if (is_free(server))
        out.push_back(own_port(device, server_type));
    out.push_back(device.make_stack(client_type));
}

CurrentLoggerLayers add_current_logger_front(DeviceBase& device, const CurrentLoggerFront& front,
                                             const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram,
                                             SharedPtr<ProtocolStackMember>& ppp, SharedPtr<ProtocolStackMember>& goes)
{
    auto qrio = [&device](int4 mode) { return current_qrio_layer(&device, mode); };
    SharedPtr<ProtocolStackMember> usb(
        new UsbSerialStackMember(&device, 1, 1200, 115200, 115200, false, front.usb_device_type));
    add_own_port(device, front.usb, "USB", 25, 16, {usb, make_pelgram()});

    SharedPtr<ProtocolStackMember> me = qrio(0);
    add_own_port(device, front.me, "QR I/O ME", 55, 2, {me, make_pelgram()});
    ppp.bind(new PPPStackMember(&device));
    add_own_port(device, front.ppp_me, "PPP/ME", 55, 2, {me, ppp});
    goes.bind(new GoesStackMember(&device, GoesStackMember::logger_port));

    CurrentLoggerLayers layers;
    layers.sdcs = add_connector_rows(
        device, front.sdcs, [&](std::size_t i) { return qrio(front.sdc_modes[i]); }, make_pelgram, ppp, goes);
    add_bridge_ports(device, front.bridge1, front.bridge2, qrio);

    layers.cpi = current_rs232_layer(&device);
    add_connector_ports(device, front.cpi, layers.cpi, make_pelgram(), ppp, goes);
    return layers;
}

void offer_current_logger_front(std::vector<SharedPtr<ProtocolStack>>& out, const DeviceBase& device,
                                const CurrentLoggerFront& front, const SerialCarriers& carriers)
{
    auto offered = [](const ConnectorPorts& row, int4 gx) {
        return std::array<int4, 4>{row.plain, row.goes, row.ppp, gx};
    };
    const std::array<int4, 4> cpi[] = {offered(front.cpi, front.gx_cpi)};
    std::vector<std::array<int4, 4>> sdcs;
    for (std::size_t i = 0; i < front.sdcs.size(); ++i)
        sdcs.push_back(offered(front.sdcs[i], i == 1 ? front.gx_sdc8 : 0));
    const std::array<int4, 4> me[] = {{front.me, 0, front.ppp_me, 0}};

    const SerialCarriers without_goes{nullptr, carriers.ppp, carriers.cell};
    offer_serial_rows(out, device, carriers, cpi);
    if (is_free(own_port_bottom(device, front.usb)))
        out.push_back(own_port(device, front.usb));
    offer_serial_rows(out, device, carriers, sdcs);
    // "PPP/ME" takes the PPP layer as every PPP port does: only while it has
    // room and the GX800 modem is not linked.
    offer_serial_rows(out, device, without_goes, me);
    for (int4 bridge : {front.bridge1, front.bridge2})
        if (is_free(own_port_bottom(device, bridge)))
            out.push_back(own_port(device, bridge));
}

SharedPtr<ProtocolStack> make_client_stack(TcpIpHost& host, std::span<const ClientRow> rows, int4 type_id,
                                           int4 id, const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram)
{
    for (const ClientRow& row : rows)
        if (row.type_id == type_id)
            return make_tcp_client(host, type_id, id, row.name, 40, 2, host.get_interfaces().at(row.interface),
                                   make_pelgram);
    return {};
}

} // namespace Tev::Rezevud
