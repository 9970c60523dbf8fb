// The server side of the network map the planner exports: the element of
// the computer port a route leaves through, and the Pelgram port element
// every Pelgram device of the route goes under. Names and values are kept
// as text: the map's writer escapes them.
#include "foundation/exceptions.h"
#include "foundation/range_list.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/harvex/dev_harvex.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "veyra/settings/device_list_settings.h"

#include <sstream>
#include <string>

namespace Tev::Rezevud {

namespace {

// Server device types and setting ids of the map.
constexpr int4 map_serial_port = 11;
constexpr int4 map_tcp_client = 23;
constexpr int4 map_tcp_server = 59;
// The type pelgram_port_element starts from; what the route passes can change it to 49 or 50.
constexpr int4 map_pelgram_port = 36;

std::string map_number(uint4 value)
{
    return std::to_string(value);
}

// The model's prefix and "_" (nothing for an empty prefix).
std::string prefix_part(const DeviceBase& device)
{
    const Model* model = device.get_model();
    if (model == nullptr)
        throw SharedPtrException<Model>();
    const StrAsc& prefix = model->get_model_prefix();
    return prefix.empty() ? std::string() : std::string(prefix.c_str()) + "_";
}

// The empty "settings" child is put in here because add_setting looks it up and does not make one.
// The element has no parent yet: add_to_map places it, so its settings are filled in before anyone
// can find it in the map.
SharedPtr<Xml::Element> new_map_device(int4 type, const std::string& name)
{
    SharedPtr<Xml::Element> element = SharedPtr<Xml::Element>::make(u"device");
    element->set_attr_int4(type, u"type");
    element->set_attr_str(StrAsc(name.c_str()), u"name");
    element->add_child(SharedPtr<Xml::Element>::make(u"settings"));
    return element;
}

// The map's element of the name and type at any depth: a look-up while
// the export's index of the map is open.
SharedPtr<Xml::Element> find_in_map(Xml::Element& root, const std::string& name, int4 type)
{
    return find_device_element(root, StrAsc(name.c_str()), uint4(type));
}

// The element put under its parent, and into the open index of the map.
SharedPtr<Xml::Element> add_to_map(Xml::Element& root, Xml::Element& parent, const SharedPtr<Xml::Element>& element)
{
    SharedPtr<Xml::Element> added = parent.add_child(element);
    if (NetworkMapIndex* index = NetworkMapIndex::open_for(root))
        index->added(added);
    return added;
}

// Appends without looking for an earlier setting of the same id, so a caller adds each id once, to
// an element it has just made.
void add_setting(Xml::Element& device, uint4 id, const std::string& value)
{
    SharedPtr<Xml::Element> settings = device.find_elem(u"settings", 0, true);
    SharedPtr<Xml::Element> setting = SharedPtr<Xml::Element>::make(u"setting", StrUni(StrAsc(value.c_str()), true));
    setting->set_attr_uint4(id, u"id");
    settings->add_child(setting);
}

std::string address_list(const RangeList& ranges)
{
    ::Veyra::Device::PelgramAddressesList list(0);
    list.ranges = ranges;
    std::ostringstream out;
    list.format(out);
    return out.str();
}

// Null for an empty stack as well as for a bottom layer of another class, so callers test the
// result once for both. HarvexPortName is not a layer class itself: the dynamic_cast crosses over
// to it from a layer that inherits it too, as MySerialPort and MyUsbPort do.
template <typename Layer>
const Layer* bottom_as(const ProtocolStack& stack)
{
    return stack.get_members().empty() ? nullptr : dynamic_cast<const Layer*>(stack.get_members().front().get_rep());
}

} // namespace

// Goes through the whole plan's links for those that have this callback stack at one end, and
// lists the far end's address where the TCP layer next to the callback wants its link kept. The
// stack is recognised by its address in memory, so the caller must pass the port's own stack, not
// a copy.
StrAsc DevHarvex::keep_open_list(const ProtocolStack& callback) const
{
    const Model* model = get_model();
    if (model == nullptr)
        throw SharedPtrException<Model>();
    RangeList ranges;
    for (const auto& link : model->get_pelgram_network().get_links()) {
        if (!link)
            throw SharedPtrException<PelgramLink>();
        const auto& stacks = link->get_stacks();
        // A single stack has nothing beside it, and the indexes 1 and size - 2 used below need at
        // least two.
        if (stacks.size() < 2)
            continue;
        const ProtocolStack* adjacent;
        const ProtocolStack* far_stack;
        if (link->first_stack() == &callback) {
            adjacent = stacks[1];
            far_stack = link->last_stack();
        } else if (link->last_stack() == &callback) {
            // The stack beside the last one: of four stacks, index 2. With just two, the adjacent
            // stack and the far one are the same.
            adjacent = stacks[stacks.size() - 2];
            far_stack = link->first_stack();
        } else {
            continue;
        }
        const auto* client = bottom_as<TcpStackMember>(*adjacent);
        if (client != nullptr && client->get_should_keep_link()) {
            // The neighbour decides whether the link is kept, but the address listed is that of
            // the route's far end, which may lie several stacks further on.
            const uint2 address = far_stack->get_device()->get_pelgram_address(far_stack);
            ranges.add_range(address, address);
        }
    }
    return StrAsc(address_list(ranges).c_str());
}

StrAsc DevHarvex::unaddressed_link_text(const ProtocolStack& own) const
{
    // Stays null when the port has no partner among the stack links; the message then shows an
    // empty station and device for the far side.
    const DeviceBase* far = nullptr;
    for (const auto& [stack, partner] : get_stack_links())
        if (stack == &own)
            far = partner->get_device();
    auto station_of = [](const DeviceBase* device) {
        return device != nullptr && device->get_station() != nullptr ? device->get_station()->get_name() : StrAsc();
    };
    // The station names are temporaries whose c_str() pointers go into the list. They live until
    // the end of this whole expression, so format must use them here; moving the list into a
    // variable first would leave dangling pointers.
    return find_device_text_section("Harvex")->format(
        49, {station_of(this).c_str(), get_name().c_str(), station_of(far).c_str(),
             far != nullptr ? far->get_name().c_str() : ""});
}

SharedPtr<Xml::Element> DevHarvex::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                    const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                    const PelgramLink& hop)
{
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    // On a route that starts from another server this computer adds no port of its own, and the
    // route goes on under the parent it came with.
    if (&server != this)
        return parent;
    if (!root)
        throw SharedPtrException<Xml::Element>();
    // Every route through the port comes here for the same element: the
    // walk's index keeps it from the first.
    NetworkMapIndex* index = NetworkMapIndex::open_for(*root);
    // The key is made of addresses: a route that differs in stack, parent or hop is worked out
    // anew. With no index open, port_element runs each time and still avoids doubles by looking
    // the name up in the map.
    const NetworkMapIndex::Hop known{this, &stack, parent.get(), &server, &hop};
    if (index != nullptr)
        if (const SharedPtr<Xml::Element>* element = index->recall(known))
            return *element;
    SharedPtr<Xml::Element> element = port_element(root, stack, parent);
    if (index != nullptr)
        index->remember(known, element);
    return element;
}

// The element's name is what makes routes share it: each case builds the name, returns the element
// that already has it with the right type, and makes a new one under the root only when there is
// none. Handing back the parent means that the port adds nothing to the map.
SharedPtr<Xml::Element> DevHarvex::port_element(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                const SharedPtr<Xml::Element>& parent)
{
    const std::string prefix = prefix_part(*this);
    switch (stack.get_type_id()) {
    case serial_port:
    case usb_port: {
        const auto* named = bottom_as<HarvexPortName>(stack);
        const std::string port = named != nullptr ? named->get_port_name().c_str() : "";
        const std::string name = prefix + port;
        // A serial port is looked for among the map's top elements only.
        if (auto found = find_in_map(*root, name, map_serial_port); found && found->get_parent() == root.get())
            return found;
        else if (found)
            if (auto top = root->find_elem_if(Xml::DeviceByNameAndType{StrAsc(name.c_str()), map_serial_port}, false))
                return top;
        // Reached when no top element has the name, even if one deeper in the map does. The name
        // carries the model's prefix while the setting holds the bare port: prefix "Lab" and port
        // "/dev/ttyUSB0" give the name "Lab_/dev/ttyUSB0" and the setting "/dev/ttyUSB0".
        SharedPtr<Xml::Element> element = new_map_device(map_serial_port, name);
        add_setting(*element, MapSetting::com_port_id, port);
        return add_to_map(*root, *root, element);
    }
    case tcp_client_port: {
        const auto* tcp = bottom_as<TcpStackMember>(stack);
        if (tcp == nullptr)
            return parent;
        // A port without an address would be one "tcp-" element that every
        // such link shares: the whole export stops first, naming the link.
        if (!tcp->has_connect_address())
            throw MsgExcept(unaddressed_link_text(stack));
        const StrAsc address = tcp->format_address(false);
        // Links whose addresses format to the same text get the same name, and so one client
        // element between them.
        const std::string name = prefix + "tcp-" + address.c_str();
        if (auto found = find_in_map(*root, name, map_tcp_client))
            return found;
        SharedPtr<Xml::Element> element = new_map_device(map_tcp_client, name);
        add_setting(*element, MapSetting::com_port_id, tcp->format_address(true).c_str());
        return add_to_map(*root, *root, element);
    }
    case tcp_callback_port: {
        const auto* tcp = bottom_as<TcpStackMember>(stack);
        if (tcp == nullptr)
            return parent;
        // Named by port number, so callback stacks on one port share an element: port 6785 with
        // prefix "Lab" gives "Lab_pelgram-tcp-server-6785". The settings below come from the stack
        // that gets here first; later ones receive the element unchanged.
        const std::string name = prefix + "pelgram-tcp-server-" + map_number(tcp->get_port());
        if (auto found = find_in_map(*root, name, map_tcp_server))
            return found;
        SharedPtr<Xml::Element> element = new_map_device(map_tcp_server, name);
        add_setting(*element, MapSetting::tcp_callback_port, map_number(tcp->get_port()));
        add_setting(*element, MapSetting::pelgram_computer_id, map_number(get_pelgram_address(&stack)));
        add_setting(*element, MapSetting::pelgram_tcp_maintained_nodes, keep_open_list(stack).c_str());
        return add_to_map(*root, *root, element);
    }
    default:
        return parent;
    }
}

SharedPtr<Xml::Element> DevHarvex::make_pelgram_port_element(const SharedPtr<Xml::Element>& root,
                                                             const SharedPtr<Xml::Element>& parent,
                                                             const PelgramLink& hop)
{
    require_in_plan();
    if (!root)
        throw SharedPtrException<Xml::Element>();
    // Asked again by every device of the route's chain: kept by the walk's
    // index from the first.
    NetworkMapIndex* index = NetworkMapIndex::open_for(*root);
    // The null stack keeps these keys apart from those of make_network_map, which always name a
    // stack and could otherwise be equal in device, parent, server and hop. What is remembered may
    // also be the parent itself, when the chain already has its port.
    const NetworkMapIndex::Hop known{this, nullptr, parent.get(), this, &hop};
    if (index != nullptr)
        if (const SharedPtr<Xml::Element>* element = index->recall(known))
            return *element;
    SharedPtr<Xml::Element> element = pelgram_port_element(root, parent, hop);
    if (index != nullptr)
        index->remember(known, element);
    return element;
}

SharedPtr<Xml::Element> DevHarvex::pelgram_port_element(const SharedPtr<Xml::Element>& root,
                                                        const SharedPtr<Xml::Element>& parent, const PelgramLink& hop)
{
    int4 port_type = map_pelgram_port;
    // Set when the route passes a 12 or a 38. It is written only for a port that stays type 36; a
    // port turned into 49 or 50 gets no such setting.
    bool via = false;
    // Up from the parent to the branch root: what the route passes decides
    // the port's type, the highest device deciding last.
    for (Xml::Element* element = parent.get(); element != nullptr && element->get_name() == StrUni(u"device");
         element = element->get_parent()) {
        // An element without a type decides nothing, but the walk goes on above it; it ends at the
        // first element that is not a "device".
        if (!element->has_attr(u"type"))
            continue;
        switch (element->get_attr_int4(u"type")) {
        case 16:
        case 29:
            port_type = 49;
            break;
        case 26:
            // Later matches overwrite earlier ones on the way up: a 16 with a 26 above it gives
            // 50, a 26 with a 16 above it gives 49.
            port_type = 50;
            break;
        case 12:
        case 38:
            via = true;
            break;
        case 36:
        case 49:
        case 50:
        // This is the type port_element makes for a callback port, so devices reached through one
        // go straight under it, with no "pel-" element between.
        case 59:
            // A Pelgram port serves the chain already.
            return parent;
        default:
            break;
        }
    }
    const uint2 address = get_pelgram_address_on(hop);
    // With prefix "Lab" and address 4001 the name is "Lab_pel-4001". The look-up below also asks
    // for the type, so one address can have separate elements for types 36, 49 and 50.
    const std::string name = prefix_part(*this) + "pel-" + map_number(address);
    if (auto found = find_in_map(*root, name, port_type))
        return found;
    const ProtocolStack* own = own_end(hop);
    if (own == nullptr)
        throw SharedPtrException<ProtocolStack>();
    // Only a new element needs a parent. A null one merely skips the walk above, and a port
    // already in the map has been returned by now.
    if (!parent)
        throw SharedPtrException<Xml::Element>();
    SharedPtr<Xml::Element> element = new_map_device(port_type, name);
    add_setting(*element, MapSetting::pelgram_computer_id, map_number(address));
    // The division drops the remainder: an interval of 60500 is written as 60, and one below 1000
    // as 0.
    add_setting(*element, MapSetting::pelgram_beacon_interval, map_number(own->get_beacon_interval(true) / 1000));
    const int4 type = own->get_type_id();
    if (type == serial_port || type == usb_port) {
        // Stays 0, and is written so, when the bottom layer is neither of the two classes asked
        // for.
        uint4 rate = 0;
        if (const auto* serial = bottom_as<MySerialPort>(*own))
            rate = serial->get_baud_rate();
        else if (const auto* usb = bottom_as<MyUsbPort>(*own))
            rate = uint4(usb->get_baud_rate());
        add_setting(*element, MapSetting::max_baud_rate, map_number(rate));
    }
    if (port_type == map_pelgram_port)
        add_setting(*element, MapSetting::pelgram_is_dialed_link, via ? "true" : "false");
    if (type == tcp_callback_port || type == tcp_client_port)
        if (const auto* tcp = bottom_as<TcpStackMember>(*own))
            add_setting(*element, MapSetting::tcp_password, tcp->get_password().c_str());
    if (own->is_constrained()) {
        std::vector<SharedPtr<PelgramLink>> neighbours;
        get_pelgram_neighbours(neighbours, true);
        RangeList ranges;
        for (const auto& link : neighbours) {
            // A link that does not start at this device is taken to end at it, so the other end is
            // the neighbour. Each neighbour's address goes in as a range of one.
            const bool starts_here = link->first_device() == this;
            const ProtocolStack* far_stack = starts_here ? link->last_stack() : link->first_stack();
            const uint2 far_address = far_stack->get_device()->get_pelgram_address(far_stack);
            ranges.add_range(far_address, far_address);
        }
        add_setting(*element, MapSetting::allowed_pelgram_neighbours, address_list(ranges));
    }
    // Under the parent, not the root as in port_element: the Pelgram port nests inside the port or
    // device the route came through.
    return add_to_map(*root, *parent, element);
}

} // namespace Tev::Rezevud
