// The DX370 display over the shipped library's description of type 13: its
// one port, the summary unlinked, linked with an address of its
// own, and linked with address 0 (the nearest Pelgram device's), no to-do
// item, and the plan file.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/dx370/dev_dx370.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Lines = std::vector<std::string>;

// Each test gets its own model, but the summary library is shared state outside the fixture: SetUp
// installs it and TearDown clears it, so no test inherits another's library.
class Dx370Test : public ::testing::Test {
public:
    void SetUp() override
    {
        // The types come first, then the DX370 is bound to them; add_display needs both before it
        // can make a display.
        register_device_types();
        register_dx370_models();
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    }
    void TearDown() override { set_summary_library({}); }

    DevDx370& add_display(uint2 address)
    {
        auto station = add_test_station(model, {dx370_type_code});
        station->set_name(("Panel" + std::to_string(++stations)).c_str());
        // The cast to a reference throws std::bad_cast if type 13 was made as another class. The
        // reference outlives the local station pointer because the model holds the station.
        auto& display = dynamic_cast<DevDx370&>(*station->get_devices().at(0));
        display.set_pelgram_address(address);
        return display;
    }
    // A test logger linked to the display's RS-232 port.
    DeviceBase& link_logger(DevDx370& display, uint2 address)
    {
        auto station = add_test_station(model, {serial_logger_type});
        station->set_name(("Logger" + std::to_string(++stations)).c_str());
        DeviceBase& logger = *station->get_devices().at(0);
        logger.set_pelgram_address(address);
        // Only the logger's RS-232 port is linked. A logger without one would come back unlinked
        // and raise no failure here.
        for (const auto& stack : logger.get_stacks())
            if (stack->get_type_id() == serial_rs232_port) {
                // Asked before linking, because the display's single port has no room once the
                // link exists.
                EXPECT_TRUE(display.get_rs232_stack()->can_join(*stack));
                EXPECT_TRUE(model.add_link(display.get_rs232_stack(), stack));
            }
        return logger;
    }
    static Lines summary(DevDx370& display)
    {
        const auto made = display.make_config_summary();
        EXPECT_EQ(made->get_device_type(), 13);
        EXPECT_EQ(made->get_major_version(), 1);
        return summary_lines(*made);
    }

    // Declared before the model, so it is constructed first and destroyed last.
    Tev::Testing::TestSecretKey key;
    Model model;
    // Displays and loggers share one counter, so station names in a model never repeat: a display
    // and then its logger are "Panel1" and "Logger2".
    int stations = 0;
};

TEST_F(Dx370Test, OnePortAtNinetySixHundredAndNoTodoItem)
{
    DevDx370& display = add_display(5);
    // ASSERT rather than EXPECT, since the next line indexes the first port.
    ASSERT_EQ(display.get_stacks().size(), 1u);
    EXPECT_EQ(display.get_stacks()[0]->get_name().to_string(), "RS232");
    EXPECT_EQ(display.get_rs232_member().get_baud_rate(), 9600u);
    EXPECT_TRUE(display.get_todo_items().empty());
    EXPECT_TRUE(display.is_pelgram_device());
    EXPECT_FALSE(display.can_be_router());
    std::vector<SharedPtr<ProtocolStack>> free;
    display.list_free_stacks(free);
    EXPECT_EQ(free.size(), 1u);
    link_logger(display, 7);
    // Emptied first, so that the second listing shows only what that call adds.
    free.clear();
    display.list_free_stacks(free);
    EXPECT_TRUE(free.empty());
    EXPECT_EQ(display.get_rs232_member().get_baud_rate(), 9600u);
}

TEST_F(Dx370Test, SummaryByLinkAndAddress)
{
    DevDx370& unlinked = add_display(5);
    // Without a link there is no line for setting 3 at all, rather than one with 0.
    EXPECT_EQ(summary(unlinked), (Lines{"2[0]=5"}));
    DevDx370& own = add_display(5);
    link_logger(own, 7);
    // The display's own 5 wins over the linked logger's 7.
    EXPECT_EQ(summary(own), (Lines{"2[0]=5", "3[0]=5"}));
    DevDx370& borrowed = add_display(0);
    link_logger(borrowed, 7);
    // Setting 2 keeps the display's 0 while setting 3 takes the logger's 7.
    EXPECT_EQ(summary(borrowed), (Lines{"2[0]=0", "3[0]=7"})) << "the datalogger's address";
}

TEST_F(Dx370Test, SummaryWithoutTheDescriptionFails)
{
    Tev::Testing::TempDir dir;
    // The type matches, but the only catalogue has major version 7, so the summary fails on the
    // version and not on an unknown device type.
    dir.write("lib/jx250.dd", "<device-description model-no='JX250' device-type='13'><setting-catalog major-version='7'>"
                              "<setting id='2' name='A'><uint2 name='A'/></setting></setting-catalog></device-description>");
    // Replaces the library that SetUp installed; TearDown clears this one in the same way.
    set_summary_library(
        SharedPtr<Tev::Tunevo::LibraryManager>(new Tev::Tunevo::LibraryManager((dir / "lib").string().c_str())));
    DevDx370& display = add_display(5);
    try {
        // Must throw std::invalid_argument: a normal return reaches ADD_FAILURE, and another
        // exception type escapes the handler and fails the test.
        display.make_config_summary();
        ADD_FAILURE() << "a summary of a type 13 without catalogue 1";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("device type 13 version 1: Unsupported major version"), std::string::npos)
            << e.what();
    }
}

TEST_F(Dx370Test, PlanRoundTrip)
{
    DevDx370& display = add_display(0);
    link_logger(display, 7);
    // Write, read and write again: a value lost in reading shows as a difference between the two
    // texts.
    const std::string text = plan_text(model);
    PlanRead read = read_text(text);
    EXPECT_EQ(plan_text(*read.model), text);
}

} // namespace

namespace {

// A DX370 plan written by Python's ElementTree apart from our writer
// (peers/make_peripheral_plans.py): the display with address 0 takes the
// logger's, and our text of it reads back as the same text.
TEST_F(Dx370Test, PlanFileOfADisplayWithoutAnAddress)
{
    Tev::Testing::TempDir dir;
    auto made = Tev::Testing::run_process(
        {Tev::Testing::python_program(), TEV_SOURCE_DIR "/rezevud/tests/peers/make_peripheral_plans.py", dir.str()});
    // Without a successful run there is no plan to read, so the test stops here and shows the
    // script's error output.
    ASSERT_EQ(made.exit_code, 0) << made.err;
    PlanRead plan = read_text(Tev::Testing::read_file(dir / "dx370.xml"));
    DevDx370* panel = nullptr;
    // The search depends on neither the order of the stations nor that of their devices.
    for (const auto& station : plan.model->get_stations())
        for (const auto& device : station->get_devices())
            if (auto* found = dynamic_cast<DevDx370*>(device.get()))
                panel = found;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->get_todo_items().empty());
    EXPECT_EQ(summary(*panel), (Lines{"2[0]=0", "3[0]=7"}));
    // Compared with our own first text, not with the script's file, because two writers may format
    // the same plan differently.
    const std::string written = plan_text(*plan.model);
    EXPECT_EQ(plan_text(*read_text(written).model), written);
}

} // namespace
