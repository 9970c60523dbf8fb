/*
 * Models the JX700M radio modem of a plan: its ports, its switch id, its saved values, its network
 * map entry and its configuration summary. The constructor builds one set of protocol layers and
 * shares them between the ports, so the join count of a layer tells whether some port using it is
 * linked. Nearly every later decision (digital or analog, free ports, map rates, summary codes) is
 * read from those counts and not from stored flags. The radio layers also keep lists of their
 * partners, which are walked to keep a radio network to one master. The switch id is claimed once
 * the device stands in a plan.
 */
#include "rezevud/models/analogradio/dev_jx700.h"

#include "foundation/exceptions.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/map_settings.h"
#include "rezevud/framework/plan_elements.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/model.h"
#include "rezevud/model/pelgram_stack_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/analogradio/switch_id_register.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/summary_kit.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_set>

namespace Tev::Rezevud {

namespace {

// The settings of the JX700M's description (device type 23) that the
// summary writes.
namespace Jx700Setting {
inline constexpr uint2 radio_address = 1, qrio_port = 2, rs232_use = 3, rs232_baud_rate = 4;
} // namespace Jx700Setting

constexpr uint2 jx700_summary_type = 23;
constexpr uint1 jx700_summary_version = 1;

// The row numbers are the keys the code formats by: 15 is the task's title and 16 the jumper note.
// The third column explains the placeholders, and the row with id 0 ends the table.
const LocalStringLoader::EnglishRow jx700_rows[] = {
    {2, "Radio Address:", nullptr},
    {3,
     "<p><b>Radio Address</b></p>\n<p>Specify the RF protocol address for this modem.\nThis address must be unique "
     "in the network.</p>",
     nullptr},
    {4, "<p>The specified address conflicts with that assigned to another modem.</p>", nullptr},
    {5, "Use RTS Handshake", nullptr},
    {6,
     "<p><b>Use RTS Handshake</b></p>\n<p>Specify whether the digital radio attached to the <tt>RS-232</tt> "
     "port\nrequires the use of hardware flow control.</p>",
     nullptr},
    {7, "RS-232 Baud Rate:", nullptr},
    {8,
     "<p><b>RS-232 Baud Rate</b></p>\n<p>Specify baud rate that the modem will use to communicate\nwith the "
     "digital radio on the <tt>RS-232</tt> port.</p>",
     nullptr},
    {9, "Analog Radio Type:", nullptr},
    {10,
     "<p><b>Analog Radio Type</b></p>\n<p>Specify the type of analog radio that will be attached to this "
     "modem.\nThis value will be used to determine the jumper position.</p>",
     nullptr},
    {11, "JX620 Series Radio", nullptr},
    {12, "JX610 Series Radio", nullptr},
    // Data 3 is a radio of another maker's: the planner names it by its number.
    {13, "Analog radio type 3", nullptr},
    {14, "JX630 Series Radio", nullptr},
    {15, "Set jumpers for %1%:%2%", "%1% is the station, %2% the device"},
    {16, "<p>The JX700M jumpers need to be set for the selected analog radio.</p><p><img src=\"%1%\"></p>",
     "%1% is the picture"},
    {0, nullptr, nullptr},
};

// The rows are registered before the lookup because its result is dereferenced without a test.
const LocalStringLoader& jx700_texts()
{
    add_jx700_texts();
    return *find_device_text_section(section_jx700);
}

constexpr uint4 jx700_interval = 60000;
// Reaching a device of this type over the wired side makes the modem server side, which selects
// the master ports in list_free_stacks.
constexpr uint4 server_type_code = 28;

// A null layer counts as not joined. As layers are shared between ports, true means that at least
// one of the ports holding this layer is linked.
bool has_partner(const ProtocolStackMember* layer)
{
    return layer != nullptr && layer->get_join_count() > 0;
}

// Gives the switch id register its view of a device: the address of the id for a JX700M, null for
// a device of another class, which so holds no id of this family.
const uint4* jx700_id_of(const DeviceBase& device)
{
    const auto* modem = dynamic_cast<const DevJx700*>(&device);
    return modem == nullptr ? nullptr : &modem->get_switch_id_ref();
}

// Values go in as text, so numbers must be converted by the caller; an empty string still creates
// the setting.
SharedPtr<Xml::Element> add_map_setting(Xml::Element& settings, uint4 id, const std::string& value)
{
    SharedPtr<Xml::Element> setting(new Xml::Element(u"setting", StrUni(StrAsc(value.c_str()), true)));
    setting->set_attr_uint4(id, u"id");
    return settings.add_child(setting);
}

} // namespace

void add_jx700_texts()
{
    add_device_texts(section_jx700, jx700_rows);
}

// Picks the highest step the rate reaches, so rates between two steps fall to the lower one: 14400
// gives 1 like 9600, 4800 gives 5 like 1200, and 600 gives 4. The codes do not rise with the rate,
// so they must not be compared.
uint1 jx700_baud_code(uint4 rate)
{
    return rate >= 38400 ? 3 : rate >= 19200 ? 2 : rate >= 9600 ? 1 : rate >= 1200 ? 5 : 4;
}

// Values 2 and 3 have pictures of their own; every other value, also an unknown one read from a
// plan, gets the left jumper.
const char* jx700_jumper_picture(int4 analog_radio)
{
    switch (analog_radio) {
    case 2:
        return "memory:jx700m_middle_jumper.jpg";
    case 3:
        return "memory:jx700m_right_jumper.jpg";
    default:
        return "memory:jx700m_left_jumper.jpg";
    }
}

// Partners are held as plain pointers without ownership, so each join must be matched by an unjoin
// before the partner goes away. Layers of other classes are not recorded.
void Jx700RadioMember::on_join(ProtocolStackMember* partner)
{
    if (auto* radio = dynamic_cast<Jx700RadioMember*>(partner))
        partners.push_back(radio);
}

// The search compares base class pointers, so the leaving partner needs no cast. One entry is
// removed per call, and a partner that was never recorded changes nothing.
void Jx700RadioMember::on_unjoin(ProtocolStackMember* partner)
{
    auto at = std::find(partners.begin(), partners.end(), partner);
    if (at != partners.end())
        partners.erase(at);
}

// Finds the master of the radio network this layer is joined to, itself included, by a
// breadth-first walk over the partner lists; null when the network has none. is_compatible relies
// on it to refuse a second master.
const RftdMember* RftdMember::find_master() const
{
    if (role == master)
        return this;
    std::deque<const Jx700RadioMember*> queue(get_partners().begin(), get_partners().end());
    std::unordered_set<const Jx700RadioMember*> visited;
    while (!queue.empty()) {
        const auto* layer = dynamic_cast<const RftdMember*>(queue.front());
        queue.pop_front();
        // Marking layers as visited ends the walk when links lead back, since partners list each
        // other. A layer that is no RftdMember is not followed.
        if (layer == nullptr || !visited.insert(layer).second)
            continue;
        if (layer->role == master)
            return layer;
        queue.insert(queue.end(), layer->get_partners().begin(), layer->get_partners().end());
    }
    return nullptr;
}

// Keeps each radio network to one master. A master may join only a network without one; a slave
// may join as long as one of the two sides has none. For example, a free slave may join a slave
// already under a master, but two slaves that both already have a master are refused.
bool RftdMember::is_compatible(const ProtocolStackMember& other) const
{
    const auto* rf = dynamic_cast<const RftdMember*>(&other);
    if (rf == nullptr)
        return false;
    if (role == master)
        return rf->find_master() == nullptr;
    return find_master() == nullptr || rf->find_master() == nullptr;
}

bool RftdMember::is_foreign_to(const ProtocolStackMember& other) const
{
    return dynamic_cast<const RftdMember*>(&other) == nullptr;
}

// Traffic runs between a master and a slave only. Two slaves may thus be compatible for joining
// and still not reach each other.
bool RftdMember::can_reach(const ProtocolStackMember& other) const
{
    const auto* rf = dynamic_cast<const RftdMember*>(&other);
    return rf != nullptr && rf->role != role;
}

// Digital layers pair only with digital layers, as transceiver layers do with their own class, so
// the two kinds of radio port do not mix even though they share the RF role layers.
bool DigitalRadioMember::is_compatible(const ProtocolStackMember& other) const
{
    return dynamic_cast<const DigitalRadioMember*>(&other) != nullptr;
}

bool TransceiverMember::is_compatible(const ProtocolStackMember& other) const
{
    return dynamic_cast<const TransceiverMember*>(&other) != nullptr;
}

Jx700SwitchTodo::Jx700SwitchTodo(DevJx700* owner) : TodoItemBase(owner, 0, 1), owner(owner) {}

StrAsc Jx700SwitchTodo::get_title() const
{
    return jx700_texts().format(15, {get_station_name().c_str(), owner->get_name().c_str()});
}

// The owner's notes already bring the jumper picture, so the base class is always asked for its
// part without one.
void Jx700SwitchTodo::describe(Html::Tag& container, bool with_picture)
{
    (void)with_picture;
    owner->describe_notes(container);
    TodoItemBase::describe(container, false);
}

DevJx700::DevJx700(uint4 id) : DeviceBase(jx700m, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this)));
    SharedPtr<TodoItemBase> item(new Jx700SwitchTodo(this));
    // A plain pointer to the item the device's task list holds, kept so that on_stack_joined can
    // show or hide it. It starts hidden because the jumpers matter only once an analog port is
    // joined.
    switch_item = dynamic_cast<Jx700SwitchTodo*>(item.get());
    item->set_hidden(true);
    add_todo_item(item);
    // From here each layer is made once and then placed in several ports. Making a separate layer
    // per port would break the has_partner tests, which ask one layer about all its ports.
    rs232.bind(new Rs232StackMember(this, 2, 1200, 9600, 38400, false));
    pelgram.bind(new PelgramStackMember(this));
    // The order of this list is relied on by index elsewhere: 0 to 3 are the SDC modes, 4 is ME
    // slave and 5 ME master. The name and type arrays below must keep the same order and length.
    for (int4 mode : {3, 5, 8, 10})
        qrio.push_back(SharedPtr<QrioStackMember>(new QrioStackMember(this, mode, 115200, 1200, 115200, false)));
    qrio.push_back(SharedPtr<QrioStackMember>(new QrioStackMember(this, 1, 9600, 9600, 9600, false)));
    qrio.push_back(SharedPtr<QrioStackMember>(new QrioStackMember(this, 0, 9600, 9600, 9600, true)));
    transceiver.bind(new TransceiverMember(this));
    rf_master.bind(new RftdMember(this, RftdMember::master));
    digital.bind(new DigitalRadioMember(this));
    rf_slave.bind(new RftdMember(this, RftdMember::slave));
    add_port(rs232_port, 1, "RS-232", 50, 1, {rs232, pelgram});
    const char* qrio_names[] = {"QR I/O SDC7",     "QR I/O SDC8",     "QR I/O SDC10",
                                "QR I/O SDC11",    "QR I/O ME Slave", "QR I/O ME Master"};
    const int4 qrio_types[] = {sdc7_port, sdc8_port, sdc10_port, sdc11_port, me_slave_port, me_master_port};
    for (std::size_t i = 0; i < qrio.size(); ++i)
        // Both ME roles are the one ME port: they share id 7.
        add_port(qrio_types[i], std::min(qrio_types[i], me_slave_port), qrio_names[i], int4(45 + i), 2,
                 {qrio[i], pelgram});
    // The four radio ports combine two radio layers with two role layers. A joined transceiver
    // therefore means an analog link in either role, and a joined rf_slave means the slave role
    // over either radio.
    add_port(rf_master_port, rf_master_port, "RF Master", 25, 8, {transceiver, rf_master, pelgram});
    add_port(digital_master_port, digital_master_port, "Digital RF Master", 25, 8, {digital, rf_master, pelgram});
    add_port(rf_slave_port, rf_slave_port, "RF Slave", 25, 8, {transceiver, rf_slave, pelgram});
    add_port(digital_slave_port, digital_slave_port, "Digital RF Slave", 25, 8, {digital, rf_slave, pelgram});
}

DevJx700::~DevJx700() = default;

// Layers are added in the order given, with the shared Pelgram layer last in each port.
void DevJx700::add_port(int4 type_id, int4 id, const char* name, int4 weight, int4 kind,
                        std::vector<SharedPtr<ProtocolStackMember>> layers)
{
    SharedPtr<ProtocolStack> stack(new ProtocolStack(type_id, id, this, name, weight, kind, jx700_interval, jx700_interval));
    for (auto& layer : layers)
        stack->add_member(layer);
    add_stack(stack);
}

// Returns null when no port has this type id. The lookup goes by type and not by port id, as both
// ME ports have the same id.
ProtocolStack* DevJx700::port(int4 type_id) const
{
    for (const auto& stack : get_stacks())
        if (stack->get_type_id() == type_id)
            return stack.get();
    return nullptr;
}

// The RS-232 layer is the one place the rate is stored; properties, plan file and summary all read
// it there.
uint4 DevJx700::get_baud_rate() const
{
    return rs232->get_baud_rate();
}

// Derived from the links, so it changes as soon as a digital port is joined or freed, and with it
// the set of properties read and written.
bool DevJx700::is_digital() const
{
    return has_partner(digital.get());
}

// The search for a free id starts at 1, and the id held so far is passed along as the one to keep.
uint4 DevJx700::take_switch_id()
{
    switch_id = claim_switch_id(*this, switch_id, jx700_id_of, 1);
    return switch_id;
}

void DevJx700::set_station(Station* value)
{
    // The base class must store the station first, since claiming an id needs the plan reached
    // through it. Without a station or a plan the id is left as it was.
    DeviceBase::set_station(value);
    if (value != nullptr && value->get_model() != nullptr)
        take_switch_id();
}

void DevJx700::on_added_to_plan(bool with_station)
{
    if (return_switch_id(*this, switch_id, jx700_id_of, 1, with_station))
        mark_changed(true, true);
}

// The modem's own id is accepted without asking the register, so choosing the present value again
// is never a conflict.
bool DevJx700::may_take_switch_id(uint4 id) const
{
    return id == switch_id || SwitchIdRegister(get_model(), jx700_id_of, this).is_free(id);
}

void DevJx700::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    const Station* station = get_station();
    const std::string title = std::string(station != nullptr ? station->get_name().c_str() : "") + ":" +
                              get_name().c_str();
    make_page(pages, {PageKind::jx700, this, parent, dialog, StrAsc(title.c_str())});
}

void DevJx700::write_properties(Xml::Element& element)
{
    element.set_attr_uint4(switch_id, u"switch-id");
    // Writes only the values that apply to the present link: handshake and rate for a digital
    // radio, the analog radio type otherwise. read_properties makes the same choice, so both must
    // run in the same link state.
    if (is_digital()) {
        element.set_attr_bool(handshake, u"rs232-handshake");
        element.set_attr_uint4(get_baud_rate(), u"rs232-baud-rate");
    } else {
        element.set_attr_int4(analog_radio, u"analog-radio");
    }
}

void DevJx700::read_properties(Xml::Element& element)
{
    // All values are read before any is stored: a damaged one changes nothing.
    const uint4 id = element.get_attr_uint4(u"switch-id");
    // Throwing here, before anything is stored, leaves the modem unchanged for an id such as 0 or
    // 256.
    if (id < SwitchIdRegister::first_id || id > SwitchIdRegister::last_id)
        throw MsgExcept(read_error_text("A switch id from 1 to 255", element, u"switch-id"));
    bool changed = id != switch_id;
    if (is_digital()) {
        const bool new_handshake = element.get_attr_bool(u"rs232-handshake");
        const uint4 rate = element.get_attr_uint4(u"rs232-baud-rate");
        changed = changed || new_handshake != handshake || rate != get_baud_rate();
        handshake = new_handshake;
        if (rate != get_baud_rate())
            rs232->set_baud_rate(rate, false);
    } else {
        const int4 radio = element.get_attr_int4(u"analog-radio");
        changed = changed || radio != analog_radio;
        analog_radio = radio;
    }
    switch_id = id;
    // Equal values do not mark the plan as changed, so confirming a page without edits has no
    // effect.
    if (changed)
        mark_changed(true, true);
}

void DevJx700::read_xml(Xml::Element& element)
{
    // The base element's errors are the framework's: the plan read fails
    // naming element and attribute, so no device is half made.
    DeviceBase::read_xml(element);
    auto child = element.find_child(StrUni(u"jx700"));
    if (child == element.end()) {
        add_warning("The element \"jx700\" is missing: the modem keeps its defaults");
        return;
    }
    Xml::Element& values = **child;
    try {
        const uint4 id = values.get_attr_uint4(u"switch-id");
        // An id out of range is not stored, only reported; a later take_switch_id then settles the
        // id.
        if (id >= SwitchIdRegister::first_id && id <= SwitchIdRegister::last_id)
            switch_id = id;
        else
            add_warning(StrAsc(("The switch id " + std::to_string(id) + " is outside 1 to 255: it is chosen anew")
                                   .c_str()));
        // The handshake attribute stands for the pair: without it the rate is not looked for
        // either. The rate is read first, so a bad rate leaves the handshake untouched too.
        if (values.has_attr(u"rs232-handshake")) {
            rs232->set_baud_rate(values.get_attr_uint4(u"rs232-baud-rate"), false);
            handshake = values.get_attr_bool(u"rs232-handshake");
        }
        if (values.has_attr(u"analog-radio"))
            analog_radio = values.get_attr_int4(u"analog-radio");
    } catch (const std::exception&) {
        // Reading stops at the first bad value, and what was stored before it stays. With a good
        // switch id and a rate that does not parse, the id is kept while handshake and analog
        // radio type keep their defaults.
        add_warning("A value of \"jx700\" does not parse: the rest keep their defaults");
    }
}

void DevJx700::write_xml(Xml::Element& element)
{
    DeviceBase::write_xml(element);
    // The id is claimed before it is written, so that a modem without one does not save the
    // initial value.
    take_switch_id();
    SharedPtr<Xml::Element> child = element.add_child(SharedPtr<Xml::Element>(new Xml::Element(u"jx700")));
    child->set_attr_uint4(switch_id, u"switch-id");
    // Unlike write_properties, all values are saved whatever the link is, so a setting not in use
    // now survives saving and loading.
    child->set_attr_bool(handshake, u"rs232-handshake");
    child->set_attr_uint4(get_baud_rate(), u"rs232-baud-rate");
    child->set_attr_int4(analog_radio, u"analog-radio");
}

// Tells whether the wired side leads to a device of type 28. A joined slave layer settles it as
// false at once; otherwise the links are searched breadth first, starting from the RS-232 and ME
// partners. The SDC ports do not count as a way to the server.
bool DevJx700::is_server_side() const
{
    if (has_partner(rf_slave.get()))
        return false;
    std::deque<DeviceBase*> queue;
    for (const auto& [own, partner] : get_stack_links()) {
        const int4 type = own->get_type_id();
        if (type == rs232_port || type == me_slave_port || type == me_master_port)
            queue.push_back(partner->get_device());
    }
    // The modem itself starts as visited, so the search cannot come back through it and out over
    // its radio side.
    std::unordered_set<const DeviceBase*> visited{this};
    while (!queue.empty()) {
        DeviceBase* device = queue.front();
        queue.pop_front();
        if (device == nullptr || !visited.insert(device).second)
            continue;
        if (device->get_type_code() == server_type_code)
            return true;
        for (const auto& link : device->get_stack_links())
            queue.push_back(link.second->get_device());
    }
    return false;
}

// Offers the ports that may still be joined, judged by the joins so far and by the side the server
// is on. The wired ports exclude one another; the radio ports are offered in one role only, master
// on the server side and slave elsewhere.
void DevJx700::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    auto take = [&](int4 type_id) {
        for (const auto& stack : get_stacks())
            if (stack->get_type_id() == type_id)
                out.push_back(stack);
    };
    // One joined wired layer, RS-232 or QR I/O, takes all wired ports off the list.
    bool serial_free = !has_partner(rs232.get());
    for (const auto& layer : qrio)
        serial_free = serial_free && !has_partner(layer.get());
    if (serial_free) {
        // A digital radio occupies the RS-232 port, so only the QR I/O ports remain for the wired
        // side.
        if (!has_partner(digital.get()))
            take(rs232_port);
        for (int4 type : {sdc7_port, sdc8_port, sdc10_port, sdc11_port, me_slave_port, me_master_port})
            take(type);
    }
    const bool server = is_server_side();
    const int4 analog_port = server ? rf_master_port : rf_slave_port;
    const int4 digital_port = server ? digital_master_port : digital_slave_port;
    const bool rs232_linked = has_partner(rs232.get());
    // After the first radio link the kind is fixed: a digital modem offers only its digital port
    // and an analog one only its analog port. The port stays on offer because a radio can have
    // several partners.
    if (has_partner(digital.get()) || has_partner(transceiver.get())) {
        if (has_partner(digital.get())) {
            if (!rs232_linked)
                take(digital_port);
        } else {
            take(analog_port);
        }
    } else {
        // With no radio link yet both kinds are open, except that a linked RS-232 port rules out
        // the digital one, which would need the same connector.
        take(analog_port);
        if (!rs232_linked)
            take(digital_port);
    }
}

void DevJx700::on_stack_joined(ProtocolStack& own, ProtocolStack& partner)
{
    DeviceBase::on_stack_joined(own, partner);
    const int4 type = own.get_type_id();
    // An analog master always carries id 255, replacing the one claimed from 1 upwards. The plan
    // is marked only when the id really changes, so joining a second partner to the master does
    // nothing here.
    if (type == rf_master_port && switch_id != 255) {
        switch_id = 255;
        mark_changed(true, true);
    }
    if (type == rf_master_port || type == rf_slave_port || type == digital_master_port ||
        type == digital_slave_port) {
        // The jumper task shows for an analog radio port and hides for a digital one. Joins on the
        // wired ports do not come here and leave it as it is.
        switch_item->set_hidden(type == digital_master_port || type == digital_slave_port);
        on_todo_item_hidden_changed(*switch_item);
    }
}

SharedPtr<Xml::Element> DevJx700::make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                                   const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                                   const PelgramLink& hop)
{
    // The base class result is not used: this method decides itself which element the following
    // devices hang under.
    DeviceBase::make_network_map(root, stack, parent, server, hop);
    const int4 type = stack.get_type_id();
    // Only the analog ports give the modem an entry of its own. For digital and wired ports the
    // map goes on under the same parent.
    if (type != rf_master_port && type != rf_slave_port)
        return parent;
    if (!root || !parent)
        throw SharedPtrException<Xml::Element>();
    std::string name = station_map_name(*this).c_str();
    name += std::string("-") + get_name().c_str();
    const StrAsc map_name(name.c_str());
    const int4 map_type = type == rf_master_port ? map_master_type : map_slave_type;
    // Paths to several devices can run through the same modem. Looking it up by name and type
    // returns the entry made by the first path, so later ones hang under it instead of adding a
    // duplicate.
    if (auto found = root->find_elem_if(Xml::DeviceByNameAndType{map_name, map_type}, true))
        return found;
    take_switch_id();
    const std::string notes = station != nullptr ? station->get_notes().c_str() : "";
    SharedPtr<Xml::Element> element(new Xml::Element(u"device"));
    element->set_attr_int4(map_type, u"type");
    element->set_attr_str(map_name, u"name");
    SharedPtr<Xml::Element> settings = element->add_child(SharedPtr<Xml::Element>(new Xml::Element(u"settings")));
    if (type == rf_master_port) {
        // Stays empty when no wired layer is joined, and the setting is then written without a
        // value. A joined ME layer overrides the RS-232 rate; starting at index 4 skips the SDC
        // layers.
        std::string rate;
        if (has_partner(rs232.get()))
            rate = std::to_string(rs232->get_baud_rate());
        for (std::size_t me = 4; me < qrio.size(); ++me)
            if (has_partner(qrio[me].get()))
                rate = std::to_string(qrio[me]->get_me_baud_rate());
        add_map_setting(*settings, MapSetting::max_baud_rate, rate);
        // The schedule is the port's interval followed by two zeros, so an interval of 60000 gives
        // "60000 0 0".
        add_map_setting(*settings, MapSetting::low_level_poll_schedule,
                        std::to_string(stack.get_activity_interval()) + " 0 0");
    } else {
        add_map_setting(*settings, MapSetting::switch_id, std::to_string(switch_id));
        // The server's address depends on the link it is reached by, hence the hop is passed on.
        add_map_setting(*settings, MapSetting::pelgram_computer_id, std::to_string(server.get_pelgram_address_on(hop)));
    }
    add_map_setting(*settings, MapSetting::user_description, notes);
    return parent->add_child(element);
}

void DevJx700::describe_notes(Html::Tag& container)
{
    // The jumper position concerns analog radios only, so a digital modem adds nothing to the
    // container.
    if (is_digital())
        return;
    container.add_tag(SharedPtr<Html::Tag>(
        new Html::Text(jx700_texts().format(16, {jx700_jumper_picture(analog_radio)}), StrAsc(), true)));
}

SharedPtr<Tunevo::ConfigSummary> DevJx700::make_config_summary()
{
    SummaryWriter writer(*this, jx700_summary_type, jx700_summary_version);
    namespace V = Jx700Setting;
    // The settings are declared before values are set in them.
    writer.add({V::radio_address, V::qrio_port, V::rs232_use, V::rs232_baud_rate});
    writer.set_u16(V::radio_address, 0, uint2(switch_id));
    // Later matches win: the SDC ports over the ME port, in this order.
    struct QrioUse {
        std::size_t layer;
        uint2 code;
    };
    // Pairs a position in the layer list with its code. Both ME roles give 6; if ME slave and SDC8
    // were both joined, 6 would be written first and then replaced by 2. With no QR I/O layer
    // joined, nothing is set here.
    for (QrioUse use : {QrioUse{4, 6}, QrioUse{5, 6}, QrioUse{0, 1}, QrioUse{1, 2}, QrioUse{2, 4}, QrioUse{3, 5}})
        if (has_partner(qrio[use.layer].get()))
            writer.set_u16(V::qrio_port, 0, use.code);
    // The later tests override the earlier ones: 2 is the default, 1 a wired RS-232 link on a
    // master, 4 the same on a slave. A digital radio decides last, so a digital slave with
    // handshake gives 3, and without it 2.
    uint2 rs232_use = 2;
    if (has_partner(rs232.get()) && has_partner(rf_master.get()))
        rs232_use = 1;
    if (has_partner(rs232.get()) && has_partner(rf_slave.get()))
        rs232_use = 4;
    if (has_partner(digital.get()))
        rs232_use = handshake ? 3 : 2;
    writer.set_u16(V::rs232_use, 0, rs232_use);
    writer.set_u16(V::rs232_baud_rate, 0, jx700_baud_code(get_baud_rate()));
    return writer.get_summary();
}

} // namespace Tev::Rezevud
