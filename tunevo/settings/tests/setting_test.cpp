#include "tunevo/settings/setting.h"

#include "foundation/exceptions.h"
#include "tunevo/settings/tests/support/setting_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using namespace Tev::Tunevo;
using namespace Tev::Tunevo::Testing;
using Tev::SharedPtr;

const char* const pair_of_three =
    "<setting id='1' name='Pair' repeat-count='3'><uint2 name='a' default='7'/><int2 name='b'/></setting>";

// Holds the given plain text, read into a setting of the description.
SharedPtr<Setting> reading(const SharedPtr<SettingDesc>& desc, const char* text)
{
    SharedPtr<Setting> setting(new Setting(desc));
    setting->read_formatted_str(text, false);
    return setting;
}

TEST(Settings, ConstructionFollowsTheRepeatCount)
{
    SharedPtr<Setting> single = setting_of(
        "<setting id='1' name='S' read-only='1'><uint2 name='a'/><enum name='b'><item value='3'/></enum></setting>");
    EXPECT_EQ(values_of(*single), "0:0|0:3");
    EXPECT_TRUE(single->get_read_only());
    for (const auto& component : *single) {
        EXPECT_TRUE(component->get_read_only());
        EXPECT_EQ(component->get_major_version(), 255);
        EXPECT_EQ(component->get_minor_version(), 255);
    }
    EXPECT_FALSE(single->get_has_changed());   // read-only
    EXPECT_EQ(setting_of(pair_of_three)->size(), 0u);
    EXPECT_THROW(Setting(SharedPtr<SettingDesc>()), std::exception);
}

TEST(Settings, RepeatLevelsAreAddedAndRemovedInPlace)
{
    struct Case {
        const char* what;
        std::function<void(Setting&)> change;
        const char* values;
    } cases[] = {
        {"added at the end, with the defaults", [](Setting& s) { s.add_repeat(); }, "0:1|0:2|1:3|1:4|2:7|2:-32768"},
        {"added first", [](Setting& s) { s.add_repeat(0); }, "0:7|0:-32768|1:1|1:2|2:3|2:4"},
        {"added in the middle", [](Setting& s) { s.add_repeat(1); }, "0:1|0:2|1:7|1:-32768|2:3|2:4"},
        {"added past the last level", [](Setting& s) { s.add_repeat(9); }, "0:1|0:2|1:3|1:4|2:7|2:-32768"},
        {"not added when full", [](Setting& s) { s.add_repeat(); s.add_repeat(0); }, "0:1|0:2|1:3|1:4|2:7|2:-32768"},
        {"first removed", [](Setting& s) { s.remove_repeat(0); }, "0:3|0:4"},
        {"last removed", [](Setting& s) { s.remove_repeat(1); }, "0:1|0:2"},
        {"none removed past the last", [](Setting& s) { s.remove_repeat(2); }, "0:1|0:2|1:3|1:4"},
        {"all cleared", [](Setting& s) { s.clear_repeats(); }, ""},
    };
    SharedPtr<SettingDesc> desc = setting_desc_of(pair_of_three);
    for (const auto& c : cases) {
        SharedPtr<Setting> setting = reading(desc, "1\n 2\n 3\n 4\n");
        c.change(*setting);
        EXPECT_EQ(values_of(*setting), c.values) << c.what;
        // The levels keep their numbers, so the text form still tells them apart.
        SharedPtr<Setting> back = reading(desc, text_of(*setting, false).c_str());
        EXPECT_EQ(values_of(*back), c.values) << c.what;
    }
    // Without repeats, clearing changes nothing.
    SharedPtr<Setting> single = setting_of("<setting id='1' name='S'><uint2 name='a'/></setting>");
    single->clear_repeats();
    EXPECT_EQ(values_of(*single), "0:0");
}

TEST(Settings, AddedLevelsTakeTheSettingsVersion)
{
    SharedPtr<Setting> setting = setting_of(
        "<setting id='1' name='S' repeat-count='2'><enum name='m'><item name='A' value='1'/>"
        "<item name='B' value='2' min-minor='4'/></enum></setting>");
    setting->set_version(3, 2);
    setting->add_repeat();
    EXPECT_EQ((*setting->begin())->get_minor_version(), 2);
    // An item newer than the device is refused on a new level too.
    EXPECT_THROW(setting->read_component_formatted_str("B", 0, true), std::out_of_range);
    // A default that cannot be read adds nothing.
    SharedPtr<Setting> bad = setting_of(
        "<setting id='1' name='S' repeat-count='2'><uint2 name='a' default='5'/><uint2 name='b' default='x'/></setting>");
    EXPECT_THROW(bad->add_repeat(), std::invalid_argument);
    EXPECT_EQ(bad->size(), 0u);
}

TEST(Settings, CopiesKeepTheLevels)
{
    SharedPtr<SettingDesc> desc = setting_desc_of(pair_of_three);
    SharedPtr<Setting> source = reading(desc, "1\n 2\n 3\n 4\n");
    source->clear_has_changed();

    Setting copied(*source);
    EXPECT_EQ(values_of(copied), "0:1|0:2|1:3|1:4");
    EXPECT_EQ(text_of(copied, true), text_of(*source, true));
    EXPECT_TRUE(copied.get_has_changed());
    EXPECT_NE(copied.begin()->get(), source->begin()->get());

    Setting second_level(*source, 1);
    EXPECT_EQ(values_of(second_level), "0:3|0:4");
    EXPECT_EQ(Setting(*source, 2).size(), 0u);

    SharedPtr<Setting> cloned = source->clone();
    EXPECT_EQ(values_of(*cloned), "0:1|0:2|1:3|1:4");
    EXPECT_TRUE(cloned->get_has_changed());

    SharedPtr<Setting> target = reading(desc, "9\n 9\n");
    target->copy(*source);
    EXPECT_EQ(values_of(*target), "0:1|0:2|1:3|1:4");

    // Equal descriptions read twice are still two descriptions.
    SharedPtr<Setting> twin = setting_of(pair_of_three);
    try {
        twin->copy(*source);
        ADD_FAILURE() << "unrelated settings were copied";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_STREQ(e.what(), "Cannot copy unrelated settings");
    }
}

TEST(Settings, CopyingOneLevelOverAnother)
{
    SharedPtr<SettingDesc> desc = setting_desc_of(pair_of_three);
    struct Case {
        const char* target;
        const char* source;
        uint4 destination_level, source_level;
        const char* outcome;
    } cases[] = {
        {"9\n 9\n", "1\n 2\n 3\n 4\n", 1, 0, "0:9|0:9|1:1|1:2|2:3|2:4"},
        {"9\n 9\n", "1\n 2\n 3\n 4\n", 0, 1, "0:3|0:4"},
        {"9\n 9\n 8\n 8\n", "1\n 2\n 3\n 4\n", 0, 0, "0:1|0:2|1:3|1:4"},
        {"", "1\n 2\n", 2, 0, "0:7|0:-32768|1:7|1:-32768|2:1|2:2"},
        // A source level exactly at the end copies nothing.
        {"9\n 9\n", "1\n 2\n", 0, 1, "0:9|0:9"},
        {"9\n 9\n", "1\n 2\n", 0, 2, "error: invalid source level specified"},
        // Levels that would not fit are refused before anything changes.
        {"9\n 9\n", "1\n 2\n 3\n 4\n", 2, 0, "error: invalid destination level specified"},
        {"9\n 9\n", "", 4, 0, "error: invalid destination level specified"},
    };
    for (const auto& c : cases) {
        SharedPtr<Setting> target = reading(desc, c.target);
        SharedPtr<Setting> source = reading(desc, c.source);
        target->clear_has_changed();
        std::string outcome;
        try {
            target->copy_level(*source, c.destination_level, c.source_level);
            outcome = values_of(*target);
        } catch (const std::invalid_argument& e) {
            outcome = std::string("error: ") + e.what();
            EXPECT_EQ(values_of(*target), values_of(*reading(desc, c.target))) << "changed by a refused copy";
        }
        EXPECT_EQ(outcome, c.outcome) << c.target << " <- " << c.source << " " << c.destination_level << "/"
                                      << c.source_level;
    }
    SharedPtr<Setting> other = setting_of(pair_of_three);
    EXPECT_THROW(reading(desc, "")->copy_level(*other, 0, 0), std::invalid_argument);
}

TEST(Settings, PositionalLookup)
{
    SharedPtr<Setting> setting = reading(setting_desc_of(pair_of_three), "1\n 2\n 3\n 4\n");
    EXPECT_EQ((*setting->find_level_component(1, 1))->get_formatted().to_string(), "4");
    // A position that no level has gives the end.
    EXPECT_TRUE(setting->find_level_component(2, 0) == setting->end());
    const Setting& fixed = *setting;
    EXPECT_TRUE(fixed.find_level_component(0, 2) == fixed.end());
    // A missing level is added, numbered as asked.
    auto added = setting->find_level_component(1, 5);
    EXPECT_EQ((*added)->get_repeat_level(), 5u);
    EXPECT_EQ(values_of(*setting), "0:1|0:2|1:3|1:4|5:0|5:-32768");
}

TEST(Settings, DefaultsAndFlags)
{
    struct Case {
        const char* xml;
        bool result;
        const char* values;
    } cases[] = {
        {"<setting id='1' name='S' default='5'><uint2 name='a'/></setting>", true, "0:5"},
        {"<setting id='1' name='S' repeat-count='3' default='1 2'><uint2 name='a'/></setting>", true, "0:1|1:2"},
        {"<setting id='1' name='S'><uint2 name='a' default='4'/></setting>", false, "0:0"},
        {"<setting id='1' name='S' default='x'><uint2 name='a'/></setting>", false, "0:0"},
        {"<setting id='1' name='S' default='1 2'><uint2 name='a' max='1'/><uint2 name='b' max='1'/></setting>", false,
         "0:0|0:0"},
    };
    for (const auto& c : cases) {
        SharedPtr<Setting> setting = setting_of(c.xml);
        const void* first = setting->size() ? setting->begin()->get() : nullptr;
        EXPECT_EQ(setting->set_default(), c.result) << c.xml;
        EXPECT_EQ(values_of(*setting), c.values) << c.xml;
        if (!c.result && first) {
            EXPECT_EQ(setting->begin()->get(), first) << "the components were not kept: " << c.xml;
        }
    }

    SharedPtr<Setting> setting = reading(setting_desc_of(pair_of_three), "1\n 2\n");
    setting->clear_has_changed();
    EXPECT_FALSE(setting->get_has_changed());
    setting->get_component(1)->set_int2(5);
    EXPECT_TRUE(setting->get_has_changed());
    setting->set_read_only(true);
    EXPECT_FALSE(setting->get_has_changed());
    EXPECT_TRUE(setting->get_component(0)->get_read_only());
    setting->set_version(6, 1);
    EXPECT_EQ(setting->get_component(1)->get_major_version(), 6);
    EXPECT_EQ(setting->get_component(1)->get_minor_version(), 1);
}

TEST(Settings, BinaryFormIsTheComponentsBackToBack)
{
    SharedPtr<Setting> setting = reading(setting_desc_of(pair_of_three), "1\n -2\n 258\n 4\n");
    EXPECT_EQ(binary_of(*setting), "0001fffe01020004");
    for (const auto& component : *setting)
        EXPECT_FALSE(component->get_has_changed());
    EXPECT_TRUE(setting->get_has_changed());   // the setting's own mark stays
    EXPECT_EQ(binary_of(*setting_of(pair_of_three)), "");
}

// The pages read and show components by place: a value through the
// component's own getter, its plain text, and the help of the component
// description at that place.
TEST(Settings, ComponentsByIndex)
{
    SharedPtr<Setting> port = setting_of(
        "<setting id='5' name='Port'><int4 name='baud'><description>Speed</description></int4>"
        "<float name='gain'><description-url href='gain.htm'/></float>"
        "<string name='label' length='16'/></setting>");
    port->set_comp_value(int4(9600), 0);
    port->read_component_formatted_str("2.5", 1, false);
    port->set_comp_value(Tev::StrAsc("North"), 2, true);
    struct Case {
        uint4 index;
        const char* text;
        bool has_int;   // the kind converts to an integer
        int4 int_value;
        float float_value;
    } cases[] = {
        {0, "9600", true, 9600, 9600.0f},
        {1, "2.5", false, 0, 2.5f},
        {2, "North", false, 0, 0.0f},
    };
    for (const auto& c : cases) {
        Tev::StrAsc dest("left over");
        EXPECT_EQ(&port->format_component(dest, c.index), &dest);
        EXPECT_EQ(dest.to_string(), c.text) << c.index;
        if (c.has_int) {
            EXPECT_EQ(port->get_comp_int4(c.index), c.int_value) << c.index;
        }
        if (c.index < 2) {
            EXPECT_FLOAT_EQ(port->get_component_float(c.index), c.float_value) << c.index;
        }
    }
    EXPECT_THROW(port->get_comp_int4(2), SettingComp::InvalidComponentConversion);
    EXPECT_THROW(port->get_component_float(2), std::invalid_argument) << "text that is no number";

    // No component there: the same error as a missing setting, never a
    // read past the end.
    SharedPtr<Setting> empty = setting_of(pair_of_three);
    for (auto [setting, index] : {std::pair{port, 3u}, std::pair{empty, 0u}}) {
        Tev::StrAsc dest;
        EXPECT_THROW(setting->get_comp_int4(index), Tev::SharedPtrException<SettingComp::CompBase>) << index;
        EXPECT_THROW(setting->get_component_float(index), Tev::SharedPtrException<SettingComp::CompBase>);
        EXPECT_THROW(setting->format_component(dest, index), Tev::SharedPtrException<SettingComp::CompBase>);
    }

    // Help by place comes from the description, so an empty repeating
    // setting still has it.
    EXPECT_FALSE(port->get_component_description_is_file(0u));
    EXPECT_NE(port->get_component_description(0u).find("Speed"), port->get_component_description(0u).length());
    EXPECT_TRUE(port->get_component_description_is_file(1u));
    EXPECT_EQ(port->get_component_description(1u).to_string(), port->get_component_description("gain").to_string());
    EXPECT_FALSE(empty->get_component_description_is_file(1u));
    EXPECT_THROW(port->get_component_description(3u), std::out_of_range);
    EXPECT_THROW(port->get_component_description_is_file(3u), std::out_of_range);
}

} // namespace
