// The network links' rules: the key table, the model names, the General
// page's checks and enable rules, the DNS repeats, the options a minor
// version offers, the status text and the red block the notebook shows.
#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/tests/support/yv581_catalogue.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/library/setting_catalog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace DevYv;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Tunevo::DeviceDesc;
using Tev::Tunevo::Setting;

namespace link_rules_test {

uint4 address(const char* dotted)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(dotted, "%u.%u.%u.%u", &a, &b, &c, &d) != 4)
        throw std::invalid_argument(dotted);
    return (a << 24) | (b << 16) | (c << 8) | d;
}

} // namespace link_rules_test

using link_rules_test::address;
using link_rules_support::Yv581Catalogue;

TEST(LinkKeys, OnlyMajorTwoResolvesAndKeysSixteenAndTwentyShareASetting)
{
    // An id of 0xFFFF stands for "no such row": link_setting_id answers with it both for an
    // unknown key and for a known key under another major. Among the ids that are found, 88 is the
    // one expected twice, for keys 16 and 20.
    struct Case {
        uint4 key;
        uint1 major;
        uint2 id;
    } cases[] = {
        {1, 2, 8},    {2, 2, 49},   {9, 2, 70},    {11, 2, 93},   {12, 2, 80},   {16, 2, 88},  {20, 2, 88},
        {17, 2, 86},  {22, 2, 83},  {25, 2, 110},  {49, 2, 26},   {53, 2, 25},   {50, 2, 19},
        // Keys the table skips, the end marker's key and the key 0 that ends
        // the devices' own tables.
        {18, 2, 0xFFFF}, {19, 2, 0xFFFF}, {54, 2, 0xFFFF}, {0, 2, 0xFFFF}, {0xFFFF, 2, 0xFFFF},
        // Majors the table does not hold.
        {1, 1, 0xFFFF}, {1, 3, 0xFFFF}, {16, 1, 0xFFFF}, {25, 3, 0xFFFF}, {1, 0, 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(link_setting_id(c.key, c.major), c.id) << "key " << c.key << " major " << int(c.major);
    // 51 rows, every one of major 2.
    uint4 rows = 0;
    // The rows are counted through the lookup itself, over keys 1 to 59. A row added to the table
    // in that span changes the total, even if its key is not among the cases above.
    for (uint4 key = 1; key < 60; ++key)
        if (link_setting_id(key, 2) != 0xFFFF)
            ++rows;
    EXPECT_EQ(rows, 51u);
    EXPECT_FALSE(link_setting_ids().knows_major(1));
    EXPECT_FALSE(link_setting_ids().knows_major(3));
}

TEST(LinkKeys, TheYv520CodesNameTheirModelsAndOthersNone)
{
    EXPECT_EQ(std::string(yv520_model_name(44).view()), "YV520 Series");
    EXPECT_EQ(std::string(yv520_model_name(51).view()), "YV580");
    // The direct neighbours of 44 and 51 are tried together with both ends of uint2, so a lookup
    // that matched a span of codes instead of the exact ones would fail. No name means an empty
    // text.
    for (uint2 other : {0, 43, 45, 50, 52, 0xFFFF})
        EXPECT_EQ(yv520_model_name(other).length(), 0u) << other;
}

TEST(GeneralRules, AStaticAddressIsCheckedOnlyWithDhcpDisabled)
{
    struct Case {
        const char* name;
        const char* dhcp;
        const char* ip;
        const char* mask;
        const char* gateway;
        std::vector<uint4> texts;
    } cases[] = {
        {"host part zero", "disable", "192.168.1.0", "255.255.255.0", "0.0.0.0", {general_host_zero}},
        {"network part zero", "disable", "0.0.0.5", "255.0.0.0", "0.0.0.0", {general_network_zero}},
        {"gateway elsewhere", "disable", "192.168.1.5", "255.255.255.0", "10.0.0.1", {general_gateway_unreachable}},
        {"gateway on the network", "disable", "192.168.1.5", "255.255.255.0", "192.168.1.1", {}},
        {"no gateway", "disable", "192.168.1.5", "255.255.255.0", "0.0.0.0", {}},
        {"any case", "DISABLE", "192.168.1.0", "255.255.255.0", "0.0.0.0", {general_host_zero}},
        {"all zero: host and network", "disable", "0.0.0.0", "255.255.255.0", "0.0.0.0",
         {general_host_zero, general_network_zero}},
        {"DHCP on checks nothing", "enable", "192.168.1.0", "255.255.255.0", "10.0.0.1", {}},
        {"another value checks nothing", "auto", "0.0.0.0", "0.0.0.0", "10.0.0.1", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_general(c.dhcp, address(c.ip), address(c.mask), address(c.gateway)), c.texts) << c.name;
}

TEST(GeneralRules, BridgeAndDhcpDecideWhatIsEnabled)
{
    // The first flag depends on the bridge alone; the second also needs DHCP to be off. Both texts
    // count as off unless they are the word enable in some case, so the empty texts in the last
    // row turn both flags on.
    struct Case {
        const char* bridge;
        const char* dhcp;
        GeneralEnables enables;
    } cases[] = {
        {"enable", "disable", {false, false}},
        {"enable", "enable", {false, false}},
        {"disable", "enable", {true, false}},
        {"disable", "disable", {true, true}},
        {"ENABLE", "disable", {false, false}},
        {"disable", "Enable", {true, false}},
        {"enabled", "disable", {true, true}},   // only the word itself counts
        {"", "", {true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(general_enables(c.bridge, c.dhcp), c.enables) << c.bridge << "/" << c.dhcp;
}

TEST(WifiRules, OnlyConfigurationZeroTakesTheEnterpriseFields)
{
    EXPECT_TRUE(eap_applies(0));
    // The -1 is there to tell a test for exactly 0 from one for "0 or less".
    for (int4 other : {1, 2, 3, -1, 255})
        EXPECT_FALSE(eap_applies(other)) << other;
}

TEST_F(Yv581Catalogue, TheDnsFieldsBecomeRepeatsWithoutGaps)
{
    // One setting serves all the cases, so each write meets the repeats the case before it left.
    // The expected counts run 3, 2, 1, 0, which holds only if a write drops the old repeats first.
    auto dns = setting(70);
    struct Case {
        const char* name;
        std::array<uint4, 3> fields;
        std::array<uint4, 3> shown;
        uint4 repeats;
    } cases[] = {
        {"three", {address("10.0.0.1"), address("10.0.0.2"), address("10.0.0.3")},
         {address("10.0.0.1"), address("10.0.0.2"), address("10.0.0.3")}, 3},
        {"the second cleared", {address("10.0.0.1"), 0, address("10.0.0.3")},
         {address("10.0.0.1"), address("10.0.0.3"), 0}, 2},
        {"only the last", {0, 0, address("8.8.8.8")}, {address("8.8.8.8"), 0, 0}, 1},
        {"none", {0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        write_dns_servers(*dns, c.fields);
        EXPECT_EQ(dns->get_level_count(), c.repeats) << c.name;
        // Reading fills the fields without a repeat with 0, so positions are not kept: a third
        // server entered behind an empty second field comes back as the second.
        EXPECT_EQ(read_dns_servers(*dns), c.shown) << c.name;
        EXPECT_TRUE(dns->get_has_changed()) << c.name;
    }
}

TEST_F(Yv581Catalogue, EmptyingRepeatsLeavesASettingWithoutRepeatsAlone)
{
    // The gateway has no repeats: clearing leaves its one value.
    auto gateway = setting(14);
    gateway->get_component(0)->set_uint4(address("10.1.1.1"));
    gateway->clear_repeats();
    ASSERT_EQ(gateway->size(), 1u);
    EXPECT_EQ(gateway->get_component(0)->get_uint4(), address("10.1.1.1"));
    // The DNS writer on such a setting keeps one value, the first given.
    write_dns_servers(*gateway, {0, address("10.2.2.2"), address("10.3.3.3")});
    ASSERT_EQ(gateway->size(), 1u);
    EXPECT_EQ(gateway->get_component(0)->get_uint4(), address("10.2.2.2"));
}

TEST_F(Yv581Catalogue, OptionsAboveTheMinorVersionAreNotOffered)
{
    // Settings 8 and 80 appear with minor 0 and minor 4, and just their last option, relay or
    // Mesh, depends on it. Leaving it out does not shift the others, so the selected item stays 1.
    // An option's data need not equal its position: for setting 85 the data start at 1. A
    // component that offers no choice has the kind other, no options and -1 as its selection.
    struct Case {
        uint2 id;
        uint1 minor;
        ChoiceOptions::Kind kind;
        std::vector<std::string> names;
        std::vector<int> data;
        int selected;
    } cases[] = {
        {8, 0, ChoiceOptions::choice_list, {"enable", "disable"}, {0, 1}, 1},
        {8, 4, ChoiceOptions::choice_list, {"enable", "disable", "relay"}, {0, 1, 2}, 1},
        {10, 3, ChoiceOptions::choice_list, {"enable", "disable"}, {0, 1}, 0},
        {80, 0, ChoiceOptions::enumeration, {"Enterprise", "Personal", "Open"}, {0, 1, 2}, 1},
        {80, 4, ChoiceOptions::enumeration, {"Enterprise", "Personal", "Open", "Mesh"}, {0, 1, 2, 3}, 1},
        {85, 0, ChoiceOptions::enumeration, {"PEAP", "TTLS", "TLS"}, {1, 2, 3}, 1},
        {12, 0, ChoiceOptions::other, {}, {}, -1},
    };
    for (const Case& c : cases) {
        // A setting is made afresh for each case, so no case sees a value another one left.
        auto made = setting(c.id);
        const ChoiceOptions found = choice_options(*made->get_component(0), c.minor);
        EXPECT_EQ(found.kind, c.kind) << c.id;
        std::vector<std::string> names;
        std::vector<int> data;
        for (const auto& option : found.options) {
            names.emplace_back(option.name.view());
            data.push_back(option.data);
        }
        EXPECT_EQ(names, c.names) << c.id << " minor " << int(c.minor);
        EXPECT_EQ(data, c.data) << c.id;
        EXPECT_EQ(found.selected, c.selected) << c.id;
    }
    // A choice list's value in another case still selects its item.
    auto bridge = setting(8);
    // The fixture's value selects item 1, as the first case shows, so an answer of 0 can come only
    // from matching the new text.
    bridge->get_component(0)->set_formatted("ENABLE", false);
    EXPECT_EQ(choice_options(*bridge->get_component(0), 0).selected, 0);
}

TEST_F(Yv581Catalogue, TheStatusTextIsWifiThenNetworkOnTwoLines)
{
    auto wifi = setting(93);
    auto network = setting(73);
    // The line break belongs to the Wi-Fi part: it stays at the end when the network text is
    // missing, and the network text alone does not start with one.
    EXPECT_EQ(std::string(general_status_text(wifi.get_rep(), network.get_rep()).view()), "Joined fieldnet\r\nLink up");
    EXPECT_EQ(std::string(general_status_text(nullptr, network.get_rep()).view()), "Link up");
    EXPECT_EQ(std::string(general_status_text(wifi.get_rep(), nullptr).view()), "Joined fieldnet\r\n");
    EXPECT_EQ(std::string(general_status_text(nullptr, nullptr).view()), "");
}

TEST(LinkMessages, TheRedBlockGoesBehindTheBodyTagOrAtTheStart)
{
    // The sections are registered before the first get_string below asks them for a text.
    register_link_sections();
    const StrAsc block = DeploymentKit::messages_block(
        {general_strings().get_string(general_host_zero), general_strings().get_string(general_gateway_unreachable)});
    // Built from the same string tables the block uses, so the test pins the markup and the order
    // of the messages but not their wording.
    const std::string expected = std::string("<font color=\"red\"><hr>\n") +
                                 general_strings().get_string(general_host_zero).c_str() + "<br>\n" +
                                 general_strings().get_string(general_gateway_unreachable).c_str() +
                                 "<br>\n<hr></font><br>\n";
    EXPECT_EQ(std::string(block.view()), expected);
    // Without messages there is no frame either: the block is empty, not a pair of rules with
    // nothing between them.
    EXPECT_EQ(DeploymentKit::messages_block({}).length(), 0u);
    // The tag is written in capitals and carries an attribute, so this holds only if the search
    // ignores case and the block goes behind the tag's closing bracket, not straight behind its
    // name.
    EXPECT_EQ(std::string(DeploymentKit::insert_messages("<html><BODY class=\"x\"><p>help</p>", block).view()),
              "<html><BODY class=\"x\">" + expected + "<p>help</p>");
    EXPECT_EQ(std::string(DeploymentKit::insert_messages("<p>no body</p>", block).view()), expected + "<p>no body</p>");
}
