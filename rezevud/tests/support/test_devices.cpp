/*
 * Builds small configurable devices, layers and activities for tests and registers creators for
 * them. A creator calls make_test_device, which chooses traits by type code, constructs the device
 * and then gives it ports whose layers point back to it. The ports of a Pelgram model share the
 * one layer in pelgram_layer, so that field has to be set before a port is built from it.
 * On-demand ports come later: list_free_stacks offers one for each entry of on_demand_types, and
 * make_model_stack builds them as transient stacks. Layers record partners and the device records
 * activity events and change marks, for a test to read afterwards.
 */
#include "rezevud/tests/support/test_devices.h"

#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/tests/support/wsn_fixtures.h"

#include <memory>
#include <stdexcept>

namespace Tev::Rezevud::Testing {

namespace {

// Gives "none" for null and "other" for a layer of another class, such as TestPelgramMember. An
// "rs232" test layer therefore does not match an Rs232StackMember by kind.
std::string kind_of(const ProtocolStackMember* member)
{
    if (member == nullptr)
        return "none";
    auto* layer = dynamic_cast<const TestLayer*>(member);
    return layer != nullptr ? layer->get_kind() : "other";
}

SharedPtr<ProtocolStackMember> layer(DeviceBase* device, const char* kind, uint4 max_joins)
{
    return SharedPtr<ProtocolStackMember>(new TestLayer(device, kind, max_joins));
}

// The layer kind of an on-demand port type.
const char* on_demand_kind(int4 type_id)
{
    // A type other than net_port falls to "sdc", so a new on-demand type needs its own case here
    // and in on_demand_name.
    return type_id == net_port ? "net" : "sdc";
}

const char* on_demand_name(int4 type_id)
{
    return type_id == net_port ? "Net" : "SDC";
}

// Null unless the layer is a TestLayer with a radio role of 0 or more. A "radio" layer left at
// role -1 gives null too, as does a multipoint layer of another class.
const TestLayer* radio_of(const ProtocolStackMember& member)
{
    auto* layer = dynamic_cast<const TestLayer*>(&member);
    return layer != nullptr && layer->is_multipoint() ? layer : nullptr;
}

} // namespace

TestLayer::TestLayer(DeviceBase* device, std::string kind, uint4 max_joins)
    : ProtocolStackMember(device), kind(std::move(kind)), max_joins(max_joins)
{
}

// The kinds decide, not the owners: "sdc" accepts "sdc" and "pass", but refuses the Pelgram layer,
// whose kind reads as "other".
bool TestLayer::is_compatible(const ProtocolStackMember& other) const
{
    // "pass" layers carry whatever comes (a modem's link to a logger's port).
    return kind == "pass" || kind_of(&other) == "pass" || kind_of(&other) == kind;
}

void TestLayer::on_join(ProtocolStackMember* partner)
{
    // The count is not held to max_joins here; the limit is only reported through get_max_joins.
    ++joins;
    joined.push_back(kind_of(partner));
}

void TestLayer::on_unjoin(ProtocolStackMember* partner)
{
    // The count is unsigned, so taking one from 0 would wrap to a huge number. The partner is
    // recorded even when the count stays at 0.
    if (joins > 0)
        --joins;
    unjoined.push_back(kind_of(partner));
}

uint4 TestLayer::get_beacon_interval(bool zero_when_unset) const
{
    // no_value means that no test has set a beacon, and the base class answers. A beacon set to 0
    // is returned as 0, and zero_when_unset then plays no part.
    if (beacon == no_value)
        return ProtocolStackMember::get_beacon_interval(zero_when_unset);
    return beacon;
}

uint4 TestLayer::get_verify_interval(bool zero_when_unset) const
{
    if (verify == no_value)
        return ProtocolStackMember::get_verify_interval(zero_when_unset);
    return verify;
}

bool TestLayer::set_verify_interval(uint4 ms, bool commit)
{
    // The throw comes before the base class is called, so a failing layer passes on nothing of the
    // offered interval.
    if (failing)
        throw std::runtime_error("test layer failure");
    return ProtocolStackMember::set_verify_interval(ms, commit);
}

// False only when both layers have a radio role and share a kind. A layer without a role is
// foreign to every layer, even one of its own kind.
bool TestLayer::is_foreign_to(const ProtocolStackMember& other) const
{
    const TestLayer* radio = radio_of(other);
    return !is_multipoint() || radio == nullptr || radio->kind != kind;
}

bool TestLayer::can_reach(const ProtocolStackMember& other) const
{
    // Without a radio role there is nothing to pair, so every layer counts as reachable.
    if (!is_multipoint())
        return true;
    const TestLayer* radio = radio_of(other);
    // radio_of lets through no negative role, so a sum of 1 means one role 0 and one role 1. Two
    // layers of role 0 give 0 and two of role 1 give 2, and neither pair reaches. Kinds are not
    // compared here; is_foreign_to does that.
    return radio != nullptr && radio->radio_role + radio_role == 1;
}

bool TestPelgramMember::is_compatible(const ProtocolStackMember& other) const
{
    // Widens the base rule so that both sides agree: a "pass" layer already accepts this layer in
    // TestLayer::is_compatible.
    return PelgramStackMember::is_compatible(other) || kind_of(&other) == "pass";
}

bool TestPelgramMember::set_max_packet_size(uint4 value, bool notify)
{
    // Setting the same size again marks nothing, so repeated passes of an agent do not add to the
    // device's marks. A new size with notify false is stored silently. The answer is true in each
    // case.
    if (value != max_packet) {
        max_packet = value;
        if (notify)
            get_device()->mark_changed(true, true);
    }
    return true;
}

bool TestLayer::set_max_packet_size(uint4 size, bool notify)
{
    (void)notify;
    // A layer that limits packets (a radio) keeps no size given to it.
    if (packet_limit != no_value)
        return false;
    // Unlike TestPelgramMember, this stores the size without marking the device changed.
    max_packet = size;
    return true;
}

bool TestLayer::conflicts_with(const ProtocolStackMember* other) const
{
    (void)other;
    // One answer for every partner, as last given to set_conflicting.
    return conflicting;
}

void TestLayer::describe_link(Html::Tag& tag, const ProtocolStackMember* other) const
{
    // An "rs232" layer with a null partner writes "rs232 faces none", so a null other is allowed.
    tag.add_tag(SharedPtr<Html::Tag>(new Html::Text(StrAsc((kind + " faces " + kind_of(other)).c_str()), "p")));
}

void TestLayer::read_xml(Xml::Element& element)
{
    // An absent attribute leaves the field as it was, so a freshly made layer keeps its defaults.
    // The kind that write_xml puts out for a radio is not read back; it stays as constructed.
    ProtocolStackMember::read_xml(element);
    if (element.has_attr(u"test-value"))
        value = element.get_attr_int4(u"test-value");
    if (element.has_attr(u"response-time"))
        response_time = element.get_attr_uint4(u"response-time");
    if (element.has_attr(u"packet-limit"))
        packet_limit = element.get_attr_uint4(u"packet-limit");
    if (element.has_attr(u"radio-role"))
        radio_role = element.get_attr_int4(u"radio-role");
}

void TestLayer::write_xml(Xml::Element& element)
{
    ProtocolStackMember::write_xml(element);
    element.set_attr_int4(value, u"test-value");
    // The facts an independent reading of the plan needs, when they differ
    // from a plain layer's.
    if (is_multipoint()) {
        element.set_attr_str(StrAsc(kind.c_str()), StrUni(u"kind"));
        element.set_attr_int4(radio_role, u"radio-role");
    }
    // Zero and no_value are the fields' defaults, so leaving them out still reads back the same
    // into a new plain layer.
    if (response_time != 0)
        element.set_attr_uint4(response_time, u"response-time");
    if (packet_limit != no_value)
        element.set_attr_uint4(packet_limit, u"packet-limit");
}

void TestActivity::read_xml(Xml::Element& element)
{
    interval = element.get_attr_uint4(u"interval");
}

void TestActivity::write_xml(Xml::Element& element)
{
    element.set_attr_uint4(interval, u"interval");
}

void TestActivity::format_description(std::ostream& out) const
{
    out << "Test activity to " << get_target()->get_name().c_str();
}

void TestActivity::describe_html(Html::Tag& container) const
{
    // The text is fixed and does not follow the interval field.
    container.add_tag(SharedPtr<Html::Tag>(new Html::Text("every minute")));
}

TestTraits pelgram_logger_traits(bool may_route)
{
    TestTraits traits;
    traits.pelgram = true;
    traits.may_route = may_route;
    return traits;
}

TestDevice::TestDevice(uint4 type_code, uint4 id, TestTraits traits) : DeviceBase(type_code, id), traits(traits) {}

// The returned pointer is the same stack that the device was given, so a test can go on working
// with it. Layers may be shared between ports, as pelgram_layer is.
SharedPtr<ProtocolStack> TestDevice::add_port(int4 type_id, int4 stack_id, const char* port_name,
                                              std::vector<SharedPtr<ProtocolStackMember>> layers, int4 preference,
                                              int4 connector)
{
    auto stack =
        SharedPtr<ProtocolStack>::make(type_id, stack_id, this, StrAsc(port_name), preference, connector, 60000, 60000);
    for (auto& member : layers)
        stack->add_member(member);
    add_stack(stack);
    return stack;
}

// Appends to out without clearing it, fixed ports first and then one stack for each on-demand
// type.
void TestDevice::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // Transient stacks are passed over even when they have room, because their types are offered
    // through make_stack below.
    for (const auto& stack : get_stacks())
        if (!stack->is_transient() && stack->has_room())
            out.push_back(stack);
    for (int4 type : on_demand_types)
        out.push_back(make_stack(type));
}

// Answers an empty pointer for a type that is not in on_demand_types. The stack is returned
// without being added to the device here.
SharedPtr<ProtocolStack> TestDevice::make_model_stack(int4 type_id, int4 stack_id)
{
    bool made_here = false;
    for (int4 type : on_demand_types)
        made_here = made_here || type == type_id;
    if (!made_here)
        return SharedPtr<ProtocolStack>();
    auto stack =
        SharedPtr<ProtocolStack>::make(type_id, stack_id, this, StrAsc(on_demand_name(type_id)), 60, 2, 60000, 60000);
    stack->add_member(layer(this, on_demand_kind(type_id), 1));
    // The same layer object that tops the fixed ports goes on top here, so a packet size set
    // through one port shows on the others.
    if (pelgram_layer)
        stack->add_member(pelgram_layer);
    stack->set_transient(true);
    return stack;
}

void TestDevice::mark_changed(bool changed, bool notify)
{
    // Counts only real changes with notices, but the base class is told of every call.
    if (changed && notify)
        ++marks;
    DeviceBase::mark_changed(changed, notify);
}

bool TestDevice::set_router(bool value)
{
    // Tested first because is_router is true for such a device whatever the stored role, so the
    // role cannot be changed.
    if (traits.always_routes)
        return false;
    if (!traits.may_route)
        return DeviceBase::set_router(value);
    // Only a change of role marks the device; setting the current role again still answers true.
    if (value != router) {
        router = value;
        mark_changed(true, true);
    }
    return true;
}

uint2 TestDevice::get_pelgram_address(const ProtocolStack* stack) const
{
    uint2 own = DeviceBase::get_pelgram_address(stack);
    if (!traits.port_addresses || stack == nullptr)
        return own;
    // With an own address of 10, port 1 answers 10 and port 3 answers 12. The sum is worked out as
    // int, hence the cast back to uint2.
    return uint2(own + stack->get_id() - 1);
}

// Finds the first TestLayer of kind "radio" and throws when there is none, as for a serial radio,
// whose radio is a RadioNetworkMember. The reference does not own the layer, so the device has to
// outlive its use.
TestLayer& radio_layer_of(DeviceBase& radio)
{
    for (const auto& stack : radio.get_stacks())
        for (const auto& member : stack->get_members())
            if (auto* layer = dynamic_cast<TestLayer*>(member.get()); layer != nullptr && layer->get_kind() == "radio")
                return *layer;
    throw std::invalid_argument("not a test radio");
}

SharedPtr<ActivityBase> TestDevice::create_activity(DeviceBase& target, uint4 kind)
{
    // Both conditions must hold: a device with the trait still answers an empty pointer for
    // another kind.
    if (!traits.makes_activities || kind != test_activity_kind)
        return SharedPtr<ActivityBase>();
    return SharedPtr<ActivityBase>(new TestActivity(this, &target));
}

void TestDevice::on_activity_added(ActivityBase& activity)
{
    activity_events.push_back("added " + std::to_string(activity.get_kind()));
}

void TestDevice::on_activity_removed(ActivityBase& activity)
{
    // Thrown before the event is recorded, so activity_events shows no removal that was refused.
    if (refuses_activity_removal)
        throw std::runtime_error("the device keeps its activity");
    activity_events.push_back("removed " + std::to_string(activity.get_kind()));
}

void TestDevice::write_properties(Xml::Element& element)
{
    DeviceBase::write_properties(element);
    // Tied to the type code and not to the encryption_key trait: the plain Pelgram logger has the
    // trait, but no key is added for it here.
    if (get_type_code() == secure_logger_type)
        element.set_attr_str(get_pelgram_encryption_key(), u"pelgram-encryption-key");
}

void TestDevice::read_properties(Xml::Element& element)
{
    DeviceBase::read_properties(element);
    // A snapshot without the attribute leaves the present key alone.
    if (get_type_code() == secure_logger_type && element.has_attr(u"pelgram-encryption-key")) {
        StrAsc key;
        element.get_attr_str(key, u"pelgram-encryption-key");
        set_pelgram_encryption_key(key);
    }
}

// Each case fills the traits before constructing the device, which keeps its own copy, so later
// changes to the local would have no effect. Layers need their owner's pointer and so come after
// the device. A type without a case, such as wsn_base_type, gives an empty pointer.
SharedPtr<TestDevice> make_test_device(uint4 type_code, uint4 id)
{
    TestTraits traits;
    switch (type_code) {
    case secure_logger_type: {
        traits.pelgram = true;
        traits.encryption_key = true;
        traits.security_codes = true;
        auto device = SharedPtr<TestDevice>::make(type_code, id, traits);
        // Set before add_port, whose layer list copies this pointer; in the other order the port
        // would receive an empty one.
        device->pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(device.get()));
        device->add_port(rs232_port, 1, "RS232", {layer(device.get(), "rs232", 1), device->pelgram_layer}, 40);
        return device;
    }
    case pelgram_logger_type:
    case activity_logger_type: {
        traits.pelgram = true;
        traits.encryption_key = true;
        traits.makes_activities = type_code == activity_logger_type;
        auto device = SharedPtr<TestDevice>::make(type_code, id, traits);
        device->pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(device.get()));
        device->add_port(rs232_port, 1, "RS232", {layer(device.get(), "rs232", 1), device->pelgram_layer}, 40);
        device->on_demand_types.push_back(sdc_port);
        device->add_todo_item(SharedPtr<TodoItemBase>(new TestTodoItem(device.get(), 0)));
        return device;
    }
    case routing_logger_type:
    case network_link_type:
    case server_computer_type: {
        traits.pelgram = true;
        // Code 1006 may route and gets only net ports on demand; 1007 and 1010 must route and get
        // SDC ports as well. Of the three, only 1010 gives its ports addresses of their own.
        traits.may_route = type_code == routing_logger_type;
        traits.always_routes = type_code != routing_logger_type;
        traits.port_addresses = type_code == server_computer_type;
        auto device = SharedPtr<TestDevice>::make(type_code, id, traits);
        device->pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(device.get()));
        device->add_port(rs232_port, 1, "RS232", {layer(device.get(), "rs232", 1), device->pelgram_layer}, 40);
        device->on_demand_types.push_back(net_port);
        if (type_code != routing_logger_type)
            device->on_demand_types.push_back(sdc_port);
        return device;
    }
    case radio_type:
    case dialled_modem_type: {
        traits.relays = true;
        traits.dialled = type_code == dialled_modem_type;
        auto device = SharedPtr<TestDevice>::make(type_code, id, traits);
        // The "pass" layer on top is what lets this port face a logger's port, where the Pelgram
        // layer sits at the same height.
        device->add_port(rs232_port, 1, "RS232", {layer(device.get(), "rs232", 1), layer(device.get(), "pass", 1)}, 40);
        if (type_code == radio_type) {
            // Held as a TestLayer because the role and limit setters are not part of the base
            // class.
            auto radio = SharedPtr<TestLayer>(new TestLayer(device.get(), "radio", no_value));
            // Two new radios both have role 0 and cannot reach each other; a test sets one to 1
            // through radio_layer_of.
            radio->set_radio_role(0);
            radio->set_packet_limit(test_radio_packet_limit);
            device->add_port(radio_port, 1, "Radio", {radio}, 30);
        } else {
            device->add_port(phone_port, 1, "Phone", {layer(device.get(), "phone", 1)}, 30);
        }
        return device;
    }
    case serial_logger_type:
    case usb_computer_type: {
        traits.pelgram = true;
        traits.may_route = type_code == serial_logger_type;
        traits.always_routes = type_code == usb_computer_type;
        auto device = SharedPtr<TestDevice>::make(type_code, id, traits);
        auto* owner = device.get();
        device->pelgram_layer = SharedPtr<ProtocolStackMember>(new TestPelgramMember(owner));
        // Takes ownership of the raw pointer and puts the shared Pelgram layer above it. Each call
        // needs a newly made layer, since a second shared pointer to the same object would delete
        // it twice.
        auto with_pelgram = [&](ProtocolStackMember* layer) {
            return std::vector<SharedPtr<ProtocolStackMember>>{SharedPtr<ProtocolStackMember>(layer),
                                                               device->pelgram_layer};
        };
        if (type_code == usb_computer_type) {
            device->add_port(usb_port, 1, "USB", with_pelgram(new UsbSerialStackMember(owner, 0, 1200, 115200, 115200, false, 0)), 35);
            device->on_demand_types.push_back(net_port);
            return device;
        }
        device->add_port(serial_rs232_port, 1, "RS232",
                         with_pelgram(new Rs232StackMember(owner, 0, 1200, 115200, 115200, true)), 40);
        device->add_port(rs485_port, 1, "RS485", with_pelgram(new Rs485StackMember(owner, 1200, 115200, 115200)), 45);
        device->add_port(usb_port, 1, "USB", with_pelgram(new UsbSerialStackMember(owner, 1, 1200, 115200, 115200, false, 0)), 35);
        device->add_port(qrio_port, 1, "QR I/O ME", with_pelgram(new QrioStackMember(owner, 0, 115200, 1200, 115200, true)), 50);
        device->add_port(radio_network_port, 1, "Radio", with_pelgram(new RadioNetworkMember(owner, test_radio_kind)), 30);
        return device;
    }
    case serial_radio_type:
    case qrio_modem_type: {
        traits.relays = true;
        auto device = SharedPtr<TestDevice>::make(type_code, id, traits);
        auto* owner = device.get();
        // Takes ownership likewise, but makes a separate "pass" layer for each port, with a join
        // limit of 1.
        auto under_pass = [&](ProtocolStackMember* member) {
            return std::vector<SharedPtr<ProtocolStackMember>>{SharedPtr<ProtocolStackMember>(member),
                                                               layer(owner, "pass", 1)};
        };
        if (type_code == qrio_modem_type) {
            device->add_port(qrio_port, 1, "QR I/O ME", under_pass(new QrioStackMember(owner, 1, 38400, 9600, 38400, false)), 50);
            device->add_port(phone_port, 1, "Phone", {layer(owner, "phone", 1)}, 30);
            return device;
        }
        device->add_port(serial_rs232_port, 1, "RS232", under_pass(new Rs232StackMember(owner, 2, 1200, 9600, 38400, false)), 40);
        device->add_port(rs485_port, 1, "RS485", under_pass(new Rs485StackMember(owner, 1200, 38400, 38400)), 45);
        auto* radio = new RadioNetworkMember(owner, test_radio_kind);
        // Built without under_pass because the "pass" layer over the radio takes up to 4095 joins.
        device->add_port(radio_network_port, 1, "Radio", {SharedPtr<ProtocolStackMember>(radio), layer(owner, "pass", 4095)}, 30);
        return device;
    }
    case relay_modem_type: {
        traits.relays = true;
        auto device = SharedPtr<TestDevice>::make(type_code, id, traits);
        device->add_port(rs232_port, 1, "RS232", {layer(device.get(), "rs232", 1), layer(device.get(), "pass", 1)}, 40);
        // No radio role is set, so this layer is not multipoint despite its kind: it pairs by kind
        // alone and can_reach is true for any partner.
        device->add_port(radio_port, 1, "Radio", {layer(device.get(), "radio", 4095)}, 30);
        device->add_todo_item(SharedPtr<TodoItemBase>(new TestTodoItem(device.get(), 0)));
        return device;
    }
    case block_device_type: {
        traits.bmp1 = true;
        traits.security_codes = true;
        auto device = SharedPtr<TestDevice>::make(type_code, id, traits);
        device->add_port(rs232_port, 1, "RS232", {layer(device.get(), "rs232", 1)}, 40);
        return device;
    }
    case peripheral_type: {
        auto device = SharedPtr<TestDevice>::make(type_code, id, traits);
        // A fixed port, matching layer by layer a logger's on-demand one: "sdc" faces "sdc" and
        // "pass" faces the Pelgram layer.
        device->add_port(sdc_port, 1, "SDC", {layer(device.get(), "sdc", 1), layer(device.get(), "pass", 1)}, 60);
        return device;
    }
    default:
        return SharedPtr<TestDevice>();
    }
}

SharedPtr<DeviceBase> TestCreator::create_device(uint4 id) const
{
    return make_test_device(get_type_code(), id);
}

void register_test_types()
{
    DeviceCreator::register_creator(std::make_unique<TestCreator>(pelgram_logger_type, "PL100"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(secure_logger_type, "SL150"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(relay_modem_type, "RM20"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(block_device_type, "BD5"));
    // The last argument makes the type peripheral only, so can_be_station answers false for it.
    DeviceCreator::register_creator(std::make_unique<TestCreator>(peripheral_type, "SP1", true));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(activity_logger_type, "AL200"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(routing_logger_type, "RL300"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(network_link_type, "NL10"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(radio_type, "RF24"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(dialled_modem_type, "PM9"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(server_computer_type, "SC1"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(serial_logger_type, "SL400"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(serial_radio_type, "SR9"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(usb_computer_type, "UC1"));
    DeviceCreator::register_creator(std::make_unique<TestCreator>(qrio_modem_type, "QM5"));
    register_wsn_test_types();
}

} // namespace Tev::Rezevud::Testing
