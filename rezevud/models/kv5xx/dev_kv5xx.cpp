/*
 * Builds a datalogger out of protocol stacks, a serial one on each device and a radio one where
 * the type code gives a radio kind, then answers questions about links, routes, the network map
 * and the configuration summary from those stacks. The constructor sets the three radio pointers
 * together or leaves them null, and later methods take a non-null radio_member as proof that the
 * other two are there. A port counts as linked when its bottom layer has a join, which decides
 * what the summary writes. Route lookups work on routes stored in either direction and turn them
 * to this device's point of view.
 */
#include "rezevud/models/kv5xx/dev_kv5xx.h"

#include "foundation/exceptions.h"
#include "foundation/html.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/model_pelgram_member.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/kv5xx/kv5xx_activities.h"

#include <string>

namespace Tev::Rezevud {

namespace {

namespace T = Kv5xxType;
namespace P = Kv5xxPort;

// The settings of device type 7's description that the summary writes.
namespace Kv5xxSetting {
// These two are written for each logger, the radio's only when the radio has a partner.
inline constexpr uint2 pelgram_address = 3, max_packet_size = 17;
// The built-in radio.
inline constexpr uint2 radio_network = 5, hop_sequence = 7, power_mode = 9, rf_protocol = 16;
} // namespace Kv5xxSetting

namespace V = Kv5xxSetting;

constexpr uint2 kv5xx_summary_type = 7;
constexpr uint1 kv5xx_summary_version = 0;

// The kinds taken as a target. Callback is made by create_activity but is not among them.
const uint4 kv5xx_accepted[] = {activity_scheduled_poll, activity_set_variable, activity_get_variable,
                                activity_one_way_data, 5};
// The constructor hands this row to the base class. Its fields are filled by position, so a value
// put in or taken out shifts the meaning of those after it.
const DataloggerRow kv5xx_row = {
    "DevKV5xx", kv5xx_accepted, datalogger_made_kinds, datalogger_proposal_order, true, {}, false, false, false,
    {}, 43,
    // An entry found in the map gives the server's branch through either port.
    BranchPorts::every_port(),
    // The section's 6 to 9 are its activities' help: the kit's texts stay
    // clear of them.
    DataloggerTextIds{103, 104, 105, 107, 108},
};

// Wraps the text without a paragraph tag, for use as a table cell.
SharedPtr<Html::Tag> bare_text(const StrAsc& text)
{
    return SharedPtr<Html::Tag>(new Html::Text(text, StrAsc(), true));
}

// Takes null as unlinked, so a port that was not built needs no separate test.
bool has_partner(const ProtocolStackMember* layer)
{
    return layer != nullptr && layer->get_join_count() > 0;
}

} // namespace

// Types with the same radio share a case: 7 and 38 give 11, 8 and 39 give 12, 9 and 40 give 13.
// Types 6, 10 and 37 fall to 0, on which the constructor builds no radio port.
int4 kv5xx_radio_kind(uint4 type_code)
{
    switch (type_code) {
    case T::kv568:
    case T::galecrest415:
        return 11;
    case T::kv571:
    case T::galecrest437:
        return 12;
    case T::kv576:
    case T::galecrest126:
        return 13;
    default:
        return 0;
    }
}

// The result is never null: a mode outside 0 to 2 gives an empty literal, so the summary can pass
// it on unchecked.
const char* kv5xx_radio_mode(int4 power_mode)
{
    switch (power_mode) {
    case 0:
        return "RF_ON";
    case 1:
        return "RF1S_LH";
    case 2:
        return "RF8S_LH";
    default:
        return "";
    }
}

DevKv5xx::DevKv5xx(uint4 type_code, uint4 id) : DataloggerDevice<DeviceBase>(type_code, id, kv5xx_row)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    rs232_member = SharedPtr<Rs232StackMember>(new Rs232StackMember(this, 1, 9600, 9600, 9600, false));
    rs232_pelgram = SharedPtr<ProtocolStackMember>(new MyPelgramMember<DevKv5xx>(this));
    rs232_stack = SharedPtr<ProtocolStack>(new ProtocolStack(P::rs232, P::rs232, this, "RS-232", 50, 1, 60000, 60000));
    // The serial layer goes in first and so is the stack's bottom layer, the one that
    // needs_link_check reads from a partner. The radio stack below keeps the same order.
    rs232_stack->add_member(rs232_member);
    rs232_stack->add_member(rs232_pelgram);
    add_stack(rs232_stack);
    const int4 kind = kv5xx_radio_kind(type_code);
    // Leaving here keeps radio_member, radio_pelgram and radio_stack null together. Code that
    // tests radio_member alone relies on this.
    if (kind == 0)
        return;
    radio_member = SharedPtr<RadioNetworkMember>(new RadioNetworkMember(this, kind));
    radio_pelgram = SharedPtr<ProtocolStackMember>(new MyPelgramMember<DevKv5xx>(this));
    radio_stack = SharedPtr<ProtocolStack>(new ProtocolStack(P::radio, P::radio, this, "Radio", 25, 7, 60000, 60000));
    radio_stack->add_member(radio_member);
    radio_stack->add_member(radio_pelgram);
    add_stack(radio_stack);
}

// Defaulted here and not in the header, which only declares the serial and radio member classes;
// their full definitions are included in this file.
DevKv5xx::~DevKv5xx() = default;

SharedPtr<ActivityBase> DevKv5xx::create_activity(DeviceBase& target, uint4 kind)
{
    using namespace Kv5xxActivities;
    // The classes are this family's own, which add the program help, in the order set, get,
    // one-way, callback.
    return make_data_activity<MyActSetVariable, MyActGetVariable, MyActOneWayData, MyActCallback>(*this, target, kind);
}

bool DevKv5xx::get_route_parameters(uint4* port, uint2* target_address, uint2* neighbour_address,
                                    const DeviceBase& target) const
{
    const PelgramRoute* found = find_pelgram_route(*this, target);
    if (found == nullptr)
        return false;
    const PelgramRoute& route = *found;
    // A route may be stored with this device at its last end. First and last are then swapped, so
    // that "near" means this device's side and "far" the target's. On a stored route 5, 6, 7, 8,
    // device 8 asking for 5 takes the last link as near and gets neighbour 7 and target 5.
    const bool ends_here = route.last_device() == this;
    const ProtocolStack* own_end = ends_here ? route.last_stack() : route.first_stack();
    const PelgramLink& near_link = ends_here ? *route.last_link() : *route.first_link();
    const PelgramLink& far_link = ends_here ? *route.first_link() : *route.last_link();
    const ProtocolStack* neighbour = ends_here ? route.last_hop_stack() : route.first_hop_stack();
    // These are the program instruction's port numbers, not the Kv5xxPort ids, which run the other
    // way: there RS-232 is 1 and the radio 2.
    if (port != nullptr)
        *port = own_end == rs232_stack.get() ? 2 : 1;
    // An address is asked for per link, so the target's is read on the link that reaches it and
    // the neighbour's on the link at this end. With a direct neighbour both links are the same and
    // both outputs hold the same address.
    if (target_address != nullptr)
        *target_address = target.get_pelgram_address_on(far_link);
    if (neighbour_address != nullptr)
        *neighbour_address = neighbour->get_device()->get_pelgram_address_on(near_link);
    return true;
}

void DevKv5xx::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // The serial layer exists on each device, so only the radio below needs a null test.
    if (rs232_member->get_join_count() < rs232_member->get_max_joins())
        out.push_back(rs232_stack);
    if (radio_member && radio_member->get_join_count() < radio_member->get_max_joins())
        out.push_back(radio_stack);
}

bool DevKv5xx::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    switch (own.get_type_id()) {
    case P::rs232: {
        // The bottom layer is the first member. The empty test comes before front(), which needs
        // at least one element; a partner without layers is passed on as null.
        const ProtocolStackMember* theirs =
            partner.get_members().empty() ? nullptr : partner.get_members().front().get_rep();
        return rs232_member->conflicts_with(theirs);
    }
    case P::radio:
        return true;
    default:
        return false;
    }
}

void DevKv5xx::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    // The second test covers a device without a radio, for which the table's dereference of
    // radio_member would fail; it gets the base's answer instead.
    if (own.get_type_id() != P::radio || !radio_member) {
        DataloggerDevice<DeviceBase>::check_link(warnings, own, partner);
        return;
    }
    // Each row is a label cell and a value cell. add_row() stands between rows and not after the
    // last one, and the numbers go through unsigned so that they print as decimal numbers.
    auto table = SharedPtr<Html::Table>(new Html::Table());
    const RadioNetworkMember& radio = *radio_member;
    table->add_tag(bare_text(RadioNetworkMember::hop_sequence_label()));
    table->add_tag(bare_text(StrAsc(std::to_string(unsigned(radio.get_hop_sequence())).c_str())));
    table->add_row();
    table->add_tag(bare_text(RadioNetworkMember::net_address_label()));
    table->add_tag(bare_text(StrAsc(std::to_string(unsigned(radio.get_net_address())).c_str())));
    table->add_row();
    table->add_tag(bare_text(RadioNetworkMember::power_mode_label()));
    table->add_tag(bare_text(radio.power_mode_text()));
    table->add_row();
    table->add_tag(bare_text(RadioNetworkMember::retry_level_label()));
    table->add_tag(bare_text(radio.retry_level_text()));
    warnings.add_tag(table);
}

SharedPtr<Xml::Element> DevKv5xx::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                   const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                   const PelgramLink& hop)
{
    // The base checks that both are in the plan and the stack is ours.
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    // The branch is fetched before the search for an existing entry because both outcomes need it:
    // as the result when the logger is already in the map, or as the place for the new entry.
    SharedPtr<Xml::Element> branch = server.make_pelgram_port_element(root, parent, hop);
    // Both are dereferenced below, so a null root or branch ends in an exception here.
    if (!root || !branch)
        throw SharedPtrException<Xml::Element>();
    const StrAsc name = network_map_name(*this);
    // Name and type together decide whether the logger is already there. Without this return, a
    // second path to the same logger would write it twice.
    if (find_device_element(*root, name, map_device_type))
        return branch;
    SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
    element->set_attr_str(name, u"name");
    element->set_attr_uint4(map_device_type, u"type");
    // The address is the one on the stack the map came in through, not the device's general one
    // that the summary writes.
    add_map_setting(*element, MapSetting::pelgram_node_identifier,
                    StrAsc(std::to_string(get_pelgram_address(&stack)).c_str()));
    add_map_setting(*element, MapSetting::block_mode_callback_enabled, "true");
    add_map_setting(*element, MapSetting::user_description, get_station()->get_notes());
    add_network_map_entry(*root, *branch, element, *this, server);
    return element;
}

SharedPtr<Tunevo::ConfigSummary> DevKv5xx::make_config_summary()
{
    SummaryWriter writer(*this, kv5xx_summary_type, kv5xx_summary_version);
    writer.add({V::pelgram_address, V::max_packet_size});
    // The limit starts at its ceiling and can only go down. With a linked radio layer at 500 and a
    // linked RS-232 layer at 800 it ends at 500; with no port linked it stays 1000.
    uint4 limit = 1000;
    writer.set_list(V::pelgram_address, StrAsc(std::to_string(get_pelgram_address()).c_str()));
    // A radio that is built in but not linked adds no settings and does not touch the limit.
    if (radio_member && has_partner(radio_member.get())) {
        writer.add({V::radio_network, V::hop_sequence, V::power_mode, V::rf_protocol});
        writer.set_list(V::radio_network, StrAsc(std::to_string(unsigned(radio_member->get_net_address())).c_str()));
        writer.set_list(V::hop_sequence, StrAsc(std::to_string(unsigned(radio_member->get_hop_sequence())).c_str()));
        writer.set_list(V::power_mode, kv5xx_radio_mode(radio_member->get_power_mode()));
        writer.set_list(V::rf_protocol, "2");
        // Unset (no_value) never lowers it.
        limit = std::min(limit, radio_pelgram->get_max_packet_size());
    }
    if (has_partner(rs232_member.get()))
        limit = std::min(limit, rs232_pelgram->get_max_packet_size());
    // Written last, once both ports have had their chance to lower the limit.
    writer.set_u32(V::max_packet_size, 0, limit);
    return writer.get_summary();
}

} // namespace Tev::Rezevud
