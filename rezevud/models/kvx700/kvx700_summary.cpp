// The configuration summary of a KVx700 datalogger: the settings of its
// description (catalogue 5) that the plan decides, in the order the device
// takes them, built on the kit's writer and lists.
#include "rezevud/models/kvx700/dev_kvx700.h"

#include "foundation/number_format.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/datalogger_settings.h"
#include "rezevud/models/common/datalogger_summary.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kvx700/kvx700_layers.h"
#include "tunevo/settings/setting.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

namespace P = Kvx700Port;
namespace S = CurrentLoggerSetting;

// The KVx700's own settings of catalogue 5, beside those the current
// dataloggers share (datalogger_settings.h).
namespace Kvx700Setting {
// The COM port ids follow a pattern: the tens digit picks the setting and the units run from 2 for
// COM1 to 5 for COM4, so COM3 has 14, 24, 34 and 44.
inline constexpr uint2 com1_baud_rate = 12, com2_baud_rate = 13, com3_baud_rate = 14, com4_baud_rate = 15;
inline constexpr uint2 com1_beacon = 22, com2_beacon = 23, com3_beacon = 24, com4_beacon = 25;
inline constexpr uint2 com1_verify = 32, com2_verify = 33, com3_verify = 34, com4_verify = 35;
inline constexpr uint2 com1_neighbours = 42, com2_neighbours = 43, com3_neighbours = 44, com4_neighbours = 45;
inline constexpr uint2 files_manager_storage = 55;
inline constexpr uint2 rs232_short_haul = 61;
inline constexpr uint2 sdc_baud_rate = 73;
inline constexpr uint2 tcp_password = 85;
// The gateway id comes before the mask id here, while the bridge table in make_config_summary
// lists address, mask, gateway; match them by name, not by position.
inline constexpr uint2 bridge1_ip_address = 89, bridge1_ip_gateway = 90, bridge1_subnet_mask = 91;
inline constexpr uint2 bridge2_ip_address = 92, bridge2_ip_gateway = 93, bridge2_subnet_mask = 94;
} // namespace Kvx700Setting

namespace V = Kvx700Setting;

// The Pelgram/TCP client ports of the family and of its Ethernet modules.
const std::vector<int4> kvx700_summary_clients = {14, P::tcp_client_ppp, P::bridge1_client, P::bridge2_client};

// The setting's value from its text or into one component; the writer's
// refusals name the device and the setting.
class Kvx700Values {
public:
    // Holds a reference only, so the writer has to outlive this object.
    explicit Kvx700Values(SummaryWriter& writer) : writer(writer) {}

    void text(uint2 id, const StrAsc& value, bool readable = false) { writer.set_list(id, value, readable); }
    // Goes through text, so it sets the setting as a whole; a setting with several components
    // needs component or u16 with an index.
    void number(uint2 id, int8 value) { text(id, StrAsc(std::to_string(value).c_str())); }
    void component(uint2 id, uint4 index, const StrAsc& value) { writer.set_text(id, index, value); }
    void u16(uint2 id, uint4 index, uint2 value) { writer.set_u16(id, index, value); }

private:
    SummaryWriter& writer;
};

bool kvx700_joined(const ProtocolStackMember& layer)
{
    return layer.get_join_count() != 0;
}

uint2 kvx700_summary_type(uint4 type_code)
{
    // These numbers are separate from the server types in the network map: type code 3 gives 18
    // here and 54 there. A code not listed gives 0.
    switch (type_code) {
    case 1:
    case 14:
    case 36:
        return 12;
    case 2:
        return 15;
    case 3:
    case 4:
        return 18;
    default:
        return 0;
    }
}

// A port's bottom and Pelgram layers, checked.
ProtocolStackMember& kvx700_layer(const SharedPtr<ProtocolStack>& port, std::size_t index)
{
    // Index 0 is the bottom layer and 1 the Pelgram layer. A null port or null layer throws
    // SharedPtrException, and an index past the last layer throws std::out_of_range from at().
    if (!port)
        throw SharedPtrException<ProtocolStack>();
    const SharedPtr<ProtocolStackMember>& layer = port->get_members().at(index);
    if (!layer)
        throw SharedPtrException<ProtocolStackMember>();
    return *layer;
}

// Gives the bottom layer as the type the caller expects. A layer of another type throws, so
// callers can use the reference without a check.
template <typename Layer>
Layer& kvx700_layer_as(const SharedPtr<ProtocolStack>& port)
{
    auto* layer = dynamic_cast<Layer*>(&kvx700_layer(port, 0));
    if (layer == nullptr)
        throw SharedPtrException<Layer>();
    return *layer;
}

} // namespace

// Writes the summary in one pass over the ports. Joined ports write their own settings and also
// feed two running values, the packet limit and the lowest baud rate of the SDC group, which can
// be written only after the ports that lower them have been visited. An inconsistent plan, such as
// a missing station or a null layer, ends the pass with an exception and no summary is returned.
SharedPtr<Tunevo::ConfigSummary> DevKvx700::make_config_summary()
{
    SummaryWriter writer(*this, kvx700_summary_type(get_type_code()), 5);
    Kvx700Values values(writer);
    PacketLimit packets;
    // Starting value for the minimum taken over the joined SDC, YM560 and YM580 layers; it is also
    // what gets written when none of them is joined.
    int4 qrio_baud = 115200;

    values.number(S::pelgram_address, get_pelgram_address());
    // Components count from 0 but the codes from 1, so component 2 takes code 3.
    for (uint4 code = 0; code < 3; ++code)
        values.u16(S::security_codes, code, get_security_code(int(code) + 1));
    values.component(S::encryption_key, 0, get_pelgram_encryption_key());
    if (get_station() == nullptr)
        throw SharedPtrException<Station>();
    values.component(S::station_name, 0, get_station()->get_name());
    values.number(S::is_router, is_router() ? 1 : 0);

    // Beacon, verify and (while constrained) neighbours of a Pelgram port.
    auto pelgram_group = [&](int4 type, uint2 beacon, uint2 verify, uint2 neighbours) {
        // The port has to exist and have a Pelgram layer at index 1, or kvx700_layer throws;
        // callers check for the join first.
        const SharedPtr<ProtocolStack> stack = port(type);
        const ProtocolStackMember& pelgram = kvx700_layer(stack, 1);
        writer.add({beacon, verify});
        values.number(beacon, seconds(pelgram.get_beacon_interval(false)));
        values.number(verify, seconds(pelgram.get_verify_interval(false)));
        // An unconstrained port still gets its neighbours setting added, but no list is written to
        // it here.
        if (pelgram.is_constrained())
            naming_setting(*this, neighbours, [&] { write_pelgram_neighbours(*this, *writer.add(neighbours), *stack); });
        else
            writer.add(neighbours);
        // Each joined port can lower the shared limit, so the device ends up with the size its
        // most restricted port needs.
        packets.lower(pelgram.get_max_packet_size());
    };

    // Kept for the whole method, because the PPP part further down reads the baud rate from it
    // again.
    const Rs232StackMember& rs232 = kvx700_layer_as<Rs232StackMember>(port(P::rs232));
    if (kvx700_joined(rs232)) {
        writer.add({S::rs232_baud_rate, S::rs232_beacon, S::rs232_verify});
        // Written negated for a Pelgram link, so 115200 becomes -115200; PPP on the same port
        // writes the plain positive rate.
        values.number(S::rs232_baud_rate, -int8(rs232.get_baud_rate()));
        // The Pelgram layer's own size is never limited: the port's size
        // set by the plan counts here as on every other port.
        pelgram_group(P::rs232, S::rs232_beacon, S::rs232_verify, S::rs232_neighbours);
        // The flag on either end of the link is enough. The partner is asked only when this side
        // has not set it, and may be null.
        bool short_haul = rs232.short_haul_flag();
        if (!short_haul && rs232.get_partner() != nullptr)
            short_haul = rs232.get_partner()->short_haul_flag();
        if (short_haul)
            values.text(V::rs232_short_haul, "1\n0\n0");
    }

    const QrioStackMember& me = kvx700_layer_as<QrioStackMember>(port(P::me));
    if (kvx700_joined(me)) {
        writer.add({S::me_baud_rate, S::me_beacon, S::me_verify});
        // Negated like the RS-232 rate. This port's rate does not take part in the SDC minimum.
        values.number(S::me_baud_rate, -int8(me.get_me_baud_rate()));
        pelgram_group(P::me, S::me_beacon, S::me_verify, S::me_neighbours);
    }

    struct Sdc {
        int4 type;
        uint2 beacon, verify, neighbours;
    };
    const Sdc sdcs[] = {{P::sdc7, S::sdc7_beacon, S::sdc7_verify, S::sdc7_neighbours},
                        {P::sdc8, S::sdc8_beacon, S::sdc8_verify, S::sdc8_neighbours},
                        {P::sdc10, S::sdc10_beacon, S::sdc10_verify, S::sdc10_neighbours},
                        {P::sdc11, S::sdc11_beacon, S::sdc11_verify, S::sdc11_neighbours}};
    // All four SDC ports share a single baud rate setting, so each joined one only lowers the
    // common value: 57600 on SDC7 and 38400 on SDC10 give 38400 for both.
    for (const Sdc& sdc : sdcs) {
        const QrioStackMember& layer = kvx700_layer_as<QrioStackMember>(port(sdc.type));
        if (!kvx700_joined(layer))
            continue;
        pelgram_group(sdc.type, sdc.beacon, sdc.verify, sdc.neighbours);
        qrio_baud = std::min(qrio_baud, layer.get_me_baud_rate());
    }
    // These two have no beacon, verify or neighbours setting written, but their links still limit
    // the packet size and the shared SDC rate.
    for (int4 type : {P::ym560, P::ym580}) {
        const QrioStackMember& layer = kvx700_layer_as<QrioStackMember>(port(type));
        if (!kvx700_joined(layer))
            continue;
        packets.lower(kvx700_layer(port(type), 1).get_max_packet_size());
        qrio_baud = std::min(qrio_baud, layer.get_me_baud_rate());
    }

    struct Com {
        int4 type;
        uint2 baud, beacon, verify, neighbours;
    };
    const Com coms[] = {{P::com1, V::com1_baud_rate, V::com1_beacon, V::com1_verify, V::com1_neighbours},
                        {P::com2, V::com2_baud_rate, V::com2_beacon, V::com2_verify, V::com2_neighbours},
                        {P::com3, V::com3_baud_rate, V::com3_beacon, V::com3_verify, V::com3_neighbours},
                        {P::com4, V::com4_baud_rate, V::com4_beacon, V::com4_verify, V::com4_neighbours}};
    for (const Com& com : coms) {
        const SharedPtr<ProtocolStack> stack = port(com.type);
        // A COM port may be absent, and is then skipped; the RS-232, ME and SDC ports above have
        // to exist, since kvx700_layer throws on a null port.
        if (!stack)
            continue;
        const Rs232StackMember& layer = kvx700_layer_as<Rs232StackMember>(stack);
        if (!kvx700_joined(layer))
            continue;
        writer.add({com.baud, com.beacon, com.verify});
        // Unlike RS-232 and ME, the COM rate is written without negation.
        values.number(com.baud, layer.get_baud_rate());
        pelgram_group(com.type, com.beacon, com.verify, com.neighbours);
    }

    // Has to follow both loops that lower the rate. It is written even when no SDC port is joined.
    values.number(V::sdc_baud_rate, qrio_baud);

    // The Ethernet module on the expansion connector.
    const TcpIpHost* module = nullptr;
    // The pointer above stays null without a joined module, and the client list below relies on
    // that to skip it.
    const SharedPtr<ProtocolStack> peripheral = port(P::peripheral_pelgram);
    if (peripheral && peripheral->get_join_count() > 0) {
        const auto* expansion = dynamic_cast<const ExpansionMember*>(&kvx700_layer(peripheral, 0));
        if (expansion == nullptr || expansion->get_partner() == nullptr)
            throw SharedPtrException<ExpansionMember>();
        // The IP settings live on the module at the far end of the connector, not on the
        // datalogger. A join on this port must lead to a TcpIpHost, or the summary fails.
        module = dynamic_cast<const TcpIpHost*>(expansion->get_partner()->get_device());
        if (module == nullptr)
            throw SharedPtrException<TcpIpHost>();
        writer.add({S::ip_address, S::subnet_mask, S::ip_gateway});
        values.component(S::ip_address, 0, module->get_address());
        values.component(S::subnet_mask, 0, module->get_net_mask());
        values.component(S::ip_gateway, 0, module->get_gateway());
        packets.lower(kvx700_layer(peripheral, 1).get_max_packet_size());
    }

    struct Bridge {
        int4 type;
        // A reference to the datalogger's own member, so it is valid only as long as the device;
        // the table does not outlive this method.
        const SharedPtr<IpInterface>& iface;
        uint2 address, mask, gateway;
    };
    const Bridge bridges[] = {
        {P::bridge1, bridge1_iface, V::bridge1_ip_address, V::bridge1_subnet_mask, V::bridge1_ip_gateway},
        {P::bridge2, bridge2_iface, V::bridge2_ip_address, V::bridge2_subnet_mask, V::bridge2_ip_gateway}};
    for (const Bridge& bridge : bridges) {
        const SharedPtr<ProtocolStack> stack = port(bridge.type);
        if (!stack || stack->get_join_count() == 0)
            continue;
        // Checked only for a joined bridge, so an unused bridge without an interface does no harm.
        if (!bridge.iface)
            throw SharedPtrException<IpInterface>();
        writer.add({bridge.address, bridge.mask, bridge.gateway});
        values.component(bridge.address, 0, bridge.iface->get_address());
        values.component(bridge.mask, 0, bridge.iface->get_net_mask());
        values.component(bridge.gateway, 0, bridge.iface->get_gateway());
    }

    // The servers the datalogger and its module keep connections to.
    std::ostringstream clients;
    // Both devices write into the same stream and counter, which gives one list with the module's
    // servers first and the datalogger's after them.
    TcpClientListWriter client_list(clients, kvx700_summary_clients);
    for (const DeviceBase* device : {static_cast<const DeviceBase*>(module), static_cast<const DeviceBase*>(this)}) {
        if (device == nullptr)
            continue;
        for (const auto& [own, partner] : device->get_stack_links()) {
            if (!own || !partner)
                throw SharedPtrException<ProtocolStack>();
            // The TCP layer is taken from the far end of the link, while the port type that
            // decides whether the link is listed comes from the near end.
            const TcpStackMember* tcp = first_tcp_layer(*partner);
            // The list of types includes 14, the same value as DevYv340::client_port, which is how
            // the module's own clients are found.
            const bool listed = std::find(kvx700_summary_clients.begin(), kvx700_summary_clients.end(),
                                          own->get_type_id()) != kvx700_summary_clients.end();
            // The address is checked before the link reaches the list writer, so a text that
            // cannot go into the setting is reported with the device and setting named.
            if (listed && tcp != nullptr && tcp->get_should_keep_link())
                check_list_text(*this, S::tcp_clients, "server address", required_server_address(*this, *tcp, false));
            client_list(*own, *partner);
        }
    }
    if (client_list.get_count() > 0)
        values.text(S::tcp_clients, StrAsc(clients.str().c_str()), true);

    // Written only when some port brought the limit below its starting value; otherwise the
    // setting is left out. It has to come after the last call to lower.
    if (packets.get() < PacketLimit::start)
        values.number(S::max_packet_size, packets.get());

    if (kvx700_joined(*ppp_member)) {
        struct PppPort {
            int4 type;
            uint4 code;
        };
        // The order of the table is the order of preference, and the code beside each port is what
        // write_ppp_block receives. With both SDC7 and ME joined, SDC7 comes first and code 4 is
        // used.
        const PppPort ppp_ports[] = {{P::ppp_rs232, 1}, {P::ppp_sdc7, 4},  {P::ppp_sdc8, 5},  {P::ppp_sdc10, 7},
                                     {P::ppp_sdc11, 8}, {P::ppp_me, 2},    {P::ppp_ym560, 3}, {P::ppp_ym580, 6},
                                     {P::ppp_com1, 9},  {P::ppp_com2, 10}, {P::ppp_com3, 11}, {P::ppp_com4, 12}};
        for (const PppPort& ppp_port : ppp_ports) {
            const SharedPtr<ProtocolStack> stack = port(ppp_port.type);
            if (!stack || stack->get_join_count() == 0)
                continue;
            // PPP on RS-232 needs the port's rate too, here without the negation used for a
            // Pelgram link.
            if (ppp_port.type == P::ppp_rs232)
                values.number(S::rs232_baud_rate, rs232.get_baud_rate());
            const auto* ppp = dynamic_cast<const PPPInterface*>(ppp_iface.get_rep());
            if (ppp == nullptr)
                throw SharedPtrException<PPPInterface>();
            // The texts are checked before the block is written, so a refusal can name the field
            // at fault, which the block as a whole could not.
            check_list_text(*this, S::ppp, "PPP address", ppp->get_address());
            check_list_text(*this, S::ppp, "PPP user name", ppp->get_user_name());
            check_list_text(*this, S::ppp, "PPP password", ppp->get_password(), true);
            check_list_text(*this, S::ppp, "PPP dial string", ppp->get_dial());
            check_list_text(*this, S::ppp, "PPP modem response", ppp->get_response());
            naming_setting(*this, S::ppp, [&] { write_ppp_block(writer, S::ppp, ppp_port.code, *ppp); });
            // There is one PPP interface and one PPP setting, so the first joined port ends the
            // search.
            break;
        }
    }

    values.component(V::tcp_password, 0, get_tcp_password());

    for (const auto& activity : get_activities()) {
        if (!activity)
            throw SharedPtrException<ActivityBase>();
        // Only file sends aimed at this datalogger are checked. The activity list covers other
        // targets as well, and their file names have no place in this summary.
        if (const auto* send = dynamic_cast<const ActFileSend*>(activity.get_rep()))
            if (activity->get_target() == this)
                check_list_text(*this, S::files_manager, "destination file", send->get_dest_file());
    }
    // The block fills two settings; an error raised while writing it is reported under the storage
    // setting.
    naming_setting(*this, V::files_manager_storage, [&] {
        write_file_send_block(writer, *this, get_activities(), S::files_manager, V::files_manager_storage);
    });
    return writer.get_summary();
}

} // namespace Tev::Rezevud
