// The JX293 and JX294 in plans: their types, the stacks they offer as
// links come, their relay pairs and the legacy transmit power of the
// "jx293" child.
#include "rezevud/framework/device_types.h"
#include "rezevud/model/pelgram_network.h"
#include "rezevud/model/station.h"
#include "rezevud/models/repeaterradio/tests/support/jx293_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Tev::StrAsc;
namespace J = Jx293Stack;

const std::vector<std::string> wired = {"RS232", "SDC7", "SDC8", "QR I/O ME", "SDC10", "SDC11", "USB"};

std::vector<std::string> with(std::vector<std::string> list, const std::vector<std::string>& more)
{
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

TEST(Jx293Types, BothTypesAreRadiosMadeByTheModel)
{
    register_jx293_test_types();
    struct Case {
        uint4 code;
        const char* model;
        const char* description;
        const char* picture;
    };
    for (const Case c : {Case{17, "JX293", "JX293 1 Watt Spread Spectrum Radio", "jx293.png"},
                         Case{75, "JX294", "JX294 1 Watt Spread Spectrum Radio", "jx294.png"}}) {
        const DeviceCreator* creator = &DeviceCreator::find(c.code);
        EXPECT_EQ(creator->get_description(), StrAsc(c.description));
        EXPECT_EQ(creator->get_image_file_name(), StrAsc(c.picture));
        EXPECT_TRUE(creator->can_be_station());
        for (int4 category = 0; category < 14; ++category)
            EXPECT_EQ(creator->in_category(category), category == 2) << c.code << " " << category;
        SharedPtr<DeviceBase> device = DeviceCreator::make_device(c.code, 9);
        auto* radio = dynamic_cast<DevJx293*>(device.get());
        ASSERT_NE(radio, nullptr) << c.code;
        EXPECT_EQ(radio->get_model_name(), StrAsc(c.model));
        EXPECT_FALSE(radio->is_pelgram_device());
        EXPECT_EQ(radio->get_todo_items().size(), 1u);
    }
}

class Jx293Model : public ::testing::Test {
protected:
    Jx293Plan plan;
    DevJx293& radio = plan.add_radio("Hill", "Radio");
};

TEST_F(Jx293Model, PortsFollowTheTable)
{
    struct Row {
        int4 type;
        const char* name;
        int4 weight;
        int4 kind;
    };
    const Row rows[] = {{1, "RS232", 50, 1},         {2, "SDC7", 51, 2},          {3, "SDC8", 52, 2},
                        {4, "QR I/O ME", 100, 2},    {5, "Master Radio", 25, 10}, {6, "Slave/Repeater", 25, 10},
                        {7, "SDC10", 53, 2},         {8, "SDC11", 54, 2},         {9, "USB", 25, 16}};
    ASSERT_EQ(radio.get_stacks().size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        const ProtocolStack& stack = *radio.get_stacks()[i];
        EXPECT_EQ(stack.get_type_id(), rows[i].type);
        EXPECT_EQ(stack.get_id(), rows[i].type);
        EXPECT_EQ(stack.get_name(), StrAsc(rows[i].name));
        EXPECT_EQ(stack.get_link_preference(), rows[i].weight) << rows[i].name;
        EXPECT_EQ(stack.get_connector(), rows[i].kind) << rows[i].name;
        EXPECT_EQ(stack.get_members().size(), 2u);
        EXPECT_NE(radio.pelgram_layer(rows[i].type), nullptr);
    }
    // Every port has a Pelgram layer of its own.
    EXPECT_NE(radio.pelgram_layer(J::rs232), radio.pelgram_layer(J::usb));
    EXPECT_EQ(radio.link_layer(J::master), &radio.master_layer());
    EXPECT_EQ(radio.link_layer(J::slave), &radio.slave_layer());
}

TEST_F(Jx293Model, OffersFollowWhatIsLinked)
{
    struct Case {
        const char* what;
        std::vector<int4> wired_links;
        int4 radio_link;   // 0: none
        std::vector<std::string> offers;
    };
    const Case cases[] = {
        {"new", {}, 0, with(wired, {"Master Radio", "Slave/Repeater"})},
        {"RS-232", {J::rs232}, 0, {"Master Radio", "Slave/Repeater"}},
        {"SDC10", {J::sdc10}, 0, {"Master Radio", "Slave/Repeater"}},
        {"USB", {J::usb}, 0, {"Master Radio", "Slave/Repeater"}},
        {"master", {}, J::master, with(wired, {"Master Radio"})},
        {"slave", {}, J::slave, with(wired, {"Slave/Repeater"})},
        {"ME and slave", {J::me}, J::slave, {"Slave/Repeater"}},
    };
    for (const Case& c : cases) {
        Jx293Plan own;
        DevJx293& device = own.add_radio("Hill", "Radio");
        for (int4 type : c.wired_links)
            own.link_logger(device, type, own.add_logger("Far", 7));
        if (c.radio_link != 0) {
            DevJx293& peer = own.add_radio("Peer", "Peer");
            own.link(device, c.radio_link, peer, J::slave);
        }
        EXPECT_EQ(free_stack_names(device), c.offers) << c.what;
    }
}

TEST_F(Jx293Model, RoutesMayNotEnterAndLeaveThroughTheMasterPort)
{
    std::vector<std::pair<int4, int4>> refused;
    for (const auto& a : radio.get_stacks())
        for (const auto& b : radio.get_stacks())
            if (!radio.relays_between(*a, *b))
                refused.emplace_back(a->get_type_id(), b->get_type_id());
    EXPECT_EQ(refused, (std::vector<std::pair<int4, int4>>{{J::master, J::master}}));
}

// The Pelgram addresses the logger reaches, in the order found.
std::vector<uint2> neighbours_of(const WiredLogger& logger)
{
    std::vector<SharedPtr<PelgramLink>> links;
    logger.get_pelgram_neighbours(links, true);
    std::vector<uint2> out;
    for (const auto& link : links)
        out.push_back(link->last_device()->get_pelgram_address());
    return out;
}

TEST_F(Jx293Model, LoggersBehindSlavesTalkToTheMastersLoggerOnly)
{
    WiredLogger& base = plan.add_logger("Base", 2);
    plan.link_logger(radio, J::rs232, base);
    DevJx293& east = plan.add_radio("East", "East");
    DevJx293& west = plan.add_radio("West", "West", jx294_type_code);
    DevJx293& far = plan.add_radio("Far", "Far");
    WiredLogger& east_logger = plan.add_logger("East logger", 3);
    WiredLogger& west_logger = plan.add_logger("West logger", 4);
    WiredLogger& far_logger = plan.add_logger("Far logger", 5);
    plan.link_logger(east, J::sdc7, east_logger);
    plan.link_logger(west, J::usb, west_logger);
    plan.link_logger(far, J::me, far_logger);
    plan.link(radio, J::master, east, J::slave);
    plan.link(radio, J::master, west, J::slave);
    plan.link(west, J::slave, far, J::slave);
    EXPECT_EQ(neighbours_of(base), (std::vector<uint2>{3, 4, 5}));
    // Slaves hear the master only: through the master's port twice is no
    // route, and neither is a repeater to the slave behind it.
    EXPECT_EQ(neighbours_of(east_logger), (std::vector<uint2>{2}));
    EXPECT_EQ(neighbours_of(west_logger), (std::vector<uint2>{2}));
    EXPECT_EQ(neighbours_of(far_logger), (std::vector<uint2>{2}));
}

TEST_F(Jx293Model, TheLegacyTransmitPowerReachesBothRadiosAndIsNotWrittenBack)
{
    DevJx293& peer = plan.add_radio("Peer", "Peer");
    plan.link(radio, J::master, peer, J::slave);
    // An older plan: the radio layers' elements carry no power of their own.
    std::string text = plan_text(plan.model);
    const std::string layer_power = "network-id=\"0\" transmit-power=\"10\"";
    ASSERT_NE(text.find(layer_power), std::string::npos) << text;
    text.replace(text.find(layer_power), layer_power.size(), "network-id=\"0\"");
    const std::string child = "<jx293 />";
    ASSERT_NE(text.find(child), std::string::npos) << text;
    struct Case {
        const char* what;
        const char* child;
        int4 power;
        bool warned;
    };
    const Case cases[] = {
        {"power 5", "<jx293 transmit-power=\"5\" />", 5, false},
        {"no power", "<jx293 />", 10, false},
        {"no child", "", 10, false},
        {"power 11", "<jx293 transmit-power=\"11\" />", 10, true},
        {"unreadable", "<jx293 transmit-power=\"five\" />", 10, true},
    };
    for (const Case& c : cases) {
        std::string changed = text;
        changed.replace(changed.find(child), child.size(), c.child);
        PlanRead read = read_text(changed);
        for (const auto& station : read.model->get_stations())
            for (const auto& device : station->get_devices()) {
                if (device->get_name() != StrAsc("Radio"))
                    continue;
                auto& loaded = dynamic_cast<DevJx293&>(*device);
                EXPECT_EQ(loaded.master_layer().get_transmit_power(), c.power) << c.what;
                EXPECT_EQ(loaded.slave_layer().get_transmit_power(), c.power) << c.what;
                EXPECT_EQ(loaded.get_warnings().size(), c.warned ? 1u : 0u) << c.what;
                if (c.warned) {
                    EXPECT_NE(std::string(loaded.get_warnings()[0]->c_str()).find("transmit-power"),
                              std::string::npos)
                        << c.what;
                }
            }
        EXPECT_NE(plan_text(*read.model).find(child), std::string::npos) << c.what;
        EXPECT_EQ(plan_text(*read.model).find("<jx293 transmit-power"), std::string::npos) << c.what;
    }
}

} // namespace
