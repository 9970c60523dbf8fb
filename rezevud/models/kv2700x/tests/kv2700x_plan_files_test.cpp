// A KV2700X plan file written by Python's ElementTree
// (peers/make_torvex7_plans.py), apart from our writer: both wirings of
// COMC5, the modem on COMC3 and PPP over the ME are read on their ports,
// give their summaries, and the plan written again reads back the same.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/kv2700x/dev_kv2700x.h"
#include "rezevud/models/kv2700x/kv2700x_models.h"
#include "rezevud/models/kv2700x/tests/support/kv2700x_partner.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
namespace K = Kv2700xPort;

// The macro must be a string literal, since the compiler joins it to the path that follows.
const fs::path kv2700x_plan_script = TEV_SOURCE_DIR "/rezevud/tests/peers/make_torvex7_plans.py";

// For id 56 and component 6 the line must begin with "56[6]=". The bracket keeps 56 from matching
// 560, and searching at position 0 only keeps it from matching 156. A summary without the line
// gives "(none)".
std::string kv2700x_file_value(const Tev::Tunevo::ConfigSummary& summary, uint2 id, uint4 component = 0)
{
    const std::string prefix = std::to_string(id) + "[" + std::to_string(component) + "]=";
    for (const std::string& line : summary_lines(summary))
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "(none)";
}

// Returns the first device with the name, in station order. The reference points into the plan's
// model, so the plan must outlive it; an unknown name throws and fails the test.
DevKv2700x& kv2700x_named(const PlanRead& plan, const char* name)
{
    for (const auto& station : plan.model->get_stations())
        for (const auto& device : station->get_devices())
            if (device->get_name() == Tev::StrAsc(name))
                return dynamic_cast<DevKv2700x&>(*device);
    throw std::runtime_error(std::string("no device ") + name);
}

TEST(Kv2700xPlanFiles, BothComc5WiringsTheModemAndPppReadOnTheirPorts)
{
    Tev::Testing::TestSecretKey key;
    Tev::Testing::TempDir dir;
    register_device_types();
    register_kv2700x_models();
    register_kv2700x_partner();
    set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
        new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
    // The script writes its plans into the temporary directory. Its exit code is asserted first,
    // as the read below needs the finished file.
    auto made = Tev::Testing::run_process({Tev::Testing::python_program(), kv2700x_plan_script.string(), dir.str()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    PlanRead plan = read_text(Tev::Testing::read_file(dir / "kv2700x_plan.xml"));

    DevKv2700x& logger = kv2700x_named(plan, "Logger");
    // Collects the ports with at least one link, in the device's own stack order, so a link read
    // onto a wrong or additional port changes the list.
    std::vector<int4> linked;
    for (const auto& stack : logger.get_stacks())
        if (stack->get_join_count() > 0)
            linked.push_back(stack->get_type_id());
    EXPECT_EQ(linked, (std::vector<int4>{K::comc5, K::comc5_rs485, K::gx_comc3}));
    const auto summary = logger.make_config_summary();
    ASSERT_TRUE(summary);
    // 10 is the carrier code of COMC3, and the modem there also sets that terminal's rate, setting
    // 99. The mode in 152 is 3 because the RS-485 row is written after the RS-232 row of COMC5.
    EXPECT_EQ(kv2700x_file_value(*summary, 56), "10");
    EXPECT_EQ(kv2700x_file_value(*summary, 99), "115200");
    EXPECT_EQ(kv2700x_file_value(*summary, 152), "3");
    EXPECT_EQ(kv2700x_file_value(*summary, 49), "1000");

    DevKv2700x& dialled = kv2700x_named(plan, "Dialled");
    EXPECT_TRUE(dialled.ppp_link_in_use());
    const auto dialled_summary = dialled.make_config_summary();
    ASSERT_TRUE(dialled_summary);
    EXPECT_EQ(kv2700x_file_value(*dialled_summary, 56), "2");
    EXPECT_EQ(kv2700x_file_value(*dialled_summary, 56, 6), "CONNECT");

    // Our writer's text is compared with its own second writing, not with the script's file, whose
    // layout may differ.
    const std::string written = plan_text(*plan.model);
    EXPECT_EQ(plan_text(*read_text(written).model), written);
    // The library is set for the whole process, so it is cleared for the tests that follow.
    set_summary_library({});
}

} // namespace
