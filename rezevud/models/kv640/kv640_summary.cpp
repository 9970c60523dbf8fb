// The KV640's configuration summary (description 69, catalogue 1) in the
// device's order: identity, the Pelgram/TCP clients, the RS-232 and COMC1
// ports with the packet limit, Ethernet, Wi-Fi, GOES, the built-in modem,
// PPP over a port or the GX8xx modem, and the variant's radio; and the
// attached modem's summary. Every step is one the current dataloggers share.
#include "rezevud/framework/gx800_interface.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/datalogger_settings.h"
#include "rezevud/models/common/datalogger_summary.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/kv640/dev_kv640.h"
#include "rezevud/models/kv640/kv640_summary.h"

namespace Tev::Rezevud {

namespace {

namespace K = Kv640Port;
namespace S = Kv6xxSetting;

// The KV640's own settings of catalogue 1, beside those its family shares
// (datalogger_settings.h; its COMC1 has the family's COM1 group).
namespace Kv640Setting {
// Address, mask and gateway are 84, 86 and 85, and the summary lists them in that sequence, so its
// ids do not ascend there.
inline constexpr uint2 ip_address = 84, subnet_mask = 86, ip_gateway = 85;
} // namespace Kv640Setting

namespace V = Kv640Setting;

// Client kinds only: a link on one of the logger's server ports must not appear in its TCP client
// list.
const std::vector<int4> kv640_summary_clients = {K::ppp_client, K::ethernet_client, K::wifi_client, K::cell_client,
                                                 K::builtin_cell_client};

// Names the setting for each value; the separate list passed with each block decides the order in
// which they stand.
const CellModemIds kv640_cell_ids{S::cell_modem_enabled, S::cell_apn, S::cell_ppp_user_name, S::cell_ppp_password,
                                  S::cell_power_schedule};

// The description takes an address as a number: the plan's "no static
// address" (empty) is 0.0.0.0 there.
StrAsc kv640_address_text(const StrAsc& text)
{
    return text.length() == 0 ? StrAsc("0.0.0.0") : text;
}

// Throws SharedPtrException when the held object is not of the wanted kind, so callers use the
// result unchecked. The reference does not own the object.
template <typename Kind, typename Held>
const Kind& kv640_as(const SharedPtr<Held>& held)
{
    const auto* kind = dynamic_cast<const Kind*>(held.get_rep());
    if (kind == nullptr)
        throw SharedPtrException<Kind>();
    return *kind;
}

} // namespace

// The ten settings added first fix their places, and later calls fill in their values; settings of
// optional parts follow as the calls reach them. So 130 stands before 60 although it is written
// after it.
SharedPtr<Tunevo::ConfigSummary> DevKv640::make_config_summary()
{
    SummaryWriter writer(*this, kv640_summary_type, kv640_summary_version);
    writer.add({S::pelgram_address, S::security_codes, S::encryption_key, S::station_name, S::is_router,
                S::tcp_clients, S::max_packet_size, S::com1_baud_rate, S::ppp, S::goes});
    // Both serial Pelgram groups report their packet size here, so the limit is read after the
    // last of them. A size of 512 gives 512, while 2000 leaves it at 1000.
    PacketLimit limit;
    auto at = [this](int4 type) { return port(type).get_rep(); };

    write_identity(writer, *this, is_router(),
                   IdentityIds{S::pelgram_address, S::security_codes, S::encryption_key, S::station_name, S::is_router});
    write_tcp_client_list(writer, *this, S::tcp_clients, kv640_summary_clients);

    // The RS-232 rate while anything uses the connector; its Pelgram only then.
    if (layer_in_use(*rs232_member)) {
        writer.set_i32(S::rs232_baud_rate, 0, serial_rate(*rs232_member));
        // The connector's layer is shared with the PPP, GOES and GX8xx ports, so a used connector
        // may still have no Pelgram link.
        if (layer_in_use(port_pelgram(at(K::rs232))))
            write_pelgram_group(writer, *this, *at(K::rs232), S::rs232_beacon, S::rs232_verify, S::rs232_neighbours,
                                limit);
    }
    // COMC1's rate already has its place from the first list and stays 0 on an idle port.
    write_serial_rows(
        writer, *this,
        {{at(K::comc1), S::com1_beacon, S::com1_verify, S::com1_neighbours, 0, 0, S::com1_baud_rate, true}}, limit);
    writer.set_u32(S::max_packet_size, 0, limit.get());

    if (ethernet_iface) {
        writer.add({V::ip_address, V::subnet_mask, V::ip_gateway});
        naming_setting(*this, V::ip_address,
                       [&] { writer.set_text(V::ip_address, 0, kv640_address_text(ethernet_iface->get_address())); });
        naming_setting(*this, V::subnet_mask,
                       [&] { writer.set_text(V::subnet_mask, 0, kv640_address_text(ethernet_iface->get_net_mask())); });
        naming_setting(*this, V::ip_gateway,
                       [&] { writer.set_text(V::ip_gateway, 0, kv640_address_text(ethernet_iface->get_gateway())); });
    }
    if (wifi_iface)
        write_wifi_block(writer, kv640_as<WifiInterface>(wifi_iface), kv640_wifi_ids);
    write_goes_block(writer, S::goes, kv640_as<GoesStackMember>(goes_member),
                     {{at(K::goes_rs232), 2}, {at(K::goes_comc1), 3}}, 2);

    // Taken on every variant, as the PPP setting below needs it too; a device without a cell
    // interface throws here.
    const Gx800Interface& cell = kv640_as<Gx800Interface>(cell_iface);
    // A modem on a port uses this interface as well, but its values go into the PPP setting; so
    // both the variant and a link are asked for.
    if (kv640_has_builtin_cell(get_type_code()) && cell.get_link_count() > 0)
        write_cell_modem_block(writer, cell, kv640_cell_ids,
                               {S::cell_modem_enabled, S::cell_apn, S::cell_ppp_user_name, S::cell_ppp_password,
                                S::cell_power_schedule});

    const SharedPtr<PPPInterface> ppp = to_ppp_interface(ppp_iface);
    if (!ppp)
        throw SharedPtrException<PPPInterface>();
    // One setting serves both carriers: the modem or PPP, whichever is linked, fills it. Its first
    // component is 2 for RS-232, 3 for COMC1 and 0 with no carrier.
    write_carrier_block(writer, S::ppp, *cell_member, cell,
                        {{at(K::gx_rs232), 2, S::rs232_baud_rate, 0}, {at(K::gx_comc1), 3, S::com1_baud_rate, 0}},
                        *ppp_member, *ppp, {{at(K::ppp_rs232), 2, 0, 0}, {at(K::ppp_comc1), 3, S::com1_baud_rate, 0}},
                        115200, kv6xx_ppp_components);

    // The hop sequence comes last, after the neighbours; the summary of a JX273 variant has none
    // although its id is passed.
    if (radio_member) {
        const auto& pelgram = dynamic_cast<const PelgramStackMember&>(port_pelgram(at(K::radio)));
        write_low_power_radio_block(writer, *this, kv640_as<RadioNetworkMember>(radio_member), *at(K::radio), pelgram,
                                    {S::radio_network_id, S::radio_protocol, S::radio_power_mode, S::radio_retry_level,
                                     S::radio_beacon, S::radio_verify, S::radio_neighbours, S::radio_hop_sequence},
                                    NumberForm::signed32);
    }
    return writer.get_summary();
}

// Writes the modem's block with or without a link, and also on variants that have no built-in
// modem. The APN comes before the enabling setting here.
SharedPtr<Tunevo::ConfigSummary> DevKv640::make_gx800_config_summary()
{
    SummaryWriter writer(*this, kv640_summary_type, kv640_summary_version);
    write_cell_modem_block(writer, kv640_as<Gx800Interface>(cell_iface), kv640_cell_ids,
                           {S::cell_apn, S::cell_modem_enabled, S::cell_ppp_user_name, S::cell_ppp_password,
                            S::cell_power_schedule});
    return writer.get_summary();
}

} // namespace Tev::Rezevud
