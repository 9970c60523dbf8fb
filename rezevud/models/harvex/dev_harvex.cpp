/*
 * Models the server computer as a host whose ports are two-layer stacks: a serial, USB or TCP
 * layer at the bottom and a Pelgram layer on top. Most methods take a stack, fetch one of these
 * layers by a checked cast and treat a null result as "not one of our ports". Linking a port gives
 * its Pelgram layer an address, which the address queries, routing and TCP names then use. The
 * link notes and port warnings are worked out from the current links at each call. Removed polls
 * are remembered by target id, so that the defaults do not bring them back.
 */
#include "rezevud/models/harvex/dev_harvex.h"

#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "foundation/trace.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/stored_secret.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"
#include "rezevud/models/harvex/harvex_ports.h"
#include "rezevud/models/harvex/harvex_todo_item.h"
#include "transport/winsock.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Tev::Rezevud {

namespace {

// The lookup result is dereferenced unchecked, so the "Harvex" text section has to be available
// before a port is made or a note is written.
const LocalStringLoader& harvex_texts()
{
    return *find_device_text_section("Harvex");
}

// Numbers of the notes, whatever the locale.
std::string number_text(uint4 value)
{
    return std::to_string(value);
}

// Null for a stack without layers. Callers pass the result straight to dynamic_cast, which turns
// null into null, so an empty stack and a layer of another kind end the same way.
const ProtocolStackMember* bottom_of(const ProtocolStack& stack)
{
    return stack.get_members().empty() ? nullptr : stack.get_members().front().get_rep();
}

const HarvexPortName* port_name_of(const ProtocolStack& stack)
{
    return dynamic_cast<const HarvexPortName*>(bottom_of(stack));
}

// Serial and USB layers keep their rate in unrelated getters, hence the two casts; a TCP or empty
// stack gives 0.
uint4 serial_baud_rate(const ProtocolStack& stack)
{
    const ProtocolStackMember* bottom = bottom_of(stack);
    if (const auto* serial = dynamic_cast<const MySerialPort*>(bottom))
        return serial->get_baud_rate();
    if (const auto* usb = dynamic_cast<const MyUsbPort*>(bottom))
        return uint4(usb->get_baud_rate());
    return 0;
}

} // namespace

DevHarvex::DevHarvex(uint4 id) : TcpIpHost(harvex_type_code, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new HarvexTodoItem(this)));
    // The TCP layers made in make_model_stack are built on this interface, so it has to exist
    // before the first port is requested.
    computer = add_interface("Computer");
    computer->set_host_name(Win32::get_host_name());
}

DevHarvex::~DevHarvex() = default;

// Accepts null, so the result of own_end can be passed in unchecked. Only the last layer is looked
// at, which relies on make_model_stack adding the Pelgram layer last.
MyPelgramPort* DevHarvex::pelgram_port_of(const ProtocolStack* stack)
{
    if (stack == nullptr || stack->get_members().empty())
        return nullptr;
    return dynamic_cast<MyPelgramPort*>(stack->get_members().back().get_rep());
}

// ---- the plan file ----

void DevHarvex::read_xml(Xml::Element& element)
{
    // The host's part is read first and stays read even when a later attribute throws; only this
    // class's four fields are held back until all of them have been parsed.
    TcpIpHost::read_xml(element);
    if (!element.has_attr(u"harvex-address"))
        return;
    // All read before any is kept: a failing attribute leaves the device
    // as it was.
    const StrAsc address = attribute_text(element, u"harvex-address");
    const StrAsc user = attribute_text(element, u"harvex-user-name");
    StoredSecret secret = read_secret(element, u"harvex-password");
    const bool remember = required_bool(element, u"remember-harvex-password");
    server_address = address;
    user_name = user;
    password = secret;
    remember_password = remember;
}

void DevHarvex::write_xml(Xml::Element& element)
{
    TcpIpHost::write_xml(element);
    element.set_attr_str(server_address, u"harvex-address");
    // User name and password leave the file together; the flag itself is written either way, since
    // read_xml requires it whenever the address is present.
    if (remember_password) {
        element.set_attr_str(user_name, u"harvex-user-name");
        write_secret(element, u"harvex-password", password);
    }
    element.set_attr_bool(remember_password, u"remember-harvex-password");
}

bool DevHarvex::has_unreadable_secret() const
{
    // Either secret is enough: this class's own password or one held by the host part.
    return password.is_unreadable() || TcpIpHost::has_unreadable_secret();
}

// ---- ports ----

SharedPtr<ProtocolStack> DevHarvex::make_model_stack(int4 type_id, int4 id)
{
    const LocalStringLoader& texts = harvex_texts();
    SharedPtr<ProtocolStack> stack;
    SharedPtr<ProtocolStackMember> bottom;
    switch (type_id) {
    case serial_port:
        stack.bind(new ProtocolStack(serial_port, id, this, texts.get_string(2), 25, 1, 60000, 60000));
        bottom.bind(new MySerialPort(this));
        stack->set_transient(true);
        break;
    case tcp_callback_port:
        stack.bind(new ProtocolStack(tcp_callback_port, id, this, texts.get_string(3), 26, 4, 60000, 60000));
        bottom.bind(new TcpStackMember(computer, TcpStackMember::server_role, 4094, tcp_port, true));
        break;
    case tcp_client_port:
        stack.bind(new ProtocolStack(tcp_client_port, id, this, texts.get_string(4), 25, 3, 60000, 60000));
        bottom.bind(new TcpStackMember(computer, TcpStackMember::client_role, 1, tcp_port, true));
        break;
    case usb_port:
        stack.bind(new ProtocolStack(usb_port, id, this, texts.get_string(39), 25, 16, 60000, 60000));
        bottom.bind(new MyUsbPort(this));
        stack->set_transient(true);
        break;
    default:
        return {};
    }
    // The order matters: bottom_of reads the first layer and pelgram_port_of the last, so swapping
    // these two calls would make both lookups fail.
    stack->add_member(bottom);
    stack->add_member(SharedPtr<ProtocolStackMember>(new MyPelgramPort(this)));
    return stack;
}

void DevHarvex::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // This is the order in which the ports are offered: both cable types first, then the TCP
    // client, then the call-back listener.
    for (int4 type : {serial_port, usb_port, tcp_client_port, tcp_callback_port})
        out.push_back(make_stack(type));
}

void DevHarvex::on_stack_joined(ProtocolStack& own, ProtocolStack& partner)
{
    // The address first: when none is free the join fails before the
    // device records it (the stack takes its layers' join back).
    MyPelgramPort* port = pelgram_port_of(&own);
    // Zero means that no address has been given yet. A port that already has one keeps it on
    // further joins, and a device outside a model gets none because there are no other addresses
    // to choose against.
    if (port != nullptr && port->get_default_address() == 0 && get_model() != nullptr)
        port->set_default_address(harvex_free_address(*this));
    TcpIpHost::on_stack_joined(own, partner);
}

bool DevHarvex::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    (void)partner;
    // False for just one case, a serial port without links, for which link_note would return an
    // empty text anyway.
    return !(own.get_type_id() == serial_port && own.get_join_count() == 0);
}

StrAsc DevHarvex::link_note(const ProtocolStack& own) const
{
    const LocalStringLoader& texts = harvex_texts();
    switch (own.get_type_id()) {
    case serial_port:
    case usb_port: {
        const HarvexPortName* named = port_name_of(own);
        if (own.get_join_count() == 0 || named == nullptr)
            return StrAsc();
        // The note is placed in an Html::Text by check_link, so the port name is escaped here; the
        // baud rate consists of digits and needs no escaping.
        return texts.format(36, {Html::escape(named->get_port_name(), true).c_str(),
                                 number_text(serial_baud_rate(own)).c_str()});
    }
    case tcp_callback_port: {
        const auto* tcp = dynamic_cast<const TcpStackMember*>(bottom_of(own));
        return tcp == nullptr ? StrAsc() : texts.format(37, {number_text(tcp->get_port()).c_str()});
    }
    case tcp_client_port: {
        const auto* tcp = dynamic_cast<const TcpStackMember*>(bottom_of(own));
        if (tcp == nullptr)
            return StrAsc();
        // Without a connect address a fixed text takes its place in the note. The same condition
        // puts the far device into unaddressed_tcp_servers, so note and warning agree.
        const StrAsc address = tcp->has_connect_address() ? Html::escape(tcp->format_address(true), true)
                                                               : texts.get_string(40);
        return texts.format(38, {address.c_str()});
    }
    default:
        return StrAsc();
    }
}

void DevHarvex::list_port_warnings(std::vector<StrAsc>& out) const
{
    const LocalStringLoader& texts = harvex_texts();
    auto station_of = [](const DeviceBase& device) {
        return device.get_station() != nullptr ? device.get_station()->get_name() : StrAsc();
    };
    // Every link of a serial or USB port, in the order they were made: two
    // on one port (a file's), or on two ports naming one device, put both
    // devices under one port of the export's map.
    struct PortLink {
        const ProtocolStack* port;
        const HarvexPortName* named;
        const DeviceBase* partner;
    };
    std::vector<PortLink> ports;
    for (const auto& [own, partner] : get_stack_links()) {
        const int4 type = own->get_type_id();
        const HarvexPortName* named = port_name_of(*own);
        if ((type == serial_port || type == usb_port) && named != nullptr && partner->get_device() != nullptr)
            ports.push_back({own, named, partner->get_device()});
    }
    // Each link is compared with the earlier ones and reported once, against the first match.
    // Three links on one port therefore give two warnings, second against first and third against
    // first, not three.
    for (std::size_t i = 0; i < ports.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ports[j].port == ports[i].port ||
                same_harvex_port(ports[j].named->get_port_name(), ports[i].named->get_port_name())) {
                const StrAsc& name = ports[i].named->get_port_name();
                // The earlier device is named before the later one. A port without a name of its
                // own, as can happen with two links on one stack, is shown by its stack name.
                out.push_back(texts.format(44, {(name.empty() ? ports[i].port->get_name() : name).c_str(),
                                                station_of(*ports[j].partner).c_str(),
                                                ports[j].partner->get_name().c_str(),
                                                station_of(*ports[i].partner).c_str(),
                                                ports[i].partner->get_name().c_str()}));
                break;
            }
    // A TCP client port connects to the address of the host it is linked
    // to: without one the export has no port to write.
    for (const DeviceBase* far : unaddressed_tcp_servers())
        out.push_back(texts.format(48, {station_of(*far).c_str(), far->get_name().c_str()}));
    // A modem on a port calls the far ends of its phone links with the
    // number each far end holds (the export's dial string).
    for (const auto& [own, partner] : get_stack_links()) {
        const int4 type = own->get_type_id();
        const DeviceBase* modem = partner->get_device();
        if ((type != serial_port && type != usb_port) || modem == nullptr || !modem->needs_dialling())
            continue;
        // Walks the modem's own links, which include the one back to this computer. That one drops
        // out at the cast, because its far bottom layer is a serial or USB port and not a dialed
        // phone layer.
        for (const auto& [modem_own, far] : modem->get_stack_links()) {
            const auto* call = far->get_members().empty()
                                   ? nullptr
                                   : dynamic_cast<const DialedPhoneStackMember*>(far->get_members().front().get_rep());
            const DeviceBase* called = far->get_device();
            if (call != nullptr && called != nullptr && call->get_phone_number().empty())
                out.push_back(texts.format(45, {station_of(*called).c_str(), called->get_name().c_str()}));
        }
    }
}

// Holds one entry per link, so a device reached by two client ports is listed twice. The pointers
// belong to the linked devices and are valid only as long as those are.
std::vector<const DeviceBase*> DevHarvex::unaddressed_tcp_servers() const
{
    std::vector<const DeviceBase*> out;
    for (const auto& [own, partner] : get_stack_links()) {
        const auto* tcp = dynamic_cast<const TcpStackMember*>(bottom_of(*own));
        if (own->get_type_id() == tcp_client_port && tcp != nullptr && partner->get_device() != nullptr &&
            !tcp->has_connect_address())
            out.push_back(partner->get_device());
    }
    return out;
}

void DevHarvex::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    const StrAsc note = link_note(own);
    if (!note.empty())
        warnings.add_tag(SharedPtr<Html::Tag>(new Html::Text(note, StrAsc(), true)));
    TcpIpHost::check_link(warnings, own, partner);
}

// ---- Pelgram ----

uint2 DevHarvex::get_pelgram_address(const ProtocolStack* stack) const
{
    // A null stack, or one without a Pelgram layer on top, falls through to the device-wide
    // address.
    if (const MyPelgramPort* port = pelgram_port_of(stack))
        return port->get_default_address();
    return pelgram_address;
}

// Finds which end of the link is this computer. The last end is tried first and the first end is
// taken otherwise, so the device check below is what rejects a link that touches this computer at
// neither end. The empty test comes first because such a link has no ends to ask for.
const ProtocolStack* DevHarvex::own_end(const PelgramLink& link) const
{
    if (link.get_stacks().empty())
        return nullptr;
    const ProtocolStack* end = link.last_device() == this ? link.last_stack() : link.first_stack();
    return end->get_device() == this ? end : nullptr;
}

uint2 DevHarvex::get_pelgram_address_on(const PelgramLink& link) const
{
    MyPelgramPort* port = pelgram_port_of(own_end(link));
    // The layer is asked with the link itself, since its address can depend on the dial path; 0
    // stands for a link that does not end on one of our ports.
    return port != nullptr ? port->get_address(&link) : 0;
}

void DevHarvex::collect_pelgram_addresses(std::vector<uint2>& addresses) const
{
    for (const auto& stack : get_stacks()) {
        const MyPelgramPort* port = pelgram_port_of(stack.get());
        // Only linked ports contribute here, whereas uses_pelgram_address asks every port. An
        // address held by a port without links is thus reported as used but not collected.
        if (port != nullptr && stack->get_join_count() > 0)
            port->collect_addresses(addresses);
    }
}

bool DevHarvex::uses_pelgram_address(uint2 address) const
{
    for (const auto& stack : get_stacks()) {
        const MyPelgramPort* port = pelgram_port_of(stack.get());
        if (port != nullptr && port->uses_address(address))
            return true;
    }
    return false;
}

bool DevHarvex::routes_between(const PelgramLink& arriving, const PelgramLink& leaving) const
{
    const ProtocolStack* a = own_end(arriving);
    // The null test is needed because two links that both miss this computer would otherwise
    // compare equal. Links on two different ports give different stacks and are not routed
    // between.
    return a != nullptr && a == own_end(leaving) && !arriving.is_dialed() && !leaving.is_dialed();
}

// ---- activities ----

SharedPtr<ActivityBase> DevHarvex::create_activity(DeviceBase& target, uint4 kind)
{
    if (kind != activity_scheduled_poll)
        return {};
    SharedPtr<ActScheduledPoll> poll(new ActScheduledPoll(this, &target));
    // The times are in milliseconds: 300000 is the 5-minute poll, 120000 the 2-minute retry and
    // 3600000 the hourly one that follows 3 retries.
    poll->set_schedule(300000, 120000, 3, 3600000);
    return SharedPtr<ActivityBase>(poll);
}

void DevHarvex::make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& target)
{
    if (!target.supports_activity(activity_scheduled_poll))
        return;
    // The memory holds ids, not pointers, so it never refers to a deleted device. If the poll of
    // device 12 was removed, 12 is in the list and no default poll is made for it.
    const uint4 id = target.get_id();
    if (std::find(removed_poll_targets.begin(), removed_poll_targets.end(), id) != removed_poll_targets.end())
        return;
    out.push_back(create_activity(target, activity_scheduled_poll));
}

void DevHarvex::on_activity_added(ActivityBase& activity)
{
    // Activities of other sources are ignored. Adding one from this computer takes the target out
    // of the memory, so its default poll can be made again later.
    if (activity.get_source() != this || activity.get_target() == nullptr)
        return;
    const auto found =
        std::find(removed_poll_targets.begin(), removed_poll_targets.end(), activity.get_target()->get_id());
    if (found != removed_poll_targets.end())
        removed_poll_targets.erase(found);
}

void DevHarvex::on_activity_removed(ActivityBase& activity)
{
    if (activity.get_source() != this)
        return;
    // Only polls are remembered; anything else leaves the memory alone.
    if (activity.get_kind() != activity_scheduled_poll || activity.get_target() == nullptr) {
        TEV_TRACE(config, "The server computer \"%s\" keeps no memory of a removed activity of kind %u",
                  get_name().c_str(), unsigned(activity.get_kind()));
        return;
    }
    // Recorded for make_default_activities, which skips this id until on_activity_added erases it.
    removed_poll_targets.push_back(activity.get_target()->get_id());
}

// ---- the host ----

bool DevHarvex::is_ip_in_use() const
{
    for (const auto& stack : get_stacks())
        if ((stack->get_type_id() == tcp_callback_port || stack->get_type_id() == tcp_client_port) &&
            stack->get_join_count() > 0)
            return true;
    return false;
}

// Narrower than is_ip_in_use: a linked TCP client port alone puts the IP side in use but gives no
// properties; a linked listener is needed for that.
bool DevHarvex::has_properties() const
{
    if (!is_ip_in_use())
        return false;
    for (const auto& stack : get_stacks()) {
        const auto* tcp = dynamic_cast<const TcpStackMember*>(bottom_of(*stack));
        if (tcp != nullptr && tcp->is_server() && stack->get_join_count() > 0)
            return true;
    }
    return false;
}

StrAsc DevHarvex::get_tcp_member_name(const TcpStackMember& member) const
{
    for (const auto& stack : get_stacks()) {
        const MyPelgramPort* port = pelgram_port_of(stack.get());
        // The layer is recognised by identity, not by its settings, because two ports can hold
        // equal ones. A computer named "Server" whose port has address 4000 gives "Server:4000"; a
        // layer of none of the ports gives the plain device name.
        if (port != nullptr && bottom_of(*stack) == &member) {
            const std::string label = std::string(get_name().c_str()) + ":" + number_text(port->get_default_address());
            return StrAsc(label.c_str());
        }
    }
    return get_name();
}

} // namespace Tev::Rezevud
