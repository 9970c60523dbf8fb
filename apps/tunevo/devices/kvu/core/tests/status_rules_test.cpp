// The status pages' enabling, the order of their entry errors, the entries
// the components refuse and the choices filled from enumerations.
#include "apps/tunevo/devices/kvu/core/status_rules.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

using namespace DevKvu;
using namespace Tev::Tunevo::SettingComp::Testing;

namespace {

const char* const mode_enum =
    "<enum name='Mode'><item name='Enterprise' value='0'/><item name='Client' value='1'/>"
    "<item name='Off' value='4'/><item name='Enterprise AP' value='5'/><item name='Enterprise 2' value='7'/></enum>";

std::string values_of(const std::vector<enum_choice_item>& items)
{
    std::string text;
    for (const auto& item : items)
        text += std::string(item.name.c_str()) + "=" + std::to_string(item.value) + ";";
    return text;
}

} // namespace

TEST(KvuStatusRules, WifiModeAndAddressDecideWhichControlsTakeInput)
{
    using namespace WifiSubPanelHelpers;
    struct Case {
        int4 mode;
        uint4 ip;
        bool network, mask, enterprise;
    } cases[] = {
        {4, 0x0a000001, false, false, false}, {0, 0x0a000001, true, true, true}, {5, 0, true, false, true},
        {7, 1, true, true, true},             {1, 1, true, true, false},         {2, 0, true, false, false},
        {255, 1, true, true, false},          {-1, 1, true, true, false},
    };
    for (const Case& c : cases) {
        const wifi_enables e = wifi_rule(c.mode, c.ip);
        EXPECT_EQ(e.network_and_address, c.network) << c.mode;
        EXPECT_EQ(e.mask_and_gateway, c.mask) << c.mode << " " << c.ip;
        EXPECT_EQ(e.enterprise, c.enterprise) << c.mode;
    }
}

TEST(KvuStatusRules, EachPageListsItsErrorsInItsOwnOrder)
{
    WifiSubPanelHelpers::wifi_errors wifi{"s", "p", "u", "e", "m"};
    auto listed = WifiSubPanelHelpers::error_list(wifi);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(std::string(listed[0].c_str()) + listed[1].c_str() + listed[2].c_str() + listed[3].c_str() +
                  listed[4].c_str(),
              "spuem");
    wifi.password = "";
    EXPECT_EQ(WifiSubPanelHelpers::error_list(wifi).size(), 4u);

    // The PPP page names the password before the user name.
    PppSubPanelHelpers::ppp_errors ppp{"user", "password", "dial", "response"};
    listed = PppSubPanelHelpers::error_list(ppp);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_STREQ(listed[0].c_str(), "password");
    EXPECT_STREQ(listed[1].c_str(), "user");
    EXPECT_STREQ(listed[2].c_str(), "dial");
    EXPECT_STREQ(listed[3].c_str(), "response");
    EXPECT_TRUE(PppSubPanelHelpers::error_list({}).empty());
}

TEST(KvuStatusRules, RefusedEntriesBecomeTheirFieldsMessage)
{
    auto ssid = comp_of("<ssid name='SSID' pick='258' ssid-pos='0' dbm-pos='1' encrypted-pos='2'/>");
    const StrAsc ssid_template = wifi_strings().get_string(wifi_ssid_error);
    EXPECT_STREQ(store_checked(*ssid, StrAsc(std::string(32, 'a').c_str()), ssid_template).c_str(), "");
    EXPECT_STREQ(store_checked(*ssid, StrAsc(std::string(33, 'b').c_str()), ssid_template).c_str(), "SSID: too long");
    EXPECT_STREQ(ssid->get_formatted().c_str(), std::string(32, 'a').c_str());   // the last accepted name stays
    // Sixteen two-byte letters are 32 bytes; one more is too long.
    std::string wide;
    for (int i = 0; i < 17; ++i)
        wide += "\xC3\xA9";
    EXPECT_STREQ(store_checked(*ssid, StrAsc(wide.c_str()), ssid_template).c_str(), "SSID: too long");
    EXPECT_STREQ(store_checked(*ssid, StrAsc(wide.substr(2).c_str()), ssid_template).c_str(), "");

    // A pick equal to the held name is no change.
    ssid->set_has_changed(false);
    ssid->set_formatted(StrAsc(wide.substr(2).c_str()), false);
    EXPECT_FALSE(ssid->get_has_changed());
    ssid->set_formatted("Ridge", false);
    EXPECT_TRUE(ssid->get_has_changed());

    // The component's message is escaped into the markup; the template's own text stays.
    auto user = comp_of("<string name='User' length='4' validate='[a-z]*'/>");
    const StrAsc user_template = ppp_strings().get_string(ppp_invalid_user_name);
    const std::string refused = store_checked(*user, "<b>", user_template).c_str();
    EXPECT_EQ(refused.rfind("Invalid user name: ", 0), 0u) << refused;
    EXPECT_EQ(refused.find("<b>"), std::string::npos) << refused;
    EXPECT_STREQ(store_checked(*user, "abcdef", user_template).c_str(), "Invalid user name: too long");
    EXPECT_STREQ(store_checked(*user, "ab", user_template).c_str(), "");
    EXPECT_STREQ(
        store_checked(*user, "abcdef", CellSubPanelHelpers::entry_error_template(cell_apn)).c_str(), "APN: too long");
    EXPECT_STREQ(PppSubPanelHelpers::error_text(ppp_invalid_password, "bad").c_str(), "Invalid password: bad");
}

TEST(KvuStatusRules, CellularScheduleAndPingDecideWhichControlsTakeInput)
{
    using namespace CellSubPanelHelpers;
    struct Case {
        std::optional<int4> enable;
        int4 start;
        std::optional<StrAsc> url;
        bool apn, duration, url_enabled, timeout;
    } cases[] = {
        {std::nullopt, 0, StrAsc("host"), true, true, true, true},   // no enable setting: the modem is on
        {0, 0, StrAsc("host"), false, false, false, false},
        {1, 1439, StrAsc("host"), true, true, true, true},
        {1, 1440, StrAsc("host"), true, false, true, true},
        {1, 2000, StrAsc(""), true, false, true, false},             // an empty URL: no time-out
        {1, 0, std::nullopt, true, true, false, false},              // no ping setting
        {1, -1, StrAsc("h"), true, true, true, true},
    };
    for (const Case& c : cases) {
        const cell_enables e = cell_rule(c.enable, c.start, c.url);
        EXPECT_EQ(e.apn_and_start_time, c.apn) << c.start;
        EXPECT_EQ(e.duration_and_cycle, c.duration) << c.start;
        EXPECT_EQ(e.url, c.url_enabled) << c.start;
        EXPECT_EQ(e.timeout, c.timeout) << c.start;
    }
}

TEST(KvuStatusRules, PppFieldsNeedAChosenConfigurationAboveZero)
{
    for (auto [selected, enabled] : {std::pair{-1, false}, {0, false}, {1, true}, {5, true}})
        EXPECT_EQ(PppSubPanelHelpers::fields_enabled(selected), enabled) << selected;
}

TEST(KvuStatusRules, QrioInterfacesFollowTheirFlagAndAddress)
{
    using namespace QrioIpSubPanelHelpers;
    struct Case {
        std::optional<int4> flag;
        bool has_address;
        uint4 address;
        bool check, address_enabled, mask;
    } cases[] = {
        {std::nullopt, true, 0x0a000001, false, true, true},   // no flags: the interface is enabled
        {1, true, 0x0a000001, true, true, true},
        {0, true, 0x0a000001, true, false, false},
        {1, true, 0, true, true, false},                       // 0.0.0.0: no mask nor gateway
        {1, false, 0, true, false, false},                     // no second interface
        {std::nullopt, false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        const interface_enables e = interface_rule(c.flag, c.has_address, c.address);
        EXPECT_EQ(e.check, c.check);
        EXPECT_EQ(e.address, c.address_enabled) << c.flag.value_or(-1) << " " << c.has_address;
        EXPECT_EQ(e.mask_and_gateway, c.mask) << c.flag.value_or(-1) << " " << c.address;
    }
    EXPECT_EQ(status_ids[0], 120);
    EXPECT_EQ(status_ids[1], 115);
}

TEST(KvuStatusRules, EnumerationChoicesFillOnceOrEveryTime)
{
    auto mode = comp_of(mode_enum);
    EXPECT_EQ(values_of(fill_once_items(*mode, 0)),
              "Enterprise=0;Client=1;Off=4;Enterprise AP=5;Enterprise 2=7;");
    EXPECT_TRUE(fill_once_items(*mode, 5).empty());   // a filled choice only reselects
    auto wide = comp_of("<enumi2 name='W'><item name='A' value='300'/></enumi2>");
    EXPECT_EQ(values_of(fill_once_items(*wide, 0)), "A=300;");
    auto text = comp_of("<string name='T' length='8'/>");
    EXPECT_TRUE(fill_once_items(*text, 0).empty());
    auto i4 = comp_of("<enumi4 name='C'><item name='Off' value='0'/><item name='New' value='9' min-minor='3'/></enumi4>");
    EXPECT_TRUE(fill_once_items(*i4, 0).empty());     // not an 8- or 16-bit enumeration

    // The PPP configuration takes 32-bit enumerations and leaves out newer items.
    EXPECT_EQ(values_of(*enum_choice_items(*i4, {11}, uint1(2))), "Off=0;");
    EXPECT_EQ(values_of(*enum_choice_items(*i4, {11}, uint1(3))), "Off=0;New=9;");
    EXPECT_FALSE(enum_choice_items(*text, {10, 11}).has_value());

    // The Wi-Fi page refills every time and takes nothing but an 8-bit enumeration.
    EXPECT_EQ(values_of(wifi_choice_items(*mode)), values_of(wifi_choice_items(*mode)));
    EXPECT_THROW(wifi_choice_items(*i4), std::bad_cast);
}
