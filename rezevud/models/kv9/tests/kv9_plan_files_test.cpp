// KV9 plan files written by Python's ElementTree from the family's tables
// (peers/make_kv9_plans.py), apart from our writer: the ports of each
// variant against the script's golden lists, each variant bare, a KV9-WIFI
// with a port of each kind linked and a JX294 chain read with their links,
// packet sizes and summaries, and written back to the same text.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/kv9/dev_kv9.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/kv9/tests/support/kv9_peer.h"
#include "rezevud/models/kv9/tests/support/kv9_summaries.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace K = Kv9Port;
using Lines = std::vector<std::string>;

const fs::path plan_script = TEV_SOURCE_DIR "/rezevud/tests/peers/make_kv9_plans.py";

const uint4 variants[] = {Kv9Type::kv9,   Kv9Type::wifi,  Kv9Type::jx294,  Kv9Type::jx271,
                          Kv9Type::jx272, Kv9Type::jx273, Kv9Type::torvex4};

class Kv9PlanFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_device_types();
        register_kv9_models();
        register_kv9_peer();
        register_kit_probe();
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
        auto made = Tev::Testing::run_process({Tev::Testing::python_program(), plan_script.string(), dir.str()});
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    void TearDown() override { set_summary_library({}); }

    PlanRead read(const std::string& name) { return read_text(Tev::Testing::read_file(dir / name)); }
    Lines lines_in(const std::string& name) { return Tev::Testing::lines_of(Tev::Testing::read_file(dir / name)); }
    static DevKv9& device_named(const PlanRead& plan, const char* name)
    {
        for (const auto& station : plan.model->get_stations())
            for (const auto& device : station->get_devices())
                if (device->get_name() == Tev::StrAsc(name))
                    return dynamic_cast<DevKv9&>(*device);
        throw std::runtime_error(std::string("no device ") + name);
    }

    Tev::Testing::TestSecretKey key;
    Tev::Testing::TempDir dir;
};

TEST_F(Kv9PlanFiles, EachVariantHasThePortsOfTheGoldenListAndReadsBare)
{
    for (uint4 code : variants) {
        SCOPED_TRACE(code);
        SharedPtr<DeviceBase> made = DeviceCreator::make_device(code, 1);
        EXPECT_EQ(port_lines(*made), lines_in("ports-" + std::to_string(code) + ".txt"));

        PlanRead plan = read("bare-" + std::to_string(code) + ".xml");
        auto& logger = dynamic_cast<DevKv9&>(*plan.model->get_stations().at(0)->get_devices().at(0));
        EXPECT_EQ(logger.get_type_code(), code);
        EXPECT_TRUE(std::none_of(logger.get_stacks().begin(), logger.get_stacks().end(),
                                 [](const auto& stack) { return stack->get_join_count() > 0; }));
        const auto summary = logger.make_config_summary();
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->get_device_type(), code == Kv9Type::torvex4 ? 92 : 55);
        EXPECT_EQ(kv9_summary_value(*summary, 2), "Bare " + std::to_string(code));
        EXPECT_EQ(kv9_summary_value(*summary, 49), "1000");
        expect_same_text_again(plan);
    }
}

TEST_F(Kv9PlanFiles, EveryKindOfPortKeepsItsLinkAndGivesItsSettings)
{
    PlanRead plan = read("every_kind.xml");
    DevKv9& main = device_named(plan, "Main");
    Lines linked;
    for (const auto& stack : main.get_stacks())
        if (stack->get_join_count() > 0)
            linked.push_back(std::to_string(stack->get_type_id()) + " " + std::to_string(stack->get_id()));
    std::sort(linked.begin(), linked.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a) != std::stoi(b) ? std::stoi(a) < std::stoi(b) : a < b;
    });
    EXPECT_EQ(linked, lines_in("every_kind_links.txt"));
    EXPECT_TRUE(main.ppp_link_in_use());
    EXPECT_TRUE(main.is_ip_in_use());
    EXPECT_EQ(main.port(K::sdc7)->get_max_packet_size(), 500u);
    EXPECT_EQ(main.port(K::comc3_rs485)->get_max_packet_size(), 800u);

    const auto summary = main.make_config_summary();
    ASSERT_TRUE(summary);
    const std::pair<uint2, const char*> values[] = {
        {7, "115200"}, {49, "500"},  {56, "5"},   {99, "115200"}, {142, "0"}, {143, "3"},
        {384, "1"},   {8, "115200"}, {257, "0"}, {100, "115200"},
    };
    for (auto [id, value] : values)
        EXPECT_EQ(kv9_summary_value(*summary, id), value) << id;
    EXPECT_EQ(kv9_summary_value(*summary, 384, 1), "12");
    EXPECT_EQ(kv9_summary_value(*summary, 65, 0), "192.0.2.21") << "the Ethernet client's server";
    EXPECT_EQ(kv9_summary_value(*summary, 65, 1), "6785");

    EXPECT_EQ(kv9_summary_value(*device_named(plan, "Modem").make_config_summary(), 56), "13");
    expect_same_text_again(plan);
}

TEST_F(Kv9PlanFiles, Jx294ChainGivesEachRadioItsRole)
{
    PlanRead plan = read("jx294_chain.xml");
    const std::pair<const char*, const char*> roles[] = {{"Master", "2"}, {"Repeater", "7"}, {"Slave", "3"}};
    for (auto [name, role] : roles) {
        SCOPED_TRACE(name);
        const auto summary = device_named(plan, name).make_config_summary();
        ASSERT_TRUE(summary);
        EXPECT_EQ(kv9_summary_value(*summary, 239), "1");
        EXPECT_EQ(kv9_summary_value(*summary, 212), role);
    }
    expect_same_text_again(plan);
}

} // namespace
