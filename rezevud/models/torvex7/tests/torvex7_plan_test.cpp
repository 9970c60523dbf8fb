// TORVEX 7 and TORVEX 12 plans written and read back: both variants bare
// and with links on their serial, RS-485, GOES, PPP, modem and IP ports,
// packet sizes, GOES settings and the router flag keep their document; a
// link on a port the model lacks fails the read.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/goes_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"
#include "rezevud/models/torvex7/dev_torvex7.h"
#include "rezevud/models/torvex7/torvex7_models.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
namespace T = Torvex7Port;

// A box with a satellite transmitter and a GX8xx modem on RS-232, so that a
// logger's GOES settings and modem are in the plan.
constexpr uint4 torvex7_box_type = 1303;

// Stands at the far end of a logger's GOES and modem links. Each of its two ports is an RS-232
// line with one carrier on top.
class Torvex7Box : public DeviceBase {
public:
    Torvex7Box(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
    {
        // The order of the two calls matters: the test links to the box's stacks by position, GOES
        // at 0 and GX8xx at 1.
        add(1, "GOES",
            Tev::SharedPtr<ProtocolStackMember>(new GoesStackMember(this, GoesStackMember::goes_transmitter)));
        // The box takes the module's end of the modem link, the logger's port the other one.
        add(2, "GX8xx",
            Tev::SharedPtr<ProtocolStackMember>(new Gx800StackMember(this, Gx800StackMember::module_side, nullptr)));
    }
    bool is_pelgram_device() const override { return false; }
    // Stacks without room are left out, so they are not offered for a further link.
    void list_free_stacks(std::vector<Tev::SharedPtr<ProtocolStack>>& out) override
    {
        for (const auto& stack : get_stacks())
            if (stack->has_room())
                out.push_back(stack);
    }

private:
    // The port's type also serves as its id, which works because the box has one port of each
    // type.
    void add(int4 type, const char* name, const Tev::SharedPtr<ProtocolStackMember>& carrier)
    {
        Tev::SharedPtr<ProtocolStack> stack(new ProtocolStack(type, type, this, name, 50, 1, 60000, 60000));
        // The line goes in before the carrier, so it is member 0 and the carrier member 1, the
        // same places the logger's own stacks use.
        stack->add_member(
            Tev::SharedPtr<ProtocolStackMember>(new Rs232StackMember(this, 0, 1200, 115200, 115200, false)));
        stack->add_member(carrier);
        add_stack(stack);
    }
};

// Lets the framework make the box from its type code, which is needed both to add it to a plan and
// to read that plan back.
class Torvex7BoxCreator : public DeviceCreator {
public:
    Torvex7BoxCreator() : DeviceCreator(torvex7_box_type, "TORVEX7BOX") {}
    Tev::SharedPtr<DeviceBase> create_device(uint4 id) const override
    {
        return Tev::SharedPtr<DeviceBase>(new Torvex7Box(torvex7_box_type, id));
    }
    // The box is the sole device of its station in these tests, so it must be allowed to be one.
    bool can_be_station() const override { return true; }
    bool in_category(int4 category) const override { return category == 1; }
    Tev::StrAsc get_description() const override { return "TORVEX 7 box"; }
};

class Torvex7Plan : public ::testing::Test {
protected:
    // No summary library is set, since these tests write and read plans but make no summaries.
    void SetUp() override
    {
        register_device_types();
        register_torvex7_models();
        DeviceCreator::register_creator(std::make_unique<Torvex7BoxCreator>());
    }
    // Each logger gets a station of its own. The model holds its devices by pointer, so the
    // returned reference stays good while more stations are added; the test below keeps the
    // addresses of six.
    DevTorvex7& add_logger(uint4 type)
    {
        auto station = add_test_station(model, {type});
        return dynamic_cast<DevTorvex7&>(*station->get_devices().at(0));
    }
    DeviceBase& add_box()
    {
        auto station = add_test_station(model, {torvex7_box_type});
        return *station->get_devices().at(0);
    }

    // Declared before the model, so the key is made first and destroyed last.
    Tev::Testing::TestSecretKey key;
    Model model;
};

// Gives type and id of each stack with a join, sorted so that stack order does not matter. It does
// not tell which partner is at the other end; comparing the whole text covers that.
std::vector<std::pair<int4, int4>> torvex7_linked(const DeviceBase& device)
{
    std::vector<std::pair<int4, int4>> out;
    for (const auto& stack : device.get_stacks())
        if (stack->get_join_count() > 0)
            out.emplace_back(stack->get_type_id(), stack->get_id());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(Torvex7Plan, BareAndLinkedLoggersOfBothVariantsReadBackToTheSameDocument)
{
    for (uint4 variant : {Torvex7Type::torvex7, Torvex7Type::torvex12}) {
        SCOPED_TRACE(variant);
        // A new model for each variant keeps the text down to one station.
        Model bare;
        add_test_station(bare, {variant});
        const std::string text = plan_text(bare);
        EXPECT_EQ(plan_text(*read_text(text).model), text);
    }

    // Even places hold a TORVEX 7 and odd places a TORVEX 12, so most links below run between the
    // two variants.
    std::vector<DevTorvex7*> loggers;
    for (uint4 variant : {Torvex7Type::torvex7, Torvex7Type::torvex12, Torvex7Type::torvex7, Torvex7Type::torvex12,
                          Torvex7Type::torvex7, Torvex7Type::torvex12})
        loggers.push_back(&add_logger(variant));
    DevTorvex7& a = *loggers[0];
    DevTorvex7& b = *loggers[1];
    // One link between two stations, so each on a pair of its own.
    ASSERT_TRUE(model.add_link(a.port(T::comc5_rs485), b.port(T::comc5_rs485)));
    ASSERT_TRUE(model.add_link(a.port(T::ppp_comc3), loggers[2]->port(T::ppp_sdc8)));
    // A server port is there from the start, while a client stack is made on request. The stack
    // counts compared at the end show that the made stacks come back too.
    ASSERT_TRUE(model.add_link(a.port(T::ethernet_server), loggers[3]->make_stack(T::ethernet_client)));
    ASSERT_TRUE(model.add_link(b.port(T::wifi_server), loggers[4]->make_stack(T::wifi_client)));
    ASSERT_TRUE(model.add_link(b.port(T::sdc7), loggers[5]->port(T::sdc8)));
    // Each call of add_box adds another box, so the GOES transmitter and the modem are at separate
    // stations.
    ASSERT_TRUE(model.add_link(loggers[4]->port(T::goes_rs232b), add_box().get_stacks().at(0)));
    ASSERT_TRUE(model.add_link(loggers[5]->port(T::gx_comc7), add_box().get_stacks().at(1)));
    // The call reports whether the flag was taken; a refusal stops the test here and not at a
    // puzzling difference later.
    ASSERT_TRUE(a.set_router(true));
    b.port(T::comc5_rs485)->set_max_packet_size(300, true);
    // Two fields are set and the rest keep their defaults. Comparing the whole struct after the
    // read covers both kinds.
    GoesStackMember::Settings goes;
    goes.platform_id = "1A2B3C4D";
    goes.random_repeat_count = 5;
    dynamic_cast<GoesStackMember&>(loggers[4]->goes()).set_settings(goes);

    const std::string written = plan_text(model);
    PlanRead read = read_text(written);
    // Equal texts alone would also pass if the writer left a value out both times, so the checks
    // below look at the read model itself.
    EXPECT_EQ(plan_text(*read.model), written);
    // Devices are found again by id, which the plan must therefore keep, and not by their place.
    auto& back = dynamic_cast<DevTorvex7&>(*read.model->find_device(a.get_id()));
    EXPECT_TRUE(back.is_router());
    auto& back_b = dynamic_cast<DevTorvex7&>(*read.model->find_device(b.get_id()));
    EXPECT_EQ(back_b.port(T::comc5_rs485)->get_max_packet_size(), 300u);
    EXPECT_EQ(dynamic_cast<GoesStackMember&>(
                  dynamic_cast<DevTorvex7&>(*read.model->find_device(loggers[4]->get_id())).goes())
                  .get_settings(),
              goes);
    // Compares each logger with its original: same variant, same number of stacks and the same
    // linked ports.
    for (DevTorvex7* logger : loggers) {
        SCOPED_TRACE(logger->get_id());
        auto& again = dynamic_cast<DevTorvex7&>(*read.model->find_device(logger->get_id()));
        EXPECT_EQ(again.get_type_code(), logger->get_type_code());
        EXPECT_EQ(again.get_stacks().size(), logger->get_stacks().size());
        EXPECT_EQ(torvex7_linked(again), torvex7_linked(*logger));
    }
}

TEST_F(Torvex7Plan, ALinkOnAPortTheModelLacksFailsTheRead)
{
    DevTorvex7& a = add_logger(Torvex7Type::torvex7);
    DevTorvex7& b = add_logger(Torvex7Type::torvex7);
    ASSERT_TRUE(model.add_link(a.port(T::comc7_rs485), b.port(T::comc7_rs485)));
    std::string text = plan_text(model);
    // The same link stored on a port of type 37, which the model lacks.
    const std::string from = "id=\"14\" name=\"COMC7 RS-485\" type-id=\"14\"";
    const std::size_t at = text.find(from);
    // If the writer's form changes, the test stops here and prints the last 1500 characters of the
    // plan, instead of reading an unaltered plan.
    ASSERT_NE(at, std::string::npos) << text.substr(text.size() > 1500 ? text.size() - 1500 : 0);
    // Changes the first match alone; id and type-id change together, so they still agree with each
    // other.
    text.replace(at, from.size(), "id=\"37\" name=\"COMC7 RS-485\" type-id=\"37\"");
    try {
        read_text(text);
        // ADD_FAILURE records the failure without throwing, so the catch below does not swallow
        // it.
        ADD_FAILURE() << "a link on a port the TORVEX 7 lacks reads";
    } catch (const std::exception& error) {
        // The message must name the attribute, so a read that fails for some other reason does not
        // pass.
        EXPECT_NE(std::string(error.what()).find("type-id"), std::string::npos) << error.what();
    }
}

} // namespace
