// The KV2700X's configuration summary (description 78, catalogue 5) in the
// device's order: identity, the Pelgram/TCP clients, the serial ports with
// the packet limit, GOES, the received files and PPP over a port or the
// modem; and the attached modem's summary. The steps the current
// dataloggers share are the common toolkit's
// (rezevud/models/common/datalogger_summary.h).
#include "rezevud/models/kv2700x/dev_kv2700x.h"

#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/models/common/datalogger_settings.h"
#include "rezevud/models/common/datalogger_summary.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"

namespace Tev::Rezevud {

namespace {

namespace K = Kv2700xPort;
namespace S = CurrentLoggerSetting;

// The KV2700X's own settings of catalogue 5, beside those its family shares
// (datalogger_settings.h).
namespace Kv2700xSetting {
inline constexpr uint2 comc5_mode = 152, comc7_mode = 153;
inline constexpr uint2 goes = 385;
} // namespace Kv2700xSetting

namespace V = Kv2700xSetting;

// The client ports whose servers the device keeps connections to, the
// modem's among them.
const std::vector<int4> kv2700x_summary_clients = {K::ethernet_client, K::ppp_client, K::bridge1_client,
                                                   K::bridge2_client, K::gx800_client};

template <typename Kind, typename Held>
const Kind& kv2700x_as(const SharedPtr<Held>& held)
{
    const auto* kind = dynamic_cast<const Kind*>(held.get_rep());
    if (kind == nullptr)
        throw SharedPtrException<Kind>();
    return *kind;
}

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevKv2700x::make_config_summary()
{
    SummaryWriter writer(*this, kv2700x_summary_type, kv2700x_summary_version);
    writer.add({S::pelgram_address, S::security_codes, S::encryption_key, S::station_name, S::is_router,
                S::ip_address, S::subnet_mask, S::ip_gateway, S::tcp_clients, S::max_packet_size, S::comc1_baud_rate,
                S::comc3_baud_rate, S::comc5_baud_rate, S::comc7_baud_rate, S::ppp, V::goes});
    PacketLimit limit;
    auto at = [this](int4 type) { return port(type).get_rep(); };

    if (!ethernet_iface)
        throw SharedPtrException<IpInterface>();
    write_identity(writer, *this, is_router(), *ethernet_iface);
    write_tcp_client_list(writer, *this, S::tcp_clients, kv2700x_summary_clients);
    for (uint2 baud : {S::comc1_baud_rate, S::comc3_baud_rate, S::comc5_baud_rate, S::comc7_baud_rate})
        writer.set_i32(baud, 0, 0);

    // The CPI connector's rate while anything uses it; its Pelgram only then.
    if (layer_in_use(bottom(K::cpi))) {
        writer.set_i32(S::rs232_baud_rate, 0, serial_rate(bottom(K::cpi)));
        if (layer_in_use(port_pelgram(at(K::cpi))))
            write_pelgram_group(writer, *this, *at(K::cpi), S::rs232_beacon, S::rs232_verify, S::rs232_neighbours,
                                limit);
    }
    if (layer_in_use(bottom(K::me)))
        writer.set_i32(S::me_baud_rate, 0, serial_rate(bottom(K::me)));
    if (layer_in_use(port_pelgram(at(K::me))))
        write_pelgram_group(writer, *this, *at(K::me), S::me_beacon, S::me_verify, S::me_neighbours, limit);
    // SDC10 and SDC11 fill their neighbours as SDC7 and SDC8 do.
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
                          {at(K::comc1), S::comc1_beacon, S::comc1_verify, S::comc1_neighbours, 0, 0,
                           S::comc1_baud_rate, true},
                          {at(K::comc3), S::comc3_beacon, S::comc3_verify, S::comc3_neighbours, 0, 0,
                           S::comc3_baud_rate, true},
                          {at(K::comc5), S::comc5_beacon, S::comc5_verify, S::comc5_neighbours, V::comc5_mode, 0,
                           S::comc5_baud_rate, true},
                          {at(K::comc5_rs485), S::comc5_beacon, S::comc5_verify, S::comc5_neighbours, V::comc5_mode,
                           3, S::comc5_baud_rate, false},
                          {at(K::comc7), S::comc7_beacon, S::comc7_verify, S::comc7_neighbours, V::comc7_mode, 0,
                           S::comc7_baud_rate, true},
                          {at(K::comc7_rs485), S::comc7_beacon, S::comc7_verify, S::comc7_neighbours, V::comc7_mode,
                           3, S::comc7_baud_rate, false},
                      },
                      limit);
    writer.set_u32(S::max_packet_size, 0, limit.get());

    write_goes_block(writer, V::goes, kv2700x_as<GoesStackMember>(goes_member),
                     {{at(K::goes_cpi), 1},
                      {at(K::goes_sdc7), 4},
                      {at(K::goes_sdc8), 5},
                      {at(K::goes_sdc10), 7},
                      {at(K::goes_sdc11), 8},
                      {at(K::goes_comc1), 9},
                      {at(K::goes_comc3), 10},
                      {at(K::goes_comc5), 11},
                      {at(K::goes_comc7), 12}},
                     1);
    write_checked_file_send_block(writer, *this, get_activities(), S::files_manager, S::usr_drive_size);

    const SharedPtr<PPPInterface> ppp = to_ppp_interface(ppp_iface);
    if (!ppp)
        throw SharedPtrException<PPPInterface>();
    // The device has no PPP port on COMC7: that row is never linked.
    write_carrier_block(writer, S::ppp, *cell_member, kv2700x_as<Gx800Interface>(cell_iface),
                        {{at(K::gx_cpi), 1, S::rs232_baud_rate, 0},
                         {at(K::gx_sdc8), 5, 0, 0},
                         {at(K::gx_comc1), 9, S::comc1_baud_rate, 0},
                         {at(K::gx_comc3), 10, S::comc3_baud_rate, 0},
                         {at(K::gx_comc5), 11, S::comc5_baud_rate, V::comc5_mode},
                         {at(K::gx_comc7), 12, S::comc7_baud_rate, V::comc7_mode}},
                        *ppp_member, *ppp,
                        {{at(K::ppp_cpi), 1, 0, 0},
                         {at(K::ppp_me), 2, 0, 0},
                         {at(K::ppp_sdc7), 4, 0, 0},
                         {at(K::ppp_sdc8), 5, 0, 0},
                         {at(K::ppp_sdc10), 7, 0, 0},
                         {at(K::ppp_sdc11), 8, 0, 0},
                         {at(K::ppp_comc1), 9, S::comc1_baud_rate, 0},
                         {at(K::ppp_comc3), 10, S::comc3_baud_rate, 0},
                         {at(K::ppp_comc5), 11, S::comc5_baud_rate, V::comc5_mode},
                         {nullptr, 12, S::comc7_baud_rate, V::comc7_mode}});
    // The modem on the CPI connector is set to its rate as a negative
    // number, the device's form for that connector.
    if (layer_in_use(*cell_member) && at(K::gx_cpi)->get_join_count() > 0)
        writer.set_i32(S::rs232_baud_rate, 0, -115200);
    return writer.get_summary();
}

SharedPtr<Tunevo::ConfigSummary> DevKv2700x::make_gx800_config_summary()
{
    SummaryWriter writer(*this, kv2700x_summary_type, kv2700x_summary_version);
    write_gx800_block(writer, kv2700x_as<Gx800Interface>(cell_iface), S::cell_apn, S::cell_power_schedule);
    return writer.get_summary();
}

} // namespace Tev::Rezevud
