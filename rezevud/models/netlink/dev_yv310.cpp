/*
 * Sets up a network link device as a list of ports made in the constructor, then answers two
 * questions about them from their type numbers and links: which ports can still take a link, and
 * which pairs pass Pelgram traffic on to each other. The layers of the two serial servers are also
 * kept in fields.
 */
#include "rezevud/models/netlink/dev_yv310.h"

#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"

namespace Tev::Rezevud {

namespace {

namespace S310 = NetlinkStack;
namespace Y310 = Yv310Stack;

const NetlinkRow yv310_row = {"YV310", "RS232", false};

// Holds only while the QR I/O types are numbered without a gap up to qrio_me, 4; another type
// given a number inside the range would count as a QR I/O port.
bool yv310_is_qrio(int4 type)
{
    return type >= S310::sdc7 && type <= Y310::qrio_me;
}

} // namespace

DevYv310::DevYv310(uint4 id) : NetlinkDevice(yv310_type_code, id, yv310_row)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    make_ethernet();
    add_port(S310::rs232, "RS232", 50, 1,
             SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 2, 1200, 115200, 115200, false)));
    add_port(S310::sdc7, "QR I/O SDC7", 51, 2, netlink_qrio(this, 3));
    add_port(S310::sdc8, "QR I/O SDC8", 52, 2, netlink_qrio(this, 5));
    add_port(Y310::qrio_me, "QR I/O ME", 100, 2, netlink_qrio(this, 1));
    add_port(Y310::rs485, "RS485", 25, 13,
             SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, 38400, 38400)));
    add_port(S310::tcp_server, "Pelgram/TCP Server", 24, 4, tcp_layer(TcpStackMember::server_role, 20, 6785));
    add_port(S310::tcp_client, "Pelgram/TCP Client", 24, 3, tcp_layer(TcpStackMember::client_role, 1, 6785));
    rs232_server = tcp_layer(TcpStackMember::server_role, 1, 6784);
    add_port(S310::rs232_server, "RS232 Serial Server", 24, 4, rs232_server);
    qrio_server = tcp_layer(TcpStackMember::server_role, 1, 6783);
    add_port(S310::qrio_server, "QR I/O Serial Server", 24, 4, qrio_server);
}

DevYv310::~DevYv310() = default;

void DevYv310::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // Checks room per stack and appends, so the order of the calls below is the order of the
    // offer; out is not cleared first.
    auto take = [&](int4 type) {
        for (const auto& stack : get_stacks())
            if (stack->get_type_id() == type && netlink_has_room(stack.get_rep()))
                out.push_back(stack);
    };
    take(S310::rs232);
    // One QR I/O port: its three modes are offered only together.
    if (netlink_has_room(stack_of(S310::sdc7)) && netlink_has_room(stack_of(S310::sdc8)) &&
        netlink_has_room(stack_of(Y310::qrio_me)))
        for (int4 type : {S310::sdc7, S310::sdc8, Y310::qrio_me})
            take(type);
    for (int4 type : {Y310::rs485, S310::tcp_server, S310::tcp_client, S310::qrio_server, S310::rs232_server})
        take(type);
}

bool DevYv310::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    const int4 a = arriving.get_type_id();
    const int4 b = leaving.get_type_id();
    // Devices on the RS-485 bus share one port, so traffic may leave by the port it arrived on;
    // RS-232 to RS-232 gets no such answer.
    if (a == Y310::rs485 && b == Y310::rs485)
        return true;
    auto one_way = [](int4 from, int4 to) {
        return (from == S310::rs232 && to == S310::rs232_server) || (yv310_is_qrio(from) && to == S310::qrio_server);
    };
    // Asked both ways round, so it does not matter which of the two ports the traffic arrives on.
    return one_way(a, b) || one_way(b, a);
}

} // namespace Tev::Rezevud
