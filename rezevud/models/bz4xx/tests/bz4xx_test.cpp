// The BZ4xx interfaces over the fixture library's description of type 22:
// their ports, the summary by what is linked (RS-232 to a test logger, the
// radio to a test logger's radio of the BZ422's kind), the device's radio
// codes, the refusal of BZ4xx-to-BZ4xx Pelgram and the plan file.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/bz4xx/dev_bz4xx.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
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

// Gives an empty pointer when the device has no port of that type. link() asserts on that, while
// tests that dereference the result at once rely on the port being there.
SharedPtr<ProtocolStack> port_of(DeviceBase& device, int4 type)
{
    for (const auto& stack : device.get_stacks())
        if (stack->get_type_id() == type)
            return stack;
    return {};
}

class Bz4xxTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The types have to be registered before register_bz4xx_models() binds the family's maker
        // to them.
        register_device_types();
        register_bz4xx_models();
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    }
    // The library is set through a free function and not held by the fixture, so it is cleared
    // here to keep it from reaching the next test.
    void TearDown() override { set_summary_library({}); }

    // Puts each interface in a station of its own, so that links run between stations. The cast is
    // to a reference: a type code whose maker yields another class throws std::bad_cast instead of
    // returning null.
    DevBz4xx& add_interface(uint4 type, uint2 address = 21)
    {
        auto station = add_test_station(model, {type});
        // The counter is shared with add_logger(), so names stay unique over both kinds: a first
        // interface is Dam1 and a logger after it Logger2.
        station->set_name(("Dam" + std::to_string(++stations)).c_str());
        auto& device = dynamic_cast<DevBz4xx&>(*station->get_devices().at(0));
        device.set_pelgram_address(address);
        return device;
    }
    DeviceBase& add_logger(uint2 address = 2)
    {
        auto station = add_test_station(model, {serial_logger_type});
        station->set_name(("Logger" + std::to_string(++stations)).c_str());
        DeviceBase& logger = *station->get_devices().at(0);
        logger.set_pelgram_address(address);
        return logger;
    }
    // The null check comes first because the next line dereferences both ports. A failed ASSERT
    // leaves only this helper, so the calling test runs on without the link.
    void link(const SharedPtr<ProtocolStack>& a, const SharedPtr<ProtocolStack>& b)
    {
        ASSERT_TRUE(a && b);
        // Asked before add_link() so that a refusal is reported with the names of the two ports.
        ASSERT_TRUE(a->can_join(*b)) << a->get_name().c_str() << " - " << b->get_name().c_str();
        ASSERT_TRUE(model.add_link(a, b));
    }
    // Checks the summary's type and catalogue on each call, then returns its settings as text such
    // as 3[0]=21, where setting 3 holds the Pelgram address 21.
    static Lines summary(DevBz4xx& device)
    {
        const auto made = device.make_config_summary();
        EXPECT_EQ(made->get_device_type(), 22);
        EXPECT_EQ(made->get_major_version(), 0);
        return summary_lines(*made);
    }

    Tev::Testing::TestSecretKey key;
    Model model;
    int stations = 0;
};

TEST_F(Bz4xxTest, PortsByModelShareOnePelgramLayer)
{
    // The BZ410 is the one row without a radio: its kind is 0 and it lists a single port.
    const struct {
        uint4 type;
        std::vector<std::string> ports;
        int4 radio_kind;
    } rows[] = {{bz410_type_code, {"RS232"}, 0},
                {bz417_type_code, {"RS232", "Radio"}, 11},
                {bz422_type_code, {"RS232", "Radio"}, 12},
                {bz428_type_code, {"RS232", "Radio"}, 13}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        DevBz4xx& device = add_interface(row.type);
        std::vector<std::string> names;
        for (const auto& stack : device.get_stacks())
            names.push_back(stack->get_name().c_str());
        // Compares whole vectors, so the order of the ports counts too: RS232 has to come before
        // Radio.
        EXPECT_EQ(names, row.ports);
        EXPECT_EQ(bz4xx_radio_kind(row.type), row.radio_kind);
        EXPECT_EQ(device.get_todo_items().size(), 1u);
        EXPECT_TRUE(device.is_pelgram_device());
        EXPECT_FALSE(device.can_be_router());
        if (row.radio_kind == 0) {
            EXPECT_EQ(device.get_radio_member(), nullptr);
            continue;
        }
        ASSERT_NE(device.get_radio_member(), nullptr);
        EXPECT_EQ(device.get_radio_member()->get_radio_kind(), row.radio_kind);
        // Member 1 of each port is the Pelgram layer above the serial or radio layer. Comparing
        // addresses shows one shared object, which two equal layers would not pass.
        EXPECT_EQ(device.port(DevBz4xx::rs232_port)->get_members().at(1).get(),
                  device.port(DevBz4xx::radio_port)->get_members().at(1).get());
        std::vector<SharedPtr<ProtocolStack>> free;
        device.list_free_stacks(free);
        EXPECT_EQ(free.size(), 2u);
    }
    EXPECT_EQ(DeviceCreator::find(bz428_type_code).get_description().to_string(),
              "BZ428 Vibrating Wire Interface with 2.4 GHz Spread Spectrum Radio");
}

TEST_F(Bz4xxTest, SummaryFollowsTheLinks)
{
    // Nothing is linked here, so the address is the only setting in the summary.
    DevBz4xx& alone = add_interface(bz422_type_code, 21);
    EXPECT_EQ(summary(alone), (Lines{"3[0]=21"}));

    DevBz4xx& device = add_interface(bz422_type_code, 22);
    DeviceBase& wired = add_logger(2);
    DeviceBase& radio = add_logger(3);
    link(device.port(DevBz4xx::rs232_port), port_of(wired, serial_rs232_port));
    device.get_rs232_member().set_baud_rate(19200, false);
    // The radio values are set while the radio port is still free, to show that having values is
    // not enough to put them in the summary.
    RadioNetworkMember& member = *device.get_radio_member();
    member.set_hop_sequence(4, true, false);
    member.set_net_address(9, true, false);
    member.set_power_mode(2, true, false);
    member.set_retry_level(0, true, false);
    EXPECT_EQ(summary(device), (Lines{"3[0]=22", "13[0]=19200"})) << "radio not linked: no radio settings";
    std::vector<SharedPtr<ProtocolStack>> free;
    device.list_free_stacks(free);
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0]->get_name().to_string(), "Radio");

    link(device.port(DevBz4xx::radio_port), port_of(radio, radio_network_port));
    // The four values are set again after the link, so the expected lines do not depend on what
    // joining did to the earlier ones.
    member.set_hop_sequence(4, true, false);
    member.set_net_address(9, true, false);
    member.set_power_mode(2, true, false);
    member.set_retry_level(0, true, false);
    // The two fours have different sources: 8[0]=4 is the hop sequence as set, 10[0]=4 is power
    // mode 2 turned into the device's code 4. Setting 6 is the network address and 11 the retry
    // level.
    EXPECT_EQ(summary(device), (Lines{"3[0]=22", "13[0]=19200", "8[0]=4", "6[0]=9", "10[0]=4", "11[0]=0"}));
    // Mode 5 lies outside 0 to 2 and is written as code 0, the same as mode 0. Retry level 3
    // passes through unchanged.
    member.set_power_mode(5, true, false);
    member.set_retry_level(3, true, false);
    EXPECT_EQ(summary(device), (Lines{"3[0]=22", "13[0]=19200", "8[0]=4", "6[0]=9", "10[0]=0", "11[0]=3"}));
}

TEST_F(Bz4xxTest, RadioCodes)
{
    // Mode 3 is the telling row: 3 is a valid device code, the one for mode 1, but not a valid
    // mode, so it gives 0.
    const std::pair<int4, uint4> power[] = {{0, 0}, {1, 3}, {2, 4}, {3, 0}, {5, 0}, {-1, 0}};
    for (const auto& [mode, code] : power)
        EXPECT_EQ(bz4xx_power_code(mode), code) << mode;
    const std::pair<int4, uint4> retry[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& [level, code] : retry)
        EXPECT_EQ(bz4xx_retry_code(level), code) << level;
}

TEST_F(Bz4xxTest, TwoInterfacesNeverLinkByPelgram)
{
    DevBz4xx& first = add_interface(bz422_type_code, 21);
    DevBz4xx& second = add_interface(bz422_type_code, 22);
    DeviceBase& logger = add_logger();
    // Both radios are of the BZ422's kind, and the next line shows the same port accepting a
    // logger's radio, so the port is not closed to links in general.
    EXPECT_FALSE(first.port(DevBz4xx::radio_port)->can_join(*second.port(DevBz4xx::radio_port)));
    EXPECT_TRUE(first.port(DevBz4xx::radio_port)->can_join(*port_of(logger, radio_network_port)));
    // Asks the Pelgram layers directly, without the serial layers below them. The references stay
    // valid after the temporary port pointers are gone because the devices keep their ports.
    const auto& own = *first.port(DevBz4xx::rs232_port)->get_members().at(1);
    const auto& other = *second.port(DevBz4xx::rs232_port)->get_members().at(1);
    const auto& logger_pelgram = *port_of(logger, serial_rs232_port)->get_members().at(1);
    EXPECT_FALSE(own.is_compatible(other));
    EXPECT_TRUE(own.is_compatible(logger_pelgram));
}

TEST_F(Bz4xxTest, PlanRoundTrip)
{
    DevBz4xx& device = add_interface(bz422_type_code, 22);
    link(device.port(DevBz4xx::rs232_port), port_of(add_logger(2), serial_rs232_port));
    link(device.port(DevBz4xx::radio_port), port_of(add_logger(3), radio_network_port));
    device.get_radio_member()->set_hop_sequence(5, true, true);
    // An unlinked BZ410 adds the case of a device without a radio member to the plan.
    add_interface(bz410_type_code, 23);
    const std::string text = plan_text(model);
    PlanRead read = read_text(text);
    EXPECT_EQ(plan_text(*read.model), text);
}

} // namespace

namespace {

// A BZ422 plan written by Python's ElementTree apart from our writer
// (peers/make_peripheral_plans.py): its links, radio values and summary,
// and our text of it reading back as the same text.
TEST_F(Bz4xxTest, Bz422PlanFileReadsWithItsLinksAndRadioSettings)
{
    Tev::Testing::TempDir dir;
    // A failed script stops the test here with its error output, before the plan file is read.
    auto made = Tev::Testing::run_process(
        {Tev::Testing::python_program(), TEV_SOURCE_DIR "/rezevud/tests/peers/make_peripheral_plans.py", dir.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    PlanRead plan = read_text(Tev::Testing::read_file(dir / "bz422.xml"));
    // Stays null if the plan holds no such device, which the assertion after the loops catches
    // before the pointer is used.
    DevBz4xx* dam = nullptr;
    for (const auto& station : plan.model->get_stations())
        for (const auto& device : station->get_devices())
            if (auto* found = dynamic_cast<DevBz4xx*>(device.get()))
                dam = found;
    ASSERT_NE(dam, nullptr);
    EXPECT_EQ(dam->get_type_code(), bz422_type_code);
    // The address is taken from the device itself, so the first line only checks that summary and
    // device agree. The others are fixed numbers from the script's plan: code 4 stands for power
    // mode 2, and 3 is retry level 3.
    EXPECT_EQ(summary(*dam), (Lines{"3[0]=" + std::to_string(dam->get_pelgram_address()), "13[0]=19200", "8[0]=4",
                                    "6[0]=9", "10[0]=4", "11[0]=3"}));
    // Compares our text with our text read back, not with the script's file, so differences in
    // layout between the two writers do not matter.
    const std::string written = plan_text(*plan.model);
    EXPECT_EQ(plan_text(*read_text(written).model), written);
}

} // namespace
