// Plans of the serial, radio and wireless layers through the plan writer
// and reader: every layer's element is written and read back, and the links
// made again on reading leave the layers as they were.
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/model/radio_network_member.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/rs485_stack_member.h"
#include "rezevud/model/usb_serial_stack_member.h"
#include "rezevud/tests/support/layer_plan.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/wsn_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;

// The layers' values that a plan keeps, one line a value.
std::vector<std::string> layer_values(const Model& model)
{
    auto device = [&](std::size_t i) -> DeviceBase& { return layer_plan_device(model, i); };
    std::vector<std::string> lines;
    auto add = [&](const std::string& what, long long value) { lines.push_back(what + " " + std::to_string(value)); };
    add("A rs232", layer_on_port<Rs232StackMember>(device(0), serial_rs232_port).get_baud_rate());
    add("A rs232 optimal", layer_on_port<Rs232StackMember>(device(0), serial_rs232_port).get_optimal_baud_rate());
    add("R1 rs232", layer_on_port<Rs232StackMember>(device(2), serial_rs232_port).get_baud_rate());
    for (std::size_t i : {1, 2, 3}) {
        const auto& radio = layer_on_port<RadioNetworkMember>(device(i), radio_network_port);
        const std::string name = device(i).get_name().c_str();
        add(name + " hop", radio.get_hop_sequence());
        add(name + " net", radio.get_net_address());
        add(name + " power", radio.get_power_mode());
        add(name + " retry", radio.get_retry_level());
        add(name + " by user", radio.is_changed_by_user());
    }
    add("B bus", layer_on_port<Rs485StackMember>(device(1), rs485_port).get_bus_baud_rate());
    add("A usb", layer_on_port<UsbSerialStackMember>(device(0), usb_port).get_baud_rate());
    add("C usb", layer_on_port<UsbSerialStackMember>(device(4), usb_port).get_baud_rate());
    add("B me", layer_on_port<QrioStackMember>(device(1), qrio_port).get_me_baud_rate());
    add("Q me", layer_on_port<QrioStackMember>(device(5), qrio_port).get_me_baud_rate());
    for (std::size_t i : {6, 7, 8}) {
        const auto& wsn = layer_on_port<WsnSensorMember>(device(i), wsn_port);
        lines.push_back(std::string(device(i).get_name().c_str()) + " address " + wsn.get_base_address().c_str());
    }
    std::ostringstream list;
    layer_on_port<WsnSensorMember>(device(6), wsn_port).write_sensor_list(list);
    lines.push_back("W list " + list.str());
    return lines;
}

TEST(LayerPlan, EveryLayerWritesAndReadsBackThroughThePlan)
{
    Model made;
    build_layer_plan(made);
    const std::vector<std::string> expected = {
        "A rs232 9600",   "A rs232 optimal 115200", "R1 rs232 9600",
        "B hop 4",        "B net 2",                "B power 0",
        "B retry 3",      "B by user 1",            "R1 hop 4",
        "R1 net 2",       "R1 power 0",             "R1 retry 3",
        "R1 by user 1",   "R2 hop 4",               "R2 net 2",
        "R2 power 0",     "R2 retry 3",             "R2 by user 1",
        "B bus 38400",    "A usb 115200",           "C usb 115200",
        "B me 38400",     "Q me 38400",             "W address ABCDEF012345",
        "S1 address ABCDEF012345", "S2 address ABCDEF012345", "W list 0123456789AB S1 0",
    };
    EXPECT_EQ(layer_values(made), expected);

    const std::string text = plan_text(made);
    for (const char* element : {"<rs232 ", "optimal-baud-rate=\"115200\"", "<serial-usb ", "<qrio ",
                                "<RadioNetwork ", "changed-by-user=\"true\""})
        EXPECT_NE(text.find(element), std::string::npos) << element;
    PlanRead read = read_text(text);
    EXPECT_EQ(layer_values(*read.model), expected);
    EXPECT_EQ(plan_text(*read.model), text);
}

TEST(LayerPlan, AStoredLinkBetweenPortsOfDifferentKindsReadsWithoutHarm)
{
    // A damaged file may join any two stacks: the link reader does not ask
    // whether they fit. A's end of its RS-232 link (the first link stored)
    // is pointed at another of A's ports; the stored members are read by
    // that port's layers.
    struct DamageCase {
        int4 port;
        const char* error; // empty: the plan reads
    } cases[] = {
        // Its RS-485 layer reads nothing of its own and faces R1's RS-232
        // layer, which each side takes as no partner.
        {rs485_port, ""},
        // Its radio layer finds no radio element: a clear error.
        {radio_network_port, "Specified element does not exist: \"RadioNetwork\""},
    };
    Model made;
    build_layer_plan(made);
    const std::string text = plan_text(made);
    const std::string rs232_end = "type-id=\"" + std::to_string(serial_rs232_port) + "\"";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        std::string damaged = text;
        auto at = damaged.find(rs232_end);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, rs232_end.size(), "type-id=\"" + std::to_string(c.port) + "\"");
        try {
            PlanRead read = read_text(damaged);
            EXPECT_STREQ(c.error, "");
            read.model->notify_changed();
            EXPECT_EQ(layer_on_port<Rs232StackMember>(layer_plan_device(*read.model, 2), serial_rs232_port).get_partner(),
                      nullptr);
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_STRNE(c.error, "") << e.what();
        }
    }
}

} // namespace
