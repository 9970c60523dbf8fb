/*
 * Builds the ports of a TORVEX 7 or TORVEX 12 from tables and works out which of them can take a
 * new link. The constructor fills a list of protocol layers, indexed by the names in L, and
 * add_port_rows makes the ports of torvex7_ports from it. Ports that name the same layer share one
 * object, so the questions about free ports and links in use are put to layers rather than to
 * single ports. Client ports stand in no row of that table; make_model_stack makes them on demand.
 * The tables are shared by all devices, while the layers are made anew for each one.
 */
#include "rezevud/models/torvex7/dev_torvex7.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/ppp_stack_member.h"

#include <array>
#include <mutex>
#include <ostream>
#include <utility>
#include <vector>

namespace Tev::Rezevud {

namespace {

namespace T = Torvex7Port;

// The number that starts a row is the text's id, and torvex7_link_check refers to 9, 10 and 11 by
// it. Text 9 takes a cable's name at its %s. The row of 0 and nulls ends the table, so new texts
// go above it.
const LocalStringLoader::EnglishRow torvex7_texts[] = {
    {9, "A special cable, %s, is required to use the RS-232 port.", nullptr},
    {10, "Part DC-4509M CPI/RS-232 Data Cable, RJ45 to DB9 Male", nullptr},
    {11, "Part DC-4509F CPI/RS-232 Data Cable, RJ45 to DB9 Female", nullptr},
    {12, "an unknown server address", nullptr},
    {0, nullptr, nullptr},
};

// The places of the layers in the constructor's list.
namespace L {
// Each name is an index into the constructor's layers, and count, being last, is their number: 47
// places, 0 to 46. A new layer goes before count and must be filled in the constructor before
// add_port_rows, or its place holds an empty pointer.
enum : std::size_t {
    usb, usb_pelgram, me, me_pelgram, ppp, goes, cell,
    sdc7, sdc7_pelgram, sdc8, sdc8_pelgram, sdc10, sdc10_pelgram, sdc11, sdc11_pelgram,
    bridge1, bridge2, rs232a, rs232a_pelgram, rs232b, rs232b_pelgram,
    comc1, comc1_pelgram, comc3, comc3_pelgram, comc5, comc5_pelgram, comc7, comc7_pelgram,
    comc1_rs485, comc1_rs485_pelgram, comc3_rs485, comc3_rs485_pelgram,
    comc5_rs485, comc5_rs485_pelgram, comc7_rs485, comc7_rs485_pelgram,
    ethernet_tcp, ethernet_pelgram, ppp_tcp, ppp_pelgram, wifi_tcp, wifi_pelgram,
    bridge1_tcp, bridge1_pelgram, bridge2_tcp, bridge2_pelgram,
    count
};
} // namespace L

// The braces at the end of a row name its layers from the connector up. Repeating a place shares
// the layer: rs232a, ppp_rs232a, goes_rs232a and gx_rs232a all begin with L::rs232a, and the rows
// from ppp_me to ppp_comc7 all end in the single L::ppp.
const PortRow torvex7_ports[] = {
    {T::usb, "USB", 25, 16, {L::usb, L::usb_pelgram}},
    {T::me, "QR I/O ME", 55, 2, {L::me, L::me_pelgram}},
    {T::ppp_me, "PPP/ME", 55, 2, {L::me, L::ppp}},
    {T::sdc7, "SDC7", 50, 2, {L::sdc7, L::sdc7_pelgram}},
    {T::ppp_sdc7, "PPP/SDC7", 50, 2, {L::sdc7, L::ppp}},
    {T::goes_sdc7, "GOES/SDC7", 50, 2, {L::sdc7, L::goes}},
    {T::sdc8, "SDC8", 51, 2, {L::sdc8, L::sdc8_pelgram}},
    {T::ppp_sdc8, "PPP/SDC8", 51, 2, {L::sdc8, L::ppp}},
    {T::goes_sdc8, "GOES/SDC8", 51, 2, {L::sdc8, L::goes}},
    {T::sdc10, "SDC10", 52, 2, {L::sdc10, L::sdc10_pelgram}},
    {T::ppp_sdc10, "PPP/SDC10", 53, 2, {L::sdc10, L::ppp}},
    {T::goes_sdc10, "GOES/SDC10", 52, 2, {L::sdc10, L::goes}},
    {T::sdc11, "SDC11", 53, 2, {L::sdc11, L::sdc11_pelgram}},
    {T::ppp_sdc11, "PPP/SDC11", 54, 2, {L::sdc11, L::ppp}},
    {T::goes_sdc11, "GOES/SDC11", 53, 2, {L::sdc11, L::goes}},
    {T::bridge1, "QR I/O Bridge #1", 25, 2, {L::bridge1}},
    {T::bridge2, "QR I/O Bridge #2", 25, 2, {L::bridge2}},
    {T::rs232a, "CPI RS-232A", 52, 1, {L::rs232a, L::rs232a_pelgram}},
    {T::ppp_rs232a, "PPP/CPI RS-232A", 53, 1, {L::rs232a, L::ppp}},
    {T::goes_rs232a, "GOES/RS-232A", 52, 1, {L::rs232a, L::goes}},
    {T::rs232b, "CPI RS-232B", 54, 1, {L::rs232b, L::rs232b_pelgram}},
    {T::ppp_rs232b, "PPP/CPI RS-232B", 55, 1, {L::rs232b, L::ppp}},
    {T::goes_rs232b, "GOES/RS-232B", 54, 1, {L::rs232b, L::goes}},
    {T::comc1, "COMC1 RS-232", 56, 1, {L::comc1, L::comc1_pelgram}},
    {T::ppp_comc1, "PPP/COMC1", 57, 1, {L::comc1, L::ppp}},
    {T::goes_comc1, "GOES/COMC1 RS-232", 56, 1, {L::comc1, L::goes}},
    {T::comc3, "COMC3 RS-232", 54, 1, {L::comc3, L::comc3_pelgram}},
    {T::ppp_comc3, "PPP/COMC3", 56, 1, {L::comc3, L::ppp}},
    {T::goes_comc3, "GOES/COMC3 RS-232", 54, 1, {L::comc3, L::goes}},
    {T::comc5, "COMC5 RS-232", 57, 1, {L::comc5, L::comc5_pelgram}},
    {T::ppp_comc5, "PPP/COMC5", 58, 1, {L::comc5, L::ppp}},
    {T::goes_comc5, "GOES/COMC5 RS-232", 57, 1, {L::comc5, L::goes}},
    {T::comc7, "COMC7 RS-232", 58, 1, {L::comc7, L::comc7_pelgram}},
    {T::ppp_comc7, "PPP/COMC7", 59, 1, {L::comc7, L::ppp}},
    {T::goes_comc7, "GOES/COMC7 RS-232", 58, 1, {L::comc7, L::goes}},
    {T::comc1_rs485, "COMC1 RS-485", 60, 13, {L::comc1_rs485, L::comc1_rs485_pelgram}},
    {T::comc3_rs485, "COMC3 RS-485", 61, 13, {L::comc3_rs485, L::comc3_rs485_pelgram}},
    {T::comc5_rs485, "COMC5 RS-485", 62, 13, {L::comc5_rs485, L::comc5_rs485_pelgram}},
    {T::comc7_rs485, "COMC7 RS-485", 63, 13, {L::comc7_rs485, L::comc7_rs485_pelgram}},
    {T::ethernet_server, "Pelgram/TCP/Ethernet Server", 25, 4, {L::ethernet_tcp, L::ethernet_pelgram}},
    {T::ppp_server, "Pelgram/TCP/PPP Server", 26, 6, {L::ppp_tcp, L::ppp_pelgram}},
    {T::wifi_server, "Pelgram/TCP/Wifi", 25, 18, {L::wifi_tcp, L::wifi_pelgram}},
    {T::bridge1_server, "Pelgram/TCP/QR I/O Bridge #1 Server", 25, 2, {L::bridge1_tcp, L::bridge1_pelgram}},
    {T::bridge2_server, "Pelgram/TCP/QR I/O Bridge #2 Server", 25, 2, {L::bridge2_tcp, L::bridge2_pelgram}},
    {T::gx_sdc8, "GX8xx/QR I/O SDC8", 50, 2, {L::sdc8, L::cell}},
    {T::gx_rs232a, "GX8xx/RS-232A", 51, 1, {L::rs232a, L::cell}},
    {T::gx_rs232b, "GX8xx/RS-232B", 52, 1, {L::rs232b, L::cell}},
    {T::gx_comc1, "GX8xx/COMC1 RS-232", 53, 1, {L::comc1, L::cell}},
    {T::gx_comc3, "GX8xx/COMC3 RS-232", 54, 1, {L::comc3, L::cell}},
    {T::gx_comc5, "GX8xx/COMC5 RS-232", 55, 1, {L::comc5, L::cell}},
    {T::gx_comc7, "GX8xx/COMC7 RS-232", 56, 1, {L::comc7, L::cell}},
};

// The serial rows offered for a new link: main, GOES, PPP and GX8xx ports.
const std::array<int4, 4> torvex7_offered_rs232[] = {
    {T::rs232a, T::goes_rs232a, T::ppp_rs232a, T::gx_rs232a},
    {T::rs232b, T::goes_rs232b, T::ppp_rs232b, T::gx_rs232b},
};
// A 0 stands for a port the connector does not have, which cannot clash with a real one because
// port types begin at 1. Of the SDC addresses only SDC8 has a GX8xx port.
const std::array<int4, 4> torvex7_offered_sdcs[] = {
    {T::sdc7, T::goes_sdc7, T::ppp_sdc7, 0},
    {T::sdc8, T::goes_sdc8, T::ppp_sdc8, T::gx_sdc8},
    {T::sdc10, T::goes_sdc10, T::ppp_sdc10, 0},
    {T::sdc11, T::goes_sdc11, T::ppp_sdc11, 0},
};
const std::array<int4, 4> torvex7_offered_me[] = {{T::me, 0, T::ppp_me, 0}};

const char* const torvex7_file_devices[] = {"CPU", "USR", "SSD", "CRD"};
// Devices on one RS-485 bus hear each other through the same port.
const std::pair<int4, int4> torvex7_relays[] = {
    {T::comc1_rs485, T::comc1_rs485},
    {T::comc3_rs485, T::comc3_rs485},
    {T::comc5_rs485, T::comc5_rs485},
    {T::comc7_rs485, T::comc7_rs485},
};

// A device found in the map gives the branch it was asked under.
const DataloggerRow torvex7_row{section_torvex7, datalogger_accepted_kinds, datalogger_made_kinds,
                                datalogger_proposal_order, false, torvex7_file_devices, true, true, true,
                                torvex7_relays, 71, BranchPorts::every_port()};
// Differs from torvex7_row only in the server's device type, 73 instead of 71. torvex7_map_type
// returns the same two numbers, so a change belongs in both places.
const DataloggerRow torvex12_row{section_torvex7, datalogger_accepted_kinds, datalogger_made_kinds,
                                 datalogger_proposal_order, false, torvex7_file_devices, true, true, true,
                                 torvex7_relays, 73, BranchPorts::every_port()};

// The ports whose links need the cable note, and the client ports, which
// need no check.
const int4 torvex7_cable_ports[] = {T::rs232a, T::rs232b, T::ppp_rs232a, T::ppp_rs232b, T::gx_rs232a, T::gx_rs232b};
const int4 torvex7_quiet_ports[] = {
    T::ethernet_client, T::ppp_client, T::bridge1_client, T::bridge2_client, T::wifi_client,
};
// The numbers are ids in torvex7_texts: 9 is the sentence, 10 the male cable and 11 the female
// one. A partner role of 1 therefore leads to text 9 with text 10 put in.
const CableLinkCheck torvex7_link_check{torvex7_cable_ports, torvex7_quiet_ports, 9, 10, 11};

// The connector names of the serial ports in the device's settings.
const SettingPortName torvex7_setting_port_names[] = {
    {T::sdc7, "COMSDC7"}, {T::sdc8, "COMSDC8"}, {T::sdc10, "COMSDC10"}, {T::sdc11, "COMSDC11"}, {T::comc1, "COMC1"},
    {T::comc1_rs485, "COMC1"}, {T::comc3, "COMC3"}, {T::comc3_rs485, "COMC3"}, {T::comc5, "COMC5"},
    {T::comc5_rs485, "COMC5"}, {T::comc7, "COMC7"}, {T::comc7_rs485, "COMC7"}
};

// Adds the texts before looking the section up, so they are present whichever caller comes first;
// torvex7_cable_note can be called before any device exists.
const LocalStringLoader& torvex7_section()
{
    add_torvex7_texts();
    return *find_device_text_section(section_torvex7);
}

// Takes the function torvex7_section and not its result, so the section can be looked up when a
// text is needed instead of while static objects are still being built.
const CurrentLoggerLinks torvex7_links{torvex7_section, torvex7_link_check, torvex7_setting_port_names};

// Its Pelgram/TCP clients; the GX800 modem's is named its own way.
const CurrentLoggerClients torvex7_clients{
    T::ethernet_client, T::ppp_client, T::wifi_client, T::bridge1_client, T::bridge2_client, T::gx800_client,
    "Pelgram/TCP/GX8xx"};

} // namespace

// Tests for the one code 99, so 99 gives 76 and any other code, not just 100, gives 94. The
// constructor chooses its row by the same test.
uint2 torvex7_config_type(uint4 type_code)
{
    return type_code == Torvex7Type::torvex7 ? 76 : 94;
}

uint4 torvex7_map_type(uint4 type_code)
{
    return type_code == Torvex7Type::torvex7 ? 71 : 73;
}

// The flag is shared by all devices and threads. A caller that arrives during the first run waits
// until the texts are in, and if that run throws, the next call tries again.
void add_torvex7_texts()
{
    static std::once_flag added;
    std::call_once(added, [] { add_device_texts(section_torvex7, torvex7_texts); });
}

StrAsc torvex7_cable_note(int4 partner_role)
{
    return cable_note_for_role(torvex7_section(), torvex7_link_check, partner_role);
}

DevTorvex7::DevTorvex7(uint4 type_code, uint4 id)
    : CurrentLoggerHost(type_code, id, type_code == Torvex7Type::torvex7 ? torvex7_row : torvex12_row,
                        torvex7_links)
{
    add_torvex7_texts();

    std::vector<SharedPtr<ProtocolStackMember>> layers(L::count);
    // Makes the TCP server layer for one interface. The interface is passed in, so it has to be
    // created before its server.
    auto server = [](const SharedPtr<IpInterface>& iface) {
        return SharedPtr<ProtocolStackMember>(
            new TcpStackMember(iface, TcpStackMember::server_role, tcp_server_partners, pelgram_tcp_port, true));
    };
    layers[L::usb].bind(new UsbSerialStackMember(this, 1, 1200, 115200, 115200, false, torvex7_config_type(type_code)));
    // Kept as members as well as in layers, both pointing to the same object. That is why
    // has_partner(*ppp_member) later answers for the PPP ports of every connector at once.
    ppp_member.bind(new PPPStackMember(this));
    goes_member.bind(new GoesStackMember(this, GoesStackMember::logger_port));
    layers[L::ppp] = ppp_member;
    layers[L::goes] = goes_member;
    // Each pair ties a layer's place to the mode number of that connector. No two connectors here
    // have the same mode, so a pair has to be changed as a whole.
    for (auto [place, mode] : {std::pair{L::me, 0}, std::pair{L::sdc7, 2}, std::pair{L::sdc8, 4},
                               std::pair{L::sdc10, 9}, std::pair{L::sdc11, 11}, std::pair{L::bridge1, 19},
                               std::pair{L::bridge2, 21}})
        layers[place] = current_qrio_layer(this, mode);
    for (std::size_t place : {L::rs232a, L::rs232b, L::comc1, L::comc3, L::comc5, L::comc7})
        layers[place] = current_rs232_layer(this);
    // The RS-485 layer of a COMC terminal is a separate object from its RS-232 layer, although
    // both use the same terminals. Neither layer shows a link on the other, so list_free_stacks
    // hands both to offer_pair.
    for (std::size_t place : {L::comc1_rs485, L::comc3_rs485, L::comc5_rs485, L::comc7_rs485})
        layers[place] = current_rs485_layer(this);

    ethernet_iface = add_interface("Ethernet");
    ppp_iface = add_interface(SharedPtr<IpInterface>(new PPPInterface(this)));
    wifi_iface = add_interface(SharedPtr<IpInterface>(new WifiInterface(this, 76, 268, true, false)));
    bridge1_iface = add_interface("QR I/O Bridge #1");
    bridge2_iface = add_interface("QR I/O Bridge #2");
    // This interface gets no TCP server layer, unlike the five before it; the GX800 side offers
    // only a client port.
    cell_iface = add_interface(SharedPtr<IpInterface>(new Gx800Interface(this, "GX800")));
    ethernet_server_member = layers[L::ethernet_tcp] = server(ethernet_iface);
    ppp_server_member = layers[L::ppp_tcp] = server(ppp_iface);
    wifi_server_member = layers[L::wifi_tcp] = server(wifi_iface);
    bridge1_server_member = layers[L::bridge1_tcp] = server(bridge1_iface);
    bridge2_server_member = layers[L::bridge2_tcp] = server(bridge2_iface);
    cell_member.bind(new Gx800StackMember(this, Gx800StackMember::datalogger_side, this));
    layers[L::cell] = cell_member;
    // Pelgram layers are made by one call for each port, in contrast to the PPP, GOES and GX800
    // layers, which the device has once.
    for (std::size_t place :
         {L::usb_pelgram, L::me_pelgram, L::sdc7_pelgram, L::sdc8_pelgram, L::sdc10_pelgram, L::sdc11_pelgram,
          L::rs232a_pelgram, L::rs232b_pelgram, L::comc1_pelgram, L::comc3_pelgram, L::comc5_pelgram,
          L::comc7_pelgram, L::comc1_rs485_pelgram, L::comc3_rs485_pelgram, L::comc5_rs485_pelgram,
          L::comc7_rs485_pelgram, L::ethernet_pelgram, L::ppp_pelgram, L::wifi_pelgram, L::bridge1_pelgram,
          L::bridge2_pelgram})
        layers[place] = pelgram();
    // Comes last because the rows pick their layers by index, so every place they name must be
    // filled by now.
    add_port_rows(*this, torvex7_ports, layers);
}

// The interface is stored as a plain IpInterface, so it is cast back here. A null pointer or an
// interface of another class both end in the exception, and the caller never gets a null
// reference.
const WifiInterface& DevTorvex7::wifi() const
{
    const auto* wifi = dynamic_cast<const WifiInterface*>(wifi_iface.get_rep());
    if (wifi == nullptr)
        throw SharedPtrException<WifiInterface>();
    return *wifi;
}

SharedPtr<ProtocolStack> DevTorvex7::make_model_stack(int4 type_id, int4 id)
{
    return make_client(type_id, id, torvex7_clients);
}

// Ports come out in a fixed order: RS-232 connectors, USB, SDC addresses, ME, bridges, COMC
// terminals, then TCP/IP. USB and the bridges are offered while their bottom layer is free; TCP/IP
// ports over PPP, the GX800 or a bridge need the opposite, a layer below that is already linked.
void DevTorvex7::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    const SerialCarriers carriers{goes_member.get_rep(), ppp_member.get_rep(), cell_member.get_rep()};
    // For the ME connector, which has no GOES port, as the 0 in torvex7_offered_me also says.
    const SerialCarriers without_goes{nullptr, ppp_member.get_rep(), cell_member.get_rep()};

    offer_serial_rows(out, *this, carriers, torvex7_offered_rs232);
    if (is_free(bottom(T::usb)))
        out.push_back(port(T::usb));
    offer_serial_rows(out, *this, carriers, torvex7_offered_sdcs);
    offer_serial_rows(out, *this, without_goes, torvex7_offered_me);
    for (int4 bridge : {T::bridge1, T::bridge2})
        if (is_free(bottom(bridge)))
            out.push_back(port(bridge));
    // Columns are the plain RS-232, GOES, PPP, GX8xx and RS-485 ports. The loop reads them by
    // position: 0 and 4 give the two bottom layers, 0 to 3 the RS-232 choices, and 4 the RS-485
    // one.
    const int4 comcs[][5] = {
        {T::comc1, T::goes_comc1, T::ppp_comc1, T::gx_comc1, T::comc1_rs485},
        {T::comc3, T::goes_comc3, T::ppp_comc3, T::gx_comc3, T::comc3_rs485},
        {T::comc5, T::goes_comc5, T::ppp_comc5, T::gx_comc5, T::comc5_rs485},
        {T::comc7, T::goes_comc7, T::ppp_comc7, T::gx_comc7, T::comc7_rs485},
    };
    for (const auto& comc : comcs)
        offer_pair(out, bottom(comc[0]), bottom(comc[4]), carriers,
                   {port(comc[0]), port(comc[1]), port(comc[2]), port(comc[3])}, port(comc[4]));

    offer_tcp_ports(out, *this, *ethernet_server_member, T::ethernet_server, T::ethernet_client);
    // Without a PPP link there is no network beneath these ports, so neither the server nor a
    // client is offered.
    if (has_partner(*ppp_member))
        offer_tcp_ports(out, *this, *ppp_server_member, T::ppp_server, T::ppp_client);
    if (has_partner(*cell_member))
        out.push_back(make_stack(T::gx800_client));
    offer_tcp_ports(out, *this, *wifi_server_member, T::wifi_server, T::wifi_client);
    if (has_partner(bottom(T::bridge1)))
        offer_tcp_ports(out, *this, *bridge1_server_member, T::bridge1_server, T::bridge1_client);
    if (has_partner(bottom(T::bridge2)))
        offer_tcp_ports(out, *this, *bridge2_server_member, T::bridge2_server, T::bridge2_client);
}

// Relies on the six port types being consecutive, from rs232a (41) to gx_rs232b (46), and on
// torvex7_cable_ports listing the same six. A type of 47 or more, such as goes_rs232a (57), gives
// false.
bool DevTorvex7::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    (void)partner;
    const int4 type = own.get_type_id();
    return type >= T::rs232a && type <= T::gx_rs232b;
}

// Ethernet and Wi-Fi have no lower layer here that takes a link, so their server layers are asked;
// for the bridges, PPP and the GX800 the carrying layer is asked, which also counts a link with no
// TCP/IP port in use above it.
bool DevTorvex7::is_ip_in_use() const
{
    return has_partner(*ethernet_server_member) || has_partner(bottom(T::bridge1)) ||
           has_partner(bottom(T::bridge2)) || has_partner(*ppp_member) || has_partner(*cell_member) ||
           has_partner(*wifi_server_member);
}

bool DevTorvex7::ppp_link_in_use() const
{
    return has_partner(*ppp_member);
}

} // namespace Tev::Rezevud
