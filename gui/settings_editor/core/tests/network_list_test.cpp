// The networks of a pick setting as the Wi-Fi picker lists them, reading
// after reading, and the strength picture and text of a row.
#include "gui/settings_editor/core/network_list.h"

#include "foundation/xml.h"
#include "tunevo/settings/setting_desc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PanelSettingsEditor2;
using Tev::SharedPtr;
using Tev::Tunevo::Setting;

struct Reading {
    std::string name;
    int dbm;
    bool encrypted;
};

// The pick setting: name, signal and encryption a level.
class PickSetting {
public:
    PickSetting()
    {
        const std::string xml = "<setting id='38' name='Networks' repeat-count='16' read-only='true'>"
                                "<string name='Name' length='64'/><int2 name='Signal'/><bool name='Encrypted'/></setting>";
        Tev::Xml::Element element{StrUni()};
        Tev::IBuffStream in(xml.data(), uint4(xml.size()));
        element.input(in);
        SharedPtr<Tev::Tunevo::SettingDesc> desc(new Tev::Tunevo::SettingDesc);
        desc->read(element, "lib");
        setting.bind(new Setting(desc));
    }
    const Setting& read(const std::vector<Reading>& readings)
    {
        setting->clear_repeats();
        for (std::size_t i = 0; i < readings.size(); ++i) {
            setting->add_repeat();
            setting->get_component(uint4(i * 3))->set_formatted(StrAsc(readings[i].name.c_str(), uint4(readings[i].name.size())), false);
            setting->get_component(uint4(i * 3 + 1))->set_formatted(StrAsc(std::to_string(readings[i].dbm).c_str()), false);
            setting->get_component(uint4(i * 3 + 2))->set_formatted(readings[i].encrypted ? "1" : "0", false);
        }
        return *setting;
    }
    SharedPtr<Setting> setting;
};

std::string listed(const NetworkList& list)
{
    std::string out;
    for (const auto& network : list.get())
        out += std::string(network.name.c_str(), network.name.length()) + ":" + std::to_string(int(network.signal)) +
               (network.encrypted ? "e" : "") + " ";
    return out;
}

TEST(NetworkList, OneRowPerNameInTheOrderFirstSeen)
{
    PickSetting pick;
    NetworkList list(0, 1, 2);
    struct Step {
        const char* what;
        std::vector<Reading> reading;
        const char* listed;
    };
    const Step steps[] = {
        {"first reading", {{"alpha", -40, true}, {"beta", -75, false}}, "alpha:-40e beta:-75 "},
        // The stronger of two groups of one name; the last group's encryption.
        {"same name twice", {{"alpha", -60, false}, {"beta", -90, false}, {"alpha", -45, true}},
         "alpha:-45e beta:-90 "},
        // Names differing in letter case share a row (the first spelling stays).
        {"case", {{"ALPHA", -50, false}, {"beta", -70, false}}, "alpha:-50 beta:-70 "},
        // Gone from the reading: the row goes; a new one comes at the end.
        {"gone and new", {{"gamma", -65, true}, {"alpha", -55, false}}, "alpha:-55 gamma:-65e "},
        {"nothing", {}, ""},
        // Names of any bytes are kept as they are.
        {"bytes", {{std::string("n\xff\x01<x>", 6), -30, false}}, "n\xff\x01<x>:-30 "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        list.rebuild(pick.read(step.reading));
        EXPECT_EQ(listed(list), step.listed);
    }
    EXPECT_EQ(list.find("N\xff\x01<X>"), 0);
    EXPECT_EQ(list.find("other"), -1);
    list.clear();
    EXPECT_TRUE(list.get().empty());
}

TEST(NetworkList, PositionsOutsideTheLevelListNothing)
{
    PickSetting pick;
    NetworkList list(0, 5, 2);
    list.rebuild(pick.read({{"alpha", -40, true}}));
    EXPECT_TRUE(list.get().empty());
}

TEST(NetworkList, StrengthPictureAndText)
{
    struct Case {
        float dbm;
        SignalPicture picture;
        const char* text;
    };
    const Case cases[] = {
        {-30, SignalPicture::four_arcs, "-30 dBm"},
        {-50, SignalPicture::four_arcs, "-50 dBm"},
        {-50.5f, SignalPicture::three_arcs, "-50.5 dBm"},
        {-60, SignalPicture::three_arcs, "-60 dBm"},
        {-70, SignalPicture::two_arcs, "-70 dBm"},
        {-80, SignalPicture::one_arc, "-80 dBm"},
        {-80.5f, SignalPicture::none, "-80.5 dBm"},
        {-120, SignalPicture::none, "-120 dBm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dbm);
        EXPECT_EQ(signal_picture(c.dbm), c.picture);
        EXPECT_EQ(std::string(signal_text(c.dbm).c_str()), c.text);
    }
}

} // namespace
