// The KV2700X's configuration summary (description 78, catalogue 5) in the
// device's order: identity, the Pelgram/TCP clients, the serial ports with
// the packet limit, GOES, the received files and PPP over a port or the
// modem; and the attached modem's summary. The steps the current
// dataloggers share are the common toolkit's
// (rezevud/models/common/datalogger_summary.h).
#include "rezevud/models/kv2700x/dev_kv2700x.h"

#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/models/common/datalogger_summary.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"

namespace Tev::Rezevud {

namespace {

namespace K = Kv2700xPort;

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
    writer.add({3, 4, 96, 2, 5, 51, 53, 52, 65, 49, 98, 99, 100, 101, 56, 385});
    PacketLimit limit;
    auto at = [this](int4 type) { return port(type).get_rep(); };

    if (!ethernet_iface)
        throw SharedPtrException<IpInterface>();
    write_identity(writer, *this, is_router(), *ethernet_iface);
    write_tcp_client_list(writer, *this, 65, kv2700x_summary_clients);
    for (uint2 baud : {98, 99, 100, 101})
        writer.set_i32(baud, 0, 0);

    // The CPI connector's rate while anything uses it; its Pelgram only then.
    if (layer_in_use(bottom(K::cpi))) {
        writer.set_i32(7, 0, serial_rate(bottom(K::cpi)));
        if (layer_in_use(port_pelgram(at(K::cpi))))
            write_pelgram_group(writer, *this, *at(K::cpi), 17, 27, 37, limit);
    }
    if (layer_in_use(bottom(K::me)))
        writer.set_i32(8, 0, serial_rate(bottom(K::me)));
    if (layer_in_use(port_pelgram(at(K::me))))
        write_pelgram_group(writer, *this, *at(K::me), 18, 28, 38, limit);
    // SDC10 and SDC11 fill their neighbours as SDC7 and SDC8 do.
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
                          {at(K::comc1), 108, 118, 128, 0, 0, 98, true},
                          {at(K::comc3), 109, 119, 129, 0, 0, 99, true},
                          {at(K::comc5), 110, 120, 130, 152, 0, 100, true},
                          {at(K::comc5_rs485), 110, 120, 130, 152, 3, 100, false},
                          {at(K::comc7), 111, 121, 131, 153, 0, 101, true},
                          {at(K::comc7_rs485), 111, 121, 131, 153, 3, 101, false},
                      },
                      limit);
    writer.set_u32(49, 0, limit.get());

    write_goes_block(writer, 385, kv2700x_as<GoesStackMember>(goes_member),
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
    write_checked_file_send_block(writer, *this, get_activities(), 50, 55);

    const SharedPtr<PPPInterface> ppp = to_ppp_interface(ppp_iface);
    if (!ppp)
        throw SharedPtrException<PPPInterface>();
    // The device has no PPP port on COMC7: that row is never linked.
    write_carrier_block(writer, 56, *cell_member, kv2700x_as<Gx800Interface>(cell_iface),
                        {{at(K::gx_cpi), 1, 7, 0},
                         {at(K::gx_sdc8), 5, 0, 0},
                         {at(K::gx_comc1), 9, 98, 0},
                         {at(K::gx_comc3), 10, 99, 0},
                         {at(K::gx_comc5), 11, 100, 152},
                         {at(K::gx_comc7), 12, 101, 153}},
                        *ppp_member, *ppp,
                        {{at(K::ppp_cpi), 1, 0, 0},
                         {at(K::ppp_me), 2, 0, 0},
                         {at(K::ppp_sdc7), 4, 0, 0},
                         {at(K::ppp_sdc8), 5, 0, 0},
                         {at(K::ppp_sdc10), 7, 0, 0},
                         {at(K::ppp_sdc11), 8, 0, 0},
                         {at(K::ppp_comc1), 9, 98, 0},
                         {at(K::ppp_comc3), 10, 99, 0},
                         {at(K::ppp_comc5), 11, 100, 152},
                         {nullptr, 12, 101, 153}});
    // The modem on the CPI connector is set to its rate as a negative
    // number, the device's form for that connector.
    if (layer_in_use(*cell_member) && at(K::gx_cpi)->get_join_count() > 0)
        writer.set_i32(7, 0, -115200);
    return writer.get_summary();
}

SharedPtr<Tunevo::ConfigSummary> DevKv2700x::make_gx800_config_summary()
{
    SummaryWriter writer(*this, kv2700x_summary_type, kv2700x_summary_version);
    write_gx800_block(writer, kv2700x_as<Gx800Interface>(cell_iface), 340, 349);
    return writer.get_summary();
}

} // namespace Tev::Rezevud
