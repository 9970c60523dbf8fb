/*
 * Builds five ports, each with a link layer and a Pelgram layer that no other port uses. The four
 * QR I/O ports are still alternatives: a link at one address withdraws them all, while USB is
 * judged by its own layer. One address table drives the building of the QR I/O layers, the test
 * for a free connector and the summary.
 */
#include "rezevud/models/serial/dev_lf350.h"

#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/serial/serial_ports.h"

#include <stdexcept>

namespace Tev::Rezevud {

namespace {

namespace L350 = Lf350Stack;

// The setting of device type 31's description that the summary writes.
namespace Lf350Setting {
inline constexpr uint2 qrio_address = 2;
} // namespace Lf350Setting

constexpr uint2 lf350_summary_type = 31;
constexpr uint1 lf350_summary_version = 1;

// Each port has a Pelgram layer of its own: link layers at even places,
// their Pelgram layers after them.
const PortRow lf350_rows[] = {
    {L350::usb, "USB", 50, 16, {0, 1}},
    {L350::sdc7, "SDC7", 51, 2, {2, 3}},
    {L350::sdc8, "SDC8", 52, 2, {4, 5}},
    {L350::sdc10, "SDC10", 53, 2, {6, 7}},
    {L350::sdc11, "SDC11", 54, 2, {8, 9}},
};

// Ties a port to the kind its QR I/O layer is built with and to the address number the summary
// writes; the two differ, as SDC7 has kind 3 and address 7.
struct QrioAddress {
    int4 type_id;
    int4 kind;
    uint2 address;
};
const QrioAddress qrio_addresses[] = {{L350::sdc7, 3, 7}, {L350::sdc8, 5, 8}, {L350::sdc10, 8, 10}, {L350::sdc11, 10, 11}};

} // namespace

DevLf350::DevLf350(uint4 id) : DeviceBase(lf350_type_code, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    std::vector<SharedPtr<ProtocolStackMember>> layers;
    layers.emplace_back(new UsbSerialStackMember(this, 1, 115200, 115200, 115200, false, 0));
    layers.emplace_back(new PelgramStackMember(this));
    // Two layers are added per row after the two of USB, so the table must keep the order of
    // lf350_rows: SDC10, the third row, lands at places 6 and 7.
    for (const QrioAddress& row : qrio_addresses) {
        layers.emplace_back(new QrioStackMember(this, row.kind, 115200, 1200, 115200, false));
        layers.emplace_back(new PelgramStackMember(this));
    }
    ports = add_port_rows(*this, lf350_rows, layers);
}

DevLf350::~DevLf350() = default;

ProtocolStack& DevLf350::port(int4 type_id) const
{
    ProtocolStack* stack = port_of(ports, type_id);
    if (stack == nullptr)
        throw std::out_of_range("LF350 port");
    return *stack;
}

void DevLf350::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (is_free(link_layer_of(*ports[0])))
        out.push_back(ports[0]);
    for (const QrioAddress& row : qrio_addresses)
        if (!is_free(link_layer_of(port(row.type_id))))
            return;
    // Starts at 1 because ports[0] is USB, which was dealt with above.
    for (std::size_t i = 1; i < ports.size(); ++i)
        out.push_back(ports[i]);
}

SharedPtr<Tunevo::ConfigSummary> DevLf350::make_config_summary()
{
    SummaryWriter writer(*this, lf350_summary_type, lf350_summary_version);
    // The first linked row wins: with hand-made links at both SDC8 and SDC11, the setting would be
    // 8.
    for (const QrioAddress& row : qrio_addresses)
        if (carries_link(link_layer_of(port(row.type_id)))) {
            writer.set_u16(Lf350Setting::qrio_address, 0, row.address);
            break;
        }
    return writer.get_summary();
}

} // namespace Tev::Rezevud
