/*
 * Declares the ports of a network link whose bridges exclude its other uses, and derives its
 * present abilities from which ports carry links. The constructor makes all the ports;
 * list_free_stacks, is_pelgram_node and is_ip_in_use then look at the links afresh on each call,
 * so no separate state has to be kept in step. Relaying depends on the port types alone.
 */
#include "rezevud/models/netlink/dev_yv520.h"

#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/rs232_stack_member.h"

namespace Tev::Rezevud {

namespace {

namespace S = NetlinkStack;
namespace Y = Yv520Stack;

const NetlinkRow yv520_row = {"YV520", "RS232", true};

// Counts on sdc7, sdc8, sdc10 and sdc11 being numbered in a row, ending at 5.
bool yv520_is_sdc(int4 type)
{
    return type >= S::sdc7 && type <= Y::sdc11;
}

} // namespace

DevYv520::DevYv520(uint4 id) : NetlinkDevice(yv520_type_code, id, yv520_row)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    add_port(S::rs232, "RS-232", 50, 1,
             SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 2, 1200, 115200, 115200, false)));
    add_port(S::sdc7, "QR I/O SDC7", 51, 2, netlink_qrio(this, 3));
    add_port(S::sdc8, "QR I/O SDC8", 52, 2, netlink_qrio(this, 5));
    add_port(Y::sdc10, "QR I/O SDC10", 53, 2, netlink_qrio(this, 8));
    // SDC11 weighs as SDC10 does.
    add_port(Y::sdc11, "QR I/O SDC11", 53, 2, netlink_qrio(this, 10));
    make_ethernet();
    add_port(S::tcp_server, "Pelgram/TCP Server", 24, 4, tcp_layer(TcpStackMember::server_role, 20, 6785));
    add_port(S::tcp_client, "Pelgram/TCP Client", 24, 3, tcp_layer(TcpStackMember::client_role, 1, 6785));
    rs232_server = tcp_layer(TcpStackMember::server_role, 1, 6784);
    add_port(S::rs232_server, "RS232 Serial Server", 24, 4, rs232_server);
    qrio_server = tcp_layer(TcpStackMember::server_role, 1, 6783);
    add_port(S::qrio_server, "QR I/O Serial Server", 24, 4, qrio_server);
    // Two bridges share each name; their QR I/O kinds tell them apart.
    add_port(Y::bridge_a, "QR I/O Bridge #1", 24, 2, netlink_qrio(this, 14), false);
    add_port(Y::bridge_c, "QR I/O Bridge #1", 24, 2, netlink_qrio(this, 18), false);
    add_port(Y::bridge_b, "QR I/O Bridge #2", 25, 2, netlink_qrio(this, 16), false);
    add_port(Y::bridge_d, "QR I/O Bridge #2", 25, 2, netlink_qrio(this, 20), false);
}

DevYv520::~DevYv520() = default;

void DevYv520::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // Appends without looking for room, so each caller below has to check that first.
    auto take = [&](int4 type) {
        for (const auto& stack : get_stacks())
            if (stack->get_type_id() == type)
                out.push_back(stack);
    };
    // One linked bridge is enough to end with nothing offered, the TCP ports included.
    for (int4 bridge : {Y::bridge_a, Y::bridge_c, Y::bridge_b, Y::bridge_d})
        if (netlink_linked(stack_of(bridge)))
            return;
    // The four SDC addresses belong to one QR I/O port, so a link on any one of them withholds all
    // four.
    bool sdc_free = true;
    for (int4 sdc : {S::sdc7, S::sdc8, Y::sdc10, Y::sdc11})
        sdc_free = sdc_free && netlink_has_room(stack_of(sdc));
    const bool rs232_free = netlink_has_room(stack_of(S::rs232));
    // A bridge needs both serial ports free. With a link on RS-232 only, the bridges and RS-232
    // drop out while the SDC ports can still be offered.
    if (rs232_free && sdc_free)
        for (int4 bridge : {Y::bridge_a, Y::bridge_c, Y::bridge_b, Y::bridge_d})
            take(bridge);
    if (rs232_free)
        take(S::rs232);
    if (sdc_free)
        for (int4 sdc : {S::sdc7, S::sdc8, Y::sdc10, Y::sdc11})
            take(sdc);
    for (int4 tcp : {S::tcp_server, S::tcp_client, S::qrio_server, S::rs232_server})
        if (netlink_has_room(stack_of(tcp)))
            take(tcp);
}

bool DevYv520::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    const int4 a = arriving.get_type_id();
    const int4 b = leaving.get_type_id();
    auto one_way = [](int4 from, int4 to) {
        return (from == S::rs232 && to == S::rs232_server) || (yv520_is_sdc(from) && to == S::qrio_server);
    };
    // SDC10 with the QR I/O server is true either way round; RS-232 with the QR I/O server is
    // false.
    return one_way(a, b) || one_way(b, a);
}

bool DevYv520::is_pelgram_node() const
{
    return !(netlink_linked(stack_of(Y::bridge_a)) && netlink_linked(stack_of(Y::bridge_b)));
}

bool DevYv520::is_ip_in_use() const
{
    // has_properties returns this too, so a link on bridge C or D also leaves the device without
    // properties.
    return !netlink_linked(stack_of(Y::bridge_c)) && !netlink_linked(stack_of(Y::bridge_d));
}

} // namespace Tev::Rezevud
