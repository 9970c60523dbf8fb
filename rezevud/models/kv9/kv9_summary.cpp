// The KV9's configuration summary (description 55, the TORVEX 4's 92,
// catalogue 5) in the device's order: identity, Wi-Fi, the Pelgram/TCP
// clients, the serial ports with the packet limit, GOES, the received
// files, PPP over a port or the modem, and the variant's radio. And the
// attached modem's summary.
#include "rezevud/models/kv9/kv9_summary.h"

#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/datalogger_settings.h"
#include "rezevud/models/common/datalogger_summary.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/repeaterradio/repeater_radio_member.h"

namespace Tev::Rezevud {

namespace {

namespace K = Kv9Port;
namespace S = CurrentLoggerSetting;

// The KV9's own settings of catalogue 5, beside those its family shares
// (datalogger_settings.h).
namespace Kv9Setting {
inline constexpr uint2 comu1_baud_rate = 100, comu3_baud_rate = 101, comu5_baud_rate = 102, comu7_baud_rate = 103,
                       comu9_baud_rate = 104, comu11_baud_rate = 105;
inline constexpr uint2 comu1_beacon = 110, comu3_beacon = 111, comu5_beacon = 112, comu7_beacon = 113,
                       comu9_beacon = 114, comu11_beacon = 115;
inline constexpr uint2 comu1_verify = 120, comu3_verify = 121, comu5_verify = 122, comu7_verify = 123,
                       comu9_verify = 124, comu11_verify = 125;
inline constexpr uint2 comu1_neighbours = 130, comu3_neighbours = 131, comu5_neighbours = 132,
                       comu7_neighbours = 133, comu9_neighbours = 134, comu11_neighbours = 135;
inline constexpr uint2 goes = 384;
// The radio's Pelgram group (the JX294's and the JX271 series').
inline constexpr uint2 radio_beacon = 116, radio_verify = 126, radio_neighbours = 136;
// The JX294 radio.
inline constexpr uint2 radio_enabled = 239, radio_operation_mode = 212, radio_network_id = 235, frequency_key = 214,
                       repeaters_used = 224, use_repeater_frequency_key = 227, upstream_repeater = 230,
                       repeater_number = 231, transmit_power = 220, radio_link_kind = 222, is_repeater = 229;
// The JX271-series radio.
inline constexpr uint2 jx27x_network_id = 281, jx27x_protocol = 284, jx27x_power_mode = 286,
                       jx27x_retry_level = 285, jx27x_hop_sequence = 287;
} // namespace Kv9Setting

namespace V = Kv9Setting;

// The client ports whose servers the device keeps connections to; the
// modem's client (59) is not listed.
const std::vector<int4> kv9_summary_clients = {K::ethernet_client, K::ppp_client, K::bridge1_client,
                                               K::bridge2_client, K::wifi_client};

template <typename Kind, typename Held>
const Kind& kv9_as(const SharedPtr<Held>& held)
{
    const auto* kind = dynamic_cast<const Kind*>(held.get_rep());
    if (kind == nullptr)
        throw SharedPtrException<Kind>();
    return *kind;
}

} // namespace

uint2 kv9_summary_type(uint4 type_code)
{
    return type_code == Kv9Type::torvex4 ? 92 : 55;
}

void write_jx294_block(SummaryWriter& writer, const RepeaterRadioMember& master, const ProtocolStackMember& master_pelgram,
                       const RepeaterRadioMember& slave, const ProtocolStackMember& slave_pelgram)
{
    writer.add(V::radio_enabled);
    const bool master_used = layer_in_use(master);
    const bool slave_used = layer_in_use(slave);
    if (!master_used && !slave_used) {
        writer.set_i32(V::radio_enabled, 0, 0);
        return;
    }
    writer.add({V::radio_beacon, V::radio_verify, V::radio_neighbours, V::radio_operation_mode, V::radio_network_id,
                V::frequency_key, V::repeaters_used, V::use_repeater_frequency_key, V::upstream_repeater,
                V::repeater_number, V::transmit_power});
    writer.set_i32(V::radio_enabled, 0, 1);
    auto radio_values = [&](const RepeaterRadioMember& radio, const ProtocolStackMember& pelgram) {
        writer.set_i32(V::radio_beacon, 0, int4(seconds(pelgram.get_beacon_interval(false))));
        writer.set_i32(V::radio_verify, 0, int4(seconds(pelgram.get_verify_interval(false))));
        writer.set_i32(V::frequency_key, 0, radio.get_frequency_key());
        writer.set_i32(V::use_repeater_frequency_key, 0, radio.get_use_repeater_frequency() ? 1 : 0);
        writer.set_i32(V::upstream_repeater, 0, radio.get_upstream_repeater_number());
        writer.set_i32(V::repeater_number, 0, radio.get_repeater_number());
        writer.set_u32(V::transmit_power, 0, uint4(radio.get_transmit_power()));
    };
    if (master_used) {
        radio_values(master, master_pelgram);
        writer.set_i32(V::radio_network_id, 0, master.get_network_id());
        writer.set_i32(V::repeaters_used, 0, master.get_repeaters_used() ? 1 : 0);
        writer.set_i32(V::radio_operation_mode, 0, 2);
    }
    if (slave_used) {
        writer.add({V::radio_link_kind, V::is_repeater});
        radio_values(slave, slave_pelgram);
        const RepeaterRadioMember* root = slave.find_master();
        if (root == nullptr)
            root = &slave;
        const bool repeater = slave.is_repeater();
        writer.set_i32(V::radio_operation_mode, 0, repeater ? 7 : 3);
        writer.set_i32(V::is_repeater, 0, repeater ? 1 : 0);
        writer.set_i32(V::radio_network_id, 0, root->get_network_id());
        writer.set_i32(V::radio_link_kind, 0, 2);
        writer.set_i32(V::repeaters_used, 0, root->get_repeaters_used() ? 1 : 0);
    }
}

SharedPtr<Tunevo::ConfigSummary> DevKv9::make_config_summary()
{
    SummaryWriter writer(*this, kv9_summary_type(get_type_code()), kv9_summary_version);
    writer.add({S::pelgram_address, S::security_codes, S::encryption_key, S::station_name, S::is_router,
                S::ip_address, S::subnet_mask, S::ip_gateway, S::tcp_clients, S::max_packet_size, S::comc1_baud_rate,
                S::comc3_baud_rate, V::comu1_baud_rate, V::comu3_baud_rate, V::comu5_baud_rate, V::comu7_baud_rate,
                V::comu9_baud_rate, V::comu11_baud_rate, S::ppp, V::goes});
    PacketLimit limit;
    auto at = [this](int4 type) { return port(type).get_rep(); };

    if (!ethernet_iface)
        throw SharedPtrException<IpInterface>();
    write_identity(writer, *this, is_router(), *ethernet_iface);
    if (kv9_has_wifi(get_type_code()))
        write_wifi_block(writer, kv9_as<WifiInterface>(wifi_iface));
    write_tcp_client_list(writer, *this, S::tcp_clients, kv9_summary_clients);

    // The CPI connector's rate while anything uses it; its Pelgram only then.
    if (layer_in_use(bottom(K::cpi))) {
        writer.set_i32(S::rs232_baud_rate, 0, serial_rate(bottom(K::cpi)));
        if (layer_in_use(port_pelgram(at(K::cpi))))
            write_pelgram_group(writer, *this, *at(K::cpi), S::rs232_beacon, S::rs232_verify, S::rs232_neighbours,
                                limit);
    }
    // The ME port's rate and its Pelgram each on their own.
    if (layer_in_use(bottom(K::me)))
        writer.set_i32(S::me_baud_rate, 0, serial_rate(bottom(K::me)));
    if (layer_in_use(port_pelgram(at(K::me))))
        write_pelgram_group(writer, *this, *at(K::me), S::me_beacon, S::me_verify, S::me_neighbours, limit);
    write_serial_rows(writer, *this,
                      {
                          {at(K::sdc7), S::sdc7_beacon, S::sdc7_verify, S::sdc7_neighbours, 0, 0, 0, false},
                          {at(K::sdc8), S::sdc8_beacon, S::sdc8_verify, S::sdc8_neighbours, 0, 0, 0, false},
                          {at(K::sdc10), S::sdc10_beacon, S::sdc10_verify, S::sdc10_neighbours, 0, 0, 0, false},
                          {at(K::sdc11), S::sdc11_beacon, S::sdc11_verify, S::sdc11_neighbours, 0, 0, 0, false},
                      },
                      limit);
    // The RS-485 row of a terminal comes after its RS-232 row and stands.
    write_serial_rows(writer, *this,
                      {
                          {at(K::comc1), S::comc1_beacon, S::comc1_verify, S::comc1_neighbours, S::comc1_mode, 0,
                           S::comc1_baud_rate, true},
                          {at(K::comc1_rs485), S::comc1_beacon, S::comc1_verify, S::comc1_neighbours, S::comc1_mode,
                           3, S::comc1_baud_rate, false},
                          {at(K::comc3), S::comc3_beacon, S::comc3_verify, S::comc3_neighbours, S::comc3_mode, 0,
                           S::comc3_baud_rate, true},
                          {at(K::comc3_rs485), S::comc3_beacon, S::comc3_verify, S::comc3_neighbours, S::comc3_mode,
                           3, S::comc3_baud_rate, false},
                          {at(K::comu1), V::comu1_beacon, V::comu1_verify, V::comu1_neighbours, 0, 0,
                           V::comu1_baud_rate, true},
                          {at(K::comu3), V::comu3_beacon, V::comu3_verify, V::comu3_neighbours, 0, 0,
                           V::comu3_baud_rate, true},
                          {at(K::comu5), V::comu5_beacon, V::comu5_verify, V::comu5_neighbours, 0, 0,
                           V::comu5_baud_rate, true},
                          {at(K::comu7), V::comu7_beacon, V::comu7_verify, V::comu7_neighbours, 0, 0,
                           V::comu7_baud_rate, true},
                          {at(K::comu9), V::comu9_beacon, V::comu9_verify, V::comu9_neighbours, 0, 0,
                           V::comu9_baud_rate, true},
                          {at(K::comu11), V::comu11_beacon, V::comu11_verify, V::comu11_neighbours, 0, 0,
                           V::comu11_baud_rate, true},
                      },
                      limit);
    writer.set_u32(S::max_packet_size, 0, limit.get());

    write_goes_block(writer, V::goes, kv9_as<GoesStackMember>(goes_member),
                     {{at(K::goes_cpi), 1},
                      {at(K::goes_sdc7), 4},
                      {at(K::goes_sdc8), 5},
                      {at(K::goes_sdc10), 7},
                      {at(K::goes_sdc11), 8},
                      {at(K::goes_comc1), 9},
                      {at(K::goes_comc3), 10},
                      {at(K::goes_comu1), 11},
                      {at(K::goes_comu3), 12},
                      {at(K::goes_comu5), 13},
                      {at(K::goes_comu7), 14},
                      {at(K::goes_comu9), 15},
                      {at(K::goes_comu11), 16}},
                     1);
    write_checked_file_send_block(writer, *this, get_activities(), S::files_manager, S::usr_drive_size);

    const SharedPtr<PPPInterface> ppp = to_ppp_interface(ppp_iface);
    if (!ppp)
        throw SharedPtrException<PPPInterface>();
    write_carrier_block(writer, S::ppp, *cell_member, kv9_as<Gx800Interface>(cell_iface),
                        {{at(K::gx_cpi), 1, 0, 0},
                         {at(K::gx_sdc8), 5, 0, 0},
                         {at(K::gx_comc1), 9, S::comc1_baud_rate, S::comc1_mode},
                         {at(K::gx_comc3), 10, S::comc3_baud_rate, S::comc3_mode},
                         {at(K::gx_comu1), 11, V::comu1_baud_rate, 0},
                         {at(K::gx_comu3), 12, V::comu3_baud_rate, 0},
                         {at(K::gx_comu5), 13, V::comu5_baud_rate, 0},
                         {at(K::gx_comu7), 14, V::comu7_baud_rate, 0},
                         {at(K::gx_comu9), 15, V::comu9_baud_rate, 0},
                         {at(K::gx_comu11), 16, V::comu11_baud_rate, 0}},
                        *ppp_member, *ppp,
                        {{at(K::ppp_cpi), 1, 0, 0},
                         {at(K::ppp_me), 2, 0, 0},
                         {at(K::ppp_sdc7), 4, 0, 0},
                         {at(K::ppp_sdc8), 5, 0, 0},
                         {at(K::ppp_sdc10), 7, 0, 0},
                         {at(K::ppp_sdc11), 8, 0, 0},
                         {at(K::ppp_comc1), 9, S::comc1_baud_rate, S::comc1_mode},
                         {at(K::ppp_comc3), 10, S::comc3_baud_rate, S::comc3_mode},
                         {at(K::ppp_comu1), 11, V::comu1_baud_rate, 0},
                         {at(K::ppp_comu3), 12, V::comu3_baud_rate, 0},
                         {at(K::ppp_comu5), 13, V::comu5_baud_rate, 0},
                         {at(K::ppp_comu7), 14, V::comu7_baud_rate, 0},
                         {at(K::ppp_comu9), 15, V::comu9_baud_rate, 0},
                         {at(K::ppp_comu11), 16, V::comu11_baud_rate, 0}});

    if (jx294_master_member)
        write_jx294_block(writer, kv9_as<RepeaterRadioMember>(jx294_master_member), port_pelgram(at(K::jx294_master)),
                          kv9_as<RepeaterRadioMember>(jx294_slave_member), port_pelgram(at(K::jx294_slave)));
    if (jx27x_member) {
        const auto& pelgram = dynamic_cast<const PelgramStackMember&>(port_pelgram(at(K::jx27x)));
        write_low_power_radio_block(writer, *this, kv9_as<RadioNetworkMember>(jx27x_member), *at(K::jx27x), pelgram,
                                    {V::jx27x_network_id, V::jx27x_protocol, V::jx27x_power_mode, V::jx27x_retry_level,
                                     V::radio_beacon, V::radio_verify, V::radio_neighbours, V::jx27x_hop_sequence},
                                    NumberForm::signed32);
    }
    return writer.get_summary();
}

SharedPtr<Tunevo::ConfigSummary> DevKv9::make_gx800_config_summary()
{
    SummaryWriter writer(*this, kv9_summary_type(get_type_code()), kv9_summary_version);
    write_gx800_block(writer, kv9_as<Gx800Interface>(cell_iface), S::cell_apn, S::cell_power_schedule);
    return writer.get_summary();
}

} // namespace Tev::Rezevud
