/*
 * Builds the ports of a KV640 datalogger for its type code, tells which of them can still be
 * linked, and makes its TCP client ports on demand. The constructor creates the layers and
 * interfaces first and then puts ports on top; several ports share one serial, PPP, GOES or GX8xx
 * layer. list_free_stacks therefore asks the layers, not the ports, whether something is free.
 * Layers and interfaces a variant lacks stay null, and the later methods read the variant from
 * that or from the type code.
 */
#include "rezevud/models/kv640/dev_kv640.h"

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

namespace K = Kv640Port;


// No file devices of its own, no relays, type 66 in the server's map.
const DataloggerRow kv640_row{section_kv640, datalogger_accepted_kinds, datalogger_made_kinds,
                              datalogger_proposal_order, false, {}, true, true, true, {}, 66, {}};

// One row for each client port that make_model_stack can make. The codes and the name go to the
// stack, the last column to the TCP layer; it is false only for the built-in cell.
struct Kv640Client {
    int4 type_id;
    const char* name;
    int4 code_a;
    int4 code_b;
    bool tcp_password;
};

const Kv640Client kv640_clients[] = {
    {K::ppp_client, "Pelgram/TCP/PPP Client", 26, 5, true},
    {K::ethernet_client, "Pelgram/TCP/Ethernet Client", 25, 3, true},
    {K::wifi_client, "Pelgram/TCP/Wi-Fi Client", 26, 18, true},
    {K::cell_client, "Pelgram/TCP/CELL Client", 27, 5, true},
    {K::builtin_cell_client, "Pelgram/TCP/Built-in Cell", 28, 5, false},
};

} // namespace

// A range test that relies on the six radio variants having the adjoining codes 82 to 87. Code 84
// passes; 81 and 92, just outside, do not.
bool kv640_has_radio(uint4 type_code)
{
    return type_code >= Kv640Type::kv640_jx271 && type_code <= Kv640Type::kv650_jx273;
}

// The default also catches types without a radio, so 78 does not prove that there is one; the
// constructor asks kv640_has_radio first.
int4 kv640_radio_kind(uint4 type_code)
{
    switch (type_code) {
    case Kv640Type::kv640_jx272:
    case Kv640Type::kv650_jx272:
        return 79;
    case Kv640Type::kv640_jx273:
    case Kv640Type::kv650_jx273:
        return 80;
    default:
        return 78;
    }
}

bool kv640_has_ethernet(uint4 type_code)
{
    switch (type_code) {
    case Kv640Type::kv650:
    case Kv640Type::kv650_jx271:
    case Kv640Type::kv650_jx272:
    case Kv640Type::kv650_jx273:
    case Kv640Type::kv650_wifi:
        return true;
    default:
        return false;
    }
}

bool kv640_has_wifi(uint4 type_code)
{
    return type_code == Kv640Type::kv640_wifi || type_code == Kv640Type::kv650_wifi;
}

bool kv640_has_builtin_cell(uint4 type_code)
{
    return type_code == Kv640Type::kv640_cell || type_code == Kv640Type::kv650_cell;
}

DevKv640::DevKv640(uint4 type_code, uint4 id) : DataloggerHost(type_code, id, kv640_row)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));

    // 69: the device-configuration type the server computer's USB page reads.
    usb_member.bind(new UsbSerialStackMember(this, 1, 1200, 115200, 115200, false, 69));
    add_port(K::usb, "USB", 25, 16, {usb_member, pelgram()});
    // This one layer lies under the plain, PPP, GOES and GX8xx ports of the connector, so a
    // partner on any of them occupies the connector for the others. It has to exist before the
    // first of those ports is added.
    rs232_member.bind(new Rs232StackMember(this, 1, 1200, 115200, 115200, false));
    add_port(K::rs232, "RS-232", 52, 1, {rs232_member, pelgram()});
    // Shared by the RS-232 and the COMC1 port, as are the GOES and GX8xx layers: the device has
    // one of each, whichever connector carries it.
    ppp_member.bind(new PPPStackMember(this));
    add_port(K::ppp_rs232, "PPP/RS-232", 53, 1, {rs232_member, ppp_member});
    goes_member.bind(new GoesStackMember(this, GoesStackMember::logger_port));
    add_port(K::goes_rs232, "GOES/RS-232", 50, 1, {rs232_member, goes_member});
    comc1_member = current_rs232_layer(this);
    add_port(K::comc1, "COMC1 RS-232", 54, 1, {comc1_member, pelgram()});
    add_port(K::ppp_comc1, "PPP/COMC1", 55, 1, {comc1_member, ppp_member});
    add_port(K::goes_comc1, "GOES/COMC1", 54, 1, {comc1_member, goes_member});

    // Makes the TCP server layer for an interface, so the interface must be assigned before this
    // is called.
    auto server = [this](const SharedPtr<IpInterface>& iface) {
        return SharedPtr<ProtocolStackMember>(
            new TcpStackMember(iface, TcpStackMember::server_role, tcp_server_partners, pelgram_tcp_port, true));
    };
    ppp_iface = add_interface(SharedPtr<IpInterface>(new PPPInterface(this)));
    ppp_server_member = server(ppp_iface);
    add_port(K::ppp_server, "Pelgram/TCP/PPP Server", 26, 6, {ppp_server_member, pelgram()});
    // On other variants radio_member stays null, which list_free_stacks tests before using it.
    if (kv640_has_radio(type_code)) {
        radio_member.bind(new RadioNetworkMember(this, kv640_radio_kind(type_code)));
        add_port(K::radio, "Radio", 25, 7, {radio_member, pelgram()});
    }
    if (kv640_has_ethernet(type_code)) {
        ethernet_iface = add_interface("Ethernet");
        ethernet_server_member = server(ethernet_iface);
        add_port(K::ethernet_server, "Pelgram/TCP/Ethernet Server", 25, 4, {ethernet_server_member, pelgram()});
    }
    if (kv640_has_wifi(type_code)) {
        wifi_iface = add_interface(SharedPtr<IpInterface>(new WifiInterface(this, 69, 308, true, false)));
        wifi_server_member = server(wifi_iface);
        add_port(K::wifi_server, "Pelgram/TCP/Wi-Fi", 25, 18, {wifi_server_member, pelgram()});
    }
    cell_iface = add_interface(SharedPtr<IpInterface>(new Gx800Interface(this, "CELL")));
    cell_member.bind(new Gx800StackMember(this, Gx800StackMember::datalogger_side, this));
    add_port(K::gx_rs232, "GX8xx/RS-232", 25, 1, {rs232_member, cell_member});
    add_port(K::gx_comc1, "GX8xx/COMC1", 26, 1, {comc1_member, cell_member});
}

// Returns a new layer on each call, so every port has its own Pelgram layer even where the layer
// below is shared.
SharedPtr<ProtocolStackMember> DevKv640::pelgram()
{
    return SharedPtr<ProtocolStackMember>(new MyPelgramMember<DevKv640>(this));
}

SharedPtr<ProtocolStack> DevKv640::add_port(int4 type_id, const StrAsc& name, int4 code_a, int4 code_b,
                                            std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
{
    return add_own_port(*this, type_id, name, code_a, code_b, layers);
}

SharedPtr<ProtocolStack> DevKv640::port(int4 type_id) const { return own_port(*this, type_id); }

const ProtocolStackMember& DevKv640::bottom(int4 type_id) const { return own_port_bottom(*this, type_id); }

// Looks the type up in the client table and builds a new stack on each call; a type that is not in
// the table gives null.
SharedPtr<ProtocolStack> DevKv640::make_model_stack(int4 type_id, int4 id)
{
    for (const Kv640Client& client : kv640_clients) {
        if (client.type_id != type_id)
            continue;
        // Both cell clients, types 15 and 17, fall through to the "CELL" interface.
        const SharedPtr<IpInterface>& iface = type_id == K::ppp_client        ? ppp_iface
                                              : type_id == K::ethernet_client ? ethernet_iface
                                              : type_id == K::wifi_client     ? wifi_iface
                                                                              : cell_iface;
        if (type_id == K::wifi_client && !iface)
            return {};
        // An Ethernet client on a variant without Ethernet fails in the layer.
        SharedPtr<ProtocolStack> stack(new ProtocolStack(type_id, id, this, client.name, client.code_a, client.code_b,
                                                         port_interval, port_interval));
        // Layers are added from the bottom up: TCP first, then Pelgram.
        stack->add_member(SharedPtr<ProtocolStackMember>(
            new TcpStackMember(iface, TcpStackMember::client_role, 1, pelgram_tcp_port, client.tcp_password)));
        stack->add_member(pelgram());
        stack->set_transient(true);
        return stack;
    }
    return {};
}

void DevKv640::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    const bool builtin = kv640_has_builtin_cell(get_type_code());
    // The built-in modem leaves no PPP or GX8xx port to offer.
    const SerialCarriers carriers{goes_member.get_rep(), builtin ? nullptr : ppp_member.get_rep(),
                                  builtin ? nullptr : cell_member.get_rep()};
    offer_serial(out, *rs232_member, carriers,
                 {port(K::rs232), port(K::goes_rs232), port(K::ppp_rs232), port(K::gx_rs232)});
    if (is_free(*usb_member))
        out.push_back(port(K::usb));
    offer_serial(out, *comc1_member, carriers,
                 {port(K::comc1), port(K::goes_comc1), port(K::ppp_comc1), port(K::gx_comc1)});
    // The cell client needs a modem to run through, so it appears only once one of the two GX8xx
    // ports is linked. With the built-in modem there is nothing to wait for, and its client is
    // always offered.
    if (!builtin && has_partner(*cell_member))
        out.push_back(make_stack(K::cell_client));
    if (builtin)
        out.push_back(make_stack(K::builtin_cell_client));
    // TCP over PPP makes sense only on a linked PPP port. The server port can be taken, so it is
    // checked; the client is a new stack each time and stays on offer.
    if (!builtin && has_partner(*ppp_member)) {
        if (is_free(*ppp_server_member))
            out.push_back(port(K::ppp_server));
        out.push_back(make_stack(K::ppp_client));
    }
    if (radio_member && is_free(*radio_member))
        out.push_back(port(K::radio));
    if (ethernet_iface) {
        if (is_free(*ethernet_server_member))
            out.push_back(port(K::ethernet_server));
        out.push_back(make_stack(K::ethernet_client));
    }
    if (wifi_server_member && is_free(*wifi_server_member))
        out.push_back(port(K::wifi_server));
    if (wifi_iface)
        out.push_back(make_stack(K::wifi_client));
}

void DevKv640::get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const
{
    switch (stack.get_type_id()) {
    case K::rs232:
        out << "RS232";
        return;
    case K::comc1:
        out << "COM1";
        return;
    default:
        return;
    }
}

// Looks at the PPP layer and the server layers only. A client port from make_model_stack has a TCP
// layer of its own, so an Ethernet or Wi-Fi client link alone does not count.
bool DevKv640::is_ip_in_use() const
{
    return has_partner(*ppp_member) || has_partner(ethernet_server_member) ||
           (wifi_iface && has_partner(wifi_server_member));
}

bool DevKv640::ppp_link_in_use() const
{
    return has_partner(*ppp_member);
}

} // namespace Tev::Rezevud
