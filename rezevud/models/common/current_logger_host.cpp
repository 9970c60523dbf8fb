#include "rezevud/models/common/current_logger_host.h"

#include "foundation/html.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"

#include <utility>

namespace Tev::Rezevud {

CurrentLoggerHost::CurrentLoggerHost(uint4 type_code, uint4 id, const DataloggerRow& row,
                                     const CurrentLoggerLinks& links)
    : DataloggerHost(type_code, id, row), links(links)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
}

void CurrentLoggerHost::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    if (!check_cable_link(warnings, own, partner, links.section(), links.link_check))
        DataloggerHost::check_link(warnings, own, partner);
}

void CurrentLoggerHost::get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const
{
    write_setting_port_name(out, links.setting_port_names, stack);
}

SharedPtr<ProtocolStack> CurrentLoggerHost::port(int4 type_id) const { return own_port(*this, type_id); }

SharedPtr<ProtocolStackMember> CurrentLoggerHost::pelgram()
{
    return SharedPtr<ProtocolStackMember>(new MyPelgramMember<CurrentLoggerHost>(this));
}

SharedPtr<ProtocolStack> CurrentLoggerHost::add_port(int4 type_id, StrAsc name, int4 code_a, int4 code_b,
                                                     std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
{
    return add_own_port(*this, type_id, std::move(name), code_a, code_b, layers);
}

const ProtocolStackMember& CurrentLoggerHost::bottom(int4 type_id) const { return own_port_bottom(*this, type_id); }

void CurrentLoggerHost::add_ethernet_and_ppp_servers(int4 ethernet_server, int4 ppp_server)
{
    ethernet_iface = add_interface("Ethernet");
    ethernet_server_member =
        add_server_port(*this, ethernet_iface, ethernet_server, "Pelgram/TCP/Ethernet Server", 25, 4, pelgram());
    ppp_iface = add_interface(SharedPtr<IpInterface>(new PPPInterface(this)));
    ppp_server_member = add_server_port(*this, ppp_iface, ppp_server, "Pelgram/TCP/PPP Server", 26, 6, pelgram());
}

void CurrentLoggerHost::add_bridge_servers(int4 bridge1_server, int4 bridge2_server)
{
    bridge1_iface = add_interface("QR I/O Bridge #1");
    bridge1_server_member = add_server_port(*this, bridge1_iface, bridge1_server,
                                            "Pelgram/TCP/QR I/O Bridge #1 Server", 25, 2, pelgram());
    bridge2_iface = add_interface("QR I/O Bridge #2");
    bridge2_server_member = add_server_port(*this, bridge2_iface, bridge2_server,
                                            "Pelgram/TCP/QR I/O Bridge #2 Server", 25, 2, pelgram());
}

void CurrentLoggerHost::add_gx800_front(const char* interface_name, const CurrentLoggerFront& front,
                                        const CurrentLoggerLayers& layers)
{
    cell_member.bind(new Gx800StackMember(this, Gx800StackMember::datalogger_side, this));
    cell_iface = add_interface(SharedPtr<IpInterface>(new Gx800Interface(this, interface_name)));
    add_port(front.gx_sdc8, "GX8xx/QR I/O SDC8", 25, 2, {layers.sdcs.at(1), cell_member});
    add_port(front.gx_cpi, "GX8xx/RS-232", 26, 1, {layers.cpi, cell_member});
}

SharedPtr<ProtocolStack> CurrentLoggerHost::make_client(int4 type_id, int4 id, const CurrentLoggerClients& clients)
{
    const TcpClientPort rows[] = {
        {clients.ethernet, "Pelgram/TCP/Ethernet Client", 25, 3, &ethernet_iface},
        {clients.ppp, "Pelgram/TCP/PPP Client", 26, 5, &ppp_iface},
        {clients.wifi, "Pelgram/TCP/Wifi Client", 25, 18, &wifi_iface},
        {clients.bridge1, "Pelgram/TCP/QR I/O Bridge #1 Client", 25, 2, &bridge1_iface},
        {clients.bridge2, "Pelgram/TCP/QR I/O Bridge #2 Client", 25, 2, &bridge2_iface},
        {clients.gx800, clients.gx800_name, 25, 5, &cell_iface},
    };
    return make_client_port(*this, rows, type_id, id, [this] { return pelgram(); });
}

StrAsc CurrentLoggerHost::port_or_interface_name(const TcpStackMember& member) const
{
    if (const ProtocolStack* stack = port_holding(*this, member))
        return stack->get_name();
    return DataloggerHost::get_tcp_member_name(member);
}

} // namespace Tev::Rezevud
