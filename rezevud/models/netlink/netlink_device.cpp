/*
 * Answers for the whole family whether a port may carry a Pelgram link, which notes a link gets
 * and how the device appears in the network map. Models build their stacks with add_port and
 * tcp_layer, the latter after make_ethernet, and keep the two serial-server layers in shared
 * fields. The link counts of those layers tell whether a serial port is taken: while a server has
 * a link, its ports refuse Pelgram links. Texts come from the section named in the model's row.
 */
#include "rezevud/models/netlink/netlink_device.h"

#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/datalogger_device.h"

#include <string>

namespace Tev::Rezevud {

namespace {

namespace S = NetlinkStack;

const LocalStringLoader& netlink_texts(const NetlinkRow& row)
{
    const LocalStringLoader* texts = find_device_text_section(row.section);
    if (texts == nullptr)
        throw std::logic_error(std::string("No text section ") + row.section);
    return *texts;
}

// The first member is the bottom layer, the order in which add_port fills a stack; an empty stack
// gives null.
const ProtocolStackMember* netlink_bottom(const ProtocolStack& stack)
{
    return stack.get_members().empty() ? nullptr : stack.get_members().front().get_rep();
}

std::string netlink_number(uint4 value)
{
    return std::to_string(value);
}

void add_note(Html::Tag& tag, const StrAsc& text)
{
    tag.add_tag(SharedPtr<Html::Tag>(new Html::Text(text, StrAsc(), true)));
}

} // namespace

bool netlink_linked(const ProtocolStack* stack)
{
    const ProtocolStackMember* bottom = stack == nullptr ? nullptr : netlink_bottom(*stack);
    return bottom != nullptr && bottom->get_join_count() > 0;
}

// Not the opposite of netlink_linked: a bottom layer with 19 of 20 joins is linked and has room,
// and a null or empty stack is neither.
bool netlink_has_room(const ProtocolStack* stack)
{
    const ProtocolStackMember* bottom = stack == nullptr ? nullptr : netlink_bottom(*stack);
    return bottom != nullptr && bottom->get_join_count() < bottom->get_max_joins();
}

// Only a reference to the row is kept, so the row must outlive the device, as a constant at
// namespace scope does.
NetlinkDevice::NetlinkDevice(uint4 type_code, uint4 id, const NetlinkRow& row) : TcpIpHost(type_code, id), row(row)
{
}

NetlinkDevice::~NetlinkDevice() = default;

void NetlinkDevice::make_ethernet()
{
    ethernet = add_interface("Ethernet");
}

StrAsc NetlinkDevice::get_tcp_member_name(const TcpStackMember& member) const
{
    (void)member;
    return get_name();
}

// With type 5 in the group the range is 2 to 5, otherwise 2 to 4, so the ids must stay
// consecutive.
bool NetlinkDevice::in_qrio_group(int4 type_id) const
{
    return type_id >= S::sdc7 && type_id <= (row.qrio_includes_5 ? S::port5 : S::qrio3);
}

// Gives the first match only. Where two stacks share a type, as the YV581's IP ports do with 10,
// the model has to keep its own pointers to them.
ProtocolStack* NetlinkDevice::stack_of(int4 type_id) const
{
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == type_id)
            return stack.get_rep();
    return nullptr;
}

SharedPtr<ProtocolStack> NetlinkDevice::add_port(int4 type_id, const char* name, int4 weight, int4 kind,
                                                 SharedPtr<ProtocolStackMember> layer, bool pelgram)
{
    SharedPtr<ProtocolStack> stack(new ProtocolStack(type_id, type_id, this, name, weight, kind, 60000, 60000));
    stack->add_member(layer);
    if (pelgram)
        stack->add_member(SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)));
    add_stack(stack);
    return stack;
}

SharedPtr<ProtocolStackMember> netlink_qrio(DeviceBase* device, int4 kind)
{
    return SharedPtr<ProtocolStackMember>(new QrioStackMember(device, kind, 115200, 1200, 115200, false));
}

SharedPtr<TcpStackMember> NetlinkDevice::tcp_layer(int4 role, int4 max_links, uint2 port) const
{
    return SharedPtr<TcpStackMember>(new TcpStackMember(ethernet, role, max_links, port, false));
}

// Refuses in three cases: the own end is a serial server, a device on the path must be dialled, or
// the own port is taken by a linked serial server. A dialled path is refused whatever the type of
// the own end, but the warning is added only for an RS-232 or QR I/O port that is not taken.
bool NetlinkDevice::accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const
{
    const int4 type = own_end.get_type_id();
    if (type == S::rs232_server || type == S::qrio_server)
        return false;
    const bool rs232_served = rs232_server && rs232_server->get_join_count() > 0;
    const bool qrio_served = qrio_server && qrio_server->get_join_count() > 0;
    bool result = true;
    // The dialled device nearest the far end, the one a call from here
    // dials: the link is asked about from both of its ends, and either way
    // names the same one.
    const bool from_last = link.first_stack() == &own_end;
    const auto& hops = link.get_stacks();
    const ProtocolStack* dialled = nullptr;
    for (std::size_t i = 0; i < hops.size() && dialled == nullptr; ++i) {
        // Walks from the far end towards the own end: with four hops and the own end first, the
        // order is 3, 2, 1, 0.
        const ProtocolStack* hop = hops[from_last ? hops.size() - 1 - i : i];
        if (hop != nullptr && hop->get_device() != nullptr && hop->get_device()->needs_dialling())
            dialled = hop;
    }
    if (dialled != nullptr) {
        result = false;
        const DeviceBase* far = link.first_stack()->get_device();
        if (far == this)
            far = link.last_stack()->get_device();
        const Station* station = far->get_station();
        // Plain text: the warnings pane and the summary escape it.
        const StrAsc station_name = station != nullptr ? station->get_name() : StrAsc();
        const StrAsc& far_name = far->get_name();
        const StrAsc& dialled_name = dialled->get_device()->get_name();
        const LocalStringLoader& texts = netlink_texts(row);
        // The warning list is the analysis's record of the device, kept
        // while the plan's links are asked about.
        auto* self = const_cast<NetlinkDevice*>(this);
        if (type == S::rs232 && !rs232_served)
            self->add_warning(texts.format(row.texts.routing_warning, {station_name.c_str(), far_name.c_str(),
                                                             dialled_name.c_str(), row.rs232_port_name}));
        if (in_qrio_group(type) && !qrio_served)
            self->add_warning(texts.format(
                row.texts.routing_warning, {station_name.c_str(), far_name.c_str(), dialled_name.c_str(), "QR I/O"}));
    }
    if (type == S::rs232 && rs232_served)
        result = false;
    // One server stands for the whole QR I/O group, so a single link on it closes all the group's
    // ports together, even those without a link.
    if (in_qrio_group(type) && qrio_served)
        result = false;
    return result;
}

// The range 6 to 9 matches the cases in check_link, so a type given a note there must be let
// through here too.
bool NetlinkDevice::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    if (TcpIpHost::needs_link_check(own, partner))
        return true;
    const int4 type = own.get_type_id();
    return type >= S::tcp_server && type <= S::qrio_server;
}

// Adds at most one note after the base's. A server's note gives its own port, while a client's
// gives the address taken from the partner's bottom layer.
void NetlinkDevice::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    TcpIpHost::check_link(warnings, own, partner);
    const LocalStringLoader& texts = netlink_texts(row);
    switch (own.get_type_id()) {
    case S::tcp_server:
        if (const auto* tcp = dynamic_cast<const TcpStackMember*>(netlink_bottom(own)))
            add_note(warnings, texts.format(row.texts.server_note, {netlink_number(tcp->get_port()).c_str()}));
        break;
    case S::tcp_client: {
        const auto* server = dynamic_cast<const TcpStackMember*>(netlink_bottom(partner));
        const StrAsc address = server != nullptr ? server->format_address(true) : StrAsc();
        // A partner whose bottom layer is not TCP and one whose address is empty end up alike,
        // with the note that names no address.
        if (address.empty())
            add_note(warnings, texts.format(row.texts.client_note_no_address));
        else
            add_note(warnings, texts.format(row.texts.client_note, {Html::escape(address, true).c_str()}));
        break;
    }
    case S::rs232_server:
        if (rs232_server)
            add_note(warnings, texts.format(row.texts.serial_server_note,
                                            {row.rs232_port_name, netlink_number(rs232_server->get_port()).c_str()}));
        break;
    case S::qrio_server:
        if (qrio_server)
            add_note(warnings, texts.format(row.texts.serial_server_note,
                                            {"QR I/O", netlink_number(qrio_server->get_port()).c_str()}));
        break;
    default:
        break;
    }
}

// The base runs on every call and its result is dropped; only the element below is remembered.
// That element can be the parent itself, when map_element adds nothing for the device.
SharedPtr<Xml::Element> NetlinkDevice::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                        const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                        const PelgramLink& hop)
{
    TcpIpHost::make_network_map(root, stack, parent, server, hop);
    // Each route through the device comes here again for the same element:
    // the walk's index keeps it from the first.
    NetworkMapIndex* index = root ? NetworkMapIndex::open_for(*root) : nullptr;
    const NetworkMapIndex::Hop known{this, &stack, parent.get(), &server, &hop};
    if (index != nullptr)
        if (const SharedPtr<Xml::Element>* element = index->recall(known))
            return *element;
    SharedPtr<Xml::Element> element = map_element(root, stack, parent, server, hop);
    if (index != nullptr)
        index->remember(known, element);
    return element;
}

// Returns the parent when the device adds nothing of its own, otherwise the device's element, new
// or found. The root is needed only in the second case, and a null one throws there.
SharedPtr<Xml::Element> NetlinkDevice::map_element(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                   const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                   const PelgramLink& hop)
{
    for (const ProtocolStack* step : hop.get_stacks())
        if (step != nullptr && step->get_device() == this &&
            (step->get_type_id() == S::rs232_server || step->get_type_id() == S::qrio_server))
            return parent;
    if (!is_router())
        return parent;
    if (!root)
        throw SharedPtrException<Xml::Element>();
    // Asked for before the lookup below, so the server's branch is requested even if the device is
    // already in the map.
    SharedPtr<Xml::Element> branch = server.make_pelgram_port_element(root, parent, hop);
    if (!branch)
        throw SharedPtrException<Xml::Element>();
    const Model* model = get_model();
    if (model == nullptr)
        throw SharedPtrException<Model>();
    std::string name = station_map_name(*this).c_str();
    // The address is part of the name: if station_map_name gives Depot and the address is 12,
    // Depot-12 is looked for. An element found is returned unchanged and is not added to this
    // branch, so paths that arrive at the same name share one element.
    name += "-" + netlink_number(get_pelgram_address(&stack));
    if (auto found = find_device_element(*root, StrAsc(name.c_str()), uint4(map_device_type)))
        return found;
    SharedPtr<Xml::Element> element = SharedPtr<Xml::Element>::make(u"device");
    element->set_attr_int4(map_device_type, u"type");
    element->set_attr_str(StrAsc(name.c_str()), u"name");
    SharedPtr<Xml::Element> settings = element->add_child(SharedPtr<Xml::Element>::make(u"settings"));
    auto add_setting = [&](uint4 id, const StrAsc& value) {
        SharedPtr<Xml::Element> setting = SharedPtr<Xml::Element>::make(u"setting", StrUni(value, true));
        setting->set_attr_uint4(id, u"id");
        settings->add_child(setting);
    };
    add_setting(MapSetting::pelgram_node_identifier, StrAsc(netlink_number(get_pelgram_address(&stack)).c_str()));
    add_setting(MapSetting::user_description, station != nullptr ? station->get_notes() : StrAsc());
    // Attached only once its settings are complete, and before the index learns of it.
    branch->add_child(element);
    // The export's open index of the map knows the element from now on.
    if (NetworkMapIndex* index = NetworkMapIndex::open_for(*root))
        index->added(element);
    return element;
}

} // namespace Tev::Rezevud
