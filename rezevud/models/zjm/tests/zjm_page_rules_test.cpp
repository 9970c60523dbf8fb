// The measurement page's rules without a window: the name rule, the
// frequency window and the units' length, which boxes enable what, and
// the decimals read in one form only.
#include "rezevud/models/zjm/zjm_page_rules.h"

#include "rezevud/models/common/summary_kit.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::StrAsc;

std::vector<uint4> ids_of(const PageMessages& messages)
{
    std::vector<uint4> out;
    for (const PageMessage& message : messages)
        out.push_back(message.id);
    return out;
}

TEST(ZjmPageRules, ChannelNamesFollowTheRule)
{
    const struct {
        const char* name;
        bool valid;
    } names[] = {
        {"_ab1", true},        {"abcdefghijklmn", true}, {"Chan1", true},     {"_", true},
        {"1abc", false},       {"ab c", false},          {"ab-c", false},     {"caf\xc3\xa9", false},
        {"", false},           {"abcdefghijklmno", false}, {"a.b", false},
    };
    for (const auto& row : names)
        EXPECT_EQ(is_valid_channel_name(row.name), row.valid) << row.name;
}

TEST(ZjmPageRules, OnlyActiveChannelsAreCheckedAndEachFailureNamesItsChannel)
{
    DevZjm::Channel good("Chan1");
    DevZjm::Channel bad_name = good;
    bad_name.name = "1st";
    DevZjm::Channel window = good;
    window.low_freq = window.high_freq = 500;
    DevZjm::Channel units = good;
    units.units = "abcdefghijklmno";
    DevZjm::Channel fourteen = good;
    fourteen.units = "abcdefghijklmn";
    fourteen.low_freq = 100;
    fourteen.high_freq = 101;

    const struct {
        const char* what;
        bool configure;
        std::vector<DevZjm::Channel> channels;
        std::vector<uint4> ids;
    } cases[] = {
        {"all good", true, {good, fourteen, good}, {}},
        {"bad name", true, {bad_name}, {11}},
        {"equal limits", true, {window}, {15}},
        {"long units", true, {units}, {41}},
        {"all three on one channel", true, {[&] {
                                               DevZjm::Channel all = window;
                                               all.name = "";
                                               all.units = units.units;
                                               return all;
                                           }()},
         {11, 15, 41}},
        {"configure off", false, {bad_name, window}, {}},
        {"channel disabled", true, {[&] {
                                       DevZjm::Channel off = bad_name;
                                       off.enabled = false;
                                       return off;
                                   }()},
         {}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ids_of(zjm_page_messages(row.configure, row.channels)), row.ids) << row.what;

    const PageMessages messages = zjm_page_messages(true, {good, bad_name, window});
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(std::string(messages[0].text.c_str()), "Invalid name specified for channel 2.");
    EXPECT_EQ(std::string(messages[1].text.c_str()),
              "The upper frequency limit on channel 3 must be greater than the lower frequency limit.");
    EXPECT_EQ(std::string(zjm_page_messages(true, {units})[0].text.c_str()), "Channel 1 units string is too long.");
}

TEST(ZjmPageRules, TheBoxesEnableTheirGroups)
{
    DevZjm::Channel channel("Chan1");
    auto with = [&](bool enabled, bool thermistor, bool eng, bool baseline) {
        channel.enabled = enabled;
        channel.thermistor_enabled = thermistor;
        channel.calc_eng = eng;
        channel.use_baseline = baseline;
        return channel;
    };
    const struct {
        const char* what;
        bool configure;
        DevZjm::Channel channel;
        bool box, active, thermistor, engineering, baseline, temperature;
    } cases[] = {
        {"configure off", false, with(true, true, true, true), false, false, false, false, false, false},
        {"channel off", true, with(false, true, true, true), true, false, false, false, false, false},
        {"thermistor off", true, with(true, false, true, true), true, true, false, true, true, false},
        {"engineering off", true, with(true, true, false, true), true, true, true, false, false, false},
        {"baselines off", true, with(true, true, true, false), true, true, true, true, false, true},
        {"all on", true, with(true, true, true, true), true, true, true, true, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const ZjmChannelEnabling got = zjm_channel_enabling(row.configure, row.channel);
        EXPECT_EQ(got.enabled_box, row.box);
        EXPECT_EQ(got.active, row.active);
        EXPECT_EQ(got.thermistor, row.thermistor);
        EXPECT_EQ(got.engineering, row.engineering);
        EXPECT_EQ(got.baseline, row.baseline);
        EXPECT_EQ(got.temperature_terms, row.temperature);
    }
}

TEST(ZjmPageRules, DecimalsReadOnlyWhenTheWholeTextIsANumber)
{
    const struct {
        const char* text;
        bool reads;
        double value;
    } cases[] = {
        {"0.0014051", true, 0.0014051}, {"1.019e-7", true, 1.019e-7}, {" -2.5 ", true, -2.5}, {"+3", true, 3},
        {"", false, 0},                 {"abc", false, 0},            {"1,5", false, 0},      {"2.5x", false, 0},
        {" ", false, 0},
    };
    for (const auto& row : cases) {
        const auto read = zjm_read_decimal(row.text);
        ASSERT_EQ(read.has_value(), row.reads) << row.text;
        if (row.reads) {
            EXPECT_DOUBLE_EQ(*read, row.value) << row.text;
        }
    }
    for (double value : {0.0014051, 0.0002369, 1.019e-7, 0.0, -12.75, 6500.0})
        EXPECT_EQ(zjm_read_decimal(zjm_decimal_text(value)), value);
    EXPECT_EQ(std::string(zjm_decimal_message(3, "Hybrid:").text.c_str()), "Channel 3: \"Hybrid:\" is not a number.");
}

} // namespace

namespace {

using Tev::SharedPtr;

const char* const zjm_page_catalogue =
    "<device-description model-no='ZJM Series' device-type='64'><setting-catalog major-version='1'>"
    "<setting id='21' name='Interval'><enumi4 name='Interval'><item name='1 Minute' value='60'/>"
    "<item name='1 Hour' value='3600'/></enumi4></setting>"
    "<setting id='22' name='Channel 1'><string name='Name' length='16'><description>The channel's name.</description>"
    "</string><uint4 name='Enabled'/><enum name='Excitation'><item name='Low' value='20'/><item name='High' value='50'/>"
    "</enum><uint4 name='Low'><description-url href='zjm/low.html'/></uint4>"
    "<uint4 name='High'><description-url href='../outside.html'/></uint4>"
    "<uint4 name='Therm'><description-url href='/etc/passwd'/></uint4>"
    "<double name='Coefficient A'><description>Thermistor coefficient A.</description></double></setting>"
    "</setting-catalog></device-description>";

class ZjmCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("lib/zjm.dd", zjm_page_catalogue);
        dir.write("lib/zjm/low.html", "<p>Lower limit</p>");
        dir.write("outside.html", "<p>outside</p>");
        library.bind(new Tev::Tunevo::LibraryManager((dir / "lib").string().c_str()));
        set_summary_library(library);
    }
    void TearDown() override { set_summary_library({}); }

    Tev::Testing::TempDir dir;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
};

std::vector<std::pair<std::string, int>> items_of(const ChoiceItems& items)
{
    std::vector<std::pair<std::string, int>> out;
    for (const ChoiceItem& item : items)
        out.emplace_back(item.text.c_str(), item.value);
    return out;
}

TEST_F(ZjmCatalogue, ChoicesComeFromTheEnumerationsAndNothingElse)
{
    EXPECT_EQ(items_of(zjm_setting_choices(21, 0)),
              (std::vector<std::pair<std::string, int>>{{"1 Minute", 60}, {"1 Hour", 3600}}));
    EXPECT_EQ(items_of(zjm_setting_choices(22, 2)),
              (std::vector<std::pair<std::string, int>>{{"Low", 20}, {"High", 50}}));
    EXPECT_TRUE(zjm_setting_choices(22, 3).empty()) << "no enumeration";
    EXPECT_TRUE(zjm_setting_choices(23, 2).empty()) << "no setting";
    EXPECT_TRUE(zjm_setting_choices(22, 40).empty()) << "no component";
    set_summary_library({});
    EXPECT_TRUE(zjm_setting_choices(21, 0).empty()) << "no library";
    EXPECT_FALSE(zjm_component_help(22, 0).has_value());
}

TEST_F(ZjmCatalogue, HelpOpensFilesOnlyInsideTheLibrary)
{
    const struct {
        uint4 component;
        bool is_file;
        std::string text;
    } cases[] = {
        {0, false, "The channel's name."},
        {3, true, "zjm/low.html"},
        {4, false, "<b>High</b>"},
        {5, false, "<b>Therm</b>"},
        {6, false, "Thermistor coefficient A."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.component);
        const auto help = zjm_component_help(22, row.component);
        ASSERT_TRUE(help.has_value());
        EXPECT_EQ(help->is_file, row.is_file);
        const std::string text = help->text.c_str();
        if (row.is_file) {
            EXPECT_NE(text.find(row.text), std::string::npos) << text;
            EXPECT_EQ(text.find(".."), std::string::npos) << text;
        } else {
            // Descriptions come wrapped as a page of their own.
            EXPECT_NE(text.find(row.text), std::string::npos) << text;
            EXPECT_EQ(text.find("outside"), std::string::npos) << text;
        }
    }
    EXPECT_FALSE(zjm_component_help(22, 7).has_value());
    EXPECT_FALSE(zjm_component_help(65, 0).has_value());
}

} // namespace
