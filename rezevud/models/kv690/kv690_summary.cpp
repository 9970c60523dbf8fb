// The KV690's configuration summary (description 96, catalogue 1) in the
// device's order: identity, the Pelgram/TCP clients, the RS-232 and COM
// ports (COM2 and COM3 as RS-232 or as an RS-485 bus), Wi-Fi, GOES, PPP over
// a port or the GX800 module, the built-in modem, the radio, and the packet
// limit last; and the attached modem's summary.
#include "rezevud/models/kv690/kv690_summary.h"

#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/datalogger_settings.h"
#include "rezevud/models/common/datalogger_summary.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/kv690/dev_kv690.h"

namespace Tev::Rezevud {

namespace {

namespace K = Kv690Port;
namespace S = Kv6xxSetting;

// The KV690's own settings of catalogue 1, beside those its family shares
// (datalogger_settings.h): the COM2 and COM3 groups, each beacon, verify
// and neighbours one after another.
namespace Kv690Setting {
// Only the first id of each group is named; write_com_row adds 1 and 2 for the others. COM2 thus
// takes 66, 67 and 68, COM3 71, 72 and 73.
inline constexpr uint2 com2_baud_rate = 65, com2_beacon = 66;
inline constexpr uint2 com3_baud_rate = 70, com3_beacon = 71;
} // namespace Kv690Setting

namespace V = Kv690Setting;

// The same four types that DevKv690::make_model_stack can build; a client type added there belongs
// here too if the summary is to list it.
const std::vector<int4> kv690_summary_clients = {K::ppp_client, K::wifi_client, K::cell_client,
                                                 K::builtin_cell_client};

const CellModemIds kv690_cell_ids{S::cell_modem_enabled, S::cell_apn, S::cell_ppp_user_name, S::cell_ppp_password,
                                  S::cell_power_schedule};

// The EAP password has a setting of its own, so that it never takes the
// Wi-Fi password's place.
const WifiSettingIds kv690_wifi_ids{S::wifi_configuration, S::wifi_network_name, S::wifi_password,
                                    S::wifi_ip_address,    S::wifi_subnet_mask,  S::wifi_ip_gateway,
                                    S::eap_user,           S::eap_password,      S::eap_method};

// A null pointer and an object of another kind both make the cast yield null, and both throw. The
// reference returned is still owned by held and must not outlive it.
template <typename Kind, typename Held>
const Kind& kv690_as(const SharedPtr<Held>& held)
{
    const auto* kind = dynamic_cast<const Kind*>(held.get_rep());
    if (kind == nullptr)
        throw SharedPtrException<Kind>();
    return *kind;
}

// The TCP connection list: the kit's client list over the family's client
// ports.
void write_tcp_connection_lines(SummaryWriter& writer, const DeviceBase& device)
{
    write_tcp_client_list(writer, device, S::tcp_clients, kv690_summary_clients);
}

// Modes 3 and 4 become 1 and 2. Any other mode is reported as 0 rather than refused.
int4 kv690_power_mode_code(int4 power_mode)
{
    switch (power_mode) {
    case 3:
        return 1;
    case 4:
        return 2;
    default:
        return 0;
    }
}

} // namespace

void write_kv690_radio_block(SummaryWriter& writer, const DeviceBase& device, const RadioNetworkMember& radio,
                             const ProtocolStack& radio_stack, const ProtocolStackMember& pelgram)
{
    // The hop sequence is left out of this list because it is set just for radio kinds that have
    // hop control.
    writer.add({S::radio_network_id, S::radio_protocol, S::radio_power_mode, S::radio_retry_level, S::radio_beacon,
                S::radio_verify, S::radio_neighbours});
    if (radio_has_hop_control(radio.get_radio_kind()))
        writer.set_i32(S::radio_hop_sequence, 0, radio.get_hop_sequence());
    writer.set_i32(S::radio_network_id, 0, radio.get_net_address());
    // A fixed 0, not read from the radio.
    writer.set_i32(S::radio_protocol, 0, 0);
    writer.set_i32(S::radio_power_mode, 0, kv690_power_mode_code(radio.get_power_mode()));
    writer.set_i32(S::radio_retry_level, 0, radio_retry_level_code(radio.get_retry_level()));
    // Beacon and neighbour ranges are taken from the layer when it is constrained. Otherwise the
    // beacon is written as 0 and no ranges are written.
    if (pelgram.is_constrained()) {
        writer.set_u32(S::radio_beacon, 0, seconds(pelgram.get_beacon_interval(true)));
        naming_setting(device, S::radio_neighbours,
                       [&] { write_neighbour_ranges(device, *writer.add(S::radio_neighbours), radio_stack); });
    } else {
        writer.set_i32(S::radio_beacon, 0, 0);
    }
    // An interval never set is 0 here, not the layer's proposal.
    writer.set_i32(S::radio_verify, 0, int4(seconds(pelgram.get_verify_interval(true))));
}

// RS-232 is tried first, then the bus, and a rate of 0 stands for a connector with neither in use.
void DevKv690::write_com_row(SummaryWriter& writer, int4 rs232, int4 rs485, uint2 baud, uint2 beacon,
                             PacketLimit& packet_min)
{
    // These pointers are borrowed: the device keeps the ports after the temporary handles are
    // gone. Both types must be ones the constructor adds on every variant, since a missing port
    // would give null here.
    const ProtocolStack* plain = port(rs232).get_rep();
    const ProtocolStack* bus = port(rs485).get_rep();
    const uint2 verify = uint2(beacon + 1), neighbours = uint2(beacon + 2);
    if (layer_in_use(port_bottom(plain))) {
        writer.set_i32(baud, 0, serial_rate(port_bottom(plain)));
        // The wire can be in use without this port's Pelgram layer. With PPP over COM2, the rate
        // is written but the Pelgram group is not.
        if (layer_in_use(port_pelgram(plain)))
            write_pelgram_group(writer, *this, *plain, beacon, verify, neighbours, packet_min);
    } else if (layer_in_use(port_bottom(bus))) {
        // The bus's Pelgram layer is taken whether or not it has a link.
        write_pelgram_group(writer, *this, *bus, beacon, verify, neighbours, packet_min);
        writer.set_i32(baud, 0, serial_rate(port_bottom(bus)));
    } else {
        writer.set_i32(baud, 0, 0);
    }
}

SharedPtr<Tunevo::ConfigSummary> DevKv690::make_config_summary()
{
    SummaryWriter writer(*this, kv690_summary_type, kv690_summary_version);
    // Adds the settings the summary carries whatever is linked. The RS-232 rate is not among them
    // and is set further down just when that port is in use, whereas an idle COM port gets an
    // explicit 0.
    writer.add({S::pelgram_address, S::security_codes, S::encryption_key, S::station_name, S::is_router,
                S::tcp_clients, S::max_packet_size, S::com1_baud_rate, V::com2_baud_rate, V::com3_baud_rate, S::ppp,
                S::goes});
    // Handed by reference to the port blocks and lowered by the radio, so the maximum packet size
    // can be written only after them.
    PacketLimit packet_min;
    // Gives a borrowed pointer, null for a type this variant lacks; K::radio may be asked for only
    // where radio_member is set.
    auto at = [this](int4 type) { return port(type).get_rep(); };

    write_identity(writer, *this, is_router(),
                   IdentityIds{S::pelgram_address, S::security_codes, S::encryption_key, S::station_name, S::is_router});
    write_tcp_connection_lines(writer, *this);

    if (layer_in_use(*rs232_member)) {
        writer.set_i32(S::rs232_baud_rate, 0, serial_rate(*rs232_member));
        if (layer_in_use(port_pelgram(at(K::rs232))))
            write_pelgram_group(writer, *this, *at(K::rs232), S::rs232_beacon, S::rs232_verify, S::rs232_neighbours,
                                packet_min);
    }
    if (layer_in_use(*com1_member)) {
        writer.set_i32(S::com1_baud_rate, 0, serial_rate(*com1_member));
        if (layer_in_use(port_pelgram(at(K::com1))))
            write_pelgram_group(writer, *this, *at(K::com1), S::com1_beacon, S::com1_verify, S::com1_neighbours,
                                packet_min);
    } else {
        writer.set_i32(S::com1_baud_rate, 0, 0);
    }
    write_com_row(writer, K::com2, K::com2_rs485, V::com2_baud_rate, V::com2_beacon, packet_min);
    write_com_row(writer, K::com3, K::com3_rs485, V::com3_baud_rate, V::com3_beacon, packet_min);

    // The test has to come first, because kv690_as throws on a null interface.
    if (wifi_iface)
        write_wifi_block(writer, kv690_as<WifiInterface>(wifi_iface), kv690_wifi_ids);
    // GOES numbers the connectors 2, 3, 4, 5, while the carrier tables below use 2, 4, 5, 6. COM1
    // is 3 here and 4 there, so the codes cannot be copied across.
    write_goes_block(writer, S::goes, kv690_as<GoesStackMember>(goes_member),
                     {{at(K::goes_rs232), 2}, {at(K::goes_com1), 3}, {at(K::goes_com2), 4}, {at(K::goes_com3), 5}}, 2);

    const Gx800Interface& cell = kv690_as<Gx800Interface>(cell_iface);
    const SharedPtr<PPPInterface> ppp = to_ppp_interface(ppp_iface);
    // Checked before the dereference in the carrier block; a failed conversion ends the summary
    // with an exception.
    if (!ppp)
        throw SharedPtrException<PPPInterface>();
    // The GX800 and PPP tables give the same code to the same connector, such as 5 for COM2. A
    // change to one needs the matching change in the other.
    write_carrier_block(writer, S::ppp, *cell_member, cell,
                        {{at(K::gx_rs232), 2, 0, 0}, {at(K::gx_com1), 4, 0, 0}, {at(K::gx_com2), 5, 0, 0},
                         {at(K::gx_com3), 6, 0, 0}},
                        *ppp_member, *ppp,
                        {{at(K::ppp_rs232), 2, 0, 0}, {at(K::ppp_com1), 4, 0, 0}, {at(K::ppp_com2), 5, 0, 0},
                         {at(K::ppp_com3), 6, 0, 0}},
                        115200, kv6xx_ppp_components);
    // Needs the built-in modem and at least one link on its interface. On the other variants the
    // modem is an attached device, and make_gx800_config_summary reports its settings.
    if (is_cell_variant(get_type_code()) && cell.get_link_count() > 0)
        write_cell_modem_block(writer, cell, kv690_cell_ids,
                               {S::cell_modem_enabled, S::cell_apn, S::cell_ppp_user_name, S::cell_ppp_password,
                                S::cell_power_schedule});

    // The constructor makes the radio layer and its port together, so this one test also
    // guarantees that at(K::radio) is not null.
    if (radio_member) {
        const ProtocolStackMember& pelgram = port_pelgram(at(K::radio));
        write_kv690_radio_block(writer, *this, kv690_as<RadioNetworkMember>(radio_member), *at(K::radio), pelgram);
        // Linked or not, the radio's packet size counts.
        packet_min.lower(pelgram.get_max_packet_size());
    }
    // Has to stay after the blocks above: a limit lowered later would not reach the summary.
    writer.set_u32(S::max_packet_size, 0, packet_min.get());
    return writer.get_summary();
}

// Uses the same description and setting ids as the device's own summary but writes just the modem
// block. It tests neither the variant nor the links, so it gives the interface's settings even
// when nothing is connected.
SharedPtr<Tunevo::ConfigSummary> DevKv690::make_gx800_config_summary()
{
    SummaryWriter writer(*this, kv690_summary_type, kv690_summary_version);
    write_cell_modem_block(writer, kv690_as<Gx800Interface>(cell_iface), kv690_cell_ids,
                           {S::cell_modem_enabled, S::cell_apn, S::cell_ppp_user_name, S::cell_ppp_password,
                            S::cell_power_schedule});
    return writer.get_summary();
}

} // namespace Tev::Rezevud
