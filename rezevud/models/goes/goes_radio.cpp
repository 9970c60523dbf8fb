/*
 * Builds a transmitter's two layers and the one port that holds them. The constructor maps the
 * type code to a kind first, so an unsupported code throws before any layer is made. The port is
 * offered for a link as long as its RS-232 layer has joins left.
 */
#include "rezevud/models/goes/goes_radio.h"

#include "rezevud/model/rs232_stack_member.h"

#include <stdexcept>

namespace Tev::Rezevud {

GoesMemberKind goes_kind_from_type(uint4 type_code)
{
    switch (type_code) {
    case qs746_type_code:
        return GoesStackMember::goes_transmitter;
    case qs749_type_code:
        return GoesStackMember::meteosat_transmitter;
    default:
        throw std::invalid_argument("unsupported radio type");
    }
}

GoesRadio::GoesRadio(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    const GoesMemberKind kind = goes_kind_from_type(type_code);
    rs232_member.bind(new Rs232StackMember(this, 1, 9600, 9600, 9600, false));
    goes_member.bind(new GoesStackMember(this, kind));
    rs232_port.bind(new ProtocolStack(1, 1, this, "RS-232", 50, 1, 60000, 60000));
    // Members keep the order of adding: the serial layer is index 0, the GOES layer index 1.
    rs232_port->add_member(rs232_member);
    rs232_port->add_member(goes_member);
    add_stack(rs232_port);
}

GoesRadio::~GoesRadio() = default;

void GoesRadio::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (rs232_member->get_join_count() < rs232_member->get_max_joins())
        out.push_back(rs232_port);
}

} // namespace Tev::Rezevud
