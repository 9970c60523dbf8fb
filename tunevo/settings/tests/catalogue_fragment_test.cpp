// A catalogue fragment with every scalar kind, the serial number and the
// enumerations, read as the catalogue reader reads it: each "setting"
// element through its description, each component through the factory.
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include "foundation/xml.h"
#include "tunevo/settingcomp/comp_base.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace Tev::Tunevo;
using Tev::SharedPtr;

const char fragment[] = R"(<settings major-version="3">
  <setting id="1" name="Limits">
    <int1 name="i1" min="-5" max="5" default="-5"/>
    <uint1 name="u1" max="100"/>
    <int2 name="i2" min="-300"/>
    <uint2 name="u2" min="10" max="20" default="15"/>
    <int4 name="i4" min="-70000" max="70000"/>
    <uint4 name="u4" min="1"/>
    <float name="f" max="1.5"/>
    <double name="d" min="-2.5" max="2.5" digits="4"/>
    <bool name="b" default="1"/>
  </setting>
  <setting id="2" name="Serial" read-only="true"><serial-no name="sn" max="4294967295"/></setting>
  <setting id="3" name="Modes" repeat-count="3" default="1 2">
    <enum name="speed"><item name="Slow" value="1"/><item name="Fast" value="2" min-minor="4"/></enum>
  </setting>
  <setting id="4" name="Offsets" repeat-count="2">
    <enumi2 name="o2"><item name="Minus" value="-300"/><item name="Plus" value="300" min-minor="2"/></enumi2>
    <enumi4 name="o4" default="100000"><item name="Small" value="1"/><item name="Big" value="100000" min-minor="3"/></enumi4>
  </setting>
</settings>)";

std::map<std::string, SharedPtr<SettingDesc>> read_fragment()
{
    Tev::Xml::Element root{StrUni()};
    Tev::IBuffStream in(fragment, sizeof fragment - 1);
    root.input(in);
    std::map<std::string, SharedPtr<SettingDesc>> settings;
    for (const auto& element : root) {
        SharedPtr<SettingDesc> desc(new SettingDesc);
        desc->read(*element, "lib");
        settings[desc->get_name().to_string()] = desc;
    }
    return settings;
}

// The outcome of reading the text into the component at the index: the
// plain text stored, or the kind of refusal.
std::string reading(Setting& setting, uint4 index, const char* text, bool readable = false)
{
    try {
        setting.read_component_formatted_str(text, index, readable);
        return setting.get_component(index)->get_formatted().to_string();
    } catch (const std::out_of_range&) {
        return "out of range";
    } catch (const std::invalid_argument&) {
        return "unreadable";
    }
}

TEST(CatalogueFragment, EveryKindKeepsItsLimitsDefaultsAndVersions)
{
    auto settings = read_fragment();
    ASSERT_EQ(settings.size(), 4u);

    Setting limits(settings["Limits"]);
    ASSERT_EQ(limits.size(), 9u);
    const uint4 codes[] = {4, 1, 5, 2, 6, 3, 8, 9, 7};
    for (uint4 i = 0; i < 9; ++i)
        EXPECT_EQ(limits.get_component(i)->get_component_type(), codes[i]) << i;
    struct Case {
        uint4 index;
        const char* text;
        const char* outcome;
    } cases[] = {
        {0, "-6", "out of range"}, {0, "5", "5"},          {1, "101", "out of range"},    {1, "0", "0"},
        {2, "-301", "out of range"}, {2, "32767", "32767"}, {3, "21", "out of range"},     {3, "10", "10"},
        {4, "70001", "out of range"}, {4, "-70000", "-70000"}, {5, "0", "out of range"},  {5, "4294967295", "4294967295"},
        {6, "1.6", "out of range"}, {6, "-1e30", "-1e+30"}, {6, "0", "0"},                {7, "2.6", "out of range"},
        {7, "-2.45678", "-2.457"},  {8, "2", "unreadable"}, {8, "0", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reading(limits, c.index, c.text), c.outcome) << limits.get_component(c.index)->get_name().c_str()
                                                               << " given " << c.text;
    // The first values are the minima; component defaults fill added levels only.
    Setting fresh(settings["Limits"]);
    EXPECT_EQ(fresh.get_component(0)->get_formatted().to_string(), "-5");
    EXPECT_EQ(fresh.get_component(3)->get_formatted().to_string(), "10");
    EXPECT_EQ(fresh.get_component(6)->get_formatted().to_string(), "-3.402823e+38");

    Setting serial(settings["Serial"]);
    EXPECT_TRUE(serial.get_read_only());
    EXPECT_EQ(reading(serial, 0, "Z42", true), std::to_string((uint4('Z') << 24) | 42));

    // The setting's default is the plain form of the whole value.
    Setting modes(settings["Modes"]);
    EXPECT_TRUE(modes.set_default());
    Tev::OStrAscStream text;
    modes.format(text, true);
    EXPECT_EQ(text.str().to_string(), "Slow\nFast");
    // Fast needs minor version 4 of the catalogue.
    modes.set_version(3, 3);
    EXPECT_FALSE(modes.set_default());
    EXPECT_EQ(reading(modes, 0, "Fast", true), "out of range");
    modes.set_version(3, 4);
    EXPECT_EQ(reading(modes, 0, "Fast", true), "2");

    Setting offsets(settings["Offsets"]);
    offsets.set_version(3, 2);
    // o4's default is refused below minor version 3, and the level with it.
    EXPECT_THROW(offsets.add_repeat(), std::out_of_range);
    EXPECT_EQ(offsets.size(), 0u);
    offsets.set_version(3, 3);
    offsets.add_repeat();
    EXPECT_EQ(offsets.get_component(1)->get_formatted().to_string(), "100000");
    EXPECT_EQ(reading(offsets, 0, "300"), "300");
    offsets.set_version(3, 1);
    EXPECT_EQ(reading(offsets, 0, "Plus", true), "out of range");
}

} // namespace
