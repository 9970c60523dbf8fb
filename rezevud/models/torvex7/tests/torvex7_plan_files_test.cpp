// TORVEX 7 and TORVEX 12 plan files written by Python's ElementTree from
// the model's table (peers/make_torvex7_plans.py), apart from our writer:
// the ports of each variant against the script's lists, each variant bare,
// and both with a port of each kind linked, read with their links, packet
// sizes and summaries, and written again to a text that reads back the same.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/torvex7/dev_torvex7.h"
#include "rezevud/models/torvex7/tests/support/torvex7_partner.h"
#include "rezevud/models/torvex7/torvex7_models.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace T = Torvex7Port;
using Lines = std::vector<std::string>;

// TEV_SOURCE_DIR is a string literal joined to the path at compile time, so the script is found
// whatever directory the test runs in.
const fs::path torvex7_plan_script = TEV_SOURCE_DIR "/rezevud/tests/peers/make_torvex7_plans.py";

// Returns what follows "id[component]=" on the first line that starts with it: with "386[1]=12",
// id 386 and component 1 give "12". A setting present but empty gives "", which stays distinct
// from "(none)" for one that has no such line.
std::string torvex7_summary_value(const Tev::Tunevo::ConfigSummary& summary, uint2 id, uint4 component = 0)
{
    const std::string prefix = std::to_string(id) + "[" + std::to_string(component) + "]=";
    // The match must be at position 0, or id 86 would also find the line of 386.
    for (const std::string& line : summary_lines(summary))
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "(none)";
}

class Torvex7PlanFiles : public ::testing::Test {
protected:
    // Runs before each test, so each one registers the types again and gets a fresh set of files
    // in its own directory.
    void SetUp() override
    {
        register_device_types();
        register_torvex7_models();
        register_torvex7_partner();
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
        auto made =
            Tev::Testing::run_process({Tev::Testing::python_program(), torvex7_plan_script.string(), dir.str()});
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on to read
        // files the script did not write; its error output goes into the message.
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    // The library is set through a free function and would outlive the fixture, so an empty
    // pointer takes it away before the next test.
    void TearDown() override { set_summary_library({}); }

    PlanRead read(const std::string& name) { return read_text(Tev::Testing::read_file(dir / name)); }
    Lines lines_in(const std::string& name) { return Tev::Testing::lines_of(Tev::Testing::read_file(dir / name)); }
    // Searches the devices of each station and returns the first with that name. The reference
    // points into the plan's model, so the PlanRead must outlive it. A device of another class
    // throws std::bad_cast, and an unknown name throws with the name in the message.
    static DevTorvex7& device_named(const PlanRead& plan, const char* name)
    {
        for (const auto& station : plan.model->get_stations())
            for (const auto& device : station->get_devices())
                if (device->get_name() == Tev::StrAsc(name))
                    return dynamic_cast<DevTorvex7&>(*device);
        throw std::runtime_error(std::string("no device ") + name);
    }

    Tev::Testing::TestSecretKey key;
    Tev::Testing::TempDir dir;
};

TEST_F(Torvex7PlanFiles, EachVariantHasThePortsOfTheListAndReadsBare)
{
    for (uint4 code : {Torvex7Type::torvex7, Torvex7Type::torvex12}) {
        SCOPED_TRACE(code);
        SharedPtr<DeviceBase> made = DeviceCreator::make_device(code, 1);
        // The lists are compared whole, so a port that is missing, extra or out of order fails.
        // The type code picks the variant's file.
        EXPECT_EQ(port_lines(*made), lines_in("ports-" + std::to_string(code) + ".txt"));

        PlanRead plan = read("bare-" + std::to_string(code) + ".xml");
        auto& logger = dynamic_cast<DevTorvex7&>(*plan.model->get_stations().at(0)->get_devices().at(0));
        EXPECT_EQ(logger.get_type_code(), code);
        // Bare means that no stack of the logger has a join.
        EXPECT_TRUE(std::none_of(logger.get_stacks().begin(), logger.get_stacks().end(),
                                 [](const auto& stack) { return stack->get_join_count() > 0; }));
        const auto summary = logger.make_config_summary();
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->get_device_type(), code == Torvex7Type::torvex7 ? 76 : 94);
        // Setting 2 carries the station's name, which ends in the type code here, so reading the
        // other variant's file would show.
        EXPECT_EQ(torvex7_summary_value(*summary, 2), "Bare " + std::to_string(code));
        EXPECT_EQ(torvex7_summary_value(*summary, 386, 1), "12");
        expect_same_text_again(plan);
    }
}

TEST_F(Torvex7PlanFiles, EveryKindOfPortKeepsItsLinkAndGivesItsSettings)
{
    PlanRead plan = read("torvex7_linked.xml");
    for (const char* name : {"Main7", "Main12"}) {
        SCOPED_TRACE(name);
        // Both loggers are in the same plan, and each is held to the same link list and values;
        // only the summary's device type differs between them.
        DevTorvex7& main = device_named(plan, name);
        Lines linked;
        std::vector<std::pair<int4, int4>> ports;
        for (const auto& stack : main.get_stacks())
            if (stack->get_join_count() > 0)
                ports.emplace_back(stack->get_type_id(), stack->get_id());
        // Sorting by type and then id makes the comparison independent of the order in which the
        // device keeps its stacks.
        std::sort(ports.begin(), ports.end());
        for (auto [type, id] : ports)
            linked.push_back(std::to_string(type) + " " + std::to_string(id));
        EXPECT_EQ(linked, lines_in("torvex7_links.txt"));
        EXPECT_TRUE(main.ppp_link_in_use());
        EXPECT_TRUE(main.is_ip_in_use());
        // Two ports with different sizes show that each size went to its own port. Setting 49
        // below must then give COMC5's 300 and not the 500 of SDC7.
        EXPECT_EQ(main.port(T::sdc7)->get_max_packet_size(), 500u);
        EXPECT_EQ(main.port(T::comc5_rs485)->get_max_packet_size(), 300u);

        const auto summary = main.make_config_summary();
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->get_device_type(), main.get_type_code() == Torvex7Type::torvex7 ? 76 : 94);
        // 49, 100 and 154 are COMC5's packet size, rate and mode, where 3 stands for RS-485. 56
        // starts with 1 for PPP on the ME, 386 with 1 for a linked GOES port, 102 is the RS-232A
        // rate and 113 the RS-232B beacon interval.
        const std::pair<uint2, const char*> values[] = {
            {49, "300"}, {56, "1"}, {154, "3"}, {386, "1"}, {102, "115200"}, {113, "0"}, {100, "115200"},
        };
        for (auto [id, value] : values)
            EXPECT_EQ(torvex7_summary_value(*summary, id), value) << id;
        // 12 is the code for RS-232A but also what a bare logger writes, so it means a link only
        // together with the 1 in component 0 checked above.
        EXPECT_EQ(torvex7_summary_value(*summary, 386, 1), "12");
        EXPECT_EQ(torvex7_summary_value(*summary, 65, 0), "192.0.2.40") << "the Wi-Fi client's server";
        EXPECT_EQ(torvex7_summary_value(*summary, 65, 1), "6785");
    }
    // The modem needs a logger of its own, because setting 56 describes either a modem or PPP and
    // the main loggers use it for PPP. Code 8 goes with settings 98 and 142, the rate and mode of
    // COMC1.
    const auto modem = device_named(plan, "Modem7").make_config_summary();
    ASSERT_TRUE(modem);
    EXPECT_EQ(torvex7_summary_value(*modem, 56), "8");
    EXPECT_EQ(torvex7_summary_value(*modem, 98), "115200");
    EXPECT_EQ(torvex7_summary_value(*modem, 142), "0");
    expect_same_text_again(plan);
}

} // namespace
