// The properties dialog's undo step through a plain command processor, over
// the plan's own owners (a station's notes, a logger's address).
#include "apps/plotwise/commands/set_properties.h"

#include "apps/plotwise/core/plotwise_texts.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/recording_client.h"
#include "rezevud/tests/support/test_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::StrUni;
namespace Xml = Tev::Xml;

// One owner's before and after, as the dialog makes them.
SharedPtr<Xml::Element> snapshot(PropertyOwnerBase& owner, const std::function<void(Xml::Element&)>& edit)
{
    auto element = SharedPtr<Xml::Element>::make(StrUni(u"properties"));
    auto before = element->add_child(SharedPtr<Xml::Element>::make(StrUni(u"before")));
    auto after = element->add_child(SharedPtr<Xml::Element>::make(StrUni(u"after")));
    owner.write_properties(*before);
    owner.write_properties(*after);
    edit(*after);
    return element;
}

long applied(const RecordingClient& client)
{
    return long(std::count(client.heard.begin(), client.heard.end(), "properties applied"));
}

struct SetPropertiesStep : ::testing::Test {
    void SetUp() override
    {
        Plotwise::register_texts();
        station = add_test_station(model, {pelgram_logger_type});
        model.add_client(&client, false, 10);
    }
    Model model;
    SharedPtr<Station> station;
    RecordingClient client;
};

TEST_F(SetPropertiesStep, DoUndoAndRedoEachTellThePlanOnce)
{
    DeviceBase& logger = device_at(*station, 0);
    const uint2 address = logger.get_pelgram_address();
    auto* command = new Command::SetProperties(&model);
    command->add_change(station.get(), snapshot(*station, [](Xml::Element& after) {
                     after.find_elem(u"notes")->set_cdata(StrUni(u"first\nsecond"));
                 }));
    command->add_change(&logger, snapshot(logger, [&](Xml::Element& after) {
                     after.set_attr_uint2(uint2(address + 5), u"pelgram-address");
                 }));
    EXPECT_EQ(command->size(), 2u);
    EXPECT_EQ(command->GetName(), wxString("Set Properties"));

    wxCommandProcessor processor;
    ASSERT_TRUE(processor.Submit(command, true));
    EXPECT_STREQ(station->get_notes().c_str(), "first\nsecond");
    EXPECT_EQ(logger.get_pelgram_address(), address + 5);
    EXPECT_EQ(applied(client), 1);

    ASSERT_TRUE(processor.Undo());
    EXPECT_STREQ(station->get_notes().c_str(), "");
    EXPECT_EQ(logger.get_pelgram_address(), address);
    EXPECT_EQ(applied(client), 2);

    ASSERT_TRUE(processor.Redo());
    EXPECT_EQ(logger.get_pelgram_address(), address + 5);
    EXPECT_EQ(applied(client), 3);
}

TEST_F(SetPropertiesStep, AStepThatFailsLeavesThePlanAsItWasAndKeepsTheOwnersText)
{
    DeviceBase& logger = device_at(*station, 0);
    const uint2 address = logger.get_pelgram_address();
    auto* command = new Command::SetProperties(&model);
    command->add_change(&logger, snapshot(logger, [&](Xml::Element& after) {
                     after.set_attr_uint2(uint2(address + 5), u"pelgram-address");
                 }));
    // A faulty snapshot: its owner's reader refuses it.
    command->add_change(&logger, snapshot(logger, [](Xml::Element& after) { after.remove_attr(u"pelgram-address"); }));
    auto failure = std::make_shared<StrAsc>();
    command->set_failure(failure);

    wxCommandProcessor processor;
    EXPECT_FALSE(processor.Submit(command, true));
    EXPECT_FALSE(failure->empty());
    EXPECT_EQ(logger.get_pelgram_address(), address) << "the first owner was put back";
    EXPECT_FALSE(processor.CanUndo()) << "a failed step is not kept";
}

} // namespace
