/*
 * Models three dataloggers as one class whose differences sit in tables: a row per variant feeds
 * the base class and the map type, a row per port drives the constructor, the route lookup and the
 * summary. The constructor puts a serial layer in front and a Pelgram layer behind, and later
 * methods lean on that order: join counts are read from the front member, the verify interval and
 * neighbours from the back one. Network map, summary and route answers are worked out from the
 * plan at each call.
 */
#include "rezevud/models/kv36xpg/dev_kv36xpg.h"

#include "foundation/exceptions.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kv36xpg/kv36xpg_activities.h"

#include <locale>
#include <ostream>
#include <sstream>
#include <string>

namespace Tev::Rezevud {

namespace {

namespace T = Kv36xPgType;
namespace P = Kv36xPgPort;

// The settings of the descriptions of device types 4, 5 and 6 (major
// version 0) that the summary writes.
namespace Kv36xPgSetting {
inline constexpr uint2 pelgram_address = 1000;
// A port's verify interval and neighbours: the ME port's, SDC7's, SDC8's and
// the KV17X-PG's RS232 port's.
inline constexpr uint2 hello2 = 4, hello17 = 5, hello18 = 6, hello130 = 7;
} // namespace Kv36xPgSetting

namespace V = Kv36xPgSetting;

// One-way data is proposed below but not accepted here, so a logger offers it to a device that
// takes it and not to another of this family.
const uint4 kv36xpg_accepted[] = {activity_scheduled_poll, activity_set_variable, activity_get_variable,
                                  activity_callback};
const uint4 kv36xpg_proposed[] = {activity_set_variable, activity_get_variable, activity_one_way_data,
                                  activity_callback};

DataloggerRow kv36xpg_row(uint4 map_type)
{
    // The section's 4 to 7 are its activities' help: the kit's texts stay
    // clear of them.
    return {"KV36X-PG", kv36xpg_accepted, datalogger_made_kinds, kv36xpg_proposed, true, {}, false, false, true,
            {}, map_type, {}, DataloggerTextIds{103, 104, 105, 107, 108}};
}

const DataloggerRow kv36x_row = kv36xpg_row(40);
const DataloggerRow kv17x_row = kv36xpg_row(42);
const DataloggerRow kv830_row = kv36xpg_row(41);

// Any code but 24 and 25 gets the KV36X-PG row, as get_summary_type gives it 4; a further variant
// needs a case in both.
const DataloggerRow& row_of(uint4 type_code)
{
    switch (type_code) {
    case T::kv17x:
        return kv17x_row;
    case T::kv830:
        return kv830_row;
    default:
        return kv36x_row;
    }
}

struct Kv36xPgPortRow {
    int4 type;
    const char* name;
    int4 weight;
    int4 role;
    uint4 baud_rate;
    uint4 code;
    const char* code_name;
    uint2 setting;   // 0: none
};

// The constructor adds the stacks in this order, so it is also the order in which free stacks are
// listed; RS232 must stay first. YM560 has setting 0, and make_config_summary does not ask for it.
const Kv36xPgPortRow kv36xpg_ports[] = {
    {P::rs232, "RS232", 50, 1, 38400, 8, "RS232", V::hello130},
    {P::sdc7, "SDC7", 50, 2, 115200, 17, "SDC7", V::hello17},
    {P::sdc8, "SDC8", 51, 4, 115200, 18, "SDC8", V::hello18},
    {P::me, "ME", 52, 0, 9600, 2, "ME 9600 Baud", V::hello2},
    {P::ym560, "YM560", 50, 6, 115200, 16, "YM560", 0},
};

// Null for a type outside the table, which get_route_parameters turns into code 0;
// make_config_summary uses the result unchecked because its four types all have rows.
const Kv36xPgPortRow* port_row(int4 type)
{
    for (const Kv36xPgPortRow& row : kv36xpg_ports)
        if (row.type == type)
            return &row;
    return nullptr;
}

bool kv36xpg_linked(const ProtocolStack& stack)
{
    return !stack.get_members().empty() && stack.get_members().front()->get_join_count() > 0;
}

} // namespace

DevKv36XPg::DevKv36XPg(uint4 type_code, uint4 id) : DataloggerDevice<DeviceBase>(type_code, id, row_of(type_code))
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    for (const Kv36xPgPortRow& row : kv36xpg_ports) {
        // Type 24 alone has RS232; on the other two port(1) gives null, which make_config_summary
        // checks before it looks at links.
        if (row.type == P::rs232 && type_code != T::kv17x)
            continue;
        SharedPtr<ProtocolStackMember> serial;
        if (row.type == P::rs232)
            serial = SharedPtr<ProtocolStackMember>(
                new Rs232StackMember(this, row.role, 1200, row.baud_rate, row.baud_rate, false));
        else
            serial = SharedPtr<ProtocolStackMember>(
                new QrioStackMember(this, row.role, row.baud_rate, 1200, int4(row.baud_rate), false));
        SharedPtr<ProtocolStack> stack(
            new ProtocolStack(row.type, row.type, this, row.name, row.weight, row.type == P::rs232 ? 1 : 2, 60000, 60000));
        // Serial before Pelgram: front() and back() elsewhere tell the two layers apart by
        // position, and swapping them would read join counts and verify intervals from the wrong
        // layer.
        stack->add_member(serial);
        stack->add_member(SharedPtr<ProtocolStackMember>(new PelgramStackMember(this)));
        add_stack(stack);
    }
}

DevKv36XPg::~DevKv36XPg() = default;

SharedPtr<ProtocolStack> DevKv36XPg::port(int4 type_id) const
{
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == type_id)
            return stack;
    return {};
}

uint4 DevKv36XPg::get_map_type() const
{
    return row.map_type;
}

uint2 DevKv36XPg::get_summary_type() const
{
    switch (get_type_code()) {
    case T::kv17x:
        return 6;
    case T::kv830:
        return 5;
    default:
        return 4;
    }
}

// A missing element drops this device and lets the rest of the plan load, while a missing or
// unreadable flag fails the whole read; the test before required_child decides between the two.
void DevKv36XPg::read_xml(Xml::Element& element)
{
    DataloggerDevice<DeviceBase>::read_xml(element);
    // Without its own element the device does not load; a bad flag fails
    // the read as any bad value does.
    if (element.find_child(u"KV36x-PG") == element.end())
        throw DeviceNotLoaded(read_error_text("Specified element does not exist: \"KV36x-PG\"", element).c_str());
    Xml::Element& own = required_child(element, u"KV36x-PG");
    router = required_bool(own, u"is-router");
}

void DevKv36XPg::write_xml(Xml::Element& element)
{
    DataloggerDevice<DeviceBase>::write_xml(element);
    SharedPtr<Xml::Element> own = element.find_elem(u"KV36x-PG", 0, true);
    // The flag is written when false as well, since read_xml refuses an element without it.
    own->set_attr_bool(router, u"is-router");
}

// Room means fewer joins than the serial layer allows, so a port at its limit drops out; results
// are appended and out is not cleared.
void DevKv36XPg::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    for (const auto& stack : get_stacks()) {
        const auto& members = stack->get_members();
        if (!members.empty() && members.front()->get_join_count() < members.front()->get_max_joins())
            out.push_back(stack);
    }
}

SharedPtr<ActivityBase> DevKv36XPg::create_activity(DeviceBase& target, uint4 kind)
{
    using namespace Kv36xPgActivities;
    return make_data_activity<MyActSetVariable, MyActGetVariable, MyActOneWayData, MyActCallback>(*this, target, kind);
}

bool DevKv36XPg::get_route_parameters(uint4* port_code, std::ostream* port_name, uint2* target_address,
                                      const DeviceBase& target) const
{
    const PelgramRoute* found = find_pelgram_route(*this, target);
    if (found == nullptr)
        return false;
    const PelgramRoute& route = *found;
    // A route can be stored with this device at either end. When it is last, its own port is the
    // last stack and the target sits on the first link; otherwise the reverse. For a stored route
    // 65 to 70 seen from 70, the port comes from last_stack and the target's address from
    // first_link.
    const bool ends_here = route.last_device() == this;
    const ProtocolStack* own_end = ends_here ? route.last_stack() : route.first_stack();
    const PelgramLink& far_link = ends_here ? *route.first_link() : *route.last_link();
    // A port outside the five cannot carry a route; were it one, code 0 and
    // no name.
    const Kv36xPgPortRow* row = own_end->get_device() == this ? port_row(own_end->get_type_id()) : nullptr;
    if (port_code != nullptr)
        *port_code = row != nullptr ? row->code : 0;
    if (port_name != nullptr && row != nullptr)
        *port_name << row->code_name;
    if (target_address != nullptr)
        *target_address = target.get_pelgram_address_on(far_link);
    return true;
}

SharedPtr<Xml::Element> DevKv36XPg::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                     const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                     const PelgramLink& hop)
{
    // The base checks that both are in the plan and the stack is ours.
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    SharedPtr<Xml::Element> branch = server.make_pelgram_port_element(root, parent, hop);
    if (!root || !branch)
        throw SharedPtrException<Xml::Element>();
    const StrAsc name = network_map_name(*this);
    // Name and map type together identify an entry, so a device reached twice keeps its first one
    // and gets no second set of settings.
    if (SharedPtr<Xml::Element> found = find_device_element(*root, name, row.map_type))
        return found;
    SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
    element->set_attr_uint4(row.map_type, u"type");
    element->set_attr_str(name, u"name");
    add_map_setting(*element, MapSetting::pelgram_node_identifier,
                    StrAsc(std::to_string(get_pelgram_address(&stack)).c_str()));
    add_map_setting(*element, MapSetting::block_mode_callback_enabled, "true");
    add_map_setting(*element, MapSetting::user_description, get_station()->get_notes());
    const uint4 packet_size = stack.get_max_packet_size();
    if (packet_size != no_value)
        add_map_setting(*element, MapSetting::max_packet_size, StrAsc(std::to_string(packet_size).c_str()));
    add_network_map_entry(*root, *branch, element, *this, server);
    return element;
}

StrAsc DevKv36XPg::format_port_setting(const ProtocolStack& stack) const
{
    if (stack.get_members().empty())
        throw SharedPtrException<ProtocolStackMember>();
    const ProtocolStackMember& pelgram = *stack.get_members().back();
    std::ostringstream text;
    // A global locale that groups digits could write 3600 as 3,600, and the comma in this text
    // parts an address from a count.
    text.imbue(std::locale::classic());
    // Whole division cuts: 1500 ms gives 1 and 90000 gives 90. With neighbour 33 on a constrained
    // port the text becomes 90 33,1 0, where format_ranges brings its own leading space.
    text << pelgram.get_verify_interval(true) / 1000;
    if (pelgram.is_constrained())
        text << format_ranges(neighbour_ranges(*this, stack, false), NeighbourForm::counted).c_str();
    text << " 0";
    return StrAsc(text.str().c_str());
}

SharedPtr<Tunevo::ConfigSummary> DevKv36XPg::make_config_summary()
{
    SummaryWriter writer(*this, get_summary_type(), 0);
    writer.add(V::pelgram_address);
    writer.set_list(V::pelgram_address, StrAsc(std::to_string(get_pelgram_address()).c_str()));
    // Listed by rising setting id, 4 to 7, and the settings come out in this order. RS232 may be
    // null and unlinked ports are passed over, so a logger with no links yields the address alone.
    for (int4 type : {P::me, P::sdc7, P::sdc8, P::rs232}) {
        SharedPtr<ProtocolStack> stack = port(type);
        if (!stack || !kv36xpg_linked(*stack))
            continue;
        const uint2 id = port_row(type)->setting;
        writer.add(id);
        writer.set_list(id, format_port_setting(*stack));
    }
    return writer.get_summary();
}

} // namespace Tev::Rezevud
