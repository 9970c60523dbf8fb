/*
 * Finds activities, ports and layers by walking a device's lists in order and taking the first
 * match, and builds the ports, serial layers and cable notes that the models share. No state is
 * kept between calls, so a result reflects the lists as they stand at that moment. For a link,
 * check_cable_link() decides by the own port's type and leaves the choice of cable to
 * add_cable_note(), which looks at the partner's bottom layer.
 */
#include "rezevud/models/common/family_lookups.h"

#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/models/common/port_table.h"

#include <algorithm>
#include <string>

namespace Tev::Rezevud {

// An activity without a target is passed over before its id is asked for. To reach the next match,
// call again from the position after the one returned.
activity_list::const_iterator find_activity(activity_list::const_iterator first, activity_list::const_iterator last,
                                            uint4 target_id, uint4 kind)
{
    for (; first != last; ++first) {
        const ActivityBase& activity = **first;
        if (activity.get_kind() == kind && activity.get_target() != nullptr &&
            activity.get_target()->get_id() == target_id)
            break;
    }
    return first;
}

// A cast of a null pointer gives null, so an empty entry is skipped here, while find_activity()
// dereferences its entries.
ProtocolStack::members_type::const_iterator find_tcp_layer(ProtocolStack::members_type::const_iterator first,
                                                           ProtocolStack::members_type::const_iterator last)
{
    for (; first != last; ++first)
        if (dynamic_cast<const TcpStackMember*>(first->get_rep()) != nullptr)
            break;
    return first;
}

// The pointer is borrowed from the port and is good only as long as the port keeps that layer.
TcpStackMember* first_tcp_layer(const ProtocolStack& stack)
{
    const auto& members = stack.get_members();
    const auto found = find_tcp_layer(members.begin(), members.end());
    return found == members.end() ? nullptr : dynamic_cast<TcpStackMember*>(found->get_rep());
}

SharedPtr<PPPInterface> to_ppp_interface(const SharedPtr<IpInterface>& iface)
{
    return SharedPtr<PPPInterface>(iface);
}

bool is_device_element(Xml::Element& element, const StrAsc& name, uint4 type_code)
{
    if (element.get_name() != StrUni(u"device") || !element.has_attr(u"name") || !element.has_attr(u"type"))
        return false;
    if (element.get_attr_str(u"name") != StrUni(name, true))
        return false;
    // The type is compared as text, so code 45 matches "45" but not "045".
    return element.get_attr_str(u"type") == StrUni(std::to_string(type_code).c_str(), true);
}

SharedPtr<ProtocolStack> own_port(const DeviceBase& device, int4 type_id)
{
    for (const auto& stack : device.get_stacks())
        if (stack->get_type_id() == type_id && !stack->is_transient())
            return stack;
    return {};
}

// The reference outlives the local pointer because the device's list shares the port; don't keep
// it past the port's removal. The port must hold at least one layer.
const ProtocolStackMember& own_port_bottom(const DeviceBase& device, int4 type_id)
{
    const SharedPtr<ProtocolStack> stack = own_port(device, type_id);
    if (!stack)
        throw SharedPtrException<ProtocolStack>();
    return *stack->get_members().front();
}

// Layers are matched by address, so an equal layer on another port does not count.
const ProtocolStack* port_holding(const DeviceBase& device, const ProtocolStackMember& layer)
{
    for (const auto& stack : device.get_stacks())
        for (const auto& member : stack->get_members())
            if (member.get_rep() == &layer)
                return stack.get_rep();
    return nullptr;
}

SharedPtr<ProtocolStack> add_own_port(DeviceBase& device, int4 type_id, StrAsc name, int4 code_a,
                                      int4 code_b, std::initializer_list<SharedPtr<ProtocolStackMember>> layers)
{
    SharedPtr<ProtocolStack> stack(
        new ProtocolStack(type_id, type_id, &device, std::move(name), code_a, code_b, port_interval, port_interval));
    // The layers go in before the port joins the device, which therefore receives a complete port.
    // Their order matters: own_port_bottom() and add_cable_note() take the front layer as the
    // bottom one.
    for (const auto& layer : layers)
        stack->add_member(layer);
    device.add_stack(stack);
    return stack;
}

// "Use a %s cable." with "male" gives "Use a male cable."; a second "%s" stays as it is, and a
// note without one comes back unchanged.
StrAsc note_with_cable(const StrAsc& note, const StrAsc& cable)
{
    std::string text = note.c_str();
    const std::size_t mark = text.find("%s");
    if (mark != std::string::npos)
        text.replace(mark, 2, cable.c_str());
    return StrAsc(text.c_str());
}

// The 1200 follows a 115200 here, while the RS-232 and RS-485 layers take it ahead of both, so
// these argument lists can't be copied from one to another.
SharedPtr<ProtocolStackMember> current_qrio_layer(DeviceBase* device, int4 mode)
{
    return SharedPtr<ProtocolStackMember>(new QrioStackMember(device, mode, 115200, 1200, 115200, false));
}

SharedPtr<ProtocolStackMember> current_rs232_layer(DeviceBase* device)
{
    return SharedPtr<ProtocolStackMember>(new Rs232StackMember(device, 0, 1200, 115200, 115200, false));
}

SharedPtr<ProtocolStackMember> current_rs485_layer(DeviceBase* device)
{
    return SharedPtr<ProtocolStackMember>(new Rs485StackMember(device, 1200, 115200, 115200));
}

void add_cable_note(Html::Tag& warnings, const ProtocolStack& partner, const LocalStringLoader& texts, uint4 note,
                    uint4 male, uint4 female)
{
    if (partner.get_members().empty() || !partner.get_members().front())
        return;
    const auto* line = dynamic_cast<const Rs232StackMember*>(partner.get_members().front().get_rep());
    if (line == nullptr)
        return;
    const StrAsc text = note_with_cable(texts.get_string(note), texts.get_string(line->get_role() == 1 ? male : female));
    warnings.add_tag(SharedPtr<Html::Tag>(new Html::Text(text, "p")));
}

bool check_cable_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner,
                      const LocalStringLoader& texts, const CableLinkCheck& check)
{
    const int4 type = own.get_type_id();
    auto listed = [type](std::span<const int4> types) { return std::find(types.begin(), types.end(), type) != types.end(); };
    // Cable ports are tested first, so a type in both lists gets the note. The result is true even
    // when the partner has no RS-232 layer and no note was added: the link counts as checked
    // either way.
    if (listed(check.cable_ports)) {
        add_cable_note(warnings, partner, texts, check.note, check.male, check.female);
        return true;
    }
    return listed(check.quiet_ports);
}

// For callers that know the partner's role but have no port to inspect; it does not test for an
// RS-232 layer.
StrAsc cable_note_for_role(const LocalStringLoader& texts, const CableLinkCheck& check, int4 partner_role)
{
    return note_with_cable(texts.get_string(check.note),
                           texts.get_string(partner_role == 1 ? check.male : check.female));
}

void write_setting_port_name(std::ostream& out, std::span<const SettingPortName> names, const ProtocolStack& stack)
{
    const int4 type = stack.get_type_id();
    // The first row of a type wins. With the single row {7, "ComA"}, type 7 writes ComA and type 8
    // writes 0.
    for (const SettingPortName& row : names)
        if (row.type_id == type) {
            out << row.name;
            return;
        }
    out << 0;
}

} // namespace Tev::Rezevud
