// The analog radios' switch ids through the planner's own undo history: a
// deleted radio holds no id, and undoing its deletion gives its id back, or
// the next free one with a warning when another radio took it meanwhile.
#include "apps/plotwise/commands/delete_commands.h"
#include "apps/plotwise/commands/plan_command_processor.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/analogradio/analogradio_models.h"
#include "rezevud/models/analogradio/dev_jx620.h"
#include "rezevud/models/analogradio/dev_jx700.h"
#include "rezevud/models/analogradio/tests/support/radio_plan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;
using Tev::Rezevud::Testing::warning_lines;

uint4 switch_id_of(const DeviceBase& device)
{
    if (const auto* jx620 = dynamic_cast<const DevJx620*>(&device))
        return jx620->get_switch_id();
    return dynamic_cast<const DevJx700&>(device).get_switch_id();
}

void set_switch_id(DeviceBase& device, uint4 id)
{
    if (auto* jx620 = dynamic_cast<DevJx620*>(&device))
        jx620->set_switch_id(id);
    else
        dynamic_cast<DevJx700&>(device).set_switch_id(id);
}

struct RadioUndo : ::testing::Test {
    void SetUp() override
    {
        Plotwise::register_texts();
        register_analogradio_models();
    }

    // A station of its own holding the radio, placed as the planner places one.
    SharedPtr<DeviceBase> place(uint4 type, const char* station_name)
    {
        auto station = SharedPtr<Station>::make(model->new_id());
        station->set_name(station_name);
        model->add_station(station);
        SharedPtr<DeviceBase> radio = DeviceCreator::make_device(type, model->new_id());
        radio->set_name("Radio");
        station->add_device(radio);
        return radio;
    }

    SharedPtr<Station> station_of(const DeviceBase& device)
    {
        return model->find_station(device.get_station()->get_id());
    }

    wxCommand* deletion(bool whole_station, const DeviceBase& device)
    {
        if (whole_station)
            return new Command::DeleteStation(model, station_of(device));
        return new Command::DeleteDevice(station_of(device), device.get_id());
    }

    SharedPtr<Model> model = SharedPtr<Model>::make();
    Command::PlanCommandProcessor processor;
};

struct Case {
    uint4 type;
    bool whole_station;
    uint4 own_id;
    uint4 given_back;
};

const Case cases[] = {
    {DevJx620::jx620m, false, 1, 2},
    {DevJx620::jx620m, true, 1, 2},
    // The base tries 255 first and wraps to 1.
    {DevJx620::jx620b, false, 255, 1},
    {DevJx620::jx620b, true, 255, 1},
    {DevJx700::jx700m, false, 1, 2},
    {DevJx700::jx700m, true, 1, 2},
};

std::string name_of(const Case& c)
{
    return std::to_string(c.type) + (c.whole_station ? " with its station" : " alone");
}

TEST_F(RadioUndo, AnIdTakenMeanwhileIsReplacedByTheNextFreeOneWithAWarning)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(name_of(c));
        model = SharedPtr<Model>::make();
        SharedPtr<DeviceBase> radio = place(c.type, "Hill");
        ASSERT_EQ(switch_id_of(*radio), c.own_id);
        ASSERT_TRUE(processor.submit_checked(deletion(c.whole_station, *radio))) << processor.get_refusal().c_str();

        // Out of the plan, the radio holds no id: a new one is given it.
        SharedPtr<DeviceBase> other = place(c.type, "Ridge");
        EXPECT_EQ(switch_id_of(*other), c.own_id);

        radio->mark_changed(false, false);
        ASSERT_TRUE(processor.Undo());
        EXPECT_EQ(switch_id_of(*radio), c.given_back);
        EXPECT_EQ(switch_id_of(*other), c.own_id);
        EXPECT_NE(warning_lines(*radio).find("Switch id " + std::to_string(c.own_id) +
                                             " was given to another radio: this one now has " +
                                             std::to_string(c.given_back) + "\n"),
                  std::string::npos)
            << warning_lines(*radio);
        // The DIP switches are to be set again.
        EXPECT_TRUE(radio->is_changed());
        EXPECT_TRUE(warning_lines(*other).empty()) << warning_lines(*other);
    }
}

TEST_F(RadioUndo, AnIdStillFreeComesBackUnchangedAndSilently)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(name_of(c));
        model = SharedPtr<Model>::make();
        SharedPtr<DeviceBase> radio = place(c.type, "Hill");
        ASSERT_TRUE(processor.submit_checked(deletion(c.whole_station, *radio))) << processor.get_refusal().c_str();
        // A radio placed and taken out again while it was away.
        SharedPtr<DeviceBase> passing = place(c.type, "Ridge");
        model->remove_station(*passing->get_station());
        ASSERT_TRUE(processor.Undo());
        EXPECT_EQ(switch_id_of(*radio), c.own_id);
        EXPECT_TRUE(warning_lines(*radio).empty()) << warning_lines(*radio);

        // Redo takes it out again, and a second Undo still finds the id free.
        ASSERT_TRUE(processor.Redo());
        ASSERT_TRUE(processor.Undo());
        EXPECT_EQ(switch_id_of(*radio), c.own_id);
        EXPECT_TRUE(warning_lines(*radio).empty()) << warning_lines(*radio);
    }
}

TEST_F(RadioUndo, RadiosComingBackWithTheirStationKeepAnIdTheyShared)
{
    // A plan may hold two radios with one id (as it was loaded): the two
    // come back together, so neither took it from the other meanwhile.
    for (uint4 type : {DevJx620::jx620m, DevJx700::jx700m}) {
        SCOPED_TRACE(type);
        model = SharedPtr<Model>::make();
        SharedPtr<DeviceBase> first = place(type, "Hill");
        SharedPtr<DeviceBase> second = DeviceCreator::make_device(type, model->new_id());
        second->set_name("Spare");
        first->get_station()->add_device(second);
        set_switch_id(*first, 7);
        set_switch_id(*second, 7);
        ASSERT_TRUE(processor.submit_checked(deletion(true, *first))) << processor.get_refusal().c_str();
        ASSERT_TRUE(processor.Undo());
        EXPECT_EQ(switch_id_of(*first), 7u);
        EXPECT_EQ(switch_id_of(*second), 7u);
        EXPECT_TRUE(warning_lines(*first).empty()) << warning_lines(*first);
        EXPECT_TRUE(warning_lines(*second).empty()) << warning_lines(*second);
    }
}

} // namespace
