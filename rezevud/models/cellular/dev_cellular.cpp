/*
 * Builds the modem's ports from a few shared layers and decides from their join counts which ports
 * are still free. One RS-232 layer lies under the PPP, serial server and circuit-switched ports,
 * so a link on one of them takes the line from the others. The network side and the dialled port
 * are offered only after their serial counterpart is linked, and relays_between() passes traffic
 * within those two pairs. The dialled port is the one not built by the constructor; listing the
 * free ports creates it when first needed.
 */
#include "rezevud/models/cellular/dev_cellular.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"
#include "rezevud/models/common/ppp_stack_member.h"

#include <string>

namespace Tev::Rezevud {

namespace {

constexpr const char* section_cellular = "Cellular Modem";

// The text section has to be available before the first modem is constructed, since the
// constructor already takes port names from it.
const LocalStringLoader& cellular_texts()
{
    return *find_device_text_section(section_cellular);
}

// The type doubles as the id, which works because each fixed port exists once per device. The
// dialled port gets its id from the caller instead.
SharedPtr<ProtocolStack> make_port(DevCellular* device, int4 type, uint4 name_text, int4 preference)
{
    return SharedPtr<ProtocolStack>(
        new ProtocolStack(type, type, device, cellular_texts().get_string(name_text), preference, 12, 60000, 60000));
}

// Numbers of the map and the notes, whatever the locale.
std::string decimal(uint4 value)
{
    return std::to_string(value);
}

} // namespace

DevCellular::DevCellular(uint4 type_code, uint4 id) : TcpIpHost(type_code, id)
{
    rs232_member.bind(new Rs232StackMember(this, 1, 1200, 115200, 115200, true));
    ppp_member.bind(new PPPStackMember(this));
    pelgram_member.bind(new PelgramStackMember(this));
    ppp_stack.bind(new ProtocolStack(ppp_port, ppp_port, this, "PPP", 50, 12, 60000, 60000));
    ppp_stack->add_member(rs232_member);
    ppp_stack->add_member(ppp_member);
    add_stack(ppp_stack);
    serial_stack = make_port(this, serial_server_port, 8, 50);
    serial_stack->add_member(rs232_member);
    serial_stack->add_member(pelgram_member);
    add_stack(serial_stack);
    circuit_stack = make_port(this, circuit_port, 10, 100);
    circuit_stack->add_member(rs232_member);
    circuit_stack->add_member(pelgram_member);
    add_stack(circuit_stack);
    // The interface comes before the TCP layer, which is constructed on it. The network side then
    // takes text 8 like the serial side, so both ports show the same name.
    SharedPtr<IpInterface> iface = add_interface("Cellular");
    tcp_member.bind(new TcpStackMember(iface, 1, 1, server_port, false));
    network_stack = make_port(this, network_server_port, 8, 50);
    network_stack->add_member(tcp_member);
    network_stack->add_member(pelgram_member);
    add_stack(network_stack);
}

// Each call makes a new phone layer but reuses the device's Pelgram layer. Any other type gives an
// empty pointer.
SharedPtr<ProtocolStack> DevCellular::make_model_stack(int4 type_id, int4 id)
{
    if (type_id != dialed_port)
        return {};
    SharedPtr<ProtocolStack> stack(
        new ProtocolStack(dialed_port, id, this, cellular_texts().get_string(3), 26, 12, 60000, 60000));
    stack->add_member(SharedPtr<ProtocolStackMember>(new DialedPhoneStackMember(this)));
    stack->add_member(pelgram_member);
    stack->set_transient(true);
    return stack;
}

void DevCellular::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (rs232_member->get_join_count() < rs232_member->get_max_joins()) {
        // PPP is held back while the TCP server is linked, even with the serial line free.
        if (tcp_member->get_join_count() == 0)
            out.push_back(ppp_stack);
        out.push_back(serial_stack);
        out.push_back(circuit_stack);
    }
    if (serial_stack->get_join_count() > 0 && network_stack->has_room())
        out.push_back(network_stack);
    if (circuit_stack->get_join_count() > 0) {
        // Kept in the member so that repeated listings offer the same port instead of making
        // another each time.
        if (!dialed_stack)
            dialed_stack = make_stack(dialed_port);
        if (dialed_stack->has_room())
            out.push_back(dialed_stack);
    }
}

bool DevCellular::relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const
{
    const int4 a = arriving.get_type_id();
    const int4 b = leaving.get_type_id();
    return (a == dialed_port && b == circuit_port) || (a == circuit_port && b == dialed_port) ||
           (a == serial_server_port && b == network_server_port) ||
           (a == network_server_port && b == serial_server_port);
}

// Picks the note by the own port's type and adds it last, after anything the RS-232 layer has
// written. The plain serial server port has no note of its own, so there the text stays empty and
// nothing is added.
void DevCellular::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    const ProtocolStackMember* partner_first =
        partner.get_members().empty() ? nullptr : partner.get_members().front().get_rep();
    auto line_notes = [&] {
        if (rs232_member->conflicts_with(partner_first))
            rs232_member->describe_link(warnings, partner_first);
    };
    const LocalStringLoader& texts = cellular_texts();
    StrAsc notes;
    switch (own.get_type_id()) {
    case ppp_port:
        notes = texts.format(6, {decimal(rs232_member->get_baud_rate()).c_str()});
        break;
    case dialed_port: {
        const auto* phone = dynamic_cast<const DialedPhoneStackMember*>(partner_first);
        // A partner that is not a phone layer gives an empty number, and the note is still
        // written.
        const StrAsc number = phone != nullptr ? phone->get_phone_number() : StrAsc();
        // The number is user text and is escaped before it goes into the note; the finished note
        // is not escaped again.
        notes = texts.format(4, {Html::escape(number, true).c_str()});
        break;
    }
    case serial_server_port:
        line_notes();
        break;
    case circuit_port:
        line_notes();
        notes = texts.get_string(11);
        break;
    case network_server_port:
        notes = texts.format(9, {decimal(tcp_member->get_port()).c_str()});
        break;
    default:
        break;
    }
    if (!notes.empty())
        warnings.add_tag(SharedPtr<Html::Tag>(new Html::Text(notes, StrAsc(), true)));
}

bool DevCellular::is_ip_in_use() const
{
    return tcp_member->get_join_count() > 0;
}

StrAsc DevCellular::get_tcp_member_name(const TcpStackMember& member) const
{
    (void)member;
    return "server";
}

} // namespace Tev::Rezevud
