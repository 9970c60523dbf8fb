// The device base's answers that models override (files sent to the device,
// warnings, default activities, routes), called as the model, the agents and
// the pages call them: through a DeviceBase of a test model, and of a model
// that overrides each; a station's lookup of a device by id; the picture of
// a stack's link end.
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_pictures.h"
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/route_plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace Html = Tev::Html;

// A model that answers every one of those operations its own way.
class AnsweringModel : public TestDevice {
public:
    // The device carries the same type code as the plain one it is compared with, so a different
    // answer comes from an override and not from another device type.
    explicit AnsweringModel(uint4 id) : TestDevice(pelgram_logger_type, id, pelgram_logger_traits(false)) {}

    // Equal numbers give true, so the row's call with 3 and 3 tells this answer from the base's
    // false.
    bool spare_query(uint4 first, uint4 second) const override { return first == second; }
    void make_default_activities(std::vector<SharedPtr<ActivityBase>>& out, DeviceBase& target) override
    {
        // The new activity runs from this device to the target and belongs to the caller's list,
        // so the row can check its target and then let it go with the list.
        out.push_back(SharedPtr<ActivityBase>(new TestActivity(this, &target)));
    }
    // Adds a text instead of emptying the list, so a device that already holds "one" and "two"
    // ends with three texts where the base ends with none.
    void reset_warnings() override { add_warning("reset"); }
    bool validate_file_name(const StrAsc& file_name, StrAsc& message) const override
    {
        // A search backwards from position 0 can match only at the very start, so this is a prefix
        // test: "CPU:prog.cr1" gives 0 and passes, "USR:prog.cr1" gives npos and is refused.
        if (std::string(file_name.c_str()).rfind("CPU:", 0) == 0)
            return true;
        // The message is written only on refusal; an accepted name leaves the caller's text as it
        // was, which the rows see as "left over".
        message = "The name must start with CPU:";
        return false;
    }
    StrAsc get_file_name_help() const override { return "<p>name</p>"; }
    StrAsc get_file_count_help() const override { return "<p>count</p>"; }
    // Each output may be null and is then skipped, so a caller can ask for just the parts it
    // wants. The answer is true for any target.
    bool get_route_to(StrAsc* port_name, uint2* address, uint2* neighbour_address,
                      const DeviceBase& target) const override
    {
        (void)target;
        if (port_name != nullptr)
            *port_name = "COM9";
        if (address != nullptr)
            *address = 77;
        if (neighbour_address != nullptr)
            *neighbour_address = 5;
        return true;
    }
};

// One operation asked through the base, its answer as a line.
struct AskRow {
    const char* what;
    // Takes the device as a DeviceBase, so the row exercises virtual dispatch as the callers in
    // the framework do, not the overriding class directly.
    std::function<std::string(DeviceBase& device, DeviceBase& partner)> ask;
    const char* base_answer;
    const char* model_answer;
};

std::string yes_no(bool value)
{
    return value ? "true" : "false";
}

// The answer to a file name and the message, which starts as "left over".
std::function<std::string(DeviceBase&, DeviceBase&)> validation_of(const char* file_name)
{
    // The lambda keeps the pointer, not a copy of the characters, so the name must outlive the
    // row. Both uses pass string literals, which do.
    return [file_name](DeviceBase& d, DeviceBase&) {
        // Starting from a known text shows whether the call wrote to it: the base empties it and
        // gives "false []", while an accepted name leaves "true [left over]".
        StrAsc message = "left over";
        bool ok = d.validate_file_name(file_name, message);
        return yes_no(ok) + " [" + message.c_str() + "]";
    };
}

// Each row flattens its answer to one line of text, so a single loop can compare operations whose
// results have quite different types.
std::vector<AskRow> ask_rows()
{
    return {
        {"spare_query", [](DeviceBase& d, DeviceBase&) { return yes_no(d.spare_query(3, 3)); }, "false", "true"},
        {"make_default_activities",
         [](DeviceBase& d, DeviceBase& partner) {
             std::vector<SharedPtr<ActivityBase>> out;
             // The list starts empty and the count leads the line, so the base's "0" and the
             // model's "1 to partner" show both how many activities were added and whom they aim
             // at.
             d.make_default_activities(out, partner);
             std::string line = std::to_string(out.size());
             for (const auto& activity : out)
                 line += activity->get_target() == &partner ? " to partner" : " elsewhere";
             return line;
         },
         "0", "1 to partner"},
        {"reset_warnings",
         [](DeviceBase& d, DeviceBase&) {
             // Two texts go in first, since a reset on an empty list could not show whether
             // anything was removed.
             d.add_warning("one");
             d.add_warning("two");
             d.reset_warnings();
             std::string line;
             for (const StrAsc* text : d.get_warnings())
                 line += std::string(text->c_str()) + ";";
             return line;
         },
         "", "one;two;reset;"},
        {"validate_file_name of a name", validation_of("CPU:prog.cr1"), "false []", "true [left over]"},
        {"validate_file_name of another", validation_of("USR:prog.cr1"), "false []",
         "false [The name must start with CPU:]"},
        {"get_file_name_help", [](DeviceBase& d, DeviceBase&) { return std::string(d.get_file_name_help().c_str()); },
         "", "<p>name</p>"},
        {"get_file_count_help", [](DeviceBase& d, DeviceBase&) { return std::string(d.get_file_count_help().c_str()); },
         "", "<p>count</p>"},
        {"get_route_to without a plan",
         [](DeviceBase& d, DeviceBase& partner) {
             // The three outputs start with values that no route gives, so "false untouched 1 2"
             // proves that the base writes nothing when it finds no route.
             StrAsc port = "untouched";
             uint2 address = 1;
             uint2 neighbour = 2;
             bool found = d.get_route_to(&port, &address, &neighbour, partner);
             return yes_no(found) + " " + port.c_str() + " " + std::to_string(address) + " " +
                    std::to_string(neighbour);
         },
         "false untouched 1 2", "true COM9 77 5"},
    };
}

TEST(DeviceDefaults, TheBaseAnswersAndAModelsOverrideIsWhatRuns)
{
    register_test_types();
    SharedPtr<TestDevice> partner = make_test_device(pelgram_logger_type, 2);
    for (const AskRow& row : ask_rows()) {
        SCOPED_TRACE(row.what);
        // Both devices are made anew for each row because the rows change them: after the
        // reset_warnings row the model still holds its three texts.
        SharedPtr<TestDevice> base_device = make_test_device(pelgram_logger_type, 1);
        AnsweringModel model(3);
        DeviceBase& as_base = *base_device;
        DeviceBase& as_model = model;
        EXPECT_EQ(row.ask(as_base, *partner), row.base_answer);
        EXPECT_EQ(row.ask(as_model, *partner), row.model_answer);
    }
}

TEST(DeviceDefaults, ResetWarningsEmptiesSharedAndOwnTextsAlike)
{
    SharedPtr<TestDevice> device = make_test_device(pelgram_logger_type, 1);
    // The table is held by a shared pointer to const texts, and the device is told which entries
    // apply by their indices, here 0 and 1. With the text of its own added next, the reset has
    // both kinds to remove.
    auto table = std::make_shared<const std::vector<StrAsc>>(std::vector<StrAsc>{"a", "b"});
    device->add_shared_warnings(table, {0, 1});
    device->add_warning("own");
    device->reset_warnings();
    EXPECT_TRUE(device->get_warnings().empty());
    // The text equals entry 0 of the shared table. A leftover text would make the count larger,
    // and a leftover memory of "a" as already present could make it 0.
    device->add_warning("a");
    EXPECT_EQ(device->get_warnings().size(), 1u) << "nothing of the old texts is remembered";
}

// The data activities write their instructions from the source's route, so a
// model that knows its route otherwise is asked, not the base.
TEST(DeviceDefaults, TheActivitiesHintTakesTheSourcesOwnRoute)
{
    RoutePlan plan;
    // This device has no part in the plan and no link, so COM9, 77 and 5 can reach the hint only
    // through its override.
    AnsweringModel source(900);
    ActOneWayData activity(&source, plan.server);
    Html::Empty container;
    activity.describe_html(container);
    std::ostringstream html;
    container.format_children(html);
    // Port, neighbour and address appear in that order, the neighbour 5 written as -5. The angle
    // brackets are expected as entities because the hint is formatted as HTML.
    EXPECT_NE(html.str().find("SendData(COM9, -5, 77, &lt;TableName&gt;)"), std::string::npos) << html.str();

    // The base still answers from the plan's route.
    StrAsc port;
    // Both numbers start at 0, so the 4094 and 2 expected below must have been written by the
    // call.
    uint2 address = 0;
    uint2 neighbour = 0;
    ASSERT_TRUE(plan.logger->get_route_to(&port, &address, &neighbour, *plan.server));
    EXPECT_EQ(std::string(port.c_str()), "COMSDC7");
    EXPECT_EQ(address, 4094u);
    EXPECT_EQ(neighbour, 2u);
}

TEST(Stations, FindDeviceCopySharesTheDeviceOrNamesTheBadId)
{
    register_test_types();
    Model model;
    SharedPtr<Station> station = add_test_station(model, {pelgram_logger_type, peripheral_type});
    // A raw pointer is enough here: the copy taken next holds a share of the device, so the
    // pointer stays valid after the station has let go of it.
    DeviceBase* second = station->get_devices()[1].get();
    SharedPtr<DeviceBase> copy = station->find_device_copy(second->get_id());
    EXPECT_EQ(copy.get(), second);
    // Removing takes away the station's share alone; the copy is now what keeps the device alive.
    station->remove_device(*second);
    EXPECT_EQ(copy->get_id(), second->get_id()) << "the copy keeps the device alive after it left";

    struct Row {
        const char* what;
        uint4 id;
    } rows[] = {
        {"a removed device", copy->get_id()},
        {"the station's own id", station->get_id()},
        {"no such id", 4000000000u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        try {
            station->find_device_copy(row.id);
            // FAIL returns from the test and throws nothing, so the catch below cannot swallow it;
            // the remaining rows are then not run.
            FAIL() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid device id");
        }
    }
}

// A model whose ports of kind 7 draw the picture of kind 3.
class OwnConnectors : public TestDevice {
public:
    explicit OwnConnectors(uint4 id) : TestDevice(peripheral_type, id, TestTraits()) {}
    Tev::Pictures::Picture make_connector_image(int4 kind) const override
    {
        // The qualified call goes to the base's version; without it the override would call itself
        // without end. Kind 7 becomes 3 and other kinds pass through.
        return TestDevice::make_connector_image(kind == 7 ? 3 : kind);
    }
};

TEST(ProtocolStacks, TheConnectorImageIsTheDevicesPictureOfTheStacksKind)
{
    register_test_types();
    register_host_test_types();
    // Every port of every test model, whatever its layers.
    uint4 ports = 0;
    // The loop runs over consecutive type codes, so each code between the two ends must be
    // registered. An unregistered one gives an empty pointer and stops the test at the assertion
    // below.
    for (uint4 type = pelgram_logger_type; type <= host_link_type; ++type) {
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(type, 1);
        ASSERT_TRUE(device) << type;
        for (const auto& stack : device->get_stacks()) {
            SCOPED_TRACE(std::to_string(type) + " " + stack->get_name().c_str());
            const Tev::Pictures::Picture expected = device->make_connector_image(stack->get_connector());
            EXPECT_TRUE(stack->get_connector_image().same_pixels(expected));
            EXPECT_TRUE(stack->get_connector_image().is_valid());
            ++ports;
        }
    }
    // Guards against a loop that finds no stacks and so passes without having compared anything.
    EXPECT_GT(ports, 20u);

    OwnConnectors device(1);
    // The kinds cover both edges of the range 1 to 18, a value beyond each edge, and kind 7, which
    // the device redirects.
    for (int4 kind : {-1, 0, 1, 3, 7, 18, 19}) {
        SCOPED_TRACE(kind);
        ProtocolStack stack(1, 1, &device, "Port", 50, kind, 60000, 60000);
        // Kind 7 is expected to look like kind 3. Kinds -1, 0 and 19 have no picture, so an empty
        // one is expected, and two empty pictures must compare as the same.
        const Tev::Pictures::Picture expected =
            has_stack_picture(kind == 7 ? 3 : kind) ? get_stack_image(kind == 7 ? 3 : kind) : Tev::Pictures::Picture();
        EXPECT_TRUE(stack.get_connector_image().same_pixels(expected));
        EXPECT_EQ(stack.get_connector_image().is_valid(), kind >= 1 && kind <= 18);
    }
    // The picture comes from the device, so a null device has to be handled before the call
    // instead of being dereferenced.
    ProtocolStack orphan(1, 1, nullptr, "Port", 50, 1, 60000, 60000);
    EXPECT_FALSE(orphan.get_connector_image().is_valid()) << "a stack without a device has no picture";
}

} // namespace
