/*
 * Builds one cable model whose connector, rates and QR I/O kind come from a table looked up by
 * type code. Its RS-232 layer's highest rate is set to the rate of the QR I/O layer after each
 * join or separation at the datalogger port; changes at the computer port leave it alone. Both
 * ports are offered independently, each while its link layer is free.
 */
#include "rezevud/models/serial/dev_lf47.h"

#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/serial/serial_ports.h"

#include <stdexcept>

namespace Tev::Rezevud {

namespace {

namespace L47 = Lf47Stack;

struct Lf47Type {
    uint4 type_code;
    int4 connector;  // 1 DCE, 2 DTE
    uint4 rate;      // the RS-232 and QR I/O sides' rate and highest rate
    int4 qrio_kind;
};

// The first row also serves type codes that are not listed, so type 15 has to stay first.
const Lf47Type lf47_types[] = {
    {15, 1, 115200, 1},
    {46, 1, 115200, 1},
    {52, 2, 115200, 1},
    {53, 1, 19200, 0},
};

const Lf47Type& type_of(uint4 type_code)
{
    for (const Lf47Type& row : lf47_types)
        if (row.type_code == type_code)
            return row;
    return lf47_types[0];
}

const PortRow lf47_rows[] = {
    {L47::computer, "Computer", 105, 1, {0, 1}},
    {L47::datalogger, "Datalogger", 25, 2, {2, 3}},
};

} // namespace

DevLf47::DevLf47(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    const Lf47Type& type = type_of(type_code);
    rs232.bind(new Rs232StackMember(this, type.connector, 1200, type.rate, type.rate, false));
    qrio.bind(new QrioStackMember(this, type.qrio_kind, type.rate, 1200, int4(type.rate), false));
    const std::vector<SharedPtr<ProtocolStackMember>> layers = {
        rs232, SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)), qrio,
        SharedPtr<ProtocolStackMember>(new PelgramStackMember(this))};
    ports = add_port_rows(*this, lf47_rows, layers);
}

DevLf47::~DevLf47() = default;

ProtocolStack& DevLf47::port(int4 type_id) const
{
    ProtocolStack* stack = port_of(ports, type_id);
    if (stack == nullptr)
        throw std::out_of_range("LF47 port");
    return *stack;
}

void DevLf47::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    for (const auto& stack : ports)
        if (is_free(link_layer_of(*stack)))
            out.push_back(stack);
}

void DevLf47::on_stack_joined(ProtocolStack& own, ProtocolStack& partner)
{
    // The base handles the join first, so that the rate is read after it has done its part.
    DeviceBase::on_stack_joined(own, partner);
    follow_qrio_rate(own);
}

void DevLf47::on_stack_separated(ProtocolStack& own, ProtocolStack& partner)
{
    // The base may drop the port's last reference: read its type first.
    const int4 type = own.get_type_id();
    DeviceBase::on_stack_separated(own, partner);
    // The test is repeated here with the saved type because follow_qrio_rate would read own, which
    // may no longer exist.
    if (type == L47::datalogger)
        rs232->set_max_baud_rate(qrio->get_me_baud_rate());
}

// Reads the type from own, so it may be called only while that port is still alive.
void DevLf47::follow_qrio_rate(const ProtocolStack& own)
{
    if (own.get_type_id() == L47::datalogger)
        rs232->set_max_baud_rate(qrio->get_me_baud_rate());
}

} // namespace Tev::Rezevud
