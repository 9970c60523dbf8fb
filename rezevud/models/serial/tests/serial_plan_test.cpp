// The serial models through the plan file: each model with its ports
// linked reads back with the same offers, rates, warnings and summary; a
// hand-written LF330 plan with two protocols loads with its warning; a
// layer number that does not read fails the read naming it.
#include "rezevud/model/plan_xml.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/model/station.h"
#include "rezevud/models/serial/dev_bq250.h"
#include "rezevud/models/serial/dev_lf330.h"
#include "rezevud/models/serial/dev_lf350.h"
#include "rezevud/models/serial/dev_short_haul.h"
#include "rezevud/models/serial/dev_ub760.h"
#include "rezevud/models/serial/serial_ports.h"
#include "rezevud/models/serial/tests/support/serial_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Names = std::vector<std::string>;
using Tev::SharedPtr;
using Tev::StrAsc;

DeviceBase* find_device(const Model& model, const char* station_name)
{
    for (const auto& station : model.get_stations())
        if (station->get_name() == StrAsc(station_name))
            return station->get_devices().front().get();
    return nullptr;
}

// What a reader can tell of a device: its offers, its ports' rates and
// link counts, its warnings and, for the configured models, its summary.
struct Seen {
    Names offers;
    Names ports;
    Names warnings;
    Names summary;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << ::testing::PrintToString(seen.offers) << " " << ::testing::PrintToString(seen.ports) << " "
         << ::testing::PrintToString(seen.warnings) << " " << ::testing::PrintToString(seen.summary);
}

Seen seen_of(DeviceBase& device)
{
    Seen seen{free_stack_names(device), {}, serial_warnings_of(device), {}};
    for (const auto& stack : device.get_stacks()) {
        std::string line = std::string(stack->get_name().c_str()) + " " +
                           std::to_string(link_layer_of(*stack).get_join_count());
        if (auto* rs232 = dynamic_cast<const Rs232StackMember*>(&link_layer_of(*stack)))
            line += " " + std::to_string(rs232->get_max_baud_rate()) + "/" +
                    std::to_string(rs232->get_optimal_baud_rate()) + "/" + std::to_string(rs232->get_baud_rate());
        seen.ports.push_back(line);
    }
    if (auto* tunevo = dynamic_cast<TunevoDevice*>(&device)) {
        SerialLibrary library(shared_library_dir);
        seen.summary = serial_summary_lines(*tunevo->make_config_summary());
    }
    return seen;
}

struct PlanLink {
    const char* port;
    int4 logger_port = 0;
};

// A plan of the device at "Hill" with each port linked to a logger of its
// own (or, for the line and fibre ports, to a second device of the type).
std::string plan_with(SerialPlan& plan, uint4 type, const std::vector<PlanLink>& links, Seen& before)
{
    DeviceBase& device = plan.add_device(type, "Hill", "Device");
    int n = 0;
    for (const PlanLink& link : links) {
        ++n;
        const std::string port = link.port;
        if (port == "short haul" || port == "Fiber Optic") {
            DeviceBase& other = plan.add_device(type, ("Other " + std::to_string(n)).c_str(), "Other");
            EXPECT_TRUE(plan.link(device, link.port, other, link.port)) << port;
            continue;
        }
        SerialLogger& logger = plan.add_logger(("Logger " + std::to_string(n)).c_str(), uint2(n));
        EXPECT_TRUE(plan.link_logger(device, link.port, logger, 1, link.logger_port)) << port;
    }
    before = seen_of(device);
    return plan_text(plan.model);
}

TEST(SerialPlanFile, EachModelReadsBackAsItWasSaved)
{
    struct Case {
        uint4 type;
        std::vector<PlanLink> links;
    };
    std::vector<Case> cases = {
        {ub760_type_code, {{"SDC7"}, {"RS485", LoggerPort::rs485_9600}}},
        {ub760_type_code, {{"QR I/O ME Master"}, {"RS485"}}},
        {ub760_type_code, {{"QR I/O ME"}, {"RS232"}}},
        {ub760_type_code, {{"SDC8"}}},
        {ub760_type_code, {{"SDC10"}}},
        {ub760_type_code, {{"SDC11"}, {"RS485"}, {"RS485"}}},
        {ub760_type_code, {{"RS232"}, {"RS485"}}},
        {lf350_type_code, {{"USB"}, {"SDC7"}}},
        {lf350_type_code, {{"SDC8"}}},
        {lf350_type_code, {{"SDC10"}}},
        {lf350_type_code, {{"SDC11"}}},
        {15, {{"Computer"}, {"Datalogger", LoggerPort::qrio_me_9600}}},
        {46, {{"Datalogger"}}},
        {52, {{"Computer"}}},
        {53, {{"Computer"}, {"Datalogger"}}},
        {short_haul_type_code, {{"RS232"}, {"short haul"}}},
        {bq250_type_code, {{"Fiber Optic"}, {"RS-232"}}},
    };
    // Every one of the LF330's fifteen ports, each with its RS-232 or QR
    // I/O counterpart of the same protocol.
    const char* lf330_pairs[][2] = {
        {"RS232", "SDC7"},          {"PPP/RS232", "PPP/SDC8"},   {"GOES/RS232", "GOES/SDC10"},
        {"SDC8", nullptr},          {"SDC10", nullptr},          {"SDC11", nullptr},
        {"PPP/SDC7", nullptr},      {"PPP/SDC10", nullptr},      {"PPP/SDC11", nullptr},
        {"GOES/SDC7", nullptr},     {"GOES/SDC8", nullptr},      {"GOES/SDC11", nullptr},
    };
    for (const auto& pair : lf330_pairs) {
        Case c{lf330_type_code, {{pair[0]}}};
        if (pair[1] != nullptr)
            c.links.push_back({pair[1]});
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SerialPlan plan;
        Seen before;
        const std::string text = plan_with(plan, c.type, c.links, before);
        PlanRead read = read_text(text);
        DeviceBase* back = find_device(*read.model, "Hill");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->get_type_code(), c.type);
        EXPECT_EQ(seen_of(*back), before) << c.type << " " << c.links.front().port;
        EXPECT_EQ(plan_text(*read.model), text) << c.type << " " << c.links.front().port;
    }
}

TEST(SerialPlanFile, AnLf330PlanWithTwoProtocolsLoadsWithItsWarning)
{
    SerialPlan plan;
    Seen before;
    // The planner never offers the second: the file is as a hand would write it.
    const std::string text = plan_with(plan, lf330_type_code, {{"GOES/RS232"}, {"SDC8"}}, before);
    EXPECT_EQ(before.warnings, Names{"The LF330 carries one protocol at a time, but its links use Pelgram, GOES."});
    PlanRead read = read_text(text);
    DeviceBase* back = find_device(*read.model, "Hill");
    ASSERT_NE(back, nullptr);
    const Seen after = seen_of(*back);
    EXPECT_EQ(after, before);
    EXPECT_EQ(after.offers, Names{});
    EXPECT_EQ(after.summary, (Names{"2=2", "7=5"}));
}

TEST(SerialPlanFile, ALayerNumberThatDoesNotReadFailsNamingIt)
{
    struct Case {
        uint4 type;
        const char* port;
        const char* attribute;
    };
    const Case cases[] = {
        {bq250_type_code, "RS-232", "baud-rate"},
        {15, "Datalogger", "me-baud-rate"},
    };
    for (const Case& c : cases) {
        SerialPlan plan;
        Seen before;
        std::string text = plan_with(plan, c.type, {{c.port}}, before);
        const std::string key = std::string(c.attribute) + "=\"";
        const auto at = text.find(key);
        ASSERT_NE(at, std::string::npos) << text;
        const auto end = text.find('"', at + key.size());
        text.replace(at + key.size(), end - at - key.size(), "fast");
        try {
            read_text(text);
            ADD_FAILURE() << "read " << c.attribute;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.attribute), std::string::npos) << e.what();
        }
    }
}

} // namespace
