/*
 * Builds the radio's ports, looks after its switch id and turns its links into page notes and
 * network map elements. The switch id ties these together: take_switch_id claims it when the
 * device enters a station of a model, and again before it is saved, mapped or shown as DIP
 * switches. Reading a plan only takes over a usable id or leaves a warning, and joining the ME
 * base port forces 255. The port type ids set up in the constructor decide which ports are
 * offered, which links get a note and which kind of map element results.
 */
#include "rezevud/models/analogradio/dev_jx620.h"

#include "foundation/exceptions.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/analogradio/jx620_stack_member.h"
#include "rezevud/models/analogradio/switch_id_register.h"
#include "rezevud/models/common/datalogger_device.h"

#include <deque>
#include <string>
#include <unordered_set>

namespace Tev::Rezevud {

namespace {

// The code below picks these rows by bare number: 3 to 5 for the switch table, 8 and 9 for the
// link notes, 10 for the to-do title. Renumbering a row means changing its use as well.
const LocalStringLoader::EnglishRow model_texts[] = {
    {3, "DIP Switches for the JX620M", nullptr},
    {4, "Open", nullptr},
    {5, "Closed", nullptr},
    {6, "Switch ID:", nullptr},
    {7,
     "<p>This property specifies the radio modem address that must be set on the\nmodem's DIP switches as well as "
     "in Harvex's network map.  This value must\nbe set to 255 for phone to RF base configurations so that the "
     "modem manages\nthe <tt>modem enable</tt> line appropriately.  Otherwise, this address should\nbe unique.</p>",
     nullptr},
    {8, "<p>Acting as the RF base with switch ID %1%.</p>", "%1% is the switch id"},
    {9, "<p>Acting as an RF Remote with switch ID %1%.</p>", "%1% is the switch id"},
    {10, "Set DIP switches for %1%:%2%", "%1% is the station, %2% the device"},
    {0, nullptr, nullptr},
};

const LocalStringLoader& texts()
{
    // The section is added before it is looked up because the result is dereferenced without a
    // test.
    add_jx620_texts();
    return *find_device_text_section(section_jx620);
}

constexpr uint4 port_interval = 60000;

// Null counts as not linked, so the result of port() can be passed straight in. Only the first
// member is asked: the second one, pelgram, is shared by the device's ports and could not tell
// which of them is linked.
bool is_linked(const ProtocolStack* stack)
{
    return stack != nullptr && !stack->get_members().empty() &&
           stack->get_members().front()->get_join_count() > 0;
}

bool is_wired(int4 type_id)
{
    // The range test needs the wired port ids to be consecutive, with the radio port ids outside
    // them.
    return type_id >= DevJx620::rs232_port && type_id <= DevJx620::me_base_port;
}

// Gives the register the address of the device's own id, not a copy, and null for a device of
// another class.
const uint4* jx620_id_of(const DeviceBase& device)
{
    const auto* radio = dynamic_cast<const DevJx620*>(&device);
    return radio == nullptr ? nullptr : &radio->get_switch_id_ref();
}

SharedPtr<Xml::Element> add_setting(Xml::Element& settings, uint4 id, const StrAsc& value)
{
    SharedPtr<Xml::Element> setting(new Xml::Element(u"setting", StrUni(value, true)));
    setting->set_attr_uint4(id, u"id");
    return settings.add_child(setting);
}

std::string decimal(uint4 value)
{
    return std::to_string(value);
}

} // namespace

void add_jx620_texts()
{
    add_device_texts(section_jx620, model_texts);
}

Jx620TodoItem::Jx620TodoItem(DevJx620* owner) : TodoItemBase(owner, 0, 1), owner(owner) {}

StrAsc Jx620TodoItem::get_title() const
{
    return texts().format(10, {get_station_name().c_str(), owner->get_name().c_str()});
}

void Jx620TodoItem::describe(Html::Tag& container, bool with_picture)
{
    (void)with_picture;
    // Writing the notes claims the switch id first, so showing this item can change the id.
    owner->describe_notes(container);
    TodoItemBase::describe(container, false);
}

DevJx620::DevJx620(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new Jx620TodoItem(this)));
    // This has to come before the add_port calls, each of which puts the same pelgram layer into
    // its stack.
    pelgram.bind(new PelgramStackMember(this));
    // A type code other than jx620b gets the two ME ports instead of RS232. Both kinds get the two
    // radio ports.
    if (type_code == jx620b) {
        add_port(rs232_port, "RS232", 50, 1,
                 SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 1, 1200, 9600, 9600, false)));
    } else {
        add_port(me_port, "QR I/O ME", 50, 2,
                 SharedPtr<ProtocolStackMember>(new QrioStackMember(this, 1, 9600, 1200, 9600, false)));
        add_port(me_base_port, "QR I/O ME Base", 50, 2,
                 SharedPtr<ProtocolStackMember>(new QrioStackMember(this, 0, 9600, 1200, 9600, true)));
    }
    add_port(remote_port, "RF Remote", 25, 8,
             SharedPtr<ProtocolStackMember>(new Jx620StackMember(this, Jx620StackMember::remote_role)));
    add_port(base_port, "Rf Base", 24, 8,
             SharedPtr<ProtocolStackMember>(new Jx620StackMember(this, Jx620StackMember::base_role)));
}

DevJx620::~DevJx620() = default;

void DevJx620::add_port(int4 type_id, const char* name, int4 weight, int4 kind, SharedPtr<ProtocolStackMember> layer)
{
    SharedPtr<ProtocolStack> stack(
        new ProtocolStack(type_id, type_id, this, name, weight, kind, port_interval, port_interval));
    // The link layer must go in first: is_linked and the baud rate lookup in make_network_map read
    // the front member.
    stack->add_member(layer);
    stack->add_member(pelgram);
    add_stack(stack);
}

// Null when this type has no such port, as with me_port on a jx620b.
ProtocolStack* DevJx620::port(int4 type_id) const
{
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == type_id)
            return stack.get();
    return nullptr;
}

void DevJx620::set_switch_id(uint4 value)
{
    switch_id = value;
}

uint4 DevJx620::take_switch_id()
{
    // The present id is passed in and the result replaces it, so the id may change here, and this
    // method does not mark the device itself.
    switch_id = claim_switch_id(*this, switch_id, jx620_id_of, first_switch_id());
    return switch_id;
}

void DevJx620::set_station(Station* value)
{
    DeviceBase::set_station(value);
    // The base call above comes first so that the device already has its station when the id is
    // claimed. With a station outside a model the claim is left to a later call.
    if (value != nullptr && value->get_model() != nullptr)
        take_switch_id();
}

void DevJx620::on_added_to_plan(bool with_station)
{
    if (return_switch_id(*this, switch_id, jx620_id_of, first_switch_id(), with_station))
        mark_changed(true, true);
}

std::array<bool, 9> DevJx620::dip_switches() const
{
    // Element 0 is switch 1 and stands for the lowest bit. Id 5, binary 101, closes switches 1 and
    // 3, and 255 closes 1 to 8. The loop stops at eight bits, so the ninth switch stays open.
    std::array<bool, 9> closed{};
    for (uint4 bit = 0; bit < 8; ++bit)
        closed[bit] = (switch_id >> bit & 1u) != 0;
    return closed;
}

void DevJx620::write_properties(Xml::Element& element)
{
    element.set_attr_uint4(switch_id, u"switch-id");
}

void DevJx620::read_properties(Xml::Element& element)
{
    const uint4 value = element.get_attr_uint4(u"switch-id");
    // A value out of range throws before anything is stored. read_xml treats the same case more
    // mildly, with a warning, so that a plan still loads.
    if (value < SwitchIdRegister::first_id || value > SwitchIdRegister::last_id)
        throw MsgExcept(read_error_text("A switch id from 1 to 255", element, u"switch-id"));
    if (value == switch_id)
        return;
    switch_id = value;
    mark_changed(true, true);
}

void DevJx620::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    const Station* station = get_station();
    const std::string title = std::string(station != nullptr ? station->get_name().c_str() : "") + ":" +
                              get_name().c_str();
    make_page(pages, {PageKind::jx620, this, parent, dialog, StrAsc(title.c_str())});
}

StrAsc DevJx620::switch_id_refusal(uint4 id) const
{
    // An empty text means the id is accepted. The radio's own id passes at once, and outside a
    // model there are no other radios to compare with.
    if (id == switch_id || get_model() == nullptr)
        return StrAsc();
    for (const auto& station : get_model()->get_stations())
        for (const auto& device : station->get_devices()) {
            const auto* radio = dynamic_cast<const DevJx620*>(device.get());
            if (radio != nullptr && radio != this && radio->switch_id == id)
                // The page shows it as HTML: the names are the user's.
                return StrAsc(("The switch id " + decimal(id) + " is held by " +
                               Html::escape(station->get_name(), true).c_str() + ":" +
                               Html::escape(radio->get_name(), true).c_str() + ".")
                                  .c_str());
        }
    return StrAsc();
}

void DevJx620::read_xml(Xml::Element& element)
{
    // The base element's errors are the framework's: the plan read fails
    // naming element and attribute, so no device is half made.
    DeviceBase::read_xml(element);
    auto child = element.find_child(StrUni(u"jx620"));
    // From here on a fault costs only the id, not the device: switch_id stays as it was, and the
    // new choice is made when take_switch_id next runs.
    if (child == element.end()) {
        add_warning("The element \"jx620\" is missing: the switch id is chosen anew");
        return;
    }
    // The try block covers just this attribute, so a value that does not parse ends in a warning
    // instead of failing the whole plan.
    try {
        const uint4 value = (*child)->get_attr_uint4(u"switch-id");
        if (value < SwitchIdRegister::first_id || value > SwitchIdRegister::last_id) {
            add_warning(StrAsc(("The switch id " + decimal(value) + " is outside 1 to 255: it is chosen anew").c_str()));
            return;
        }
        switch_id = value;
    } catch (const std::exception&) {
        add_warning("The switch id of \"jx620\" does not parse: it is chosen anew");
    }
}

void DevJx620::write_xml(Xml::Element& element)
{
    DeviceBase::write_xml(element);
    // Claiming before the child is written makes the saved id the one the radio holds from then
    // on.
    take_switch_id();
    SharedPtr<Xml::Element> child = element.add_child(SharedPtr<Xml::Element>(new Xml::Element(u"jx620")));
    child->set_attr_uint4(switch_id, u"switch-id");
}

bool DevJx620::wired_to_server() const
{
    // The search starts from the wired links alone, so a server reached only over this radio's own
    // air link does not count. Beyond the first device, links of any kind are followed.
    std::deque<DeviceBase*> queue;
    for (const auto& [own, partner] : get_stack_links())
        if (is_wired(own->get_type_id()))
            queue.push_back(partner->get_device());
    // Starting with this device in the set keeps the search from coming back through it and out by
    // its radio ports. The set also ends the walk when links form a ring.
    std::unordered_set<const DeviceBase*> visited{this};
    while (!queue.empty()) {
        DeviceBase* device = queue.front();
        queue.pop_front();
        if (device == nullptr || !visited.insert(device).second)
            continue;
        if (device->serves_device_type(get_type_code()))
            return true;
        for (const auto& link : device->get_stack_links())
            queue.push_back(link.second->get_device());
    }
    return false;
}

void DevJx620::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // The list needs the shared pointers, which port() does not give, so the stacks are walked
    // again.
    auto take = [&](int4 type_id) {
        for (const auto& stack : get_stacks())
            if (stack->get_type_id() == type_id)
                out.push_back(stack);
    };
    if (port(rs232_port) != nullptr && !is_linked(port(rs232_port)))
        take(rs232_port);
    // The two ME ports are offered together or not at all: a link on one withholds the other.
    if (port(me_port) != nullptr && port(me_base_port) != nullptr && !is_linked(port(me_port)) &&
        !is_linked(port(me_base_port))) {
        take(me_port);
        take(me_base_port);
    }
    // A radio acts as base or as remote, so each radio port is withheld while the other one is
    // linked; its own links do not withhold it. The order carries meaning too: with a server on
    // the wired side the base port comes before the remote port, otherwise after it.
    const bool remote_free = !is_linked(port(remote_port));
    // The search through the links is skipped when the remote port is linked, since the base port
    // is not offered then.
    const bool server = remote_free && wired_to_server();
    if (remote_free && server)
        take(base_port);
    if (!is_linked(port(base_port)))
        take(remote_port);
    if (remote_free && !server)
        take(base_port);
}

void DevJx620::on_stack_joined(ProtocolStack& own, ProtocolStack& partner)
{
    DeviceBase::on_stack_joined(own, partner);
    // Phone to RF base: the modem drives the enable line only at 255.
    if (own.get_type_id() == me_base_port && switch_id != 255) {
        switch_id = 255;
        mark_changed(true, true);
    }
}

bool DevJx620::needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const
{
    (void)partner;
    // These are the same two ports check_link accepts; a port added to one test has to be added to
    // the other.
    return own.get_type_id() == base_port || own.get_type_id() == remote_port;
}

void DevJx620::check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const
{
    (void)partner;
    const int4 type = own.get_type_id();
    if (type != base_port && type != remote_port)
        return;
    const std::string id = decimal(switch_id);
    // On the base port with id 12 this gives the paragraph "Acting as the RF base with switch ID
    // 12."
    warnings.add_tag(SharedPtr<Html::Tag>(
        new Html::Text(texts().format(type == base_port ? 8 : 9, {id.c_str()}), StrAsc(), true)));
}

// Together with the map type this name is the key by which make_network_map finds an element
// again, so a change to its form changes what counts as the same radio.
StrAsc DevJx620::map_name() const
{
    std::string name = station_map_name(*this).c_str();
    name += "-";
    name += get_name().c_str();
    return StrAsc(name.c_str());
}

SharedPtr<Xml::Element> DevJx620::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                   const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                   const PelgramLink& hop)
{
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    const int4 type = stack.get_type_id();
    // A wired port makes no element of its own, and the parent is handed back unchanged.
    if (type != base_port && type != remote_port)
        return parent;
    if (!root || !parent)
        throw SharedPtrException<Xml::Element>();
    const int4 map_type = type == base_port ? map_base_type : map_remote_type;
    // The id is claimed before the remote's element records it.
    take_switch_id();
    const StrAsc name = map_name();
    // A radio reached a second time in the same role gets its existing element back, so its
    // settings are not added twice. The type is part of the key, which keeps a base element apart
    // from a remote one of the same name.
    if (auto found = root->find_elem_if(Xml::DeviceByNameAndType{name, map_type}, true))
        return found;
    const Station* station = get_station();
    const StrAsc notes = station != nullptr ? station->get_notes() : StrAsc();
    SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
    element->set_attr_int4(map_type, u"type");
    element->set_attr_str(name, u"name");
    SharedPtr<Xml::Element> settings = element->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"settings")));
    if (type == base_port) {
        // The rate stays empty when no wired port is linked, and the setting is still written.
        StrAsc rate;
        if (const ProtocolStack* rs232 = port(rs232_port); is_linked(rs232))
            if (const auto* layer = dynamic_cast<const Rs232StackMember*>(rs232->get_members().front().get()))
                rate = StrAsc(decimal(layer->get_baud_rate()).c_str());
        // On a jx620b both lookups give null and the RS232 rate stands; on the other type only
        // these two ports can supply a rate.
        for (int4 wired : {me_port, me_base_port})
            if (const ProtocolStack* qrio = port(wired); is_linked(qrio))
                if (const auto* layer = dynamic_cast<const QrioStackMember*>(qrio->get_members().front().get()))
                    rate = StrAsc(decimal(uint4(layer->get_me_baud_rate())).c_str());
        add_setting(*settings, MapSetting::max_baud_rate, rate);
    } else {
        add_setting(*settings, MapSetting::switch_id, StrAsc(decimal(switch_id).c_str()));
    }
    add_setting(*settings, MapSetting::user_description, notes);
    return parent->add_child(element);
}

void DevJx620::describe_notes(Html::Tag& container)
{
    // describe_dip_switches is const and cannot claim an id, so it is done here, before the
    // switches are drawn from it.
    take_switch_id();
    auto paragraph = SharedPtr<Html::Tag>(new Html::Tag("p"));
    describe_dip_switches(*paragraph);
    container.add_tag(paragraph);
}

void DevJx620::describe_dip_switches(Html::Tag& tag) const
{
    tag.add_tag(SharedPtr<Html::Tag>(new Html::Text(texts().get_string(3), StrAsc(), true)));
    auto table = SharedPtr<Html::Table>::make();
    table->set_attr("border", "1");
    // The numbers fill the first row and the states the second. The count of nine must match the
    // array from dip_switches, or the columns no longer line up.
    for (int number = 1; number <= 9; ++number)
        table->add_tag(SharedPtr<Html::Tag>(
            new Html::Text(StrAsc(("<b>" + std::to_string(number) + "</b>").c_str()), StrAsc(), true)));
    table->add_row();
    // For id 5 the row reads Closed, Open, Closed and then Open six times.
    for (bool closed : dip_switches())
        table->add_tag(SharedPtr<Html::Tag>(new Html::Text(texts().get_string(closed ? 5 : 4))));
    tag.add_tag(table);
}

} // namespace Tev::Rezevud
