// The plan model's Pelgram agents beside an independent reckoning of the
// same plans (rezevud/tests/peers/pelgram_checker.py): random plans of chains,
// meshes and radio segments, written, read back and analysed by both sides.
#include "rezevud/tests/support/host_fixtures.h"
#include "rezevud/tests/support/layer_plan.h"
#include "rezevud/tests/support/pelgram_report.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <exception>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;

const uint4 plan_types[] = {pelgram_logger_type, activity_logger_type, routing_logger_type, routing_logger_type,
                            network_link_type,   radio_type,           radio_type,          dialled_modem_type,
                            server_computer_type, relay_modem_type,    peripheral_type,     serial_logger_type,
                            serial_logger_type,  serial_radio_type,    usb_computer_type,   qrio_modem_type};

// A random plan of at most max_devices devices: stations of one to four
// devices, links between random pairs wherever their free ports can join,
// radios of both roles, layers with response times, and activities between
// the activity loggers. More link tries a device make more cycles.
void build_random_plan(Model& model, std::mt19937& random, uint4 max_devices, std::size_t link_tries = 2)
{
    auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    std::vector<TestDevice*> devices;
    uint4 wanted = 2 + uint4(pick(max_devices - 1));
    while (devices.size() < wanted) {
        std::vector<uint4> types;
        for (std::size_t n = 1 + pick(4); n > 0 && devices.size() + types.size() < wanted; --n)
            types.push_back(plan_types[pick(std::size(plan_types))]);
        auto station = add_test_station(model, types);
        station->set_name(StrAsc(("S" + std::to_string(model.get_stations().size())).c_str()));
        for (std::size_t i = 0; i < types.size(); ++i) {
            TestDevice& device = device_at(*station, i);
            device.set_name(StrAsc(("D" + std::to_string(devices.size() + 1)).c_str()));
            if (types[i] == radio_type)
                radio_layer_of(device).set_radio_role(int4(pick(2)));
            devices.push_back(&device);
        }
    }
    for (std::size_t tries = devices.size() * link_tries; tries > 0; --tries) {
        TestDevice* a = devices[pick(devices.size())];
        TestDevice* b = devices[pick(devices.size())];
        if (a == b)
            continue;
        std::vector<SharedPtr<ProtocolStack>> free_a;
        std::vector<SharedPtr<ProtocolStack>> free_b;
        a->list_free_stacks(free_a);
        b->list_free_stacks(free_b);
        std::vector<SharedPtr<DeviceLink>> candidates;
        find_possible_links(candidates, free_a, free_b);
        if (candidates.empty())
            continue;
        const auto& chosen = candidates[pick(candidates.size())];
        try {
            model.add_link(chosen->get_first(), chosen->get_second());
        } catch (const std::exception&) {
            // Two stations take one link between them; a refused link is
            // simply not made.
        }
    }
    // Response times on some layers, so that routes differ in cost.
    for (TestDevice* device : devices)
        for (const auto& stack : device->get_stacks())
            for (const auto& member : stack->get_members())
                if (auto* layer = dynamic_cast<TestLayer*>(member.get()); layer != nullptr && pick(3) == 0)
                    layer->set_response_time(uint4(pick(40)));
    const uint4 intervals[] = {0, 60000, 60001, 120000, 3000000000u};
    for (std::size_t n = pick(4); n > 0; --n) {
        TestDevice* a = devices[pick(devices.size())];
        TestDevice* b = devices[pick(devices.size())];
        if (a == b)
            continue;
        auto activity = a->create_activity(*b, test_activity_kind);
        if (!activity)
            continue;
        static_cast<TestActivity&>(*activity).interval = intervals[pick(std::size(intervals))];
        model.add_activity(activity);
    }
}

uint4 marks_of(const Model& model)
{
    uint4 sum = 0;
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices())
            sum += static_cast<const TestDevice&>(*device).marks;
    return sum;
}

void clear_marks(const Model& model)
{
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices())
            static_cast<TestDevice&>(*device).marks = 0;
}

TEST(PelgramChecker, RandomPlansAgreeWithTheIndependentReckoning)
{
    Tev::Testing::TempDir dir;
    const std::string checker = TEV_SOURCE_DIR "/rezevud/tests/peers/pelgram_checker.py";
    const std::string types = TEV_SOURCE_DIR "/rezevud/tests/peers/test_types.json";
    for (uint4 seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        Model made;
        build_random_plan(made, random, 60);
        const std::string path = (dir / ("plan" + std::to_string(seed) + ".xml")).string();
        {
            std::ofstream out(path, std::ios::binary);
            out << plan_text(made);
        }
        // Both sides start from the file: the join order is the file's.
        PlanRead read = read_text(plan_text(made));
        read.model->notify_changed();
        std::ostringstream ours;
        write_pelgram_report(ours, *read.model);
        auto theirs = Tev::Testing::run_process({Tev::Testing::python_program(), checker, path, types});
        ASSERT_EQ(theirs.exit_code, 0) << theirs.err;
        EXPECT_EQ(Tev::Testing::lines_of(ours.str()), Tev::Testing::lines_of(theirs.out));

        clear_marks(*read.model);
        read.model->notify_changed();
        EXPECT_EQ(marks_of(*read.model), 0u) << "a second pass changes nothing";
    }
}

// FNV-1a, 64 bits.
uint8 digest_of(const std::string& text)
{
    uint8 hash = 14695981039346656037ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

TEST(PelgramChecker, DenseRandomPlansKeepTheRoutesTheSearchFoundFromBothEnds)
{
    // Plans with many cycles, whose pairs are reached from both ends at
    // equal and at different costs; the digests are those of the reports
    // of the search that kept every round's routes to the end, before it
    // dropped those of a key an earlier round reached as cheaply.
    const std::pair<uint4, uint8> golden[] = {
        {1, 7090492952373335225ull}, {2, 14793029767124972862ull}, {3, 12290123581050761854ull},
        {4, 421214564267404596ull}, {5, 17080054102729698657ull}, {6, 4261152528825685756ull},
        {7, 1778710421266504546ull}, {8, 14580531023810456419ull}, {9, 11440793125150575230ull},
        {10, 9132265882501945844ull}, {11, 700970416102187118ull}, {12, 2411906223739557522ull},
    };
    for (const auto& [seed, digest] : golden) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        Model made;
        build_random_plan(made, random, 90, 6);
        PlanRead read = read_text(plan_text(made));
        std::ostringstream report;
        write_pelgram_report(report, *read.model);
        EXPECT_EQ(digest_of(report.str()), digest);
    }
}

TEST(PelgramChecker, TheSerialAndRadioLayersDelaysAndLimitsAgreeWithTheIndependentReckoning)
{
    // Routes over RS-232 at 9600 (2400 ms), RS-485 (400), USB (400), QR I/O
    // (1000) and the radio network (5000, packets of 250 bytes).
    Tev::Testing::TempDir dir;
    Model made;
    build_layer_plan(made);
    const std::string path = (dir / "layers.xml").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << plan_text(made);
    }
    PlanRead read = read_text(plan_text(made));
    read.model->notify_changed();
    std::ostringstream ours;
    write_pelgram_report(ours, *read.model);
    auto theirs = Tev::Testing::run_process({Tev::Testing::python_program(),
                                             TEV_SOURCE_DIR "/rezevud/tests/peers/pelgram_checker.py", path,
                                             TEV_SOURCE_DIR "/rezevud/tests/peers/test_types.json"});
    ASSERT_EQ(theirs.exit_code, 0) << theirs.err;
    EXPECT_EQ(Tev::Testing::lines_of(ours.str()), Tev::Testing::lines_of(theirs.out));
    // A and B reach each other over R1: both RS-232 ends at 9600 (2400
    // each), then both radios (5000 each).
    EXPECT_NE(ours.str().find(" A:A B:B cost 14800 "), std::string::npos) << ours.str();
    EXPECT_NE(ours.str().find("packet B:B 250"), std::string::npos) << ours.str();
}

TEST(PelgramChecker, TcpLinksDelaysAgreeWithTheIndependentReckoning)
{
    // Three loggers over TCP (Ethernet and Wi-Fi servers) and a network link
    // without Pelgram as a client of the first.
    Tev::Testing::TempDir dir;
    Model made;
    TestHost& first = add_host_station(made, host_logger_type, "S1");
    TestHost& second = add_host_station(made, host_logger_type, "S2");
    TestHost& third = add_host_station(made, host_logger_type, "S3");
    TestHost& link = add_host_station(made, host_link_type, "S4");
    first.set_name("A");
    second.set_name("B");
    third.set_name("C");
    link.set_name("L");
    link_tcp(made, second, ethernet_at, first, ethernet_at);
    link_tcp(made, third, wifi_at, first, wifi_at);
    link_tcp(made, third, ethernet_at, second, ppp_at);
    link_tcp(made, link, 0, first, cell_at);
    const std::string path = (dir / "hosts.xml").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << plan_text(made);
    }
    PlanRead read = read_text(plan_text(made));
    read.model->notify_changed();
    std::ostringstream ours;
    write_pelgram_report(ours, *read.model);
    auto theirs = Tev::Testing::run_process({Tev::Testing::python_program(),
                                             TEV_SOURCE_DIR "/rezevud/tests/peers/pelgram_checker.py", path,
                                             TEV_SOURCE_DIR "/rezevud/tests/peers/test_types.json"});
    ASSERT_EQ(theirs.exit_code, 0) << theirs.err;
    EXPECT_EQ(Tev::Testing::lines_of(ours.str()), Tev::Testing::lines_of(theirs.out));
    // A TCP link is two stacks of 5000 ms each.
    EXPECT_NE(ours.str().find(" S1:A S2:B cost 10000 "), std::string::npos) << ours.str();
}

TEST(PelgramChecker, ThePlanToolPrintsWhatTheCheckerPrints)
{
    Tev::Testing::TempDir dir;
    const std::string tool = TEV_BINARY_DIR "/rezevud/export/tools/rezevud-plan";
    const std::string path = (dir / "plan.plw").string();
    auto made = Tev::Testing::run_process({tool, "new", path, "--models", "test", "--stations", "8", "--links", "9"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    auto ours = Tev::Testing::run_process({tool, "analyse", path});
    ASSERT_EQ(ours.exit_code, 0) << ours.err;
    auto theirs = Tev::Testing::run_process({Tev::Testing::python_program(),
                                             TEV_SOURCE_DIR "/rezevud/tests/peers/pelgram_checker.py", path,
                                             TEV_SOURCE_DIR "/rezevud/tests/peers/test_types.json"});
    ASSERT_EQ(theirs.exit_code, 0) << theirs.err;
    EXPECT_NE(ours.out.find("\nroute "), std::string::npos) << ours.out;
    EXPECT_EQ(Tev::Testing::lines_of(ours.out), Tev::Testing::lines_of(theirs.out));
}

} // namespace
