// ZJM plan files written by Python's ElementTree from the family's tables
// (peers/make_zjm_plans.py), apart from our writer: each variant bare
// against the script's ports and summary lists, a configured three-channel
// ZJM against its measurement lines, a repeater-radio chain's roles, a
// constrained low-power hub's neighbour list and a partial "channels"
// element, each read, summarised and written back to the same text; the
// independent checker (peers/pelgram_checker.py) agrees with our agents on
// the chain's and the hub's Pelgram roles, routes and timings.
#include "foundation/tests/support/test_secret_key.h"
#include "rezevud/framework/device_creator.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/model/station.h"
#include "rezevud/models/common/summary_kit.h"
#include "rezevud/models/common/tests/support/kit_probe.h"
#include "rezevud/models/zjm/dev_zjm.h"
#include "rezevud/models/zjm/zjm_models.h"
#include "rezevud/tests/support/pelgram_report.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "rezevud/tests/support/stack_probe.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
using Tev::SharedPtr;
using Lines = std::vector<std::string>;

const fs::path plan_script = TEV_SOURCE_DIR "/rezevud/tests/peers/make_zjm_plans.py";

// Each code is also part of the file names read below, such as "ports-108.txt", "bare-108.xml" and
// "ids-108.txt", so a code added here needs the script to write its three files.
const uint4 variants[] = {108, 107, 94, 95, 96, 102, 103, 104, 106, 68, 105};

class ZjmPlanFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device types have to be known before a plan can be turned into devices. This runs
        // before each test, so both calls must bear repetition in one process.
        register_device_types();
        register_zjm_models();
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(
            new Tev::Tunevo::LibraryManager(TEV_SOURCE_DIR "/standins/device_library/en/v2")));
        // The script writes its files anew into this test's own folder. A failed run is fatal
        // here, which keeps the test body from running on missing files, and the script's error
        // output is shown.
        auto made = Tev::Testing::run_process({Tev::Testing::python_program(), plan_script.string(), dir.str()});
        ASSERT_EQ(made.exit_code, 0) << made.err;
    }
    void TearDown() override { set_summary_library({}); }

    PlanRead read(const std::string& name) { return read_text(Tev::Testing::read_file(dir / name)); }
    Lines lines_in(const std::string& name) { return Tev::Testing::lines_of(Tev::Testing::read_file(dir / name)); }
    // Returns a reference to a device held by the plan's model, so the plan must outlive it. A
    // missing station, a station without devices and a first device of another type each throw, so
    // a wrong plan ends the test instead of yielding a null.
    static DevZjm& station_zjm(const PlanRead& plan, const char* station)
    {
        for (const auto& held : plan.model->get_stations())
            if (held->get_name() == Tev::StrAsc(station))
                return dynamic_cast<DevZjm&>(*held->get_devices().at(0));
        throw std::runtime_error(std::string("no station ") + station);
    }
    // The summary's lines of the setting, in order.
    static Lines lines_of_setting(DevZjm& zjm, int id)
    {
        Lines out;
        // The bracket closes the number, so that setting 5 looks for "5[" and does not pick up the
        // lines of 52. Matching at position 0 keeps out lines that hold the same text further on,
        // such as "15[".
        const std::string head = std::to_string(id) + "[";
        for (const std::string& line : summary_lines(*zjm.make_config_summary()))
            if (line.rfind(head, 0) == 0)
                out.push_back(line);
        return out;
    }
    static std::string value_of(DevZjm& zjm, int id)
    {
        // Takes the text after the first equals sign of the setting's first line: "15[0]=1" gives
        // "1". An absent setting gives "(none)", which the tests rely on to tell it from a setting
        // whose value is 0.
        const Lines lines = lines_of_setting(zjm, id);
        return lines.empty() ? "(none)" : lines.front().substr(lines.front().find('=') + 1);
    }

    Tev::Testing::TestSecretKey key;
    Tev::Testing::TempDir dir;
};

TEST_F(ZjmPlanFiles, EachVariantHasThePortsOfTheListAndSummarisesBare)
{
    for (uint4 code : variants) {
        SCOPED_TRACE(code);
        // This device comes straight from the creator, outside any plan, so its ports are checked
        // apart from the reading of the file.
        SharedPtr<DeviceBase> made = DeviceCreator::make_device(code, 1);
        EXPECT_EQ(port_lines(*made), lines_in("ports-" + std::to_string(code) + ".txt"));

        PlanRead plan = read("bare-" + std::to_string(code) + ".xml");
        DevZjm& zjm = station_zjm(plan, ("Bare " + std::to_string(code)).c_str());
        EXPECT_EQ(zjm.get_type_code(), code);
        EXPECT_EQ(zjm.get_measurement_interval(), 60u) << "no channels element: the defaults";
        EXPECT_FALSE(zjm.get_configure_measurements());
        EXPECT_EQ(zjm.get_channels().size(), zjm_channel_count(code));
        Lines ids;
        // The summary is kept in a variable because the loop walks settings that belong to it; a
        // temporary would be gone before the first pass.
        const auto summary = zjm.make_config_summary();
        for (const auto& setting : summary->get_settings())
            ids.push_back(std::to_string(setting->get_desc().get_identifier()));
        // Compares the order and the number of settings as well as their ids, so a setting added
        // to a variant's summary has to be added to the script's list too.
        EXPECT_EQ(ids, lines_in("ids-" + std::to_string(code) + ".txt"));
        EXPECT_EQ(value_of(zjm, 5), "Bare " + std::to_string(code));
        expect_same_text_again(plan);
    }
}

TEST_F(ZjmPlanFiles, AConfiguredZjmGivesEachChannelsSettings)
{
    PlanRead plan = read("configured.xml");
    DevZjm& zjm = station_zjm(plan, "Dam");
    ASSERT_TRUE(zjm.get_configure_measurements());
    Lines measured;
    // Once the first line of setting 21 is met this stays true, so everything from there to the
    // end is compared. A setting placed after the measurement lines would therefore show up as a
    // difference, while one placed before them would not.
    bool from_interval = false;
    for (const std::string& line : summary_lines(*zjm.make_config_summary())) {
        from_interval = from_interval || line.rfind("21[", 0) == 0;
        if (from_interval)
            measured.push_back(line);
    }
    EXPECT_EQ(measured, lines_in("configured.txt"));
    expect_same_text_again(plan);
}

TEST_F(ZjmPlanFiles, TheRepeaterRadioChainGivesEachZjmItsRole)
{
    PlanRead plan = read("chain.xml");
    // The rows link up: the slave's upstream value 1 is the repeater's own value, and the
    // repeater's upstream 0 is the master's. "(none)" for the master means that setting 43 is left
    // out, whereas the slave has it with the value 0.
    const struct {
        const char* station;
        const char* role;      // 27
        const char* repeater;  // 43
        const char* own;       // 45
        const char* upstream;  // 44
    } rows[] = {
        {"Master", "2", "(none)", "0", "0"},
        {"Repeater", "7", "1", "1", "0"},
        {"Slave", "3", "0", "15", "1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.station);
        DevZjm& zjm = station_zjm(plan, row.station);
        EXPECT_EQ(value_of(zjm, 52), "0");
        EXPECT_EQ(value_of(zjm, 27), row.role);
        EXPECT_EQ(value_of(zjm, 43), row.repeater);
        EXPECT_EQ(value_of(zjm, 45), row.own);
        EXPECT_EQ(value_of(zjm, 44), row.upstream);
        EXPECT_EQ(value_of(zjm, 38), "1") << "the network holds a repeater";
        // Compared with the device's own address instead of a fixed number, so the plan's
        // addresses can change without touching this test.
        EXPECT_EQ(value_of(zjm, 50), std::to_string(zjm.get_pelgram_address()));
        EXPECT_NE(value_of(zjm, 11), "(none)") << "the port in use's timing";
    }
    // Comes after the summaries, so it would also show if making them had altered the plan.
    expect_same_text_again(plan);
}

TEST_F(ZjmPlanFiles, TheIndependentCheckerAgreesOnTheChainAndTheHub)
{
    for (const char* name : {"chain.xml", "constrained.xml"}) {
        SCOPED_TRACE(name);
        PlanRead plan = read(name);
        plan.model->notify_changed();
        std::ostringstream ours;
        write_pelgram_report(ours, *plan.model);
        // The checker gets the plan file itself and not our model, so a mistake in our reading of
        // the plan shows up as a difference too.
        auto theirs = Tev::Testing::run_process({Tev::Testing::python_program(),
                                                 TEV_SOURCE_DIR "/rezevud/tests/peers/pelgram_checker.py",
                                                 (dir / name).string(),
                                                 TEV_SOURCE_DIR "/rezevud/tests/peers/test_types.json"});
        ASSERT_EQ(theirs.exit_code, 0) << theirs.err;
        EXPECT_EQ(Tev::Testing::lines_of(ours.str()), Tev::Testing::lines_of(theirs.out));
        // Two reports without any route would also agree, so this makes sure that there was
        // something to compare.
        EXPECT_NE(ours.str().find("route "), std::string::npos) << ours.str();
    }
}

TEST_F(ZjmPlanFiles, AConstrainedHubListsItsNeighboursBelow4000)
{
    PlanRead plan = read("constrained.xml");
    DevZjm& hub = station_zjm(plan, "Hub");
    EXPECT_EQ(hub.get_pelgram_address(), 20);
    // The whole list is compared, so the repeated 7 is part of what is expected, and an extra
    // neighbour of 4000 or above would fail the test.
    EXPECT_EQ(lines_of_setting(hub, 15), (Lines{"15[0]=1", "15[1]=3", "15[2]=7", "15[3]=7"}));
    EXPECT_EQ(value_of(hub, 11), "0") << "a constrained port sends no beacon";
    EXPECT_EQ(value_of(hub, 13), "90");
    EXPECT_EQ(value_of(hub, 52), "0");
    EXPECT_EQ(value_of(hub, 212), "0") << "a JX271 has a hop sequence";
    // A partner's own port is not constrained: its beacon, no list.
    DevZjm& node = station_zjm(plan, "Node 7");
    EXPECT_TRUE(lines_of_setting(node, 15).empty());
    expect_same_text_again(plan);
}

TEST_F(ZjmPlanFiles, APartialChannelsElementKeepsTheDefaultsItLacks)
{
    PlanRead plan = read("partial.xml");
    DevZjm& zjm = station_zjm(plan, "Partial");
    EXPECT_EQ(zjm.get_measurement_interval(), 60u);
    EXPECT_FALSE(zjm.get_configure_measurements());
    const auto& channels = zjm.get_channels();
    // Fatal because the three channels are indexed below. The plan has four children, and the
    // count stays at the three that this ZJM holds.
    ASSERT_EQ(channels.size(), 3u) << "the fourth child is ignored";
    // Builds the expected channel from the defaults plus the values the plan gives. Comparing
    // whole channels then checks the fields not set here as well, which must still hold their
    // defaults.
    DevZjm::Channel old("Old");
    old.enabled = false;
    old.excitation = 20;
    old.low_freq = 300;
    old.high_freq = 900;
    old.therm_coef_a = 0.5;
    old.therm_coef_b = 0.25;
    old.therm_coef_c = 0.125;
    EXPECT_EQ(channels[0], old) << "the later attributes keep their defaults";
    // The two groups of terms are read independently: the frequency group is skipped for want of
    // its first attribute, while the temperature group of the same channel still gives 4 and 6.
    const DevZjm::Channel& terms = channels[1];
    EXPECT_FALSE(terms.thermistor_enabled);
    EXPECT_DOUBLE_EQ(terms.freq_linear, 0) << "without freq-squared the frequency terms are not read";
    EXPECT_DOUBLE_EQ(terms.temp_squared, 4);
    EXPECT_DOUBLE_EQ(terms.temp_hybrid, 6);
    EXPECT_EQ(std::string(terms.units.c_str()), "Hz");
    EXPECT_EQ(std::string(channels[2].name.c_str()), "Third");
    // The second channel's cleared thermistor flag must not carry over to the next one, which
    // falls back to the default of true.
    EXPECT_TRUE(channels[2].thermistor_enabled);
    // Written back, every channel carries all its attributes.
    const std::string written = plan_text(*plan.model);
    EXPECT_EQ(written.find("Fourth"), std::string::npos);
    const std::size_t at = written.find("name=\"Old\"");
    ASSERT_NE(at, std::string::npos) << written;
    // Goes back from the name to the start of its element and forward to the closing "/>", so the
    // attributes are looked for in this channel alone. The blank after "channel" keeps the search
    // from stopping at the enclosing "channels" element.
    const std::size_t begin = written.rfind("<channel ", at);
    const std::string tag = written.substr(begin, written.find("/>", at) - begin);
    // The first three are checked with their values, the others for their presence only, since
    // their default values are already covered by the comparison of the whole channel above.
    for (const char* attribute : {"enabled=\"false\"", "excitation=\"20\"", "thermistor-enabled=\"true\"",
                                  "calc-eng=", "use-digits=", "use-baseline=", "use-ambient-pressure=",
                                  "baseline-freq=", "baseline-temp=", "freq-squared=", "freq-linear=", "freq-const=",
                                  "temp-squared=", "temp-linear=", "temp-hybrid=", "units="})
        EXPECT_NE(tag.find(attribute), std::string::npos) << attribute << " in " << tag;
    expect_same_text_again(plan);
}

} // namespace
