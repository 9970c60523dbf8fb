// The YV580 Wi-Fi page's rules: which configuration item a stored code
// selects, and which passwords the WEP check refuses.
#include "rezevud/models/netlink/dev_yv580.h"
#include "rezevud/models/netlink/tests/support/netlink_plan.h"
#include "rezevud/models/netlink/yv580_wifi_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::StrAsc;

class Yv580WifiRules : public ::testing::Test {
protected:
    void SetUp() override { Testing::register_netlink_test_types(); }
};

TEST_F(Yv580WifiRules, TheChoiceHoldsTheThreeConfigurationsInCodeOrder)
{
    const std::vector<Yv580ConfigItem> items = yv580_config_items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Join an Existing Network");
    EXPECT_EQ(items[1].text, "Create an Open Ad-hoc Network");
    EXPECT_EQ(items[2].text, "Create an Ad-hoc Network with WEP Security");
    for (int4 code = 0; code < 3; ++code) {
        EXPECT_EQ(items[std::size_t(code)].code, code);
        EXPECT_EQ(yv580_config_index(code), code);
    }
    for (int4 stored : {-1, 3, 7})
        EXPECT_EQ(yv580_config_index(stored), -1) << stored;
}

TEST_F(Yv580WifiRules, OnlyAWepNetworkChecksTheKey)
{
    struct Case {
        int4 config;
        const char* password;
        bool valid;
    };
    const Case cases[] = {
        {Yv580Wifi::wep_adhoc, "abcde", true},
        {Yv580Wifi::wep_adhoc, "abcdef", false},
        {Yv580Wifi::wep_adhoc, "0123456789", true},
        {Yv580Wifi::wep_adhoc, "012345678g", false},
        {Yv580Wifi::wep_adhoc, "0123456789abcdef0123456789", true},
        {Yv580Wifi::wep_adhoc, "abc def ghi j", true},
        {Yv580Wifi::wep_adhoc, "", false},
        {Yv580Wifi::join, "", true},
        {Yv580Wifi::join, "abcdef", true},
        {Yv580Wifi::open_adhoc, "x", true},
        {-1, "abcdef", true},
        {7, "abcdef", true},
    };
    for (const Case& c : cases) {
        const std::vector<StrAsc> messages = yv580_wifi_messages(c.config, "Lab", c.password);
        if (c.valid) {
            EXPECT_TRUE(messages.empty()) << c.config << " " << c.password;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.config << " " << c.password;
            EXPECT_NE(std::string(messages[0].c_str()).find("A valid WEP password consists of 5 ASCII characters"),
                      std::string::npos);
        }
    }
}

TEST_F(Yv580WifiRules, OverlongTextsAreRefusedNotCut)
{
    const std::string ssid32(32, 's');
    const std::string password62(62, 'p');
    // "é" is two bytes but one character.
    std::string wide_ssid;
    for (int i = 0; i < 32; ++i)
        wide_ssid += "\xc3\xa9";
    struct Case {
        std::string ssid;
        std::string password;
        std::size_t messages;
    };
    const Case cases[] = {
        {ssid32, password62, 0},
        {wide_ssid, password62, 0},
        {ssid32 + "s", password62, 1},
        {ssid32, password62 + "p", 1},
        {ssid32 + "s", password62 + "p", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(yv580_wifi_messages(Yv580Wifi::join, c.ssid.c_str(), c.password.c_str()).size(), c.messages)
            << c.ssid << " " << c.password;
    EXPECT_EQ(yv580_char_count(wide_ssid.c_str()), 32);
}

} // namespace
