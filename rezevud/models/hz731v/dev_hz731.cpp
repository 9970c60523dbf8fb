/*
 * Builds the transducer's one port as an RS-232 layer with a Pelgram layer on it, and derives the
 * summary and the network-map entry from the state of that port and of the plan. The join count of
 * the RS-232 layer decides both whether the port is offered for a new link and whether the summary
 * carries a baud-rate code. The list of incoming activities, kept up to date by the two activity
 * hooks, decides whether the map entry switches collection off.
 */
#include "rezevud/models/hz731v/dev_hz731.h"

#include "foundation/exceptions.h"
#include "rezevud/framework/activity.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/summary_kit.h"

#include <string>

namespace Tev::Rezevud {

namespace {

// The settings of device type 42's description that the summary writes.
namespace Hz731Setting {
inline constexpr uint2 pelgram_address = 38, baud_rate = 22;
} // namespace Hz731Setting

namespace V = Hz731Setting;

constexpr uint2 hz731_summary_type = 42;
constexpr uint1 hz731_summary_version = 0;

} // namespace

// The limits are tested from the highest down, so a rate between two of them takes the lower one's
// code: 57600 gives 6, 38399 gives 5 and 0 falls through to 1.
uint2 hz731_baud_code(uint4 baud_rate)
{
    if (baud_rate >= 38400)
        return 6;
    if (baud_rate >= 19200)
        return 5;
    if (baud_rate >= 9600)
        return 4;
    if (baud_rate >= 4800)
        return 3;
    if (baud_rate >= 2400)
        return 2;
    return 1;
}

DevHz731::DevHz731(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    rs232_member = SharedPtr<Rs232StackMember>(new Rs232StackMember(this, 0, 1200, 9600, 38400, true));
    pelgram_member = SharedPtr<ProtocolStackMember>(new MyPelgramMember<DevHz731>(this));
    rs232_stack = SharedPtr<ProtocolStack>(new ProtocolStack(rs232_port, 1, this, "RS-232", 25, 1, 60000, 60000));
    // The order counts: users of the stack take the RS-232 layer with front() and the Pelgram
    // layer with at(1).
    rs232_stack->add_member(rs232_member);
    rs232_stack->add_member(pelgram_member);
    add_stack(rs232_stack);
}

DevHz731::~DevHz731() = default;

void DevHz731::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    if (rs232_member->get_join_count() == 0)
        out.push_back(rs232_stack);
}

void DevHz731::on_activity_added(ActivityBase& activity)
{
    hold_activity(incoming_activities, *this, activity);
}

void DevHz731::on_activity_removed(ActivityBase& activity)
{
    release_activity(incoming_activities, activity);
}

SharedPtr<Xml::Element> DevHz731::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                   const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                   const PelgramLink& hop)
{
    // The base checks that both are in the plan and the stack is ours.
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    SharedPtr<Xml::Element> branch = server.make_pelgram_port_element(root, parent, hop);
    // Both are dereferenced below, so a null one ends the call before this device's element is
    // made.
    if (!root || !branch)
        throw SharedPtrException<Xml::Element>();
    std::string name = station_map_name(*this).c_str();
    // Name and type must both match. A second route to the same station gets the branch, not the
    // entry found.
    if (find_device_element(*root, StrAsc(name.c_str()), uint4(map_device_type)))
        return branch;
    SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
    element->set_attr_int4(map_device_type, u"type");
    element->set_attr_str(StrAsc(name.c_str()), u"name");
    // The address and the notes go in before the entry is added to the map, so they stand ahead of
    // the collection setting.
    add_map_setting(*element, MapSetting::pelgram_node_identifier,
                    StrAsc(std::to_string(get_pelgram_address(&stack)).c_str()));
    add_map_setting(*element, MapSetting::user_description, get_station()->get_notes());
    add_network_map_entry(*root, *branch, element, *this, server);
    return element;
}

void DevHz731::make_network_map_settings(Xml::Element& device_element, DeviceBase& partner)
{
    const bool polled = is_polled(*this, incoming_activities);
    DeviceBase::make_network_map_settings(device_element, partner);
    // For a polled transducer the base has already written the poll's schedule as setting 5;
    // adding this one too would give the entry two.
    if (!polled)
        add_map_setting(device_element, MapSetting::collect_schedule, disabled_collect_schedule);
}

SharedPtr<Tunevo::ConfigSummary> DevHz731::make_config_summary()
{
    SummaryWriter writer(*this, hz731_summary_type, hz731_summary_version);
    writer.add(V::pelgram_address);
    writer.set_u16(V::pelgram_address, 0, get_pelgram_address());
    // Linked at 19200 with address 12, the summary reads 38=12, then 22=5; unlinked, it ends after
    // the address.
    if (rs232_member->get_join_count() > 0) {
        writer.add(V::baud_rate);
        writer.set_u16(V::baud_rate, 0, hz731_baud_code(rs232_member->get_baud_rate()));
    }
    return writer.get_summary();
}

} // namespace Tev::Rezevud
