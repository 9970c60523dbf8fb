/*
 * Builds a two-port modem from one row table and relays rate changes between its RS-232 layer and
 * that of the modem at the other fibre end. The two ports are offered separately, each while its
 * own link layer is free.
 */
#include "rezevud/models/serial/dev_bq250.h"

#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/models/common/port_table.h"
#include "rezevud/models/serial/serial_ports.h"

namespace Tev::Rezevud {

namespace {

namespace B = Bq250Stack;

const PortRow bq250_rows[] = {
    {B::rs232, "RS-232", 25, 1, {0, 1}},
    {B::fibre, "Fiber Optic", 25, 15, {2, 3}},
};

} // namespace

MyRs232Member::MyRs232Member(Bq250* owner, FibreStackMember* fibre)
    : Rs232StackMember(owner, 1, 1200, 9600, 19200, false), fibre(fibre)
{
}

void MyRs232Member::set_baud_rate(uint4 rate, bool propagate)
{
    Rs232StackMember::set_baud_rate(rate, propagate);
    if (propagate)
        return;
    FibreStackMember* far = fibre->get_partner();
    if (far == nullptr)
        return;
    // Fibre ends are matched by layer and not by device, so the cast can give null; the rate then
    // goes no further.
    if (auto* far_modem = dynamic_cast<Bq250*>(far->get_device()))
        far_modem->rs232_layer().set_baud_rate(rate, true);
}

Bq250::Bq250(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    // The fibre layer must exist first, as the RS-232 member keeps a plain pointer to it.
    fibre.bind(new FibreStackMember(this));
    rs232.bind(new MyRs232Member(this, fibre.get()));
    const std::vector<SharedPtr<ProtocolStackMember>> layers = {
        rs232, SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)), fibre,
        SharedPtr<ProtocolStackMember>(new PelgramStackMember(this))};
    ports = add_port_rows(*this, bq250_rows, layers);
}

Bq250::~Bq250() = default;

void Bq250::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    for (const auto& stack : ports)
        if (is_free(link_layer_of(*stack)))
            out.push_back(stack);
}

} // namespace Tev::Rezevud
