/*
 * Lays fifteen ports over twelve layers, so that ports of one connector or one protocol meet in a
 * shared layer. What may still be linked, whether to warn of mixed protocols and what the summary
 * reports are all worked out by asking those layers whether they carry a link; no separate record
 * of the protocol in use is kept. Joins and separations go to the base class first, and the
 * warnings are then rebuilt from the layers.
 */
#include "rezevud/models/serial/dev_lf330.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/ppp_stack_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/serial/serial_ports.h"

#include <stdexcept>

namespace Tev::Rezevud {

namespace {

namespace L330 = Lf330Stack;

// The settings of device type 3's description that the summary writes.
namespace Lf330Setting {
inline constexpr uint2 qrio_mode = 2, rs232_baud_rate = 7;
} // namespace Lf330Setting

constexpr uint2 lf330_summary_type = 3;
constexpr uint1 lf330_summary_version = 3;

// Layer places in the order the ports first use them.
enum : std::size_t { rs232_layer, pelgram_layer, ppp1, goes_layer, sdc7_layer, ppp2, sdc8_layer, ppp3, sdc10_layer,
                     // layer_count must stay last, since the constructor sizes the layer list with
                     // it.
                     ppp4, sdc11_layer, ppp5, layer_count };

// The five Pelgram rows share one layer and the five GOES rows another, while each PPP row has its
// own. Type ids must keep to the offsets in Lf330Stack: SDC8 is 3, so PPP/SDC8 is 8 and GOES/SDC8
// is 13.
const PortRow lf330_rows[] = {
    {1, "RS232", 54, 1, {rs232_layer, pelgram_layer}},
    {6, "PPP/RS232", 54, 1, {rs232_layer, ppp1}},
    {11, "GOES/RS232", 55, 1, {rs232_layer, goes_layer}},
    {2, "SDC7", 50, 2, {sdc7_layer, pelgram_layer}},
    {7, "PPP/SDC7", 50, 2, {sdc7_layer, ppp2}},
    {12, "GOES/SDC7", 50, 2, {sdc7_layer, goes_layer}},
    {3, "SDC8", 51, 2, {sdc8_layer, pelgram_layer}},
    {8, "PPP/SDC8", 51, 2, {sdc8_layer, ppp3}},
    {13, "GOES/SDC8", 51, 2, {sdc8_layer, goes_layer}},
    {4, "SDC10", 52, 2, {sdc10_layer, pelgram_layer}},
    {9, "PPP/SDC10", 52, 2, {sdc10_layer, ppp4}},
    {14, "GOES/SDC10", 52, 2, {sdc10_layer, goes_layer}},
    {5, "SDC11", 53, 2, {sdc11_layer, pelgram_layer}},
    {10, "PPP/SDC11", 53, 2, {sdc11_layer, ppp5}},
    {15, "GOES/SDC11", 53, 2, {sdc11_layer, goes_layer}},
};

// Kept in the order of lf330_qrio_codes, because the summary uses one index for both.
const std::size_t qrio_layers[] = {sdc7_layer, sdc8_layer, sdc10_layer, sdc11_layer};
const std::size_t ppp_layers[] = {ppp1, ppp2, ppp3, ppp4, ppp5};
// The QR I/O addresses in the summary's order, with their codes.
const uint2 lf330_qrio_codes[] = {1, 2, 5, 6};

SharedPtr<ProtocolStackMember> lf330_qrio(DeviceBase* device, int4 kind)
{
    return SharedPtr<ProtocolStackMember>(new QrioStackMember(device, kind, 115200, 1200, 115200, false));
}

SharedPtr<ProtocolStackMember> ppp(DeviceBase* device)
{
    return SharedPtr<ProtocolStackMember>(new PPPStackMember(device));
}

} // namespace

// Bounds are inclusive and a rate between two steps takes the upper one: 9600 gives 1, 9601 gives
// 2 and 115200 gives 5.
uint2 lf330_rate_code(uint4 rate)
{
    if (rate <= 1200)
        return 0;
    if (rate <= 9600)
        return 1;
    if (rate <= 19200)
        return 2;
    if (rate <= 38400)
        return 3;
    if (rate <= 57600)
        return 4;
    return 5;
}

DevLf330::DevLf330(uint4 id) : DeviceBase(lf330_type_code, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    // Each place has to be filled before add_port_rows runs, as the rows pick their layers by
    // these indices.
    layers.resize(layer_count);
    layers[rs232_layer].bind(new Rs232StackMember(this, 2, 1200, 115200, 115200, false));
    layers[pelgram_layer].bind(new PelgramStackMember(this));
    layers[goes_layer].bind(new GoesStackMember(this, 2));
    for (std::size_t place : ppp_layers)
        layers[place] = ppp(this);
    layers[sdc7_layer] = lf330_qrio(this, 3);
    layers[sdc8_layer] = lf330_qrio(this, 5);
    layers[sdc10_layer] = lf330_qrio(this, 8);
    layers[sdc11_layer] = lf330_qrio(this, 10);
    ports = add_port_rows(*this, lf330_rows, layers);
}

DevLf330::~DevLf330() = default;

// Throws for an id outside 1 to 15, so a caller gets a usable reference and needs no null check.
ProtocolStack& DevLf330::port(int4 type_id) const
{
    ProtocolStack* stack = port_of(ports, type_id);
    if (stack == nullptr)
        throw std::out_of_range("LF330 port");
    return *stack;
}

// With nothing linked all fifteen ports are offered. A link on port 1 leaves 2, 3, 4 and 5, the
// Pelgram ports of the other connector; a link on port 3 (SDC8) leaves only port 1.
void DevLf330::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    bool ppp_used = false;
    for (std::size_t place : ppp_layers)
        ppp_used = ppp_used || carries_link(*layers[place]);
    const bool pelgram_used = carries_link(*layers[pelgram_layer]);
    const bool goes_used = carries_link(*layers[goes_layer]);
    // In the order Pelgram, PPP, GOES, matching offsets below. A protocol is barred by the other
    // two and not by its own links, so a second link of the same protocol stays possible. If two
    // protocols are already in use, all three entries are false and nothing is offered.
    const bool allowed[] = {!goes_used && !ppp_used, !pelgram_used && !goes_used, !pelgram_used && !ppp_used};
    auto offer = [&](int4 type_id) {
        for (const auto& stack : ports)
            if (stack->get_type_id() == type_id)
                out.push_back(stack);
    };
    const int4 offsets[] = {0, L330::ppp_offset, L330::goes_offset};
    if (!carries_link(*layers[rs232_layer]))
        for (int i = 0; i < 3; ++i)
            if (allowed[i])
                offer(L330::rs232 + offsets[i]);
    // The four addresses are choices on one connector, so a link at one of them withdraws all
    // twelve QR I/O ports.
    for (std::size_t place : qrio_layers)
        if (carries_link(*layers[place]))
            return;
    for (int i = 0; i < 3; ++i)
        if (allowed[i])
            for (int4 type : {L330::sdc7, L330::sdc8, L330::sdc10, L330::sdc11})
                offer(type + offsets[i]);
}

void DevLf330::on_stack_joined(ProtocolStack& own, ProtocolStack& partner)
{
    DeviceBase::on_stack_joined(own, partner);
    refresh_warnings();
}

void DevLf330::on_stack_separated(ProtocolStack& own, ProtocolStack& partner)
{
    DeviceBase::on_stack_separated(own, partner);
    refresh_warnings();
}

// Plain text: the warnings panel escapes what it shows.
void DevLf330::refresh_warnings()
{
    // Starting from an empty list at each change lets the warning disappear once the conflict has
    // ended.
    clear_warnings();
    bool ppp_used = false;
    for (std::size_t place : ppp_layers)
        ppp_used = ppp_used || carries_link(*layers[place]);
    StrAsc used;
    int count = 0;
    auto note = [&](bool in_use, const char* name) {
        if (!in_use)
            return;
        // The separator goes before each name but the first, so Pelgram and GOES links give
        // "Pelgram, GOES" and a count of 2. A single protocol leaves the count at 1 and adds no
        // warning.
        if (count++ > 0)
            used += ", ";
        used += name;
    };
    note(carries_link(*layers[pelgram_layer]), "Pelgram");
    note(ppp_used, "PPP");
    note(carries_link(*layers[goes_layer]), "GOES");
    if (count > 1)
        add_warning(family_section("LF330").format(2, {used.c_str()}));
}

SharedPtr<Tunevo::ConfigSummary> DevLf330::make_config_summary()
{
    SummaryWriter writer(*this, lf330_summary_type, lf330_summary_version);
    namespace V = Lf330Setting;
    // Stays 0 when no QR I/O address is linked, and is written even then. A link at SDC10 is found
    // at index 2 and gives code 5.
    uint2 address = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (carries_link(*layers[qrio_layers[i]])) {
            address = lf330_qrio_codes[i];
            break;
        }
    writer.set_list(V::qrio_mode, StrAsc(std::to_string(address).c_str()));
    const auto& line = dynamic_cast<const Rs232StackMember&>(*layers[rs232_layer]);
    // Unlike the QR I/O mode, the rate is left out when the RS-232 connector has no link.
    if (carries_link(line))
        writer.set_list(V::rs232_baud_rate, StrAsc(std::to_string(lf330_rate_code(line.get_baud_rate())).c_str()));
    return writer.get_summary();
}

} // namespace Tev::Rezevud
