// The configuration summary of a TORVEX 7 or TORVEX 12 (description 76 or
// 94, catalogue 5) in the device's order: identity, the Pelgram/TCP
// clients, the serial ports with the packet limit, GOES, Wi-Fi, the
// received files and PPP over a port or the modem; and the attached
// modem's summary. The steps the current dataloggers share are the
// common toolkit's (rezevud/models/common/datalogger_summary.h).
#include "rezevud/models/torvex7/dev_torvex7.h"

#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/datalogger_settings.h"
#include "rezevud/models/common/datalogger_summary.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "tunevo/settings/setting.h"

namespace Tev::Rezevud {

namespace {

namespace T = Torvex7Port;
namespace S = CurrentLoggerSetting;

// The TORVEX's own settings of catalogue 5, beside those its family shares
// (datalogger_settings.h; its RS-232A has the family's first RS-232 group).
namespace Torvex7Setting {
inline constexpr uint2 rs232a_baud_rate = 102, rs232b_baud_rate = 103;
inline constexpr uint2 rs232b_beacon = 113, rs232b_verify = 123, rs232b_neighbours = 133;
// The modes of COMC1 and COMC3 are in the shared S list, so the tables below mix S:: and V:: for
// the same column.
inline constexpr uint2 comc5_mode = 154, comc7_mode = 155;
inline constexpr uint2 goes = 386;
} // namespace Torvex7Setting

namespace V = Torvex7Setting;

inline constexpr uint1 torvex7_summary_version = 5;

// The client ports whose servers the device keeps connections to; the
// modem's client (52) is not listed.
const std::vector<int4> torvex7_summary_clients = {T::ethernet_client, T::ppp_client, T::bridge1_client,
                                                   T::bridge2_client, T::wifi_client};

template <typename Kind, typename Held>
const Kind& torvex7_as(const SharedPtr<Held>& held)
{
    // dynamic_cast gives null for an empty pointer as well as for another type, so both end in the
    // exception and the caller gets a usable reference. The reference points into the held object
    // and must not outlive it.
    const auto* kind = dynamic_cast<const Kind*>(held.get_rep());
    if (kind == nullptr)
        throw SharedPtrException<Kind>();
    return *kind;
}

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevTorvex7::make_config_summary()
{
    SummaryWriter writer(*this, torvex7_config_type(get_type_code()), torvex7_summary_version);
    // Added before the steps run. Settings that depend on a port being used, such as
    // V::rs232a_baud_rate, are not listed here and come in with their step.
    writer.add({S::pelgram_address, S::security_codes, S::encryption_key, S::station_name, S::is_router,
                S::ip_address, S::subnet_mask, S::ip_gateway, S::tcp_clients, S::max_packet_size, S::comc1_baud_rate,
                S::comc3_baud_rate, S::comc5_baud_rate, S::comc7_baud_rate, S::ppp, V::goes});
    // One limit is passed through each Pelgram step and read once, for S::max_packet_size. A new
    // Pelgram step has to come before that read, or its port would not count.
    PacketLimit limit;
    auto at = [this](int4 type) { return port(type).get_rep(); };

    // Checked by hand because the interface is dereferenced on the next step and is not cast
    // through torvex7_as.
    if (!ethernet_iface)
        throw SharedPtrException<IpInterface>();
    write_identity(writer, *this, is_router(), *ethernet_iface);
    // Every variant has the Wi-Fi interface.
    write_wifi_block(writer, torvex7_as<WifiInterface>(wifi_iface));
    write_tcp_client_list(writer, *this, S::tcp_clients, torvex7_summary_clients);

    // RS-232A: its rate while anything uses it, its Pelgram only then.
    if (layer_in_use(bottom(T::rs232a))) {
        // The bottom layer is shared by the plain, PPP, GOES and modem ports, so any of them
        // brings the rate in. The Pelgram layer belongs to the plain port, hence the second test:
        // with PPP on RS-232A the rate is written but the Pelgram group is not.
        writer.set_i32(V::rs232a_baud_rate, 0, serial_rate(bottom(T::rs232a)));
        if (layer_in_use(port_pelgram(at(T::rs232a))))
            write_pelgram_group(writer, *this, *at(T::rs232a), S::rs232_beacon, S::rs232_verify, S::rs232_neighbours,
                                limit);
    }
    // RS-232B: its Pelgram on its own; its rate only when the modem takes it.
    if (layer_in_use(port_pelgram(at(T::rs232b))))
        write_pelgram_group(writer, *this, *at(T::rs232b), V::rs232b_beacon, V::rs232b_verify, V::rs232b_neighbours,
                            limit);
    // The ME layer is shared with PPP/ME, so a PPP link there writes the rate without a Pelgram
    // group.
    if (layer_in_use(bottom(T::me)))
        writer.set_i32(S::me_baud_rate, 0, serial_rate(bottom(T::me)));
    if (layer_in_use(port_pelgram(at(T::me))))
        write_pelgram_group(writer, *this, *at(T::me), S::me_beacon, S::me_verify, S::me_neighbours, limit);
    // The SDC rows have 0 for the mode, its value and the rate, as these ports have no such
    // settings here. In the COMC rows below, the same columns hold the mode's id, then 0 for
    // RS-232 or 3 for RS-485, then the rate's id.
    write_serial_rows(writer, *this,
                      {
                          {at(T::sdc7), S::sdc7_beacon, S::sdc7_verify, S::sdc7_neighbours, 0, 0, 0, false},
                          {at(T::sdc8), S::sdc8_beacon, S::sdc8_verify, S::sdc8_neighbours, 0, 0, 0, false},
                          {at(T::sdc10), S::sdc10_beacon, S::sdc10_verify, S::sdc10_neighbours, 0, 0, 0, false},
                          {at(T::sdc11), S::sdc11_beacon, S::sdc11_verify, S::sdc11_neighbours, 0, 0, 0, false},
                      },
                      limit);
    // The RS-485 row of a terminal comes after its RS-232 row and stands.
    // An unused COMC7 keeps the catalogue's rate.
    write_serial_rows(writer, *this,
                      {
                          {at(T::comc1), S::comc1_beacon, S::comc1_verify, S::comc1_neighbours, S::comc1_mode, 0,
                           S::comc1_baud_rate, true},
                          {at(T::comc1_rs485), S::comc1_beacon, S::comc1_verify, S::comc1_neighbours, S::comc1_mode,
                           3, S::comc1_baud_rate, false},
                          {at(T::comc3), S::comc3_beacon, S::comc3_verify, S::comc3_neighbours, S::comc3_mode, 0,
                           S::comc3_baud_rate, true},
                          {at(T::comc3_rs485), S::comc3_beacon, S::comc3_verify, S::comc3_neighbours, S::comc3_mode,
                           3, S::comc3_baud_rate, false},
                          {at(T::comc5), S::comc5_beacon, S::comc5_verify, S::comc5_neighbours, V::comc5_mode, 0,
                           S::comc5_baud_rate, true},
                          {at(T::comc5_rs485), S::comc5_beacon, S::comc5_verify, S::comc5_neighbours, V::comc5_mode,
                           3, S::comc5_baud_rate, false},
                          {at(T::comc7), S::comc7_beacon, S::comc7_verify, S::comc7_neighbours, V::comc7_mode, 0,
                           S::comc7_baud_rate, false},
                          {at(T::comc7_rs485), S::comc7_beacon, S::comc7_verify, S::comc7_neighbours, V::comc7_mode,
                           3, S::comc7_baud_rate, false},
                      },
                      limit);
    // Looks at the Pelgram layers alone, so a COMC7 that carries just PPP or the modem passes too.
    // It then gets the default here first, and the carrier block, which is handed the same rate
    // id, runs afterwards. Keep that order.
    if (!layer_in_use(port_pelgram(at(T::comc7))) && !layer_in_use(port_pelgram(at(T::comc7_rs485))))
        writer.add(S::comc7_baud_rate)->set_default();
    // Stands after the RS-232, ME, SDC and COMC steps because each of them may still change the
    // limit.
    writer.set_u32(S::max_packet_size, 0, limit.get());

    // Each connector has one number, the same in the GOES, modem and PPP tables: 12 for RS-232A, 3
    // for SDC7, 11 for COMC7. A changed or added connector must agree in all three.
    write_goes_block(writer, V::goes, torvex7_as<GoesStackMember>(goes_member),
                     {{at(T::goes_rs232a), 12},
                      {at(T::goes_rs232b), 13},
                      {at(T::goes_sdc7), 3},
                      {at(T::goes_sdc8), 4},
                      {at(T::goes_sdc10), 6},
                      {at(T::goes_sdc11), 7},
                      {at(T::goes_comc1), 8},
                      {at(T::goes_comc3), 9},
                      {at(T::goes_comc5), 10},
                      {at(T::goes_comc7), 11}},
                     12);
    write_checked_file_send_block(writer, *this, get_activities(), S::files_manager, S::usr_drive_size);

    // The conversion can give an empty pointer, which must be caught before *ppp is passed on
    // below.
    const SharedPtr<PPPInterface> ppp = to_ppp_interface(ppp_iface);
    if (!ppp)
        throw SharedPtrException<PPPInterface>();
    // Columns are port, connector number, rate id and mode id, with 0 where there is none. The
    // modem rows name a rate for RS-232A/B and the PPP rows do not: PPP on RS-232A already has its
    // rate from the step above. SDC8 has neither rate nor mode, while the COMC terminals have both
    // in either table.
    write_carrier_block(writer, S::ppp, *cell_member, torvex7_as<Gx800Interface>(cell_iface),
                        {{at(T::gx_rs232a), 12, V::rs232a_baud_rate, 0},
                         {at(T::gx_rs232b), 13, V::rs232b_baud_rate, 0},
                         {at(T::gx_sdc8), 4, 0, 0},
                         {at(T::gx_comc1), 8, S::comc1_baud_rate, S::comc1_mode},
                         {at(T::gx_comc3), 9, S::comc3_baud_rate, S::comc3_mode},
                         {at(T::gx_comc5), 10, S::comc5_baud_rate, V::comc5_mode},
                         {at(T::gx_comc7), 11, S::comc7_baud_rate, V::comc7_mode}},
                        *ppp_member, *ppp,
                        {{at(T::ppp_rs232a), 12, 0, 0},
                         {at(T::ppp_rs232b), 13, 0, 0},
                         {at(T::ppp_me), 1, 0, 0},
                         {at(T::ppp_sdc7), 3, 0, 0},
                         {at(T::ppp_sdc8), 4, 0, 0},
                         {at(T::ppp_sdc10), 6, 0, 0},
                         {at(T::ppp_sdc11), 7, 0, 0},
                         {at(T::ppp_comc1), 8, S::comc1_baud_rate, S::comc1_mode},
                         {at(T::ppp_comc3), 9, S::comc3_baud_rate, S::comc3_mode},
                         {at(T::ppp_comc5), 10, S::comc5_baud_rate, V::comc5_mode},
                         {at(T::ppp_comc7), 11, S::comc7_baud_rate, V::comc7_mode}});
    return writer.get_summary();
}

SharedPtr<Tunevo::ConfigSummary> DevTorvex7::make_gx800_config_summary()
{
    // The modem's summary goes out under the logger's own configuration type, 76 or 94, and the
    // same version as the full summary. It uses a separate writer, so nothing from the logger's
    // settings gets into it.
    SummaryWriter writer(*this, torvex7_config_type(get_type_code()), torvex7_summary_version);
    // Throws if the cellular interface is empty or of another kind, so no partial summary is
    // returned.
    write_gx800_block(writer, torvex7_as<Gx800Interface>(cell_iface), S::cell_apn, S::cell_power_schedule);
    return writer.get_summary();
}

} // namespace Tev::Rezevud
