/*
 * Builds eight ports over one shared Pelgram layer and treats them as three connectors: RS-232,
 * the RS-485 bus, and a QR I/O connector with six alternative ports. The offers let two of the
 * three be in use together. Both list_free_stacks and make_config_summary read the link layers
 * afresh at each call, so they follow the links without any stored mode. Relaying and link checks
 * depend on the port types instead.
 */
#include "rezevud/models/serial/dev_ub760.h"

#include "foundation/html.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/serial/serial_ports.h"

#include <stdexcept>

namespace Tev::Rezevud {

namespace {

namespace U = Ub760Stack;

// The settings of device type 1's description that the summary writes.
namespace Ub760Setting {
inline constexpr uint2 active_ports = 2, qrio_mode = 3, qrio_me_baud_rate = 16;
inline constexpr uint2 protocol_configuration = 13, rs485_baud_rate = 12, rs232_baud_rate = 8;
} // namespace Ub760Setting

constexpr uint2 ub760_summary_type = 1;
constexpr uint1 ub760_summary_version = 3;

// Layer places: the RS-232 layer, the shared Pelgram layer, then each QR
// I/O address's and the RS-485 bus's in port order.
enum : std::size_t { ub_rs232_layer, ub_pelgram_layer, ub_sdc7_layer, ub_sdc8_layer, ub_me_layer, ub_master_layer, ub_rs485_layer,
                     ub_sdc10_layer, ub_sdc11_layer };

// ME Master (6) is built before RS485 (5): the port list keeps this order.
const PortRow ub760_rows[] = {
    {U::rs232, "RS232", 54, 1, {ub_rs232_layer, ub_pelgram_layer}},
    {U::sdc7, "SDC7", 50, 2, {ub_sdc7_layer, ub_pelgram_layer}},
    {U::sdc8, "SDC8", 51, 2, {ub_sdc8_layer, ub_pelgram_layer}},
    {U::me, "QR I/O ME", 100, 2, {ub_me_layer, ub_pelgram_layer}},
    {U::me_master, "QR I/O ME Master", 100, 2, {ub_master_layer, ub_pelgram_layer}},
    {U::rs485, "RS485", 25, 13, {ub_rs485_layer, ub_pelgram_layer}},
    {U::sdc10, "SDC10", 52, 2, {ub_sdc10_layer, ub_pelgram_layer}},
    {U::sdc11, "SDC11", 53, 2, {ub_sdc11_layer, ub_pelgram_layer}},
};

// The QR I/O port in offer order.
const int4 qrio_offer_order[] = {U::sdc7, U::sdc8, U::me, U::me_master, U::sdc10, U::sdc11};

// The QR I/O port in the summary's order, with its port code (no code 5).
struct QrioCode {
    int4 type_id;
    uint2 code;
};
// The order matters as well as the codes, because the summary stops at the first linked row.
const QrioCode ub760_qrio_codes[] = {{U::sdc7, 1}, {U::sdc8, 2}, {U::sdc10, 3}, {U::sdc11, 4}, {U::me, 0}, {U::me_master, 6}};

constexpr uint4 rs485_max_links = 32;

SharedPtr<ProtocolStackMember> ub760_qrio(DeviceBase* device, int4 kind, uint4 min_rate)
{
    return SharedPtr<ProtocolStackMember>(new QrioStackMember(device, kind, 115200, min_rate, 115200, false));
}

// Each type must name a port that has been built, since port() throws for others; the constructor
// therefore cannot use this before ports is set.
bool any_linked(const DevUb760& device, std::span<const int4> types)
{
    for (int4 type : types)
        if (carries_link(link_layer_of(device.port(type))))
            return true;
    return false;
}

} // namespace

// Bounds are inclusive: 9600 and below give 0, 19200 gives 1 and 115200 gives 4.
uint2 ub760_me_rate_class(uint4 rate)
{
    if (rate <= 9600)
        return 0;
    if (rate <= 19200)
        return 1;
    if (rate <= 38400)
        return 2;
    if (rate <= 57600)
        return 3;
    return 4;
}

uint2 ub760_line_rate_class(uint4 rate)
{
    if (rate <= 1200)
        return 0;
    // The line scale has one extra step at the bottom, so the other classes move up by one: 9600
    // gives 1 + 0 = 1 and 115200 gives 1 + 4 = 5.
    return uint2(1 + ub760_me_rate_class(rate));
}

DevUb760::DevUb760(uint4 id) : DeviceBase(ub760_type_code, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    // The order must follow the layer enum, because ub760_rows picks layers by place. The ME
    // Master layer is at 5 and the RS-485 layer at 6; swapping them here would give each port the
    // other's link layer.
    std::vector<SharedPtr<ProtocolStackMember>> layers = {
        SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 1, 1200, 115200, 115200, false)),
        SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)),
        ub760_qrio(this, 3, 1200),
        ub760_qrio(this, 5, 1200),
        ub760_qrio(this, 1, 1200),
        ub760_qrio(this, 0, 9600),
        SharedPtr<ProtocolStackMember>(new Rs485StackMember(this, 1200, 115200, 115200)),
        ub760_qrio(this, 8, 1200),
        ub760_qrio(this, 10, 1200),
    };
    ports = add_port_rows(*this, ub760_rows, layers);
}

DevUb760::~DevUb760() = default;

ProtocolStack& DevUb760::port(int4 type_id) const
{
    ProtocolStack* stack = port_of(ports, type_id);
    if (stack == nullptr)
        throw std::out_of_range("UB760 port");
    return *stack;
}

void DevUb760::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    const bool rs232_used = carries_link(link_layer_of(port(U::rs232)));
    const bool rs485_used = carries_link(link_layer_of(port(U::rs485)));
    const bool qrio_used = any_linked(*this, qrio_offer_order);
    // With two connectors in use the third is closed. For example, RS-232 and RS-485 links skip
    // this block, so no QR I/O port is offered, yet the bus below still is. With only a QR I/O
    // link, RS-232 and the bus are offered.
    if (int(rs232_used) + int(rs485_used) + int(qrio_used) < 2) {
        if (is_free(link_layer_of(port(U::rs232))))
            out.push_back(ports[0]);
        if (!qrio_used)
            for (int4 type : qrio_offer_order)
                for (const auto& stack : ports)
                    if (stack->get_type_id() == type)
                        out.push_back(stack);
    }
    // Here the bus would be the third connector. When the bus is itself one of the two in use,
    // another device on it takes up no new connector, so it stays on offer.
    if (qrio_used && rs232_used)
        return;
    // The bus takes devices until it holds its most.
    if (link_layer_of(port(U::rs485)).get_join_count() < rs485_max_links)
        for (const auto& stack : ports)
            if (stack->get_type_id() == U::rs485)
                out.push_back(stack);
}

bool DevUb760::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    const int4 from = arriving.get_type_id();
    // What arrives on the bus may leave by the bus again, to another device on it, so this test
    // comes before the comparison of types.
    if (from == U::rs485)
        return true;
    // Nothing that arrives at ME Master is passed on, though traffic from other ports may leave
    // through it. The remaining ports relay to any port type but their own.
    if (from == U::me_master)
        return false;
    return from != leaving.get_type_id();
}

bool DevUb760::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    const int4 type = own.get_type_id();
    // These three types must match those given a text in check_link. The partner plays no part for
    // them; for other ports the base decides.
    if (type == U::me_master || type == U::sdc10 || type == U::sdc11)
        return true;
    return DeviceBase::needs_link_check(own, partner);
}

void DevUb760::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    const int4 type = own.get_type_id();
    // 0 means that the port has no text of its own and the base does the check.
    uint4 row = 0;
    if (type == U::sdc10 || type == U::sdc11)
        row = 2;
    else if (type == U::me_master)
        row = 3;
    if (row == 0) {
        DeviceBase::check_link(warnings, own, partner);
        return;
    }
    warnings.add_tag(SharedPtr<Html::Tag>(new Html::Text(family_section("UB760").get_string(row), "", true)));
}

SharedPtr<Tunevo::ConfigSummary> DevUb760::make_config_summary()
{
    SummaryWriter writer(*this, ub760_summary_type, ub760_summary_version);
    namespace V = Ub760Setting;
    const bool rs232 = carries_link(link_layer_of(port(U::rs232)));
    const bool rs485 = carries_link(link_layer_of(port(U::rs485)));
    // Null is the sign of no QR I/O link. The code cannot serve for that, since 0 is the code of
    // the ME port.
    const QrioCode* qrio_port = nullptr;
    for (const QrioCode& row : ub760_qrio_codes)
        if (carries_link(link_layer_of(port(row.type_id)))) {
            qrio_port = &row;
            break;
        }

    // 2 stands unless the bus is linked together with another connector, so it also covers a lone
    // link and no links at all. QR I/O is tested first: if all three were linked, the value would
    // be 0.
    uint2 active = 2;
    if (qrio_port != nullptr && rs485)
        active = 0;
    else if (rs232 && rs485)
        active = 1;
    writer.set_u16(V::active_ports, 0, active);

    bool me_port = false;
    if (qrio_port != nullptr) {
        writer.set_u16(V::qrio_mode, 0, qrio_port->code);
        me_port = qrio_port->type_id == U::me || qrio_port->type_id == U::me_master;
        // The ME rate belongs only to the two ME ports; a link at an SDC address writes the mode
        // alone.
        if (me_port) {
            const auto& layer = dynamic_cast<const QrioStackMember&>(link_layer_of(port(qrio_port->type_id)));
            writer.set_u16(V::qrio_me_baud_rate, 0, ub760_me_rate_class(uint4(layer.get_me_baud_rate())));
        }
    }
    if (rs485) {
        // Written only when the bus is linked: 0 beside an ME or ME Master link, 1 beside an SDC
        // or RS-232 link or with the bus alone.
        writer.set_u16(V::protocol_configuration, 0, me_port ? 0 : 1);
        const auto& bus = dynamic_cast<const Rs485StackMember&>(link_layer_of(port(U::rs485)));
        writer.set_u16(V::rs485_baud_rate, 0, ub760_line_rate_class(bus.get_bus_baud_rate()));
    }
    // An unlinked connector leaves its rate out of the summary. A linked one at 19200 writes 2,
    // from the line scale and not the ME one.
    if (rs232) {
        const auto& line = dynamic_cast<const Rs232StackMember&>(link_layer_of(port(U::rs232)));
        writer.set_u16(V::rs232_baud_rate, 0, ub760_line_rate_class(line.get_baud_rate()));
    }
    return writer.get_summary();
}

} // namespace Tev::Rezevud
