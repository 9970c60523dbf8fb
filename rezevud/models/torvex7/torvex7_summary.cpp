// The configuration summary of a TORVEX 7 or TORVEX 12 (device type 76 or
// 94, catalogue 5) and that of the GX8xx modem on it: the settings the
// plan decides, in the order the device takes them, on the kit's writer.
#include "rezevud/models/torvex7/dev_torvex7.h"

#include "rezevud/framework/gx800_interface.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/ppp_interface.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/model/wifi_interface.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "tunevo/settings/setting.h"

#include <stdexcept>
#include <string>

namespace Tev::Rezevud {

namespace {

namespace T = Torvex7Port;

// The port's layer at the place (0 the connector, 1 its Pelgram layer),
// checked.
const ProtocolStackMember& torvex7_layer(const SharedPtr<ProtocolStack>& port, std::size_t place)
{
    if (!port)
        throw SharedPtrException<ProtocolStack>();
    const SharedPtr<ProtocolStackMember>& layer = port->get_members().at(place);
    if (!layer)
        throw SharedPtrException<ProtocolStackMember>();
    return *layer;
}

template <typename Layer>
const Layer& torvex7_layer_as(const SharedPtr<ProtocolStack>& port, std::size_t place = 0)
{
    const auto* layer = dynamic_cast<const Layer*>(&torvex7_layer(port, place));
    if (layer == nullptr)
        throw SharedPtrException<Layer>();
    return *layer;
}

bool torvex7_in_use(const ProtocolStackMember& layer)
{
    return layer.get_join_count() > 0;
}

// The rate of a COMC terminal's layer: an RS-232 line's own, an RS-485
// bus's.
uint4 torvex7_rate(const SharedPtr<ProtocolStack>& port)
{
    const ProtocolStackMember& layer = torvex7_layer(port, 0);
    if (const auto* rs485 = dynamic_cast<const Rs485StackMember*>(&layer))
        return rs485->get_bus_baud_rate();
    if (const auto* rs232 = dynamic_cast<const Rs232StackMember*>(&layer))
        return rs232->get_baud_rate();
    throw SharedPtrException<Rs232StackMember>();
}

class Torvex7Summary {
public:
    explicit Torvex7Summary(const DevTorvex7& device)
        : device(device), writer(device, torvex7_config_type(device.get_type_code()), 5)
    {
    }

    SharedPtr<Tunevo::ConfigSummary> make();

private:
    // Beacon, verify and neighbours of a port whose Pelgram layer is in use.
    bool pelgram_group(int4 type, uint2 beacon, uint2 verify, uint2 neighbours)
    {
        const SharedPtr<ProtocolStack> port = device.port(type);
        const ProtocolStackMember& pelgram = torvex7_layer(port, 1);
        if (!torvex7_in_use(pelgram))
            return false;
        writer.add({beacon, verify, neighbours});
        writer.set_u32(beacon, 0, seconds(pelgram.get_beacon_interval(false)));
        writer.set_u32(verify, 0, seconds(pelgram.get_verify_interval(false)));
        if (pelgram.is_constrained())
            write_neighbour_ranges(device, *writer.add(neighbours), *port);
        limit.lower(pelgram.get_max_packet_size());
        return true;
    }
    void identity();
    void wifi();
    void serial_ports();
    void comc_rows();
    void ppp();

    const DevTorvex7& device;
    SummaryWriter writer;
    PacketLimit limit;
    bool comc7_in_use = false;
};

void Torvex7Summary::identity()
{
    const Station* station = device.get_station();
    if (station == nullptr)
        throw std::invalid_argument(std::string("The settings of the device \"") + device.get_name().c_str() +
                                    "\" need its station's name, and it belongs to no station");
    writer.set_u16(3, 0, device.get_pelgram_address());
    for (uint4 code = 0; code < 3; ++code)
        writer.set_u16(4, code, device.get_security_code(int(code) + 1));
    writer.set_text(96, 0, device.get_pelgram_encryption_key());
    writer.set_text(2, 0, station->get_name());
    writer.set_u32(5, 0, device.is_router() ? 0xffffffffu : 0);
    const IpInterface& ethernet = device.ethernet();
    writer.set_text(51, 0, ethernet.get_address());
    writer.set_text(53, 0, ethernet.get_net_mask());
    writer.set_text(52, 0, ethernet.get_gateway());
}

void Torvex7Summary::wifi()
{
    const WifiInterface& wifi = device.wifi();
    writer.set_i32(257, 0, wifi.get_configuration());
    writer.set_text(268, 0, wifi.get_ssid());
    writer.set_text(267, 0, wifi.get_password());
    writer.set_text(196, 0, wifi.get_address());
    writer.set_text(198, 0, wifi.get_net_mask());
    writer.set_text(197, 0, wifi.get_gateway());
    writer.set_text(265, 0, wifi.get_eap_user());
    writer.set_text(266, 0, wifi.get_eap_password());
    // Another method keeps the catalogue's default.
    if (wifi.get_eap_method() == WifiInterface::eap_peap)
        writer.set_i32(263, 0, 4);
    else if (wifi.get_eap_method() == WifiInterface::eap_ttls)
        writer.set_i32(263, 0, 2);
    else
        writer.add(263)->set_default();
}

void Torvex7Summary::serial_ports()
{
    const Rs232StackMember& rs232a = torvex7_layer_as<Rs232StackMember>(device.port(T::rs232a));
    if (torvex7_in_use(rs232a)) {
        writer.set_i32(102, 0, int4(rs232a.get_baud_rate()));
        pelgram_group(T::rs232a, 17, 27, 37);
    }
    // The RS-232B rate goes in only when the modem takes the port.
    pelgram_group(T::rs232b, 113, 123, 133);

    const QrioStackMember& me = torvex7_layer_as<QrioStackMember>(device.port(T::me));
    if (torvex7_in_use(me))
        writer.set_i32(8, 0, me.get_me_baud_rate());
    pelgram_group(T::me, 18, 28, 38);

    // SDC10 and SDC11 fill their neighbours as SDC7 and SDC8 do.
    pelgram_group(T::sdc7, 20, 30, 40);
    pelgram_group(T::sdc8, 21, 31, 41);
    pelgram_group(T::sdc10, 74, 77, 80);
    pelgram_group(T::sdc11, 75, 78, 81);
}

void Torvex7Summary::comc_rows()
{
    enum class Form { signed32, unsigned32 };
    struct Row {
        int4 type;
        uint2 beacon, verify, neighbours, mode;
        uint4 mode_value;
        uint2 baud;
        Form form;
        bool zero_when_unused;
    };
    // One terminal's two wirings share their settings; the RS-485 row
    // comes second, so its values stand when both are in use. An unused
    // COMC7 leaves its rate at the catalogue's default.
    const Row rows[] = {
        {T::comc1, 108, 118, 128, 142, 0, 98, Form::signed32, true},
        {T::comc1_rs485, 108, 118, 128, 142, 3, 98, Form::signed32, false},
        {T::comc3, 109, 119, 129, 143, 0, 99, Form::signed32, true},
        {T::comc3_rs485, 109, 119, 129, 143, 3, 99, Form::signed32, false},
        {T::comc5, 110, 120, 130, 154, 0, 100, Form::unsigned32, true},
        {T::comc5_rs485, 110, 120, 130, 154, 3, 100, Form::unsigned32, false},
        {T::comc7, 111, 121, 131, 155, 0, 101, Form::unsigned32, false},
        {T::comc7_rs485, 111, 121, 131, 155, 3, 101, Form::unsigned32, false},
    };
    for (const Row& row : rows) {
        if (!pelgram_group(row.type, row.beacon, row.verify, row.neighbours)) {
            if (row.zero_when_unused)
                writer.set_i32(row.baud, 0, 0);
            continue;
        }
        comc7_in_use = comc7_in_use || row.baud == 101;
        writer.set_u32(row.mode, 0, row.mode_value);
        const uint4 rate = torvex7_rate(device.port(row.type));
        if (row.form == Form::unsigned32)
            writer.set_u32(row.baud, 0, rate);
        else
            writer.set_i32(row.baud, 0, int4(rate));
    }
    if (!comc7_in_use)
        writer.add(101)->set_default();
}

void Torvex7Summary::ppp()
{
    struct Carrier {
        int4 type;
        uint4 code;
        // The connector's rate and mode settings the carrier sets (0: none).
        uint2 baud;
        uint2 mode;
        int4 connector;
    };
    if (torvex7_in_use(device.cell())) {
        const Carrier carriers[] = {
            {T::gx_rs232a, 12, 102, 0, 0}, {T::gx_rs232b, 13, 103, 0, 0}, {T::gx_sdc8, 4, 0, 0, 0},
            {T::gx_comc1, 8, 98, 142, 0},  {T::gx_comc3, 9, 99, 143, 0},  {T::gx_comc5, 10, 100, 154, 0},
            {T::gx_comc7, 11, 101, 155, 0},
        };
        uint4 code = 0;
        for (const Carrier& carrier : carriers) {
            const SharedPtr<ProtocolStack> port = device.port(carrier.type);
            if (!port || port->get_join_count() == 0)
                continue;
            code = carrier.code;
            if (carrier.mode != 0)
                writer.set_i32(carrier.mode, 0, 0);
            if (carrier.baud != 0)
                writer.set_i32(carrier.baud, 0, 115200);
            break;
        }
        const auto* cell = dynamic_cast<const Gx800Interface*>(&device.cell_interface());
        if (cell == nullptr)
            throw SharedPtrException<Gx800Interface>();
        write_cell_ppp_block(writer, 56, code, *cell);
        return;
    }
    if (torvex7_in_use(device.ppp())) {
        const Carrier carriers[] = {
            {T::ppp_rs232a, 12, 0, 0, 0},           {T::ppp_rs232b, 13, 0, 0, 0},
            {T::ppp_me, 1, 0, 0, 0},                {T::ppp_sdc7, 3, 0, 0, 0},
            {T::ppp_sdc8, 4, 0, 0, 0},              {T::ppp_sdc10, 6, 0, 0, 0},
            {T::ppp_sdc11, 7, 0, 0, 0},             {T::ppp_comc1, 8, 98, 142, T::comc1},
            {T::ppp_comc3, 9, 99, 143, T::comc3},   {T::ppp_comc5, 10, 100, 154, T::comc5},
            {T::ppp_comc7, 11, 101, 155, T::comc7},
        };
        uint4 code = 0;
        for (const Carrier& carrier : carriers) {
            const SharedPtr<ProtocolStack> port = device.port(carrier.type);
            if (!port || port->get_join_count() == 0)
                continue;
            code = carrier.code;
            if (carrier.mode != 0) {
                writer.add(carrier.mode);
                const uint4 rate = torvex7_layer_as<Rs232StackMember>(device.port(carrier.connector)).get_baud_rate();
                // COMC5 and COMC7 take their rates unsigned.
                if (carrier.baud == 100 || carrier.baud == 101)
                    writer.set_u32(carrier.baud, 0, rate);
                else
                    writer.set_i32(carrier.baud, 0, int4(rate));
                writer.set_u32(carrier.mode, 0, 0);
            }
            break;
        }
        const auto* ppp = dynamic_cast<const PPPInterface*>(&device.ppp_interface());
        if (ppp == nullptr)
            throw SharedPtrException<PPPInterface>();
        write_ppp_block(writer, 56, code, *ppp);
        return;
    }
    writer.set_u32(56, 0, 0);
}

SharedPtr<Tunevo::ConfigSummary> Torvex7Summary::make()
{
    writer.add({3, 4, 96, 2, 5, 51, 53, 52, 65, 49, 98, 99, 100, 101, 56, 386});
    writer.add({257, 268, 267, 196, 198, 197, 265, 266, 263});
    identity();
    wifi();
    writer.set_list(65, tcp_client_list(device, {21, 23, 25, 27, 39}), true);
    serial_ports();
    comc_rows();
    writer.set_u32(49, 0, limit.get());

    const auto& goes = dynamic_cast<const GoesStackMember&>(device.goes());
    auto goes_port = [&](int4 type, uint4 code) { return CodedPort{device.port(type).get_rep(), code}; };
    write_goes_block(writer, 386, goes,
                     {goes_port(T::goes_rs232a, 12), goes_port(T::goes_rs232b, 13), goes_port(T::goes_sdc7, 3),
                      goes_port(T::goes_sdc8, 4), goes_port(T::goes_sdc10, 6), goes_port(T::goes_sdc11, 7),
                      goes_port(T::goes_comc1, 8), goes_port(T::goes_comc3, 9), goes_port(T::goes_comc5, 10),
                      goes_port(T::goes_comc7, 11)},
                     12);
    write_file_send_block(writer, device, device.get_activities(), 50, 55);
    ppp();
    return writer.get_summary();
}

} // namespace

SharedPtr<Tunevo::ConfigSummary> DevTorvex7::make_config_summary()
{
    return Torvex7Summary(*this).make();
}

SharedPtr<Tunevo::ConfigSummary> DevTorvex7::make_gx800_config_summary()
{
    SummaryWriter writer(*this, torvex7_config_type(get_type_code()), 5);
    const auto* cell = dynamic_cast<const Gx800Interface*>(cell_iface.get_rep());
    if (cell == nullptr)
        throw SharedPtrException<Gx800Interface>();
    write_gx800_block(writer, *cell, 340, 349);
    return writer.get_summary();
}

} // namespace Tev::Rezevud
