/*
 * Checks how stacks, devices, stations and the registry of device types keep their state. Test
 * layers record what they were joined with, so a test can read the effect of a join from the layer
 * itself. Single stacks and devices are built directly where that is enough; tests about links,
 * ids and client notices go through a Model with stations, which makes the links and passes on the
 * news. The registry is shared by the whole program, so a test that looks up a type first
 * registers the test types, directly or through a helper that needs them.
 */
#include "rezevud/framework/device_creator.h"
#include "rezevud/rezevud_strings.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/recording_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace Xml = Tev::Xml;
using DeviceLines = std::vector<std::string>;

// Adds layers in the order of the kinds and, if asked, hands out raw pointers to them. Those
// pointers own nothing: they are good while the stack, or a copy of its member list, still holds
// the layers. The device is held by plain pointer too and must outlive the stack.
SharedPtr<ProtocolStack> stack_of(TestDevice& device, std::vector<const char*> kinds, std::vector<TestLayer*>* layers = nullptr)
{
    auto stack = SharedPtr<ProtocolStack>::make(9, 1, &device, StrAsc("Test"), 50, 1, 60000, 60000);
    for (const char* kind : kinds) {
        auto* layer = new TestLayer(&device, kind, 1);
        // The stack takes ownership of the layer here; the raw pointer stays usable because the
        // stack keeps its share.
        stack->add_member(SharedPtr<ProtocolStackMember>(layer));
        if (layers != nullptr)
            layers->push_back(layer);
    }
    return stack;
}

TEST(ProtocolStacks, LayersPairFromTheTop)
{
    auto device = make_test_device(peripheral_type, 1);
    std::vector<TestLayer*> tall_layers;
    std::vector<TestLayer*> short_layers;
    // Two layers meet one: the last layers are both pelgram and find each other, which leaves
    // rs232 without a partner and recorded as "none".
    auto tall = stack_of(*device, {"rs232", "pelgram"}, &tall_layers);
    auto low = stack_of(*device, {"pelgram"}, &short_layers);
    auto empty = stack_of(*device, {});
    EXPECT_TRUE(tall->can_join(*low));
    EXPECT_TRUE(low->can_join(*tall));
    // A stack without layers has nothing to pair, and the answer must be the same whichever side
    // is asked.
    EXPECT_FALSE(empty->can_join(*low));
    EXPECT_FALSE(low->can_join(*empty));

    tall->join(*low);
    EXPECT_EQ(tall_layers[0]->joined, (DeviceLines{"none"}));
    EXPECT_EQ(tall_layers[1]->joined, (DeviceLines{"pelgram"}));
    // A join records the partner on the side it is called on, so the other side needs its own
    // call. That second call does not raise the first stack's count, which stays at 1.
    low->join(*tall);
    EXPECT_EQ(short_layers[0]->joined, (DeviceLines{"pelgram"}));
    EXPECT_EQ(tall->get_join_count(), 1);

    // Unjoin at 0 stays at 0.
    empty->unjoin(*low);
    EXPECT_EQ(empty->get_join_count(), 0);
}

TEST(ProtocolStacks, LayersStayInOrderPastTheRoomInsideTheStackAndACopyOwnsItsOwn)
{
    // The first two layers live inside the stack; more move the list to
    // the heap. A copy of the list taken before or after must not share
    // the stack's room.
    auto device = make_test_device(peripheral_type, 1);
    // Each count is then raised by one. Counts 1 and 2 start inside the stack's room, and 2 is the
    // case where the added layer forces the move to the heap while an earlier copy exists; 3 and 5
    // start on the heap.
    for (std::size_t count : {1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(count);
        std::vector<const char*> kinds(count, "rs232");
        std::vector<TestLayer*> layers;
        auto stack = stack_of(*device, kinds, &layers);
        // Taken before the next layer is added, so it must keep its old size: for a count of 2 the
        // stack goes on to 3 layers and the copy stays at 2.
        ProtocolStack::members_type copy = stack->get_members();
        stack->add_member(SharedPtr<ProtocolStackMember>(new TestLayer(device.get(), "pelgram", 1)));
        ASSERT_EQ(stack->get_members().size(), count + 1);
        ASSERT_EQ(copy.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(stack->get_members()[i].get(), layers[i]);
            EXPECT_EQ(copy[i].get(), layers[i]);
        }
        copy.clear();
        EXPECT_EQ(stack->get_members()[0].get(), layers[0]) << "clearing the copy leaves the stack's layers";
        // Taken when the stack's room may be free again: it outlives the
        // stack (the sanitizer build sees a list left in the stack's room).
        ProtocolStack::members_type kept = stack->get_members();
        // Drops the test's hold on the stack. From here the layers live through the kept list, so
        // the comparison with the saved pointers is still meaningful.
        stack.clear();
        ASSERT_EQ(kept.size(), count + 1);
        EXPECT_EQ(kept[0].get(), layers[0]);
    }
}

TEST(ProtocolStacks, AggregateQueries)
{
    auto device = make_test_device(peripheral_type, 1);
    std::vector<TestLayer*> layers;
    auto stack = stack_of(*device, {"a", "b"}, &layers);
    // Neither layer has an interval yet, and the flag decides how that is told: 0 with true,
    // no_value with false.
    EXPECT_EQ(stack->get_beacon_interval(true), 0u);
    EXPECT_EQ(stack->get_beacon_interval(false), no_value);
    EXPECT_EQ(stack->get_verify_interval(true), 0u);

    struct VerifyCase {
        uint4 layer_value;
        // The limit is 65535000 and is itself allowed. One more, 65535001, is reported as
        // 65534000, which is below the limit and not equal to it.
        uint4 reported;
    } verify_cases[] = {{65535001, 65534000}, {65535000, 65535000}, {1000, 1000}};
    for (const auto& c : verify_cases) {
        SCOPED_TRACE(c.layer_value);
        layers[1]->set_verify(c.layer_value);
        EXPECT_EQ(stack->get_verify_interval(false), c.reported);
    }
    layers[0]->set_beacon(5000);
    layers[1]->set_beacon(7000);
    // Of 5000 and 7000 the stack reports 5000, yet of the response times 30 and 20 it reports 30,
    // so neither "the smallest" nor "the largest" would serve for both queries.
    EXPECT_EQ(stack->get_beacon_interval(false), 5000u);
    layers[0]->set_response_time(30);
    layers[1]->set_response_time(20);
    EXPECT_EQ(stack->get_response_time(), 30u);
    layers[1]->set_packet_limit(512);
    // The limit was set on the second layer alone, so the first layer's lack of one must not hide
    // it.
    EXPECT_EQ(stack->get_packet_size_limit(), 512u);
    // The base keeps no maximum packet size; the test layers keep one.
    stack->set_max_packet_size(300, false);
    EXPECT_EQ(stack->get_max_packet_size(), 300u);
    EXPECT_FALSE(stack->can_reach(*stack));

    // The attachment id of a new stack is -1 and is not written.
    Xml::Element element{StrUni(u"stack1")};
    stack->write_xml(element);
    EXPECT_FALSE(element.has_attr(u"attachment-id"));
    // Reading an element without the attribute must keep -1 and not turn it into 0, which would
    // look like a real id.
    stack->read_xml(element);
    EXPECT_EQ(stack->get_attachment_id(false), -1);
}

TEST(ProtocolStacks, ActivityIntervalChangesMarkTheDevice)
{
    auto device = make_test_device(relay_modem_type, 1);
    // A new device counts as changed, so the mark is cleared first; otherwise the check after the
    // second interval would pass whatever the setter did.
    device->mark_changed(false, false);
    device->get_todo_items()[0]->set_done(true);
    auto& stack = *device->get_stacks()[0];
    stack.set_activity_interval(60000);
    EXPECT_FALSE(device->is_changed() && device->get_todo_items()[0]->is_done() == false);
    EXPECT_TRUE(device->get_todo_items()[0]->is_done());
    // A new interval both marks the device as changed and takes back the "done" of its item, since
    // work done with the old setting no longer holds.
    stack.set_activity_interval(1000);
    EXPECT_TRUE(device->is_changed());
    EXPECT_FALSE(device->get_todo_items()[0]->is_done());
}

TEST(DeviceStacks, MakeStackReusesRoomThenMakesTheNextId)
{
    auto one = make_test_device(pelgram_logger_type, 1);
    auto two = make_test_device(pelgram_logger_type, 2);
    auto first = one->make_stack(sdc_port);
    // The logger starts with one stack of its own, so the first one made on demand gets the next
    // id, 2.
    EXPECT_EQ(first->get_id(), 2);
    // A stack that has joined nothing still has room, so asking again returns the same object and
    // not a copy.
    EXPECT_EQ(one->make_stack(sdc_port).get(), first.get());
    // The join uses up the room of the first stack, so the next request must make a stack, with id
    // 3.
    first->join(*two->make_stack(sdc_port));
    auto second = one->make_stack(sdc_port);
    EXPECT_EQ(second->get_id(), 3);
    EXPECT_THROW(one->make_stack(77), std::invalid_argument);
    EXPECT_THROW(one->find_or_make_stack(77, 1), std::invalid_argument);
    // Here the caller chooses the id, and it need not follow the ids in use: 9 comes straight
    // after 3.
    EXPECT_EQ(one->find_or_make_stack(sdc_port, 9)->get_id(), 9);
}

TEST(DeviceStacks, LastJoinOfAnOnDemandStackRemovesIt)
{
    Model model;
    auto a = add_test_station(model, {pelgram_logger_type});
    auto b = add_test_station(model, {pelgram_logger_type});
    TestDevice& da = device_at(*a, 0);
    TestDevice& db = device_at(*b, 0);
    // This link uses the stacks that the devices came with. They belong to the devices, so
    // removing the link must leave them in place, one each.
    auto fixed = model.add_link(da.get_stacks()[0], db.get_stacks()[0]);
    EXPECT_EQ(da.get_stack_links().size(), 1u);
    model.remove_link(*fixed);
    EXPECT_EQ(da.get_stacks().size(), 1u);
    EXPECT_TRUE(da.get_stack_links().empty());
    // These stacks were made just for the link. The count goes from 1 to 2, and removing the link
    // takes it back to 1 on both ends, not just on the end that was asked.
    auto demand = model.add_link(da.make_stack(sdc_port), db.make_stack(sdc_port));
    EXPECT_EQ(da.get_stacks().size(), 2u);
    model.remove_link(*demand);
    EXPECT_EQ(da.get_stacks().size(), 1u);
    EXPECT_EQ(db.get_stacks().size(), 1u);
}

TEST(DeviceStacks, LinkCheckAndPropertyOwners)
{
    auto device = make_test_device(peripheral_type, 1);
    std::vector<TestLayer*> mine;
    auto own = stack_of(*device, {"rs232", "pelgram"}, &mine);
    auto partner = stack_of(*device, {"rs232"});
    EXPECT_FALSE(device->needs_link_check(*own, *partner));
    // One conflicting layer is enough for the device to ask for the check; the same pair of stacks
    // needed none a moment before.
    mine[1]->set_conflicting(true);
    EXPECT_TRUE(device->needs_link_check(*own, *partner));
    Tev::Html::Empty warnings;
    device->check_link(warnings, *own, *partner);
    std::ostringstream html;
    warnings.format_children(html);
    // The partner has one layer to the two on this side, so rs232 is named against rs232 and
    // pelgram is reported as facing none.
    EXPECT_NE(html.str().find("rs232 faces rs232"), std::string::npos);
    EXPECT_NE(html.str().find("pelgram faces none"), std::string::npos);

    // No properties and no joins: no owners.
    EXPECT_EQ(device->count_property_owners(), 0u);
    // Two things make a layer an owner here: it has properties, and its stack is joined. The
    // second layer has no properties set and must stay out of the list.
    mine[0]->set_properties(true);
    // The stack was built straight from its class and not by make_stack, yet after the join its
    // layer is found among the device's owners.
    own->join(*partner);
    std::vector<PropertyOwnerBase*> owners;
    device->get_property_owners(owners);
    EXPECT_EQ(owners, (std::vector<PropertyOwnerBase*>{mine[0]}));
    EXPECT_EQ(device->count_property_owners(), 1u);
}

TEST(Devices, NewDeviceState)
{
    auto device = make_test_device(block_device_type, 5);
    // A new device counts as changed before anything is set on it, while its addresses, codes,
    // name and key start out zero or empty.
    EXPECT_TRUE(device->is_changed());
    EXPECT_EQ(device->get_pelgram_address(), 0u);
    EXPECT_EQ(device->get_bmp1_address(), 0u);
    EXPECT_EQ(device->get_security_code(1) + device->get_security_code(2) + device->get_security_code(3), 0);
    EXPECT_TRUE(device->get_name().empty());
    EXPECT_TRUE(device->get_pelgram_encryption_key().empty());
    // The element exists from the start, without children, so callers can use it without a test
    // for null.
    EXPECT_FALSE(device->get_app_info()->has_children());
    EXPECT_EQ(std::string(device->get_app_info()->get_name().to_utf8().c_str()), "app-info");
}

TEST(Devices, ReadingAddsMissingChildrenAndKeepsAbsentValues)
{
    register_test_types();
    auto device = make_test_device(block_device_type, 5);
    // These values are set before the read and are missing from the element, so they must come
    // through unchanged; a read that reset absent values would give 0.
    device->set_bmp1_address(44);
    device->set_security_codes(1, 2, 3);
    Xml::Element element{StrUni(u"device")};
    element.set_attr_str("Box", u"name");
    device->read_xml(element);
    EXPECT_EQ(device->get_bmp1_address(), 44u);
    EXPECT_EQ(device->get_security_code(2), 2u);
    // Reading writes to the element too: children that it lacks are added to it, so the caller's
    // element is complete afterwards.
    EXPECT_TRUE(element.find_child(StrUni(u"app-info")) != element.end());
    EXPECT_TRUE(element.find_child(StrUni(u"todo-items")) != element.end());
    // The device and the element share one child object. A change to the app-info made through
    // either is seen by the other.
    EXPECT_EQ(device->get_app_info().get(), element.find_elem(StrUni(u"app-info")).get());
    // The state now equals what was read, so the read clears the mark that a new device starts
    // with.
    EXPECT_FALSE(device->is_changed());
}

TEST(Devices, TodoItemsByIdentifier)
{
    auto device = make_test_device(relay_modem_type, 5);
    // The device type brings an item of id 0 already; this second one with the same id forces the
    // matching to go by order as well as by id.
    device->add_todo_item(SharedPtr<TodoItemBase>(new TestTodoItem(device.get(), 0)));
    Xml::Element element{StrUni(u"device")};
    auto items = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"todo-items")));
    auto first = items->add_child(SharedPtr<Xml::Element>::make(StrUni(u"item")));
    first->set_attr_int4(0, u"id");
    first->set_attr_int8(100, u"completed-date");
    auto second = items->add_child(SharedPtr<Xml::Element>::make(StrUni(u"anything")));
    second->set_attr_int4(0, u"id");
    second->set_attr_int8(200, u"completed-date");
    auto stray = items->add_child(SharedPtr<Xml::Element>::make(StrUni(u"item")));
    stray->set_attr_int4(7, u"id");
    device->read_xml(element);
    // Two items of id 0 take the elements of id 0 in order, whatever an
    // element's name; id 7 matches none.
    EXPECT_EQ(device->get_todo_items()[0]->get_completed().get_count(), 100);
    EXPECT_EQ(device->get_todo_items()[1]->get_completed().get_count(), 200);
    // A third element of id 0 finds no item left for it.
    auto third = items->add_child(SharedPtr<Xml::Element>::make(StrUni(u"item")));
    third->set_attr_int4(0, u"id");
    third->set_attr_int8(300, u"completed-date");
    // A second read starts the matching afresh, so the two items take 100 and 200 again and the
    // third element, 300, is left over.
    device->read_xml(element);
    EXPECT_EQ(device->get_todo_items()[0]->get_completed().get_count(), 100);
    EXPECT_EQ(device->get_todo_items()[1]->get_completed().get_count(), 200);
}

TEST(Devices, RenamesAndAddressesAndTodoNotices)
{
    Model model;
    auto station = add_test_station(model, {pelgram_logger_type});
    TestDevice& device = device_at(*station, 0);
    RecordingClient client;
    // From here the client writes each notice it gets into its list, so the comparisons below also
    // fail on a notice too many.
    model.add_client(&client, false, 4294967295u);
    std::string ids = std::to_string(station->get_id()) + "/" + std::to_string(device.get_id());
    std::string todo = "todo changed " + std::to_string(device.get_id());

    device.get_todo_items()[0]->set_done(true);
    EXPECT_EQ(client.heard, (DeviceLines{todo}));
    client.heard.clear();
    // Setting a done item to done changes nothing, so nobody may be told.
    device.get_todo_items()[0]->set_done(true);
    EXPECT_TRUE(client.heard.empty());

    device.set_name("Logger");
    device.set_name("Logger");
    device.set_name("logger");
    // Three calls give two notices. The repeated name is silent, while "logger" differs from
    // "Logger" in case and counts as a rename. Each notice carries the old name, which is empty
    // the first time.
    EXPECT_EQ(client.heard, (DeviceLines{"device renamed " + ids + " from ", "device renamed " + ids + " from Logger"}));
    // A new name does not undo finished work, unlike the new address below.
    EXPECT_TRUE(device.get_todo_items()[0]->is_done());

    client.heard.clear();
    device.set_pelgram_address(77);
    // The new address makes the item due again, and the client hears of that change once.
    EXPECT_EQ(client.heard, (DeviceLines{todo}));
    EXPECT_FALSE(device.get_todo_items()[0]->is_done());
    // The client is destroyed before the model, as it was declared later, so it must be taken off
    // the list before the model could call it again.
    model.remove_client(&client);
}

TEST(Devices, DoneItemDescribesItsDate)
{
    auto device = make_test_device(relay_modem_type, 5);
    auto& item = *device->get_todo_items()[0];
    Tev::Html::Empty due;
    // An item that is still due adds nothing at all to the container, not even an empty element.
    item.describe(due, false);
    std::ostringstream none;
    due.format_children(none);
    EXPECT_EQ(none.str(), "");
    item.set_done(true);
    Tev::Html::Empty done;
    item.describe(done, false);
    std::ostringstream text;
    done.format_children(text);
    EXPECT_NE(text.str().find("Completed on "), std::string::npos);
}

class OtherCreator : public DeviceCreator {
public:
    OtherCreator() : DeviceCreator(pelgram_logger_type, "Second") {}
    // Makes nothing, so if this creator ever replaced the registered one, the make_device call in
    // the test would come back empty.
    SharedPtr<DeviceBase> create_device(uint4) const override { return SharedPtr<DeviceBase>(); }
    bool in_category(int4) const override { return false; }
    StrAsc get_description() const override { return "second"; }
};

TEST(DeviceRegistry, FirstRegistrationWinsAndUnknownCodes)
{
    register_test_types();
    // The type code is taken already, so the answer is false and the first creator must go on
    // giving both the model name and the devices.
    EXPECT_FALSE(DeviceCreator::register_creator(std::make_unique<OtherCreator>()));
    EXPECT_EQ(std::string(DeviceCreator::find(pelgram_logger_type).get_model_name().c_str()), "PL100");
    EXPECT_TRUE(DeviceCreator::make_device(pelgram_logger_type, 3));
    try {
        // The two lookups treat an unknown code differently: find throws, while make_device
        // returns an empty pointer that the caller has to test.
        DeviceCreator::find(4242);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Invalid device ID");
    }
    EXPECT_FALSE(DeviceCreator::make_device(4242, 3));
    // A device can be built with an unregistered code; the failure comes later, when its model
    // name is looked up in the registry.
    auto unknown = SharedPtr<TestDevice>::make(4242, 1, TestTraits{});
    EXPECT_THROW(unknown->get_model_name(), std::invalid_argument);
}

TEST(DeviceRegistry, ToolIdentifiersAndCategories)
{
    // Tool identifiers map to type codes by taking off 6025, so 6026 is type 1 and 6146 is type
    // 121. The rows test both edges and the first value outside each.
    struct ToolCase {
        uint4 tool;
        bool device;
    } tools[] = {{6025, false}, {6026, true}, {6146, true}, {6147, false}};
    for (const auto& c : tools) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(DeviceCreator::is_device_tool(c.tool), c.device);
    }
    EXPECT_EQ(DeviceCreator::type_of_tool(6026), 1u);
    EXPECT_EQ(DeviceCreator::type_of_tool(6146), 121u);

    // The names are copied into std::string so that the comparison goes by their text; the
    // expected list also fixes the order and the gap at 6.
    std::vector<std::pair<int4, std::string>> names;
    for (const auto& [code, name] : DeviceCreator::categories())
        names.emplace_back(code, name.c_str());
    EXPECT_EQ(names, (std::vector<std::pair<int4, std::string>>{
                         {1, "Dataloggers"}, {2, "Radios"}, {3, "Phone Modems"}, {4, "Peripherals"},
                         {5, "Applications"}, {7, "Wireless Sensors"}, {8, "Vibrating Wire"},
                         {9, "Weather Stations"}, {10, "Network"}, {11, "Sensors"}, {12, "Cellular"}}));
}

TEST(Stations, PeripheralCheckAndLinking)
{
    Model model;
    auto a = add_test_station(model, {pelgram_logger_type});
    auto b = add_test_station(model, {pelgram_logger_type});
    EXPECT_TRUE(a->can_add_peripheral(peripheral_type));
    EXPECT_FALSE(a->can_add_peripheral(4242));
    EXPECT_TRUE(a->can_link_to(*b));
    model.add_link(device_at(*a, 0).get_stacks()[0], device_at(*b, 0).get_stacks()[0]);
    // One link between the two stations is enough to refuse another, though either device could
    // still make a further stack.
    EXPECT_FALSE(a->can_link_to(*b));
    // This device belongs to no station, which is what makes the link below impossible.
    auto lone = make_test_device(peripheral_type, 99);
    EXPECT_THROW(a->add_link(device_at(*a, 0).make_stack(sdc_port), lone->get_stacks()[0]), std::invalid_argument);
    // The logger's second stack was made as an argument before the call could throw, so it
    // remains; the refusal undoes nothing there, but it must leave the other end unjoined.
    EXPECT_EQ(device_at(*a, 0).get_stacks().size(), 2u);
    EXPECT_EQ(lone->get_stacks()[0]->get_join_count(), 0);
}

} // namespace
