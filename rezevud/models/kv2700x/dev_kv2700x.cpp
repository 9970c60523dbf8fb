/*
 * Lays out the datalogger's ports from constant tables and decides from their links which ports
 * can still be offered. The constructor makes one layer for each connector wiring and puts the
 * same object into the plain, PPP, GOES and GX8xx ports that use it, so a link on one of them is
 * seen by the others. list_free_stacks and the checks of IP use read those shared layers instead
 * of keeping a state of their own. Stored links pass through find_stored_stack, which sends the
 * ports that once shared a type to their present ones.
 */
#include "rezevud/models/kv2700x/dev_kv2700x.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/port_table.h"

#include <array>
#include <mutex>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace Tev::Rezevud {

namespace {

namespace K = Kv2700xPort;

// The link check refers to rows 8 to 10 by number: row 8 is the sentence, and the cable named in
// row 9 or 10 takes the place of its %s.
const LocalStringLoader::EnglishRow kv2700x_texts[] = {
    {8, "A special cable, %s, is required to use the RS-232 port.", nullptr},
    {9, "DC-4509M CPI/RS-232 data cable (RJ45 to DB9 male)", nullptr},
    {10, "DC-4509F CPI/RS-232 data cable (RJ45 to DB9 female)", nullptr},
    {14, "an unknown server address", nullptr},
    {0, nullptr, nullptr},
};

// Devices on one RS-485 bus hear each other through the same port.
const std::pair<int4, int4> kv2700x_relays[] = {
    {K::comc5_rs485, K::comc5_rs485},
    {K::comc7_rs485, K::comc7_rs485},
};
// The section numbers the file-send texts 2, 3, 4, 6 and 7 (8 to 10 are
// the cable note's).
const DataloggerRow kv2700x_row{section_kv2700x,
                                datalogger_accepted_kinds,
                                datalogger_made_kinds,
                                datalogger_proposal_order,
                                false,
                                datalogger_file_devices,
                                true,
                                true,
                                true,
                                kv2700x_relays,
                                67,
                                // A device found in the map gives the branch it was asked under.
                                BranchPorts::every_port(),
                                {2, 3, 4, 6, 7}};

// The QR I/O modes of the SDC connectors, in the order of their rows.
const int4 kv2700x_sdc_modes[] = {2, 4, 9, 11};
// One row for each connector, joining its plain, PPP and GOES ports. The rows must stay in step
// with the modes above, which are matched to them by position.
const ConnectorPorts kv2700x_sdcs[] = {
    {2, K::sdc7, "SDC7", 50, K::ppp_sdc7, "PPP/SDC7", 50, 2, K::goes_sdc7, "GOES/SDC7", 50},
    {2, K::sdc8, "SDC8", 51, K::ppp_sdc8, "PPP/SDC8", 51, 2, K::goes_sdc8, "GOES/SDC8", 51},
    {2, K::sdc10, "SDC10", 52, K::ppp_sdc10, "PPP/SDC10", 53, 2, K::goes_sdc10, "GOES/SDC10", 53},
    {2, K::sdc11, "SDC11", 53, K::ppp_sdc11, "PPP/SDC11", 54, 2, K::goes_sdc11, "GOES/SDC11", 54},
};
const ConnectorPorts kv2700x_cpi = {1, K::cpi, "CPI RS-232", 52, K::ppp_cpi, "PPP/CPI RS-232", 53, 1,
                                    K::goes_cpi, "GOES/RS-232", 50};
// The ports the model opens with, and how a new link is offered them.
const CurrentLoggerFront kv2700x_front{
    K::usb, 78, K::me, K::ppp_me, kv2700x_sdcs, kv2700x_sdc_modes, K::bridge1, K::bridge2, kv2700x_cpi,
    K::gx_sdc8, K::gx_cpi};

// Their PPP ports are never offered.
const std::array<int4, 4> kv2700x_offered_comcs[] = {
    {K::comc1, K::goes_comc1, 0, K::gx_comc1},
    {K::comc3, K::goes_comc3, 0, K::gx_comc3},
};
// The constructor takes the first two rows together and COMC5 by its index 2, so moving or
// inserting a row changes which connector gets the special treatment.
const ConnectorPorts kv2700x_comcs[] = {
    {1, K::comc1, "COMC1 RS-232", 54, K::ppp_comc1, "PPP/COMC1", 55, 1, K::goes_comc1, "GOES/COMC1", 51},
    {1, K::comc3, "COMC3 RS-232", 54, K::ppp_comc3, "PPP/COMC3", 56, 1, K::goes_comc3, "GOES/COMC3", 53},
    {1, K::comc5, "COMC5 RS-232", 55, K::ppp_comc5, "PPP/COMC5", 57, 1, K::goes_comc5, "GOES/COMC5", 54},
};

// Ports of older plans that shared the type and id of another port: the
// type, the name they were saved under, and their own type now.
struct Kv2700xOldPort {
    int4 old_type;
    const char* name;
    int4 type;
};

// The name tells the two ports apart: type 31 saved as "PPP/SDC11" becomes type 32, while 31 saved
// as "PPP/SDC10" matches no row and keeps its type.
const Kv2700xOldPort kv2700x_old_ports[] = {
    {K::ppp_sdc10, "PPP/SDC11", K::ppp_sdc11},
    {K::goes_sdc7, "GOES/SDC8", K::goes_sdc8},
    {K::goes_comc3, "GOES/COMC5", K::goes_comc5},
};

// The ports whose links need the cable note, and the client ports, which
// need no check.
const int4 kv2700x_cable_ports[] = {K::cpi, K::ppp_cpi, K::gx_cpi};
const int4 kv2700x_quiet_ports[] = {
    K::ethernet_client, K::ppp_client, K::bridge1_client, K::bridge2_client, K::gx800_client,
};
const CableLinkCheck kv2700x_link_check{kv2700x_cable_ports, kv2700x_quiet_ports, 8, 9, 10};

// The connector names of the serial ports in the device's settings.
const SettingPortName kv2700x_setting_port_names[] = {
    {K::sdc7, "COMSDC7"}, {K::sdc8, "COMSDC8"}, {K::sdc10, "COMSDC10"}, {K::sdc11, "COMSDC11"}, {K::comc1, "COMC1"},
    {K::comc3, "COMC3"}, {K::comc5, "COMC5"}, {K::comc5_rs485, "COMC5"}, {K::comc7, "COMC7"}, {K::comc7_rs485, "COMC7"}
};

// Adds the texts before the lookup, because the cable note can be asked for before a device of
// this model has been made.
const LocalStringLoader& kv2700x_section()
{
    add_kv2700x_texts();
    return *find_device_text_section(section_kv2700x);
}

// Takes the section's function, not its result, so building this constant does not look the
// section up.
const CurrentLoggerLinks kv2700x_links{kv2700x_section, kv2700x_link_check, kv2700x_setting_port_names};

// Its Pelgram/TCP clients (no Wi-Fi); the GX800 modem's is named its own way.
const CurrentLoggerClients kv2700x_clients{
    K::ethernet_client, K::ppp_client, 0, K::bridge1_client, K::bridge2_client, K::gx800_client,
    "Pelgram/TCP/GX800 Series Client"};

} // namespace

void add_kv2700x_texts()
{
    static std::once_flag added;
    // Later calls do nothing, and a thread arriving during the first waits for it to finish. If
    // adding throws, the next call tries again.
    std::call_once(added, [] { add_device_texts(section_kv2700x, kv2700x_texts); });
}

StrAsc kv2700x_cable_note(int4 partner_role)
{
    return cable_note_for_role(kv2700x_section(), kv2700x_link_check, partner_role);
}

DevKv2700x::DevKv2700x(uint4 type_code, uint4 id) : CurrentLoggerHost(type_code, id, kv2700x_row, kv2700x_links)
{
    add_kv2700x_texts();
    // These make a new layer at each call. Ports share a connector only where the same saved
    // pointer is passed to them.
    auto rs232 = [this] { return current_rs232_layer(this); };
    auto rs485 = [this] { return current_rs485_layer(this); };
    auto make_pelgram = [this] { return pelgram(); };
    // The layers made here are kept, because the GX800 ports of the same connectors are built on
    // them further down.
    const CurrentLoggerLayers front =
        add_current_logger_front(*this, kv2700x_front, make_pelgram, ppp_member, goes_member);

    auto comc_members = add_connector_rows(
        *this, std::span(kv2700x_comcs).first(2), [&](std::size_t) { return rs232(); }, make_pelgram, ppp_member,
        goes_member);
    // COMC5's layer joins those of COMC1 and COMC3 at index 2, the place its row has in the table;
    // the GX8xx ports below use the same indexes.
    comc_members.push_back(rs232());
    SharedPtr<ProtocolStackMember> comc5_pelgram = pelgram();
    // The plans keep COMC5's PPP port as the device always had it: the
    // connector and its Pelgram layer. It is never offered.
    add_connector_ports(*this, kv2700x_comcs[2], comc_members[2], comc5_pelgram, comc5_pelgram, goes_member);
    // The RS-485 wiring has a bottom layer of its own, so a link on it does not show on COMC5's
    // RS-232 layer. Whoever asks whether the terminal is taken has to look at both.
    add_port(K::comc5_rs485, "COMC5 RS-485", 55, 13, {rs485(), pelgram()});

    SharedPtr<ProtocolStackMember> comc7 = rs232();
    SharedPtr<ProtocolStackMember> comc7_rs485 = rs485();
    SharedPtr<ProtocolStackMember> comc7_pelgram = pelgram();
    SharedPtr<ProtocolStackMember> comc7_rs485_pelgram = pelgram();
    // The GOES and GX8xx ports of COMC7 reuse this RS-232 layer; the RS-485 port shares neither of
    // its layers with them.
    add_port(K::comc7, "COMC7 RS-232", 56, 1, {comc7, comc7_pelgram});
    add_port(K::comc7_rs485, "COMC7 RS-485", 56, 13, {comc7_rs485, comc7_rs485_pelgram});
    add_port(K::goes_comc7, "GOES/COMC7", 55, 1, {comc7, goes_member});

    add_ethernet_and_ppp_servers(K::ethernet_server, K::ppp_server);
    add_bridge_servers(K::bridge1_server, K::bridge2_server);

    add_gx800_front("GX800 Series", kv2700x_front, front);
    // The connector's layer comes first and the device's one GX800 layer lies on it, so a link
    // here takes up both the connector and the modem.
    add_port(K::gx_comc1, "GX8xx/COMC1 RS-232", 27, 1, {comc_members[0], cell_member});
    add_port(K::gx_comc3, "GX8xx/COMC3 RS-232", 28, 1, {comc_members[1], cell_member});
    add_port(K::gx_comc5, "GX8xx/COMC5 RS-232", 29, 1, {comc_members[2], cell_member});
    add_port(K::gx_comc7, "GX8xx/COMC7 RS-232", 30, 1, {comc7, cell_member});
}

SharedPtr<ProtocolStack> DevKv2700x::make_model_stack(int4 type_id, int4 id)
{
    return make_client(type_id, id, kv2700x_clients);
}

SharedPtr<ProtocolStack> DevKv2700x::find_stored_stack(int4 type_id, int4 id, const StrAsc& name)
{
    // Type and id both have to equal the old type, since a port's id is its type. A link that
    // matches no row goes on to the general lookup.
    for (const Kv2700xOldPort& old : kv2700x_old_ports)
        if (type_id == old.old_type && id == old.old_type && name == old.name)
            return find_or_make_stack(old.type, old.type);
    return DataloggerHost::find_stored_stack(type_id, id, name);
}

void DevKv2700x::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    const SerialCarriers carriers{goes_member.get_rep(), ppp_member.get_rep(), cell_member.get_rep()};

    offer_current_logger_front(out, *this, kv2700x_front, carriers);
    offer_serial_rows(out, *this, carriers, kv2700x_offered_comcs);
    // Both bottom layers are passed, as the terminal can be wired only one way at a time. The null
    // stands in the PPP place: COMC5's PPP port is not offered, and COMC7 has none.
    offer_pair(out, bottom(K::comc5), bottom(K::comc5_rs485), carriers,
               {port(K::comc5), port(K::goes_comc5), nullptr, port(K::gx_comc5)}, port(K::comc5_rs485));
    offer_pair(out, bottom(K::comc7), bottom(K::comc7_rs485), carriers,
               {port(K::comc7), port(K::goes_comc7), nullptr, port(K::gx_comc7)}, port(K::comc7_rs485));

    offer_tcp_ports(out, *this, *ethernet_server_member, K::ethernet_server, K::ethernet_client);
    // The Ethernet ports above are offered without a condition; TCP over PPP, the modem or a
    // bridge is offered once the layer that carries it has a partner.
    if (has_partner(*ppp_member))
        offer_tcp_ports(out, *this, *ppp_server_member, K::ppp_server, K::ppp_client);
    if (has_partner(*cell_member))
        out.push_back(make_stack(K::gx800_client));
    if (has_partner(bottom(K::bridge1)))
        offer_tcp_ports(out, *this, *bridge1_server_member, K::bridge1_server, K::bridge1_client);
    if (has_partner(bottom(K::bridge2)))
        offer_tcp_ports(out, *this, *bridge2_server_member, K::bridge2_server, K::bridge2_client);
}

bool DevKv2700x::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    (void)partner;
    // These are the three ports of kv2700x_cable_ports; a port added to one list has to be added
    // to the other, or its note is not asked for.
    const int4 type = own.get_type_id();
    return type == K::cpi || type == K::ppp_cpi || type == K::gx_cpi;
}

bool DevKv2700x::is_ip_in_use() const
{
    return has_partner(*ethernet_server_member) || has_partner(bottom(K::bridge1)) ||
           has_partner(bottom(K::bridge2)) || has_partner(*ppp_member) || has_partner(*cell_member);
}

bool DevKv2700x::ppp_link_in_use() const
{
    // These are also the last two terms of is_ip_in_use, so whenever this is true, that is true as
    // well.
    return has_partner(*ppp_member) || has_partner(*cell_member);
}

StrAsc DevKv2700x::get_tcp_member_name(const TcpStackMember& member) const
{
    return port_or_interface_name(member);
}

} // namespace Tev::Rezevud
