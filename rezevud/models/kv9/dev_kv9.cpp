/*
 * Builds a KV9's ports from constant tables and then answers which of them are open to a new link.
 * The constructor turns the tables into layers and ports, adding Wi-Fi, JX294 or JX27x parts by
 * type code. list_free_stacks later reads the links on those same layers to decide what to offer,
 * and accepts_pelgram_link and the in-use queries read them too. Tables used together are matched
 * by row position, so their order is part of the contract. The texts must be in their section
 * before anything reads it, which kv9_section ensures.
 */
#include "rezevud/models/kv9/dev_kv9.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/repeaterradio/repeater_radio_member.h"

#include <mutex>
#include <array>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace Tev::Rezevud {

namespace {

namespace K = Kv9Port;

// The ids are referred to by number elsewhere: 9, 10 and 11 by kv9_link_check, 13 and 14 by the
// constructor for the JX294 port names. Renumber a row only together with its users. The row with
// id 0 and null text stays last.
const LocalStringLoader::EnglishRow kv9_texts[] = {
    {9, "A special cable, %s, is required to use the RS-232 port.", nullptr},
    {10, "Part DC-4509M CPI/RS-232 Data Cable, RJ45 to DB9 Male", nullptr},
    {11, "Part DC-4509F CPI/RS-232 Data Cable, RJ45 to DB9 Female", nullptr},
    {13, "JX294 (Master)", nullptr},
    {14, "JX294 (Slave/Repeater)", nullptr},
    {15, "an unknown server address", nullptr},
    {0, nullptr, nullptr},
};

// Devices on one RS-485 bus or one JX294 network hear each other through
// the same port.
const std::pair<int4, int4> kv9_relays[] = {
    {K::comc1_rs485, K::comc1_rs485},
    {K::comc3_rs485, K::comc3_rs485},
    {K::jx294_master, K::jx294_master},
    {K::jx294_slave, K::jx294_slave},
};
// A repeater reached again gives the branch it was asked under.
const int4 kv9_branch_types[] = {K::jx294_slave};

const DataloggerRow kv9_row{section_kv9, datalogger_accepted_kinds, datalogger_made_kinds,
                            datalogger_proposal_order, false, datalogger_file_devices, true, true, true,
                            kv9_relays, 63, kv9_branch_types};

// The QR I/O modes of the SDC addresses, in the order of their rows.
const int4 kv9_sdc_modes[] = {2, 4, 9, 11};
// Row order must match kv9_sdc_modes: the third row, SDC10, goes with the third mode, 9.
const ConnectorPorts kv9_sdcs[] = {
    {2, K::sdc7, "SDC7", 50, K::ppp_sdc7, "PPP/SDC7", 50, 2, K::goes_sdc7, "GOES/SDC7", 50},
    {2, K::sdc8, "SDC8", 51, K::ppp_sdc8, "PPP/SDC8", 51, 2, K::goes_sdc8, "GOES/SDC8", 51},
    {2, K::sdc10, "SDC10", 52, K::ppp_sdc10, "PPP/SDC10", 53, 2, K::goes_sdc10, "GOES/SDC10", 53},
    {2, K::sdc11, "SDC11", 54, K::ppp_sdc11, "PPP/SDC11", 54, 2, K::goes_sdc11, "GOES/SDC11", 54},
};
const ConnectorPorts kv9_cpi = {1, K::cpi, "CPI RS-232", 52, K::ppp_cpi, "PPP/CPI RS-232", 53, 1,
                                K::goes_cpi, "GOES/RS-232", 53};
// Row order fixes the indexes of comc_layers in the constructor: row 0 is COMC1 and row 1 COMC3,
// and the GX8xx ports pick their layer by that index.
const ConnectorPorts kv9_comcs[] = {
    {1, K::comc1, "COMC1 RS-232", 54, K::ppp_comc1, "PPP/COMC1", 55, 1, K::goes_comc1, "GOES/COMC1", 55},
    {1, K::comc3, "COMC3 RS-232", 56, K::ppp_comc3, "PPP/COMC3", 56, 1, K::goes_comc3, "GOES/COMC3", 56},
};
// Keep these rows in the order of kv9_gx_comus: the constructor joins the two tables by index, so
// swapping rows in one alone would put a GX8xx port on another terminal's layer.
const ConnectorPorts kv9_comus[] = {
    {1, K::comu1, "ComU1", 56, K::ppp_comu1, "PPP/COMU1", 56, 1, K::goes_comu1, "GOES/COMU1", 56},
    {1, K::comu3, "ComU3", 57, K::ppp_comu3, "PPP/COMU3", 57, 1, K::goes_comu3, "GOES/COMU3", 57},
    {1, K::comu5, "ComU5", 58, K::ppp_comu5, "PPP/COMU5", 58, 2, K::goes_comu5, "GOES/COMU5", 59},
    {1, K::comu7, "ComU7", 59, K::ppp_comu7, "PPP/COMU7", 59, 1, K::goes_comu7, "GOES/COMU7", 59},
    {1, K::comu9, "ComU9", 60, K::ppp_comu9, "PPP/COMU9", 60, 1, K::goes_comu9, "GOES/COMU9", 60},
    {1, K::comu11, "ComU11", 61, K::ppp_comu11, "PPP/COMU11", 61, 1, K::goes_comu11, "GOES/COMU11", 61},
};
const std::pair<int4, const char*> kv9_gx_comus[] = {
    {K::gx_comu1, "GX8xx/COMU1 RS-232"}, {K::gx_comu3, "GX8xx/COMU3 RS-232"},
    {K::gx_comu5, "GX8xx/COMU5 RS-232"}, {K::gx_comu7, "GX8xx/COMU7 RS-232"},
    {K::gx_comu9, "GX8xx/COMU9 RS-232"}, {K::gx_comu11, "GX8xx/COMU11 RS-232"},
};

// The ports the model opens with, and how a new link is offered them.
const CurrentLoggerFront kv9_front{
    K::usb, 55, K::me, K::ppp_me, kv9_sdcs, kv9_sdc_modes, K::bridge1, K::bridge2, kv9_cpi,
    K::gx_sdc8, K::gx_cpi};

// Each row holds one terminal's ports in the order plain, GOES, PPP, GX8xx. This differs from the
// connector rows above, where PPP comes before GOES.
const std::array<int4, 4> kv9_offered_comus[] = {
    {K::comu1, K::goes_comu1, K::ppp_comu1, K::gx_comu1},    {K::comu3, K::goes_comu3, K::ppp_comu3, K::gx_comu3},
    {K::comu5, K::goes_comu5, K::ppp_comu5, K::gx_comu5},    {K::comu7, K::goes_comu7, K::ppp_comu7, K::gx_comu7},
    {K::comu9, K::goes_comu9, K::ppp_comu9, K::gx_comu9},    {K::comu11, K::goes_comu11, K::ppp_comu11, K::gx_comu11},
};

// The ports whose links need the cable note, and the client ports, which
// need no check.
const int4 kv9_cable_ports[] = {K::cpi, K::ppp_cpi, K::gx_cpi, K::goes_cpi};
const int4 kv9_quiet_ports[] = {
    K::ethernet_client, K::ppp_client, K::bridge1_client, K::bridge2_client, K::wifi_client, K::gx800_client,
};
// The three numbers are ids in kv9_texts: the sentence with the %s, then the male and the female
// cable part.
const CableLinkCheck kv9_link_check{kv9_cable_ports, kv9_quiet_ports, 9, 10, 11};

// The connector names of the serial ports in the device's settings.
const SettingPortName kv9_setting_port_names[] = {
    {K::sdc7, "COMSDC7"}, {K::sdc8, "COMSDC8"}, {K::sdc10, "COMSDC10"}, {K::sdc11, "COMSDC11"}, {K::comc1, "COMC1"},
    {K::comc1_rs485, "COMC1"}, {K::comc3, "COMC3"}, {K::comc3_rs485, "COMC3"}, {K::comu1, "COMU1"}, {K::comu3, "COMU3"},
    {K::comu5, "COMU5"}, {K::comu7, "COMU7"}, {K::comu9, "COMU9"}, {K::comu11, "COMU11"}
};

// Adds the texts before looking the section up, so a caller such as kv9_cable_note works even when
// no KV9 has been constructed yet, and the dereference has a section to find.
const LocalStringLoader& kv9_section()
{
    add_kv9_texts();
    return *find_device_text_section(section_kv9);
}

// Takes kv9_section as a function, not its result, so the section is looked up when a text is
// needed and not while this constant is set up.
const CurrentLoggerLinks kv9_links{kv9_section, kv9_link_check, kv9_setting_port_names};

// Its Pelgram/TCP clients; the GX800 modem's is named its own way.
const CurrentLoggerClients kv9_clients{
    K::ethernet_client, K::ppp_client, K::wifi_client, K::bridge1_client, K::bridge2_client, K::gx800_client,
    "Pelgram/TCP/GX800 Client"};

// The radio kind of a JX27x variant's radio layer; 0 for a type without one.
int4 jx27x_radio_kind(uint4 type_code)
{
    // Type 90 gives 79, for example. The 0 of the default case is what is_jx27x_variant tests, so
    // no radio kind may be 0.
    switch (type_code) {
    case Kv9Type::jx271:
        return 78;
    case Kv9Type::jx272:
        return 79;
    case Kv9Type::jx273:
        return 80;
    default:
        return 0;
    }
}

// Whether the type carries a JX27x radio.
bool is_jx27x_variant(uint4 type_code) { return jx27x_radio_kind(type_code) != 0; }

} // namespace

bool kv9_has_wifi(uint4 type_code)
{
    return type_code == Kv9Type::wifi || type_code == Kv9Type::torvex4;
}

void add_kv9_texts()
{
    // Each constructor and each kv9_section call comes through here. The flag lets one call add
    // the rows, and a concurrent caller waits until they are in.
    static std::once_flag added;
    std::call_once(added, [] { add_device_texts(section_kv9, kv9_texts); });
}

StrAsc kv9_cable_note(int4 partner_role)
{
    return cable_note_for_role(kv9_section(), kv9_link_check, partner_role);
}

DevKv9::DevKv9(uint4 type_code, uint4 id) : CurrentLoggerHost(type_code, id, kv9_row, kv9_links)
{
    add_kv9_texts();
    // Room for the whole port table and the client ports made later: a
    // plan of many KV9s grows no list port by port.
    stacks.reserve(72);
    auto rs232 = [this] { return current_rs232_layer(this); };
    auto rs485 = [this] { return current_rs485_layer(this); };
    auto make_pelgram = [this] { return pelgram(); };
    const CurrentLoggerLayers front = add_current_logger_front(*this, kv9_front, make_pelgram, ppp_member, goes_member);

    // The result is indexed by table row. comc_layers[0] goes into the gx_comc1 port below, so
    // that port stands on the same RS-232 layer as COMC1's own ports.
    const auto comc_layers = add_connector_rows(
        *this, kv9_comcs, [&](std::size_t) { return rs232(); }, make_pelgram, ppp_member, goes_member);
    // The RS-485 ports get layers of their own, apart from comc_layers, though they are the same
    // connector wired another way. list_free_stacks therefore has to look at both layers.
    add_port(K::comc1_rs485, "COMC1 RS-485", 55, 13, {rs485(), pelgram()});
    add_port(K::comc3_rs485, "COMC3 RS-485", 55, 13, {rs485(), pelgram()});
    const auto comu_layers = add_connector_rows(
        *this, kv9_comus, [&](std::size_t) { return rs232(); }, make_pelgram, ppp_member, goes_member);

    add_ethernet_and_ppp_servers(K::ethernet_server, K::ppp_server);

    add_gx800_front("GX800 Series", kv9_front, front);
    add_port(K::gx_comc1, "GX8xx/COMC1 RS-232", 27, 1, {comc_layers[0], cell_member});
    add_port(K::gx_comc3, "GX8xx/COMC3 RS-232", 28, 1, {comc_layers[1], cell_member});
    // 6 is the row count of both kv9_comus and kv9_gx_comus, so a new terminal needs a row in each
    // and a higher bound. At i = 2 the COMU5 port gets 29 + 2 = 31 and comu_layers[2].
    for (std::size_t i = 0; i < 6; ++i)
        add_port(kv9_gx_comus[i].first, kv9_gx_comus[i].second, 29 + static_cast<int4>(i), 1,
                 {comu_layers[i], cell_member});

    // On other types wifi_server_member stays null, so later code must test it before
    // dereferencing it.
    if (kv9_has_wifi(type_code)) {
        wifi_iface = add_interface(SharedPtr<IpInterface>(new WifiInterface(this, 55, 268, true, false)));
        wifi_server_member = add_server_port(*this, wifi_iface, K::wifi_server, "Pelgram/TCP/Wifi", 25, 18, pelgram());
    }
    // Both radios are bound together or not at all, which is why list_free_stacks tests the master
    // alone before using either.
    if (type_code == Kv9Type::jx294) {
        const LocalStringLoader& texts = kv9_section();
        jx294_master_member.bind(new RepeaterRadioMember(this, repeater_radio_master));
        add_port(K::jx294_master, texts.get_string(13), 24, 10, {jx294_master_member, pelgram()});
        jx294_slave_member.bind(new RepeaterRadioMember(this, repeater_radio_slave));
        add_port(K::jx294_slave, texts.get_string(14), 24, 10, {jx294_slave_member, pelgram()});
    }
    // The three variants share one port type and name; only the radio kind passed to the member
    // tells them apart.
    if (is_jx27x_variant(type_code)) {
        jx27x_member.bind(new RadioNetworkMember(this, jx27x_radio_kind(type_code)));
        add_port(K::jx27x, "JX271 Series", 24, 7, {jx27x_member, pelgram()});
    }

    add_bridge_servers(K::bridge1_server, K::bridge2_server);
}

SharedPtr<ProtocolStack> DevKv9::make_model_stack(int4 type_id, int4 id)
{
    return make_client(type_id, id, kv9_clients);
}

void DevKv9::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // Plain pointers to layers this device holds, good for the length of this call.
    const SerialCarriers carriers{goes_member.get_rep(), ppp_member.get_rep(), cell_member.get_rep()};

    offer_current_logger_front(out, *this, kv9_front, carriers);
    // The names unpack in the tuples' order: plain, RS-485, GOES, PPP, GX8xx. Both bottom layers
    // are passed because one connector can be wired only one way at a time.
    for (auto [plain, rs485, goes, ppp, gx] :
         {std::tuple{K::comc1, K::comc1_rs485, K::goes_comc1, K::ppp_comc1, K::gx_comc1},
          std::tuple{K::comc3, K::comc3_rs485, K::goes_comc3, K::ppp_comc3, K::gx_comc3}})
        offer_pair(out, bottom(plain), bottom(rs485), carriers, {port(plain), port(goes), port(ppp), port(gx)},
                   port(rs485));
    offer_serial_rows(out, *this, carriers, kv9_offered_comus);

    offer_tcp_ports(out, *this, *ethernet_server_member, K::ethernet_server, K::ethernet_client);
    // TCP over PPP needs a PPP link to run on, so its ports are offered only once that layer has a
    // partner. The Ethernet ones above have no such condition.
    if (has_partner(*ppp_member))
        offer_tcp_ports(out, *this, *ppp_server_member, K::ppp_server, K::ppp_client);
    if (has_partner(*cell_member))
        out.push_back(make_stack(K::gx800_client));
    // The test is for the presence of Wi-Fi, not for a partner: the interface belongs to the
    // device itself.
    if (wifi_server_member)
        offer_tcp_ports(out, *this, *wifi_server_member, K::wifi_server, K::wifi_client);
    if (has_partner(bottom(K::bridge1)))
        offer_tcp_ports(out, *this, *bridge1_server_member, K::bridge1_server, K::bridge1_client);
    if (has_partner(bottom(K::bridge2)))
        offer_tcp_ports(out, *this, *bridge2_server_member, K::bridge2_server, K::bridge2_client);
    // A linked master hides the slave port and a linked slave hides the master port; with neither
    // linked both are offered, and the first link settles the role.
    if (jx294_master_member) {
        // One radio of the network's role in use, however many links it has.
        if (has_partner(jx294_master_member))
            out.push_back(port(K::jx294_master));
        else if (has_partner(jx294_slave_member))
            out.push_back(port(K::jx294_slave));
        else {
            out.push_back(port(K::jx294_master));
            out.push_back(port(K::jx294_slave));
        }
    }
    // Unlike the JX294 ports, this one is offered only while its radio is free.
    if (jx27x_member && is_free(*jx27x_member))
        out.push_back(port(K::jx27x));
}

bool DevKv9::accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const
{
    if (own_end.get_type_id() != K::jx294_slave)
        return true;
    // Finds the end that is not on this device: the first stack, or the last when the first is
    // missing or is ours.
    const ProtocolStack* far = link.first_stack();
    if (far == nullptr || far->get_device() == this)
        far = link.last_stack();
    // Also guards the front() call below, which needs at least one layer.
    if (far == nullptr || far->get_members().empty())
        return false;
    // Only a far radio in the slave role is refused here. A bottom layer of another kind gives
    // null and goes on to the master check.
    const auto* radio = dynamic_cast<const RepeaterRadioMember*>(far->get_members().front().get_rep());
    if (radio != nullptr && !radio->is_master())
        return false;
    const auto* own = dynamic_cast<const RepeaterRadioMember*>(jx294_slave_member.get_rep());
    return own != nullptr && own->find_master() != nullptr;
}

bool DevKv9::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    (void)partner;
    const int4 type = own.get_type_id();
    return type == K::cpi || type == K::ppp_cpi;
}

bool DevKv9::is_ip_in_use() const
{
    // Wi-Fi is passed as the pointer, not dereferenced like the Ethernet and PPP members, because
    // it is null on types without Wi-Fi.
    return has_partner(*ethernet_server_member) || has_partner(bottom(K::bridge1)) || has_partner(bottom(K::bridge2)) ||
           has_partner(*ppp_member) || has_partner(wifi_server_member);
}

bool DevKv9::ppp_link_in_use() const
{
    return has_partner(*ppp_member);
}

StrAsc DevKv9::get_tcp_member_name(const TcpStackMember& member) const
{
    return port_or_interface_name(member);
}

} // namespace Tev::Rezevud
