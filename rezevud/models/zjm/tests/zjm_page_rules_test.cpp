// The measurement page's rules without a window: the name rule, the
// frequency window and the units' length, which boxes enable what, and
// the decimals read in one form only.
#include "rezevud/models/zjm/zjm_page_rules.h"

#include "foundation/trace.h"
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

// Keeps the ids in message order, so comparing the result with a list checks the order and any
// repeated id as well as which rules fired.
std::vector<uint4> ids_of(const PageMessages& messages)
{
    std::vector<uint4> out;
    for (const PageMessage& message : messages)
        out.push_back(message.id);
    return out;
}

TEST(ZjmPageRules, ChannelNamesFollowTheRule)
{
    // The length limit is pinned from both sides: fourteen letters pass, fifteen fail. A digit is
    // refused as the first character but accepted later, as in "Chan1". The last byte pair is an
    // accented letter in UTF-8, which is refused although it is a letter.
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
    // The faulty channels are copies of this one with a single thing changed, so a message in the
    // table below can come from that change alone.
    DevZjm::Channel good("Chan1");
    DevZjm::Channel bad_name = good;
    bad_name.name = "1st";
    DevZjm::Channel window = good;
    // Equal limits are the edge of the frequency rule: 500 against 500 fails, while 100 against
    // 101 on the channel further down passes.
    window.low_freq = window.high_freq = 500;
    DevZjm::Channel units = good;
    units.units = "abcdefghijklmno";
    // Sits just inside two limits at once: fourteen characters of units, where fifteen fail, and a
    // window of one.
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
                                               // Starts from the channel with equal limits, then
                                               // adds the empty name and the long units. The three
                                               // ids are expected in the order name, window, units,
                                               // whatever order the faults were put in.
                                               DevZjm::Channel all = window;
                                               all.name = "";
                                               all.units = units.units;
                                               return all;
                                           }()},
         {11, 15, 41}},
        {"configure off", false, {bad_name, window}, {}},
        {"channel disabled", true, {[&] {
                                       // The bad name stays on the disabled channel, so an empty
                                       // result can be due to nothing but the cleared box.
                                       DevZjm::Channel off = bad_name;
                                       off.enabled = false;
                                       return off;
                                   }()},
         {}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ids_of(zjm_page_messages(row.configure, row.channels)), row.ids) << row.what;

    // A good channel leads the list to show that the number in the text is the place among all
    // channels, counted from 1, not among the failing ones: the bad name at index 1 is reported as
    // channel 2, the window at index 2 as channel 3.
    const PageMessages messages = zjm_page_messages(true, {good, bad_name, window});
    // Must stop the test on a wrong count, because the next lines index the messages.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(std::string(messages[0].text.c_str()), "Invalid name specified for channel 2.");
    EXPECT_EQ(std::string(messages[1].text.c_str()),
              "The upper frequency limit on channel 3 must be greater than the lower frequency limit.");
    EXPECT_EQ(std::string(zjm_page_messages(true, {units})[0].text.c_str()), "Channel 1 units string is too long.");
}

TEST(ZjmPageRules, TheBoxesEnableTheirGroups)
{
    DevZjm::Channel channel("Chan1");
    // Changes the one captured channel but returns a copy, so each row keeps its own state. All
    // four flags are set on each call, which keeps a row from inheriting a flag from the row
    // before.
    auto with = [&](bool enabled, bool thermistor, bool eng, bool baseline) {
        channel.enabled = enabled;
        channel.thermistor_enabled = thermistor;
        channel.calc_eng = eng;
        channel.use_baseline = baseline;
        return channel;
    };
    // The expected flags form a chain. The enabled box follows the configure flag alone, and a
    // channel is active when both are on. Thermistor and engineering each need an active channel,
    // baseline also needs engineering, and the temperature terms need thermistor and engineering
    // together. With engineering off, for instance, a ticked baseline still gives false, while the
    // thermistor group stays on.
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
        // The checks below print field names but not the case, so the trace is what ties a failure
        // to its row.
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
    // Blanks around a number are accepted, but blanks alone are not. A number followed by other
    // text is refused as a whole: "2.5x" does not read as 2.5, and "1,5" does not read as 1. The
    // value column is not looked at for refused texts.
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
        // Has to be fatal: the value is dereferenced below when the row expects one, and an empty
        // optional must not be.
        ASSERT_EQ(read.has_value(), row.reads) << row.text;
        if (row.reads) {
            EXPECT_DOUBLE_EQ(*read, row.value) << row.text;
        }
    }
    // Exact equality is meant here, unlike the tolerant comparison above. The text has to carry
    // enough digits to give back the same double, so that showing a stored coefficient and reading
    // it again does not alter it.
    for (double value : {0.0014051, 0.0002369, 1.019e-7, 0.0, -12.75, 6500.0})
        EXPECT_EQ(zjm_read_decimal(zjm_decimal_text(value)), value);
    // The channel number goes into the text as passed, so a caller holding an index from 0 has to
    // add 1 first. The label is quoted with its colon.
    EXPECT_EQ(std::string(zjm_decimal_message(3, "Hybrid:").text.c_str()), "Channel 3: \"Hybrid:\" is not a number.");
}

} // namespace

namespace {

using Tev::SharedPtr;

class ZjmCatalogue : public ::testing::Test {
protected:
    void SetUp() override { use(library_folder); }
    void TearDown() override
    {
        // The library, the trace sink and the trace categories are set through free functions and
        // outlast the fixture, so they are reset here to keep one test from affecting the next.
        set_summary_library({});
        Tev::set_debug_trace_sink(nullptr);
        Tev::set_trace_categories("");
    }
    void use(const std::string& folder)
    {
        // Replaces whatever library was set before, which lets a test move from one folder to
        // another midway.
        set_summary_library(SharedPtr<Tev::Tunevo::LibraryManager>(new Tev::Tunevo::LibraryManager(folder.c_str())));
    }
    // The log lines of the call.
    template <typename Call>
    std::vector<std::string> logged(Call call)
    {
        // The sink writes into this local by reference, so it has to be taken out before the
        // function returns; a trace arriving later would write to a vector that is gone.
        std::vector<std::string> notes;
        Tev::set_trace_categories("config");
        Tev::set_debug_trace_sink([&](const std::string& text) { notes.push_back(text); });
        call();
        Tev::set_debug_trace_sink(nullptr);
        Tev::set_trace_categories("");
        return notes;
    }

    const std::string library_folder = TEV_SOURCE_DIR "/standins/device_library/en/v2";
};

std::vector<std::pair<std::string, int>> items_of(const ChoiceItems& items)
{
    // Plain standard pairs can be compared as a whole list and are printed readably by the test
    // framework when they differ.
    std::vector<std::pair<std::string, int>> out;
    for (const ChoiceItem& item : items)
        out.emplace_back(item.text.c_str(), item.value);
    return out;
}

TEST_F(ZjmCatalogue, ChoicesComeFromTheEnumerationsAndNothingElse)
{
    // The values are seconds, not positions in the list: one minute is 60 and one day is 24 x 60 x
    // 60 = 86400.
    const auto intervals = items_of(zjm_setting_choices(21, 0));
    ASSERT_FALSE(intervals.empty());
    EXPECT_EQ(intervals[2], (std::pair<std::string, int>{"1 Minute", 60}));
    EXPECT_EQ(intervals.back(), (std::pair<std::string, int>{"1 Day", 86400}));
    // Three settings have to offer the same list. The values are tenths of a volt: 2 volts is held
    // as 20, 12 volts as 120.
    for (uint2 setting : {22, 23, 24})
        EXPECT_EQ(items_of(zjm_setting_choices(setting, 2)),
                  (std::vector<std::pair<std::string, int>>{
                      {"2 Volts Peak to Peak", 20}, {"5 Volts Peak to Peak", 50}, {"12 Volts Peak to Peak", 120}}))
            << setting;
    // A component that is no enumeration, an unknown setting and a component number out of range
    // all give an empty list, so a caller needs no separate error path.
    EXPECT_TRUE(zjm_setting_choices(22, 3).empty()) << "no enumeration";
    EXPECT_TRUE(zjm_setting_choices(25, 2).empty()) << "no setting";
    EXPECT_TRUE(zjm_setting_choices(22, 40).empty()) << "no component";
    // Help for 22/0 exists while the library is set, as the next test shows, so its absence here
    // comes from removing the library.
    set_summary_library({});
    EXPECT_TRUE(zjm_setting_choices(21, 0).empty()) << "no library";
    EXPECT_FALSE(zjm_component_help(22, 0).has_value());
}

TEST_F(ZjmCatalogue, HelpOpensFilesOnlyInsideTheLibrary)
{
    // The text column holds a fragment to look for, not the full answer. Where a help entry names
    // a file outside the library, the expected result is inline text with the component's title,
    // not an error.
    const struct {
        uint2 setting;
        uint4 component;
        bool is_file;
        std::string text;
    } cases[] = {
        {22, 0, false, "The channel's name"},
        {22, 3, true, "/zjm/frequency_limits.html"},
        {22, 4, false, "<b>End Frequency</b>"}, // "../outside.html"
        {22, 6, false, "<b>A</b> of the thermistor"},
        {22, 12, false, "<b>Use Ambient Pressure</b>"}, // an absolute path
        {65, 5, false, "product of frequency and temperature"},
        {69, 1, false, "The temperature taken as zero."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.setting) + "/" + std::to_string(row.component));
        const auto help = zjm_component_help(row.setting, row.component);
        ASSERT_TRUE(help.has_value());
        EXPECT_EQ(help->is_file, row.is_file);
        const std::string text = help->text.c_str();
        EXPECT_NE(text.find(row.text), std::string::npos) << text;
        if (row.is_file) {
            // Both checks are needed: a path can begin with the library folder and still climb out
            // of it through "..".
            EXPECT_EQ(text.rfind(library_folder, 0), 0u) << text;
            EXPECT_EQ(text.find(".."), std::string::npos) << text;
        } else {
            EXPECT_EQ(text.find("outside"), std::string::npos) << text;
        }
    }
    EXPECT_FALSE(zjm_component_help(22, 14).has_value());
    EXPECT_FALSE(zjm_component_help(25, 0).has_value());
}

TEST_F(ZjmCatalogue, ACatalogueWithoutTheChoicesOrHelpsSaysSoInTheLog)
{
    Tev::Testing::TempDir dir;
    // Setting 22 has no voltage choices here, yet it is not expected among the gaps. A gap is
    // judged by whether the setting is there, not by what it contains.
    dir.write("partial/zjm.dd", "<device-description model-no='ZJM Series' device-type='64'>"
                                "<setting-catalog major-version='1'>"
                                "<setting id='21' name='Interval'><enumi4 name='Interval'>"
                                "<item name='1 Minute' value='60'/></enumi4></setting>"
                                "<setting id='22' name='Channel'><string name='Name' length='14'/></setting>"
                                "</setting-catalog></device-description>");
    // Device type 65 does not match the 64 looked for, so the whole catalogue counts as absent and
    // all four settings are reported.
    dir.write("other/other.dd", "<device-description model-no='Other' device-type='65'>"
                                "<setting-catalog major-version='1'/></device-description>");
    // A null text means that nothing may be logged. The last row's empty folder stands for no
    // library at all, which is not the same as a library opened on a folder.
    const struct {
        std::string folder;
        std::vector<uint2> missing;
        const char* said;
    } cases[] = {
        {library_folder, {}, nullptr},
        {(dir / "partial").string(), {65, 69}, "lacks settings 65, 69; the choices they hold stay empty"},
        {(dir / "other").string(), {21, 22, 65, 69}, "holds no catalogue of description 64, catalogue 1"},
        {"", {21, 22, 65, 69}, "holds no catalogue"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.folder);
        if (row.folder.empty())
            set_summary_library({});
        else
            use(row.folder);
        std::vector<uint2> missing;
        // The helper returns the log lines, so the call's own result comes out through the
        // captured variable.
        const auto notes = logged([&] { missing = zjm_catalogue_gaps(); });
        EXPECT_EQ(missing, row.missing);
        if (row.said == nullptr) {
            // Reading the first note is sound here because the message is built only when the
            // check fails, and then there is at least one.
            EXPECT_TRUE(notes.empty()) << notes.front();
            continue;
        }
        // One line is expected however many settings are missing.
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find("ZJM measurement page"), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find(row.said), std::string::npos) << notes[0];
    }
}

} // namespace
