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
#include "rezevud/models/common/datalogger_summary.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/repeaterradio/repeater_radio_member.h"

namespace Tev::Rezevud {

namespace {

namespace K = Kv9Port;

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
    writer.add(239);
    const bool master_used = layer_in_use(master);
    const bool slave_used = layer_in_use(slave);
    if (!master_used && !slave_used) {
        writer.set_i32(239, 0, 0);
        return;
    }
    writer.add({116, 126, 136, 212, 235, 214, 224, 227, 230, 231, 220});
    writer.set_i32(239, 0, 1);
    auto radio_values = [&](const RepeaterRadioMember& radio, const ProtocolStackMember& pelgram) {
        writer.set_i32(116, 0, int4(seconds(pelgram.get_beacon_interval(false))));
        writer.set_i32(126, 0, int4(seconds(pelgram.get_verify_interval(false))));
        writer.set_i32(214, 0, radio.get_frequency_key());
        writer.set_i32(227, 0, radio.get_use_repeater_frequency() ? 1 : 0);
        writer.set_i32(230, 0, radio.get_upstream_repeater_number());
        writer.set_i32(231, 0, radio.get_repeater_number());
        writer.set_u32(220, 0, uint4(radio.get_transmit_power()));
    };
    if (master_used) {
        radio_values(master, master_pelgram);
        writer.set_i32(235, 0, master.get_network_id());
        writer.set_i32(224, 0, master.get_repeaters_used() ? 1 : 0);
        writer.set_i32(212, 0, 2);
    }
    if (slave_used) {
        writer.add({222, 229});
        radio_values(slave, slave_pelgram);
        const RepeaterRadioMember* root = slave.find_master();
        if (root == nullptr)
            root = &slave;
        const bool repeater = slave.is_repeater();
        writer.set_i32(212, 0, repeater ? 7 : 3);
        writer.set_i32(229, 0, repeater ? 1 : 0);
        writer.set_i32(235, 0, root->get_network_id());
        writer.set_i32(222, 0, 2);
        writer.set_i32(224, 0, root->get_repeaters_used() ? 1 : 0);
    }
}

SharedPtr<Tunevo::ConfigSummary> DevKv9::make_config_summary()
{
    SummaryWriter writer(*this, kv9_summary_type(get_type_code()), kv9_summary_version);
    writer.add({3, 4, 96, 2, 5, 51, 53, 52, 65, 49, 98, 99, 100, 101, 102, 103, 104, 105, 56, 384});
    PacketLimit limit;
    auto at = [this](int4 type) { return port(type).get_rep(); };

    if (!ethernet_iface)
        throw SharedPtrException<IpInterface>();
    write_identity(writer, *this, is_router(), *ethernet_iface);
    if (kv9_has_wifi(get_type_code()))
        write_wifi_block(writer, kv9_as<WifiInterface>(wifi_iface));
    write_tcp_client_list(writer, *this, 65, kv9_summary_clients);

    // The CPI connector's rate while anything uses it; its Pelgram only then.
    if (layer_in_use(bottom(K::cpi))) {
        writer.set_i32(7, 0, serial_rate(bottom(K::cpi)));
        if (layer_in_use(port_pelgram(at(K::cpi))))
            write_pelgram_group(writer, *this, *at(K::cpi), 17, 27, 37, limit);
    }
    // The ME port's rate and its Pelgram each on their own.
    if (layer_in_use(bottom(K::me)))
        writer.set_i32(8, 0, serial_rate(bottom(K::me)));
    if (layer_in_use(port_pelgram(at(K::me))))
        write_pelgram_group(writer, *this, *at(K::me), 18, 28, 38, limit);
    write_serial_rows(writer, *this,
                      {
                          {at(K::sdc7), 20, 30, 40, 0, 0, 0, false},
                          {at(K::sdc8), 21, 31, 41, 0, 0, 0, false},
                          {at(K::sdc10), 74, 77, 80, 0, 0, 0, false},
                          {at(K::sdc11), 75, 78, 81, 0, 0, 0, false},
                      },
                      limit);
    // The RS-485 row of a terminal comes after its RS-232 row and stands.
    write_serial_rows(writer, *this,
                      {
                          {at(K::comc1), 108, 118, 128, 142, 0, 98, true},
                          {at(K::comc1_rs485), 108, 118, 128, 142, 3, 98, false},
                          {at(K::comc3), 109, 119, 129, 143, 0, 99, true},
                          {at(K::comc3_rs485), 109, 119, 129, 143, 3, 99, false},
                          {at(K::comu1), 110, 120, 130, 0, 0, 100, true},
                          {at(K::comu3), 111, 121, 131, 0, 0, 101, true},
                          {at(K::comu5), 112, 122, 132, 0, 0, 102, true},
                          {at(K::comu7), 113, 123, 133, 0, 0, 103, true},
                          {at(K::comu9), 114, 124, 134, 0, 0, 104, true},
                          {at(K::comu11), 115, 125, 135, 0, 0, 105, true},
                      },
                      limit);
    writer.set_u32(49, 0, limit.get());

    write_goes_block(writer, 384, kv9_as<GoesStackMember>(goes_member),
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
    write_checked_file_send_block(writer, *this, get_activities(), 50, 55);

    const SharedPtr<PPPInterface> ppp = to_ppp_interface(ppp_iface);
    if (!ppp)
        throw SharedPtrException<PPPInterface>();
    write_carrier_block(writer, 56, *cell_member, kv9_as<Gx800Interface>(cell_iface),
                        {{at(K::gx_cpi), 1, 0, 0},
                         {at(K::gx_sdc8), 5, 0, 0},
                         {at(K::gx_comc1), 9, 98, 142},
                         {at(K::gx_comc3), 10, 99, 143},
                         {at(K::gx_comu1), 11, 100, 0},
                         {at(K::gx_comu3), 12, 101, 0},
                         {at(K::gx_comu5), 13, 102, 0},
                         {at(K::gx_comu7), 14, 103, 0},
                         {at(K::gx_comu9), 15, 104, 0},
                         {at(K::gx_comu11), 16, 105, 0}},
                        *ppp_member, *ppp,
                        {{at(K::ppp_cpi), 1, 0, 0},
                         {at(K::ppp_me), 2, 0, 0},
                         {at(K::ppp_sdc7), 4, 0, 0},
                         {at(K::ppp_sdc8), 5, 0, 0},
                         {at(K::ppp_sdc10), 7, 0, 0},
                         {at(K::ppp_sdc11), 8, 0, 0},
                         {at(K::ppp_comc1), 9, 98, 142},
                         {at(K::ppp_comc3), 10, 99, 143},
                         {at(K::ppp_comu1), 11, 100, 0},
                         {at(K::ppp_comu3), 12, 101, 0},
                         {at(K::ppp_comu5), 13, 102, 0},
                         {at(K::ppp_comu7), 14, 103, 0},
                         {at(K::ppp_comu9), 15, 104, 0},
                         {at(K::ppp_comu11), 16, 105, 0}});

    if (jx294_master_member)
        write_jx294_block(writer, kv9_as<RepeaterRadioMember>(jx294_master_member), port_pelgram(at(K::jx294_master)),
                          kv9_as<RepeaterRadioMember>(jx294_slave_member), port_pelgram(at(K::jx294_slave)));
    if (jx27x_member) {
        const auto& pelgram = dynamic_cast<const PelgramStackMember&>(port_pelgram(at(K::jx27x)));
        write_low_power_radio_block(writer, *this, kv9_as<RadioNetworkMember>(jx27x_member), *at(K::jx27x), pelgram,
                                    {281, 284, 286, 285, 116, 126, 136, 287}, NumberForm::signed32);
    }
    return writer.get_summary();
}

SharedPtr<Tunevo::ConfigSummary> DevKv9::make_gx800_config_summary()
{
    SummaryWriter writer(*this, kv9_summary_type(get_type_code()), kv9_summary_version);
    write_gx800_block(writer, kv9_as<Gx800Interface>(cell_iface), 340, 349);
    return writer.get_summary();
}

} // namespace Tev::Rezevud
