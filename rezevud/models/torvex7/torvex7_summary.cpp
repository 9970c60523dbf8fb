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
#include "rezevud/models/common/datalogger_summary.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "tunevo/settings/setting.h"

namespace Tev::Rezevud {

namespace {

namespace T = Torvex7Port;

inline constexpr uint1 torvex7_summary_version = 5;

// The client ports whose servers the device keeps connections to; the
// modem's client (52) is not listed.
const std::vector<int4> torvex7_summary_clients = {T::ethernet_client, T::ppp_client, T::bridge1_client,
                                                   T::bridge2_client, T::wifi_client};

template <typename Kind, typename Held>
const Kind& torvex7_as(const SharedPtr<Held>& held)
{
    const auto* kind = dynamic_cast<const Kind*>(held.get_rep());
    if (kind == nullptr)
        throw SharedPtrException<Kind>();
    return *kind;
}

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevTorvex7::make_config_summary()
{
    SummaryWriter writer(*this, torvex7_config_type(get_type_code()), torvex7_summary_version);
    writer.add({3, 4, 96, 2, 5, 51, 53, 52, 65, 49, 98, 99, 100, 101, 56, 386});
    PacketLimit limit;
    auto at = [this](int4 type) { return port(type).get_rep(); };

    if (!ethernet_iface)
        throw SharedPtrException<IpInterface>();
    write_identity(writer, *this, is_router(), *ethernet_iface);
    // Every variant has the Wi-Fi interface.
    write_wifi_block(writer, torvex7_as<WifiInterface>(wifi_iface));
    write_tcp_client_list(writer, *this, 65, torvex7_summary_clients);

    // RS-232A: its rate while anything uses it, its Pelgram only then.
    if (layer_in_use(bottom(T::rs232a))) {
        writer.set_i32(102, 0, serial_rate(bottom(T::rs232a)));
        if (layer_in_use(port_pelgram(at(T::rs232a))))
            write_pelgram_group(writer, *this, *at(T::rs232a), 17, 27, 37, limit);
    }
    // RS-232B: its Pelgram on its own; its rate only when the modem takes it.
    if (layer_in_use(port_pelgram(at(T::rs232b))))
        write_pelgram_group(writer, *this, *at(T::rs232b), 113, 123, 133, limit);
    if (layer_in_use(bottom(T::me)))
        writer.set_i32(8, 0, serial_rate(bottom(T::me)));
    if (layer_in_use(port_pelgram(at(T::me))))
        write_pelgram_group(writer, *this, *at(T::me), 18, 28, 38, limit);
    write_serial_rows(writer, *this,
                      {
                          {at(T::sdc7), 20, 30, 40, 0, 0, 0, false},
                          {at(T::sdc8), 21, 31, 41, 0, 0, 0, false},
                          {at(T::sdc10), 74, 77, 80, 0, 0, 0, false},
                          {at(T::sdc11), 75, 78, 81, 0, 0, 0, false},
                      },
                      limit);
    // The RS-485 row of a terminal comes after its RS-232 row and stands.
    // An unused COMC7 keeps the catalogue's rate.
    write_serial_rows(writer, *this,
                      {
                          {at(T::comc1), 108, 118, 128, 142, 0, 98, true},
                          {at(T::comc1_rs485), 108, 118, 128, 142, 3, 98, false},
                          {at(T::comc3), 109, 119, 129, 143, 0, 99, true},
                          {at(T::comc3_rs485), 109, 119, 129, 143, 3, 99, false},
                          {at(T::comc5), 110, 120, 130, 154, 0, 100, true},
                          {at(T::comc5_rs485), 110, 120, 130, 154, 3, 100, false},
                          {at(T::comc7), 111, 121, 131, 155, 0, 101, false},
                          {at(T::comc7_rs485), 111, 121, 131, 155, 3, 101, false},
                      },
                      limit);
    if (!layer_in_use(port_pelgram(at(T::comc7))) && !layer_in_use(port_pelgram(at(T::comc7_rs485))))
        writer.add(101)->set_default();
    writer.set_u32(49, 0, limit.get());

    write_goes_block(writer, 386, torvex7_as<GoesStackMember>(goes_member),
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
    write_checked_file_send_block(writer, *this, get_activities(), 50, 55);

    const SharedPtr<PPPInterface> ppp = to_ppp_interface(ppp_iface);
    if (!ppp)
        throw SharedPtrException<PPPInterface>();
    write_carrier_block(writer, 56, *cell_member, torvex7_as<Gx800Interface>(cell_iface),
                        {{at(T::gx_rs232a), 12, 102, 0},
                         {at(T::gx_rs232b), 13, 103, 0},
                         {at(T::gx_sdc8), 4, 0, 0},
                         {at(T::gx_comc1), 8, 98, 142},
                         {at(T::gx_comc3), 9, 99, 143},
                         {at(T::gx_comc5), 10, 100, 154},
                         {at(T::gx_comc7), 11, 101, 155}},
                        *ppp_member, *ppp,
                        {{at(T::ppp_rs232a), 12, 0, 0},
                         {at(T::ppp_rs232b), 13, 0, 0},
                         {at(T::ppp_me), 1, 0, 0},
                         {at(T::ppp_sdc7), 3, 0, 0},
                         {at(T::ppp_sdc8), 4, 0, 0},
                         {at(T::ppp_sdc10), 6, 0, 0},
                         {at(T::ppp_sdc11), 7, 0, 0},
                         {at(T::ppp_comc1), 8, 98, 142},
                         {at(T::ppp_comc3), 9, 99, 143},
                         {at(T::ppp_comc5), 10, 100, 154},
                         {at(T::ppp_comc7), 11, 101, 155}});
    return writer.get_summary();
}

SharedPtr<Tunevo::ConfigSummary> DevTorvex7::make_gx800_config_summary()
{
    SummaryWriter writer(*this, torvex7_config_type(get_type_code()), torvex7_summary_version);
    write_gx800_block(writer, torvex7_as<Gx800Interface>(cell_iface), 340, 349);
    return writer.get_summary();
}

} // namespace Tev::Rezevud
