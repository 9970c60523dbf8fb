/*
 * Builds the ports of one datalogger from its type code, then reports which of them can take a new
 * link. The constructor makes each bottom and carrier layer once and hands the same object to the
 * ports that run over it, so "COM1 RS-232" and "PPP/COM1" share com1_member. Permanent ports are
 * looked up by type id through port(), while TCP client ports are made on demand over interfaces
 * the constructor has set up. list_free_stacks draws on both sorts, and the in-use queries read
 * the shared layers. Members for a radio or Wi-Fi stay null on variants without one, so code that
 * reaches them tests the pointer first.
 */
#include "rezevud/models/kv690/dev_kv690.h"

#include "rezevud/framework/gx800_interface.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/ppp_stack_member.h"

#include <ostream>

namespace Tev::Rezevud {

namespace {

namespace K = Kv690Port;


// An encryption key but no security codes, no file devices of its own, no
// relays, type 66 in the server's map.
const DataloggerRow kv690_row{section_kv690, datalogger_accepted_kinds, datalogger_made_kinds,
                              datalogger_proposal_order, false, {}, true, false, true, {}, 66, {}};

} // namespace

// Relies on the radio codes being consecutive: 111 to 114 pass, 115 (cell) does not. A radio
// variant numbered elsewhere would need its own test.
bool is_radio_variant(uint4 type_code)
{
    return type_code >= Kv690Type::jx271 && type_code <= Kv690Type::jx278;
}

// Each code that is_radio_variant accepts has a case, so the constructor never hands 0 to
// RadioNetworkMember. A code added to that range needs a case here as well.
int4 radio_model_code(uint4 type_code)
{
    switch (type_code) {
    case Kv690Type::jx271:
        return 78;
    case Kv690Type::jx272:
        return 79;
    case Kv690Type::jx273:
        return 80;
    case Kv690Type::jx278:
        return 109;
    default:
        return 0;
    }
}

bool is_cell_variant(uint4 type_code)
{
    return type_code == Kv690Type::cell;
}

bool is_wifi_variant(uint4 type_code)
{
    return type_code == Kv690Type::wifi;
}

// Order matters: add_port takes the layer pointers as they stand at the call, so a layer must be
// bound before the first port that names it.
DevKv690::DevKv690(uint4 type_code, uint4 id) : DataloggerHost(type_code, id, kv690_row)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));

    // 96: the device-configuration type the server computer's USB page reads.
    usb_member.bind(new UsbSerialStackMember(this, 1, 1200, 115200, 115200, false, 96));
    add_port(K::usb, "USB", 25, 16, {usb_member, pelgram()});
    rs232_member.bind(new Rs232StackMember(this, 1, 1200, 115200, 115200, false));
    add_port(K::rs232, "RS-232", 52, 1, {rs232_member, pelgram()});
    // One PPP layer serves the RS-232, COM1, COM2 and COM3 ports, so PPP has a single set of
    // settings and link state whichever connector carries it.
    ppp_member.bind(new PPPStackMember(this));
    add_port(K::ppp_rs232, "PPP/RS232", 53, 1, {rs232_member, ppp_member});
    // Made on every variant, not just the one with the built-in modem, because an attached GX800
    // uses this interface too.
    cell_iface = add_interface(SharedPtr<IpInterface>(new Gx800Interface(this, "CELL")));
    cell_member.bind(new Gx800StackMember(this, Gx800StackMember::datalogger_side, this));
    add_port(K::gx_rs232, "GX800/RS-232", 53, 1, {rs232_member, cell_member});
    goes_member.bind(new GoesStackMember(this, GoesStackMember::logger_port));
    add_port(K::goes_rs232, "GOES/RS-232", 52, 1, {rs232_member, goes_member});

    com1_member = current_rs232_layer(this);
    add_port(K::com1, "COM1 RS-232", 54, 1, {com1_member, pelgram()});
    add_port(K::ppp_com1, "PPP/COM1", 55, 1, {com1_member, ppp_member});
    add_port(K::gx_com1, "GX800/COM1", 51, 1, {com1_member, cell_member});
    add_port(K::goes_com1, "GOES/COM1", 53, 1, {com1_member, goes_member});

    com2_member = current_rs232_layer(this);
    add_port(K::com2, "COM2 RS-232", 56, 1, {com2_member, pelgram()});
    add_port(K::ppp_com2, "PPP/COM2", 57, 1, {com2_member, ppp_member});
    // A second bottom layer for the same connector. A link over RS-485 does not show on
    // com2_member, so code asking whether COM2 is taken has to look at both.
    com2_rs485_member = current_rs485_layer(this);
    add_port(K::com2_rs485, "COM2 RS-485", 58, 13, {com2_rs485_member, pelgram()});
    add_port(K::gx_com2, "GX800/COM2", 58, 1, {com2_member, cell_member});
    add_port(K::goes_com2, "GOES/COM2", 53, 1, {com2_member, goes_member});

    com3_member = current_rs232_layer(this);
    add_port(K::com3, "COM3 RS-232", 59, 1, {com3_member, pelgram()});
    add_port(K::ppp_com3, "PPP/COM3", 59, 1, {com3_member, ppp_member});
    com3_rs485_member = current_rs485_layer(this);
    add_port(K::com3_rs485, "COM3 RS-485", 60, 13, {com3_rs485_member, pelgram()});
    add_port(K::gx_com3, "GX800/COM3", 59, 1, {com3_member, cell_member});
    add_port(K::goes_com3, "GOES/COM3", 54, 1, {com3_member, goes_member});

    // Each call makes a new TCP layer, so the PPP and Wi-Fi servers are linked independently. The
    // interface must exist before the call.
    auto server = [this](const SharedPtr<IpInterface>& iface) {
        return SharedPtr<ProtocolStackMember>(
            new TcpStackMember(iface, TcpStackMember::server_role, tcp_server_partners, pelgram_tcp_port, true));
    };
    ppp_iface = add_interface(SharedPtr<IpInterface>(new PPPInterface(this)));
    ppp_server_member = server(ppp_iface);
    add_port(K::ppp_server, "Pelgram/TCP/PPP Server", 26, 6, {ppp_server_member, pelgram()});
    // Without a radio, radio_member stays null and port(K::radio) finds nothing.
    if (is_radio_variant(type_code)) {
        radio_member.bind(new RadioNetworkMember(this, radio_model_code(type_code)));
        add_port(K::radio, "Radio", 25, 7, {radio_member, pelgram()});
    }
    // The interface, the server layer and the port are made together, so one of these pointers
    // being set implies the others.
    if (is_wifi_variant(type_code)) {
        wifi_iface = add_interface(SharedPtr<IpInterface>(new WifiInterface(this, 96, 308, true, false)));
        wifi_server_member = server(wifi_iface);
        add_port(K::wifi_server, "Pelgram/TCP/Wi-fi", 25, 18, {wifi_server_member, pelgram()});
    }
}

// Makes a fresh layer at each call. Ports that share a bottom layer therefore still keep separate
// Pelgram settings.
SharedPtr<ProtocolStackMember> DevKv690::pelgram()
{
    return SharedPtr<ProtocolStackMember>(new MyPelgramMember<DevKv690>(this));
}

// Layers are given from the bottom up: the wire first, then Pelgram or the carrier that runs over
// it.
SharedPtr<ProtocolStack> DevKv690::add_port(int4 type_id, const StrAsc& name, int4 code_a, int4 code_b,
                                            std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
{
    return add_own_port(*this, type_id, name, code_a, code_b, layers);
}

SharedPtr<ProtocolStack> DevKv690::port(int4 type_id) const { return own_port(*this, type_id); }

// The table holds the addresses of the interface members, so it can be built even where wifi_iface
// is null. Pelgram is passed as a function so that the client port gets a layer of its own.
SharedPtr<ProtocolStack> DevKv690::make_model_stack(int4 type_id, int4 id)
{
    // Both cell clients run on the modem's interface.
    const TcpClientPort clients[] = {
        {K::ppp_client, "Pelgram/TCP/PPP Client", 25, 5, &ppp_iface},
        {K::wifi_client, "Pelgram/TCP/Wi-Fi Client", 26, 18, &wifi_iface},
        {K::cell_client, "Pelgram/TCP/Cell Client", 25, 5, &cell_iface},
        {K::builtin_cell_client, "Pelgram/TCP/Built-In Cell Client", 25, 5, &cell_iface},
    };
    return make_client_port(*this, clients, type_id, id, [this] { return pelgram(); });
}

void DevKv690::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    const bool builtin = is_cell_variant(get_type_code());
    // The built-in modem leaves no PPP or GX800 port to offer.
    const SerialCarriers carriers{goes_member.get_rep(), builtin ? nullptr : ppp_member.get_rep(),
                                  builtin ? nullptr : cell_member.get_rep()};
    if (is_free(*usb_member))
        out.push_back(port(K::usb));
    // The four ports come as plain, GOES, PPP, GX800, the last three in the order of the carriers.
    // Keep that order in the calls below too.
    offer_serial(out, *rs232_member, carriers,
                 {port(K::rs232), port(K::goes_rs232), port(K::ppp_rs232), port(K::gx_rs232)});
    offer_serial(out, *com1_member, carriers, {port(K::com1), port(K::goes_com1), port(K::ppp_com1), port(K::gx_com1)});
    // COM2 and COM3 offer both wirings while both layers can take a link.
    const struct {
        const SharedPtr<ProtocolStackMember>& rs232;
        const SharedPtr<ProtocolStackMember>& rs485;
        int4 plain, goes, ppp, gx, bus;
    } coms[] = {
        {com2_member, com2_rs485_member, K::com2, K::goes_com2, K::ppp_com2, K::gx_com2, K::com2_rs485},
        {com3_member, com3_rs485_member, K::com3, K::goes_com3, K::ppp_com3, K::gx_com3, K::com3_rs485},
    };
    for (const auto& com : coms) {
        // One connector cannot be wired both ways at once. If COM2 is linked as RS-485, its
        // RS-232, GOES, PPP and GX800 ports are withheld along with the bus.
        if (!is_free(*com.rs232) || !is_free(*com.rs485))
            continue;
        offer_serial(out, *com.rs232, carriers, {port(com.plain), port(com.goes), port(com.ppp), port(com.gx)});
        out.push_back(port(com.bus));
    }
    // TCP over PPP needs a PPP link beneath it, so neither end is offered until ppp_member has a
    // partner. The server is an existing port and must be free; the client is made anew and needs
    // no such test.
    if (has_partner(ppp_member)) {
        if (is_free(*ppp_server_member))
            out.push_back(port(K::ppp_server));
        out.push_back(make_stack(K::ppp_client));
    }
    if (radio_member && is_free(*radio_member))
        out.push_back(port(K::radio));
    if (wifi_server_member && is_free(*wifi_server_member))
        out.push_back(port(K::wifi_server));
    // Wi-Fi needs no link to a modem first, so having the interface is enough.
    if (wifi_iface)
        out.push_back(make_stack(K::wifi_client));
    if (builtin)
        out.push_back(make_stack(K::builtin_cell_client));
    // Type 21 goes through an attached modem and waits for its link; type 22 above depends on the
    // variant alone.
    if (has_partner(cell_member))
        out.push_back(make_stack(K::cell_client));
}

void DevKv690::get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const
{
    // Names the connector rather than the wiring, so types 4 and 10 both give "COM2". Ports such
    // as PPP/COM2 leave the stream untouched.
    switch (stack.get_type_id()) {
    case K::rs232:
        out << "RS232";
        return;
    case K::com1:
        out << "COM1";
        return;
    case K::com2:
    case K::com2_rs485:
        out << "COM2";
        return;
    case K::com3:
    case K::com3_rs485:
        out << "COM3";
        return;
    default:
        return;
    }
}

bool DevKv690::is_ip_in_use() const
{
    // The interface test also covers wifi_server_member, which is set in the same constructor
    // branch.
    return has_partner(ppp_member) || (wifi_iface && has_partner(wifi_server_member));
}

bool DevKv690::ppp_link_in_use() const
{
    return has_partner(ppp_member);
}

} // namespace Tev::Rezevud
